/*
 * Hosts a VST plug-in without an audio device. A run goes from open through the sample rate, block
 * size and resume to renderBlocks; each block passes through processBlock, which applies due
 * transport changes, sends due MIDI, runs the plug-in and then advances the frame and song
 * positions. Calls from the plug-in enter at hostCallback and are answered from that same position
 * and transport state. Around this core, files are read as banks, presets, raw chunks or text
 * scripts, and WavWriter turns the rendered blocks into a WAV file.
 */
#include "offline_host.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

namespace dwhost {

namespace {

// The plug-in writes through one pointer per output it has, so the buffers must not be fewer than
// its outputs.
constexpr int kOutputs = 16;

// The plug-in calls back during its construction, before the host could store itself
// in the effect record; the host being opened on this thread answers those calls.
thread_local OfflineHost* openingHost = nullptr;

// Once open has stored the host in the record's user field, that host answers, whichever thread
// calls. Before that, openingHost is used, which works only on the thread that is inside open.
// With neither, the version question still gets an answer and the others get 0.
extern "C" VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                  VstIntPtr value, void* ptr, float opt) {
  OfflineHost* host = effect && effect->user ? static_cast<OfflineHost*>(effect->user) : openingHost;
  if (!host) return opcode == audioMasterVersion ? kVstVersion : 0;
  return host->answer(effect, opcode, index, value, ptr, opt);
}

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. The bytes 00 00 00 A0 give 160.
uint32_t readBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Far more than any bank: a larger file is a mistake, and /dev/zero never ends.
constexpr size_t kMaxFileSize = size_t{64} << 20;

// The whole file, or false with the cause in error.
bool readFile(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  data.clear();
  uint8_t block[1 << 16];
  // The loop may go past the limit by at most one 64 KiB block. This lets a file of exactly 64 MiB
  // pass, while a larger one is noticed without reading all of it.
  while (data.size() <= kMaxFileSize) {
    const ssize_t n = ::read(fd, block, sizeof block);
    // A read interrupted by a signal has delivered nothing and is simply tried again; it is not a
    // failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = "cannot read " + path + ": " + std::strerror(errno);
    if (n <= 0) break;
    data.insert(data.end(), block, block + n);
  }
  ::close(fd);
  if (data.size() > kMaxFileSize) error = path + " is larger than 64 MiB, far larger than any bank or program";
  // Success is judged by the text alone, so the caller must pass error in empty. Both callers
  // clear lastError first.
  return error.empty();
}

// Four bytes of a header as text, unprintable bytes shown as '?'.
std::string fourCCText(const uint8_t* p) {
  std::string text(reinterpret_cast<const char*>(p), 4);
  // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
  // unsigned they fail the second. Either way they become '?'.
  for (char& c : text)
    if (c < 0x20 || c > 0x7E) c = '?';
  return text;
}

// The opaque chunk of a bank or program file: header magics checked, size bounded by
// what the file holds; false with the cause in error.
bool chunkOfFile(const std::vector<uint8_t>& file, const std::string& path, bool isPreset,
                 std::vector<uint8_t>& chunk, std::string& error) {
  const std::string noun = isPreset ? "preset" : "bank";
  const char* kind = isPreset ? "FPCh" : "FBCh";
  const auto kindId = static_cast<uint32_t>(isPreset ? vstFourCC("FPCh") : vstFourCC("FBCh"));
  // The chunk size is the last big-endian field of either header, at byte 56 of a preset and byte
  // 156 of a bank. The length test must come first in the chain, because the later branches read
  // inside the header.
  const size_t headerSize = isPreset ? 60 : 160;
  if (file.size() < headerSize) {
    error = path + " is too short for a " + noun + " file: " + std::to_string(file.size()) +
            " bytes, and the header alone takes " + std::to_string(headerSize);
  } else if (readBigEndian32(&file[0]) != static_cast<uint32_t>(vstFourCC("CcnK"))) {
    error = path + " is not a " + noun + " file: it begins with '" + fourCCText(&file[0]) +
            "', not 'CcnK'";
  } else if (readBigEndian32(&file[8]) != kindId) {
    error = path + " is not a " + noun + " file with an opaque chunk: its type is '" +
            fourCCText(&file[8]) + "', not '" + kind + "'";
  } else if (const size_t size = readBigEndian32(&file[headerSize - 4]); size > file.size() - headerSize) {
    // The comparison subtracts from the file size, which cannot wrap because the header is known
    // to fit. A bank file of 200 bytes leaves 40 after its header: a stored size of 40 is
    // accepted, 41 ends here.
    error = path + " is cut short: its chunk of " + std::to_string(size) + " bytes runs past the end (" +
            std::to_string(file.size() - headerSize) + " bytes follow the header)";
  } else {
    // Bytes after the chunk are ignored, and a stored size of 0 gives an empty chunk.
    chunk.assign(file.begin() + static_cast<std::ptrdiff_t>(headerSize),
                 file.begin() + static_cast<std::ptrdiff_t>(headerSize + size));
    return true;
  }
  return false;
}

}  // namespace

