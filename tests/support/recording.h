// Test access to the plug-in's own module classes: a wrapper of any class that logs what
// the real class is sent and applies, and the drum graph built with chosen type ids made
// as such wrappers (or any other class).
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "QX_DSPLayout.h"
#include "QX_DSP_VST.h"
#include "QX_VoiceAllocator.h"
#include "test_modules.h"

namespace dwtest {

// The module class Module, logging into journal(): each message queued for it
// (journal().queued) and each message it applies (journal().applied, with the ring
// position and the sample time of the application).
template <class Module>
class Recording : public Module {
 public:
  using Module::Module;

  void AddLinkMsg(uint64_t time, int16_t inPin, int16_t active, int32_t intValue,
                  float floatValue, void* pointer) override {
    journal().queued.push_back(
        {this->moduleIndex, time, inPin, active, intValue, floatValue, pointer, -1});
    Module::AddLinkMsg(time, inPin, active, intValue, floatValue, pointer);
  }
  void UpdateInputs(QX_LinkMsg* m, int64_t position) override {
    journal().applied.push_back({this->moduleIndex, m->time, m->inPin, m->active, m->intValue,
                                 m->floatValue, m->pointer, position, this->blockStartTime});
    Module::UpdateInputs(m, position);
  }
};

// Creators as the registry has them, for a class built with (engine, group flag) and for
// one that also takes the voice allocator and the voice.
template <class T>
QX_ModuleBase* createPlain(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator*, int) {
  return new T(engine, inVoiceGroup);
}
template <class T>
QX_ModuleBase* createOutsideVoices(QX_EngineFace* engine, int, QX_VoiceAllocator*, int) {
  return new T(engine, 0);
}
template <class T>
QX_ModuleBase* createWithAllocator(QX_EngineFace* engine, int inVoiceGroup,
                                   QX_VoiceAllocator* allocator, int voice) {
  return new T(engine, inVoiceGroup, allocator, voice);
}

// A factory whose overrides (ranges of type ids with their creators) come before the
// ranges of a base factory: an id of an override is built by it, any other as before.
class FactoryWith {
 public:
  FactoryWith(const QX_ModuleFactory& base, std::initializer_list<QX_ModuleType> overrides);
  FactoryWith(const FactoryWith&) = delete;
  FactoryWith& operator=(const FactoryWith&) = delete;
  const QX_ModuleFactory& factory() const { return built; }

 private:
  std::vector<QX_ModuleType> types;
  QX_ModuleFactory built{};
};

// The plug-in object with the drum graph built (44,100 Hz unless told), the classes of the
// overrides in place of the plug-in's for their type ids.
struct DrumGraph {
  explicit DrumGraph(std::initializer_list<QX_ModuleType> overrides = {}, int blockSize = 128,
                     float sampleRate = 44100.0f);
  // One host block of frames samples; returns the 16 outputs.
  std::vector<std::vector<float>> block(int frames = 128);
  std::unique_ptr<FactoryWith> factory;
  std::unique_ptr<QX_DSP_VST> e;
};

}  // namespace dwtest
