// The offline host's transport: its script of per-block changes, the song position it
// advances at each block's tempo, and the log of the plug-in's time requests, through
// the built plug-in and the render tool.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "line_files.h"
#include "offline_host.h"
#include "temp_folder.h"

using dwtest::TempFolder;

// POSIX leaves this declaration to the program. It is used to hand the test's own environment on
// to the tool.
extern char** environ;

using dwtest::writeText;

using dwtest::readText;

namespace {

// Runs the render tool and waits for it. Returns its exit code, or -1 if it could not be started
// or did not exit normally; err stays unchanged when the start fails.
int runTool(const std::vector<std::string>& args, std::string& err) {
  const std::string tool = DW_BINARY_DIR "/tools/drumweave-render";
  // The error output goes to a file, so the tool can't block on a full pipe while this process
  // waits. The folder must outlive the read of that file below.
  const TempFolder logs("dwtransportlog");
  const std::string errFile = logs.file("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> words{tool};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers point into the strings of words, so words must be complete by now and must not
  // change until the spawn. The null ends the list.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // The wait comes before the file is read, so err holds everything the tool wrote.
  waitpid(pid, &status, 0);
  err = readText(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Five lines give three changes: the comment line and the blank one count for nothing, and the
// trailing comment and the carriage return are dropped. A setting that a line doesn't name stays
// unset, which is different from 0: the first change has no jump at all.
TEST(TransportScript, LinesOfSettingsAtFrames) {
  TempFolder dir("dwtransport");
  std::vector<dwhost::TransportChange> changes;
  std::string error;
  const auto p = writeText(dir, "ok.txt",
                           "# count in, then play\n0 tempo 90.5 play 0\n\n44100 play 1 jump -1.5 # pre-roll\n"
                           "88200 position-valid 0 time 0\r\n");
  ASSERT_TRUE(dwhost::readTransportFile(p, changes, error)) << error;
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].frame, 0);
  EXPECT_EQ(changes[0].tempo, 90.5);
  EXPECT_EQ(changes[0].playing, false);
  EXPECT_FALSE(changes[0].jumpTo);
  EXPECT_EQ(changes[1].frame, 44100);
  EXPECT_EQ(changes[1].playing, true);
  EXPECT_EQ(changes[1].jumpTo, -1.5);
  EXPECT_EQ(changes[2].positionValid, false);
  EXPECT_EQ(changes[2].answerTimeInfo, false);
  EXPECT_FALSE(changes[2].tempo);
}

// "0 tempo 120 play" fails because the last setting has no value. "nan" and "inf" are spellings
// that the C number parsers accept, so the reader has to refuse them as not finite.
TEST(TransportScript, BadLinesNameTheLineAndTheReason) {
  TempFolder dir("dwtransport");
  dwtest::expectBadLinesRefused<dwhost::TransportChange>(dir, "0 play 1\n", {
      {"0\n", "a frame needs settings of two fields each"},
      {"0 tempo\n", "a frame needs settings of two fields each"},
      {"0 tempo 120 play\n", "a frame needs settings of two fields each"},
      {"0 tempo fast\n", "tempo 'fast' is not a finite decimal number"},
      {"0 tempo nan\n", "tempo 'nan' is not a finite decimal number"},
      {"0 jump inf\n", "jump 'inf' is not a finite decimal number"},
      {"0 play yes\n", "play 'yes' is neither 0 nor 1"},
      {"0 loop 1\n", "unknown setting 'loop'"},
      {"-5 play 1\n", "frame '-5' is not between 0 and"},
      {"x play 1\n", "frame 'x' is not a whole number"},
  }, dwhost::readTransportFile);
}

// Changes take effect only at block starts, here every 480 frames. The position is in quarter
// notes and grows by seconds x tempo / 60, so 4,800 frames at 120 BPM add 0.1 x 2 = 0.2.
TEST(TransportScript, ThePositionAdvancesAtEachBlocksTempoWhilePlaying) {
  auto host = dwtest::openPlugin();
  ASSERT_TRUE(host->start(48000.0f, 480));
  host->transport.playing = true;
  host->transport.ppqStart = 2.0;
  dwhost::TransportChange slower;
  slower.frame = 4800;  // the 11th block
  slower.tempo = 60.0;
  host->scheduleTransport(slower);
  dwhost::TransportChange stop;
  stop.frame = 9600;
  stop.playing = false;
  host->scheduleTransport(stop);
  dwhost::TransportChange jump;
  jump.frame = 10000;  // no block starts there: the next one takes it
  jump.jumpTo = 0.5;
  jump.playing = true;
  host->scheduleTransport(jump);

  host->render(4800);
  EXPECT_NEAR(host->songPosition(), 2.0 + 0.2, 1e-12) << "0.1 s at 120 BPM";
  host->render(4800);
  EXPECT_NEAR(host->songPosition(), 2.2 + 0.1, 1e-12) << "0.1 s at 60 BPM";
  host->render(480);  // frames 9,600 to 10,079: stopped, and the jump waits for a block start
  EXPECT_NEAR(host->songPosition(), 2.3, 1e-12) << "stopped, the position stays";
  // This block starts at 10,080, the first start after frame 10,000. The position becomes 0.5 and
  // then grows by 0.01 s x 60 / 60 = 0.01, since the tempo of 60 outlasts both the stop and the
  // jump.
  host->render(480);
  EXPECT_NEAR(host->songPosition(), 0.5 + 0.01, 1e-12);
}

// Blocks are split into pieces of at most 128 frames, with one request per piece: 512 gives 4, and
// 100 still gives 1.
TEST(TransportScript, OneTimeRequestWithTheTimeFilterPerSubBlock) {
  struct Case {
    int block;
    int requestsPerBlock;  // sub-blocks of at most 128, within the ring
  };
  for (const Case c : {Case{128, 1}, Case{512, 4}, Case{100, 1}, Case{4096, 32}, Case{32, 1}}) {
    SCOPED_TRACE(c.block);
    auto host = dwtest::openPlugin();
    ASSERT_TRUE(host->start(44100.0f, c.block));
    host->transport.playing = true;
    host->logTimeRequests = true;
    host->render(c.block);  // the first block applies the values
    // The first block's requests are dropped, so the count below covers exactly the 20 blocks that
    // follow.
    host->clearTimeRequests();
    constexpr int kBlocks = 20;
    host->render(int64_t{kBlocks} * c.block);
    const auto requests = host->timeRequests();
    ASSERT_EQ(requests.size(), static_cast<size_t>(kBlocks * c.requestsPerBlock));
    for (size_t i = 0; i < requests.size(); ++i) {
      // 0x600 is 0x400 + 0x200, the VST flags for a valid tempo and a valid quarter-note position.
      EXPECT_EQ(requests[i].filter, 0x600);
      // Each request is logged at the start of its host block, not of its piece. The 1 stands for
      // the dropped first block: with blocks of 512, request 5 is at 512 x (1 + 5 / 4) = 1,024.
      EXPECT_EQ(requests[i].frame, static_cast<int64_t>(c.block) * (1 + static_cast<int64_t>(i) / c.requestsPerBlock));
    }
  }
}

TEST(TransportScript, TheRenderToolPlaysTheScriptAndLogsTheRequests) {
  TempFolder dir("dwtransport");
  const auto script = writeText(dir, "t.txt", "0 tempo 100 play 1\n22050 jump 0\n44100 time 0\n");
  const auto log = dir.file("requests.txt");
  std::string err;
  ASSERT_EQ(runTool({"--seconds", "1.5", "--block", "256", "--transport", script, "--time-log", log,
                     dir.file("out.wav")},
                    err),
            0)
      << err;
  std::istringstream lines(readText(log));
  std::string frame, filter;
  int count = 0;
  while (lines >> frame >> filter) {
    EXPECT_EQ(filter, "0x600");
    ++count;
  }
  // 1.5 s at 44,100 Hz is 66,150 frames. Rounded up to pieces of 128 that makes 517: 258 whole
  // blocks of 256 give 516 requests, and the last 102 frames one more.
  EXPECT_EQ(count, (66150 + 127) / 128) << "the requests go on while no time record comes back";

  EXPECT_EQ(runTool({"--transport", writeText(dir, "bad.txt", "0 tempo 120\n10 play maybe\n"), dir.file("x.wav")}, err),
            1);
  EXPECT_NE(err.find("bad.txt:2: play 'maybe' is neither 0 nor 1"), std::string::npos) << err;
}
