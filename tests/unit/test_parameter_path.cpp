// The parameter road through the real table and the real drum graph: options, storage,
// DSP values and their messages, host reports, the way back, and the host's queries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "QX_HeadlessEditor.h"
#include "QX_DrumGraph.h"
#include "QX_ParamTables.h"
#include "host_fixture.h"
#include "test_modules.h"

using namespace dwtest;

namespace {

// One automation report as the host callback received it: the parameter's index and the value from
// the callback's float argument.
struct HostCallRecord {
  int index;
  float value;
};
// The host callback is a plain function with no context argument for the test, so it finds the
// current Engine's log through this pointer. It is null while no Engine lives, and reports are
// then dropped. Two Engines at once would share it: the later one takes it over, and the first to
// go clears it.
std::vector<HostCallRecord>* reports = nullptr;

VstIntPtr recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
  if (opcode == audioMasterVersion) return kVstVersion;
  if (opcode == audioMasterAutomate && reports) reports->push_back({index, opt});
  return 0;
}

// Has the signature the module table's create pointer needs. The recorders take just the engine
// and the input group, so the allocator and the last number are ignored.
template <class T>
QX_ModuleBase* make(QX_EngineFace* e, int inGroup, QX_VoiceAllocator*, int) {
  return new T(e, inGroup);
}

// The drum graph's table with recorders in place of its classes.
const QX_ModuleFactory& recordingFactory() {
  // Both are static because the returned factory points into the vector's storage and must stay
  // valid for each Engine that uses it. The table is filled on the first call and reused
  // afterwards.
  static std::vector<QX_ModuleType> types;
  static QX_ModuleFactory f{nullptr, 0};
  if (types.empty()) {
    const QX_ModuleFactory& real = QX_DrumweaveModules();
    for (int i = 0; i < real.count; ++i) {
      QX_ModuleType t = real.types[i];
      // Only the create function is replaced; the other fields of each type are copied from the
      // real table. Allocator and collector types get test classes of their own, the rest a plain
      // Recorder.
      t.create = qx::isAllocatorType(t.firstTypeId)   ? make<TestAllocator>
                 : qx::isCollectorType(t.firstTypeId) ? make<TestCollector>
                                                      : make<Recorder>;
      types.push_back(t);
    }
    // Taken after the last push_back, since a growing vector moves its storage and would leave
    // this pointer dangling.
    f = {types.data(), static_cast<int>(types.size())};
  }
  return f;
}

struct Engine {
  Engine() : e(std::make_unique<QX_HeadlessPlugin>(recordingHost)) {
    // Set once the plug-in exists, so anything reported during its construction is not logged.
    reports = &log;
    // The factory has to be in place before resume(), or the graph would be built from the real
    // classes and the journal would stay empty.
    e->graph.description.factory = &recordingFactory();
    e->setBlockSize(128);
    e->resume();
    // The first block gets the engine running, as reports are held back until then. What start-up
    // left in the journal and the log is cleared afterwards, so a test sees its own messages
    // alone.
    block();
    journal().clear();
    log.clear();
  }
  // Runs before the members are destroyed, so a report during the plug-in's teardown cannot reach
  // the log.
  ~Engine() { reports = nullptr; }
  void block() {
    std::vector<float> buffer(128);
    float* out[16];
    // All 16 outputs share one buffer, as the tests here look at messages and not at sound.
    for (auto& o : out) o = buffer.data();
    e->processReplacing(nullptr, out, 128);
  }
  std::vector<HostCallRecord> log;
  std::unique_ptr<QX_DSP_VST> e;
};

// Index of module m in voice v of sound block k: blocks lie 372 modules apart, voices 23 apart,
// and the first voice starts at 97. Block 7, voice 15, module 15 is 97 + 2604 + 345 + 15 = 3061.
int voiceModule(int k, int v, int m) { return 97 + 372 * k + 23 * v + m; }

}  // namespace

