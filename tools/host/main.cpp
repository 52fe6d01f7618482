// drumweave-render: loads the plug-in, plays a transport and MIDI into it and writes a WAV.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "offline_host.h"

namespace {

// This must match the number of output buffers that renderBlocks hands its sink, because
// WavWriter::append reads exactly this many channel pointers.
constexpr int kOutputs = 16;
// The exit code tells a wrong command line (2, with the usage text) from a failure once the
// command line was accepted (1).
constexpr int kUsageError = 2;
constexpr int kFailure = 1;

// The initial values are what a run with only an output name uses. An empty string means that the
// option was not given, and both loadInputs and main test for that.
struct Settings {
  std::string plugin = DW_DEFAULT_PLUGIN;
  std::string output;
  std::string bank, preset, bankChunk, presetChunk, events, transport, timeLog;
  int rate = 44100;
  int block = 512;
  double seconds = 4.0;
  double tempo = 120.0;
  bool play = false;
  bool allOutputs = false;
  bool realTime = false;
  bool cpu = false;
};

// What a numeric option accepts, and how its message names it.
struct Limits {
  // Both ends are accepted. They are doubles so that whole and fractional options share one check,
  // and usage must print them with %g.
  double low, high;
  bool whole;
  const char* what;
  const char* unit;
};

constexpr Limits kRateLimits{dwhost::kMinSampleRate, dwhost::kMaxSampleRate, true, "a sample rate", "Hz"};
constexpr Limits kBlockLimits{1, dwhost::kMaxBlockSize, true, "a block size", "frames"};
constexpr Limits kSecondsLimits{0, dwhost::kMaxSeconds, false, "a length", "seconds"};
constexpr Limits kTempoLimits{1, 999, false, "a tempo", "BPM"};

// The defaults are read from a fresh Settings and the bounds from the Limits constants, so the
// help text follows them. The arguments must stay in the order and type of the conversions: %g for
// bounds and doubles, %d for the int settings.
void usage(std::FILE* to) {
  const Settings d;
  std::fprintf(to,
               "usage: drumweave-render [options] OUT.wav\n"
               "Renders the plug-in offline into OUT.wav (32-bit float).\n"
               "  --plugin PATH        plug-in module (default: %s)\n"
               "  --rate HZ            sample rate, %g to %g Hz (default: %d)\n"
               "  --block N            host block size, %g to %g frames (default: %d)\n"
               "  --seconds S          length of the render, %g to %g s (default: %g)\n"
               "  --tempo BPM          transport tempo, %g to %g BPM (default: %g)\n"
               "  --play               the transport plays (default: stopped)\n"
               "  --realtime           report real-time processing (default: offline, so the\n"
               "                       plug-in may wait for its element files)\n"
               "  --bank FILE.fxb      load a bank file\n"
               "  --preset FILE.fxp    load a preset file\n"
               "  --bank-chunk FILE    hand a raw bank chunk to the plug-in\n"
               "  --preset-chunk FILE  hand a raw program chunk to the plug-in\n"
               "  --events FILE        MIDI: lines of 'frame status data1 data2'\n"
               "  --transport FILE     transport changes: lines of 'frame setting value ...'\n"
               "                       (tempo BPM, play 0|1, position-valid 0|1, time 0|1, jump QN)\n"
               "  --time-log FILE      write the plug-in's time requests: 'frame filter' lines\n"
               "  --outputs16          write all 16 outputs (default: a stereo mix)\n"
               "  --cpu                report the CPU time of the plug-in's audio callback:\n"
               "                       CPU s per audio s, mean and worst block (the cost\n"
               "                       of reading the clock taken out)\n"
               "  -h, --help           print this help\n",
               d.plugin.c_str(), kRateLimits.low, kRateLimits.high, d.rate, kBlockLimits.low,
               kBlockLimits.high, d.block, kSecondsLimits.low, kSecondsLimits.high, d.seconds,
               kTempoLimits.low, kTempoLimits.high, d.tempo);
}

// The whole text is one finite number: no trailing characters, no "inf" or "nan".
bool readNumber(const std::string& text, double& value) {
  // from_chars ignores the locale and takes no leading space or plus sign. It stops quietly at the
  // first character it cannot use, so only stop == end refuses "512x". It also reads "inf" and
  // "nan", hence the isfinite test.
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && stop == end && std::isfinite(value);
}

// Text that is no number and a number out of range give the same message, while a fraction where a
// whole number is needed gives another. For example, --tempo 0.5 is below 1 and gives "--tempo:
// '0.5' is not a tempo between 1 and 999 BPM".
bool readLimited(const std::string& option, const std::string& text, const Limits& limits,
                 double& value, std::string& error) {
  const bool inRange = readNumber(text, value) && value >= limits.low && value <= limits.high;
  if (inRange && (!limits.whole || value == std::floor(value))) return true;
  char reason[128];
  if (inRange)
    std::snprintf(reason, sizeof reason, "a whole number of %s", limits.unit);
  else
    std::snprintf(reason, sizeof reason, "%s between %g and %g %s", limits.what, limits.low,
                  limits.high, limits.unit);
  error = option + ": '" + text + "' is not " + reason;
  return false;
}

// The target changes only after the check has passed, so a refused value leaves the setting as it
// was. The int settings use limits marked whole, so the cast drops no fraction.
template <class Number>
bool setLimited(const std::string& option, const std::string& text, const Limits& limits,
                Number& target, std::string& error) {
  double value = 0;
  if (!readLimited(option, text, limits, value, error)) return false;
  target = static_cast<Number>(value);
  return true;
}

// An empty name is refused here because an empty setting already means "not given"; without this
// check the option would be ignored without a message.
bool setFileName(const std::string& option, const std::string& text, std::string& target,
                 std::string& error) {
  if (text.empty()) {
    error = option + ": the file name is empty";
    return false;
  }
  target = text;
  return true;
}

// The options that take a value: each sets its setting, or gives the reason it cannot.
struct ValueOption {
  // A plain function pointer is enough because the lambdas in the table capture nothing; they
  // receive the Settings to change as an argument.
  const char* name;
  bool (*set)(Settings&, const std::string& option, const std::string& value, std::string& error);
};

using Option = const std::string&;
// A new option with a value needs a row here, a field in Settings and a line in usage. The order
// of the rows has no effect, since the names differ and are compared whole.
const ValueOption kValueOptions[] = {
    {"--rate", [](Settings& s, Option o, Option v, std::string& e) { return setLimited(o, v, kRateLimits, s.rate, e); }},
    {"--block", [](Settings& s, Option o, Option v, std::string& e) { return setLimited(o, v, kBlockLimits, s.block, e); }},
    {"--seconds", [](Settings& s, Option o, Option v, std::string& e) { return setLimited(o, v, kSecondsLimits, s.seconds, e); }},
    {"--tempo", [](Settings& s, Option o, Option v, std::string& e) { return setLimited(o, v, kTempoLimits, s.tempo, e); }},
    {"--plugin", [](Settings& s, Option o, Option v, std::string& e) { return setFileName(o, v, s.plugin, e); }},
    {"--bank", [](Settings& s, Option o, Option v, std::string& e) { return setFileName(o, v, s.bank, e); }},
    {"--preset", [](Settings& s, Option o, Option v, std::string& e) { return setFileName(o, v, s.preset, e); }},
    {"--bank-chunk", [](Settings& s, Option o, Option v, std::string& e) { return setFileName(o, v, s.bankChunk, e); }},
    {"--preset-chunk", [](Settings& s, Option o, Option v, std::string& e) { return setFileName(o, v, s.presetChunk, e); }},
    {"--events", [](Settings& s, Option o, Option v, std::string& e) { return setFileName(o, v, s.events, e); }},
    {"--transport", [](Settings& s, Option o, Option v, std::string& e) { return setFileName(o, v, s.transport, e); }},
    {"--time-log", [](Settings& s, Option o, Option v, std::string& e) { return setFileName(o, v, s.timeLog, e); }},
};

// The result points into the static table, or is null for a name it does not hold. Only the exact
// name matches, so "--rate=48000" is not found and parse reports it as an unknown option.
const ValueOption* valueOption(const std::string& name) {
  for (const ValueOption& o : kValueOptions)
    if (name == o.name) return &o;
  return nullptr;
}

enum class Parsed { Render, Help, UsageError };

// Arguments are handled from left to right and the first problem ends the parse. A help option
// therefore wins over whatever follows it, but not over an error before it. A repeated option
// keeps its last value.
Parsed parse(int argc, char** argv, Settings& s, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") return Parsed::Help;
    if (a == "--play") {
      s.play = true;
    } else if (a == "--outputs16") {
      s.allOutputs = true;
    } else if (a == "--realtime") {
      s.realTime = true;
    } else if (a == "--cpu") {
      s.cpu = true;
    } else if (const ValueOption* option = valueOption(a)) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return Parsed::UsageError;
      }
      // The next argument is taken as the value whatever it looks like. So "--seconds -1" reaches
      // the range check and gets its message, instead of "-1" being read as an option. The
      // increment also keeps the loop from visiting the value again.
      if (!option->set(s, a, argv[++i], error)) return Parsed::UsageError;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" has size 1, so it does not come here and counts as an output name.
      error = "unknown option '" + a + "'";
      return Parsed::UsageError;
    } else if (!s.output.empty()) {
      error = "more than one output file: '" + s.output + "' and '" + a + "'";
      return Parsed::UsageError;
    } else {
      s.output = a;
    }
  }
  if (s.output.empty()) {
    error = "no output file: name the WAV file to write (OUT.wav) after the options";
    return Parsed::UsageError;
  }
  return Parsed::Render;
}

