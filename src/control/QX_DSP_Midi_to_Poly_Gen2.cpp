/*
 * Turns MIDI words into gate, pitch, velocity and pressure messages for a group of voices. Words
 * enter through UpdateInputs and MIDI_Processing, which sends them to the note-on, note-off,
 * pressure or controller path. A note-on either reaches startNote at once or goes through
 * takeOver, in which case the collector hands the word back through playPendingNote once the old
 * sound has faded. keyStates, keyToVoice, heldKeyCount and the mono stack must change together,
 * because note-off, legato and sustain all read them. open must run before any notes, since it
 * sets fadeLength.
 */
#include "QX_DSP_Midi_to_Poly_Gen2.h"

#include <algorithm>
#include <cmath>

#include "QX_Contouring.h"
#include "QX_MidiWords.h"

namespace {

// The scale has 0.1 per octave: note 60 gives 51 / 120 = 0.425 and note 72 gives 0.525.
float notePitch(int note) { return static_cast<float>(note - 9) / 120.0f; }

}  // namespace

QX_DSP_Midi_to_Poly_Gen2::QX_DSP_Midi_to_Poly_Gen2(QX_EngineFace* engine, int inVoiceGroup)
    : QX_VoiceAllocator(engine, inVoiceGroup) {
  // The array has no initialiser in the class, so it is filled here; -1 marks an empty slot.
  for (int32_t& w : noteStack) w = -1;
}

// ---- Life cycle and linking -----------------------------------------------------------------

void QX_DSP_Midi_to_Poly_Gen2::open() {
  QX_VoiceAllocator::open();
  useRoutine(&QX_VoiceAllocator::SubProcess);
  // Single precision as the rate gives it: 442 samples at 44,100 Hz, 481 at 48,000 Hz.
  fadeLength = static_cast<int32_t>(samplesPerMs * 10.0f + 1.0f);
  transpose = 0;
  velocitySensitivity = 1.0f;
  secondSensitivity = 1.0f;
  velocityCurve = 0;
  lastGlideNote = 60;
  resetEveryNote = -1;
  sustainLock = 0;
  legato = 0;
  forwardPressure = 0;
  lastAllNotesOffValue = 0;
  heldKeyCount = 0;
  resetVoices();
  if (outputUsed[kOutVoiceId]) SendMsg_Voice_ID(blockStartTime, 0, kOutVoiceId, 0, 0, 0, nullptr);
  if (outputUsed[kOutPanSpread])
    SendMsg_Pan_Spread(blockStartTime, 0, kOutPanSpread, 0, 0, 0, nullptr);
}

void QX_DSP_Midi_to_Poly_Gen2::suspend() {
  resetVoices();
  QX_VoiceAllocator::suspend();
}

// What open and suspend both clear: notes, keys, voices and the mono stack.
void QX_DSP_Midi_to_Poly_Gen2::resetVoices() {
  // Setting lastNoteOnTime to 0 also switches off the mono repeat window, and resetPending makes
  // the next note of each voice send a reset.
  heldKeyCount = 0;
  emptyStack();
  lastPitch = 0.425f;
  lastNoteOnTime = 0;
  channelPressureValue = 0;
  releaseKillMark = false;
  forgetAllKeys();
  std::fill(std::begin(keyStates), std::end(keyStates), uint8_t{0});
  for (int v = 0; v < kMaxVoices; ++v) {
    voiceFlags[v] = kFree;
    startTimes[v] = 0;
    pendingWords[v] = 0;
    resetPending[v] = 1;
    noteOnAt[v] = 0;
  }
}

void QX_DSP_Midi_to_Poly_Gen2::MidiToPoly_LinkVoice(QX_ModuleBase*, int16_t outPin, int16_t,
                                                    int16_t) {
  if (outPin < 0 || outPin >= kOutputPins) return;
  outputUsed[outPin] = true;
  if (outPin == kOutPolyPreviousPitchMark) outputUsed[kOutPolyPreviousPitch] = true;
}

