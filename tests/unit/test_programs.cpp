// Programs: switching at once and through the fade, the data upgrade, names, text slots
// and the chunks the host saves and restores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "QX_HeadlessEditor.h"
#include "QX_DrumGraph.h"
#include "QX_AudioThread.h"
#include "QX_DSP_FixedValueToINT_FLOAT.h"
#include "QX_ProgramUpgrade.h"
#include "host_fixture.h"
#include "test_modules.h"

using namespace dwtest;

namespace {

// A graph whose output is 1.0 on all 16 outputs, with recorders on the host MIDI tag
// and on tags 5 and 100.
struct Running {
  // Builds the graph at 128 samples a block and renders one block, so later program requests meet
  // a running engine and go through the fade. The journal is cleared last, so a test finds in it
  // just what was sent after the start.
  Running() {
    layout.module(6000, {tagLink(0, 2317), tagLink(1, 5), tagLink(2, 100)}).module(kConstantOutput).end();
    e = engineWith(layout, 128);
    block();  // the first block clears notRunning: the engine runs
    journal().clear();
  }
  // Renders one block without inputs and returns a copy of the 16 output channels. A frame count
  // of 0 is accepted and gives empty channels, which the zero-sample fade test relies on.
  std::vector<std::vector<float>> block(int frames = 128) {
    std::vector<std::vector<float>> out(16, std::vector<float>(frames));
    float* p[16];
    for (int ch = 0; ch < 16; ++ch) p[ch] = out[ch].data();
    e->processReplacing(nullptr, p, frames);
    return out;
  }
  LayoutTable layout;
  // Declared after the layout, so it is destroyed before it: the engine is gone by the time the
  // table it was built from goes away.
  std::unique_ptr<QX_DSP_VST> e;
};

// An engine that has processed no block, so it still counts as not running and applies a program
// switch inside the call instead of fading.
std::unique_ptr<QX_DSP_VST> idleEngine() { return std::make_unique<QX_HeadlessPlugin>(quietHost); }

}  // namespace

TEST(Programs, NumbersOutsideTheBankChangeNothing) {
  auto e = idleEngine();
  e->setProgram(3);
  // The bank holds programs 0 to 127, so 128 is the first number past its end. Starting from
  // program 3 makes an unwanted clamp to 0 or 127 visible.
  for (int p : {128, -1, 1000}) {
    e->setProgram(p);
    EXPECT_EQ(e->getProgram(), 3) << p;
    EXPECT_EQ(e->dispatcher(effSetProgram, 0, p, nullptr, 0), 0);
    EXPECT_EQ(e->getProgram(), 3) << p;
  }
  // Stepping stops at both ends of the bank: 127 plus one stays 127 instead of wrapping to 0, and
  // 0 minus one stays 0. The last step shows that moving up still works after a refused step down.
  e->setProgram(127);
  e->ProgramChangePlus();
  EXPECT_EQ(e->getProgram(), 127);
  e->setProgram(0);
  e->ProgramChangeMinus();
  EXPECT_EQ(e->getProgram(), 0);
  e->ProgramChangePlus();
  EXPECT_EQ(e->getProgram(), 1);
}

TEST(Programs, NotRunningSwitchesAtOnce) {
  auto e = idleEngine();
  // Written straight into the record of a program that is not current, so parameter 100 can become
  // 0.75 just through the switch.
  e->bank.records[5].paramValues[100] = 0.75f;
  // Entry 20 holds the data version. 0.13 is the current one, so the upgrade leaves this record
  // alone on the switch.
  e->bank.records[5].paramValues[20] = 0.13f;
  e->setProgram(5);
  EXPECT_EQ(e->programInEffect(), 5);
  EXPECT_EQ(e->programInEffect(), 5);
  EXPECT_FLOAT_EQ(e->valueSnapshot[100], 0.75f);
  EXPECT_FLOAT_EQ(e->getParameter(100), 0.75f);
}

