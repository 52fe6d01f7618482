// Module classes and layout tables made by the tests, not by the plug-in: a recorder that
// logs what reaches it, a ramp output module, a voice allocator and a voice collector.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "QX_DSPLayout.h"
#include "QX_DSP_VST.h"
#include "QX_ModuleBase.h"
#include "QX_VoiceAllocator.h"

namespace dwtest {

struct Received {
  int module;
  uint64_t time;
  int16_t inPin;
  int16_t active;
  int32_t intValue;
  float floatValue;
  void* pointer;
  int64_t position;
  uint64_t appliedAt = 0;  // the sample time at which UpdateInputs ran (applied messages)
};

struct Run {
  int module;
  int64_t position;
  int64_t count;
};

// What the test modules of one engine saw, in the order it happened.
struct Journal {
  std::vector<Received> queued;    // AddLinkMsg calls
  std::vector<Received> applied;   // UpdateInputs calls
  std::vector<Run> runs;           // audio routine runs
  std::vector<int> opened;
  void clear() { *this = Journal{}; }
};
Journal& journal();

// Logs every message and routine run. By default it computes every sub-block; with
// sleepAfterRuns > 0 its routine puts it to sleep on that run.
class Recorder : public QX_ModuleBase {
 public:
  Recorder(QX_EngineFace* engine, int inVoiceGroup);
  void open() override;
  void AddLinkMsg(uint64_t time, int16_t inPin, int16_t active, int32_t intValue,
                  float floatValue, void* pointer) override;
  void UpdateInputs(QX_LinkMsg* m, int64_t position) override;
  void OutputLinked(int16_t outPin) override { allocateOutputBuffer(outPin); }
  void SubProcess_RECORD(int64_t position, int64_t count);
  int sleepAfterRuns = 0;
  int outputLinkedCalls = 0;

 private:
  int runCount = 0;
};

// Writes the sample time of every sample (plus 0.25 x channel) to its 16 outputs.
class RampOutput : public QX_ModuleBase {
 public:
  RampOutput(QX_EngineFace* engine, int inVoiceGroup);
  void open() override;
  void SubProcess_RAMP(int64_t position, int64_t count);
};

struct VoiceLinkCall {
  int target;
  int16_t outPin, inPin, voice;
};

class TestAllocator : public QX_VoiceAllocator {
 public:
  TestAllocator(QX_EngineFace* engine, int inVoiceGroup) : QX_VoiceAllocator(engine, inVoiceGroup) {}
  void MidiToPoly_LinkVoice(QX_ModuleBase* target, int16_t outPin, int16_t inPin,
                            int16_t voice) override;
  std::vector<VoiceLinkCall> voiceLinks;
};

struct CollectCall {
  QX_ModuleBase* allocator;
  int32_t sourceIndex;
  int16_t voices, modulesPerVoice, sourcePin, inPin;
};

class TestCollector : public Recorder {
 public:
  using Recorder::Recorder;
  void PolyToMono_LinkVoice(QX_ModuleBase* allocator, int32_t sourceIndex, int16_t voices,
                            int16_t modulesPerVoice, int16_t sourcePin, int16_t inPin) override;
  std::vector<CollectCall> collects;
};

// Writes 1.0 to its 16 outputs, every sample.
class ConstantOutput : public QX_ModuleBase {
 public:
  ConstantOutput(QX_EngineFace* engine, int inVoiceGroup);
  void open() override;
  void SubProcess_ONE(int64_t position, int64_t count);
};

// A module that does nothing and sleeps from its first sub-block on.
class Idle : public QX_ModuleBase {
 public:
  using QX_ModuleBase::QX_ModuleBase;
};

// Type ids of the test factory.
constexpr int kRecorderFirst = 6000, kRecorderLast = 6699;
constexpr int kRampOutput = 6700;
constexpr int kIdleFirst = 6701, kIdleLast = 6749;  // 6750 builds nothing
constexpr int kConstantOutput = 6751;
constexpr int kTestCollectorFirst = 6785, kTestCollectorLast = 6801;
constexpr int kTestAllocatorFirst = 6811, kTestAllocatorLast = 6827;
const QX_ModuleFactory& testFactory();

// Descriptors.
QX_DSPLink tagLink(uint8_t inPin, int16_t tag);
QX_DSPLink fixedLink(uint8_t inPin, int entry);
QX_DSPLink moduleLink(uint8_t inPin, int16_t sourceType, uint8_t sourcePin);
QX_DSPLink guiLink(uint8_t slot, int16_t tag, int8_t flag);

// A layout table built record by record.
class LayoutTable {
 public:
  LayoutTable& module(int type, std::initializer_list<QX_DSPLink> links = {});
  LayoutTable& group(int voices);
  LayoutTable& groupEnd();
  LayoutTable& reference(int type, std::initializer_list<QX_DSPLink> links);
  LayoutTable& end();
  LayoutTable& raw(const QX_DSPLayoutRecord& record);
  QX_DSPLayoutTable table() const { return {records.data(), static_cast<int>(records.size())}; }
  std::vector<QX_DSPLayoutRecord> records;
};

// A plug-in object whose graph is built from a test table with the test factory.
std::unique_ptr<QX_DSP_VST> engineWith(const LayoutTable& table, int blockSize = 128,
                                       float sampleRate = 44100.0f);
// The same with another factory (which must outlive the plug-in object).
std::unique_ptr<QX_DSP_VST> engineWith(const LayoutTable& table, const QX_ModuleFactory& factory,
                                       int blockSize = 128, float sampleRate = 44100.0f);

template <class T>
T* moduleAt(QX_DSP_VST& engine, int index) {
  return dynamic_cast<T*>(engine.graph.modules[index]);
}

// Eight drum-like voice groups of idle modules (16 voices x 23) and a ramp output: a
// graph of the plug-in's size, at rest.
LayoutTable restingDrumLayout();

// Everything a build decides (modules, states, links, tag links) as text, to compare
// two builds.
std::string graphSignature(QX_DSP_VST& e);

// Number of links in a list.
int linkCount(const ModuleLink* list);

}  // namespace dwtest
