/*
 * Builds voice graphs around one or two sample players and feeds them an in-memory element. A
 * constructor first loads the element and fills the descriptor, then builds the graph from a
 * layout table, switches voice 0 on and queues the starting messages for sample time 1. Later
 * calls queue messages on the players or on the signal source, and render runs the graph so that
 * they take effect. Graph, descriptor and slot table belong to the rig, and the player is handed
 * the descriptor's address, so the rig has to outlive its use.
 */
#include "player_rig.h"

#include <cstring>
#include <limits>

#include "QX_AudioThread.h"
#include "QX_DSP_XMix.h"

namespace dwtest {

namespace {

constexpr int kPlayerType = 6431;
constexpr int kSinkType = 6003;

// Modules are numbered in the order they are added, so this order must match PlayerRig's indices:
// source 0, sink 1, allocator 2, player 3, probe 4. Inserting a module here shifts those that
// follow.
LayoutTable rigTable(const PlayerRigOptions& o) {
  LayoutTable t;
  t.module(kSignalSource);
  t.module(kSinkType);
  t.module(kTestAllocatorFirst);
  t.group(1);
  std::vector<QX_DSPLink> links{moduleLink(PlayerRig::Player::kInRate, kSignalSource, PlayerRig::kRateOutput)};
  // A noticePin of 0 means no link, so the sink is still in the graph, and keeps its index, but
  // hears nothing from the player.
  if (o.noticePin) links.push_back(moduleLink(static_cast<uint8_t>(o.noticePin), kSinkType, 0));
  addModule(t, kPlayerType, links);
  t.groupEnd();
  t.module(kProbe, {moduleLink(0, kPlayerType, PlayerRig::Player::kOutLeft),
                    moduleLink(1, kPlayerType, PlayerRig::Player::kOutRight),
                    moduleLink(2, kPlayerType, PlayerRig::Player::kOutUserByte)});
  return t.end();
}

// The one way messages enter these graphs: the scope marks the calling thread as the audio thread
// just for the AddLinkMsg call.
void queue(QX_ModuleBase& m, uint64_t time, int16_t pin, int16_t active, int32_t intValue, float floatValue,
           void* pointer) {
  qx::AudioThreadScope audio;
  m.AddLinkMsg(time, pin, active, intValue, floatValue, pointer);
}

// Loads the element with the loader's own code and fills the descriptor a player reads,
// with the listed entries' slots shown empty.
void describe(const dwkit::ElementSpec& spec, const std::vector<int>& unloaded, qx::element::Element& loaded,
              uint8_t* (&slots)[qx::element::kMaxEntries], QX_ElementDescriptor& descriptor) {
  const std::vector<uint8_t> image = dwkit::elementImage(spec);
  qx::element::MemorySource source(image.data(), image.size());
  constexpr uint64_t kAll = std::numeric_limits<uint64_t>::max();
  loaded.load(source, kAll, kAll);
  // The table is copied so that blanking entries leaves the loaded element's own table as it was.
  // As slots is a reference to an array, sizeof gives the size of the whole table, not of a
  // pointer.
  std::memcpy(slots, loaded.sampleTable, sizeof slots);
  for (int i : unloaded) slots[i] = nullptr;
  descriptor.entryCount = static_cast<uint16_t>(loaded.entryCount);
  // This stays the loader's count even when slots were blanked above: two unloaded entries do not
  // lower it by two.
  descriptor.loadedCount = static_cast<uint16_t>(loaded.loadedCount);
  descriptor.headerFlag = loaded.headerFlag;
  // The descriptor points at the caller's array and at the loaded element's directory rather than
  // holding copies, so both must stay in place as long as a player reads it.
  descriptor.sampleTable = slots;
  descriptor.directory = loaded.directory();
}

// Links name their source module by type id, so the second player needs an id of its own (6432) to
// be told apart from the first.
constexpr int kPlayerBType = kPlayerType + 1;
constexpr int kMixType = 6253;

// Order again gives the indices of LayerPairRig: source 0, allocator 1, player A 2, player B 3,
// crossfader 4, with the probe last.
LayoutTable layerPairTable(bool listenToB) {
  using P = QX_DSP_DFD_Inst_SamplePlayback;
  LayoutTable t;
  t.module(kSignalSource);
  t.module(kTestAllocatorFirst);
  t.group(1);
  addModule(t, kPlayerType, {moduleLink(P::kInRate, kSignalSource, LayerPairRig::kRateOutput)});
  addModule(t, kPlayerBType, {moduleLink(P::kInRate, kSignalSource, LayerPairRig::kRateOutput)});
  addModule(t, kMixType,
            {moduleLink(QX_DSP_XMix::kInA, kPlayerType, P::kOutLeft), moduleLink(QX_DSP_XMix::kInB, kPlayerBType, P::kOutLeft),
             moduleLink(QX_DSP_XMix::kInControl, kSignalSource, LayerPairRig::kControlOutput)});
  t.groupEnd();
  std::vector<QX_DSPLink> probe{moduleLink(0, kMixType, QX_DSP_XMix::kOutMix)};
  // This goes to probe pin 1, while render returns channel 0 only, so listening to B does not
  // change what a test gets back.
  if (listenToB) probe.push_back(moduleLink(1, kPlayerBType, P::kOutRight));
  addModule(t, kProbe, probe);
  return t.end();
}

}  // namespace

PlayerRig::PlayerRig(const dwkit::ElementSpec& spec, const PlayerRigOptions& options) {
  describe(spec, options.unloadedEntries, loaded, slots, descriptor);

  graph = std::make_unique<MixedGraph>(rigTable(options),
                                       std::initializer_list<QX_ModuleType>{
                                           {kSinkType, kSinkType, createPlain<MessageSink>},
                                           {kTestAllocatorFirst, kTestAllocatorFirst,
                                            createOutsideVoices<TestAllocator>}},
                                       options.blockSize, options.sampleRate);
  {
    qx::AudioThreadScope audio;
    allocator().Voice_ON(0);
  }
  // Both messages carry time 1, the first sample rendered, and the element is queued ahead of the
  // entry number that refers to it.
  if (options.sendElement) toPlayer(1, Player::kInElement, 0, 0.0f, &descriptor);
  if (options.sendEntry) toPlayer(1, Player::kInEntry, 0);
}

PlayerRig::Player& PlayerRig::player() const { return *moduleAt<Player>(*graph->e, kPlayer); }
TestAllocator& PlayerRig::allocator() const { return *moduleAt<TestAllocator>(*graph->e, kAllocator); }
MessageSink& PlayerRig::sink() const { return *moduleAt<MessageSink>(*graph->e, kSink); }

void PlayerRig::toPlayer(uint64_t time, int16_t pin, int32_t intValue, float floatValue, void* pointer) {
  queue(player(), time, pin, 0, intValue, floatValue, pointer);
}

void PlayerRig::rate(uint64_t time, float value, bool live, int32_t wiggle) {
  // The message goes to the source, not the player: the pin number names the source's output,
  // active carries the live flag and the integer carries the wiggle.
  queue(*graph->e->graph.modules[kSource], time, kRateOutput, live ? 1 : 0, wiggle, value, nullptr);
}

float PlayerRig::liveRate(float value, int32_t wiggle, uint64_t t) {
  // Gives tests the expected value without reading the buffer: value 1 and wiggle 500 make 1 + 0.5
  // times the source's wiggle at t.
  return value + static_cast<float>(wiggle) / 1000.0f * SignalSource::liveWiggle(kRateOutput, t);
}

std::vector<std::vector<float>> PlayerRig::render(int samples, int hostBlock) {
  auto out = graph->render({}, samples, hostBlock);
  // Channels 0 and 1 are the probe pins linked to the player's left and right outputs; the user
  // byte on pin 2 is left out.
  return {out[0], out[1]};
}

LayerPairRig::LayerPairRig(const dwkit::ElementSpec& spec, bool listenToB) {
  describe(spec, {}, loaded, slots, descriptor);
  graph = std::make_unique<MixedGraph>(
      layerPairTable(listenToB),
      std::initializer_list<QX_ModuleType>{{kTestAllocatorFirst, kTestAllocatorFirst, createOutsideVoices<TestAllocator>}});
  {
    qx::AudioThreadScope audio;
    moduleAt<TestAllocator>(*graph->e, kAllocator)->Voice_ON(0);
  }
  // Both players get the same descriptor, then each its own entry: 0 for A and 1 for B.
  toPlayers(1, Player::kInElement, 0, 0.0f);
  queue(*graph->e->graph.modules[kPlayerA], 1, Player::kInEntry, 0, 0, 0.0f, nullptr);
  queue(*graph->e->graph.modules[kPlayerB], 1, Player::kInEntry, 0, 1, 0.0f, nullptr);
}

void LayerPairRig::toPlayers(uint64_t time, int16_t pin, int32_t intValue, float floatValue) {
  // Only the element message needs the descriptor; on other pins the pointer is null.
  void* pointer = pin == Player::kInElement ? &descriptor : nullptr;
  for (int m : {kPlayerA, kPlayerB}) queue(*graph->e->graph.modules[m], time, pin, 0, intValue, floatValue, pointer);
}

void LayerPairRig::rate(uint64_t time, float value) {
  queue(*graph->e->graph.modules[kSource], time, kRateOutput, 0, 0, value, nullptr);
}

void LayerPairRig::control(uint64_t time, float value) {
  queue(*graph->e->graph.modules[kSource], time, kControlOutput, 0, 0, value, nullptr);
}

std::vector<float> LayerPairRig::render(int samples, int hostBlock) { return graph->render({}, samples, hostBlock)[0]; }

dwkit::Entry rampEntry(int frames, uint32_t rate) {
  std::vector<float> s(static_cast<size_t>(frames));
  // Dividing by 1024 is exact in float for frames up to 2^24: frame 512 holds 0.5, and 0.5 x 1024
  // gives 512 back. Frames past 1024 hold values above 1.
  for (int k = 0; k < frames; ++k) s[static_cast<size_t>(k)] = static_cast<float>(k) / 1024.0f;
  return dwkit::entryFloat(s, 1, rate);
}

dwkit::ElementSpec elementOf(std::vector<dwkit::Entry> entries) {
  dwkit::ElementSpec spec;
  spec.entries = std::move(entries);
  return spec;
}

}  // namespace dwtest