TEST(Programs, OldDataIsUpgradedOnTheSwitch) {
  // Each row gives a parameter and the value the upgrade writes to it. Rows with before1200Only
  // set are rewritten for version 0.0 but kept for 0.12; the others are rewritten for both. At
  // 0.13 nothing is rewritten. Tag 2116, for example, starts at 1 and becomes 0 from version 0.0
  // but stays 1 from 0.12, while tag 2166 becomes 0.5 from either.
  struct Written {
    int tag;
    float value;
    bool before1200Only;
  } written[] = {
      {2116, 0, true},   {2131, 0, true},   {2132, 1, true},   {2147, 1, true}, {2148, 1, true},
      {2149, 0.5f, true}, {2156, 0.5f, true}, {2157, 0, true},  {2164, 0, true}, {2165, 0, true},
      {2166, 0.5f, false}, {2167, 1, false}, {2168, 0, false}, {2169, 0, false}, {2176, 0, false},
      {2177, 0, false},  {2184, 0, false},  {2185, 1, false},  {2192, 1, false}, {2193, 0, false},
      {2200, 0, false},  {2201, 0, false},  {2208, 0, false},
  };
  for (float version : {0.0f, 0.12f, 0.13f}) {
    auto e = idleEngine();
    QX_DSP_VST_Program record;
    std::memcpy(&record, &e->bank.records[0], sizeof record);
    // Each parameter starts at a value the upgrade would not give it, so a skipped write and a
    // done write cannot look the same.
    for (const Written& w : written) record.paramValues[w.tag] = w.value == 1 ? 0.0f : 1.0f;
    record.paramValues[20] = version;
    e->setChunk(&record, sizeof record, true);  // re-applies the current program
    const QX_DSP_VST_Program& p = e->bank.records[0];
    EXPECT_FLOAT_EQ(p.paramValues[20], 0.13f) << version;
    for (const Written& w : written) {
      // The limits 0.115 and 0.125 lie between the versions tested, so float rounding of 0.12 or
      // 0.13 cannot move a version across one.
      const bool upgraded = version < 0.125f && (version < 0.115f || !w.before1200Only);
      const float expected = upgraded ? w.value : (w.value == 1 ? 0.0f : 1.0f);
      EXPECT_FLOAT_EQ(p.paramValues[w.tag], expected) << "version " << version << " tag " << w.tag;
    }
  }
}

