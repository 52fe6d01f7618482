#include "QX_DSP_Copy_Paste.h"

#include <algorithm>

#include "QX_Random.h"

QX_DSP_Copy_Paste::QX_DSP_Copy_Paste(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup),
      programBufferSize(std::max(engine->getPresetDataSize(), int32_t{0})) {
  programBuffer.reset(new uint8_t[static_cast<size_t>(programBufferSize)]());
}

void QX_DSP_Copy_Paste::open() {
  useRoutine(&QX_DSP_Copy_Paste::SubProcess_SLEEP);
  sleepNow();
  std::fill(std::begin(values), std::end(values), 0.0f);
  std::fill(std::begin(clipboard), std::end(clipboard), 0.0f);
  hasCopy = 0;
  lastTrigger = 0.0f;
  randomMode = 0;
}

void QX_DSP_Copy_Paste::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }

void QX_DSP_Copy_Paste::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int pin = m->inPin;
  switch (pin) {
    case kInCopy:
      if (m->intValue != 0) copy();
      return;
    case kInPaste:
      if (m->intValue != 0 && hasCopy) paste();
      return;
    case kInProgramMode: programMode = m->intValue; return;
    case kInRandomise:
      if (lastTrigger <= 0.5f && m->floatValue > 0.5f) randomise();
      lastTrigger = m->floatValue;
      return;
    case kInRandomMode: randomMode = m->intValue; return;
    default:
      if (pin >= kInValue && pin < kInValue + kSlots) values[pin - kInValue] = m->floatValue;
      return;
  }
}

// The program record goes through the bank's shared access: other threads store
// positions into it meanwhile.
void QX_DSP_Copy_Paste::copy() {
  if (programMode) engine->copyProgramRecord(programBuffer.get(), programBufferSize);
  else std::copy(std::begin(values), std::end(values), std::begin(clipboard));
  hasCopy = -1;
}

// A pasted program is applied again as a program switch applies it (with the fade while
// the engine runs); pasted values reach their controls, program and modules at once.
void QX_DSP_Copy_Paste::paste() {
  if (programMode) {
    engine->pasteProgramRecord(programBuffer.get(), programBufferSize);
    engine->ReInitProgram();
    return;
  }
  for (int i = 0; i < kSlots; ++i) {
    if (!hasGuiLink(i)) continue;
    values[i] = clipboard[i];
    engine->setGUIParameter(guiLinkTags[i], values[i], 1);
  }
}

void QX_DSP_Copy_Paste::randomise() {
  for (int i = 0; i < kSlots; ++i) {
    if (!hasGuiLink(i)) continue;
    engine->setParameter(guiLinkTags[i], shapedRandom(i, Frandom(1.0f)));
  }
}

// Mode 2 shapes slots by range: cubed, pulled towards the middle, plain, then 0; mode 3
// makes every value an on or off.
float QX_DSP_Copy_Paste::shapedRandom(int slot, float r) const {
  switch (randomMode) {
    case 2: {
      if (slot < 5) return r * r * r;
      const float d = r - 0.5f;
      if (slot < 10) return d * (d < 0.0f ? -d : d) + 0.5f;
      return slot < 15 ? r : 0.0f;
    }
    case 3: return r > 0.5f ? 1.0f : 0.0f;
    default: return r;
  }
}
