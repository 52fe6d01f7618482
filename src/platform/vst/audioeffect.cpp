/*
 * Connects a host that makes plain C calls to a C++ plug-in object. The constructor fills the
 * effect record with the C functions below and the object's own address; each function gets the
 * object back from that address and makes a virtual call, so overrides in derived classes take
 * part. The dispatcher turns request numbers into such calls, and the close request ends the
 * object together with the record inside it. The text helpers at the end write numbers into
 * buffers that must hold maxLen characters plus a NUL.
 */
#include "audioeffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The constructor stores an AudioEffect pointer in this void field, so the cast back must name
// that same class and not a derived one.
AudioEffect* objectOf(AEffect* e) { return static_cast<AudioEffect*>(e->object); }

extern "C" VstIntPtr dispatchEffect(AEffect* e, VstInt32 opcode, VstInt32 index,
                                    VstIntPtr value, void* ptr, float opt) {
  return objectOf(e)->dispatcher(opcode, index, value, ptr, opt);
}

// Older hosts call the accumulating entry; a synth without inputs renders the same
// block either way, so it runs the replacing routine.
extern "C" void processEffect(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
  objectOf(e)->processReplacing(inputs, outputs, frames);
}

extern "C" void processReplacingEffect(AEffect* e, float** inputs, float** outputs,
                                       VstInt32 frames) {
  objectOf(e)->processReplacing(inputs, outputs, frames);
}

// The host's index goes on unchecked, here and in the getter, so an override that looks up a table
// must test the range itself.
extern "C" void setParameterEffect(AEffect* e, VstInt32 index, float value) {
  objectOf(e)->setParameter(index, value);
}

extern "C" float getParameterEffect(AEffect* e, VstInt32 index) {
  return objectOf(e)->getParameter(index);
}

// Shown when a number does not fit the display.
constexpr char kNumberTooWide[] = "Huge";

// Cuts the word to the width, so maxLen 2 gives "Hu". maxLen must not be negative, because the
// cast to size_t would make it huge.
void writeTooWide(char* text, VstInt32 maxLen) {
  const size_t n = std::min<size_t>(sizeof(kNumberTooWide) - 1, static_cast<size_t>(maxLen));
  std::memcpy(text, kNumberTooWide, n);
  text[n] = 0;
}

// Writes the decimal digits of v at text and returns their count.
int writeDigits(uint64_t v, char* text) {
  // The largest 64-bit value has 20 digits, so 24 places are enough.
  char rev[24];
  int n = 0;
  // The test comes after the first pass so that zero still yields one digit.
  do {
    rev[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  // Remainders arrive lowest digit first: 407 is collected as 7, 0, 4 and turned round here. No
  // NUL is added; callers end the text.
  for (int i = 0; i < n; ++i) text[i] = rev[n - 1 - i];
  return n;
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms,
                         VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
  // Clearing comes first, since setFlag only changes single bits and relies on flags starting at
  // zero.
  std::memset(&cEffect, 0, sizeof(cEffect));
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = dispatchEffect;
  cEffect.process = processEffect;
  cEffect.setParameter = setParameterEffect;
  cEffect.getParameter = getParameterEffect;
  cEffect.numPrograms = numPrograms;
  cEffect.numParams = numParams;
  // These are defaults; a derived constructor runs later and can replace them through the setters.
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.ioRatio = 1.0f;
  cEffect.object = this;
  cEffect.uniqueID = vstFourCC("NoEf");
  cEffect.version = 1;
  cEffect.processReplacing = processReplacingEffect;
}

// The derived part is already destroyed here, so an editor's destructor must not rely on the
// plug-in's overrides.
AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  setFlag(effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  setParameter(index, value);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effOpen: open(); return 0;
    case effClose:
      // The host releases the effect with this request: the object ends here.
      close();
      // Needs an object made with new. The return follows at once because no member may be touched
      // any more.
      delete this;
      return 1;
    case effSetProgram:
      // The range is tested at full width before the cast, so a large value cannot wrap round into
      // a valid program number.
      if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
      return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName:
      if (text) setProgramName(text);
      return 0;
    case effGetProgramName:
      if (text) getProgramName(text);
      return 0;
    case effGetParamLabel:
      if (text) getParameterLabel(index, text);
      return 0;
    case effGetParamDisplay:
      if (text) getParameterDisplay(index, text);
      return 0;
    case effGetParamName:
      if (text) getParameterName(index, text);
      return 0;
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(static_cast<VstInt32>(value)); return 0;
    case effMainsChanged:
      if (value) resume();
      else suspend();
      return 0;
    case effEditGetRect: return editor && ptr ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen: return editor ? editor->open(ptr) : 0;
    case effEditClose:
      if (editor) editor->close();
      return 0;
    case effEditIdle:
      if (editor) editor->idle();
      return 0;
    case effGetChunk: return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    // Unlike effGetChunk, this passes ptr on even when it is null, so an override must check it.
    case effSetChunk: return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default: return 0;
  }
}

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen) {
  const double v = value;
  if (!std::isfinite(v)) return writeTooWide(text, maxLen);
  const bool negative = v < 0;
  const double magnitude = std::fabs(v);
  const double wholePart = std::floor(magnitude);
  // Room for the integer digits: the sign and the point take their places first.
  const int room = maxLen - (negative ? 1 : 0) - 1;
  // With maxLen 8, -1234567 has room for 6 digits and reaches 10^6, so it becomes "Huge", while
  // -123456 just fits as "-123456.".
  if (room < 1 || wholePart >= std::pow(10.0, room)) return writeTooWide(text, maxLen);

  int n = 0;
  if (negative) text[n++] = '-';
  n += writeDigits(static_cast<uint64_t>(wholePart), text + n);
  text[n++] = '.';
  // Fraction digits fill the rest of the width, truncated, not rounded.
  double fraction = magnitude - wholePart;
  while (n < maxLen) {
    fraction *= 10.0;
    // The cap keeps each digit a single character. With maxLen 8, 3.75 comes out as "3.750000".
    const int digit = std::min(9, static_cast<int>(fraction));
    text[n++] = static_cast<char>('0' + digit);
    fraction -= digit;
  }
  text[n] = 0;
}

void AudioEffect::int2string(VstInt32 value, char* text, VstInt32 maxLen) {
  char digits[16];
  int n = 0;
  if (value < 0) digits[n++] = '-';
  // Widening to 64 bits before negating matters for -2147483648, whose positive value does not fit
  // in 32 bits.
  n += writeDigits(static_cast<uint64_t>(value < 0 ? -static_cast<int64_t>(value) : value),
                   digits + n);
  // The digits are built locally so that their length is known before text is written: at maxLen
  // 8, -12345678 needs 9 characters and becomes "Huge".
  if (n > maxLen) return writeTooWide(text, maxLen);
  std::memcpy(text, digits, static_cast<size_t>(n));
  text[n] = 0;
}
