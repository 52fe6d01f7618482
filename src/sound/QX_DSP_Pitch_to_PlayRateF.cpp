#include "QX_DSP_Pitch_to_PlayRateF.h"

#include "QX_BlockMath.h"
#include "QX_Pitch2xTable.h"

QX_DSP_Pitch_to_PlayRateF::QX_DSP_Pitch_to_PlayRateF(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup), out(allocateOutputBuffer(kOutRate)) {}

void QX_DSP_Pitch_to_PlayRateF::Create_Pitch2x_TabF() { table = qx::pitch2x::table(); }

void QX_DSP_Pitch_to_PlayRateF::open() {
  Create_Pitch2x_TabF();
  useRoutine(&QX_DSP_Pitch_to_PlayRateF::SubProcessMOD);
  holdCounter = blockSize;
  rate = 1.0f;
  gain = 1.0f;
  reference = kReferencePitch;
  recompute = true;
}

void QX_DSP_Pitch_to_PlayRateF::UpdateInputs(QX_LinkMsg* m, int64_t) {
  holdCounter = blockSize;
  const float v = m->floatValue;
  switch (m->inPin) {
    case kInPitch: pitch = v; break;
    case kInReferencePitch: reference = v; break;
    case kInGain: gain = v; break;
    case kInFirstOffset:
    case kInSecondOffset:
    case kInThirdOffset: offsets[m->inPin - kInFirstOffset] = v; break;
    default: break;  // any other pin only asks for the rate again
  }
  recompute = true;
  useRoutine(&QX_DSP_Pitch_to_PlayRateF::SubProcessMOD);
}

// Every recomputation is announced, even of an unchanged rate: a sample player takes the
// rate that follows its trigger, so each note's pitch must reach it at the note's sample.
void QX_DSP_Pitch_to_PlayRateF::SubProcessMOD(int64_t position, int64_t count) {
  if (recompute) {
    recompute = false;
    SendMsg(blockStartTime, kOutRate, 0, 0, 0.0f, nullptr);
    const float sum = pitch + offsets[0] + offsets[1] + offsets[2] - reference;
    rate = qx::pitch2x::rateOf(table, sum) * gain;
  }
  if (holdRunsOut(count)) {
    useRoutine(&QX_DSP_Pitch_to_PlayRateF::SubProcessSLEEP);
    sleepNow();
  }
  qx::block::fill(out + position, count, rate);
}

void QX_DSP_Pitch_to_PlayRateF::SubProcessSLEEP(int64_t, int64_t) { sleepNow(); }
