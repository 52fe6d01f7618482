// A host's transport for plug-in objects made in tests: it answers the plug-in's time
// requests from a script of changes made at host-block starts, advances the song
// position at each block's tempo while playing, and logs every request with its filter.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "QX_DSPLayout.h"
#include "QX_DSP_VST.h"
#include "recording.h"
#include "test_modules.h"

namespace dwtest {

// What changes at the first host block that starts at or after frame.
struct TransportChange {
  int64_t frame = 0;
  std::optional<double> tempo;          // BPM, as the host reports it (any double)
  std::optional<bool> playing;
  std::optional<bool> positionValid;    // the position-valid bit
  std::optional<bool> answers;          // false: the host gives no time record at all
  std::optional<double> jumpTo;         // the song position, quarter notes
};

struct TimeRequest {
  int64_t frame;   // the host block's first frame
  int32_t filter;  // what the plug-in asked for
};

class ScriptedTransport {
 public:
  // The state in force; the script changes it.
  double tempo = 120.0;
  bool playing = false;
  bool positionValid = true;
  bool answers = true;
  double position = 0;  // quarter notes at the start of the current block
  int64_t frame = 0;    // frames rendered so far

  void schedule(const TransportChange& change);
  // Makes the plug-in (made with scriptedHost) ask this transport.
  void attach(QX_DSP_VST& plugin);
  // One host block: the changes due, the plug-in's processing, the position advanced.
  void block(QX_DSP_VST& plugin, int frames);
  // frames in host blocks of blockSize.
  void run(QX_DSP_VST& plugin, int64_t frames, int blockSize);

  // [audio] The answer to one time request.
  VstIntPtr answer(VstInt32 filter);

  std::vector<TimeRequest> requests;
  bool logRequests = true;  // a benchmark turns the log off
  float* outputs[16] = {};

 private:
  void applyDue();
  std::vector<TransportChange> script;  // in frame order
  size_t nextChange = 0;
  VstTimeInfo info{};
  std::vector<std::vector<float>> buffers;
};

// The host callback of a plug-in whose transport is scripted: time requests go to the
// attached ScriptedTransport (none attached: no time record), the version request is
// answered, everything else gets 0.
VstIntPtr scriptedHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                       void* ptr, float opt);

// A plug-in object with a scripted transport whose graph is a test table (built with the
// test factory) or, without a table, the drum graph; the overrides' classes take their
// type ids in either.
struct TransportGraph {
  TransportGraph(const LayoutTable& table, std::vector<QX_ModuleType> overrides,
                 int blockSize = 128, float sampleRate = 44100.0f);
  explicit TransportGraph(std::vector<QX_ModuleType> overrides = {}, int blockSize = 128,
                          float sampleRate = 44100.0f);
  // Host blocks as the transport plays them.
  void block(int frames) { transport.block(*e, frames); }
  void run(int64_t frames, int blockSize) { transport.run(*e, frames, blockSize); }
  // Sets a host parameter at the next block's first sample.
  void set(int tag, float position) { e->setParameter(tag, position); }
  uint64_t now() const { return e->graph.sampleClock; }

  LayoutTable table;
  std::vector<QX_ModuleType> types;  // the overrides, then the base factory's ranges
  QX_ModuleFactory factory{};
  std::unique_ptr<QX_DSP_VST> e;
  ScriptedTransport transport;

 private:
  void start(const QX_ModuleFactory& base, int blockSize, float sampleRate);
};

}  // namespace dwtest
