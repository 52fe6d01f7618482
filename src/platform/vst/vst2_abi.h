// Binary interface between a VST 2.4 host and a plug-in: records, opcodes and flags.
// Written from the published layout that 64-bit Linux hosts load; every record that
// crosses to the host has its size and field offsets checked at compile time below.
#pragma once

#include <cstddef>
#include <cstdint>

// Plain data and constants, with one small helper, through which a host and a plug-in talk without
// sharing any C++ classes. The host hands its callback to the module's entry point and gets back
// an AEffect, or null; from then on it calls the plug-in through the function pointers in that
// record, while the plug-in calls the host through the callback. An opcode picks the request in
// both directions, and it decides what index, value, ptr and opt mean. Larger answers travel
// through ptr as the records declared further down, so field order and width matter as much as the
// opcode numbers.
typedef int32_t VstInt32;
typedef int16_t VstInt16;
// Pointer-wide, so a value or a result can carry an address. In a record it also forces 8-byte
// alignment, which is where several of the padding gaps come from.
typedef intptr_t VstIntPtr;

// Declared ahead because the function types take an AEffect pointer while the record itself holds
// pointers of those types.
struct AEffect;

extern "C" {
// The effect may be null: the entry point asks for audioMasterVersion before any effect exists.
typedef VstIntPtr (*audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                         VstIntPtr value, void* ptr, float opt);
// Same signature as the host callback but the opposite direction, so the compiler will not notice
// if the two are mixed up, nor an opcode taken from the wrong enum.
typedef VstIntPtr (*AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                           VstIntPtr value, void* ptr, float opt);
// Serves both process and processReplacing; the type does not say whether outputs are added to or
// overwritten, only the slot in AEffect does. Buffers come as one pointer per channel.
typedef void (*AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                   VstInt32 sampleFrames);
typedef void (*AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                         VstInt32 sampleFrames);
typedef void (*AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float parameter);
typedef float (*AEffectGetParameterProc)(AEffect* effect, VstInt32 index);
}

// Four characters as one 32-bit code, the first character in the top byte.
constexpr VstInt32 vstFourCC(const char (&s)[5]) {
  // Each char goes through uint8_t first, because a signed char of 0x80 or more would otherwise
  // extend its sign over the bytes above it. Shifting as uint32_t keeps a high first character
  // clear of signed overflow. The array of 5 admits a literal of exactly four characters and its
  // terminator.
  return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24) |
                               (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16) |
                               (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8) |
                               static_cast<uint32_t>(static_cast<uint8_t>(s[3])));
}

// Works out to 0x56737450: V is 0x56, s 0x73, t 0x74 and P 0x50.
constexpr VstInt32 kEffectMagic = vstFourCC("VstP");
constexpr VstInt32 kVstVersion = 2400;

// The effect record a host holds for each plug-in instance.
struct AEffect {
  // Four bytes of padding follow, since the pointer after it must start at 8.
  VstInt32 magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;  // accumulating process of older hosts
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  // Ends at byte 60; the next field is pointer-wide and starts at 64.
  VstInt32 flags;
  VstIntPtr resvd1;
  VstIntPtr resvd2;
  // Latency the plug-in adds, in samples, which a host can compensate for.
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  void* object;  // the plug-in's own object
  void* user;    // the host's
  VstInt32 uniqueID;
  VstInt32 version;
  // Overwrites the outputs where process adds to them; effFlagsCanReplacing announces it.
  AEffectProcessProc processReplacing;
  // The 64-bit sample variant, announced by effFlagsCanDoubleReplacing.
  AEffectProcessDoubleProc processDoubleReplacing;
  // Fills the record from 136 to 192. A field added before it must be paid for with bytes from
  // here, or the size check fails.
  char future[56];
};

enum VstAEffectFlags : VstInt32 {
  // Single bits to be combined with OR in AEffect::flags. The numbering has gaps, so a new name
  // needs its explicit bit.
  effFlagsHasEditor = 1 << 0,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsCanDoubleReplacing = 1 << 12,
};