TEST(ParameterPath, PerTagTables) {
  QX_HeadlessPlugin plugin(quietHost);
  int withRecord = 0, withOptions = 0, flam = 0, curve1 = 0, curve2 = 0, curve3 = 0, inverted = 0;
  for (int tag = 0; tag < qx::kTagCount; ++tag) {
    withRecord += ParamLinktoLayout[tag] != 0;
    if (tag < qx::kHostParamCount && OptionCount[tag] > 0) ++withOptions;
    flam += OptionCount[tag] == 5;
    // The comparison takes in the whole byte, so a curve with the 0x80 bit set would count as
    // inverted and not under its curve number.
    curve1 += GUI_Param_Contour[tag] == 1;
    curve2 += GUI_Param_Contour[tag] == 2;
    curve3 += GUI_Param_Contour[tag] == 3;
    inverted += (GUI_Param_Contour[tag] & 0x80) != 0;
    EXPECT_EQ(ParamIndexTable[tag], tag < 20 ? tag : 0xFF) << tag;
  }
  EXPECT_EQ(withRecord, 2530);
  EXPECT_EQ(withOptions, 606);
  EXPECT_EQ(flam, 512);
  EXPECT_EQ(curve1, 8);
  EXPECT_EQ(curve2, 24);
  EXPECT_EQ(curve3, 54);
  EXPECT_EQ(inverted, 0);
  for (int tag : {2315, 2316, 2317, 2514, 2515, 2524, 2528, 2529}) EXPECT_EQ(ParamLinktoLayout[tag], 0) << tag;
  EXPECT_EQ(Create_ParamFlag(), 2);
}

