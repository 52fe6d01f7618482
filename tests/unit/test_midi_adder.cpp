// The MIDI adder between a recorder of its two outputs and the messages a test queues.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QX_AudioThread.h"
#include "voice_fixture.h"

using namespace dwtest;
using Adder = QX_DSP_Midi_Adder;

namespace {

// The recorder at index 1 listens to the adder at index 0: its pin 0 takes kOutMidi and its pin 1
// kOutHandBack, so the pin in a journal entry tells which output sent it. factory is declared
// before e because e is built with it, and the reverse order of destruction takes the engine down
// first.
struct AdderGraph {
  AdderGraph()
      : factory(testFactory(), {{kFixtureAdder, kFixtureAdder, createPlain<Adder>}}),
        e(engineWith(table(), factory.factory())) {}
  static const LayoutTable& table() {
    static const LayoutTable t = [] {
      LayoutTable l;
      l.module(kFixtureAdder);
      l.module(kVoiceRecorder, {moduleLink(0, kFixtureAdder, Adder::kOutMidi),
                                moduleLink(1, kFixtureAdder, Adder::kOutHandBack)});
      l.module(kRampOutput).end();
      return l;
    }();
    return t;
  }
  Adder& adder() { return *moduleAt<Adder>(*e, 0); }
  uint64_t now() const { return e->graph.sampleClock.load(); }
  // The sixteen outputs share one buffer because the samples are not read; the call is there to
  // move the graph on.
  void block(int frames = 128) {
    std::vector<float> out(static_cast<size_t>(frames));
    float* outs[16];
    for (auto& o : outs) o = out.data();
    e->processReplacing(nullptr, outs, frames);
  }
  // Queues the inputs one sample apart and returns the words output 0 sent.
  std::vector<int32_t> route(const std::vector<std::pair<int16_t, int32_t>>& inputs) {
    // Clearing first limits the result to this call. The inputs get the times now, now + 1 and so
    // on, so one block of 128 frames reaches up to 128 of them.
    journal().clear();
    uint64_t t = now();
    for (const auto& [pin, value] : inputs) queueOn(adder(), t++, pin, value);
    block();
    std::vector<int32_t> words;
    for (const Received& r : journal().applied)
      if (r.module == 1 && r.inPin == 0) words.push_back(r.intValue);
    return words;
  }
  FactoryWith factory;
  std::unique_ptr<QX_DSP_VST> e;
};

constexpr int16_t kMidi = Adder::kInMidi;
int32_t on(int note) { return noteOnWord(note, 100); }
int32_t off(int note) { return noteOffWord(note, 64); }

}  // namespace

// A word holds the status in its low byte, then the two data bytes: 0x3D90 is a note-on of key
// 0x3D = 61 with velocity 0, 0x7BB0 is controller 123 with value 0, and 0x7F40B0 is controller 64
// with value 127.
TEST(MidiAdder, RoutesNotesWithTheirKeyMemory) {
  struct Case {
    const char* what;
    std::vector<std::pair<int16_t, int32_t>> inputs;
    std::vector<int32_t> out;
  } cases[] = {
      {"transpose 12; the note-off follows its note-on though the transpose changed",
       {{Adder::kInTranspose, 12}, {kMidi, on(60)}, {Adder::kInTranspose, 3}, {kMidi, off(60)}},
       {on(72), off(72)}},
      {"a second note-on of a sounding key is dropped", {{kMidi, on(60)}, {kMidi, on(60)}, {kMidi, off(60)}},
       {on(60), off(60)}},
      {"a velocity-0 note-on ends the note", {{kMidi, on(61)}, {kMidi, 0x3D90}}, {on(61), 0x3D90}},
      {"a note-off of a silent key is dropped", {{kMidi, off(62)}}, {}},
      {"transposed above 127: note-on and note-off dropped",
       {{Adder::kInTranspose, 12}, {kMidi, on(120)}, {kMidi, off(120)}}, {}},
      {"the kill note is all-notes-off and forgets every key",
       {{Adder::kInKillNote, 64}, {kMidi, on(50)}, {kMidi, on(64)}, {kMidi, off(50)}, {kMidi, off(64)}},
       {on(50), 0x7BB0}},
      {"switched off: notes are kept, only their note-offs pass",
       {{Adder::kInEnable, 0}, {kMidi, on(50)}, {kMidi, off(50)}, {kMidi, 0x7F07B0}, {kMidi, 0x2040E0}},
       {off(50), 0x2040E0}},
      {"controllers 120 and 123 pass switched off, after an all-notes-off",
       {{Adder::kInEnable, 0}, {kMidi, 0x78B2}, {Adder::kInEnable, 1}, {kMidi, 0x7F07B0}},
       {0x7BB0, 0x78B2, 0x7F07B0}},
      {"the sustain switch on pin 39", {{Adder::kInSustain, 10}, {Adder::kInSustain, 0}}, {0x7F40B0, 0x40B0}},
      {"any other pin routes MIDI words too", {{5, on(40)}, {Adder::kInIgnored, on(41)}, {44, off(40)}},
       {on(40), off(40)}},
  };
  for (const Case& c : cases) {
    // Each case gets a new graph, as sounding keys and switch settings would otherwise carry over
    // into the next.
    AdderGraph g;
    EXPECT_EQ(g.route(c.inputs), c.out) << c.what;
  }
}

// The allocator's deferred note-off: handed in with a time 900 samples ahead, it leaves
// output 1 exactly then, unchanged.
TEST(MidiAdder, HandsBackARecordAtItsTime) {
  AdderGraph g;
  g.block();
  // 937 samples are 29 blocks of 32 and 9 samples more, so the due time falls inside a block and
  // not on its edge.
  const uint64_t due = g.now() + 37 + 900;
  DSP_MSG record{due, noteOffWord(36), 0.5f};
  {
    qx::AudioThreadScope audio;
    g.adder().MsgFromOutputLink(&record);
  }
  record.intValue = 0;  // the record stays the sender's; the message was copied
  // Running on to 128 samples past the due time lets a late or second delivery show up too. The
  // list below takes both recorder pins, so a copy on output 0 would also fail the count.
  journal().clear();
  while (g.now() < due + 128) g.block(32);
  std::vector<Received> back;
  for (const Received& r : journal().applied)
    if (r.module == 1) back.push_back(r);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].inPin, 1);
  EXPECT_EQ(back[0].time, due);
  EXPECT_EQ(back[0].intValue, noteOffWord(36));
  EXPECT_EQ(back[0].floatValue, 0.5f);
  EXPECT_EQ(back[0].active, 0);
}

TEST(MidiAdder, OpenAndSuspendForgetSoundingKeys) {
  AdderGraph g;
  EXPECT_EQ(g.route({{kMidi, on(60)}}), std::vector<int32_t>{on(60)});
  g.e->suspend();
  g.e->resume();
  // Had key 60 still counted as sounding, the note-off would pass and come out first. With the key
  // forgotten, the note-off is dropped and the note-on is sent as a first one.
  EXPECT_EQ(g.route({{kMidi, off(60)}, {kMidi, on(60)}}), std::vector<int32_t>{on(60)});
  EXPECT_NE(g.e->graph.runStateOf(0) & QX_ModuleBase::kAsleep, 0) << "asleep between messages";
}