OfflineHost::OfflineHost(std::string pluginPath, VstIntPtr hostVersion)
    : pluginPath(std::move(pluginPath)), hostVersion(hostVersion) {}

// effClose runs code of the module, so the effect must be closed before the module is unloaded.
OfflineHost::~OfflineHost() {
  closeEffect();
  if (module) dlclose(module);
}

AEffect* OfflineHost::open() {
  // RTLD_NOW makes unresolved symbols fail here with a message rather than in the middle of a
  // render. RTLD_LOCAL keeps the plug-in's symbols out of later lookups by other modules. A module
  // already loaded is used again.
  if (!module) module = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    lastError = dlerror();
    return nullptr;
  }
  using Entry = AEffect* (*)(audioMasterCallback);
  // "VSTPluginMain" is the VST 2.4 entry name; "main" is the older one and is tried second.
  auto entry = reinterpret_cast<Entry>(dlsym(module, "VSTPluginMain"));
  if (!entry) entry = reinterpret_cast<Entry>(dlsym(module, "main"));
  if (!entry) {
    lastError = "no entry point";
    return nullptr;
  }
  // This is set only around the entry call, so a host that is not being opened on this thread
  // never answers by mistake.
  openingHost = this;
  plugin = entry(hostCallback);
  openingHost = nullptr;
  if (!plugin) {
    lastError = "the plug-in made no effect";
    return nullptr;
  }
  // The host must be stored before effOpen, because openingHost is already null again and calls
  // the plug-in makes from effOpen find the host through this field.
  plugin->user = this;
  dispatch(effOpen);
  return plugin;
}

// A second call does nothing. effClose lets the plug-in destroy its effect, so the pointer is
// dropped right after it. The module stays loaded, and open can make a new effect from it.
void OfflineHost::closeEffect() {
  if (!plugin) return;
  dispatch(effClose);
  plugin = nullptr;
}

// Without an effect this returns 0, which callers read as a refusal: setChunk gives false and
// getChunk gives an empty vector.
VstIntPtr OfflineHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
  return plugin ? plugin->dispatcher(plugin, opcode, index, value, ptr, opt) : 0;
}

// An effect that is already open is kept. Rate and block size go to the plug-in before resume, so
// that it starts processing with both known.
bool OfflineHost::start(float rate, VstInt32 size) {
  if (!plugin && !open()) return false;
  setSampleRate(rate);
  setBlockSize(size);
  resume();
  return true;
}

