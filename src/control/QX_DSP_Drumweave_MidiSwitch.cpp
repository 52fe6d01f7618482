#include "QX_DSP_Drumweave_MidiSwitch.h"

#include <algorithm>

using namespace qx::midi;

namespace {

// A modulation of the decay: up to 16 times longer per unit above 0, down to 1/16 below.
float stretch(float modulation) {
  return modulation >= 0 ? 1.0f + 15.0f * modulation : 1.0f + 0.9375f * modulation;
}

}  // namespace

QX_DSP_Drumweave_MidiSwitch::QX_DSP_Drumweave_MidiSwitch(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup) {}

void QX_DSP_Drumweave_MidiSwitch::open() {
  useRoutine(&QX_DSP_Drumweave_MidiSwitch::SubProcess);
  compFlag = -1;  // the first "Comp Mix" value is always sent
  decay = 0;
  accentDecay = 0;
  decayFactor = 1.0f;
  hardGate = 0;
  triggerMessage = QX_GUILinkMsg{};
  clearWords();
  decaySent = airSent = accentSent = false;
}

// Only a module output is a buffer that may be read at a ring position.
void QX_DSP_Drumweave_MidiSwitch::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  if (inPin == kInFlowSignal)
    flowBuffer = inputSources[kInFlowSignal] ? static_cast<const float*>(pointer) : nullptr;
}

void QX_DSP_Drumweave_MidiSwitch::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int32_t i = m->intValue;
  const float f = m->floatValue;
  switch (m->inPin) {
    case kInLiveNotes: liveWords.push(i); break;
    case kInSequencerNotes: sequencerWords.push(i); break;
    case kInFillNotes: fillWords.push(i); break;
    case kInFillSwitch: fillSwitch = i; break;
    case kInFillActive: fillActive = i; break;
    case kInFilterAccent: filterAccent = f; break;
    case kInMute: mute = i; break;
    case kInSolo: solo = i; break;
    case kInSoloCount: anySolo = i != 0 ? -1 : 0; break;
    // A target outside the eight drums would address an output that is not a choke.
    case kInChokeTarget: chokeTarget = i >= 0 && i < kDrums ? i : -1; break;
    case kInDecay: decay = f; envelopeStale = 1; break;
    case kInFlowDecay: flowDecay = f; break;
    case kInAccentDecay: accentDecay = f; break;
    case kInFlowAmount: flowAmount = f; break;
    case kInFlowOffset: flowOffset = f + 0.5f; break;
    case kInAirDecay: airDecay = f; envelopeStale = 1; break;
    case kInGate: gate = f; envelopeStale = 1; break;
    case kInAirAttack: airAttack = f; envelopeStale = 1; break;
    case kInHardGate: hardGate = i; envelopeStale = 1; break;
    case kInCompMix: setCompMix(f); break;
    default: break;
  }
}

// "Comp Mix" at its lowest (-0.5) is fully dry: the wet path is then not in use.
void QX_DSP_Drumweave_MidiSwitch::setCompMix(float value) {
  const int32_t inUse = value != -0.5f ? 1 : 0;
  if (inUse == compFlag) return;
  compFlag = inUse;
  SendMsg(blockStartTime, kOutCompInUse, 0, inUse, 0.0f, nullptr);
}

void QX_DSP_Drumweave_MidiSwitch::SubProcess(int64_t position, int64_t) {
  const uint64_t t0 = blockStartTime;
  passAllNotesOff(t0);
  if (mute) {  // the Air envelope stays stale until the drum is unmuted
    clearWords();
    sleepNow();
    return;
  }
  const bool soloedAway = anySolo && !solo;
  if (!soloedAway) {
    if (fillActive && fillSwitch) playFill(t0);
    else playLiveAndSequencer(t0, position);
  }
  clearWords();
  if (envelopeStale) sendAirEnvelope(t0);
  sleepNow();
}

// The host's panic reaches the voices whatever mute, solo and Fill say.
void QX_DSP_Drumweave_MidiSwitch::passAllNotesOff(uint64_t t0) {
  for (int32_t word : liveWords)
    if (isAllNotesOff(word)) SendMsg(t0, kOutMidi, 0, word, 0.0f, nullptr);
}

// While the drum's Fill runs only the roll's notes sound; they keep the drum's own decay.
void QX_DSP_Drumweave_MidiSwitch::playFill(uint64_t t0) {
  for (int32_t word : fillWords)
    if (isNoteOn(word)) choke(t0);
  if (!fillWords.empty() && isNoteOn(fillWords.front())) {
    restartBend(t0);
    sendMainDecay(t0, decay);
    sendFilterAccent(t0, 0.0f);
    lightTrigger();
  }
  for (int32_t word : fillWords) SendMsg(t0, kOutMidi, 0, word, 0.0f, nullptr);
}

