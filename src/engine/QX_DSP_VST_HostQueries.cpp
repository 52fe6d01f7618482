// What the plug-in tells the host about itself: names, pins, speakers, capabilities.
#include <cstdio>
#include <cstring>

#include "QX_DSP_VST.h"

namespace {

constexpr char kEffectName[] = "Drumweave_Vesk";
constexpr char kVendorName[] = "Ostrevane";

// Copies text into a host buffer of the given size, always terminated.
void copyText(char* dest, const char* text, size_t destSize) {
  std::snprintf(dest, destSize, "%s", text);
}

}  // namespace

bool QX_DSP_VST::getEffectName(char* name) {
  copyText(name, kEffectName, kVstMaxEffectNameLen);
  return true;
}

bool QX_DSP_VST::getProductString(char* text) {
  copyText(text, kEffectName, kVstMaxProductStrLen);
  return true;
}

bool QX_DSP_VST::getVendorString(char* text) {
  copyText(text, kVendorName, kVstMaxVendorStrLen);
  return true;
}

bool QX_DSP_VST::getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) {
  return false;
}

bool QX_DSP_VST::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
  if (index < 0 || index >= qx::kOutputCount) return false;
  std::snprintf(properties->label, kVstMaxLabelLen, (index & 1) ? "%d:Right" : "%d:Left",
                index / 2 + 1);
  properties->flags = kVstPinIsActive | kVstPinIsStereo;
  properties->arrangementType = kSpeakerArrStereo;
  return true;
}

// Hands the host pointers to arrangements the plug-in owns; the host's own records are
// never written through.
bool QX_DSP_VST::getSpeakerArrangement(VstSpeakerArrangement** input,
                                       VstSpeakerArrangement** output) {
  inputArrangement.type = kSpeakerArrEmpty;
  inputArrangement.numChannels = 0;
  outputArrangement.type = kSpeakerArrUserDefined;
  outputArrangement.numChannels = qx::kOutputCount;
  if (input) *input = inputArrangement.asHostRecord();
  if (output) *output = outputArrangement.asHostRecord();
  return true;
}

VstInt32 QX_DSP_VST::canDo(char* text) {
  static const char* const kCan[] = {"receiveVstEvents", "receiveVstMidiEvent",
                                     "receiveVstTimeInfo"};
  static const char* const kCannot[] = {"sendVstMidiEvent", "sendVstEvents", "offline",
                                        "bypass", "midiProgramNames"};
  for (const char* t : kCan)
    if (std::strcmp(text, t) == 0) return 1;
  for (const char* t : kCannot)
    if (std::strcmp(text, t) == 0) return -1;
  return 0;
}