void QX_DSP_Midi_to_Poly_Gen2::SetInPtr(int16_t inPin, void* pointer) {
  QX_VoiceAllocator::SetInPtr(inPin, pointer);
  if (inPin == kInBusyValue) busyOutputOn = true;
  if (inPin == kInSecondVelocity) secondVelocityOn = true;
  if (inPin == kInVelocityTracking) keyTrackingOn = true;
}

// ---- Messages -------------------------------------------------------------------------------

void QX_DSP_Midi_to_Poly_Gen2::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int32_t i = m->intValue;
  const float f = m->floatValue;
  switch (m->inPin) {
    case kInMidi:
    case kInReturnedMidi: MIDI_Processing(i, -1); break;
    case kInGlideOn: glideOn = f; break;
    case kInLegato: legato = i; break;
    case kInMonoMode:
      // Only a change of value acts, so repeating the current mode does not cut sounding notes.
      if (i != monoMode) {
        fadeOutSounding(false);
        monoMode = i;
        monoVoice = 0;
      }
      break;
    case kInNoStealing: noStealing = i; break;
    case kInVoicesInUse:
      // 0 is accepted, and polyNoteOn then finds no free voice.
      voicesInUse = std::clamp(i, 0, voices());
      if (outputUsed[kOutPanSpread])
        SendMsg_Pan_Spread(blockStartTime, 0, kOutPanSpread, 0, 0, 0, nullptr);
      break;
    case kInTranspose: transpose = i; break;
    case kInPressureWindow: pressureWindowOnly = i; break;
    case kInResetTrigger: resetEveryNote = i; break;
    case kInVelocityCurve: velocityCurve = i; break;
    case kInVelocitySensitivity: velocitySensitivity = f; break;
    case kInPressureCurve: pressureCurve = i; break;
    case kInSendPreviousPitch: sendPreviousPitch = i; break;
    case kInAllNotesOff:
      // The pin triggers on a change of value in either direction, not on a particular level.
      if (i != lastAllNotesOffValue) {
        lastAllNotesOffValue = i;
        allNotesOff();
      }
      break;
    case kInForwardPressure: forwardPressure = f; break;
    case kInSustainLock:
      sustainLock = i;
      sustainLockChanged();
      break;
    case kInSecondSustainLock:
      secondSustainLock = i;
      sustainLockChanged();
      break;
    case kInReleaseKill: releaseKill = i; break;
    case kInNoteStack: noteStackOn = i; break;
    case kInResetPending:
      if (f > 0) std::fill(std::begin(resetPending), std::end(resetPending), 1);
      break;
    // The pin value is scaled to velocity units: 0.5 becomes 63.5, so velocities from 64 up play
    // an octave higher.
    case kInOctaveThreshold: octaveThreshold = f * 127.0f; break;
    case kInPitchOffset: pitchOffset = f; break;
    case kInVelocityTracking: trackingAmount = f; break;
    case kInSecondVelocity: secondSensitivity = f; break;
    case kInTrackingCentre: trackingCentre = f; break;
    case kInBusyValue: busyValue = f; break;
    default:
      // The choke pins 50 to 57 all act alike, and the message's value is not looked at.
      if (m->inPin >= kInChoke && m->inPin <= kLastChokePin) fadeOutSounding(true);
      break;
  }
}

// ---- MIDI words -----------------------------------------------------------------------------

void QX_DSP_Midi_to_Poly_Gen2::MIDI_Processing(int32_t word, int voice) {
  // The note checks below keep a negative note from being used as an index into keyStates and
  // keyToVoice. A note-on with velocity 0 counts as a note-off.
  if (qx::midi::isAllNotesOff(word)) return allNotesOff();
  const Note n = decode(word);
  switch (n.status) {
    case 0x90:
      if (n.note < 0) return;
      if (n.velocity > 0) return noteOn(n, voice);
      return noteOff(n);
    case 0x80:
      if (n.note >= 0) noteOff(n);
      return;
    case 0xA0:
      if (n.note >= 0) polyPressure(n);
      return;
    case 0xD0: return channelPressure(n);
    case 0xB0: return controller(n);
    default: return;
  }
}

