#include "QX_DSP_Drumweave_MidiNotesSeparator.h"

#include <algorithm>

#include "QX_MidiWords.h"

using namespace qx::midi;

namespace {

int drumOf(int32_t entry) { return (entry >> 24) & 0xFF; }

}  // namespace

QX_DSP_Drumweave_MidiNotesSeparator::QX_DSP_Drumweave_MidiNotesSeparator(QX_EngineFace* engine,
                                                                         int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup) {}

void QX_DSP_Drumweave_MidiNotesSeparator::open() {
  useRoutine(&QX_DSP_Drumweave_MidiNotesSeparator::SubProcess);
  std::fill(std::begin(fillTable), std::end(fillTable), 0);
  std::fill(std::begin(heldCount), std::end(heldCount), 0);
  entryCount = 0;
  readIndex = 0;
  running = 0;
  pulse = 0;
  samplesPerTenthSecond = static_cast<float>(engine->sampleRateInt()) * 10.0f;
  displayMessage = QX_GUILinkMsg{};
}

void QX_DSP_Drumweave_MidiNotesSeparator::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int16_t pin = m->inPin;
  const int32_t i = m->intValue;
  const float f = m->floatValue;
  if (pin >= kInFillSwitch && pin < kInFillSwitch + kDrums)
    return setFillSwitch(pin - kInFillSwitch, i);
  if (pin >= kInFillVelocity && pin < kInFillVelocity + kFillSteps) {
    fillVelocity[pin - kInFillVelocity] = f;
    return;
  }
  switch (pin) {
    case kInMidi: routeWord(i); break;
    case kInPatternShift:
      SendMsg(blockStartTime, kOutPatternOffset, 0, i * 16, 0.0f, nullptr);
      break;
    case kInHumanise: {  // a quarter of the time reaches the Kick and Snare counters
      const int32_t h = static_cast<int32_t>(static_cast<float>(i) * 0.25f);
      SendMsg(blockStartTime, kOutKickSnareHumanise, 0, h, static_cast<float>(h) * 0.1f, nullptr);
      break;
    }
    case kInFixedVelocity: fixedVelocity = i; break;
    case kInFillPulse:
      if (i != 0) pulse = 1;
      break;
    case kInFillPitchSweep: pitchSweep = samplesOf(f); break;
    case kInFillPitchCurve: pitchCurve = samplesOf(f); break;
    case kInFillPitchHeight: pitchHeight = f; break;
    case kInFillAmpSweep: ampSweep = samplesOf(f); break;
    case kInFillAmpCurve: ampCurve = samplesOf(f); break;
    case kInFillSustain: fillSustain = i; break;
    case kInFillLength: fillLength = std::clamp(i, 1, kFillSteps); break;
    case kInFillLoop: fillLoop = i; break;
    case kInFillAmpHeight: fillAmpHeight = f; break;
    default: break;
  }
}

void QX_DSP_Drumweave_MidiNotesSeparator::setFillSwitch(int drum, int32_t value) {
  fillSwitch[drum] = value;
  fillSwitchesOn = 0;
  for (int32_t s : fillSwitch) fillSwitchesOn += s;
  // The held notes stay in the table and play again when the switch comes back on; the
  // drum's switch is told both times, or it would drop those notes.
  if (value == 0) sendFillRunning(drum, false);
  else if (heldCount[drum] > 0) sendFillRunning(drum, true);
}

void QX_DSP_Drumweave_MidiNotesSeparator::routeWord(int32_t word) {
  const int32_t status = word & 0xFF;
  if (status >= 0x80 && status <= 0x9F) return routeNote(word);
  SendMsg(blockStartTime, kOutOtherMidi, 0, word, 0.0f, nullptr);
  if (!isAllNotesOff(word)) return;
  for (int d = 0; d < kDrums; ++d)
    SendMsg(blockStartTime, static_cast<int16_t>(kOutLiveNotes + d), 0, kAllNotesOffWord, 0.0f,
            nullptr);
  // A panic also ends the roll, sustained or not, and forgets the held Fill notes.
  if (running || entryCount > 0) endRoll();
}

// The drum's note goes out lowered by its base interval, so each drum counts its notes
// from its own pitch class.
void QX_DSP_Drumweave_MidiNotesSeparator::routeNote(int32_t word) {
  if (fixedVelocity != 0 && isNoteOn(word)) word = withVelocity(word, 127);
  const int32_t note = noteOf(word);
  const Route route = kRoutes[note % 12];
  const int32_t lowered =
      route.interval == 0 ? word : (word & 0xFF00FF) | ((note - route.interval) << 8);
  SendMsg(blockStartTime, static_cast<int16_t>(kOutLiveNotes + route.drum), 0, lowered, 0.0f,
          nullptr);
  // Releases always reach the table: one made while the switch was off would otherwise
  // leave its note held for good.
  if (!isNoteOn(word) || fillSwitch[route.drum] != 0)
    Update_Fill_Arp_Tab(word & 0xFF, word, route.drum);
}

void QX_DSP_Drumweave_MidiNotesSeparator::Update_Fill_Arp_Tab(int32_t status, int32_t word,
                                                             int32_t drum) {
  if (drum < 0 || drum >= kDrums) return;
  const int32_t kind = status & 0xF0;
  if (kind == 0x90 && velocityOf(word) > 0) addHeldNote(word, drum);
  else if (kind == 0x80 || kind == 0x90) removeHeldNote(word);
}

void QX_DSP_Drumweave_MidiNotesSeparator::addHeldNote(int32_t word, int32_t drum) {
  if (entryCount >= kFillTableSize) return;  // a full table ignores the note
  ++heldCount[drum];
  fillTable[entryCount++] = drum << 24 | (word & 0xFFFFFF);
  sendFillRunning(drum, true);
}

