#include "offline_host.h"

#include <dlfcn.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace dwhost {

namespace {

constexpr int kOutputs = 16;

// The plug-in calls back during its construction, before the host could store itself
// in the effect record; the host being opened on this thread answers those calls.
thread_local OfflineHost* openingHost = nullptr;

extern "C" VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                  VstIntPtr value, void* ptr, float opt) {
  OfflineHost* host = effect && effect->user ? static_cast<OfflineHost*>(effect->user) : openingHost;
  if (!host) return opcode == audioMasterVersion ? kVstVersion : 0;
  return host->answer(effect, opcode, index, value, ptr, opt);
}

uint32_t readBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool readFile(const std::string& path, std::vector<uint8_t>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The opaque chunk of a bank or program file: header magics checked, size bounded by
// what the file holds.
bool chunkOfFile(const std::vector<uint8_t>& file, const char (&kind)[5], size_t headerSize,
                 std::vector<uint8_t>& chunk) {
  if (file.size() < headerSize) return false;
  if (readBigEndian32(&file[0]) != static_cast<uint32_t>(vstFourCC("CcnK"))) return false;
  if (readBigEndian32(&file[8]) != static_cast<uint32_t>(vstFourCC(kind))) return false;
  const size_t size = readBigEndian32(&file[headerSize - 4]);
  if (size > file.size() - headerSize) return false;
  chunk.assign(file.begin() + static_cast<std::ptrdiff_t>(headerSize),
               file.begin() + static_cast<std::ptrdiff_t>(headerSize + size));
  return true;
}

}  // namespace

OfflineHost::OfflineHost(std::string pluginPath, VstIntPtr hostVersion)
    : pluginPath(std::move(pluginPath)), hostVersion(hostVersion) {}

OfflineHost::~OfflineHost() {
  closeEffect();
  if (module) dlclose(module);
}

AEffect* OfflineHost::open() {
  if (!module) module = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    lastError = dlerror();
    return nullptr;
  }
  using Entry = AEffect* (*)(audioMasterCallback);
  auto entry = reinterpret_cast<Entry>(dlsym(module, "VSTPluginMain"));
  if (!entry) entry = reinterpret_cast<Entry>(dlsym(module, "main"));
  if (!entry) {
    lastError = "no entry point";
    return nullptr;
  }
  openingHost = this;
  plugin = entry(hostCallback);
  openingHost = nullptr;
  if (!plugin) {
    lastError = "the plug-in made no effect";
    return nullptr;
  }
  plugin->user = this;
  dispatch(effOpen);
  return plugin;
}

void OfflineHost::closeEffect() {
  if (!plugin) return;
  dispatch(effClose);
  plugin = nullptr;
}

VstIntPtr OfflineHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
  return plugin ? plugin->dispatcher(plugin, opcode, index, value, ptr, opt) : 0;
}

bool OfflineHost::start(float rate, VstInt32 size) {
  if (!plugin && !open()) return false;
  setSampleRate(rate);
  setBlockSize(size);
  resume();
  return true;
}