TEST(ParameterPath, OptionStepsStoreAndReport) {
  Engine g;
  struct Case {
    float set, stored;
  } cases[] = {{0.3f, 0.25f}, {0.375f, 0.5f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    g.e->setParameterAutomated(269, c.set);  // "Kick Flam1": five options
    EXPECT_FLOAT_EQ(g.e->getParameter(269), c.stored) << c.set;
    ASSERT_FALSE(g.log.empty());
    EXPECT_EQ(g.log.back().index, 269);
    EXPECT_FLOAT_EQ(g.log.back().value, c.set) << "the host hears the value as given";
  }
}

TEST(ParameterPath, MessagesCarryTheDspValueAndItsTenfoldInt) {
  Engine g;
  struct Case {
    int tag;
    // The DSP value is a tenth of the value in the parameter's range, and the int is ten times the
    // DSP value, rounded with halves going up. On -5..5, position 0.25 is -2.5, so the float is
    // -0.25 and the int -2.
    float position, dsp;
    int32_t intValue;
    int module, inPin;
  } cases[] = {
      {2116, 0.25f, 0.25f, 3, 0, 0},   // "Kick AirDirect", 0..10: 2.5 rounds up
      {2116, 1.0f, 1.0f, 10, 0, 0},
      {1789, 0.25f, -0.25f, -2, 0, 0}, // "Kick LoFi", -5..5: -2.5 rounds up to -2
      {1789, 0.5f, 0.0f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    journal().clear();
    g.e->setParameter(c.tag, c.position);
    g.block();
    int seen = 0;
    for (const Received& q : journal().queued) {
      ++seen;
      EXPECT_FLOAT_EQ(q.floatValue, c.dsp) << c.tag;
      EXPECT_EQ(q.intValue, c.intValue) << c.tag;
      // The message points at the stored value itself, not at a copy.
      EXPECT_EQ(q.pointer, &g.e->graph.dspValues[c.tag]);
    }
    // With an empty queue the loop above would check nothing and pass.
    EXPECT_GT(seen, 0) << c.tag;
    EXPECT_FLOAT_EQ(g.e->graph.dspValues[c.tag], c.dsp);
  }
}

TEST(ParameterPath, SoundBlockValueReachesEveryVoice) {
  Engine g;
  for (int k : {0, 7}) {
    journal().clear();
    const int tag = 1810 + 40 * k;  // "Kick Air Level" (curve v^2, 0..1)
    g.e->setParameter(tag, 0.5f);
    g.block();
    std::vector<const Received*> got;
    // These pointers stay valid only while the queue does not grow, so no block may run until the
    // checks are done.
    for (const Received& q : journal().queued) got.push_back(&q);
    ASSERT_EQ(got.size(), 48u) << "three voice records in 16 voices";
    for (const Received* q : got) {
      EXPECT_EQ(q->time, got[0]->time);
      // 0.5 squared is 0.25, and a tenth of that is 0.025. Ten times the DSP value is 0.25 again,
      // which rounds to the int 0.
      EXPECT_FLOAT_EQ(q->floatValue, 0.025f);
      EXPECT_EQ(q->intValue, 0);
      // Taking off the block's base and then whole voices of 23 leaves the module's place within
      // its voice.
      const int inVoice = (q->module - 97 - 372 * k) % 23;
      EXPECT_TRUE(inVoice == 1 || inVoice == 14 || inVoice == 15) << q->module;
    }
    EXPECT_EQ(got[47]->module, voiceModule(k, 15, 15));
  }
}

TEST(ParameterPath, ReportsAreSuppressedWhereTheyMustBe) {
  Engine g;
  g.e->setParameterAutomated(2400, 1.0f);  // "Paste to Tom": GUI-only
  EXPECT_TRUE(g.log.empty());
  g.e->editorOpening = -1;
  g.e->setParameterAutomated(100, 0.5f);
  EXPECT_TRUE(g.log.empty());
  g.e->editorOpening = 0;
  g.e->setSampleRate(48000.0f);
  g.e->resume();  // rebuilt: notRunning is 1 until the next block
  g.e->setParameterAutomated(100, 0.5f);
  EXPECT_TRUE(g.log.empty());
  EXPECT_FLOAT_EQ(g.e->getParameter(100), 0.5f) << "the value is still set";
  g.block();
  g.e->setParameterAutomated(100, 0.75f);
  // Exactly one report also shows that the suppressed ones were dropped, not kept and sent later.
  EXPECT_EQ(g.log.size(), 1u);
}

TEST(ParameterPath, ProgramNameTagPassesItsNumber) {
  QX_HeadlessPlugin p(quietHost);
  LayoutTable t;
  t.module(6000, {tagLink(0, 2535)}).module(kConstantOutput).end();
  auto e = engineWith(t);
  journal().clear();
  // This tag's value is cut to an int, 7.9 to 7, instead of being multiplied by ten and rounded
  // like the parameters above.
  e->setParameter(2535, 7.9f);
  std::vector<float> b(64);
  float* o[16];
  for (auto& x : o) x = b.data();
  e->processReplacing(nullptr, o, 64);
  ASSERT_EQ(journal().queued.size(), 1u);
  EXPECT_EQ(journal().queued[0].intValue, 7);
  EXPECT_FLOAT_EQ(journal().queued[0].floatValue, 7.9f);
  EXPECT_EQ(e->graph.dspValues[2535], 0.0f) << "nothing is stored";
  // Converting NaN or 1e30 to an int is undefined in C++. No expectation follows; both calls just
  // have to return.
  e->setParameter(2535, std::numeric_limits<float>::quiet_NaN());
  e->setParameter(2535, 1e30f);  // no int from an out-of-range float
}

TEST(ParameterPath, PositionsOutsideTheRangeAndTagsOutsideTheTable) {
  QX_HeadlessPlugin p(quietHost);
  struct Case {
    // Finite values are clamped to 0..1, but infinity is stored as 0 like NaN, not as 1.
    float set, stored;
  } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f}, {-1.0f, 0.0f}, {2.0f, 1.0f},
               {std::numeric_limits<float>::infinity(), 0.0f}};
  for (const Case& c : cases) {
    p.setParameter(100, c.set);
    EXPECT_FLOAT_EQ(p.getParameter(100), c.stored) << c.set;
    p.setParameter(269, c.set);  // an option parameter quantises the clamped value
    EXPECT_FLOAT_EQ(p.getParameter(269), c.stored) << c.set;
  }
  for (int tag : {-1, 3000, 2315, 2537}) {
    p.setParameter(tag, 0.5f);
    p.setParameterAutomated(tag, 0.5f);
    p.setGUIParameter(tag, 0.5f, 1);
    p.SendMsgToDSP(0, static_cast<int16_t>(tag), 0, 0, 0.0f);
    p.Notify_GUI_Object(tag, nullptr);
    EXPECT_EQ(p.getParameter(tag), 0.0f) << tag;
    char text[64];
    // Filled with 'x' so that a call which leaves the buffer alone cannot pass for one that writes
    // an empty string.
    std::memset(text, 'x', sizeof text);
    p.getParameterDisplay(tag, text);
    EXPECT_STREQ(text, "") << tag;
    p.getParameterName(tag, text);
    EXPECT_STREQ(text, "z-") << tag;
    EXPECT_FALSE(p.canParameterBeAutomated(tag)) << tag;
  }
  // These two tags mark the border: 2216 is still automatable, 2217 no longer.
  EXPECT_TRUE(p.canParameterBeAutomated(2216));
  EXPECT_FALSE(p.canParameterBeAutomated(2217));
}

