// One sample player in a voice of one, on an element read by the loader's own code from
// an image in memory: a signal source feeds its rate, a sink takes its notices and a
// probe passes its outputs to the host and logs what they announce.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "QX_DSP_DFD_Inst_SamplePlayback.h"
#include "QX_ElementLoad.h"
#include "element_writer.h"
#include "mixed_graph.h"
#include "voice_fixture.h"

namespace dwtest {

struct PlayerRigOptions {
  int noticePin = 0;  // 29 or 30 links the sink there
  int blockSize = 128;
  float sampleRate = 44100.0f;
  std::vector<int> unloadedEntries;  // slots the descriptor shows empty
  bool sendElement = true;
  bool sendEntry = true;
};

class PlayerRig {
 public:
  using Player = QX_DSP_DFD_Inst_SamplePlayback;
  // Module indices of the rig's graph.
  static constexpr int kSource = 0, kSink = 1, kAllocator = 2, kPlayer = 3, kProbeModule = 4;

  // Builds the graph, switches the voice on and gives the player the element and entry 0
  // at the first sample (unless told not to).
  explicit PlayerRig(const dwkit::ElementSpec& spec, const PlayerRigOptions& options = {});

  Player& player() const;
  TestAllocator& allocator() const;
  MessageSink& sink() const;
  const QX_ElementDescriptor* element() const { return &descriptor; }

  // Queues a message on the player as the audio thread would.
  void toPlayer(uint64_t time, int16_t pin, int32_t intValue, float floatValue = 0.0f,
                void* pointer = nullptr);
  // A trigger (int 10, as the allocator's gate sends it).
  void note(uint64_t time) { toPlayer(time, Player::kInTrigger, 10, 10.0f); }
  // The rate the source writes from time on: constant, or live with value +
  // wiggle / 1000 x SignalSource::liveWiggle(kRateOutput, t).
  void rate(uint64_t time, float value, bool live = false, int32_t wiggle = 0);
  static constexpr int kRateOutput = 3;
  // The rate buffer's value at sample time t of a live rate (value, wiggle).
  static float liveRate(float value, int32_t wiggle, uint64_t t);

  // The player's left and right outputs from the next sample on (sample time 1, index 0,
  // for the first render), in host blocks.
  std::vector<std::vector<float>> render(int samples, int hostBlock = 128);
  // The announcements output `pin` made, as the probe applied them.
  std::vector<Received> announced(int16_t pin) const { return appliedTo(kProbeModule, pin); }
  int32_t runState() const { return graph->runState(kPlayer); }

  qx::element::Element loaded;
  uint8_t* slots[qx::element::kMaxEntries] = {};
  QX_ElementDescriptor descriptor;
  std::unique_ptr<MixedGraph> graph;
};

// Two sample players of one voice, entries 0 (A) and 1 (B) of one element, into a
// crossfader whose control the signal source gives; the probe reads the mix and, when
// told to listen to B, player B's right output as well, which keeps B writing its samples
// whatever the crossfader's gains.
class LayerPairRig {
 public:
  using Player = QX_DSP_DFD_Inst_SamplePlayback;
  static constexpr int kSource = 0, kAllocator = 1, kPlayerA = 2, kPlayerB = 3, kMix = 4;
  static constexpr int kRateOutput = 3, kControlOutput = 4;

  LayerPairRig(const dwkit::ElementSpec& spec, bool listenToB);
  // A message to both players as the audio thread would queue it.
  void toPlayers(uint64_t time, int16_t pin, int32_t intValue, float floatValue = 0.0f);
  void note(uint64_t time) { toPlayers(time, Player::kInTrigger, 10, 10.0f); }
  // The source's rate or control output from time on, constant.
  void rate(uint64_t time, float value);
  void control(uint64_t time, float value);
  // The crossfader's output from the next sample on, in host blocks.
  std::vector<float> render(int samples, int hostBlock = 128);

  qx::element::Element loaded;
  uint8_t* slots[qx::element::kMaxEntries] = {};
  QX_ElementDescriptor descriptor;
  std::unique_ptr<MixedGraph> graph;
};

// A float ramp entry: frame k holds k / 1024, so an output times 1024 is the position
// it was read at (exact for whole frames, and for linear interpolation on the ramp).
dwkit::Entry rampEntry(int frames, uint32_t rate = 44100);
// An element of the given entries.
dwkit::ElementSpec elementOf(std::vector<dwkit::Entry> entries);

}  // namespace dwtest