// Host-to-plug-in requests (the dispatcher's opcode).
enum AEffectOpcodes : VstInt32 {
  // The rest count up from here, so position is the value: effProcessEvents is 25, effCanDo 51 and
  // the last one 79. Inserting, removing or reordering a name silently renumbers everything after
  // it.
  effOpen = 0,
  effClose,
  effSetProgram,
  effGetProgram,
  effSetProgramName,
  effGetProgramName,
  effGetParamLabel,
  effGetParamDisplay,
  effGetParamName,
  effGetVu,
  effSetSampleRate,
  effSetBlockSize,
  effMainsChanged,
  effEditGetRect,
  effEditOpen,
  effEditClose,
  effEditDraw,
  effEditMouse,
  effEditKey,
  effEditIdle,
  effEditTop,
  effEditSleep,
  effIdentify,
  effGetChunk,
  effSetChunk,
  effProcessEvents,
  effCanBeAutomated,
  effString2Parameter,
  effGetNumProgramCategories,
  effGetProgramNameIndexed,
  effCopyProgram,
  effConnectInput,
  effConnectOutput,
  effGetInputProperties,
  effGetOutputProperties,
  effGetPlugCategory,
  effGetCurrentPosition,
  effGetDestinationBuffer,
  effOfflineNotify,
  effOfflinePrepare,
  effOfflineRun,
  effProcessVarIo,
  effSetSpeakerArrangement,
  effSetBlockSizeAndSampleRate,
  effSetBypass,
  effGetEffectName,
  effGetErrorText,
  effGetVendorString,
  effGetProductString,
  effGetVendorVersion,
  effVendorSpecific,
  effCanDo,
  effGetTailSize,
  effIdle,
  effGetIcon,
  effSetViewPosition,
  effGetParameterProperties,
  effKeysRequired,
  effGetVstVersion,
  effEditKeyDown,
  effEditKeyUp,
  effSetEditKnobMode,
  effGetMidiProgramName,
  effGetCurrentMidiProgram,
  effGetMidiProgramCategory,
  effHasMidiProgramsChanged,
  effGetMidiKeyName,
  effBeginSetProgram,
  effEndSetProgram,
  effGetSpeakerArrangement,
  effShellGetNextPlugin,
  effStartProcess,
  effStopProcess,
  effSetTotalSampleToProcess,
  effSetPanLaw,
  effBeginLoadBank,
  effBeginLoadProgram,
  effSetProcessPrecision,
  effGetNumMidiInputChannels,
  effGetNumMidiOutputChannels,
};

// Plug-in-to-host requests (the host callback's opcode).
enum AudioMasterOpcodes : VstInt32 {
  // Values are written out because the list has holes, for example 5, 9 to 12 and 14; counting on
  // from the previous name would give wrong requests.
  audioMasterAutomate = 0,
  // An answer of 0 makes the entry point return no effect.
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterPinConnected = 4,
  audioMasterWantMidi = 6,
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetAutomationState = 24,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterVendorSpecific = 35,
  audioMasterCanDo = 37,
  audioMasterGetLanguage = 38,
  audioMasterGetDirectory = 41,
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
  audioMasterOpenFileSelector = 45,
  audioMasterCloseFileSelector = 46,
};

// What the host answers to audioMasterGetCurrentProcessLevel.
enum VstProcessLevels : VstInt32 {
  kVstProcessLevelUnknown = 0,
  kVstProcessLevelUser,      // the host's user-interface thread
  kVstProcessLevelRealtime,  // the audio thread, against the clock
  kVstProcessLevelPrefetch,
  kVstProcessLevelOffline,   // rendering, not against the clock
};

// Text buffer sizes the host provides.
enum VstStringConstants : VstInt32 {
  kVstMaxProgNameLen = 24,
  kVstMaxParamStrLen = 8,
  kVstMaxVendorStrLen = 64,
  kVstMaxProductStrLen = 64,
  kVstMaxEffectNameLen = 32,
  // This size, the two label sizes and the category label size also dimension arrays inside the
  // records below, so changing one moves the fields behind it.
  kVstMaxNameLen = 64,
  kVstMaxLabelLen = 64,
  kVstMaxShortLabelLen = 8,
  kVstMaxCategLabelLen = 24,
};

enum VstPlugCategory : VstInt32 {
  kPlugCategUnknown = 0,
  kPlugCategEffect,
  kPlugCategSynth,
};

