/*
 * Supplies modules that log what reaches them or write known samples, and the tools to place them
 * in a graph. A LayoutTable collects records through chained calls; engineWith hands its table and
 * a factory to a headless plug-in, and resume() starts it. The recording modules then append to a
 * single process-wide journal, which tests read back by module index. The engine's description
 * points into the table's vector and at the factory, so neither may go away or change while the
 * engine uses them.
 */
#include "test_modules.h"

#include <cstring>
#include <sstream>

#include "QX_HeadlessEditor.h"
#include "host_fixture.h"

namespace dwtest {

// One journal serves all engines in the process. engineWith clears it, so building a second engine
// discards what the first one logged.
Journal& journal() {
  static Journal j;
  return j;
}

Recorder::Recorder(QX_EngineFace* engine, int inVoiceGroup) : QX_ModuleBase(engine, inVoiceGroup) {}

void Recorder::open() {
  journal().opened.push_back(moduleIndex);
  useRoutine(&Recorder::SubProcess_RECORD);
}

// Logs the message before passing it on to the base queue. Position is -1 because no sub-block has
// taken the message yet.
void Recorder::AddLinkMsg(uint64_t time, int16_t inPin, int16_t active, int32_t intValue,
                          float floatValue, void* pointer) {
  journal().queued.push_back({moduleIndex, time, inPin, active, intValue, floatValue, pointer, -1});
  QX_ModuleBase::AddLinkMsg(time, inPin, active, intValue, floatValue, pointer);
}

void Recorder::UpdateInputs(QX_LinkMsg* m, int64_t position) {
  journal().applied.push_back(
      {moduleIndex, m->time, m->inPin, m->active, m->intValue, m->floatValue, m->pointer, position});
}

void Recorder::SubProcess_RECORD(int64_t position, int64_t count) {
  journal().runs.push_back({moduleIndex, position, count});
  // With sleepAfterRuns at 3, runs 1 and 2 leave the state alone and run 3 sets kAsleep. runCount
  // is never reset, so once woken the module sleeps again after a single run. Runs made while
  // sleepAfterRuns is 0 are not counted.
  if (sleepAfterRuns > 0 && ++runCount >= sleepAfterRuns) runState() |= kAsleep;
}

RampOutput::RampOutput(QX_EngineFace* engine, int inVoiceGroup) : QX_ModuleBase(engine, inVoiceGroup) {
  for (int16_t pin = 0; pin < 16; ++pin) allocateOutputBuffer(pin);
}

void RampOutput::open() { useRoutine(&RampOutput::SubProcess_RAMP); }

void RampOutput::SubProcess_RAMP(int64_t position, int64_t count) {
  // The value counts from blockStartTime by i, while position only selects where it lands in the
  // buffer. With blockStartTime 1000, i 5 and channel 3 the sample is 1005.75. A float holds
  // quarters exactly only below 4194304, so exact comparisons need earlier sample times.
  for (int ch = 0; ch < 16; ++ch)
    for (int64_t i = 0; i < count; ++i)
      outputBuffers[ch][position + i] = static_cast<float>(blockStartTime + i) + 0.25f * ch;
}

ConstantOutput::ConstantOutput(QX_EngineFace* engine, int inVoiceGroup)
    : QX_ModuleBase(engine, inVoiceGroup) {
  for (int16_t pin = 0; pin < 16; ++pin) allocateOutputBuffer(pin);
}

void ConstantOutput::open() { useRoutine(&ConstantOutput::SubProcess_ONE); }

void ConstantOutput::SubProcess_ONE(int64_t position, int64_t count) {
  for (int ch = 0; ch < 16; ++ch)
    for (int64_t i = 0; i < count; ++i) outputBuffers[ch][position + i] = 1.0f;
}

// Notes the request and does not call the base class, so a test can check the arguments alone.
void TestAllocator::MidiToPoly_LinkVoice(QX_ModuleBase* target, int16_t outPin, int16_t inPin,
                                         int16_t voice) {
  voiceLinks.push_back({target->moduleIndex, outPin, inPin, voice});
}

void TestCollector::PolyToMono_LinkVoice(QX_ModuleBase* allocator, int32_t sourceIndex,
                                         int16_t voices, int16_t modulesPerVoice,
                                         int16_t sourcePin, int16_t inPin) {
  collects.push_back({allocator, sourceIndex, voices, modulesPerVoice, sourcePin, inPin});
}

namespace {

template <class T>
QX_ModuleBase* make(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator*, int) {
  return new T(engine, inVoiceGroup);
}

// Each row gives the first and last type id, both included, and the function that builds them. An
// id in a gap, such as 6750, has no row.
const QX_ModuleType kTestTypes[] = {
    {kRecorderFirst, kRecorderLast, make<Recorder>},
    {kRampOutput, kRampOutput, make<RampOutput>},
    {kIdleFirst, kIdleLast, make<Idle>},
    {kConstantOutput, kConstantOutput, make<ConstantOutput>},
    {kTestCollectorFirst, kTestCollectorLast, make<TestCollector>},
    {kTestAllocatorFirst, kTestAllocatorLast, make<TestAllocator>},
};

// The end marker is needed even without links: a zeroed link would otherwise look like a real one
// on input pin 0.
QX_DSPLayoutRecord emptyRecord(int type) {
  QX_DSPLayoutRecord r;
  std::memset(&r, 0, sizeof r);
  r.type = static_cast<int16_t>(type);
  r.links[0].inPin = qx::kLinksEnd;
  return r;
}

// Takes at most 80 links. The first overwrites the marker set by emptyRecord, and a new marker
// follows the last; a full list of 80 has no room for one and goes without.
QX_DSPLayoutRecord recordWith(int type, std::initializer_list<QX_DSPLink> links) {
  QX_DSPLayoutRecord r = emptyRecord(type);
  int i = 0;
  for (const QX_DSPLink& d : links) r.links[i++] = d;
  if (i < 80) r.links[i].inPin = qx::kLinksEnd;
  return r;
}

}  // namespace

const QX_ModuleFactory& testFactory() {
  static const QX_ModuleFactory f{kTestTypes, sizeof(kTestTypes) / sizeof(kTestTypes[0])};
  return f;
}

QX_DSPLink tagLink(uint8_t inPin, int16_t tag) { return {inPin, 0, tag}; }
QX_DSPLink fixedLink(uint8_t inPin, int entry) {
  return {inPin, 0, static_cast<int16_t>(qx::kFirstFixedValueSource + entry)};
}
// The argument order differs from the descriptor, which stores the source pin before the source.
QX_DSPLink moduleLink(uint8_t inPin, int16_t sourceType, uint8_t sourcePin) {
  return {inPin, sourcePin, sourceType};
}
// The flag travels in the source pin byte, so -1 is stored as 255.
QX_DSPLink guiLink(uint8_t slot, int16_t tag, int8_t flag) {
  return {static_cast<uint8_t>(qx::kFirstGuiLinkPin + slot), static_cast<uint8_t>(flag), tag};
}

LayoutTable& LayoutTable::module(int type, std::initializer_list<QX_DSPLink> links) {
  records.push_back(recordWith(type, links));
  return *this;
}

// The voice count replaces the end marker in the first link's inPin, a single byte, so it must not
// exceed 255.
LayoutTable& LayoutTable::group(int voices) {
  QX_DSPLayoutRecord r = emptyRecord(qx::kLayoutVoiceGroup);
  r.links[0].inPin = static_cast<uint8_t>(voices);
  records.push_back(r);
  return *this;
}

LayoutTable& LayoutTable::groupEnd() {
  records.push_back(emptyRecord(qx::kLayoutGroupEnd));
  return *this;
}

// Adds two records: the first names the referenced type in its first link's source, the second has
// type 0 and carries the links. They must stay adjacent.
LayoutTable& LayoutTable::reference(int type, std::initializer_list<QX_DSPLink> links) {
  QX_DSPLayoutRecord r = emptyRecord(qx::kLayoutReference);
  r.links[0].source = static_cast<int16_t>(type);
  records.push_back(r);
  records.push_back(recordWith(0, links));
  return *this;
}

LayoutTable& LayoutTable::end() {
  records.push_back(emptyRecord(qx::kLayoutEnd));
  return *this;
}

LayoutTable& LayoutTable::raw(const QX_DSPLayoutRecord& record) {
  records.push_back(record);
  return *this;
}

std::unique_ptr<QX_DSP_VST> engineWith(const LayoutTable& table, int blockSize, float sampleRate) {
  return engineWith(table, testFactory(), blockSize, sampleRate);
}

std::unique_ptr<QX_DSP_VST> engineWith(const LayoutTable& table, const QX_ModuleFactory& factory,
                                       int blockSize, float sampleRate) {
  auto e = std::make_unique<QX_HeadlessPlugin>(quietHost);
  e->graph.description.table = table.table();
  e->graph.description.factory = &factory;
  e->setSampleRate(sampleRate);
  e->setBlockSize(blockSize);
  // Cleared just before resume(), so the journal still holds whatever the modules log during it,
  // such as their open() calls.
  journal().clear();
  e->resume();
  return e;
}

// Amounts to 96 + 8 + 8 x 16 x 23 + 1 = 3049 modules once the groups are expanded. Tags step by 40
// per drum and 23 are used, so the drums' ranges never overlap: drum 1 starts at 1829, after drum
// 0 ends at 1811.
LayoutTable restingDrumLayout() {
  LayoutTable t;
  for (int tag = 0; tag < 96; ++tag) t.module(kIdleFirst, {tagLink(0, static_cast<int16_t>(200 + tag))});
  for (int drum = 0; drum < 8; ++drum) {
    t.module(kTestAllocatorFirst + drum).group(16);
    for (int m = 0; m < 23; ++m) t.module(kIdleFirst + 1, {tagLink(0, static_cast<int16_t>(1789 + 40 * drum + m))});
    t.groupEnd();
  }
  t.module(kRampOutput).end();
  return t;
}

// Prints indices, counts and states but no addresses, so equal builds in different memory give
// equal text. Links appear in list order, so a changed order counts as a difference.
std::string graphSignature(QX_DSP_VST& e) {
  std::ostringstream out;
  auto links = [&](const ModuleLink* l) {
    for (; l; l = l->next) out << l->targetIndex << ":" << l->inPin << ":" << l->count << ":" << l->step << " ";
  };
  for (int i = 0; i < e.graph.moduleCount; ++i) {
    QX_ModuleBase* m = e.graph.modules[i];
    out << i << " t" << m->typeId << " v" << m->voiceNumber << " s" << e.graph.runStateOf(i) << " |";
    for (const ModuleLink* l : m->outputLinks) links(l);
    out << "\n";
  }
  for (int tag = 0; tag < qx::kTagCount; ++tag)
    if (e.graph.tagLinks[tag]) {
      out << "tag " << tag << ": ";
      links(e.graph.tagLinks[tag]);
      out << "\n";
    }
  return out.str();
}

int linkCount(const ModuleLink* list) {
  int n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

}  // namespace dwtest
