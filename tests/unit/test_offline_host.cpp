// The offline host's own pieces: event files, WAV output and the render tool.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "line_files.h"
#include "offline_host.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using dwtest::TempFolder;

extern char** environ;

using dwtest::writeText;

using dwtest::readText;

namespace {

// An exit code of -1 covers both a tool that did not start and one ended by a signal, so neither
// can pass for the 0, 1 or 2 that the tests expect.
struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};

// Runs drumweave-render with args, its output and error output caught in files.
ToolRun runTool(const std::vector<std::string>& args) {
  const std::string tool = DW_BINARY_DIR "/tools/drumweave-render";
  const TempFolder logs("dwhostlog");
  const std::string out = logs.file("stdout"), err = logs.file("stderr");
  posix_spawn_file_actions_t actions;
  // The child opens its descriptors 1 and 2 on these files itself. With files instead of pipes,
  // long output cannot fill a buffer and stall the tool while the test sits in waitpid.
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The tool's own path goes first, as argv[0]. The list must be complete before pointers are
  // taken from it: a later insertion could move the strings and leave argv dangling.
  std::vector<std::string> words{tool};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The loop variable is a reference because data() has to point into words, which lives until the
  // spawn; a copy would be gone after each turn.
  for (auto& w : words) argv.push_back(w.data());
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  pid_t pid = 0;
  ToolRun run;
  // posix_spawn returns the error number itself, 0 for success. It does not search PATH, hence the
  // full path in tool.
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  // Released before the early return, so a failed spawn frees the actions too.
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  // WEXITSTATUS has a meaning only after a normal exit, so a crash is turned into -1 here.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read after waitpid: by then the tool has ended and both files hold all it wrote.
  run.out = readText(out);
  run.err = readText(err);
  return run;
}

// Writes v at at..at+3, highest byte first, by shifts of 24, 16, 8 and 0. For example 19116
// (0x4AAC) becomes 00 00 4A AC. The string must already reach at + 4 bytes, since nothing here
// makes it longer.
void putBigEndian(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A program file: 60 header bytes with the given type, then an opaque chunk.
std::string presetFile(const char* type, size_t chunkSize, size_t declaredSize) {
  std::string f(60 + chunkSize, '\0');
  f.replace(0, 4, "CcnK");
  // The size field leaves out the first 8 bytes, the magic and the field itself: a 100-byte chunk
  // gives 60 + 100 - 8 = 152.
  putBigEndian(f, 4, static_cast<uint32_t>(f.size() - 8));
  // type must have exactly four characters. Another length would resize the string here and shift
  // the fields behind it away from their offsets.
  f.replace(8, 4, type);
  // The chunk length fills bytes 56 to 59, the last of the header, so the chunk starts at 60.
  putBigEndian(f, 56, static_cast<uint32_t>(declaredSize));
  return f;
}

}  // namespace

// One text mixes the forms the reader accepts: comment lines, a blank line, leading spaces, a
// comment after the data, a decimal status (144 is 0x90) and a CRLF ending. The last event has an
// earlier frame than the one before it, and the events are still expected in file order.
TEST(OfflineHost, EventFileLines) {
  TempFolder dir("dwhost");
  std::vector<dwhost::MidiMessage> events;
  std::string error;
  const auto p = writeText(dir, "ok.txt",
                           "# kick and snare\n0 0x90 36 100\n\n  480 144 38 90 # snare\n010 0x80 36 0\r\n");
  ASSERT_TRUE(dwhost::readEventFile(p, events, error)) << error;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].frame, 0);
  EXPECT_EQ(events[0].bytes[0], 0x90);
  EXPECT_EQ(events[1].frame, 480);
  EXPECT_EQ(events[1].bytes[1], 38);
  EXPECT_EQ(events[1].bytes[2], 90);
  EXPECT_EQ(events[2].frame, 10) << "a leading zero is still decimal";
}

