// A small VST 2.4 host that loads a plug-in module with dlopen, exactly as a host does,
// and renders it offline: transport, MIDI at sample offsets, chunks, bank and preset files.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vst2_abi.h"

namespace dwhost {

// The renders the tool accepts: sample rates a host may run at, and at most an hour.
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 768000;
constexpr int kMaxBlockSize = 8192;
constexpr double kMaxSeconds = 3600.0;
// The last frame an event file may name: the end of the longest render.
constexpr int64_t kMaxEventFrame = int64_t{kMaxSampleRate} * 3600;

// The host's transport as it answers the plug-in's time requests. Every request within
// one host block gets the state at the block's start; the song position then advances
// by the block at the block's tempo while the transport plays.
struct Transport {
  double tempo = 120.0;   // beats per minute
  bool playing = false;
  double ppqStart = 0.0;  // song position at frame 0, in quarter notes
  bool positionValid = true;   // the position-valid bit of the answer
  bool answerTimeInfo = true;  // false: the host gives no time information at all
};

// A change of the transport, made at the first host block that starts at or after frame.
struct TransportChange {
  int64_t frame = 0;
  std::optional<double> tempo;
  std::optional<bool> playing;
  std::optional<bool> positionValid;
  std::optional<bool> answerTimeInfo;
  std::optional<double> jumpTo;  // the song position, in quarter notes
};

// One time request of the plug-in: the first frame of the host block it came in, and
// the filter of what it asked for.
struct TimeRequest {
  int64_t frame;
  VstInt32 filter;
};

// The thread CPU time the plug-in's audio callback took, over the blocks measured.
struct CpuUse {
  double cpuSeconds = 0.0;    // all blocks
  double audioSeconds = 0.0;  // their length at the sample rate
  int64_t blocks = 0;
  double worstRatio = 0.0;    // the most CPU time per audio second of any one block
  double worstCpuSeconds = 0.0;
  int64_t worstFrame = -1;    // the first frame of that block
  VstInt32 worstFrames = 0;
  // The same past the first block measured, which takes every value of a fresh start.
  double laterWorstRatio = 0.0;
  int64_t laterWorstFrame = -1;
  // CPU seconds per audio second over all blocks measured.
  double meanRatio() const { return audioSeconds > 0.0 ? cpuSeconds / audioSeconds : 0.0; }
};

// One request the plug-in made of the host (time requests are logged apart; process
// level requests are not recorded).
struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  float opt;
};

struct MidiMessage {
  int64_t frame;  // absolute frame of the render
  uint8_t bytes[3];
};

class OfflineHost {
 public:
  // What the host answers to the plug-in's version request.
  explicit OfflineHost(std::string pluginPath, VstIntPtr hostVersion = kVstVersion);
  ~OfflineHost();
  OfflineHost(const OfflineHost&) = delete;
  OfflineHost& operator=(const OfflineHost&) = delete;