void OfflineHost::setSampleRate(float rate) {
  sampleRate = rate;
  dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void OfflineHost::setBlockSize(VstInt32 size) {
  blockSize = size;
  dispatch(effSetBlockSize, 0, size);
}

bool OfflineHost::setChunk(const std::vector<uint8_t>& data, bool isPreset) {
  return dispatch(effSetChunk, isPreset ? 1 : 0, static_cast<VstIntPtr>(data.size()),
                  const_cast<uint8_t*>(data.data())) != 0;
}

std::vector<uint8_t> OfflineHost::getChunk(bool isPreset) {
  void* data = nullptr;
  const VstIntPtr size = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
  if (!data || size <= 0) return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

bool OfflineHost::loadBankFile(const std::string& path) {
  std::vector<uint8_t> file, chunk;
  return readFile(path, file) && chunkOfFile(file, "FBCh", 160, chunk) && setChunk(chunk, false);
}

bool OfflineHost::loadPresetFile(const std::string& path) {
  std::vector<uint8_t> file, chunk;
  return readFile(path, file) && chunkOfFile(file, "FPCh", 60, chunk) && setChunk(chunk, true);
}

void OfflineHost::scheduleMidi(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
  MidiMessage m{frame, {status, data1, data2}};
  auto at = std::upper_bound(pendingMidi.begin(), pendingMidi.end(), m,
                             [](const MidiMessage& a, const MidiMessage& b) { return a.frame < b.frame; });
  pendingMidi.insert(at, m);
}

// Hands the plug-in the events that fall inside the next block, at their offsets.
void OfflineHost::sendDueEvents(VstInt32 frames) {
  const int64_t end = framePosition + frames;
  size_t due = 0;
  while (due < pendingMidi.size() && pendingMidi[due].frame < end) ++due;
  if (due == 0) return;

  eventStorage.assign(due, VstMidiEvent{});
  for (size_t i = 0; i < due; ++i) {
    VstMidiEvent& e = eventStorage[i];
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.deltaFrames = static_cast<VstInt32>(std::max<int64_t>(0, pendingMidi[i].frame - framePosition));
    std::memcpy(e.midiData, pendingMidi[i].bytes, 3);
  }
  eventList.assign(offsetof(VstEvents, events) + due * sizeof(VstEvent*), 0);
  auto* list = reinterpret_cast<VstEvents*>(eventList.data());
  list->numEvents = static_cast<VstInt32>(due);
  VstEvent** entries = list->events;  // the list runs past the two entries the record declares
  for (size_t i = 0; i < due; ++i) entries[i] = reinterpret_cast<VstEvent*>(&eventStorage[i]);
  dispatch(effProcessEvents, 0, 0, list);
  pendingMidi.erase(pendingMidi.begin(), pendingMidi.begin() + static_cast<std::ptrdiff_t>(due));
}

void OfflineHost::processBlock(float** outputs, VstInt32 frames) {
  sendDueEvents(frames);
  plugin->processReplacing(plugin, nullptr, outputs, frames);
  framePosition += frames;
}

std::vector<std::vector<float>> OfflineHost::render(int64_t frames) {
  std::vector<std::vector<float>> out(kOutputs, std::vector<float>(static_cast<size_t>(frames)));
  const VstInt32 step = std::max<VstInt32>(1, blockSize);
  float* pointers[kOutputs];
  for (int64_t done = 0; done < frames;) {
    const auto n = static_cast<VstInt32>(std::min<int64_t>(step, frames - done));
    for (int ch = 0; ch < kOutputs; ++ch) pointers[ch] = out[ch].data() + done;
    processBlock(pointers, n);
    done += n;
  }
  return out;
}

std::vector<HostCall> OfflineHost::calls() {
  std::lock_guard<std::mutex> lock(callsMutex);
  return callLog;
}

void OfflineHost::clearCalls() {
  std::lock_guard<std::mutex> lock(callsMutex);
  callLog.clear();
}

void OfflineHost::fillTimeInfo() {
  const double beatsPerFrame = transport.tempo / 60.0 / sampleRate;
  timeInfo = VstTimeInfo{};
  timeInfo.samplePos = static_cast<double>(framePosition);
  timeInfo.sampleRate = sampleRate;
  timeInfo.ppqPos = transport.ppqStart + beatsPerFrame * static_cast<double>(framePosition);
  timeInfo.tempo = transport.tempo;
  timeInfo.timeSigNumerator = 4;
  timeInfo.timeSigDenominator = 4;
  timeInfo.flags = kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid |
                   (transport.playing ? kVstTransportPlaying : 0);
}

VstIntPtr OfflineHost::answer(AEffect* /*effect*/, VstInt32 opcode, VstInt32 index,
                              VstIntPtr value, void* ptr, float opt) {
  if (opcode == audioMasterGetTime) {
    if (!transport.answerTimeInfo) return 0;
    fillTimeInfo();
    return reinterpret_cast<VstIntPtr>(&timeInfo);
  }
  {
    std::lock_guard<std::mutex> lock(callsMutex);
    callLog.push_back({opcode, index, value, opt});
  }
  switch (opcode) {
    case audioMasterVersion: return hostVersion;
    case audioMasterGetSampleRate: return static_cast<VstIntPtr>(sampleRate);
    case audioMasterGetBlockSize: return blockSize;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "Drumweave offline host");
      return 1;
    case audioMasterCanDo: {
      const char* text = static_cast<const char*>(ptr);
      for (const char* t : {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo"})
        if (text && std::strcmp(text, t) == 0) return 1;
      return 0;
    }
    default: return 0;
  }
}

bool writeWav(const std::string& path, const std::vector<std::vector<float>>& outputs,
              int sampleRate, bool stereoMix) {
  if (outputs.empty()) return false;
  const size_t frames = outputs[0].size();
  const int channels = stereoMix ? 2 : static_cast<int>(outputs.size());
  std::vector<float> interleaved(frames * static_cast<size_t>(channels), 0.0f);
  for (size_t ch = 0; ch < outputs.size(); ++ch) {
    const size_t target = stereoMix ? ch % 2 : ch;
    for (size_t f = 0; f < frames; ++f) interleaved[f * channels + target] += outputs[ch][f];
  }
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  const sf_count_t written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
  return written == static_cast<sf_count_t>(frames);
}

bool readEventFile(const std::string& path, std::vector<MidiMessage>& events, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string word[4];
    int n = 0;
    while (n < 4 && fields >> word[n]) ++n;
    if (n == 0) continue;
    try {
      if (n != 4) throw std::invalid_argument("four numbers expected");
      const int64_t frame = std::stoll(word[0], nullptr, 0);
      const long s = std::stol(word[1], nullptr, 0), d1 = std::stol(word[2], nullptr, 0),
                 d2 = std::stol(word[3], nullptr, 0);
      if (frame < 0 || s < 0x80 || s > 0xEF || d1 < 0 || d1 > 127 || d2 < 0 || d2 > 127)
        throw std::out_of_range("value out of range");
      events.push_back({frame, {uint8_t(s), uint8_t(d1), uint8_t(d2)}});
    } catch (const std::exception& e) {
      error = path + ":" + std::to_string(lineNo) + ": " + e.what();
      return false;
    }
  }
  return true;
}

}  // namespace dwhost
