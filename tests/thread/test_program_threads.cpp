// Values, texts and displays on one host thread while another switches programs and the
// audio thread processes: nothing races, and once all is quiet the value the modules
// read agrees with the program in effect.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "QX_HeadlessEditor.h"
#include "QX_ParamTables.h"
#include "QX_TagMap.h"
#include "host_fixture.h"

namespace {

using namespace qx::paramtable;

constexpr int kPrograms = 4;
// A continuous per-program parameter (no option steps, not global).
const int kValueTag = soundTag(0, kSoundTune);

struct Audio {
  explicit Audio(QX_DSP_VST& plugin) : plugin(plugin), buffers(16, std::vector<float>(128)) {
    for (int ch = 0; ch < 16; ++ch) outputs[ch] = buffers[ch].data();
  }
  void block() { plugin.processReplacing(nullptr, outputs, 128); }
  QX_DSP_VST& plugin;
  std::vector<std::vector<float>> buffers;
  float* outputs[16];
};

// Host thread: values, displays and texts, as an automating host and an editor do.
void hostValues(QX_DSP_VST& p, const std::atomic<bool>& stop, std::atomic<int>& badAnswers) {
  char text[qx::kTextSlotSize];
  for (int i = 1; !stop.load(); ++i) {
    p.setParameter(kValueTag, static_cast<float>(i % 1000) / 1000.0f);
    p.setParameterAutomated(kMainVolumeTag, static_cast<float>(i % 7) / 7.0f);
    const float back = p.getParameter(kValueTag);
    if (!(back >= 0.0f && back <= 1.0f)) ++badAnswers;
    p.getParameterDisplay(kValueTag, text);
    if (strnlen(text, sizeof text) > 8) ++badAnswers;
    const std::string written = "text " + std::to_string(i);
    p.setProgramText(written.c_str(), 9);
    p.getProgramText(text, 9);
    if (std::strncmp(text, "text ", 5) != 0) ++badAnswers;
  }
}

void switchPrograms(QX_DSP_VST& p, const std::atomic<bool>& stop) {
  for (int i = 0; !stop.load(); ++i) {
    p.setProgram(i % kPrograms);
    if (i % 5 == 0) p.ReInitProgram();
    std::this_thread::yield();
  }
}

}  // namespace

TEST(ProgramThreads, ValuesDuringProgramSwitchesStayWithTheProgramInEffect) {
  QX_HeadlessPlugin plugin(dwtest::quietHost);
  ASSERT_LT(OptionCount[kValueTag], 2);
  ASSERT_FALSE(QX_RecordOfTag(kValueTag).hasFlag(kLayoutGlobal));
  // Every program's slot 9 starts as a text the host thread's check accepts, whichever
  // program is in effect when it reads.
  for (int p = 0; p < qx::kProgramCount; ++p) std::strcpy(plugin.bank.records[p].textSlots[9], "text 0");
  plugin.setBlockSize(128);
  plugin.resume();
  Audio audio(plugin);

  std::atomic<bool> stopAudio{false}, stopHosts{false};
  std::atomic<int> badAnswers{0};
  std::thread audioThread([&] {
    while (!stopAudio.load()) audio.block();
  });
  std::thread values(hostValues, std::ref(plugin), std::cref(stopHosts), std::ref(badAnswers));
  std::thread programs(switchPrograms, std::ref(plugin), std::cref(stopHosts));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  stopHosts = true;
  values.join();
  programs.join();
  stopAudio = true;
  audioThread.join();
  // Enough blocks for the last fade (42 ms) and every waiting value.
  for (int i = 0; i < 100; ++i) audio.block();

  EXPECT_EQ(badAnswers, 0);
  EXPECT_EQ(plugin.programInEffect(), plugin.getProgram());
  const float stored = plugin.bank.positionIn(kValueTag, plugin.programInEffect());
  EXPECT_FLOAT_EQ(plugin.graph.dspValues[kValueTag], plugin.dspValueOf(kValueTag, stored));
}
