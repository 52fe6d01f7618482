// A drum's step trigger on a small graph: a constant 1.0 as its Flow signal, the step's
// messages sent by the test as the step counter, row readers and Accent module would,
// and a recorder of the MIDI words it sends.
#include <gtest/gtest.h>

#include <vector>

#include "QX_DSP_Drumweave_MidiTrigger.h"
#include "QX_ModuleTypeIds.h"
#include "QX_Random.h"
#include "scripted_transport.h"

using namespace dwtest;
using Trigger = QX_DSP_Drumweave_MidiTrigger;

namespace {

constexpr int kTriggerModule = 1, kRecorderModule = 2;
constexpr int kTriggerType = qx::types::stepTriggerType(0);

LayoutTable triggerLayout() {
  LayoutTable t;
  t.module(kConstantOutput);
  t.module(kTriggerType, {moduleLink(Trigger::kInFlowSignal, kConstantOutput, 0)});
  t.module(kRecorderFirst, {moduleLink(0, kTriggerType, Trigger::kOutMidi)});
  t.end();
  return t;
}

struct Word {
  uint64_t offset;  // from the step's sample
  int32_t word;
  bool operator==(const Word&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Word& w) {
  return out << "{+" << w.offset << " 0x" << std::hex << w.word << std::dec << "}";
}

struct TriggerGraph : TransportGraph {
  TriggerGraph() : TransportGraph(triggerLayout(), {{kTriggerType, kTriggerType, createPlain<Trigger>}}) {
    block(128);
    send(Trigger::kInTempo, 12, 12.0f);  // 120 BPM, as the clock sends it
    send(Trigger::kInSpeed, 12, 1.2f);   // "1/16"
    block(128);
    journal().clear();
  }
  void send(int16_t pin, int32_t i, float f, uint64_t time = 0) {
    e->graph.modules[kTriggerModule]->AddLinkMsg(time ? time : now(), pin, 0, i, f, nullptr);
  }
  // The step's messages at its sample: the Pat value, the Flam value, the step number.
  void step(uint64_t t, int number, bool set, float flam = 0.1f) {
    send(Trigger::kInPattern, set ? 10 : 0, set ? 1.0f : 0.0f, t);
    send(Trigger::kInFlamCount, 0, flam, t);
    send(Trigger::kInStep, number, static_cast<float>(number), t);
  }
  // Plays one step 50 samples into the next block; the words it sent, by offset.
  std::vector<Word> play(int number, bool set, float flam = 0.1f) {
    journal().clear();
    const uint64_t t = now() + 50;
    step(t, number, set, flam);
    while (now() < t + 12000) block(128);
    std::vector<Word> words;
    for (const Received& r : journal().queued)
      if (r.module == kRecorderModule) words.push_back({r.time - t, r.intValue});
    return words;
  }
};

int32_t noteOn(int note, int velocity) { return 0x90 | note << 8 | velocity << 16; }
int32_t noteOff(int note) { return 0x80 | note << 8; }

std::vector<Word> hit(int note, int velocity, uint64_t at = 0) {
  return {{at, noteOn(note, velocity)}, {at + 1, noteOff(note)}};
}

std::vector<Word> hits(int note, std::vector<std::pair<uint64_t, int>> list) {
  std::vector<Word> v;
  for (auto [at, velocity] : list) {
    auto h = hit(note, velocity, at);
    v.insert(v.end(), h.begin(), h.end());
  }
  return v;
}

}  // namespace

TEST(StepTrigger, VelocityAndNoteOfASetStep) {
  struct Pin {
    int16_t pin;
    int32_t i;
    float f;
  };
  struct Case {
    const char* what;
    std::vector<Pin> inputs;
    int note, velocity;  // velocity 0: no note
  };
  const Case cases[] = {
      {"plain", {}, 60, 64},
      {"full velocity accent", {{Trigger::kInVelocityAccent, 0, 1.0f}}, 60, 127},
      {"half velocity accent", {{Trigger::kInVelocityAccent, 0, 0.5f}}, 60, 95},
      {"an octave of pitch accent", {{Trigger::kInPitchAccent, 0, 1.0f}}, 72, 64},
      {"a note below 0", {{Trigger::kInPitchAccent, 0, -6.0f}}, 0, 64},
      {"a note above 127", {{Trigger::kInPitchAccent, 0, 6.0f}}, 127, 64},
      {"Fracture pitch as it is", {{Trigger::kInPitchMode, 10, 1.0f}, {Trigger::kInFracturePitch, 0, 0.5f}}, 66, 64},
      {"Flow 1.0 at a quarter", {{Trigger::kInFlowAmount, 0, 0.25f}}, 60, 95},
      {"Flow with its offset", {{Trigger::kInFlowAmount, 0, 0.25f}, {Trigger::kInFlowOffset, 0, 0.5f}}, 60, 111},
      {"Flow pulling below 1", {{Trigger::kInFlowAmount, 0, -1.0f}}, 60, 0},
      {"Flow and accent past 127", {{Trigger::kInFlowAmount, 0, 1.0f}, {Trigger::kInVelocityAccent, 0, 1.0f}}, 60, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TriggerGraph g;
    for (const Pin& p : c.inputs) g.send(p.pin, p.i, p.f);
    const auto words = g.play(0, true);
    if (c.velocity == 0) EXPECT_TRUE(words.empty());
    else EXPECT_EQ(words, hit(c.note, c.velocity));
  }
}

TEST(StepTrigger, FlamRepeatsAfterTheMainHit) {
  struct Case {
    const char* what;
    float flam;         // the step's Flam value: hits x 0.1
    float level;        // "Kick Flam"
    int32_t mode;       // "Flam Mode"
    float tempoTenth;   // the clock's tempo
    float feel;         // "Flam Feel %"
    std::vector<std::pair<uint64_t, int>> expected;
  };
  const Case cases[] = {
      {"five at 1/16", 0.5f, 1.0f, Trigger::kFlamSpeed, 12.0f, 1.0f,
       {{0, 127}, {551, 127}, {1102, 101}, {1653, 80}, {2204, 64}}},
      {"four", 0.4f, 1.0f, Trigger::kFlamSpeed, 12.0f, 1.0f, {{0, 127}, {689, 127}, {1378, 107}, {2067, 90}}},
      {"three", 0.3f, 1.0f, Trigger::kFlamSpeed, 12.0f, 1.0f, {{0, 127}, {744, 127}, {1488, 107}}},
      {"two", 0.2f, 1.0f, Trigger::kFlamSpeed, 12.0f, 1.0f, {{0, 127}, {744, 127}}},
      {"one", 0.1f, 1.0f, Trigger::kFlamSpeed, 12.0f, 1.0f, {{0, 127}}},
      {"none", 0.04f, 1.0f, Trigger::kFlamSpeed, 12.0f, 1.0f, {{0, 127}}},
      {"half level", 0.3f, 0.5f, Trigger::kFlamSpeed, 12.0f, 1.0f, {{0, 127}, {744, 63}, {1488, 53}}},
      {"level 0", 0.3f, 0.0f, Trigger::kFlamSpeed, 12.0f, 1.0f, {{0, 127}, {744, 1}, {1488, 1}}},
      {"tempo at 100 BPM", 0.5f, 1.0f, Trigger::kFlamTempo, 10.0f, 1.0f,
       {{0, 127}, {2646, 127}, {5292, 101}, {7938, 80}, {10584, 64}}},
      {"fixed", 0.5f, 1.0f, Trigger::kFlamFixed, 10.0f, 1.0f,
       {{0, 127}, {2205, 127}, {4410, 101}, {6615, 80}, {8820, 64}}},
      {"half feel", 0.2f, 1.0f, Trigger::kFlamSpeed, 12.0f, 0.5f, {{0, 127}, {372, 127}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TriggerGraph g;
    g.send(Trigger::kInVelocityAccent, 0, 1.0f);
    g.send(Trigger::kInFlamLevel, 0, c.level);
    g.send(Trigger::kInFlamMode, c.mode, 0.1f * c.mode);
    g.send(Trigger::kInTempo, static_cast<int32_t>(c.tempoTenth), c.tempoTenth);
    g.send(Trigger::kInFlamFeel, 0, c.feel);
    EXPECT_EQ(g.play(0, true, c.flam), hits(60, c.expected));
  }
}

TEST(StepTrigger, SpeedIndicesOutsideTheTableKeepOrClampTheGaps) {
  TriggerGraph g;
  g.send(Trigger::kInSpeed, 15, 1.5f);  // the entry that never steps: the 1/16 gaps stay
  EXPECT_EQ(g.play(0, true, 0.2f), hits(60, {{0, 64}, {744, 64}}));
  g.send(Trigger::kInSpeed, 99, 9.9f);  // held to 15 as well
  EXPECT_EQ(g.play(1, true, 0.2f), hits(60, {{0, 64}, {744, 64}}));
  g.send(Trigger::kInSpeed, -5, -0.5f);  // held to 0: a step a bar, 16 x 5,512.5 samples
  EXPECT_EQ(g.play(2, true, 0.2f), hits(60, {{0, 64}, {11907, 64}}));
}

TEST(StepTrigger, FractureAtMinusOneDropsEveryOpenSetStep) {
  TriggerGraph g;
  g.send(Trigger::kInFracture, 0, -1.0f);
  for (int s = 0; s < 16; ++s) EXPECT_TRUE(g.play(s, true).empty()) << s;
  g.send(Trigger::kInNumberDepth, 0, 0.0f);  // no column open: every set step sounds
  EXPECT_EQ(g.play(0, true), hit(60, 64));
}

TEST(StepTrigger, FractureAddsHitsOnOpenEmptyStepsAsTheSharedGeneratorDraws) {
  struct Case {
    int table, offset;
    float depth, fracture;
  };
  const Case cases[] = {{0, 0, 0.5f, 0.5f}, {0, 5, 0.5f, 0.5f}, {7, 0, 0.25f, 0.8f}, {99, 3, 0.5f, 0.5f}, {-3, 0, 1.0f, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "table " << c.table << ", offset " << c.offset);
    TriggerGraph g;
    g.send(Trigger::kInNumberTable, c.table, 0.1f * c.table);
    g.send(Trigger::kInNumberOffset, c.offset, 0.1f * c.offset);
    g.send(Trigger::kInNumberDepth, 0, c.depth);
    g.send(Trigger::kInFracture, 0, c.fracture);
    g.block(128);
    QX_SharedRandom().reset();
    QX_RandomGenerator model;
    const int row = std::clamp(c.table, 0, 15);
    int gained = 0;
    for (int s = 0; s < 64; ++s) {
      const bool open = Fract_RndTab[row][(s - c.offset) & 15] <= c.depth * 100.0f;
      const bool sounds = open && static_cast<float>(model.nextUnit()) < c.fracture;
      if (sounds) model.nextUnit();  // the note's pitch draw
      const auto words = g.play(s, false);
      if (sounds) {
        EXPECT_EQ(words, hit(60, 64)) << "step " << s;
        ++gained;
      } else {
        EXPECT_TRUE(words.empty()) << "step " << s;
      }
    }
    EXPECT_GT(gained, 0);
  }
}

TEST(StepTrigger, TheNumberOffsetShiftsTheColumns) {
  // Row 0 at 50 %: column 3 (56) is closed, column (3 - 5) & 15 = 14 (50) is open.
  for (int offset : {0, 5}) {
    TriggerGraph g;
    g.send(Trigger::kInNumberDepth, 0, 0.5f);
    g.send(Trigger::kInNumberOffset, offset, 0.1f * offset);
    g.send(Trigger::kInFracture, 0, 1.0f);  // every open empty step sounds
    EXPECT_EQ(g.play(3, false).empty(), offset == 0) << offset;
  }
}

TEST(StepTrigger, OnlyAStepSounds) {
  // A row value alone (the first sends after a build, an edit at the current step) wakes
  // the trigger without a step: Fracture must not turn it into a hit.
  TriggerGraph g;
  g.send(Trigger::kInFracture, 0, 1.0f);
  g.block(128);
  journal().clear();
  g.send(Trigger::kInPattern, 0, 0.0f);
  for (int i = 0; i < 20; ++i) g.block(128);
  g.send(Trigger::kInPattern, 10, 1.0f);
  for (int i = 0; i < 20; ++i) g.block(128);
  EXPECT_TRUE(journal().queued.empty());
  EXPECT_EQ(g.play(4, false), hit(60, 64)) << "the next step fractures as usual";
}
