/*
 * Copies one input to output 0, driven by that input's messages: a message starts the copying
 * routine, a live signal keeps it running, and a constant one runs down a hold, then sleeps until
 * the next message.
 */
#include "QX_InterimPassThrough.h"

#include "QX_BlockMath.h"

QX_InterimPassThrough::QX_InterimPassThrough(QX_EngineFace* engine, int inVoiceGroup,
                                             int16_t signalPin)
    : QX_DSPModule(engine, inVoiceGroup), signalPin(signalPin), out(allocateOutputBuffer(0)) {}

void QX_InterimPassThrough::open() {
  useRoutine(&QX_InterimPassThrough::SubProcess_SLEEP);
  in = audioInput(signalPin);
  inputLive = 0;
  lastAnnounced = -1;
}

void QX_InterimPassThrough::UpdateInputs(QX_LinkMsg* m, int64_t) {
  if (m->inPin != signalPin) return;
  inputLive = m->active ? 1 : 0;
  if (!inputLive) lastAnnounced = -1;  // a constant is announced again: readers re-read it
  holdCounter = blockSize;
  useRoutine(&QX_InterimPassThrough::SubProcess_COPY);
}

void QX_InterimPassThrough::SubProcess_COPY(int64_t position, int64_t count) {
  announce(inputLive);
  // Only constant runs spend the hold, and it ends below zero: a hold of 128 with runs of 64
  // copies three times before sleeping.
  if (!inputLive && holdRunsOut(count)) useRoutine(&QX_InterimPassThrough::SubProcess_SLEEP);
  qx::block::copy(out + position, in + position, count);
}

void QX_InterimPassThrough::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }
