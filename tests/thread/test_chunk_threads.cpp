// A built plug-in driven from three threads, as hosts do: the audio thread processes with
// MIDI, one host thread switches programs and sets and reads values, another restores
// banks of older programs and saves chunks. Nothing races, and every chunk the second
// host thread copies is whole: each position holds what a restore, the first host
// thread or the engine's upgrade put there, never a mixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "QX_HeadlessEditor.h"
#include "QX_ParamTables.h"
#include "QX_TagMap.h"
#include "host_fixture.h"

namespace {

using namespace qx::paramtable;

constexpr int kSwitchedPrograms = 4;
// The tags the first host thread sets, and the positions it sets them to.
const int kHostTags[] = {soundTag(1, kSoundTune), soundTag(2, kSoundDecay), kMainVolumeTag};
constexpr float kHostPositions[] = {0.125f, 0.5f, 0.875f};

// A position as the engine stores it for the tag: on its option steps.
float onSteps(int tag, float v) {
  const int n = OptionCount[tag];
  if (n == 1) return 0.0f;
  if (n < 2) return v;
  const float steps = static_cast<float>(n - 1);
  return static_cast<float>(static_cast<int>(v * steps + 0.5f)) / steps;
}

// A bank of programs saved before data version 1200, its own pattern of positions and
// texts; `which` tells the two images apart.
std::vector<uint8_t> olderBank(int which) {
  std::vector<uint8_t> image(qx::kBankSize, 0);
  auto* programs = reinterpret_cast<QX_DSP_VST_Program*>(image.data());
  for (int p = 0; p < qx::kProgramCount; ++p) {
    QX_DSP_VST_Program& r = programs[p];
    for (int tag = 0; tag < qx::kHostParamCount; ++tag)
      r.paramValues[tag] = onSteps(tag, static_cast<float>((tag * 7 + p * 3 + which * 5) % 97) / 96.0f);
    r.paramValues[kVersionTag] = 0.0f;
    for (int16_t& c : r.midiControllerMap) c = -1;
    for (int s = 8; s < qx::kTextParamCount; ++s)
      std::snprintf(r.textSlots[s], qx::kTextSlotSize, "image %d program %d slot %d", which, p, s);
    std::snprintf(r.programName, qx::kProgramNameSize, "image %d no %d", which, p);
  }
  return image;
}

// Tags that the upgrade of an older program writes, with the version tag.
std::set<int> upgradedTags() {
  std::set<int> tags{kVersionTag, kHumaniseTag, kFillAmpHeightTag, kMasterPitchTag,
                     kFillLengthTag, kFillLoopTag};
  for (const TagFamily& f : {kAirGateSwitches, kFillVel, kFlowOff, kSwing, kChoke, kBoost,
                             kNumDepth, kNumOff, kNumTab})
    for (int t = f.first; t <= f.last(); ++t) tags.insert(t);
  return tags;
}

// Positions a copied record may hold beside the restored image's own.
bool allowed(int tag, float v, const std::set<int>& upgraded) {
  // An element loader that shows a status text refreshes its file entry at position 0.
  if (tag < kElementFile.count && v == 0.0f) return true;
  if (upgraded.count(tag) && (v == 0.0f || v == 0.5f || v == 1.0f || v == 0.13f)) return true;
  for (int t : kHostTags)
    if (t == tag)
      for (float p : kHostPositions)
        if (v == onSteps(tag, p)) return true;
  return false;
}

// Compares a copied record with the record of the image restored last; counts faults.
int faultsOf(const QX_DSP_VST_Program& copy, const QX_DSP_VST_Program& image,
             const std::set<int>& upgraded) {
  int faults = 0;
  for (int tag = 0; tag < qx::kHostParamCount; ++tag) {
    const float v = copy.paramValues[tag];
    if (v != image.paramValues[tag] && !allowed(tag, v, upgraded)) ++faults;
  }
  // An element slot left empty shows the element loader's "* Empty *".
  for (int slot = 0; slot < qx::kTextParamCount; ++slot) {
    const bool same = std::memcmp(copy.textSlots[slot], image.textSlots[slot], qx::kTextSlotSize) == 0;
    const bool emptyShown = slot < kElementFile.count && image.textSlots[slot][0] == 0 &&
                            std::strcmp(copy.textSlots[slot], "* Empty *") == 0;
    if (!same && !emptyShown) ++faults;
  }
  if (std::memcmp(copy.programName, image.programName, sizeof image.programName) != 0) ++faults;
  return faults;
}

class Audio {
 public:
  explicit Audio(QX_DSP_VST& plugin) : plugin(plugin), buffers(16, std::vector<float>(128)) {
    for (int ch = 0; ch < 16; ++ch) outputs[ch] = buffers[ch].data();
    for (int i = 0; i < 4; ++i) {
      notes[i] = VstMidiEvent{};
      notes[i].type = kVstMidiType;
      notes[i].byteSize = sizeof(VstMidiEvent);
      notes[i].deltaFrames = 30 * i;
    }
    list.resize(offsetof(VstEvents, events) + 4 * sizeof(VstEvent*));
  }
  // A block with a note, its release, a modulation wheel and a mapped-nowhere controller.
  void block(int n) {
    const unsigned char bytes[4][3] = {{0x90, static_cast<unsigned char>(36 + n % 12), 100},
                                       {0x80, static_cast<unsigned char>(36 + n % 12), 0},
                                       {0xB0, 1, static_cast<unsigned char>(n % 128)},
                                       {0xB0, 7, 64}};
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    events->numEvents = 4;
    VstEvent** slots = events->events;
    for (int i = 0; i < 4; ++i) {
      for (int b = 0; b < 3; ++b) notes[i].midiData[b] = static_cast<char>(bytes[i][b]);
      slots[i] = reinterpret_cast<VstEvent*>(&notes[i]);
    }
    plugin.processEvents(events);
    plugin.processReplacing(nullptr, outputs, 128);
  }