// The latest entry of the note goes: with a note held twice, the later press ends first.
void QX_DSP_Drumweave_MidiNotesSeparator::removeHeldNote(int32_t word) {
  const int32_t note = noteOf(word);
  int i = entryCount - 1;
  while (i >= 0 && noteOf(fillTable[i]) != note) --i;
  if (i >= 0) {
    const int drum = drumOf(fillTable[i]);
    std::copy(fillTable + i + 1, fillTable + entryCount, fillTable + i);
    entryCount = std::max(0, entryCount - 1);
    if (readIndex >= entryCount) readIndex = 0;
    if (heldCount[drum] <= 1) {
      heldCount[drum] = 0;
      sendFillRunning(drum, false);
    } else {
      --heldCount[drum];
    }
  }
  if (entryCount == 0) {
    running = 0;
    showStep(-1.0f);
  }
}

void QX_DSP_Drumweave_MidiNotesSeparator::SubProcess(int64_t, int64_t) {
  if (pulse) {
    pulse = 0;
    if (fillSwitchesOn != 0 && entryCount > 0) playRollNote(blockStartTime);
  }
  sleepNow();
}

// The next held note of a drum whose Fill is on, from the read index round the table;
// -1 when none is.
int QX_DSP_Drumweave_MidiNotesSeparator::findPlayableEntry() {
  for (int tried = 0; tried < entryCount; ++tried) {
    if (readIndex >= entryCount) readIndex = 0;
    const int drum = drumOf(fillTable[readIndex]);
    if (fillSwitch[drum] != 0 && heldCount[drum] > 0) return readIndex;
    ++readIndex;
  }
  return -1;
}

// One step of the roll at a Fill pulse: the velocity sequence's next value shaped by the
// amplitude envelope, the note raised by the pitch envelope. Envelope times are
// differences of the low 32 bits of sample times.
void QX_DSP_Drumweave_MidiNotesSeparator::playRollNote(uint64_t t0) {
  const uint32_t now = static_cast<uint32_t>(t0);
  if (!running) {
    running = 1;
    readIndex = 0;
    velocityStep = 0;
    ampStart = pitchStart = now;
  }
  const int index = findPlayableEntry();
  if (index < 0) return;
  const int32_t entry = fillTable[index];
  const int drum = drumOf(entry);

  showStep(static_cast<float>(velocityStep) + 0.2f);
  if (fillLoop != 0 && velocityStep == 0) pitchStart = now;  // each pass sweeps again
  const float base = fillVelocity[velocityStep] * fillAmpHeight;
  if (++velocityStep >= fillLength) velocityStep = 0;
  const float pitch = pitchEnvelope(now - pitchStart);
  const float amplitude = amplitudeEnvelope(now - ampStart);
  if (amplitude < 0) return endRoll();

  const int32_t velocity =
      static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(base * 127.0f)) * amplitude);
  if (velocity < 1) return;
  const int32_t note =
      std::min(127, static_cast<int32_t>(pitch * pitchHeight + static_cast<float>(noteOf(entry))));
  const int32_t word = (entry & 0xFF) | (note - kDrumIntervals[drum]) << 8 | velocity << 16;
  const int16_t out = static_cast<int16_t>(kOutFillNotes + drum);
  SendMsg(t0, out, 0, word, 0.0f, nullptr);
  SendMsg(t0 + 1, out, 0, noteOffOf(word), 0.0f, nullptr);
  if (++readIndex >= entryCount) readIndex = 0;
}

// Up over the sweep, then down over the curve, then 0.
float QX_DSP_Drumweave_MidiNotesSeparator::pitchEnvelope(uint32_t dp) const {
  const int64_t t = dp;
  if (t < pitchSweep) return static_cast<float>(dp) / static_cast<float>(pitchSweep + 1);
  if (t - pitchSweep < pitchCurve)
    return 1.0f - static_cast<float>(t - pitchSweep) / static_cast<float>(pitchCurve + 1);
  return 0.0f;
}

// Up over the sweep, then held with sustain, else down over the curve until it runs out.
float QX_DSP_Drumweave_MidiNotesSeparator::amplitudeEnvelope(uint32_t da) const {
  const int64_t t = da;
  if (t < ampSweep) return static_cast<float>(da) / static_cast<float>(ampSweep + 1);
  if (fillSustain != 0) return 1.0f;
  if (t - ampSweep < ampCurve)
    return 1.0f - static_cast<float>(t - ampSweep) / static_cast<float>(ampCurve + 1);
  return -1.0f;
}

void QX_DSP_Drumweave_MidiNotesSeparator::endRoll() {
  for (int d = 0; d < kDrums; ++d) sendFillRunning(d, false);
  running = 0;
  entryCount = 0;
  readIndex = 0;
  std::fill(std::begin(fillTable), std::end(fillTable), 0);
  std::fill(std::begin(heldCount), std::end(heldCount), 0);
  showStep(-1.0f);
}

void QX_DSP_Drumweave_MidiNotesSeparator::showStep(float value) {
  if (!hasGuiLink(kSlotFillVelocitySequence)) return;
  displayMessage = QX_GUILinkMsg{0, kDisplayCode, nullptr, value};
  engine->Notify_GUI_Object(guiLinkTags[kSlotFillVelocitySequence], &displayMessage);
}

void QX_DSP_Drumweave_MidiNotesSeparator::sendFillRunning(int drum, bool on) {
  SendMsg(blockStartTime, static_cast<int16_t>(kOutFillRunning + drum), 0, on ? 10 : 0,
          on ? 10.0f : 0.0f, nullptr);
}
