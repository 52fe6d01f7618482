/*
 * Turns packed MIDI words into pitch, velocity, pressure and gate messages for single voices.
 * MIDI_Processing decodes a word and picks its handler; noteOn looks for a free voice for
 * startNote or has a busy one taken over, while playPendingNote comes in with the voice already
 * chosen. keyToVoice leads from a held note to its voice and voiceFlags holds the voice's state
 * and note, so the two must change together. Pedal and pressure words also leave state behind that
 * the next startNote reads.
 */
#include "QX_DSP_Midi_to_Poly.h"

#include <algorithm>

#include "QX_Contouring.h"
#include "QX_MidiWords.h"

namespace {

// Note 9 gives 0.0 and note 69 gives 0.5; an octave is 0.1.
float notePitch(int note) { return static_cast<float>(note - 9) / 120.0f; }

}  // namespace

QX_DSP_Midi_to_Poly::QX_DSP_Midi_to_Poly(QX_EngineFace* engine, int inVoiceGroup)
    : QX_VoiceAllocator(engine, inVoiceGroup) {}

void QX_DSP_Midi_to_Poly::open() {
  QX_VoiceAllocator::open();
  useRoutine(&QX_VoiceAllocator::SubProcess);
  glideOn = 0;
  noStealing = 0;
  transpose = 0;
  pressureWindowOnly = 0;
  // Non-zero, so each started note also sends the reset output, if linked, until a message changes
  // this.
  resetEveryNote = -1;
  velocityCurve = 0;
  velocitySensitivity = 1.0f;
  velocityPitch = 0;
  forwardPressure = 0;
  glideWithPedal = 0;
  releaseKill = 0;
  killWithSustain = 0;
  velocityOffset = 0;
  glidePedal = false;
  lastNoteOnTime = 0;
  channelPressureRaw = 0;
  lastGlideNote = 60;
}

void QX_DSP_Midi_to_Poly::MidiToPoly_LinkVoice(QX_ModuleBase*, int16_t outPin, int16_t,
                                               int16_t) {
  if (outPin >= 1 && outPin <= 9) outputUsed[outPin] = true;
}

void QX_DSP_Midi_to_Poly::SendMsg_Pan_Spread(uint64_t time, int16_t, int16_t outPin,
                                             int16_t active, int32_t intValue, float,
                                             void* pointer) {
  for (int16_t i = 0; i < voicesInUse; ++i)
    SendMsg(time, i, outPin, active, intValue, static_cast<float>(i / voicesInUse), pointer);
}

void QX_DSP_Midi_to_Poly::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int32_t i = m->intValue;
  const float f = m->floatValue;
  switch (m->inPin) {
    case kInMidi: MIDI_Processing(i, -1); break;
    case kInGlideOn: glideOn = f; break;
    case kInNoStealing: noStealing = i; break;
    // The allocation loops index the per-voice arrays up to voicesInUse, so it must not pass
    // voices().
    case kInVoicesInUse: voicesInUse = std::clamp(i, 0, voices()); break;
    case kInTranspose: transpose = i; break;
    case kInPressureWindow: pressureWindowOnly = i; break;
    case kInResetTrigger: resetEveryNote = i; break;
    case kInVelocityCurve: velocityCurve = i; break;
    case kInVelocitySensitivity: velocitySensitivity = f; break;
    case kInVelocityPitch: velocityPitch = f; break;
    case kInForwardPressure: forwardPressure = f; break;
    case kInGlideWithPedal: glideWithPedal = i; break;
    case kInReleaseKill: releaseKill = i; break;
    case kInKillWithSustain: killWithSustain = i; break;
    case kInResetPending:
      // Each voice clears its own mark when it next starts a note.
      if (f > 0) std::fill(std::begin(resetPending), std::end(resetPending), 1);
      break;
    default: break;
  }
}

// ---- MIDI words -----------------------------------------------------------------------------

void QX_DSP_Midi_to_Poly::MIDI_Processing(int32_t word, int voice) {
  if (qx::midi::isAllNotesOff(word)) return gateOffEveryVoice();
  const MidiWord n = decodeWord(word, transpose);
  switch (n.status) {
    case 0x90:
      if (n.note < 0) return;
      if (n.velocity == 0) return noteOff(n);
      // A voice given by playPendingNote starts directly: going through noteOn again would count
      // the key twice and search for another voice.
      if (voice >= 0) return startNote(voice, n);
      return noteOn(n);
    case 0x80:
      if (n.note >= 0) noteOff(n);
      return;
    case 0xA0:
      if (n.note >= 0) polyPressure(n);
      return;
    case 0xD0: return channelPressure(n.data1 & 0x7F);
    case 0xB0: return controller(n);
    default: return;
  }
}

void QX_DSP_Midi_to_Poly::playPendingNote(int32_t word, int16_t voice) {
  MIDI_Processing(word, voice);
}

// A free voice takes the note; with none, the earliest released voice, else the earliest
// playing one, is taken over and keeps its start time.
void QX_DSP_Midi_to_Poly::noteOn(const MidiWord& n) {
  // Counted even if no voice is found, since the key's note-off lowers the count in either case.
  ++heldKeyCount;
  if (!noStealing) fadeOutVoicesOf(n.note);
  for (int v = 0; v < voicesInUse; ++v)
    if (voiceFlags[v] == kFree) return startNote(v, n);
  if (noStealing) return;
  const int v = voiceToSteal(false);
  if (v >= 0) takeOverVoice(v, n.note, n.word);
}