// Live notes are one-shot hits: each note-on gets its own note-off one sample later and
// the host's note-offs end here. Sequencer words pass as they come.
void QX_DSP_Drumweave_MidiSwitch::playLiveAndSequencer(uint64_t t0, int64_t position) {
  for (int32_t word : liveWords) {
    if (!isNoteOn(word)) continue;
    choke(t0);
    SendMsg(t0, kOutMidi, 0, word, 0.0f, nullptr);
    SendMsg(t0 + 1, kOutMidi, 0, noteOffOf(word), 0.0f, nullptr);
    sendFilterAccent(t0, 0.0f);
  }
  for (int32_t word : sequencerWords) {
    if (isNoteOn(word)) {
      choke(t0);
      sendFilterAccent(t0, filterAccent);
    }
    SendMsg(t0, kOutMidi, 0, word, 0.0f, nullptr);
  }
  const QX_MidiWordQueue& first = liveWords.empty() ? sequencerWords : liveWords;
  if (first.empty() || !isNoteOn(first.front())) return;
  lightTrigger();
  restartBend(t0);
  sendDecay(t0, position);
}

void QX_DSP_Drumweave_MidiSwitch::sendDecay(uint64_t t0, int64_t position) {
  const float flow = flowBuffer ? flowBuffer[position] : 0.0f;
  const float g = flowDecay * flowAmount * (flow + flowOffset);
  decayFactor = stretch(g) * stretch(accentDecay);
  if (gate != 0) envelopeStale = 1;  // the gated Air length follows the note's decay
  sendMainDecay(t0, std::max(1.0f, decayFactor * decay));
}

void QX_DSP_Drumweave_MidiSwitch::sendFilterAccent(uint64_t t0, float value) {
  if (accentSent && value == lastAccent) return;
  accentSent = true;
  lastAccent = value;
  sendValue(t0, kOutFilterAccent, value);
}

void QX_DSP_Drumweave_MidiSwitch::sendMainDecay(uint64_t t0, float value) {
  if (decaySent && value == lastDecay) return;
  decaySent = true;
  lastDecay = value;
  sendValue(t0, kOutDecay, value);
}

// Air envelope in units of 10 ms: its length L blends the Air decay with the note's own
// decay by the gate; a hold of at most 100 ms, then the rest as decay, the attack taken
// from hold first.
void QX_DSP_Drumweave_MidiSwitch::sendAirEnvelope(uint64_t t0) {
  envelopeStale = 0;
  const float d = decay * decayFactor;
  if (hardGate) return sendAir(t0, 0.0f, std::min(airDecay, d), 0.1f);
  const float length = (1.0f - gate) * airDecay + gate * std::min(airDecay, d);
  const float h = std::min(gate * length, 10.0f);
  float rest = std::max(length - h, 0.1f);
  const float attack = std::max(0.0f, (h + rest) * airAttack / 70.0f);
  float hold = 0;
  if (h > attack) hold = h - attack;
  else rest -= attack;
  sendAir(t0, attack, hold, std::max(1.0f, rest));
}

void QX_DSP_Drumweave_MidiSwitch::sendAir(uint64_t t0, float attack, float hold, float release) {
  if (airSent && attack == lastAir[0] && hold == lastAir[1] && release == lastAir[2]) return;
  airSent = true;
  lastAir[0] = attack;
  lastAir[1] = hold;
  lastAir[2] = release;
  sendValue(t0, kOutAirAttack, attack);
  sendValue(t0, kOutAirHold, hold);
  sendValue(t0, kOutAirDecay, release);
}

// The choke acts at the choking note's own sample, not at the start of a sub-block.
void QX_DSP_Drumweave_MidiSwitch::choke(uint64_t t0) {
  if (chokeTarget >= 0)
    SendMsg(t0, static_cast<int16_t>(kOutChoke + chokeTarget), 0, 10, 10.0f, nullptr);
}

void QX_DSP_Drumweave_MidiSwitch::lightTrigger() {
  if (!hasGuiLink(kSlotTriggerIndicator)) return;
  triggerMessage = QX_GUILinkMsg{0, kTriggerCode, nullptr, 1.0f};
  engine->Notify_GUI_Object(guiLinkTags[kSlotTriggerIndicator], &triggerMessage);
}

void QX_DSP_Drumweave_MidiSwitch::clearWords() {
  liveWords.clear();
  sequencerWords.clear();
  fillWords.clear();
}