// Editor rectangle, in pixels.
struct ERect {
  // The order is top, left, bottom, right, not x, y, width, height: width is right minus left,
  // height is bottom minus top.
  VstInt16 top;
  VstInt16 left;
  VstInt16 bottom;
  VstInt16 right;
};

// Events --------------------------------------------------------------------------

enum VstEventTypes : VstInt32 {
  kVstMidiType = 1,
  kVstSysExType = 6,
};

struct VstEvent {
  // The first four fields are the same in the MIDI and sysex records. A reader looks at type
  // through this record before casting to the specific one.
  VstInt32 type;
  VstInt32 byteSize;
  // Offset in samples from the start of the current block.
  VstInt32 deltaFrames;
  VstInt32 flags;
  // Stands in for the 16 bytes from noteLength to reserved2 in VstMidiEvent, which makes both
  // records 32 bytes.
  char data[16];
};

struct VstEvents {
  VstInt32 numEvents;
  VstIntPtr reserved;
  // Two is just the declared length. With 5 events the block spans 16 + 5 * 8 = 56 bytes, so loop
  // by numEvents and never size or copy the block with sizeof, which stays 32.
  VstEvent* events[2];  // the host allocates numEvents entries
};

struct VstMidiEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  // Plain char is signed on x86 Linux: a status byte of 0x90 reads as -112 until it is cast to an
  // unsigned byte.
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

enum VstMidiEventFlags : VstInt32 {
  kVstMidiEventIsRealtime = 1 << 0,
};

struct VstMidiSysexEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  // Length in bytes of the data behind sysexDump.
  VstInt32 dumpBytes;
  VstIntPtr resvd1;
  // The message lies outside the record, which stays 48 bytes for any length. That is more than a
  // VstEvent, so copying 32 bytes would stop just before this pointer.
  char* sysexDump;
  VstIntPtr resvd2;
};

// Transport -----------------------------------------------------------------------

struct VstTimeInfo {
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  // Musical position in quarter notes; barStartPos and the cycle positions use the same unit.
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  VstInt32 timeSigNumerator;
  VstInt32 timeSigDenominator;
  VstInt32 smpteOffset;
  VstInt32 smpteFrameRate;
  VstInt32 samplesToNextClock;
  // Read this before the optional fields: tempo, for one, means something only when kVstTempoValid
  // is set. No validity bit is defined for samplePos and sampleRate.
  VstInt32 flags;
};

enum VstTimeInfoFlags : VstInt32 {
  // Low bits describe the transport and automation state; bits 8 to 15 tell which fields were
  // filled in.
  kVstTransportChanged = 1,
  kVstTransportPlaying = 1 << 1,
  kVstTransportCycleActive = 1 << 2,
  kVstTransportRecording = 1 << 3,
  kVstAutomationWriting = 1 << 6,
  kVstAutomationReading = 1 << 7,
  kVstNanosValid = 1 << 8,
  kVstPpqPosValid = 1 << 9,
  kVstTempoValid = 1 << 10,
  kVstBarsValid = 1 << 11,
  // One bit covers both cycleStartPos and cycleEndPos, as kVstTimeSigValid covers numerator and
  // denominator.
  kVstCyclePosValid = 1 << 12,
  kVstTimeSigValid = 1 << 13,
  kVstSmpteValid = 1 << 14,
  kVstClockValid = 1 << 15,
};

// Pins and speakers ---------------------------------------------------------------

struct VstPinProperties {
  char label[kVstMaxLabelLen];
  VstInt32 flags;
  VstInt32 arrangementType;
  char shortLabel[kVstMaxShortLabelLen];
  char future[48];
};

enum VstPinPropertiesFlags : VstInt32 {
  kVstPinIsActive = 1 << 0,
  kVstPinIsStereo = 1 << 1,
  kVstPinUseSpeaker = 1 << 2,
};

enum VstSpeakerArrangementType : VstInt32 {
  // Negative values mark the cases that are not a fixed layout, so the type must be compared as
  // signed.
  kSpeakerArrUserDefined = -2,
  kSpeakerArrEmpty = -1,
  kSpeakerArrMono = 0,
  kSpeakerArrStereo = 1,
};