TEST(Programs, NamesAreCutAndTerminated) {
  auto e = idleEngine();
  // 30 characters, of which the first 24, A to X, fit into the 25-byte name with its terminator.
  std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  e->setProgramName(longName.data());
  char out[40];
  // The filler shows how far the name is written: the NUL lands at index 24 and index 25 must
  // still be 'x'.
  std::memset(out, 'x', sizeof out);
  e->getProgramName(out);
  EXPECT_STREQ(out, "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(out[25], 'x') << "nothing written past the NUL";
  EXPECT_FALSE(e->getProgramNameIndexed(0, 128, out));
  EXPECT_TRUE(e->getProgramNameIndexed(0, 0, out));
  // A program number outside the bank gives an empty string here, not a null pointer, so callers
  // can read the result without a check.
  EXPECT_STREQ(e->getIndexProgramName(200), "");
  EXPECT_STREQ(e->getIndexProgramName(-1), "");

  // A chunk whose name fills all 25 bytes comes back terminated.
  QX_DSP_VST_Program record;
  // Leaves no zero byte anywhere in the record, so neither the name nor any text slot has a
  // terminator of its own. The version has to be set after this fill, which would overwrite it.
  std::memset(&record, 'n', sizeof record);
  record.paramValues[20] = 0.13f;
  e->setChunk(&record, sizeof record, true);
  e->getProgramName(out);
  EXPECT_EQ(std::strlen(out), 24u);
  char slot[300];
  e->getProgramText(slot, 3);
  // A text slot is 260 bytes, so 259 characters remain once the last byte is made the NUL.
  EXPECT_EQ(std::strlen(slot), 259u);
}

TEST(Programs, TextSlots) {
  auto e = idleEngine();
  e->setProgram(2);
  // Longer than a slot by design: 300 characters are cut to 259. The string of exactly 259 further
  // down must come back whole, which fixes the limit from both sides.
  std::string text(300, 'a');
  e->setProgramText(text.c_str(), 4);
  char out[300];
  e->getProgramText(out, 4);
  EXPECT_EQ(std::strlen(out), 259u);
  const std::string exact(259, 'b');
  e->setProgramText(exact.c_str(), 4);
  e->getProgramText(out, 4);
  EXPECT_EQ(out, exact);
  const std::string programTwosOwn = e->bank.records[2].textSlots[6];
  // With the top bit set the text goes to program 0 whatever program is current; the low bits
  // still name the slot. Program 2 is current here and its own slot 6 must stay as it was.
  e->setProgramText("global", static_cast<int32_t>(0x80000000u | 6));
  EXPECT_STREQ(e->bank.records[0].textSlots[6], "global");
  EXPECT_EQ(e->bank.records[2].textSlots[6], programTwosOwn);
  e->setProgramText("ignored", 25);  // no slot 25
  // Reading a slot that does not exist empties the buffer, so the text of the previous read does
  // not linger in it.
  e->getProgramText(out, 25);
  EXPECT_STREQ(out, "");
  // 0x87 has bit 7 set but not the top bit, so the text stays with the current program 2 and goes
  // to slot 7.
  e->setProgramText("seven", 0x87);  // the low seven bits name the slot
  EXPECT_STREQ(e->bank.records[2].textSlots[7], "seven");
}

TEST(Chunks, LayoutAndCopyOfTheBank) {
  auto e = idleEngine();
  e->setParameter(100, 0.5f);
  e->setParameterMidiController(100, 7);
  e->setProgramText("kick.ins", 0);
  char name[] = "Chunked";
  e->setProgramName(name);
  void* data = nullptr;
  // The size follows from the record's parts: 9260 bytes of floats, 4630 bytes of 16-bit
  // controller numbers up to 13890, 20 text slots of 260 bytes up to 19090, then the 25-byte name.
  // That is 19115, padded to 19116 for the floats' alignment. Saved host data depends on these
  // offsets, so they must not move.
  ASSERT_EQ(e->getChunk(&data, true), 19116);
  const auto* bytes = static_cast<const uint8_t*>(data);
  float v;
  std::memcpy(&v, bytes + 4 * 100, 4);
  EXPECT_FLOAT_EQ(v, 0.5f);
  int16_t cc;
  std::memcpy(&cc, bytes + 9260 + 2 * 100, 2);
  EXPECT_EQ(cc, 7);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 13890), "kick.ins");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 19090), "Chunked");

  // The bank is 128 records of 19116 bytes with program 0 first, so parameter 100 sits at the same
  // offset as in the program chunk.
  ASSERT_EQ(e->getChunk(&data, false), 2446848);
  e->setParameter(100, 0.25f);  // the copy handed out does not change
  std::memcpy(&v, static_cast<const uint8_t*>(data) + 4 * 100, 4);
  EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST(Chunks, SetChunkSizesAndTheMapCopy) {
  auto e = idleEngine();
  std::vector<uint8_t> bank(2446848, 0);
  auto* programs = reinterpret_cast<QX_DSP_VST_Program*>(bank.data());
  // Marks each program as current data; at version 0 the upgrade would rewrite parameters when the
  // program is applied.
  for (int p = 0; p < 128; ++p) programs[p].paramValues[20] = 0.13f;
  // Just program 0 carries this controller number. Taking the bank copies its map into the other
  // programs, so a MIDI assignment holds whichever program is selected.
  programs[0].midiControllerMap[42] = 9;
  programs[0].paramValues[300] = 1.0f;
  EXPECT_EQ(e->setChunk(bank.data(), 2446848, false), 2446848);
  for (int p : {1, 64, 127}) EXPECT_EQ(e->bank.records[p].midiControllerMap[42], 9) << p;
  EXPECT_FLOAT_EQ(e->getParameter(300), 1.0f);

  // A snapshot of the whole bank, so that the refused calls below are shown to leave no partial
  // write behind.
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(e->bank.records),
                                    reinterpret_cast<uint8_t*>(e->bank.records) + 2446848);
  EXPECT_EQ(e->setChunk(bank.data(), 0, false), 0);
  EXPECT_EQ(e->setChunk(bank.data(), -1, false), 0);
  // One byte short of 19116: a program chunk must match the size exactly, unlike a bank chunk,
  // which may be shorter.
  EXPECT_EQ(e->setChunk(bank.data(), 19115, true), 0) << "a program chunk of the wrong size";
  EXPECT_EQ(e->setChunk(nullptr, 19116, true), 0);
  EXPECT_EQ(std::memcmp(before.data(), e->bank.records, 2446848), 0);

  // A short bank chunk overwrites only the start of the bank, and nothing is read past it.
  std::vector<uint8_t> start(100, 0);
  EXPECT_EQ(e->setChunk(start.data(), 100, false), 100);
  // The 100 bytes cover parameters 0 to 24 of program 0, its version among them, so the check
  // looks at program 1, which lies beyond them.
  EXPECT_FLOAT_EQ(e->bank.records[1].paramValues[20], 0.13f);
}