// The voices in use that play the note, or fade towards it, fade out with nothing to
// follow. Free and released voices hold no note (their note bits read 0).
void QX_DSP_Midi_to_Poly::fadeOutVoicesOf(int32_t note) {
  for (int v = 0; v < voicesInUse; ++v) {
    const uint32_t f = voiceFlags[v];
    if (f == kFree || (f & kReleasedBits) || (f & kNoteBits) != static_cast<uint32_t>(note))
      continue;
    forgetKey(f & kNoteBits, v);
    // A voice already fading keeps its fade stage and loses only its note bits; the zeroed pending
    // word leaves no note to follow the fade.
    const uint32_t fading = f & kFadingBits;
    voiceFlags[v] = fading ? fading : kFadeRequested;
    pendingWords[v] = 0;
  }
}

void QX_DSP_Midi_to_Poly::startNote(int v, const MidiWord& n) {
  keyToVoice[n.note] = v;
  startTimes[v] = lastNoteOnTime = blockStartTime;
  voiceFlags[v] = kPlaying + static_cast<uint32_t>(n.note);
  Voice_ON(static_cast<int16_t>(v));
  // With killWithSustain set, the mark is made only while the sustain pedal is down; without it,
  // releaseKill alone is enough.
  if (releaseKill && !(killWithSustain && !sustainPedal)) releaseKillMark = true;

  const float u = Vel_Contour_Sensitivity(
      velocityCurve, static_cast<float>(n.velocity) / 127.0f + velocityOffset, velocitySensitivity);
  const float pitch = notePitch(n.note);
  send(v, kOutPitch, n.note, pitch);
  // Uses the scale of notePitch, 1/120 per semitone, with the sign turned: velocity 60 and a
  // velocityPitch of 0.1 send -0.05, the size of six semitones.
  if (velocityPitch != 0)
    send(v, kOutVelocityPitch, n.note, static_cast<float>(n.velocity) * velocityPitch / -120.0f);
  // Glide needs glideOn and, with glideWithPedal set, controller 65 held. It begins at the note
  // started last on whichever voice, not at this voice's own last note; a repeated note sends no
  // previous pitch.
  if (glideOn != 0 && (glideWithPedal == 0 || glidePedal)) {
    const float previous = notePitch(lastGlideNote);
    if (previous != pitch) send(v, kOutPreviousPitch, n.note, previous);
  }
  send(v, kOutVelocity, static_cast<int32_t>(127.0f * u), u);
  if (outputUsed[kOutPressure])
    send(v, kOutPressure, channelPressureRaw, static_cast<float>(channelPressureRaw) / 127.0f);
  if (resetPending[v] || resetEveryNote) {
    resetPending[v] = 0;
    if (outputUsed[kOutReset]) send(v, kOutReset, 10, 10.0f);
  }
  // The gate opens last, when this note's pitch, velocity and reset messages have already been
  // sent.
  gate(v, true);
  lastGlideNote = n.note;
}

// A voice released at the very sample it started ends at once, without a gate-off.
void QX_DSP_Midi_to_Poly::noteOff(const MidiWord& n) {
  heldKeyCount = std::max(heldKeyCount - 1, 0);
  const int v = keyToVoice[n.note];
  // A key that never got a voice, or whose voice fadeOutVoicesOf took away, has nothing to
  // release.
  if (v < 0) return;
  keyToVoice[n.note] = -1;
  voiceFlags[v] = kReleased;
  if (startTimes[v] == blockStartTime) {
    voiceFlags[v] = kFree;
    Voice_OFF(static_cast<int16_t>(v));
    return;
  }
  if (outputUsed[kOutReleaseVelocity])
    send(v, kOutReleaseVelocity, n.velocity,
         static_cast<float>(n.velocity) / 127.0f + velocityOffset);
  if (releaseKill) killIfOlderThanWindow(v);
  gate(v, false);
}

// ---- Pressure and controllers ---------------------------------------------------------------

void QX_DSP_Midi_to_Poly::channelPressure(int32_t raw) {
  if (!outputUsed[kOutPressure]) return;
  channelPressureRaw = raw;
  const float value = static_cast<float>(raw) / 127.0f;
  if (forwardPressure != 0) handPressureToSink(value);
  sendPressureToVoices(raw, value, pressureWindowOnly != 0);
}

void QX_DSP_Midi_to_Poly::polyPressure(const MidiWord& n) {
  const float value = static_cast<float>(n.velocity) / 127.0f;
  const int v = keyToVoice[n.note];
  // The velocity byte carries the key's pressure here. channelPressureRaw stays untouched, so the
  // next note still starts with the channel's value.
  if (outputUsed[kOutPressure] && v >= 0) send(v, kOutPressure, n.velocity, value);
  if (forwardPressure != 0) handPressureToSink(value);
}

void QX_DSP_Midi_to_Poly::controller(const MidiWord& n) {
  switch (n.data1) {
    // Controller 2 shares the channel pressure path, so whichever of the two came last sets the
    // pressure new notes start with.
    case 2: return channelPressure(n.velocity);
    case 64: sustainPedal = n.velocity != 0; return;
    case 65: glidePedal = n.velocity != 0; return;
    case 88: velocityOffset = static_cast<float>(n.velocity) / 127.0f; return;
    default: return;
  }
}