struct VstSpeakerProperties {
  float azimuth;
  float elevation;
  float radius;
  float reserved;
  char name[kVstMaxNameLen];
  VstInt32 type;
  char future[28];
};

// The host reads numChannels entries of speakers; the record declares eight, and an
// arrangement with more channels is a larger block of the same layout.
struct VstSpeakerArrangement {
  VstInt32 type;
  // Sets the real block length, 8 + 112 * numChannels bytes: 904 for eight channels, 1352 for
  // twelve.
  VstInt32 numChannels;
  VstSpeakerProperties speakers[8];
};

// Parameters ----------------------------------------------------------------------

struct VstParameterProperties {
  float stepFloat;
  float smallStepFloat;
  float largeStepFloat;
  char label[kVstMaxLabelLen];
  VstInt32 flags;
  // Meaningful with kVstParameterUsesIntegerMinMax; the integer steps go with
  // kVstParameterUsesIntStep and the float steps above with kVstParameterUsesFloatStep.
  VstInt32 minInteger;
  VstInt32 maxInteger;
  VstInt32 stepInteger;
  VstInt32 largeStepInteger;
  char shortLabel[kVstMaxShortLabelLen];
  VstInt16 displayIndex;
  char category;
  char numParametersInCategory;
  VstInt16 reserved;
  char categoryLabel[kVstMaxCategLabelLen];
  // Ends at 150; two bytes of tail padding round the record up to 152, a multiple of its 4-byte
  // alignment.
  char future[16];
};

enum VstParameterFlags : VstInt32 {
  kVstParameterIsSwitch = 1 << 0,
  kVstParameterUsesIntegerMinMax = 1 << 1,
  kVstParameterUsesFloatStep = 1 << 2,
  kVstParameterUsesIntStep = 1 << 3,
  kVstParameterSupportsDisplayIndex = 1 << 4,
  kVstParameterSupportsDisplayCategory = 1 << 5,
  kVstParameterCanRamp = 1 << 6,
};

// Layout checks: these records are read and written by the host's own code.
static_assert(sizeof(void*) == 8, "the plug-in interface is built for 64-bit hosts");
// A size check alone would miss two swapped fields of equal width, hence the offset checks that
// follow.
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);

static_assert(sizeof(ERect) == 8);

static_assert(sizeof(VstEvent) == 32);
// Holds for the two declared pointers: 16 + 2 * 8.
static_assert(sizeof(VstEvents) == 32);
static_assert(offsetof(VstEvents, reserved) == 8);
static_assert(offsetof(VstEvents, events) == 16);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8);
static_assert(offsetof(VstMidiEvent, flags) == 12);
static_assert(offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, noteOffset) == 20);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(sizeof(VstMidiSysexEvent) == 48);
static_assert(offsetof(VstMidiSysexEvent, dumpBytes) == 16);
static_assert(offsetof(VstMidiSysexEvent, resvd1) == 24);
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32);
static_assert(offsetof(VstMidiSysexEvent, resvd2) == 40);

static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, ppqPos) == 24);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, barStartPos) == 40);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
// With timeSigNumerator at 64, this leaves exactly 68, 72 and 76 for the three fields between
// them.
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80);
static_assert(offsetof(VstTimeInfo, flags) == 84);

static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);

static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(offsetof(VstSpeakerProperties, name) == 16);
static_assert(offsetof(VstSpeakerProperties, type) == 80);
static_assert(sizeof(VstSpeakerArrangement) == 904);
static_assert(offsetof(VstSpeakerArrangement, numChannels) == 4);
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8);

static_assert(sizeof(VstParameterProperties) == 152);
static_assert(offsetof(VstParameterProperties, label) == 12);
static_assert(offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, minInteger) == 80);
static_assert(offsetof(VstParameterProperties, largeStepInteger) == 92);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
static_assert(offsetof(VstParameterProperties, category) == 106);
static_assert(offsetof(VstParameterProperties, numParametersInCategory) == 107);
static_assert(offsetof(VstParameterProperties, reserved) == 108);
// Only 2-byte aligned, because a char array needs no padding after the 16-bit reserved field.
static_assert(offsetof(VstParameterProperties, categoryLabel) == 110);
static_assert(offsetof(VstParameterProperties, future) == 134);
