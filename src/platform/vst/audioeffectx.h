// The VST 2.x extensions of the plug-in side: events, pins, categories, host queries.
#pragma once

#include "audioeffect.h"

class AudioEffectX : public AudioEffect {
 public:
  AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
      : AudioEffect(audioMaster, numPrograms, numParams) {}

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt) override;

  virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }
  virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
  virtual bool string2parameter(VstInt32 /*index*/, char* /*text*/) { return false; }
  virtual bool getParameterProperties(VstInt32 /*index*/, VstParameterProperties* /*p*/) {
    return false;
  }
  virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) {
    return false;
  }
  virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*p*/) { return false; }
  virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*p*/) { return false; }
  virtual bool setSpeakerArrangement(VstSpeakerArrangement* /*in*/,
                                     VstSpeakerArrangement* /*out*/) {
    return false;
  }
  virtual bool getSpeakerArrangement(VstSpeakerArrangement** /*in*/,
                                     VstSpeakerArrangement** /*out*/) {
    return false;
  }
  virtual bool setBypass(bool /*onOff*/) { return false; }
  virtual VstPlugCategory getPlugCategory() {
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
  }
  virtual bool getEffectName(char* /*name*/) { return false; }
  virtual bool getVendorString(char* /*text*/) { return false; }
  virtual bool getProductString(char* /*text*/) { return false; }
  virtual VstInt32 getVendorVersion() { return 0; }
  virtual VstIntPtr vendorSpecific(VstInt32 /*lArg*/, VstIntPtr /*lArg2*/, void* /*ptr*/,
                                   float /*opt*/) {
    return 0;
  }
  virtual VstInt32 canDo(char* /*text*/) { return 0; }
  virtual VstInt32 getTailSize() { return 0; }
  virtual VstInt32 getVstVersion() { return kVstVersion; }
  virtual VstInt32 getNumMidiInputChannels() { return 0; }
  virtual VstInt32 getNumMidiOutputChannels() { return 0; }

  void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
  // noTail(true) tells the host the plug-in is silent while its input is.
  void noTail(bool state = true) { setFlag(effFlagsNoSoundInStop, state); }
  // Asks the host for MIDI events (the deprecated request that VST 2.4 synths still send).
  void __wantEventsDeprecated(VstInt32 filter = 1) { callHost(audioMasterWantMidi, 0, filter); }

  // [audio] The host's transport, or null when the host gives none.
  VstTimeInfo* getTimeInfo(VstInt32 filter) {
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
  }
  // [audio] How the host is processing now (a VstProcessLevels value; 0 unknown).
  VstInt32 getCurrentProcessLevel() {
    return static_cast<VstInt32>(callHost(audioMasterGetCurrentProcessLevel));
  }
  bool sizeWindow(VstInt32 width, VstInt32 height) {
    return callHost(audioMasterSizeWindow, width, height) != 0;
  }
  bool updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }
  bool beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }
  bool endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }
};