  // Loads the module and calls its entry point; null when either fails.
  AEffect* open();
  AEffect* effect() { return plugin; }
  const std::string& error() const { return lastError; }
  // Closes and releases the effect (the module stays loaded until destruction).
  void closeEffect();

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                     void* ptr = nullptr, float opt = 0);
  // Open, sample rate, block size and resume, the order hosts use.
  bool start(float sampleRate, VstInt32 blockSize);
  void setSampleRate(float rate);
  void setBlockSize(VstInt32 size);
  void resume() { dispatch(effMainsChanged, 0, 1); }
  void suspend() { dispatch(effMainsChanged, 0, 0); }

  bool setChunk(const std::vector<uint8_t>& data, bool isPreset);
  std::vector<uint8_t> getChunk(bool isPreset);
  // Reads an .fxb or .fxp file with an opaque chunk, or a raw chunk, and hands the chunk
  // to the plug-in. False when the file cannot be read, is not such a file or the plug-in
  // refuses the chunk; error() then names the file and the cause.
  bool loadBankFile(const std::string& path);
  bool loadPresetFile(const std::string& path);
  bool loadChunkFile(const std::string& path, bool isPreset);

  Transport transport;
  // What the host answers to the process level request: offline (rendering, not against
  // the clock) unless set, then real-time.
  bool realTime = false;
  void scheduleMidi(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2);
  // Adds a change to the transport script (kept in frame order; equal frames in the
  // order they were added).
  void scheduleTransport(const TransportChange& change);
  // The song position the current (or next) block starts at.
  double songPosition() const;

  // Sends the MIDI due in the next frames, then processes them into outputs (16 buffers).
  void processBlock(float** outputs, VstInt32 frames);
  // Renders frames in host blocks of blockSize, handing each block's 16 outputs to sink;
  // false as soon as the sink returns false.
  using BlockSink = std::function<bool(const float* const* outputs, VstInt32 frames)>;
  bool renderBlocks(int64_t frames, const BlockSink& sink);
  // Renders frames in host blocks of blockSize; returns the plug-in's 16 outputs.
  std::vector<std::vector<float>> render(int64_t frames);
  int64_t position() const { return framePosition; }

  // While set, every processBlock measures the CPU time of the plug-in's callback on the
  // calling thread (time spent waiting does not count).
  bool measureCpu = false;
  const CpuUse& cpuUse() const { return cpu; }
  void clearCpuUse() { cpu = CpuUse{}; }

  std::vector<HostCall> calls();
  void clearCalls();
  // Time requests are logged only while this is set (a long render asks many times).
  bool logTimeRequests = false;
  std::vector<TimeRequest> timeRequests();
  void clearTimeRequests();

  // Called by the C callback.
  VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                   float opt);

 private:
  void sendDueEvents(VstInt32 frames);
  void applyDueTransportChanges();
  void fillTimeInfo();
  bool loadContainerFile(const std::string& path, bool isPreset);
  bool handChunk(const std::vector<uint8_t>& chunk, bool isPreset, const std::string& path);

  std::string pluginPath;
  VstIntPtr hostVersion;
  void* module = nullptr;
  AEffect* plugin = nullptr;
  std::string lastError;
  float sampleRate = 44100.0f;
  VstInt32 blockSize = 512;
  int64_t framePosition = 0;
  // Sorted by frame. A deque: sending the due ones from its front leaves the rest in
  // place, where a vector moved every later message each block (a megabyte for a long
  // script), which also pushed the plug-in's data out of the cache between its blocks.
  std::deque<MidiMessage> pendingMidi;
  std::vector<TransportChange> transportScript;  // sorted by frame
  size_t nextTransportChange = 0;
  std::optional<double> song;  // the song position once the first block has started
  std::vector<VstMidiEvent> eventStorage;
  std::vector<uint8_t> eventList;
  VstTimeInfo timeInfo{};
  std::mutex callsMutex;
  std::vector<HostCall> callLog;
  std::vector<TimeRequest> timeLog;
  CpuUse cpu;
};

// A 32-bit float WAV file written block by block, so that a long render never has to be
// held in memory. A file that would outgrow the 4 GB a WAV file can hold is written as
// RF64, the WAV format's 64-bit form. A stereo mix sums the even outputs to the left and
// the odd ones to the right.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool open(const std::string& path, int sampleRate, int outputCount, bool stereoMix, int64_t frames);
  bool append(const float* const* outputs, size_t outputCount, size_t frames);
  bool close();
  const std::string& error() const { return lastError; }

 private:
  SNDFILE* file = nullptr;
  int channels = 0;
  bool stereoMix = false;
  bool failed = false;
  std::vector<float> interleaved;
  std::string lastError;
};

// Writes channels as a 32-bit float WAV file, as WavWriter does.
bool writeWav(const std::string& path, const std::vector<std::vector<float>>& outputs,
              int sampleRate, bool stereoMix);

// Reads "frame status data1 data2" lines: whole numbers in decimal or 0x hex, '#' starts
// a comment. A bad line gives "path:LINE: reason".
bool readEventFile(const std::string& path, std::vector<MidiMessage>& events, std::string& error);

// Reads a transport script: lines of a frame followed by one or more settings, "tempo
// BPM", "play 0|1", "position-valid 0|1", "time 0|1" (0: no time information at all)
// and "jump QUARTERS"; '#' starts a comment. Numbers are finite decimals. A bad line
// gives "path:LINE: reason".
bool readTransportFile(const std::string& path, std::vector<TransportChange>& changes,
                       std::string& error);

}  // namespace dwhost
