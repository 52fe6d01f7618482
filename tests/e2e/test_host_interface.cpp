// The built plug-in module as a VST 2.4 host sees it: entry, effect record, host queries.
#include <gtest/gtest.h>

#include <cstring>

#include "host_fixture.h"

using dwtest::dispatchText;
using dwtest::openPlugin;

// The second argument, 0, makes this a host that reports no version. open() must then return null,
// not a half-built record.
TEST(HostInterface, HostWithoutVersionGetsNoEffect) {
  dwhost::OfflineHost host(dwtest::pluginPath(), 0);
  EXPECT_EQ(host.open(), nullptr);
}

// These fields are what a host reads before it sends any request, so they are compared exactly.
// The flags are 0x1 + 0x10 + 0x20 + 0x100 = 0x131, and one flag more or less fails the test.
TEST(HostInterface, EffectRecordDeclaresTheInstrument) {
  auto host = openPlugin();
  AEffect* e = host->effect();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->magic, vstFourCC("VstP"));
  EXPECT_EQ(e->numPrograms, 128);
  EXPECT_EQ(e->numParams, 2315);
  EXPECT_EQ(e->numInputs, 0);
  EXPECT_EQ(e->numOutputs, 16);
  EXPECT_EQ(e->uniqueID, vstFourCC("DrWd"));
  EXPECT_EQ(e->flags, 0x131);  // editor, replacing, program chunks, synth
  EXPECT_EQ(e->initialDelay, 0);
  EXPECT_NE(e->processReplacing, nullptr);
  // The null pointer agrees with the flags, which leave out the double-precision bit, and with the
  // 0 that effSetProcessPrecision answers in the next test.
  EXPECT_EQ(e->processDoubleReplacing, nullptr);

  // The host keeps a log of the calls the plug-in makes to it. The plug-in is only opened here, so
  // the request for MIDI has to come by then, not at the first resume.
  bool askedForMidi = false;
  for (const auto& call : host->calls())
    if (call.opcode == audioMasterWantMidi && call.value == 1) askedForMidi = true;
  EXPECT_TRUE(askedForMidi);
}