void QX_DSP_Midi_to_Poly_Gen2::playPendingNote(int32_t word, int16_t voice) {
  MIDI_Processing(word, voice);
}

void QX_DSP_Midi_to_Poly_Gen2::allNotesOff() {
  // With every key marked up, a note-off that arrives later, including a deferred one, returns at
  // once in noteOff.
  std::fill(std::begin(keyStates), std::end(keyStates), uint8_t{0});
  heldKeyCount = 0;
  emptyStack();
  gateOffEveryVoice();
}

// ---- Note-on --------------------------------------------------------------------------------

void QX_DSP_Midi_to_Poly_Gen2::noteOn(const Note& n, int voice) {
  // A pending note was already entered in the key states and the count when it arrived, so it goes
  // straight to its voice.
  if (voice >= 0) return startNote(voice, n);
  // This comes before any key state changes, so an ignored press of a key that was up leaves no
  // trace and its note-off does nothing.
  if (monoMode && monoNoteOnIgnored(n, voice)) return;
  lastStackedNote = n.note;
  uint8_t& key = keyStates[n.note];
  if (key == kKeyDown) {
    if (!monoMode) {
      // A repeated note-on without a note-off between is dropped, but with the pedal down it
      // restarts the voice that holds the key instead of using a second one.
      if (!sustain) return;
      const int v = keyToVoice[n.note];
      if (v >= 0) return takeOver(v, n);
    }
  } else if (key == 0) {
    ++heldKeyCount;  // a key up but sustained is still counted
  }
  key = kKeyDown;
  lastNoteOnTime = blockStartTime;
  if (monoMode) monoNoteOn(n);
  else polyNoteOn(n);
}

// Mono mode: a taken-back note sets the last stacked note; a played one is ignored
// within two fade lengths of the last note-on. Then the word goes on the stack.
bool QX_DSP_Midi_to_Poly_Gen2::monoNoteOnIgnored(const Note& n, int voice) {
  // At 44,100 Hz this is 884 samples, about 20 ms.
  const auto twoFades = static_cast<uint64_t>(2 * fadeLength);
  if (voice == -2) {
    lastStackedNote = n.note;
  } else if (lastNoteOnTime > twoFades && blockStartTime < lastNoteOnTime + twoFades) {
    return true;
  }
  // The last index used is 128, the end of the array; with a full stack the note still plays but
  // cannot be taken back.
  if (noteStackOn && stackTop <= kStackSize - 2) noteStack[++stackTop] = n.word;
  return false;
}

void QX_DSP_Midi_to_Poly_Gen2::monoNoteOn(const Note& n) {
  const int v = monoVoice;
  if (busyOutputOn) {
    const float value = voiceFlags[v] != kFree ? busyValue : 0.0f;
    send(v, kOutBusyValue, static_cast<int32_t>(value), value);
  }
  if (isFading(voiceFlags[v])) return takeOver(v, n);
  // Without legato, or for the only held key, a voice in use is faded before the new note. Further
  // legato keys move on to startNote, which changes the pitch without a new gate.
  if (!legatoApplies() && voiceFlags[v] != kFree) return takeOver(v, n);
  // The old key must let go of the voice first, or its later note-off would find this voice and
  // close the gate on the new note.
  forgetKey(voiceFlags[v] & kNoteBits, v);
  noteOnAt[v] = blockStartTime;
  startNote(v, n);
}

void QX_DSP_Midi_to_Poly_Gen2::polyNoteOn(const Note& n) {
  for (int v = 0; v < voicesInUse; ++v) {
    if (voiceFlags[v] == kFree) {
      // Set here and not in startNote, so that it keeps the sample at which the note-on arrived
      // even when the note plays after a fade.
      noteOnAt[v] = blockStartTime;
      return startNote(v, n);
    }
  }
  if (noStealing) return;  // dropped; the key stays down until its note-off
  const int v = voiceToSteal(true);
  if (v >= 0) takeOver(v, n);
}

// The collector fades v out and then plays the pending word into it; nothing is sent now.
void QX_DSP_Midi_to_Poly_Gen2::takeOver(int v, const Note& n) {
  takeOverVoice(v, n.note, n.word);
  // This is when the fade should be over; startNote replaces it with the actual start.
  startTimes[v] = blockStartTime + static_cast<uint64_t>(fadeLength);
  noteOnAt[v] = blockStartTime;
}

