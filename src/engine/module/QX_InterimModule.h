// Base of the module classes whose processing is not written yet: they take their
// place in the graph, give every linked output a zeroed buffer and sleep.
#pragma once

#include "QX_ModuleBase.h"

class QX_VoiceAllocator;

class QX_InterimModule : public QX_ModuleBase {
 public:
  using QX_ModuleBase::QX_ModuleBase;
  void OutputLinked(int16_t outPin) override { allocateOutputBuffer(outPin); }
};

// An interim class of a voice that talks to its voice allocator.
class QX_InterimVoiceModule : public QX_InterimModule {
 public:
  QX_InterimVoiceModule(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator* allocator,
                        int voice)
      : QX_InterimModule(engine, inVoiceGroup), allocator(allocator), voice(voice) {}

 protected:
  QX_VoiceAllocator* allocator;
  int voice;
};

// Declares an interim class that has nothing of its own yet.
#define QX_INTERIM_MODULE(Name)                 \
  class Name : public QX_InterimModule {        \
   public:                                      \
    using QX_InterimModule::QX_InterimModule;   \
  };