TEST(HostInterface, NamesVersionsAndCounts) {
  auto host = openPlugin();
  EXPECT_EQ(dispatchText(*host, effGetEffectName), "Drumweave_Vesk");
  EXPECT_EQ(dispatchText(*host, effGetProductString), "Drumweave_Vesk");
  EXPECT_EQ(dispatchText(*host, effGetVendorString), "Ostrevane");
  EXPECT_EQ(dispatchText(*host, effGetParamLabel, 5), "");

  // These requests are sent with the opcode alone, so each answer has to come without an index, a
  // value or a pointer.
  struct Case {
    VstInt32 opcode;
    VstIntPtr answer;
  } cases[] = {
      {effGetVendorVersion, 1300},  {effGetPlugCategory, kPlugCategSynth},
      {effGetNumMidiInputChannels, 16}, {effGetNumMidiOutputChannels, 0},
      {effGetVstVersion, 2400},     {effGetTailSize, 0},
      {effVendorSpecific, 0},       {effGetCurrentMidiProgram, 0},
      {effShellGetNextPlugin, 0},   {effSetProcessPrecision, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(host->dispatch(c.opcode), c.answer) << c.opcode;

  // "12.5" is a well-formed number and still gets 0, so text is not accepted as a parameter value.
  // An opcode outside the VST set, 999, also gets 0.
  char text[] = "12.5";
  EXPECT_EQ(host->dispatch(effString2Parameter, 3, 0, text), 0);
  EXPECT_EQ(host->dispatch(999), 0);
}

// Pin indexes count from 0 while pairs count from 1: index i belongs to pair i / 2 + 1, left when
// even, so index 5 is "3:Right".
TEST(HostInterface, OutputPinsArePairsOneToEight) {
  auto host = openPlugin();
  const char* labels[16] = {"1:Left", "1:Right", "2:Left", "2:Right", "3:Left", "3:Right",
                            "4:Left", "4:Right", "5:Left", "5:Right", "6:Left", "6:Right",
                            "7:Left", "7:Right", "8:Left", "8:Right"};
  for (int i = 0; i < 16; ++i) {
    VstPinProperties p;
    // The 0x55 fill shows which bytes the plug-in writes. With a zeroed record, a field that was
    // never set could pass for one set to 0.
    std::memset(&p, 0x55, sizeof p);
    ASSERT_EQ(host->dispatch(effGetOutputProperties, i, 0, &p), 1);
    EXPECT_STREQ(p.label, labels[i]);
    EXPECT_EQ(p.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(p.arrangementType, kSpeakerArrStereo);
    EXPECT_EQ(p.shortLabel[0], 0x55) << "short label is left alone";
  }
  // 16 is the first index past the last pin. A refused index must leave the whole record as it
  // was, hence the comparison of every byte.
  for (int index : {16, -1, 1000}) {
    VstPinProperties p, untouched;
    std::memset(&p, 0x55, sizeof p);
    untouched = p;
    EXPECT_EQ(host->dispatch(effGetOutputProperties, index, 0, &p), 0);
    EXPECT_EQ(std::memcmp(&p, &untouched, sizeof p), 0) << index;
  }
  VstPinProperties p{};
  EXPECT_EQ(host->dispatch(effGetInputProperties, 0, 0, &p), 0);
}

// 1 means yes, -1 no and 0 don't know. The whole text has to match: "receiveVstEventsX" begins
// with a known name and still gets 0.
TEST(HostInterface, CanDoAnswers) {
  auto host = openPlugin();
  struct Case {
    const char* text;
    VstIntPtr answer;
  } cases[] = {
      {"receiveVstEvents", 1},  {"receiveVstMidiEvent", 1}, {"receiveVstTimeInfo", 1},
      {"sendVstMidiEvent", -1}, {"sendVstEvents", -1},      {"offline", -1},
      {"bypass", -1},           {"midiProgramNames", -1},   {"sendVstTimeInfo", 0},
      {"", 0},                  {"receiveVstEventsX", 0},
  };
  for (const auto& c : cases) {
    // The dispatcher takes a writable pointer, so each literal is copied into a string that lives
    // through the call.
    std::string text = c.text;
    EXPECT_EQ(host->dispatch(effCanDo, 0, 0, text.data()), c.answer) << c.text;
  }
  EXPECT_EQ(host->dispatch(effCanDo, 0, 0, nullptr), 0);
}

// The request carries the addresses of two pointers, the input's in value and the output's in ptr.
// The plug-in stores the addresses of its records there, so the test neither allocates nor frees
// them.
TEST(HostInterface, SpeakerArrangementsArePluginOwned) {
  auto host = openPlugin();
  VstSpeakerArrangement* input = nullptr;
  VstSpeakerArrangement* output = nullptr;
  ASSERT_EQ(host->dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input),
                           &output),
            1);
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(input->numChannels, 0);
  EXPECT_EQ(input->type, kSpeakerArrEmpty);
  EXPECT_EQ(output->numChannels, 16);
  EXPECT_EQ(output->type, kSpeakerArrUserDefined);
  // All 16 speaker records are there to be read, as a host reads them.
  const VstSpeakerProperties* speakers = output->speakers;
  // The SDK's record declares room for only eight speakers, so index 15 lies past the declared
  // array and the plug-in's record must be larger than that type.
  EXPECT_EQ(speakers[15].type, 0);

  // Either address, or both, may be null: the request still answers 1 and must not write through
  // the missing one.
  EXPECT_EQ(host->dispatch(effGetSpeakerArrangement, 0, 0, nullptr), 1);
  EXPECT_EQ(host->dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input),
                           nullptr),
            1);
}

// The size is taken as differences of the edges, so the test doesn't fix the rectangle's origin.
// Idle and close are sent although the open was refused, and have to cope with there being no
// editor.
TEST(HostInterface, EditorReportsItsSizeButDoesNotOpenYet) {
  auto host = openPlugin();
  ERect* rect = nullptr;
  ASSERT_EQ(host->dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right - rect->left, 1100);
  EXPECT_EQ(rect->bottom - rect->top, 630);
  EXPECT_EQ(host->dispatch(effEditOpen, 0, 0, nullptr), 0);
  host->dispatch(effEditIdle);
  host->dispatch(effEditClose);
}
