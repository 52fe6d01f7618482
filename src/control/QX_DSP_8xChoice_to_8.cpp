/*
 * Multiplies pairs of inputs, at audio rate only where one factor is an audio signal and the other
 * is not a constant zero. Messages store levels, choices and sources and restart the outputs they
 * touch; SubProcess then multiplies buffers or writes the constant product until that output's
 * hold is used up. Once no output has work the module sleeps, and the next stored message selects
 * the routine again.
 */
#include "QX_DSP_8xChoice_to_8.h"

#include "QX_BlockMath.h"

QX_DSP_8xChoice_to_8::QX_DSP_8xChoice_to_8(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup) {
  for (int i = 0; i < kOutputs; ++i)
    outputs[i].buffer = allocateOutputBuffer(static_cast<int16_t>(kOutSelected + i));
}

void QX_DSP_8xChoice_to_8::open() { useRoutine(&QX_DSP_8xChoice_to_8::SubProcess); }

void QX_DSP_8xChoice_to_8::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  if (pointer && inPin + 1 > linkedCount) linkedCount = inPin + 1;
}

void QX_DSP_8xChoice_to_8::restart(Output& o) {
  // The new constant is written for maxBlock samples before the output may rest; -1 forgets the
  // last announcement, so the next one counts as new.
  o.hold = engine->maxBlock();
  o.announced = -1;
}

void QX_DSP_8xChoice_to_8::UpdateInputs(QX_LinkMsg* m, int64_t position) {
  const int pin = m->inPin;
  if (pin >= kInLevel && pin < kInLevel + kOutputs) {
    Output& o = outputs[pin - kInLevel];
    o.levelAudio = m->active != 0;
    o.level = o.levelAudio ? 1.0f : sampleAt(m->inPin, position);
    restart(o);
  } else if (pin >= kInChoice && pin < kInChoice + kOutputs) {
    // The highest linked source bounds the choice; below 0 counts as 0.
    const int32_t highest = linkedCount - 1 - kInSource;
    int32_t c = m->intValue;
    // The upper bound goes first: with no source linked, highest is negative, and the lower bound
    // then brings the choice back to 0.
    if (c > highest) c = highest;
    if (c < 0) c = 0;
    Output& o = outputs[pin - kInChoice];
    o.choice = c;
    restart(o);
  } else if (pin >= kInSource && pin < kInSource + kSources) {
    const int j = pin - kInSource;
    sources[j].audio = m->active != 0;
    sources[j].value = sources[j].audio ? 1.0f : sampleAt(m->inPin, position);
    for (Output& o : outputs)
      if (o.choice == j) restart(o);
  } else {
    return;
  }
  useRoutine(&QX_DSP_8xChoice_to_8::SubProcess);
}

void QX_DSP_8xChoice_to_8::SubProcess(int64_t position, int64_t count) {
  bool busy = false;
  for (int i = 0; i < kOutputs; ++i) {
    Output& o = outputs[i];
    const Source& s = sources[o.choice];
    const float* source = buffer(static_cast<int16_t>(kInSource + o.choice));
    const float* level = buffer(static_cast<int16_t>(kInLevel + i));
    const auto pin = static_cast<int16_t>(kOutSelected + i);
    // The multiply reads the buffers of both factors, even a constant one, so both must exist. An
    // audio source at level 0 takes the constant branch and writes 1.0 * 0 = 0.
    const bool audio = ((s.audio && o.level != 0.0f) || (o.levelAudio && s.value != 0.0f)) &&
                       source && level;
    if (audio) {
      announce(pin, 1, o.announced, 10, 10.0f);
      qx::block::multiply(o.buffer + position, source + position, level + position, count);
      busy = true;
    } else if (o.hold > 0) {
      o.hold -= static_cast<int32_t>(count);
      announce(pin, 0, o.announced);
      qx::block::fill(o.buffer + position, count, s.value * o.level);
      busy = true;
    }
  }
  // With every product constant and written for a ring, nothing is left to do.
  if (!busy) sleepNow();
}
