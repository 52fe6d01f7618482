// Small tables that mix the plug-in's module classes with two test classes: a signal
// source whose outputs are set by messages, and a probe at the end of the graph that
// passes the buffers feeding it to the host and logs what it is sent. Renders keep every
// value at its own sample whatever the host's block length.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "QX_DSP_VST.h"
#include "QX_ModuleBase.h"
#include "recording.h"
#include "test_modules.h"

namespace dwtest {

// Output j of a signal source follows its input pin j. A message with active 0 makes it
// the constant float value; one with active != 0 makes it live: the float value plus
// (int value / 1000) x liveWiggle(j, t) at sample time t. Each change is announced on
// output j at its sample (the active flag, the int and the float of the message). The
// source computes every sub-block.
class SignalSource : public QX_ModuleBase {
 public:
  static constexpr int kOutputs = 16;
  static float liveWiggle(int output, uint64_t time);

  SignalSource(QX_EngineFace* engine, int inVoiceGroup);
  void open() override;
  void UpdateInputs(QX_LinkMsg* m, int64_t position) override;
  void SubProcess_SIGNAL(int64_t position, int64_t count);

 private:
  struct Output {
    float value = 0.0f;
    float wiggle = 0.0f;
    bool live = false;
    bool announce = false;
    int32_t intValue = 0;
  };
  Output outputs[kOutputs];
};

// The last module of a test graph: its outputs 0..15 copy, sample by sample, the buffers
// feeding its input pins 0..15 (0 where none does), and every message it applies goes to
// journal().applied.
class Probe : public QX_ModuleBase {
 public:
  Probe(QX_EngineFace* engine, int inVoiceGroup);
  void open() override;
  void UpdateInputs(QX_LinkMsg* m, int64_t position) override;
  void SubProcess_COPY(int64_t position, int64_t count);
};

// Type ids of the test classes; every other id is built with the plug-in's class.
constexpr int kSignalSource = 6600;
constexpr int kSecondSignalSource = 6602;
constexpr int kProbe = 6601;

// One value to a tag's inputs at an absolute sample time of a render.
struct TagEvent {
  uint64_t at;  // sample time; 1 is the first sample after the build
  int tag;
  float floatValue;
  int32_t intValue;
  int16_t active = 0;
};
// A parameter-like value: int is ten times the float, to the nearest whole number.
TagEvent valueAt(uint64_t at, int tag, float v);
// A live announcement for a signal source's input (float v plus wiggle/1000 x the wiggle).
TagEvent liveAt(uint64_t at, int tag, float v, int32_t wiggle = 0);

// A plug-in object with a graph built from a small table, the test classes above and the
// overrides in place of the plug-in's classes.
struct MixedGraph {
  explicit MixedGraph(const LayoutTable& table, std::initializer_list<QX_ModuleType> overrides = {},
                      int blockSize = 128, float sampleRate = 44100.0f);
  // Sends every event of the list at its sample, in host blocks of hostBlock frames, until
  // `samples` samples have been rendered; returns the 16 host outputs, end to end.
  std::vector<std::vector<float>> render(const std::vector<TagEvent>& events, int samples,
                                         int hostBlock = 128);
  // The sample time of the next sample the engine processes.
  uint64_t now() const { return e->graph.sampleClock.load(); }
  int32_t runState(int module) const { return e->graph.runStateOf(module); }

  LayoutTable layout;
  std::vector<QX_ModuleType> types;  // the test classes and overrides first
  QX_ModuleFactory factory{};
  std::unique_ptr<QX_DSP_VST> e;
};

// Appends a module record whose descriptors are made at run time.
LayoutTable& addModule(LayoutTable& table, int type, const std::vector<QX_DSPLink>& links);

// The messages of journal().applied that reached a module's pin, in order.
std::vector<Received> appliedTo(int module, int16_t pin);

}  // namespace dwtest