TEST(ParameterPath, NamesAndDisplays) {
  QX_HeadlessPlugin p(quietHost);
  char text[32];
  std::memset(text, 0x7f, sizeof text);
  p.getParameterName(200, text);  // "Fill Pitch Height (semi)": 24 characters
  // The name is cut to 20 characters with its NUL at index 20, so index 21 must still hold the
  // filler.
  EXPECT_STREQ(text, "Fill Pitch Height (s");
  EXPECT_EQ(text[21], 0x7f) << "nothing beyond the name's NUL";
  p.getParameterName(1789, text);
  EXPECT_STREQ(text, "Kick LoFi");

  p.setParameter(1789, 0.75f);  // display -100..100
  p.getParameterDisplay(1789, text);
  EXPECT_STREQ(text, "50.00000");
  // Position 0.5 is step 2 counted from 0, and the display counts from 1, hence 3.
  p.setParameter(269, 0.5f);  // a Flam step shows its display number
  p.getParameterDisplay(269, text);
  EXPECT_EQ(std::strncmp(text, "3.", 2), 0) << text;
}

TEST(ParameterPath, TheWayBackFromADspValue) {
  QX_HeadlessPlugin p(quietHost);
  struct Case {
    float dsp, position;
  } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.5f}, {0.25f, 0.75f}, {7.0f, 1.0f}};
  for (const Case& c : cases) {
    p.setGUIParameter(1789, c.dsp, 0);  // DSP range -5..5, linear
    // The DSP value times ten is placed in -5..5: 0.25 becomes 2.5, which is three quarters of the
    // way. 7.0 lies far outside, so the position stops at 1 while the DSP value is kept as given.
    EXPECT_FLOAT_EQ(p.getParameter(1789), c.position) << c.dsp;
    EXPECT_FLOAT_EQ(p.graph.dspValues[1789], c.dsp);
  }
  // 0.025 times ten is 0.25, and its square root is the position 0.5.
  p.setGUIParameter(1810, 0.025f, 0);  // curve v^2 comes back through its inverse
  EXPECT_NEAR(p.getParameter(1810), 0.5f, 1e-6f);
  p.setGUIParameter(2514, 3.0f, 0);  // no record: an empty range gives position 0
  EXPECT_FLOAT_EQ(p.graph.dspValues[2514], 3.0f);
}

TEST(ParameterPath, HostNoteReachesTheNoteSeparator) {
  Engine g;
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.byteSize = sizeof note;
  note.deltaFrames = 37;
  // 0x90 does not fit a signed char and is negative where char is signed. The packed message below
  // must hold it as an unsigned byte, with no sign bits spilling into the note and velocity.
  note.midiData[0] = static_cast<char>(0x90);
  note.midiData[1] = 36;
  note.midiData[2] = 100;
  VstEvents list{};
  list.numEvents = 1;
  list.events[0] = reinterpret_cast<VstEvent*>(&note);
  // The clock is read before the event is handed over, because the expected time is this value
  // plus the event's 37 frames.
  const uint64_t clock = g.e->graph.sampleClock;
  g.e->processEvents(&list);
  ASSERT_EQ(journal().queued.size(), 1u);
  const Received& q = journal().queued[0];
  EXPECT_EQ(q.module, 11);
  EXPECT_EQ(q.inPin, 0);
  EXPECT_EQ(q.time, clock + 37);
  // Status, note and velocity are packed from the lowest byte up: 0x90, 0x24 and 0x64 make
  // 0x642490.
  EXPECT_EQ(q.intValue, 0x90 | 36 << 8 | 100 << 16);
}

TEST(ParameterPath, ChunkValuesComeBackQuantised) {
  QX_HeadlessPlugin p(quietHost);
  QX_DSP_VST_Program record;
  // Starting from a copy of the plug-in's own record keeps the rest of the chunk valid, so the one
  // changed value is what the test sees.
  std::memcpy(&record, &p.bank.records[0], sizeof record);
  record.paramValues[269] = 0.3f;  // "Kick Flam1": five options
  p.setChunk(&record, sizeof record, true);
  EXPECT_FLOAT_EQ(p.getParameter(269), 0.25f);
}