TEST(OfflineHost, EventFileErrorsNameTheLine) {
  TempFolder dir("dwhost");
  // Each pair is a line and a part of the message it must cause. Malformed numbers such as '0x' or
  // '0x-90' are told apart from numbers out of range. The frames include one too big for 64 bits,
  // the largest signed 64-bit value and one just past the limit, and these count as out of range.
  dwtest::expectBadLinesRefused<dwhost::MidiMessage>(dir, "0 0x80 1 1\n", {
      {"0 0x90 36\n", "3 fields where four are expected"},
      {"0 0x90 36 1 5\n", "5 fields where four are expected"},
      {"0 0x90 36 128\n", "data2 '128' is not between 0 and 127"},
      {"-1 0x90 36 1\n", "frame '-1' is not between 0 and"},
      {"0 0xF0 1 1\n", "status '0xF0' is not between 0x80 and 0xEF"},
      {"0 0x90 x 1\n", "data1 'x' is not a whole number"},
      {"0 0x90 36abc 1\n", "data1 '36abc' is not a whole number"},
      {"1.5 0x90 36 1\n", "frame '1.5' is not a whole number"},
      {"0 0x 36 1\n", "status '0x' is not a whole number"},
      {"0 0x-90 36 1\n", "status '0x-90' is not a whole number"},
      {"99999999999999999999 0x90 36 1\n", "frame '99999999999999999999' is not between 0 and"},
      {"9223372036854775807 0x90 36 1\n", "frame '9223372036854775807' is not between 0 and"},
      {"2764800001 0x90 36 1\n", "is not between 0 and 2764800000"},
  }, dwhost::readEventFile);
  std::vector<dwhost::MidiMessage> events;
  std::string error;
  // The limit itself is accepted: 768000 Hz, the highest rate, times 3600 seconds, the longest
  // length, is 2764800000 frames.
  EXPECT_TRUE(dwhost::readEventFile(writeText(dir, "last.txt", "2764800000 0x90 36 1\n"), events, error))
      << "the end of the longest render";
}

TEST(OfflineHost, StereoMixSumsEvenAndOddOutputs) {
  TempFolder dir("dwhost");
  std::vector<std::vector<float>> outputs(16, std::vector<float>(4, 0.0f));
  // Outputs 0 and 2 are both even and meet on the left in frame 1, 0.25 + 0.25 = 0.5. Output 15 is
  // odd and goes to the right in frame 3.
  outputs[0][1] = 0.25f;
  outputs[2][1] = 0.25f;
  outputs[15][3] = -0.5f;
  const auto path = dir.file("mix.wav");
  ASSERT_TRUE(dwhost::writeWav(path, outputs, 48000, true));

  // libsndfile wants the format field zeroed before a file is opened for reading, which the empty
  // braces do.
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.frames, 4);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV) << "a small file is a plain WAV";
  float frames[8];
  // The count is in frames, not samples, so 4 stereo frames fill all 8 floats. They are
  // interleaved: frame n has its left sample at 2n and its right at 2n + 1.
  EXPECT_EQ(sf_readf_float(f, frames, 4), 4);
  sf_close(f);
  EXPECT_FLOAT_EQ(frames[2], 0.5f);   // frame 1, left
  EXPECT_FLOAT_EQ(frames[7], -0.5f);  // frame 3, right
}