TEST(Fade, FirstPairFallsSwitchesAndRises) {
  Running r;
  r.e->bank.records[5].paramValues[20] = 0.13f;
  // One ramp takes a little over 926 samples, about 7.2 blocks of 128, so the fall and the rise
  // each end inside a block.
  const float step = 1.0f / 926.1f;
  r.e->setProgram(5);
  EXPECT_EQ(r.e->getProgram(), 5);
  EXPECT_EQ(r.e->programInEffect(), 0) << "the switch waits for the fade's bottom";

  std::vector<float> gains;
  bool identicalOtherPairs = true;
  int switchedAfterBlock = -1;
  // 18 blocks are enough for the whole fade, which is back at full gain in block 17.
  for (int b = 1; b <= 18; ++b) {
    if (b == 2) {
      // During the fall a text tag still points at the program in effect.
      r.e->SendMsgToDSP(0, 5, 0, 0, 0.0f);
    }
    auto out = r.block();
    for (int j = 0; j < 128; ++j) {
      gains.push_back(out[0][j]);
      EXPECT_EQ(out[1][j], out[0][j]);
      // Gathered into one flag because a failure would otherwise be reported for up to 14 channels
      // at each sample.
      for (int ch = 2; ch < 16; ++ch) identicalOtherPairs &= out[ch][j] == 1.0f;
    }
    if (switchedAfterBlock < 0 && r.e->programInEffect() == 5) switchedAfterBlock = b;
  }
  EXPECT_TRUE(identicalOtherPairs);
  for (int j = 0; j < 128; ++j) ASSERT_EQ(gains[j], 1.0f) << "the block of the request";
  EXPECT_NEAR(gains[128], 1.0f - 2 * step, 1e-5f);
  // The gain is 1 - 2 steps at sample 128 and loses a step per sample, so it runs out 925 samples
  // later, at 1053. 1053 / 128 + 1 gives block 9, and the switch happens in that same block.
  const auto firstZero = std::find(gains.begin(), gains.end(), 0.0f) - gains.begin();
  EXPECT_EQ(firstZero / 128 + 1, 9) << "reaches 0 within block 9";
  EXPECT_EQ(switchedAfterBlock, 9);
  EXPECT_NEAR(gains[9 * 128], step, 1e-6f) << "rises from one step in block 10";
  // The search starts at block 10 because the gain is also 1.0 in the block of the request. Rising
  // from one step at sample 1152, it is back at 1 near sample 2077, in block 17.
  const auto firstOne = std::find(gains.begin() + 9 * 128, gains.end(), 1.0f) - gains.begin();
  EXPECT_NEAR(static_cast<double>(firstOne), 9 * 128 + 925, 1.0);
  EXPECT_EQ(firstOne / 128 + 1, 17);
  EXPECT_EQ(r.e->bank.programFadeState, 0);

  bool allNotesOff = false, slotOfOldProgram = false;
  for (const Received& q : journal().queued) {
    // Low byte 0xB0 is a control change on the first MIDI channel and 0x7B is controller 123, All
    // Notes Off. It goes out at the start of the block so notes of the old program do not hang.
    if (q.inPin == 0 && q.intValue == 0x7BB0 && q.time == 0) allNotesOff = true;
    if (q.inPin == 1 && q.pointer == r.e->bank.records[0].textSlots[5]) slotOfOldProgram = true;
  }
  EXPECT_TRUE(allNotesOff);
  EXPECT_TRUE(slotOfOldProgram);
}