// Bank, preset and chunks in that order; false with the host's reason.
bool loadInputs(dwhost::OfflineHost& host, const Settings& s) {
  // The && chain stops at the first input that fails, so host.error() still describes that one
  // when main prints it. Inputs that were not named count as loaded.
  return (s.bank.empty() || host.loadBankFile(s.bank)) &&
         (s.preset.empty() || host.loadPresetFile(s.preset)) &&
         (s.bankChunk.empty() || host.loadChunkFile(s.bankChunk, false)) &&
         (s.presetChunk.empty() || host.loadChunkFile(s.presetChunk, true));
}

// Each block goes to the file as it is made; a file that could not be finished is removed.
bool renderToFile(dwhost::OfflineHost& host, const Settings& s, int64_t frames, std::string& error) {
  // With zero frames no block is rendered, but the file is still opened and closed, which gives a
  // WAV file without samples.
  dwhost::WavWriter wav;
  if (!wav.open(s.output, s.rate, kOutputs, !s.allOutputs, frames)) {
    error = "cannot write " + s.output + ": " + wav.error();
    return false;
  }
  // When append returns false, renderBlocks stops at once, so a full disk does not cost the rest
  // of the render.
  const bool rendered = host.renderBlocks(frames, [&](const float* const* outputs, VstInt32 n) {
    return wav.append(outputs, kOutputs, static_cast<size_t>(n));
  });
  // close stands first so that it runs even when rendering stopped early; the file must be closed
  // before it is removed below. It keeps the message of an earlier append failure.
  if (wav.close() && rendered) return true;
  error = "cannot write " + s.output + ": " + wav.error();
  std::remove(s.output.c_str());
  return false;
}

