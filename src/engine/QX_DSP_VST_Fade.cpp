// The program-change fade: the first output pair ramps down over 21 ms, the program is
// switched at the bottom and the pair ramps up again. The other pairs are not faded.
#include "QX_DSP_VST.h"
#include "QX_TagMap.h"

namespace {
constexpr int32_t kAllNotesOff = 0x7BB0;  // controller 123, value 0, channel 0
}  // namespace

void QX_DSP_VST::applyProgramFade(float** outputs, VstInt32 n) {
  const int state = bank.programFadeState.load();
  if (state == 0) return;
  const float step = bank.programFadeStep.load();
  float* left = outputs[0];
  float* right = outputs[1];
  float& fadeGain = bank.programFadeGain;
  if (state == 1 && fadeGain == 1.0f) {
    // The block of the request is not attenuated; sounding notes are told to end.
    fadeGain -= step;
    SendMsgToDSP(0, qx::paramtable::kMidiInputTag, 0, kAllNotesOff, 0.0f);
    return;
  }
  float gain = fadeGain;
  for (VstInt32 j = 0; j < n; ++j) {
    gain = state == 1 ? (gain - step < 0.0f ? 0.0f : gain - step)
                      : (gain + step > 1.0f ? 1.0f : gain + step);
    if (left) left[j] *= gain;
    if (right) right[j] *= gain;
  }
  fadeGain = gain;
  if (state == 1 && gain == 0.0f) {
    const uint32_t requests = bank.fadeRequests.load();
    setProgChangeMuteProgram(bank.requested());
    // A request made during the switch keeps the fade at its bottom: the next block
    // switches again, to the program requested last.
    int expected = 1;
    if (bank.fadeRequests.load() == requests)
      bank.programFadeState.compare_exchange_strong(expected, 2);
  } else if (state == 2 && gain == 1.0f) {
    int expected = 2;
    bank.programFadeState.compare_exchange_strong(expected, 0);
  }
}