// The value is stored before the plug-in is told, so a question it asks during the call already
// gets the new rate. Time info and the CPU figures use the stored value too.
void OfflineHost::setSampleRate(float rate) {
  sampleRate = rate;
  dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void OfflineHost::setBlockSize(VstInt32 size) {
  blockSize = size;
  dispatch(effSetBlockSize, 0, size);
}

// The index selects the kind: 1 for a single program, 0 for the whole bank. The dispatcher takes
// only a non-const pointer, hence the cast. A result other than 0 means accepted.
bool OfflineHost::setChunk(const std::vector<uint8_t>& data, bool isPreset) {
  return dispatch(effSetChunk, isPreset ? 1 : 0, static_cast<VstIntPtr>(data.size()),
                  const_cast<uint8_t*>(data.data())) != 0;
}

// The plug-in owns the memory it points to, so the bytes are copied at once. A null pointer or a
// size of 0 or less gives an empty vector.
std::vector<uint8_t> OfflineHost::getChunk(bool isPreset) {
  void* data = nullptr;
  const VstIntPtr size = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
  if (!data || size <= 0) return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

bool OfflineHost::loadBankFile(const std::string& path) { return loadContainerFile(path, false); }

bool OfflineHost::loadPresetFile(const std::string& path) { return loadContainerFile(path, true); }

// The container header is checked and cut off before the plug-in sees the chunk; loadChunkFile
// hands over the whole file as it is. Each step runs only if the one before succeeded, so
// lastError holds the first cause.
bool OfflineHost::loadContainerFile(const std::string& path, bool isPreset) {
  std::vector<uint8_t> file, chunk;
  lastError.clear();
  return readFile(path, file, lastError) && chunkOfFile(file, path, isPreset, chunk, lastError) &&
         handChunk(chunk, isPreset, path);
}

bool OfflineHost::loadChunkFile(const std::string& path, bool isPreset) {
  std::vector<uint8_t> chunk;
  lastError.clear();
  return readFile(path, chunk, lastError) && handChunk(chunk, isPreset, path);
}

bool OfflineHost::handChunk(const std::vector<uint8_t>& chunk, bool isPreset, const std::string& path) {
  if (setChunk(chunk, isPreset)) return true;
  lastError = std::string("the plug-in refused the ") + (isPreset ? "preset" : "bank") + " chunk in " + path;
  return false;
}

// upper_bound puts a message behind those with the same frame, so messages for one frame reach the
// plug-in in the order they were scheduled. With frames 0, 100, 100 pending, another 100 goes
// last.
void OfflineHost::scheduleMidi(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
  MidiMessage m{frame, {status, data1, data2}};
  auto at = std::upper_bound(pendingMidi.begin(), pendingMidi.end(), m,
                             [](const MidiMessage& a, const MidiMessage& b) { return a.frame < b.frame; });
  pendingMidi.insert(at, m);
}

// Hands the plug-in the events that fall inside the next block, at their offsets.
void OfflineHost::sendDueEvents(VstInt32 frames) {
  // The end is exclusive. With framePosition 512 and a block of 512, an event at frame 700 is sent
  // with offset 188, while one at 1024 waits for the next block. An event whose frame has already
  // passed is sent at offset 0.
  const int64_t end = framePosition + frames;
  size_t due = 0;
  while (due < pendingMidi.size() && pendingMidi[due].frame < end) ++due;
  if (due == 0) return;

  // The storage gets its full size before addresses are taken from it, since growing it later
  // would leave the list with dangling pointers. Storage and list are members, so they stay in
  // place after the dispatch, while the block is processed.
  eventStorage.assign(due, VstMidiEvent{});
  for (size_t i = 0; i < due; ++i) {
    VstMidiEvent& e = eventStorage[i];
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.deltaFrames = static_cast<VstInt32>(std::max<int64_t>(0, pendingMidi[i].frame - framePosition));
    std::memcpy(e.midiData, pendingMidi[i].bytes, 3);
  }
  // The size is that of the fields before the array plus one pointer per event, so the list has no
  // fixed limit on events in a block.
  eventList.assign(offsetof(VstEvents, events) + due * sizeof(VstEvent*), 0);
  auto* list = reinterpret_cast<VstEvents*>(eventList.data());
  list->numEvents = static_cast<VstInt32>(due);
  VstEvent** entries = list->events;  // the list runs past the two entries the record declares
  for (size_t i = 0; i < due; ++i) entries[i] = reinterpret_cast<VstEvent*>(&eventStorage[i]);
  dispatch(effProcessEvents, 0, 0, list);
  // Sent events are removed from the front, so the next block's search starts at the first one
  // still waiting.
  pendingMidi.erase(pendingMidi.begin(), pendingMidi.begin() + static_cast<std::ptrdiff_t>(due));
}

// The search starts at the first change not yet applied. An insertion among the applied ones would
// shift the rest by one and make nextTransportChange point at a change already done. A change for
// a past frame therefore goes first in line and takes effect at the next block.
void OfflineHost::scheduleTransport(const TransportChange& change) {
  auto at = std::upper_bound(transportScript.begin() + static_cast<std::ptrdiff_t>(nextTransportChange),
                             transportScript.end(), change,
                             [](const TransportChange& a, const TransportChange& b) { return a.frame < b.frame; });
  transportScript.insert(at, change);
}

// Until the first block has fixed the song position, the configured start position is reported.
double OfflineHost::songPosition() const { return song.value_or(transport.ppqStart); }

void OfflineHost::applyDueTransportChanges() {
  // The start position is taken over once. As long as song holds a value, later edits of
  // transport.ppqStart do not move it.
  if (!song) song = transport.ppqStart;
  // Changes take effect only at block starts. With blocks of 512, a change for frame 700 is
  // applied at frame 1024. Several that are due together are applied in order, so the last one
  // wins.
  for (; nextTransportChange < transportScript.size() &&
         transportScript[nextTransportChange].frame <= framePosition;
       ++nextTransportChange) {
    const TransportChange& c = transportScript[nextTransportChange];
    // Only settings present in the change are touched; an empty optional leaves the current value
    // alone.
    if (c.tempo) transport.tempo = *c.tempo;
    if (c.playing) transport.playing = *c.playing;
    if (c.positionValid) transport.positionValid = *c.positionValid;
    if (c.answerTimeInfo) transport.answerTimeInfo = *c.answerTimeInfo;
    if (c.jumpTo) song = *c.jumpTo;
  }
}

namespace {

// This clock counts only the calling thread's CPU time. Waiting, and work the plug-in does on
// other threads, do not appear in the figures.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// What reading the thread's CPU clock twice costs with nothing between: on a virtual
// machine the reading is a system call of about half a microsecond, which each block's
// figure would otherwise include. The least of many tries, taken once.
double clockReadingCost() {
  static const double cost = [] {
    // One second is just a starting value well above any real reading. The minimum is taken
    // because interruptions can only make a try longer.
    double least = 1.0;
    for (int i = 0; i < 2000; ++i) {
      const double a = threadCpuSeconds();
      least = std::min(least, threadCpuSeconds() - a);
    }
    return least;
  }();
  return cost;
}

}  // namespace

// Transport changes come first, so that any time request during the events or the processing sees
// the new state. The positions advance last, because until then they must name the first frame of
// this block.
void OfflineHost::processBlock(float** outputs, VstInt32 frames) {
  applyDueTransportChanges();
  sendDueEvents(frames);
  if (measureCpu && frames > 0) {
    // This is fetched before the start time is read. On the first measured block it runs the 2000
    // trial readings, which would otherwise count as the plug-in's time.
    const double overhead = clockReadingCost();
    const double start = threadCpuSeconds();
    plugin->processReplacing(plugin, nullptr, outputs, frames);
    // A very cheap block can measure less than the overhead taken off, so the result is held at 0.
    const double used = std::max(0.0, threadCpuSeconds() - start - overhead);
    const double length = frames / static_cast<double>(sampleRate);
    cpu.cpuSeconds += used;
    cpu.audioSeconds += length;
    // The count is still 0 during the first measured block, so that block never enters the
    // later-worst figures. The increment must therefore stay below this test.
    if (cpu.blocks > 0 && used / length > cpu.laterWorstRatio) {
      cpu.laterWorstRatio = used / length;
      cpu.laterWorstFrame = framePosition;
    }
    ++cpu.blocks;
    // The strict comparison keeps the earliest of several equally bad blocks.
    if (used / length > cpu.worstRatio) {
      cpu.worstRatio = used / length;
      cpu.worstCpuSeconds = used;
      cpu.worstFrame = framePosition;
      cpu.worstFrames = frames;
    }
  } else {
    plugin->processReplacing(plugin, nullptr, outputs, frames);
  }
  // Tempo divided by 60 gives quarter notes per second: 120 BPM over 512 frames at 44100 Hz moves
  // the song by about 0.0232 quarter notes. A stopped transport holds the song still, while
  // framePosition goes on. song has a value here because applyDueTransportChanges gave it one.
  if (transport.playing) *song += transport.tempo / 60.0 / sampleRate * frames;
  framePosition += frames;
}

// The sink gets pointers to buffers that are used again for the next block, so it must copy or
// write the samples before it returns.
bool OfflineHost::renderBlocks(int64_t frames, const BlockSink& sink) {
  // A block size of 0 or less is raised to 1; otherwise the loop would make no progress.
  const VstInt32 step = std::max<VstInt32>(1, blockSize);
  std::vector<std::vector<float>> buffers(kOutputs, std::vector<float>(static_cast<size_t>(step)));
  float* pointers[kOutputs];
  for (int64_t done = 0; done < frames;) {
    // The last block is shortened to fit: 1000 frames with a block size of 512 give blocks of 512
    // and 488.
    const auto n = static_cast<VstInt32>(std::min<int64_t>(step, frames - done));
    for (int ch = 0; ch < kOutputs; ++ch) {
      // Clearing the buffers makes an output that the plug-in leaves untouched silent, instead of
      // repeating the previous block.
      std::fill(buffers[ch].begin(), buffers[ch].end(), 0.0f);
      pointers[ch] = buffers[ch].data();
    }
    processBlock(pointers, n);
    // The block has already been processed here, so after a refusal framePosition stands behind a
    // block that the sink did not take.
    if (!sink(pointers, n)) return false;
    done += n;
  }
  return true;
}

// The whole result is held in memory, one vector per output, each sized beforehand so that the
// sink only copies. frames must not be negative, as it becomes a vector size.
std::vector<std::vector<float>> OfflineHost::render(int64_t frames) {
  std::vector<std::vector<float>> out(kOutputs, std::vector<float>(static_cast<size_t>(frames)));
  size_t at = 0;
  renderBlocks(frames, [&](const float* const* outputs, VstInt32 n) {
    for (int ch = 0; ch < kOutputs; ++ch) std::copy(outputs[ch], outputs[ch] + n, out[ch].begin() + at);
    at += static_cast<size_t>(n);
    return true;
  });
  return out;
}

// A copy is returned under the lock, so the caller can go through it while the plug-in keeps
// adding calls. The same mutex guards the time requests.
std::vector<HostCall> OfflineHost::calls() {
  std::lock_guard<std::mutex> lock(callsMutex);
  return callLog;
}

void OfflineHost::clearCalls() {
  std::lock_guard<std::mutex> lock(callsMutex);
  callLog.clear();
}

std::vector<TimeRequest> OfflineHost::timeRequests() {
  std::lock_guard<std::mutex> lock(callsMutex);
  return timeLog;
}

void OfflineHost::clearTimeRequests() {
  std::lock_guard<std::mutex> lock(callsMutex);
  timeLog.clear();
}

// The record is built anew for each request from the state at the start of the block. ppqPos is
// filled in even when the position is not valid; only the flag tells the plug-in whether to use
// it. The time signature is fixed at 4/4.
void OfflineHost::fillTimeInfo() {
  timeInfo = VstTimeInfo{};
  timeInfo.samplePos = static_cast<double>(framePosition);
  timeInfo.sampleRate = sampleRate;
  timeInfo.ppqPos = songPosition();
  timeInfo.tempo = transport.tempo;
  timeInfo.timeSigNumerator = 4;
  timeInfo.timeSigDenominator = 4;
  timeInfo.flags = kVstTempoValid | kVstTimeSigValid | (transport.positionValid ? kVstPpqPosValid : 0) |
                   (transport.playing ? kVstTransportPlaying : 0);
}

// Time requests go to a log of their own, and only when asked for; process level questions are not
// logged. Other calls are recorded, even those that get the default answer 0.
VstIntPtr OfflineHost::answer(AEffect* /*effect*/, VstInt32 opcode, VstInt32 index,
                              VstIntPtr value, void* ptr, float opt) {
  if (opcode == audioMasterGetTime) {
    if (logTimeRequests) {
      std::lock_guard<std::mutex> lock(callsMutex);
      timeLog.push_back({framePosition, static_cast<VstInt32>(value)});
    }
    // A result of 0 is a null pointer to the plug-in, the way a host says that it has no time
    // information.
    if (!transport.answerTimeInfo) return 0;
    fillTimeInfo();
    // The pointer leads to a member that the next time request overwrites, so it holds good only
    // until then.
    return reinterpret_cast<VstIntPtr>(&timeInfo);
  }
  // Asked once per audio callback, like the time: not recorded either.
  if (opcode == audioMasterGetCurrentProcessLevel)
    return realTime ? kVstProcessLevelRealtime : kVstProcessLevelOffline;
  {
    // The lock covers only the log entry and is released before the answer is worked out.
    std::lock_guard<std::mutex> lock(callsMutex);
    callLog.push_back({opcode, index, value, opt});
  }
  switch (opcode) {
    case audioMasterVersion: return hostVersion;
    case audioMasterGetSampleRate: return static_cast<VstIntPtr>(sampleRate);
    case audioMasterGetBlockSize: return blockSize;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
      // The plug-in supplies the buffer; 23 bytes are written to it, terminator included.
      if (ptr) std::strcpy(static_cast<char*>(ptr), "Drumweave offline host");
      return 1;
    case audioMasterCanDo: {
      const char* text = static_cast<const char*>(ptr);
      // Only these three abilities are confirmed; other texts, and a null one, get 0.
      for (const char* t : {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo"})
        if (text && std::strcmp(text, t) == 0) return 1;
      return 0;
    }
    default: return 0;
  }
}

// A file still open is finished first, so one writer can serve several files in turn. Its failure
// state is cleared only after that.
bool WavWriter::open(const std::string& path, int sampleRate, int outputCount, bool mix, int64_t frames) {
  close();
  channels = mix ? 2 : outputCount;
  stereoMix = mix;
  failed = false;
  // The samples, with room to spare for the header, against what 32-bit sizes can count.
  const bool large = static_cast<double>(frames) * channels * sizeof(float) > 4.0e9;
  // The container has to be chosen now, as the header comes first in the file. The bound of 4.0e9
  // bytes lies below 2^32 = 4294967296. A stereo float file takes 8 bytes a frame, so it becomes
  // RF64 above 500 million frames.
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = (large ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_FLOAT;
  file = sf_open(path.c_str(), SFM_WRITE, &info);
  // There is no handle after a failed open, and libsndfile gives the reason for that through a
  // null one.
  if (!file) lastError = sf_strerror(nullptr);
  return file != nullptr;
}

// After one failed write later blocks are refused, so lastError keeps the first cause and no
// samples follow a gap.
bool WavWriter::append(const float* const* outputs, size_t outputCount, size_t frames) {
  if (!file || failed) return false;
  const auto width = static_cast<size_t>(channels);
  // The samples are added in below, so the buffer must start at zero for each block.
  interleaved.assign(frames * width, 0.0f);
  for (size_t ch = 0; ch < outputCount; ++ch) {
    // In the mix, even outputs add up on the left and odd ones on the right, without scaling, so
    // the sum may exceed 1.0; the float format can hold that. Otherwise each output keeps its own
    // channel.
    const size_t target = stereoMix ? ch % 2 : ch;
    // Outputs beyond the channels the file was opened with are skipped; writing them would spill
    // into the next frame.
    if (target >= width) continue;
    for (size_t f = 0; f < frames; ++f) interleaved[f * width + target] += outputs[ch][f];
  }
  const auto count = static_cast<sf_count_t>(frames);
  if (sf_writef_float(file, interleaved.data(), count) == count) return true;
  lastError = sf_strerror(file);
  failed = true;
  return false;
}

// Closing can fail where the writes went well, so the result must be checked before the file is
// called complete. A second call after a close returns the same outcome.
bool WavWriter::close() {
  if (!file) return !failed;
  if (sf_close(file) != 0 && !failed) {
    lastError = "the file could not be finished";
    failed = true;
  }
  file = nullptr;
  return !failed;
}

// The length is taken from the first output, and the others must be at least as long. An empty
// list is refused before outputs[0] is read.
bool writeWav(const std::string& path, const std::vector<std::vector<float>>& outputs,
              int sampleRate, bool stereoMix) {
  if (outputs.empty()) return false;
  std::vector<const float*> pointers;
  for (const auto& channel : outputs) pointers.push_back(channel.data());
  WavWriter wav;
  const auto frames = static_cast<int64_t>(outputs[0].size());
  return wav.open(path, sampleRate, static_cast<int>(outputs.size()), stereoMix, frames) &&
         wav.append(pointers.data(), pointers.size(), outputs[0].size()) && wav.close();
}

namespace {

// A whole field in decimal or 0x hex; false when it is no such number. A number too
// large for int64 is read as the largest (or smallest), for the range check to refuse.
bool readWholeNumber(const std::string& text, int64_t& value) {
  // More than two characters are required, so a bare "0x" is read as decimal, stops at the x and
  // is refused.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  // from_chars takes a minus sign in base 16 as well, so "0x-5" would pass without this test.
  if (hex && *begin == '-') return false;
  const auto [stop, problem] = std::from_chars(begin, end, value, hex ? 16 : 10);
  if (stop != end) return false;
  // On overflow from_chars consumes all the digits but leaves value unchanged, so it is set here.
  // "99999999999999999999" becomes the largest int64, and readField then reports it as out of
  // range rather than as no number.
  if (problem == std::errc::result_out_of_range)
    value = text[0] == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return problem == std::errc() || problem == std::errc::result_out_of_range;
}

// Both ends are accepted. The shown text is written separately and must be kept in step with low
// and high.
struct FieldRange {
  const char* name;
  int64_t low, high;
  std::string shown;  // the range as the message gives it
};

const FieldRange kFrameRange{"frame", 0, kMaxEventFrame, "0 and " + std::to_string(kMaxEventFrame)};
// System messages from 0xF0 up are refused. Each event carries its own status byte.
const FieldRange kStatusRange{"status", 0x80, 0xEF, "0x80 and 0xEF (a channel message)"};
const FieldRange kData1Range{"data1", 0, 127, "0 and 127"};
const FieldRange kData2Range{"data2", 0, 127, "0 and 127"};

// One field read and checked against its range; false with the reason.
bool readField(const std::string& text, const FieldRange& range, int64_t& value, std::string& why) {
  if (!readWholeNumber(text, value)) {
    why = std::string(range.name) + " '" + text + "' is not a whole number (decimal or 0x hex)";
    return false;
  }
  if (value >= range.low && value <= range.high) return true;
  why = std::string(range.name) + " '" + text + "' is not between " + range.shown;
  return false;
}

// One event line without its comment; false with the reason. An empty line gives no event.
bool readEventLine(const std::string& line, std::vector<MidiMessage>& events, std::string& why) {
  std::istringstream fields(line);
  std::vector<std::string> word;
  for (std::string w; fields >> w;) word.push_back(w);
  if (word.empty()) return true;
  // Four fields are needed even for messages with a single data byte, such as a program change. "0
  // 0x90 36 100" is a note-on at frame 0 for note 36 with velocity 100.
  if (word.size() != 4) {
    why = std::to_string(word.size()) + " fields where four are expected: frame status data1 data2";
    return false;
  }
  int64_t frame = 0, status = 0, data1 = 0, data2 = 0;
  if (!readField(word[0], kFrameRange, frame, why) || !readField(word[1], kStatusRange, status, why) ||
      !readField(word[2], kData1Range, data1, why) || !readField(word[3], kData2Range, data2, why))
    return false;
  // The range checks above have already limited these values to a byte, so the conversions lose
  // nothing.
  events.push_back({frame, {uint8_t(status), uint8_t(data1), uint8_t(data2)}});
  return true;
}

// A finite decimal number; false when the field is no such number.
bool readFiniteNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && stop == end && std::isfinite(value);
}

bool readSwitch(const std::string& key, const std::string& text, bool& value, std::string& why) {
  if (text == "0" || text == "1") {
    value = text == "1";
    return true;
  }
  why = key + " '" + text + "' is neither 0 nor 1";
  return false;
}

// One setting of a transport line; false with the reason.
bool readTransportSetting(const std::string& key, const std::string& text, TransportChange& c,
                          std::string& why) {
  // The value is stored in an optional of the change, which marks the setting as given. A key
  // repeated on one line keeps its last value.
  double number = 0;
  bool on = false;
  if (key == "tempo" || key == "jump") {
    if (!readFiniteNumber(text, number)) {
      why = key + " '" + text + "' is not a finite decimal number";
      return false;
    }
    (key == "tempo" ? c.tempo : c.jumpTo) = number;
    return true;
  }
  if (key == "play" || key == "position-valid" || key == "time") {
    if (!readSwitch(key, text, on, why)) return false;
    (key == "play" ? c.playing : key == "time" ? c.answerTimeInfo : c.positionValid) = on;
    return true;
  }
  why = "unknown setting '" + key + "' (tempo, play, position-valid, time or jump)";
  return false;
}

// One transport line without its comment; false with the reason. An empty line gives
// no change.
bool readTransportLine(const std::string& line, std::vector<TransportChange>& changes, std::string& why) {
  std::istringstream fields(line);
  std::vector<std::string> word;
  for (std::string w; fields >> w;) word.push_back(w);
  if (word.empty()) return true;
  TransportChange c;
  if (!readField(word[0], kFrameRange, c.frame, why)) return false;
  // The frame plus pairs makes an odd count of at least 3. "44100 tempo 90 play 1" has 5 words and
  // passes; "44100" and "44100 tempo" are refused.
  if (word.size() < 3 || word.size() % 2 == 0) {
    why = "a frame needs settings of two fields each: 'tempo 120', 'play 1', ...";
    return false;
  }
  // All settings of a line go into one change, which is added only when each of them was readable.
  // They therefore take effect together, at the same block.
  for (size_t i = 1; i + 1 < word.size(); i += 2)
    if (!readTransportSetting(word[i], word[i + 1], c, why)) return false;
  changes.push_back(c);
  return true;
}

// Calls readLine for each line of a text file, its comment cut; the first failure gives
// "path:LINE: reason".
template <class ReadLine>
bool readLines(const std::string& path, std::string& error, ReadLine readLine) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line, why;
  // Blank and comment lines are counted too, so the number in the message matches the one an
  // editor shows.
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    // Without a '#', find returns npos and substr keeps the whole line.
    if (!readLine(line.substr(0, line.find('#')), why)) {
      error = path + ":" + std::to_string(lineNo) + ": " + why;
      return false;
    }
  }
  // getline ends the loop at the end of the file and on a read error alike; only bad() tells the
  // two apart.
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

}  // namespace

// Changes are appended in file order, and scheduleTransport sorts them later. On failure, those
// from the lines before the bad one remain in the vector, so the caller should drop it.
bool readTransportFile(const std::string& path, std::vector<TransportChange>& changes,
                       std::string& error) {
  return readLines(path, error, [&](const std::string& line, std::string& why) {
    return readTransportLine(line, changes, why);
  });
}

// This works like readTransportFile: events are appended to what the vector already holds, and a
// failure leaves the earlier ones there.
bool readEventFile(const std::string& path, std::vector<MidiMessage>& events, std::string& error) {
  return readLines(path, error, [&](const std::string& line, std::string& why) {
    return readEventLine(line, events, why);
  });
}

}  // namespace dwhost