// One line per request: the first frame of its host block and the filter in hex.
bool writeTimeLog(const std::string& path, const std::vector<dwhost::TimeRequest>& requests) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  for (const dwhost::TimeRequest& r : requests)
    std::fprintf(f, "%lld 0x%x\n", static_cast<long long>(r.frame), static_cast<unsigned>(r.filter));
  // Output is buffered, so a write error may show only when fclose flushes the last of it. That is
  // why its result decides success.
  return std::fclose(f) == 0;
}

// CPU seconds per audio second: the mean over the render and the worst host block, with
// that block's place and its time against its real-time length.
void printCpuUse(const dwhost::CpuUse& c, const Settings& s) {
  // A ratio of 1 means that the callback used as much CPU time as the audio lasts. For example, 1
  // ms spent on 512 frames at 44100 Hz (11.61 ms) gives a ratio of 0.086, shown as 8.61 %.
  std::printf("drumweave-render: cpu %.6f s per audio s (mean of %lld blocks of %d frames at %d Hz)\n",
              c.meanRatio(), static_cast<long long>(c.blocks), s.block, s.rate);
  std::printf("drumweave-render: worst block %.6f s per audio s (%.3f ms for %d frames at frame %lld, "
              "%.2f %% of its real-time length)\n",
              c.worstRatio, 1e3 * c.worstCpuSeconds, c.worstFrames, static_cast<long long>(c.worstFrame),
              100.0 * c.worstRatio);
  // The later-worst figures leave out the first block, so they mean something only from the second
  // block on.
  if (c.blocks > 1)
    std::printf("drumweave-render: worst block after the first %.6f s per audio s (at frame %lld)\n",
                c.laterWorstRatio, static_cast<long long>(c.laterWorstFrame));
}