void QX_DSP_Midi_to_Poly_Gen2::startNote(int v, const Note& n) {
  if (!monoMode) {
    send(v, kOutPolyNoteOn, 10, 1.0f);
    if (busyOutputOn) send(v, kOutBusyValue, 0, 0.0f);
  }
  keyToVoice[n.note] = v;
  lastNoteOnTime = blockStartTime;
  voiceFlags[v] = kPlaying + static_cast<uint32_t>(n.note);
  startTimes[v] = blockStartTime;
  Voice_ON(static_cast<int16_t>(v));
  if (releaseKill) releaseKillMark = true;
  // Must come before lastPitch is overwritten below.
  if (outputUsed[kOutPolyPreviousPitch] && !monoMode && sendPreviousPitch)
    send(v, kOutPolyPreviousPitch, static_cast<int32_t>(lastPitch), lastPitch);

  const float pitch = notePitch(n.note);
  lastPitch = pitch;
  // 0.1 is one octave on this scale. The glide's starting pitch gets the same shift, so the glide
  // keeps the interval between the two notes.
  const float octave = static_cast<float>(n.velocity) > octaveThreshold ? 0.1f : 0.0f;
  if (outputUsed[kOutFrequency])
    send(v, kOutFrequency, 0, 13.75f * std::exp2(pitchOffset + pitch));
  if (outputUsed[kOutKeyTracking]) {
    const float tracked = pitch - trackingCentre;
    send(v, kOutKeyTracking, static_cast<int32_t>(tracked), tracked);
  }
  if (outputUsed[kOutPitch]) send(v, kOutPitch, n.note, pitch + octave);
  // The first key of a legato phrase does not glide, as there is no held note to glide from.
  const bool legatoNote = legato != 0 && heldKeyCount == 1;
  if (outputUsed[kOutPreviousPitch] && glideOn != 0 && !legatoNote) {
    const float previous = notePitch(lastGlideNote);
    if (previous != pitch) send(v, kOutPreviousPitch, n.note, previous + octave);
  }
  // A mono legato note played while other keys are held keeps the running gate and the velocities
  // already sent.
  const bool retrigger = !monoMode || !legato || heldKeyCount == 1;
  if (retrigger) sendVelocities(v, n, pitch);
  if (outputUsed[kOutPressure])
    send(v, kOutPressure, static_cast<int32_t>(channelPressureValue), channelPressureValue);
  if (resetPending[v] || resetEveryNote) {
    resetPending[v] = 0;
    if (outputUsed[kOutReset]) send(v, kOutReset, 10, 10.0f);
  }
  // The gate goes out last, after the pitch, velocity, pressure and reset of the same note.
  if (retrigger) gate(v, true);
  lastGlideNote = n.note;
}

void QX_DSP_Midi_to_Poly_Gen2::sendVelocities(int v, const Note& n, float pitch) {
  const float x = static_cast<float>(n.velocity) / 127.0f;
  float u = Vel_Contour_Sensitivity(velocityCurve, x, velocitySensitivity);
  if (keyTrackingOn) {
    // Tracking multiplies above the centre and divides below it, so equal distances give inverse
    // factors. With centre 0.425 and amount 2, note 72 gives k = 0.2 and u * 1.2, while note 48
    // gives k = -0.2 and u / 1.2.
    const float k = (pitch - trackingCentre) * trackingAmount;
    u = k > 0 ? u * (1.0f + k) : u / (1.0f - k);
  }
  if (outputUsed[kOutVelocity]) send(v, kOutVelocity, static_cast<int32_t>(127.0f * u), u);
  if (outputUsed[kOutSecondVelocity] || secondVelocityOn) {
    const float w = Vel_Contour_Sensitivity(velocityCurve, x, secondSensitivity);
    send(v, kOutSecondVelocity, static_cast<int32_t>(127.0f * w), w);
  }
}

// ---- Note-off -------------------------------------------------------------------------------