TEST(OfflineHost, RenderToolWritesTheRequestedLength) {
  TempFolder dir("dwhost");
  const auto out = dir.file("render.wav");
  const auto events = writeText(dir, "notes.txt", "0 0x90 36 100\n100 0x80 36 0\n");
  // Half a second at 48000 Hz is 24000 frames, which is 80 whole blocks of 300.
  const ToolRun run = runTool({"--rate", "48000", "--block", "300", "--seconds", "0.5", "--play",
                               "--events", events, "--outputs16", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  SF_INFO info{};
  SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.channels, 16);
  EXPECT_EQ(info.frames, 24000);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
  sf_close(f);
}

TEST(OfflineHost, RenderToolHelp) {
  for (const char* option : {"--help", "-h"}) {
    const ToolRun run = runTool({option});
    EXPECT_EQ(run.exitCode, 0) << option;
    EXPECT_EQ(run.err, "") << option;
    // rfind with position 0 can match at the very start only, so this is a "begins with" test; the
    // same form is used on the error output in later tests.
    EXPECT_EQ(run.out.rfind("usage: drumweave-render", 0), 0u) << run.out;
    for (const char* shown : {"--plugin PATH", "--rate HZ", "(default: 44100)", "--block N",
                              "(default: 512)", "--seconds S", "(default: 4)", "--tempo BPM",
                              "(default: 120)", "--play", "--bank FILE.fxb", "--preset FILE.fxp",
                              "--bank-chunk FILE", "--preset-chunk FILE", "--events FILE",
                              "--outputs16", "-h, --help"})
      EXPECT_NE(run.out.find(shown), std::string::npos) << shown;
  }
}

// Settings the tool cannot render are refused before anything is loaded or written, with
// the option and the reason; the usage follows.
TEST(OfflineHost, RenderToolRefusesBadSettings) {
  TempFolder dir("dwhost");
  const std::string out = dir.file("out.wav");
  struct Case {
    std::vector<std::string> args;
    // The first text must follow the program's name at the very start of the error output; further
    // ones may stand anywhere in it.
    std::vector<std::string> said;
  } cases[] = {
      {{"--rate", "inf", out}, {"--rate: 'inf' is not a sample rate between 1000 and 768000 Hz"}},
      {{"--rate", "0.5", out}, {"--rate: '0.5' is not a sample rate between 1000 and 768000 Hz"}},
      {{"--rate", "1e12", out}, {"--rate: '1e12'", "between 1000 and 768000 Hz"}},
      {{"--rate", "999", out}, {"--rate: '999'", "between 1000 and 768000 Hz"}},
      {{"--rate", "768001", out}, {"--rate: '768001'", "between 1000 and 768000 Hz"}},
      {{"--rate", "-44100", out}, {"--rate: '-44100'", "between 1000 and 768000 Hz"}},
      {{"--rate", "48k", out}, {"--rate: '48k'", "between 1000 and 768000 Hz"}},
      {{"--rate", "44100.5", out}, {"--rate: '44100.5' is not a whole number of Hz"}},
      {{"--rate", "", out}, {"--rate: ''", "between 1000 and 768000 Hz"}},
      {{"--block", "0", out}, {"--block: '0' is not a block size between 1 and 8192 frames"}},
      {{"--block", "8193", out}, {"--block: '8193'", "between 1 and 8192 frames"}},
      {{"--block", "12.5", out}, {"--block: '12.5' is not a whole number of frames"}},
      {{"--seconds", "3601", out}, {"--seconds: '3601' is not a length between 0 and 3600 seconds"}},
      {{"--seconds", "-1", out}, {"--seconds: '-1'", "between 0 and 3600 seconds"}},
      {{"--seconds", "1e400", out}, {"--seconds: '1e400'", "between 0 and 3600 seconds"}},
      {{"--seconds", "nan", out}, {"--seconds: 'nan'", "between 0 and 3600 seconds"}},
      {{"--seconds", " 4", out}, {"--seconds: ' 4'", "between 0 and 3600 seconds"}},
      {{"--tempo", "0", out}, {"--tempo: '0' is not a tempo between 1 and 999 BPM"}},
      {{"--tempo", "inf", out}, {"--tempo: 'inf'", "between 1 and 999 BPM"}},
      {{"--tempo", "1000", out}, {"--tempo: '1000'", "between 1 and 999 BPM"}},
      {{"--tempo", "120bpm", out}, {"--tempo: '120bpm'", "between 1 and 999 BPM"}},
      {{out, "--rate"}, {"--rate needs a value"}},
      {{"--bank", "", out}, {"--bank: the file name is empty"}},
      {{"--bogus", out}, {"unknown option '--bogus'"}},
      {{"--play"}, {"no output file"}},
      {{out, dir.file("second.wav")}, {"more than one output file"}},
  };
  for (const Case& c : cases) {
    // A case may have a single argument, as "--play" alone has, so the second is looked up only if
    // it exists.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const ToolRun run = runTool(c.args);
    // Bad settings exit with 2, while files that cannot be loaded exit with 1.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("drumweave-render: " + c.said[0], 0), 0u) << run.err;
    for (const std::string& s : c.said) EXPECT_NE(run.err.find(s), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: drumweave-render"), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
  }
}

// Files the plug-in cannot take are named with the cause, and the tool stops (exit 1)
// without writing the WAV.
TEST(OfflineHost, RenderToolNamesFilesItCannotLoad) {
  TempFolder dir("dwhost");
  const std::string out = dir.file("out.wav");
  const std::string missing = dir.file("missing.fxb");
  const std::string shortBank = writeText(dir, "short.fxb", "CcnK");
  // At 200 bytes the file is long enough to be judged by its first four characters rather than by
  // its length.
  const std::string text = writeText(dir, "text.fxb", std::string(200, 'x'));
  // The added zeros bring the file to 260 bytes; the refusal expected below is about its type, not
  // its length.
  const std::string paramBank = writeText(dir, "params.fxb", presetFile("FxBk", 100, 100) + std::string(100, '\0'));
  const std::string paramPreset = writeText(dir, "params.fxp", presetFile("FxCk", 100, 100));
  // Only 100 of the declared 19116 bytes are there, so the fault lies in the file itself. In
  // wrong.fxp the two sizes agree, and it is the plug-in that refuses the chunk.
  const std::string cutShort = writeText(dir, "cut.fxp", presetFile("FPCh", 100, 19116));
  const std::string wrongSize = writeText(dir, "wrong.fxp", presetFile("FPCh", 100, 100));
  const std::string empty = writeText(dir, "empty.bin", "");
  const std::string hundred = writeText(dir, "hundred.bin", std::string(100, '\0'));
  // The first line is good and the second is not, so the expected message has to carry the line
  // number 2.
  const std::string events = writeText(dir, "events.txt", "0 0x90 36 100\n0 0x90 36abc 100\n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> said;
  } cases[] = {
      {{"--bank", missing}, {"cannot open " + missing + ": No such file or directory"}},
      {{"--bank", dir.path().string()}, {"cannot read " + dir.path().string() + ": Is a directory"}},
      {{"--bank", shortBank}, {shortBank + " is too short for a bank file: 4 bytes"}},
      {{"--bank", text}, {text + " is not a bank file: it begins with 'xxxx', not 'CcnK'"}},
      {{"--bank", paramBank}, {paramBank + " is not a bank file with an opaque chunk: its type is 'FxBk', not 'FBCh'"}},
      {{"--preset", paramPreset}, {paramPreset + " is not a preset file with an opaque chunk: its type is 'FxCk', not 'FPCh'"}},
      {{"--preset", cutShort}, {cutShort + " is cut short: its chunk of 19116 bytes runs past the end"}},
      {{"--preset", wrongSize}, {"the plug-in refused the preset chunk in " + wrongSize}},
      {{"--bank-chunk", empty}, {"the plug-in refused the bank chunk in " + empty}},
      {{"--preset-chunk", empty}, {"the plug-in refused the preset chunk in " + empty}},
      {{"--preset-chunk", hundred}, {"the plug-in refused the preset chunk in " + hundred}},
      {{"--bank-chunk", missing}, {"cannot open " + missing}},
      {{"--events", events}, {events + ":2: data1 '36abc' is not a whole number"}},
  };
  // The cases are not const because the output path is appended to each one's arguments here,
  // after the trace has used the first two.
  for (Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    c.args.push_back(out);
    const ToolRun run = runTool(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("drumweave-render: " + c.said[0], 0), 0u) << run.err;
    for (const std::string& s : c.said) EXPECT_NE(run.err.find(s), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out));
  }

  // The controls: a whole preset file and a program chunk of the right size are taken.
  const std::string whole = writeText(dir, "whole.fxp", presetFile("FPCh", 19116, 19116));
  const std::string chunk = writeText(dir, "chunk.bin", std::string(19116, '\0'));
  for (const auto& args : {std::vector<std::string>{"--preset", whole}, {"--preset-chunk", chunk}}) {
    // A hundredth of a second keeps the render short: 441 frames at the default 44100 Hz.
    const ToolRun run = runTool({args[0], args[1], "--seconds", "0.01", out});
    EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
    EXPECT_TRUE(fs::exists(out));
    // Without the removal, the second turn would find the first turn's file and pass even if it
    // wrote nothing.
    fs::remove(out);
  }
}
