// drumweave-render: loads the plug-in, plays a transport and MIDI into it and writes a WAV.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "offline_host.h"

namespace {

struct Settings {
  std::string plugin = DW_DEFAULT_PLUGIN;
  std::string output;
  std::string bank, preset, bankChunk, presetChunk, events;
  float rate = 44100.0f;
  int block = 512;
  double seconds = 4.0;
  double tempo = 120.0;
  bool play = false;
  bool allOutputs = false;
};

void usage() {
  std::fprintf(stderr,
               "usage: drumweave-render [options] OUT.wav\n"
               "  --plugin PATH        plug-in module (default: the one built with this host)\n"
               "  --rate HZ            sample rate (44100)\n"
               "  --block N            host block size (512)\n"
               "  --seconds S          length of the render (4)\n"
               "  --tempo BPM          transport tempo (120)\n"
               "  --play               the transport plays\n"
               "  --bank FILE.fxb      load a bank file\n"
               "  --preset FILE.fxp    load a preset file\n"
               "  --bank-chunk FILE    hand a raw bank chunk to the plug-in\n"
               "  --preset-chunk FILE  hand a raw program chunk to the plug-in\n"
               "  --events FILE        MIDI: lines of 'frame status data1 data2'\n"
               "  --outputs16          write all 16 outputs instead of a stereo mix\n");
}

bool parse(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--plugin") { if (!value(s.plugin)) return false; }
    else if (a == "--bank") { if (!value(s.bank)) return false; }
    else if (a == "--preset") { if (!value(s.preset)) return false; }
    else if (a == "--bank-chunk") { if (!value(s.bankChunk)) return false; }
    else if (a == "--preset-chunk") { if (!value(s.presetChunk)) return false; }
    else if (a == "--events") { if (!value(s.events)) return false; }
    else if (a == "--rate") { if (!value(v)) return false; s.rate = std::strtof(v.c_str(), nullptr); }
    else if (a == "--block") { if (!value(v)) return false; s.block = std::atoi(v.c_str()); }
    else if (a == "--seconds") { if (!value(v)) return false; s.seconds = std::strtod(v.c_str(), nullptr); }
    else if (a == "--tempo") { if (!value(v)) return false; s.tempo = std::strtod(v.c_str(), nullptr); }
    else if (a == "--play") s.play = true;
    else if (a == "--outputs16") s.allOutputs = true;
    else if (!a.empty() && a[0] != '-' && s.output.empty()) s.output = a;
    else return false;
  }
  return !s.output.empty() && s.rate > 0 && s.block > 0 && s.seconds >= 0;
}

bool loadChunkFile(dwhost::OfflineHost& host, const std::string& path, bool isPreset) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  host.setChunk(data, isPreset);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  if (!parse(argc, argv, s)) {
    usage();
    return 2;
  }
  dwhost::OfflineHost host(s.plugin);
  if (!host.open()) {
    std::fprintf(stderr, "drumweave-render: %s\n", host.error().c_str());
    return 1;
  }
  host.setSampleRate(s.rate);
  host.setBlockSize(s.block);
  if ((!s.bank.empty() && !host.loadBankFile(s.bank)) ||
      (!s.preset.empty() && !host.loadPresetFile(s.preset)) ||
      (!s.bankChunk.empty() && !loadChunkFile(host, s.bankChunk, false)) ||
      (!s.presetChunk.empty() && !loadChunkFile(host, s.presetChunk, true))) {
    std::fprintf(stderr, "drumweave-render: could not load the bank, preset or chunk\n");
    return 1;
  }
  std::vector<dwhost::MidiMessage> events;
  std::string error;
  if (!s.events.empty() && !dwhost::readEventFile(s.events, events, error)) {
    std::fprintf(stderr, "drumweave-render: %s\n", error.c_str());
    return 1;
  }
  for (const auto& e : events) host.scheduleMidi(e.frame, e.bytes[0], e.bytes[1], e.bytes[2]);
  host.transport.tempo = s.tempo;
  host.transport.playing = s.play;
  host.resume();

  const auto frames = static_cast<int64_t>(s.seconds * s.rate);
  const auto outputs = host.render(frames);
  host.suspend();
  if (!dwhost::writeWav(s.output, outputs, static_cast<int>(s.rate), !s.allOutputs)) {
    std::fprintf(stderr, "drumweave-render: cannot write %s\n", s.output.c_str());
    return 1;
  }
  std::printf("drumweave-render: wrote %lld frames to %s\n", static_cast<long long>(frames),
              s.output.c_str());
  return 0;
}
