// Voices end on their own in the plug-in's drum graph: once a note's main envelope has
// run out and its voice filter has seen a constant input, the filter ends the voice, so
// a steady stream of notes never needs to take over a sounding voice.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "QX_HeadlessEditor.h"
#include "QX_ModuleTypeIds.h"
#include "QX_VoiceAllocator.h"
#include "element_graph.h"
#include "golden_render.h"
#include "program_design.h"

using namespace dwtest;
using VA = QX_VoiceAllocator;

namespace {

// The plug-in object with a program whose Kick plays a constant 0.5 with a Decay of
// 100 ms, on its own content root; MIDI by processEvents as a host sends it.
struct KickNotes {
  KickNotes() : e(std::make_unique<QX_HeadlessPlugin>(offlineHost)) {
    dwkit::ElementSpec element;
    for (int j = 0; j < 6; ++j) element.entries.push_back(dwkit::constantEntry(j == 0 ? 0.5f : 0.0f, 8192, false));
    const std::string path = putElement(root, "Kick/Fixture.ins", dwkit::elementImage(element));
    const auto program = designProgram({"KickFile = " + path, "Kick Decay = 100", "Kick Hit Level = 0",
                                        "Kick Body Level = 0", "Kick Air Level = 0"},
                                       {path});
    e->setSampleRate(44100.0f);
    e->setBlockSize(128);
    e->resume();
    std::vector<uint8_t> chunk = programChunk(program);
    EXPECT_EQ(e->setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), true), static_cast<VstInt32>(chunk.size()));
    const int index = e->graph.moduleIndexByTypeId[qx::types::allocatorType(0) - qx::kFirstModuleType];
    allocator = dynamic_cast<VA*>(e->graph.modules[index]);
  }
  // One host block of 128 frames with a Kick note (and its note-off) at delta, or none.
  std::vector<std::vector<float>> block(int delta = -1) {
    std::vector<VstMidiEvent> events;
    if (delta >= 0) {
      for (auto [status, velocity, at] : {std::array{0x90, 100, delta}, std::array{0x80, 0, delta + 1}}) {
        VstMidiEvent m{};
        m.type = kVstMidiType;
        m.byteSize = sizeof m;
        m.deltaFrames = at;
        m.midiData[0] = static_cast<char>(status);
        m.midiData[1] = 36;
        m.midiData[2] = static_cast<char>(velocity);
        events.push_back(m);
      }
      std::vector<uint8_t> list(offsetof(VstEvents, events) + events.size() * sizeof(VstEvent*) + 16);
      auto* l = reinterpret_cast<VstEvents*>(list.data());
      l->numEvents = static_cast<VstInt32>(events.size());
      for (size_t i = 0; i < events.size(); ++i) l->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
      e->processEvents(l);
    }
    std::vector<std::vector<float>> out(16, std::vector<float>(128));
    float* p[16];
    for (int ch = 0; ch < 16; ++ch) p[ch] = out[ch].data();
    e->processReplacing(nullptr, p, 128);
    return out;
  }
  bool voiceOff(int v) const {
    for (int m = 0; m < allocator->modulesPerVoice; ++m)
      if (!(e->graph.runStateOf(allocator->firstVoiceModule + v * allocator->modulesPerVoice + m) & VA::kVoiceOff))
        return false;
    return true;
  }
  TempContentRoot root;
  std::unique_ptr<QX_DSP_VST> e;
  VA* allocator = nullptr;
};

}  // namespace

// Decay 100 ms: forty Kick notes 50 ms apart each start at their own sample (a take-over
// would wait for a fade), at most three voices sound at once, and after the last note
// every voice of the drum is off and every output is exactly 0.
TEST(VoiceLifetime, NotesFiftyMsApartNeverTakeOverAVoice) {
  KickNotes k;
  constexpr int64_t kPeriod = 2205;  // 50 ms
  const double a = 0.5 * 100.0 / 127.0 * 0.5;
  int64_t frame = 0;
  std::vector<float> left;
  int mostVoices = 0;
  for (int n = 0; n < 40; ++n) {
    const int64_t at = 1000 + kPeriod * n;
    while (frame + 128 <= at) {
      const auto out = k.block();
      left.insert(left.end(), out[0].begin(), out[0].end());
      frame += 128;
    }
    const auto out = k.block(static_cast<int>(at - frame));
    left.insert(left.end(), out[0].begin(), out[0].end());
    frame += 128;
    int sounding = 0;
    for (int v = 0; v < k.allocator->voices(); ++v) {
      EXPECT_FALSE(VA::isFading(k.allocator->voiceFlags[v])) << "note " << n << ", voice " << v;
      sounding += k.voiceOff(v) ? 0 : 1;
    }
    mostVoices = std::max(mostVoices, sounding);
    const float before = at > 0 ? left[at - 1] : 0.0f;
    // The new note adds its whole level at its sample, less a step or two of the decays
    // still running (a / 4,411 each).
    EXPECT_NEAR(left[at] - before, a, 1.5e-4) << "note " << n << " at its sample";
  }
  EXPECT_LE(mostVoices, 3);
  for (int b = 0; b < 60; ++b) k.block();
  for (int v = 0; v < k.allocator->voices(); ++v) EXPECT_TRUE(k.voiceOff(v)) << "voice " << v;
  const auto out = k.block();
  for (int ch = 0; ch < 16; ++ch)
    for (float s : out[ch]) ASSERT_EQ(s, 0.0f) << "output " << ch;
}