 private:
  QX_DSP_VST& plugin;
  std::vector<std::vector<float>> buffers;
  float* outputs[16];
  VstMidiEvent notes[4];
  std::vector<uint8_t> list;
};

}  // namespace

TEST(ChunkThreads, ChunksStayWholeWhileHostsAndAudioShareThePlugin) {
  QX_HeadlessPlugin plugin(dwtest::quietHost);
  plugin.setBlockSize(128);
  plugin.resume();
  Audio audio(plugin);
  const std::vector<uint8_t> images[2] = {olderBank(0), olderBank(1)};
  const std::set<int> upgraded = upgradedTags();

  std::atomic<bool> stop{false};
  std::atomic<int> badAnswers{0}, faults{0}, chunksChecked{0};
  std::thread audioThread([&] {
    for (int n = 0; !stop.load(); ++n) audio.block(n);
  });
  std::thread hostA([&] {
    char text[qx::kTextSlotSize];
    for (int i = 0; !stop.load(); ++i) {
      if (i % 16 == 0) plugin.setProgram((i / 16) % kSwitchedPrograms);
      const int tag = kHostTags[i % 3];
      plugin.setParameter(tag, kHostPositions[i % 3]);
      const float v = plugin.getParameter(tag);
      if (!(v >= 0.0f && v <= 1.0f)) ++badAnswers;
      plugin.getParameterDisplay(tag, text);
      if (strnlen(text, sizeof text) > 8) ++badAnswers;
    }
  });
  std::thread hostB([&] {
    for (int i = 0; !stop.load(); ++i) {
      const std::vector<uint8_t>& image = images[i % 2];
      plugin.setChunk(const_cast<uint8_t*>(image.data()), qx::kBankSize, false);
      const auto* restored = reinterpret_cast<const QX_DSP_VST_Program*>(image.data());
      void* data = nullptr;
      plugin.getChunk(&data, false);
      std::vector<uint8_t> bank(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + qx::kBankSize);
      const auto* copied = reinterpret_cast<const QX_DSP_VST_Program*>(bank.data());
      for (int p = 0; p < qx::kProgramCount; ++p) faults += faultsOf(copied[p], restored[p], upgraded);
      plugin.getChunk(&data, true);
      QX_DSP_VST_Program program;
      std::memcpy(&program, data, sizeof program);
      // The first host thread chooses which program the chunk holds.
      int best = qx::kHostParamCount;
      for (int p = 0; p < kSwitchedPrograms; ++p)
        best = std::min(best, faultsOf(program, restored[p], upgraded));
      faults += best;
      ++chunksChecked;
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(3));
  stop = true;
  hostA.join();
  hostB.join();
  audioThread.join();

  EXPECT_EQ(badAnswers, 0);
  EXPECT_EQ(faults, 0);
  EXPECT_GT(chunksChecked, 0);
}
