/*
 * Adds three offsets to a pitch sample, subtracts the reference, turns the sum into a rate through
 * the shared table and scales it by the gain. Messages store values and wake the module onto
 * SubProcessMOD, while the pitch samples come from the linked buffer. A constant result is written
 * for a hold period and then SubProcessSLEEP takes over. open has to come before the first run,
 * since it fetches the table that rateAt reads.
 */
#include "QX_DSP_Pitch_to_PlaybackRate.h"

#include "QX_BlockMath.h"
#include "QX_Pitch2xTable.h"

QX_DSP_Pitch_to_PlaybackRate::QX_DSP_Pitch_to_PlaybackRate(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup), out(allocateOutputBuffer(kOutRate)) {}

void QX_DSP_Pitch_to_PlaybackRate::Create_Pitch2x_Tab() { table = qx::pitch2x::table(); }

void QX_DSP_Pitch_to_PlaybackRate::open() {
  Create_Pitch2x_Tab();
  useRoutine(&QX_DSP_Pitch_to_PlaybackRate::SubProcessSLEEP);
  lastAnnounced = -1;
  outputLive = -1;
  pitchLive = 0;
  reference = kReferencePitch;
  holdPerRun = 0;
  gain = 1.0f;
}

void QX_DSP_Pitch_to_PlaybackRate::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  if (inPin == kInPitch) pitchSource = static_cast<const float*>(pointer);
}

void QX_DSP_Pitch_to_PlaybackRate::UpdateInputs(QX_LinkMsg* m, int64_t) {
  holdCounter = blockSize;
  const float v = m->floatValue;
  switch (m->inPin) {
    // Live needs a linked buffer as well as an active message, because the per-sample loop reads
    // pitchSource without testing it.
    case kInPitch: pitchLive = m->active != 0 && pitchSource ? 1 : 0; break;
    case kInReferencePitch: reference = v; break;
    case kInGain: gain = v; break;
    case kInFirstOffset:
    case kInSecondOffset:
    case kInThirdOffset: offsets[m->inPin - kInFirstOffset] = v; break;
    case kInHoldPerRun: holdPerRun = m->intValue; break;
    default: break;
  }
  outputLive = pitchLive;
  // Forgetting the last announcement makes the next run announce the constant again.
  if (outputLive == 0) lastAnnounced = -1;
  useRoutine(&QX_DSP_Pitch_to_PlaybackRate::SubProcessMOD);
}

float QX_DSP_Pitch_to_PlaybackRate::rateAt(float pitchSample) const {
  const float sum = offsets[0] + offsets[1] + offsets[2] - reference + pitchSample;
  return qx::pitch2x::rateOf(table, sum) * gain;
}

void QX_DSP_Pitch_to_PlaybackRate::SubProcessMOD(int64_t position, int64_t count) {
  // An unlinked pitch counts as 0. A constant pitch is also read here, from its buffer at the
  // start of the run, not from the message.
  const float first = pitchSource ? pitchSource[position] : 0.0f;
  if (!pitchLive) {
    announce(outputLive);
    if (holdRunsOut(count)) {
      useRoutine(&QX_DSP_Pitch_to_PlaybackRate::SubProcessSLEEP);
      sleepNow();
    }
    qx::block::fill(out + position, count, rateAt(first));
    return;
  }
  if (holdPerRun) {
    // One rate per run, announced as a constant at every run start, so every reader
    // takes it again there.
    lastAnnounced = 0;
    SendMsg(blockStartTime, kOutRate, 0, 0, 0.0f, nullptr);
    qx::block::fill(out + position, count, rateAt(first));
    return;
  }
  announce(outputLive);
  for (int64_t i = 0; i < count; ++i) out[position + i] = rateAt(pitchSource[position + i]);
}

void QX_DSP_Pitch_to_PlaybackRate::SubProcessSLEEP(int64_t, int64_t) { sleepNow(); }