// Returning the exit code lets main report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "drumweave-render: %s\n", message.c_str());
  return kFailure;
}

}  // namespace

// The order matters: the module must be open before settings can reach the plug-in, the rate,
// block size and stored programs are handed over before resume, and the events and transport are
// in place before the first block.
int main(int argc, char** argv) {
  Settings s;
  std::string error;
  switch (parse(argc, argv, s, error)) {
    // Requested help is a success and goes to stdout; after a wrong command line the same text
    // goes to stderr behind the error.
    case Parsed::Help: usage(stdout); return 0;
    case Parsed::UsageError:
      std::fprintf(stderr, "drumweave-render: %s\n", error.c_str());
      usage(stderr);
      return kUsageError;
    case Parsed::Render: break;
  }
  dwhost::OfflineHost host(s.plugin);
  if (!host.open()) return fail(host.error());
  host.setSampleRate(static_cast<float>(s.rate));
  host.setBlockSize(s.block);
  if (!loadInputs(host, s)) return fail(host.error());
  std::vector<dwhost::MidiMessage> events;
  if (!s.events.empty() && !dwhost::readEventFile(s.events, events, error)) return fail(error);
  // scheduleMidi sorts by frame, so the lines of the event file may come in any order.
  for (const auto& e : events) host.scheduleMidi(e.frame, e.bytes[0], e.bytes[1], e.bytes[2]);
  std::vector<dwhost::TransportChange> changes;
  if (!s.transport.empty() && !dwhost::readTransportFile(s.transport, changes, error)) return fail(error);
  for (const auto& c : changes) host.scheduleTransport(c);
  // These are the starting values. A change scripted for frame 0 replaces them, because due
  // changes are applied at the start of the first block.
  host.transport.tempo = s.tempo;
  host.transport.playing = s.play;
  host.realTime = s.realTime;
  host.logTimeRequests = !s.timeLog.empty();
  host.measureCpu = s.cpu;
  host.resume();

  // Rounding to the nearest frame keeps a product just below a whole number from losing one. The
  // default 4 s at 44100 Hz gives 176400 frames: 344 blocks of 512 and a last one of 272.
  const auto frames = static_cast<int64_t>(std::llround(s.seconds * s.rate));
  const bool written = renderToFile(host, s, frames, error);
  // The plug-in is suspended before the result is looked at, so this happens after a failed write
  // too.
  host.suspend();
  if (!written) return fail(error);
  // The log is written only after a complete render. If it fails, the exit code is 1 but the
  // finished WAV file stays.
  if (host.logTimeRequests && !writeTimeLog(s.timeLog, host.timeRequests()))
    return fail("cannot write " + s.timeLog);
  std::printf("drumweave-render: wrote %lld frames to %s\n", static_cast<long long>(frames),
              s.output.c_str());
  if (s.cpu) printCpuUse(host.cpuUse(), s);
  return 0;
}
