// MIDI input: MIDI words at their own samples, the channel filter, program change, pitch
// bend and the modulation wheel, and the controller map with NRPN numbers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "module_rig.h"
#include "test_modules.h"

using namespace dwtest;

namespace {

// These numbers serve twice: as parameter indices in setParameterMidiController and as the tags
// the recorder's pins 1, 2 and 6 listen to.
constexpr int kMapped = 100, kNrpnMapped = 101, kBigNrpnMapped = 102;

// An engine with one recorder whose pins separate what MIDI input sends: pin 0 gets the MIDI
// words, 1, 2 and 6 the mapped parameters, 3 the pitch bend, 4 the modulation wheel and 5 the keys
// of Send_Midi_Key_to_DSP. The constructor runs one block and then clears the journal, so messages
// from the start-up are not counted by a test.
struct Midi {
  Midi() {
    layout.module(6000, {tagLink(0, 2317), tagLink(1, kMapped), tagLink(2, kNrpnMapped),
                         tagLink(3, 2320), tagLink(4, 2321), tagLink(5, 2316), tagLink(6, kBigNrpnMapped)})
        .module(kConstantOutput)
        .end();
    e = engineWith(layout, 128);
    e->setBlockSize(256);  // the host's block: deltas are held inside it
    block();
    journal().clear();
  }
  void block() {
    std::vector<float> buffer(256);
    float* out[16];
    for (auto& o : out) o = buffer.data();
    e->processReplacing(nullptr, out, 256);
  }
  // One processEvents call with the given events (status, data1, data2, delta).
  void send(std::initializer_list<std::array<int, 4>> events) { EXPECT_EQ(sendMidi(*e, events), 1); }
  // Reads the queued messages, not the applied ones, so a test can look at them right after send
  // without running a block. They come in the order of queueing, which need not be the order of
  // their times.
  std::vector<Received> on(int16_t pin) const {
    std::vector<Received> v;
    for (const Received& q : journal().queued)
      if (q.inPin == pin) v.push_back(q);
    return v;
  }
  LayoutTable layout;
  std::unique_ptr<QX_DSP_VST> e;
};

}  // namespace

TEST(MidiInput, NotesBecomeWordsAtTheirSamples) {
  Midi m;
  const uint64_t clock = m.e->graph.sampleClock;
  // With a block of 256 the delta 400 is held to 255, and -5 becomes 0. The third event therefore
  // has the earliest time but is still words[2].
  m.send({{{0x90, 60, 100, 37}}, {{0x80, 60, 0, 400}}, {{0x93, 61, 64, -5}}});
  auto words = m.on(0);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].time, clock + 37);
  EXPECT_EQ(words[0].intValue, 0x90 | 60 << 8 | 100 << 16);
  EXPECT_EQ(words[0].floatValue, 0.0f);
  EXPECT_EQ(words[1].time, clock + 255) << "held to the block's last sample";
  EXPECT_EQ(words[2].time, clock) << "a negative delta counts as 0";
  EXPECT_EQ(words[2].intValue & 0xFF, 0x90) << "omni: every channel counts as 0";
}

TEST(MidiInput, ChannelFilterAndSkippedMessages) {
  Midi m;
  m.e->setMidiChannel(3);
  // Only status bytes with the low four bits equal to 3 get through: 0x95 is another channel, 0xF8
  // is a system message and 0x40 has no status bit. In the last event 0xC0 is cut to 0x40 and 0xFF
  // to 0x7F.
  m.send({{{0x95, 60, 100, 0}}, {{0x93, 62, 100, 1}}, {{0xF8, 0, 0, 2}}, {{0x40, 1, 1, 3}},
          {{0x93, 0xC0, 0xFF, 4}}});
  auto words = m.on(0);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].intValue, 0x93 | 62 << 8 | 100 << 16) << "its channel is kept";
  EXPECT_EQ(words[1].intValue, 0x93 | 0x40 << 8 | 0x7F << 16) << "data bytes have seven bits";
}

