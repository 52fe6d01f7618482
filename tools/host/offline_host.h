// A small VST 2.4 host that loads a plug-in module with dlopen, exactly as a host does,
// and renders it offline: transport, MIDI at sample offsets, chunks, bank and preset files.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "vst2_abi.h"

namespace dwhost {

// The host's transport as it answers the plug-in's time requests.
struct Transport {
  double tempo = 120.0;   // beats per minute
  bool playing = false;
  double ppqStart = 0.0;  // song position at frame 0, in quarter notes
  bool answerTimeInfo = true;  // false: the host gives no time information at all
};

// One request the plug-in made of the host (time requests are not recorded).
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
  // Reads an .fxb or .fxp file with an opaque chunk and hands the chunk to the plug-in.
  bool loadBankFile(const std::string& path);
  bool loadPresetFile(const std::string& path);

  Transport transport;
  void scheduleMidi(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2);

  // Sends the MIDI due in the next frames, then processes them into outputs (16 buffers).
  void processBlock(float** outputs, VstInt32 frames);
  // Renders frames in host blocks of blockSize; returns the plug-in's 16 outputs.
  std::vector<std::vector<float>> render(int64_t frames);
  int64_t position() const { return framePosition; }

  std::vector<HostCall> calls();
  void clearCalls();

  // Called by the C callback.
  VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                   float opt);

 private:
  void sendDueEvents(VstInt32 frames);
  void fillTimeInfo();

  std::string pluginPath;
  VstIntPtr hostVersion;
  void* module = nullptr;
  AEffect* plugin = nullptr;
  std::string lastError;
  float sampleRate = 44100.0f;
  VstInt32 blockSize = 512;
  int64_t framePosition = 0;
  std::vector<MidiMessage> pendingMidi;  // sorted by frame
  std::vector<VstMidiEvent> eventStorage;
  std::vector<uint8_t> eventList;
  VstTimeInfo timeInfo{};
  std::mutex callsMutex;
  std::vector<HostCall> callLog;
};

// Writes channels as a 32-bit float WAV file; a stereo mix sums the even outputs to the
// left and the odd ones to the right.
bool writeWav(const std::string& path, const std::vector<std::vector<float>>& outputs,
              int sampleRate, bool stereoMix);

// Reads "frame status data1 data2" lines (numbers in decimal or 0x hex, '#' comments).
bool readEventFile(const std::string& path, std::vector<MidiMessage>& events, std::string& error);

}  // namespace dwhost
