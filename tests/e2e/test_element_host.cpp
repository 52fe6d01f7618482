// Element files as a host meets them through the plug-in module: the host's answer to
// the process level, and the factory program's element paths in its chunks, whether the
// kit is there to load or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "QX_DSP_VST_Program.h"
#include "host_fixture.h"
#include "temp_folder.h"

using namespace dwtest;

namespace {

const char* const kFactoryPaths[8] = {
    "/Drumweave/Elements/Kick/Deep.ins",   "/Drumweave/Elements/Snare/Crisp.ins",
    "/Drumweave/Elements/Clap/Room.ins",   "/Drumweave/Elements/Tom/Low.ins",
    "/Drumweave/Elements/Perc/Block.ins",  "/Drumweave/Elements/Perc/Bell.ins",
    "/Drumweave/Elements/HiHat/Closed.ins", "/Drumweave/Elements/Cymbal/Crash.ins"};

// Renders a moment of program 0 and returns its chunk.
QX_DSP_VST_Program renderedProgram(bool realTime) {
  auto host = openPlugin();
  host->realTime = realTime;
  EXPECT_TRUE(host->start(44100.0f, 512));
  host->render(4096);
  const std::vector<uint8_t> chunk = host->getChunk(true);
  QX_DSP_VST_Program program{};
  EXPECT_EQ(chunk.size(), sizeof program);
  if (chunk.size() == sizeof program) std::memcpy(&program, chunk.data(), sizeof program);
  host->suspend();
  return program;
}

}  // namespace

TEST(ElementHost, TheOfflineHostAnswersOfflineUnlessToldUnlogged) {
  auto host = openPlugin();
  AEffect* e = host->effect();
  for (bool realTime : {false, true}) {
    host->realTime = realTime;
    host->clearCalls();
    EXPECT_EQ(host->answer(e, audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0),
              realTime ? kVstProcessLevelRealtime : kVstProcessLevelOffline);
    EXPECT_TRUE(host->calls().empty());
  }
}

// With the kit installed or without it, the chunk names the elements: a program saved
// while its elements are away keeps them.
TEST(ElementHost, ChunksShowTheElementPaths) {
  struct Case {
    const char* name;
    bool withKit;
    bool realTime;
  } cases[] = {{"kit, offline", true, false}, {"kit, real-time", true, true}, {"no kit", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempContentRoot emptyRoot;
    if (c.withKit) setenv("DRUMWEAVE_CONTENT_ROOT", DW_KIT_ROOT, 1);
    const QX_DSP_VST_Program program = renderedProgram(c.realTime);
    for (int k = 0; k < 8; ++k) EXPECT_STREQ(program.textSlots[k], kFactoryPaths[k]) << k;
  }
}