TEST(Fade, RequestsDuringTheFallSwitchOnceToTheLast) {
  Running r;
  for (int p : {3, 4}) r.e->bank.records[p].paramValues[20] = 0.13f;
  r.e->setProgram(3);
  r.block();
  r.block();
  // Program 3 is still waiting for the bottom of the fall. The new request replaces it, so the
  // count below must be 1, straight from 0 to 4, and not 2.
  r.e->setProgram(4);
  int switches = 0;
  int last = r.e->programInEffect();
  for (int b = 0; b < 20; ++b) {
    r.block();
    if (r.e->programInEffect() != last) {
      ++switches;
      last = r.e->programInEffect();
    }
  }
  EXPECT_EQ(switches, 1);
  EXPECT_EQ(r.e->programInEffect(), 4);
}

TEST(Fade, ZeroSampleBlockStartsIt) {
  Running r;
  r.e->setProgram(2);
  // A host may send a block without samples. The fade must begin and the notes must be released
  // even then.
  r.block(0);
  EXPECT_LT(r.e->bank.programFadeGain, 1.0f);
  bool allNotesOff = false;
  for (const Received& q : journal().queued) allNotesOff |= q.intValue == 0x7BB0;
  EXPECT_TRUE(allNotesOff);
}

TEST(Fade, StepAt48k) {
  Running r;
  r.e->setSampleRate(48000.0f);
  r.e->resume();
  // The block has to come before the request: on an engine that is not running the switch is
  // applied at once and no fade step is used.
  r.block();
  r.e->setProgram(1);
  // 1008 samples at 48000 Hz last 21 ms, so the step has to be worked out again for a new rate to
  // keep the fade's length.
  EXPECT_FLOAT_EQ(r.e->bank.programFadeStep, 1.0f / 1008.0f);
}

// The constant source's program inputs act while the engine runs, not during a rebuild.
TEST(Programs, ConstantSourceProgramInputs) {
  LayoutTable t;
  t.module(6000).module(kConstantOutput).end();
  auto e = engineWith(t);
  e->graph.description.factory = &QX_DrumweaveModules();
  // Static because the graph's description points at these records, and they must outlive the
  // engine.
  static QX_DSPLayoutRecord records[3];
  std::memset(records, 0, sizeof records);
  records[0].type = 6008;
  records[0].links[0] = {0, 0, 5505};
  records[0].links[1].inPin = qx::kLinksEnd;
  records[1].type = 6284;
  records[1].links[0].inPin = qx::kLinksEnd;
  records[2].type = qx::kLayoutEnd;
  // The factory and the table must both be in place before the rate changes, since the rebuild
  // creates the modules from them. The count of 3 includes the end record.
  e->graph.description.table = {records, 3};
  e->setSampleRate(96000.0f);  // a rebuild
  e->resume();
  // Also proves the rebuild used the new table: with the old one the first module would be a
  // recorder and the cast would give null.
  auto* source = dynamic_cast<QX_DSP_FixedValueToINT_FLOAT*>(e->graph.modules[0]);
  ASSERT_NE(source, nullptr);
  // Delivers one message at sample 0 and processes one sample, so its effect can be read as soon
  // as send returns. The scope marks this thread as the audio thread for both calls.
  auto send = [&](int16_t pin, int32_t value) {
    qx::AudioThreadScope audio;
    source->AddLinkMsg(0, pin, 0, value, 0.0f, nullptr);
    source->ProcessBlock(0, 1);
  };
  send(QX_DSP_FixedValueToINT_FLOAT::kNextProgram, 1);  // notRunning is 1: nothing
  EXPECT_EQ(e->getProgram(), 0);
  std::vector<float> buffer(64);
  float* outputs[16];
  // The 16 outputs may share a buffer because nobody reads the sound; the block is rendered just
  // to set the engine running.
  for (auto& o : outputs) o = buffer.data();
  e->processReplacing(nullptr, outputs, 64);
  send(QX_DSP_FixedValueToINT_FLOAT::kNextProgram, 1);
  EXPECT_EQ(e->getProgram(), 1);
  send(QX_DSP_FixedValueToINT_FLOAT::kNextProgram, 0);
  EXPECT_EQ(e->getProgram(), 1) << "a zero int does nothing";
  send(QX_DSP_FixedValueToINT_FLOAT::kPreviousProgram, 1);
  EXPECT_EQ(e->getProgram(), 0);
  send(QX_DSP_FixedValueToINT_FLOAT::kSelectProgram, 42);
  EXPECT_EQ(e->getProgram(), 42);
  send(QX_DSP_FixedValueToINT_FLOAT::kMidiChannel, 3);
  EXPECT_EQ(e->midiChannelFilter(), 3);
}

