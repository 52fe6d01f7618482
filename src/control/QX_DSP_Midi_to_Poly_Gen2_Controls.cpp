// The drum voice allocator: its sends to the voices (with the unison forms), pressure,
// the sustain pedal and its locks, choke.
#include <algorithm>

#include "QX_Contouring.h"
#include "QX_DSP_Midi_to_Poly_Gen2.h"

namespace {

using Gen2 = QX_DSP_Midi_to_Poly_Gen2;
constexpr int kUnison = Gen2::kUnisonRows;

// Row n - 1 spreads n unison voices symmetrically over -1..1, outer pairs first; nothing
// calls the unison senders yet, as the unison count stays 1.
constexpr float Unison_Spread_Tab[kUnison][kUnison] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {1, -1, 0, 0, 0, 0, 0, 0},
    {1, -1, 0, 0, 0, 0, 0, 0},
    {1, -1, 0.333f, -0.333f, 0, 0, 0, 0},
    {1, -1, 0.5f, -0.5f, 0, 0, 0, 0},
    {1, -1, 0.6f, -0.6f, 0.2f, -0.2f, 0, 0},
    {1, -1, 0.666f, -0.666f, 0.333f, -0.333f, 0, 0},
    {1, -1, 0.75f, -0.75f, 0.5f, -0.5f, 0.25f, -0.25f},
};
// Detune amounts on the tenth pitch scale: the spread pattern over a tenth of a semitone.
constexpr float Unison_Detune_Tab[kUnison][kUnison] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0.000833f, -0.000833f, 0, 0, 0, 0, 0, 0},
    {0.000833f, -0.000833f, 0, 0, 0, 0, 0, 0},
    {0.000833f, -0.000833f, 0.000278f, -0.000278f, 0, 0, 0, 0},
    {0.000833f, -0.000833f, 0.000417f, -0.000417f, 0, 0, 0, 0},
    {0.000833f, -0.000833f, 0.0005f, -0.0005f, 0.000167f, -0.000167f, 0, 0},
    {0.000833f, -0.000833f, 0.000555f, -0.000555f, 0.000278f, -0.000278f, 0, 0},
    {0.000833f, -0.000833f, 0.000625f, -0.000625f, 0.000417f, -0.000417f, 0.000208f, -0.000208f},
};

}  // namespace

// ---- Sends ----------------------------------------------------------------------------------

void QX_DSP_Midi_to_Poly_Gen2::SendMsg(uint64_t time, int16_t voice, int16_t outPin,
                                       int16_t active, int32_t intValue, float floatValue,
                                       void* pointer) {
  const int last = std::min(voice + unisonCount, voices());
  for (int v = voice; v < last; ++v)
    QX_VoiceAllocator::SendMsg(time, static_cast<int16_t>(v), outPin, active, intValue,
                               floatValue, pointer);
}

void QX_DSP_Midi_to_Poly_Gen2::unisonSend(const float (&table)[kUnisonRows][kUnisonRows],
                                          uint64_t time, int16_t voice, int16_t outPin,
                                          int16_t active, int32_t intValue, float floatValue,
                                          void* pointer) {
  if (unisonCount <= 1) return SendMsg(time, voice, outPin, active, intValue, floatValue, pointer);
  const int n = std::min(unisonCount, kUnisonRows);
  for (int u = 0; u < n && voice + u < voices(); ++u)
    QX_VoiceAllocator::SendMsg(time, static_cast<int16_t>(voice + u), outPin, active, intValue,
                               table[n - 1][u], pointer);
}

void QX_DSP_Midi_to_Poly_Gen2::SendMsg_Unison_Detune(uint64_t time, int16_t voice,
                                                     int16_t outPin, int16_t active,
                                                     int32_t intValue, float floatValue,
                                                     void* pointer) {
  unisonSend(Unison_Detune_Tab, time, voice, outPin, active, intValue, floatValue, pointer);
}

void QX_DSP_Midi_to_Poly_Gen2::SendMsg_Unison_Spread(uint64_t time, int16_t voice,
                                                     int16_t outPin, int16_t active,
                                                     int32_t intValue, float floatValue,
                                                     void* pointer) {
  unisonSend(Unison_Spread_Tab, time, voice, outPin, active, intValue, floatValue, pointer);
}

// ---- Pressure, sustain, choke ---------------------------------------------------------------

void QX_DSP_Midi_to_Poly_Gen2::channelPressure(const Note& n) {
  float value = static_cast<float>(n.data1 & 0x7F) / 127.0f;
  if (pressureCurve) value = Contouring(pressureCurve, value);
  if (outputUsed[kOutPressure]) {
    channelPressureValue = value;
    sendPressureToVoices(static_cast<int32_t>(value), value, pressureWindowOnly != 0);
  }
  forwardPressureValue(value);
}

void QX_DSP_Midi_to_Poly_Gen2::polyPressure(const Note& n) {
  float value = static_cast<float>(n.velocity) / 127.0f;
  if (pressureCurve) value = Contouring(pressureCurve, value);
  const int v = keyToVoice[n.note];
  if (outputUsed[kOutPressure] && v >= 0) send(v, kOutPressure, static_cast<int32_t>(value), value);
  forwardPressureValue(value);
}

void QX_DSP_Midi_to_Poly_Gen2::forwardPressureValue(float value) {
  if (forwardPressure != 0) handPressureToSink(value);
}

void QX_DSP_Midi_to_Poly_Gen2::controller(const Note& n) {
  if (n.data1 != 64) return;  // 65 and every other controller change nothing
  lastPedal = n.velocity;
  if (sustainLocked()) return;
  sustain = n.velocity;
  if (sustain == 0) DoSustainHold_Off();
}

void QX_DSP_Midi_to_Poly_Gen2::sustainLockChanged() {
  if (sustainLocked()) {
    if (sustain) {
      DoSustainHold_Off();
      sustain = 0;
    }
  } else {
    sustain = lastPedal;
  }
}

void QX_DSP_Midi_to_Poly_Gen2::DoSustainHold_Off() {
  for (int k = 0; k < kKeys; ++k) {
    const int state = keyStates[k];
    if (state < 1 || state > 128) continue;
    keyStates[k] = 0;
    heldKeyCount = std::max(heldKeyCount - 1, 0);
    const int v = keyToVoice[k];
    if (v >= 0) {
      keyToVoice[k] = -1;
      releaseVoice(v, state - 1);
      gate(v, false);
    }
    if (monoMode && k - transpose >= 0) removeFromStack(k - transpose);
  }
}

// Every sounding voice in use fades out over the collector's fade and then ends. A choke
// spares the voices that a note-on of its own sample placed, so a hit of this drum at the
// same sample as the choking drum's sounds whatever order the two messages came in.
void QX_DSP_Midi_to_Poly_Gen2::fadeOutSounding(bool spareNotesOfThisSample) {
  for (int v = 0; v < voicesInUse; ++v) {
    const uint32_t f = voiceFlags[v];
    if (f == kFree) continue;
    if (spareNotesOfThisSample && noteOnAt[v] == blockStartTime) continue;
    forgetKey(f & kNoteBits, v);
    const uint32_t fading = f & kFadingBits;
    voiceFlags[v] = (fading ? fading : kFadeRequested) + (f & kNoteBits);
    startTimes[v] = blockStartTime + static_cast<uint64_t>(fadeLength);
    pendingWords[v] = 0;
  }
  emptyStack();
}
