#include "QX_DSP_Midi_Velocity.h"

#include <algorithm>

#include "QX_MidiWords.h"

void QX_DSP_Midi_Velocity::open() {
  useRoutine(&QX_DSP_Midi_Velocity::SubProcess_SLEEP);
  countdown = 0;
  indicator = QX_GUILinkMsg{};
  SendMsg(blockStartTime, kOutVelocity, 0, 127, 1.0f, nullptr);
}

// Velocity 1 gives 0.0 and 127 gives 1.0; the indicator shows the cube, never quite dark.
void QX_DSP_Midi_Velocity::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int32_t word = m->intValue;
  if (!qx::midi::isNoteOn(word)) return;
  const int32_t velocity = qx::midi::velocityOf(word);
  const float x = static_cast<float>(velocity - 1) / 126.0f;
  SendMsg(blockStartTime, kOutVelocity, 0, velocity, x, nullptr);
  if (!hasGuiLink(kIndicatorSlot)) return;
  indicator.value = std::max(0.0005f, x * x * x);
  engine->Notify_GUI_Object(guiLinkTags[kIndicatorSlot], &indicator);
  countdown = kLitRuns;
}

// A countdown that has run out stays at 0: a later word that is no note-on wakes the
// module for one run, which sleeps again without a second dark notice.
void QX_DSP_Midi_Velocity::SubProcess_SLEEP(int64_t, int64_t) {
  if (countdown > 0 && --countdown == 0) {
    indicator.value = 0.0f;
    engine->Notify_GUI_Object(guiLinkTags[kIndicatorSlot], &indicator);
  }
  if (countdown <= 0) sleepNow();
}
