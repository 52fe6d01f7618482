// Plug-in side of the VST 2.4 interface: the effect record, its C entry points and the
// virtual operations that a plug-in object overrides.
#pragma once

#include "aeffeditor.h"
#include "vst2_abi.h"

class AudioEffect {
 public:
  AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  virtual ~AudioEffect();
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  // [any-thread] Routes one host request to the virtual operation it names.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt);

  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float rate) { sampleRate = rate; }
  virtual void setBlockSize(VstInt32 size) { blockSize = size; }

  virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;

  virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
  virtual float getParameter(VstInt32 /*index*/) { return 0; }
  virtual void setParameterAutomated(VstInt32 index, float value);

  virtual void setProgram(VstInt32 program) { curProgram = program; }
  virtual VstInt32 getProgram() { return curProgram; }
  virtual void setProgramName(char* /*name*/) {}
  virtual void getProgramName(char* name) { *name = 0; }
  virtual void getParameterLabel(VstInt32 /*index*/, char* label) { *label = 0; }
  virtual void getParameterDisplay(VstInt32 /*index*/, char* text) { *text = 0; }
  virtual void getParameterName(VstInt32 /*index*/, char* text) { *text = 0; }
  virtual VstInt32 getChunk(void** data, bool /*isPreset*/) {
    *data = nullptr;
    return 0;
  }
  virtual VstInt32 setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/) {
    return 0;
  }

  AEffect* getAeffect() { return &cEffect; }
  float getSampleRate() const { return sampleRate; }
  VstInt32 getBlockSize() const { return blockSize; }
  AEffEditor* getEditor() { return editor; }

  void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
  void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
  void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
  void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
  void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
  void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
  // Takes ownership: the editor is deleted with this object.
  void setEditor(AEffEditor* newEditor);

  // [any-thread] Sends one request to the host; 0 when there is no host.
  VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                     void* ptr = nullptr, float opt = 0) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
  }
  VstInt32 getMasterVersion() { return static_cast<VstInt32>(callHost(audioMasterVersion)); }

  // Parameter display text: at most kVstMaxParamStrLen characters and a NUL.
  static void float2string(float value, char* text, VstInt32 maxLen = kVstMaxParamStrLen);
  static void int2string(VstInt32 value, char* text, VstInt32 maxLen = kVstMaxParamStrLen);

 protected:
  void setFlag(VstInt32 flag, bool state) {
    cEffect.flags = state ? (cEffect.flags | flag) : (cEffect.flags & ~flag);
  }

  audioMasterCallback audioMaster;
  AEffEditor* editor = nullptr;
  float sampleRate = 44100.0f;
  VstInt32 blockSize = 1024;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 curProgram = 0;
  AEffect cEffect;
};

// Supplied by the plug-in module: its plug-in object for a host; null when it cannot be made.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