// A bank whose positions are not numbers or lie outside 0..1, taken while the engine
// runs, never shows them to the host, before or after its program is applied.
TEST(Chunks, PositionsOutsideTheRangeAreTakenInsideIt) {
  Running r;
  std::vector<uint8_t> image(qx::kBankSize, 0);
  auto* programs = reinterpret_cast<QX_DSP_VST_Program*>(image.data());
  // Program p holds odd[(p + tag) % 5] at each tag. In program 3 that puts 0.25 at tag 1, NaN at
  // tag 2 and 3e18 at tag 3, the three entries checked at the end.
  const float odd[] = {std::nanf(""), 3e18f, -7.0f, INFINITY, 0.25f};
  for (int p = 0; p < qx::kProgramCount; ++p) {
    for (int tag = 0; tag < qx::kHostParamCount; ++tag) programs[p].paramValues[tag] = odd[(p + tag) % 5];
    programs[p].paramValues[20] = 0.13f;
  }
  ASSERT_EQ(r.e->setChunk(image.data(), qx::kBankSize, false), qx::kBankSize);
  auto allInRange = [&] {
    for (int tag = 0; tag < qx::kHostParamCount; ++tag) {
      const float v = r.e->getParameter(tag);
      // Written as a negated range test so NaN fails too: both comparisons are false for it,
      // whereas v < 0 || v > 1 would let it pass.
      if (!(v >= 0.0f && v <= 1.0f)) return false;
    }
    return true;
  };
  EXPECT_TRUE(allInRange()) << "from the call on";
  // 20 blocks are 2560 samples, longer than the fall and rise together, so the new program is in
  // effect afterwards.
  for (int b = 0; b < 20; ++b) r.block();
  EXPECT_TRUE(allInRange()) << "once the program is applied";
  EXPECT_EQ(r.e->bank.records[3].paramValues[1], 0.25f) << "usable positions stay";
  EXPECT_EQ(r.e->bank.records[3].paramValues[2], 0.0f) << "not a number counts as 0";
  EXPECT_EQ(r.e->bank.records[3].paramValues[3], 1.0f) << "3e18 is kept at 1";
}

// Each kind of chunk stays as it was handed out until the caller asks for that kind again.
TEST(Chunks, AProgramChunkOutlivesALaterBankChunk) {
  auto e = idleEngine();
  e->setProgram(2);
  void* program = nullptr;
  void* bank = nullptr;
  ASSERT_EQ(e->getChunk(&program, true), qx::kProgramSize);
  const std::vector<uint8_t> before(static_cast<uint8_t*>(program),
                                    static_cast<uint8_t*>(program) + qx::kProgramSize);
  ASSERT_EQ(e->getChunk(&bank, false), qx::kBankSize);
  EXPECT_NE(program, bank);
  EXPECT_EQ(std::memcmp(program, before.data(), qx::kProgramSize), 0);
  // Nothing changed between the two calls, so program 2's record inside the bank chunk equals the
  // program chunk byte for byte.
  EXPECT_EQ(std::memcmp(program, static_cast<uint8_t*>(bank) + 2 * qx::kProgramSize,
                        qx::kProgramSize), 0);

  // Another thread's chunks are its own.
  void* otherBank = nullptr;
  // Just the address is compared afterwards, not the contents, because the thread that asked for
  // the chunk has ended by then.
  std::thread([&] { e->getChunk(&otherBank, false); }).join();
  EXPECT_NE(otherBank, bank);
}