TEST(MidiInput, PitchBendAndModWheelAfterTheBlock) {
  Midi m;
  m.e->setParameterMidiController(kMapped, 1);
  const uint64_t clock = m.e->graph.sampleClock;
  // The three bends collapse into one message, timed at the start of the block and not at their
  // own samples, while controller 1 keeps its delta of 20.
  m.send({{{0xE0, 0, 0, 1}}, {{0xE0, 0, 0x7F, 2}}, {{0xE0, 0, 0x40, 3}}, {{0xB0, 1, 127, 20}}});
  EXPECT_EQ(m.on(3).size(), 1u) << "one bend, after the block";
  EXPECT_EQ(m.on(3)[0].time, clock);
  ASSERT_EQ(m.on(4).size(), 1u);
  auto words = m.on(0);
  ASSERT_EQ(words.size(), 1u) << "bends are no words; controller 1 is";
  EXPECT_EQ(words[0].time, clock + 20);
  ASSERT_EQ(m.on(1).size(), 1u);
  EXPECT_EQ(m.on(1)[0].time, clock + 20) << "mapped parameters follow at the event's sample";
  EXPECT_FLOAT_EQ(m.e->getParameter(kMapped), 1.0f);
  EXPECT_EQ(m.e->lastMidiController, 1);
  EXPECT_EQ(m.e->graph.sampleClock, clock) << "the shared clock is left alone";
}

TEST(MidiInput, NrpnNumbersAndValues) {
  Midi m;
  m.e->setParameterMidiController(kNrpnMapped, 333);
  m.e->setParameterMidiController(kMapped, 6);
  // Controller 6 before any number is selected is an ordinary controller.
  m.send({{{0xB0, 6, 127, 0}}});
  EXPECT_FLOAT_EQ(m.e->getParameter(kMapped), 1.0f);
  EXPECT_EQ(m.e->lastMidiController, 6);

  // Controllers 99 and 98 select the number 1 x 128 + 5 = 133, which the map knows as 200 + 133 =
  // 333. Controller 38 gives the low seven bits of the value and controller 6, sent last, the high
  // ones: 64 x 128 + 0 = 8192 of 16383. The five words counted below include the controller 6 sent
  // earlier.
  m.send({{{0xB0, 99, 1, 0}}, {{0xB0, 98, 5, 1}}, {{0xB0, 38, 0, 2}}, {{0xB0, 6, 64, 3}}});
  EXPECT_EQ(m.on(0).size(), 5u) << "every controller is also a word";
  EXPECT_EQ(m.e->lastMidiController, 333);
  EXPECT_FLOAT_EQ(m.e->getParameter(kNrpnMapped), 8192.0f / 16383.0f);

  // The top of the range: 127 x 128 + 127 = 16383, so the mapped number is 16583 and the value is
  // full scale.
  m.e->setParameterMidiController(kBigNrpnMapped, 16583);
  m.send({{{0xB0, 99, 127, 0}}, {{0xB0, 98, 127, 1}}, {{0xB0, 38, 127, 2}}, {{0xB0, 6, 127, 3}}});
  EXPECT_EQ(m.e->lastMidiController, 16583);
  EXPECT_FLOAT_EQ(m.e->getParameter(kBigNrpnMapped), 1.0f);
}

TEST(MidiInput, ProgramChangeAndTheMap) {
  Midi m;
  m.send({{{0xC0, 5, 0, 10}}});
  EXPECT_EQ(m.e->getProgram(), 5);
  EXPECT_TRUE(m.on(0).empty()) << "a program change is no word";

  // The map is written to the records of the other programs as well, although program 5 is the
  // current one. Index 2315 is out of range: setting it has no effect and reading it gives -1, as
  // for a negative index.
  m.e->setParameterMidiController(7, 12);
  for (int p : {0, 1, 127}) EXPECT_EQ(m.e->bank.records[p].midiControllerMap[7], 12);
  EXPECT_EQ(m.e->getParameterMidiController(7), 12);
  m.e->setParameterMidiController(2315, 5);
  EXPECT_EQ(m.e->getParameterMidiController(2315), -1);
  EXPECT_EQ(m.e->getParameterMidiController(-1), -1);
}

TEST(MidiInput, KeysToTheKeyTag) {
  Midi m;
  const uint64_t clock = m.e->graph.sampleClock;
  // 0x13C is 0x100 + 60: the bit 0x100 asks for a note-on, and the plain 60 on the next line gives
  // the note-off of the same key.
  m.e->Send_Midi_Key_to_DSP(0x13C, 0);
  m.e->Send_Midi_Key_to_DSP(60, 0);
  m.block();
  auto keys = m.on(5);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].intValue, 0x90 | 60 << 8 | 90 << 16);
  EXPECT_EQ(keys[1].intValue, 0x80 | 60 << 8 | 64 << 16);
  EXPECT_EQ(keys[1].time, clock + 220);
  journal().clear();
  m.e->suspend();
  // A key sent while suspended is dropped, not kept for later, so the block after resume brings
  // nothing.
  m.e->Send_Midi_Key_to_DSP(0x13C, 0);
  m.e->resume();
  m.block();
  EXPECT_TRUE(m.on(5).empty()) << "nothing while suspended";
}