void QX_DSP_Midi_to_Poly_Gen2::noteOff(const Note& n) {
  uint8_t& key = keyStates[n.note];
  if (key == 0) return;
  if (sustain) {
    // Adding 1 keeps release velocity 0 apart from a key that is up: 64 is stored as 65, and
    // DoSustainHold_Off takes the 1 off again. The key stays in heldKeyCount until then.
    key = static_cast<uint8_t>(n.velocity + 1);
    return;
  }
  const int v = keyToVoice[n.note];
  if (v < 0) {
    key = 0;
    heldKeyCount = std::max(heldKeyCount - 1, 0);
  } else if (startTimes[v] == blockStartTime || isFading(voiceFlags[v])) {
    // The key stays down and mapped to its voice, so the returned word goes through this method
    // afresh.
    return deferNoteOff(n.word);
  } else {
    key = 0;
    heldKeyCount = std::max(heldKeyCount - 1, 0);
    keyToVoice[n.note] = -1;
    releaseVoice(v, n.velocity);
    if (releaseKill) killIfOlderThanWindow(v);
  }
  // Runs before the gate-off, so a note taken back in legato continues on the open gate.
  if (monoMode && noteStackOn && takeBackStackedNote(n)) return;
  if (v >= 0) gate(v, false);
}

// The voice is still being taken over (or started at this very sample): the module on
// input 31 sends the word back two fade lengths later.
void QX_DSP_Midi_to_Poly_Gen2::deferNoteOff(int32_t word) {
  QX_ModuleBase* returnPath = inputSources[kInReturnedMidi];
  if (!returnPath) return;
  // With a fade of 442 samples, a note taken over at sample 1000 is due at 1442, and its note-off
  // at 1100 comes back at 1984, after the note has started.
  DSP_MSG record{blockStartTime + static_cast<uint64_t>(2 * fadeLength), word, 0.0f};
  returnPath->MsgFromOutputLink(&record);
}

void QX_DSP_Midi_to_Poly_Gen2::releaseVoice(int v, int32_t releaseVelocity) {
  voiceFlags[v] = kReleased;
  if (outputUsed[kOutReleaseVelocity])
    send(v, kOutReleaseVelocity, releaseVelocity, static_cast<float>(releaseVelocity) / 127.0f);
}

// Mono stack: the released note leaves the stack; when it was the last stacked one, the
// note below plays again (no gate-off then).
bool QX_DSP_Midi_to_Poly_Gen2::takeBackStackedNote(const Note& n) {
  // With 60, 64 and 67 held, releasing 64 only shortens the stack to 60, 67; releasing 67 then
  // brings back 60.
  removeFromStack(n.data1);
  if (lastStackedNote != n.note) return false;
  lastStackedNote = -1;
  if (stackTop < 0) return false;
  const int32_t word = noteStack[stackTop];
  noteStack[stackTop--] = -1;
  const Note below = decode(word);
  // Marking the key up makes noteOn count it again. With two keys held, releasing the upper one
  // takes the count from 2 to 1, then to 2 during the replay, so legato still applies; the
  // decrement after the call restores 1.
  if (below.note >= 0) keyStates[below.note] = 0;
  MIDI_Processing(word, -2);
  heldKeyCount = std::max(heldKeyCount - 1, 0);
  return true;
}

void QX_DSP_Midi_to_Poly_Gen2::removeFromStack(int32_t data1) {
  for (int i = 0; i <= stackTop; ++i) {
    // The stack holds words as received, so the match is on the untransposed note byte. Only the
    // lowest match goes, and the rest move down to keep their order.
    if (((noteStack[i] >> 8) & 0xFF) != data1) continue;
    for (int k = i; k < stackTop; ++k) noteStack[k] = noteStack[k + 1];
    noteStack[stackTop--] = -1;
    return;
  }
}

void QX_DSP_Midi_to_Poly_Gen2::emptyStack() {
  for (int32_t& w : noteStack) w = -1;
  stackTop = -1;
  // -1 matches no played note, so the next note-off takes nothing back.
  lastStackedNote = -1;
}
