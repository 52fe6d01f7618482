// Small graphs around the plug-in's voice allocation classes: a drum's MIDI adder,
// voice allocator, voice group and voice collector with test modules in the voices, and
// helpers that queue MIDI words and read what the voices were sent.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "QX_DSP_Midi_Adder.h"
#include "QX_DSP_Midi_to_Poly_Gen2.h"
#include "QX_DSP_Poly_to_Mono.h"
#include "recording.h"
#include "test_modules.h"

namespace dwtest {

// Output buffers of 1.0 from construction on, whether it runs or not: a voice whose
// audio is known at every ring position.
class OnesOutput : public QX_ModuleBase {
 public:
  OnesOutput(QX_EngineFace* engine, int inVoiceGroup);
  void OutputLinked(int16_t outPin) override;
};

// A recorder that also keeps every record handed to it through MsgFromOutputLink.
class MessageSink : public Recorder {
 public:
  using Recorder::Recorder;
  void MsgFromOutputLink(DSP_MSG* message) override { records.push_back(*message); }
  std::vector<DSP_MSG> records;
};

// A voice's recorder that also counts the allocator's All_Notes_Off calls.
class VoiceRecorder : public Recorder {
 public:
  using Recorder::Recorder;
  void All_Notes_Off() override { ++allNotesOff; }
  int allNotesOff = 0;
};

// Type ids of the voice fixture's table (within the plug-in's class ranges).
constexpr int kFixtureAdder = 6723;
constexpr int kFixtureAllocator = 6811;
constexpr int kFixtureCollector = 6785;
constexpr int kFixtureOnes = 6752;
constexpr int kVoiceRecorder = 6001;      // voice module 0: every allocator output it reads
constexpr int kChannelRecorder = 6002;    // reads the collector's channel 0 and output 29
constexpr int kMessageSink = 6003;        // source of allocator input 29 and collector input 31
// The allocator outputs voice module 0 reads, each on the input pin of its own number.
inline constexpr int16_t kRecordedOutputs[] = {0, 1, 2, 5, 6, 9, 19, 25, 29, 36, 37, 41, 42, 49, 50};

struct VoiceGraphOptions {
  int voices = 16;
  int blockSize = 128;
  float sampleRate = 44100.0f;
  int channels = 2;              // collector channels fed by the ones module
  bool recordKeyHeld = false;    // link collector output 29
  bool linkInput31 = true;       // the adder's return path to the allocator
  bool linkPressureSink = false; // a recorder on allocator input 29
  bool collectorStateSink = false;  // link collector input 31 from the recorder
};

// MIDI adder, allocator, a group of voices (module 0 a recorder of the allocator's
// outputs, module 1 a ones output), the collector, a recorder of the collector's first
// channel and a ramp output; the real classes built as recording wrappers.
struct VoiceGraph {
  explicit VoiceGraph(const VoiceGraphOptions& options = {});
  VoiceGraph(const VoiceGraph&) = delete;
  VoiceGraph& operator=(const VoiceGraph&) = delete;

  QX_DSP_Midi_Adder& adder() const;
  QX_DSP_Midi_to_Poly_Gen2& allocator() const;
  QX_DSP_Poly_to_Mono& collector() const;
  int voiceModule(int voice, int m) const;
  int channelRecorder() const;
  MessageSink& sink() const;
  VoiceRecorder& voiceRecorder(int voice) const;

  // Runs host blocks of the build's block size until the clock reaches time.
  void runTo(uint64_t time);
  void block(int frames);
  uint64_t now() const;
  // Queues a message on an allocator (or adder) input as the audio thread would.
  void toAllocator(uint64_t time, int16_t pin, int32_t intValue, float floatValue = 0.0f);
  void toAdder(uint64_t time, int16_t pin, int32_t intValue, float floatValue = 0.0f);
  void noteOn(uint64_t time, int note, int velocity = 100);
  void noteOff(uint64_t time, int note, int velocity = 0);

  // Messages voice v's recorder applied on a pin (= the allocator's output).
  std::vector<Received> voiceGot(int voice, int16_t pin) const;
  // The voice (0..) that applied a gate-on at time, or -1.
  int gateOnVoiceAt(uint64_t time) const;

  VoiceGraphOptions options;
  LayoutTable table;
  std::unique_ptr<FactoryWith> factory;
  std::unique_ptr<QX_DSP_VST> e;
};

// Queues a message on a module as the audio thread (a module's send) would.
void queueOn(QX_ModuleBase& module, uint64_t time, int16_t pin, int32_t intValue,
             float floatValue = 0.0f);

inline int32_t noteOnWord(int note, int velocity = 100) { return 0x90 | note << 8 | velocity << 16; }
inline int32_t noteOffWord(int note, int velocity = 0) { return 0x80 | note << 8 | velocity << 16; }

}  // namespace dwtest
