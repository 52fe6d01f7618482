#include "QX_DSP_Poly_to_Mono.h"

#include <algorithm>


QX_DSP_Poly_to_Mono::QX_DSP_Poly_to_Mono(QX_EngineFace* engine, int inVoiceGroup)
    : QX_ModuleBase(engine, inVoiceGroup) {}

void QX_DSP_Poly_to_Mono::open() { samplesPerMs = engine->samplesPerMs(); }

void QX_DSP_Poly_to_Mono::PolyToMono_LinkVoice(QX_ModuleBase* voiceAllocator,
                                               int32_t sourceIndex, int16_t voices,
                                               int16_t modulesPerVoice, int16_t sourcePin,
                                               int16_t inPin) {
  if (inPin == kMessageSinkPin) {
    messageSinkLinked = true;
    return;
  }
  allocator = voiceAllocator;
  allocateOutputBuffer(inPin);
  const int n = std::min<int>(voices, kMaxVoices);
  for (int v = 0; v < n; ++v)
    collected[inPin][v] = moduleAt(sourceIndex + v * modulesPerVoice)->GetOutputBufferPtr(sourcePin);
  collectedCount[inPin] = n;
}
