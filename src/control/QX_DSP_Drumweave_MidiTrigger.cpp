/*
 * Turns step messages into notes: one hit per sounding step, with optional flam repeats.
 * UpdateInputs only stores values; a step message marks a step as arrived and a pattern message
 * arms it as set or empty. SubProcess then uses up both marks, asks fractureLets whether the step
 * sounds, works out velocity and note, and hands them to sendNote and sendFlams. The flam gaps are
 * worked out again at the next run after an input they depend on has changed.
 */
#include "QX_DSP_Drumweave_MidiTrigger.h"

#include <algorithm>

#include "QX_DSP_Host_Clock_x8.h"
#include "QX_Random.h"

// A step is open when its entry is at most the depth in percent. At 50, eight of a row's sixteen
// entries pass (6 to 50); at 100 all do, and below 6 none.
const float Fract_RndTab[16][16] = {
    {6, 81, 31, 56, 12, 87, 37, 62, 18, 93, 43, 68, 25, 100, 50, 75},
    {6, 81, 31, 56, 18, 93, 43, 68, 12, 87, 37, 62, 25, 100, 50, 75},
    {6, 81, 12, 31, 18, 93, 25, 37, 43, 87, 50, 68, 56, 100, 62, 75},
    {6, 100, 18, 37, 12, 81, 25, 31, 43, 93, 56, 75, 50, 87, 62, 68},
    {56, 81, 6, 12, 62, 87, 43, 50, 68, 93, 18, 25, 75, 100, 31, 37},
    {75, 87, 6, 56, 43, 81, 12, 62, 25, 100, 50, 68, 18, 93, 31, 37},
    {75, 100, 37, 50, 68, 87, 18, 31, 62, 93, 25, 43, 56, 81, 6, 12},
    {6, 75, 31, 93, 56, 12, 37, 68, 100, 50, 18, 81, 43, 87, 62, 25},
    {56, 100, 37, 75, 50, 81, 43, 68, 6, 87, 18, 62, 31, 93, 12, 25},
    {6, 93, 12, 75, 18, 87, 25, 62, 31, 81, 37, 68, 43, 100, 50, 56},
    {93, 100, 37, 50, 68, 87, 25, 56, 75, 43, 31, 81, 18, 62, 12, 6},
    {56, 93, 6, 75, 50, 100, 18, 31, 87, 68, 12, 37, 62, 81, 25, 43},
    {6, 93, 43, 56, 12, 18, 100, 62, 25, 87, 50, 75, 31, 68, 37, 81},
    {6, 100, 31, 12, 18, 81, 37, 25, 93, 43, 56, 68, 87, 50, 62, 75},
    {6, 100, 12, 75, 18, 93, 25, 68, 31, 87, 37, 62, 43, 81, 50, 56},
    {93, 43, 6, 75, 31, 56, 12, 81, 25, 100, 18, 87, 50, 68, 37, 62},
};

namespace {

constexpr int32_t kNoteOn = 0x90, kNoteOff = 0x80;
constexpr int32_t kMaxVelocity = 127;

// A level lowered by percent, in whole numbers, never below 1.
int32_t reduced(int32_t level, int32_t percent) { return std::max(level * percent / 100, 1); }

}  // namespace

QX_DSP_Drumweave_MidiTrigger::QX_DSP_Drumweave_MidiTrigger(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup) {}

void QX_DSP_Drumweave_MidiTrigger::open() {
  useRoutine(&QX_DSP_Drumweave_MidiTrigger::SubProcess);
  sampleRate = static_cast<float>(engine->sampleRateInt());
  tempo = 12.0f;
  speedIndex = 0;
  // Forces the gaps to be worked out at the first run, with the sample rate just read.
  gapsStale = true;
  flamFeel = 1.0f;
  flamLevel = 100;
  flamMode = kFlamSpeed;
  step = numberOffset = pitchMode = numberTable = 0;
  numberDepth = 1.0f;
  depthPercent = 100.0f;
  stepArrived = false;
}

void QX_DSP_Drumweave_MidiTrigger::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  if (inPin == kInFlowSignal) flowBuffer = static_cast<const float*>(pointer);
}

void QX_DSP_Drumweave_MidiTrigger::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const float f = m->floatValue;
  const int32_t v = m->intValue;
  switch (m->inPin) {
    // Zero is kept for "no pattern value since the last run", so an empty step needs its own mark,
    // -1; fracture can still make it sound.
    case kInPattern: armed = f > 0 ? 1 : -1; break;
    case kInVelocityAccent: velocityAccent = f * 0.5f; break;
    case kInPitchAccent: pitchAccent = f; break;
    case kInFracturePitch: fracturePitch = f; break;
    case kInFracture: fracture = f; break;
    case kInFlowAmount: flowAmount = f; break;
    // The half rounds to the nearest count, so a product that lands just under a whole number is
    // not cut to the one below: 0.3 gives 3.
    case kInFlamCount: flamCount = static_cast<int32_t>(f * 10.0f + 0.5f); break;
    case kInFlamLevel: flamLevel = static_cast<int32_t>(f * 100.0f); break;
    case kInFlamFeel:
      flamFeel = f;
      gapsStale = true;
      break;
    case kInFlamMode:
      flamMode = v;
      gapsStale = true;
      break;
    case kInTempo:
      // The input carries a tenth of the BPM: 12 means 120.
      tempo = f * 10.0f;
      gapsStale = true;
      break;
    case kInSpeed:
      speedIndex = QX_ClockDivIndex(v);
      gapsStale = true;
      break;
    case kInFlowOffset: flowOffset = f; break;
    case kInStep:
      step = v;
      stepArrived = true;
      break;
    case kInNumberDepth:
      numberDepth = f;
      depthPercent = f * 100.0f;
      break;
    case kInNumberOffset: numberOffset = v; break;
    // Clamped because it picks a row of Fract_RndTab directly.
    case kInNumberTable: numberTable = std::clamp(v, 0, 15); break;
    case kInPitchMode: pitchMode = v; break;
    default: break;
  }
}

// The gaps of the flam repeats, as shares of a distance D in samples (single precision).
void QX_DSP_Drumweave_MidiTrigger::computeGaps() {
  float d = 0;
  switch (flamMode) {
    case kFlamSpeed:
      // Leaving here also avoids a division by zero, and gapsStale stays set, so the next run
      // tries again.
      if (ClockDivTab[speedIndex] == 0) return;  // a Speed that never steps keeps the gaps
      d = 60.0f / ClockDivTab[speedIndex] / tempo * sampleRate * flamFeel;  // one step
      break;
    case kFlamTempo: d = 60.0f / tempo * sampleRate * flamFeel; break;  // a quarter note
    case kFlamFixed: d = sampleRate * 0.5f * flamFeel; break;           // half a second
    default: return;
  }
  gapsStale = false;
  // With the fixed mode at 44100 Hz and a feel of 1, d is 22050 samples: gap2 and gap3 become
  // 2976, gap4 2756 and gap5 2205.
  gap2 = gap3 = static_cast<int32_t>(d * 0.135f);
  gap4 = static_cast<int32_t>(d * 0.5f * 0.25f);
  gap5 = static_cast<int32_t>(d * 0.5f / 5.0f);
}

// Fracture drops set steps (below 0) or adds empty ones (above 0), at random, on the
// steps the drum's number table opens at its depth.
bool QX_DSP_Drumweave_MidiTrigger::fractureLets(int32_t armedAs) {
  // The mask wraps the column into 0..15 even when the offset is larger than the step: step 2 with
  // offset 5 gives -3, which reads column 13.
  const float threshold = Fract_RndTab[numberTable][(step - numberOffset) & 15];
  const bool open = threshold <= depthPercent;
  if (armedAs > 0) {
    // A set step is at risk only when fracture is negative and the step is open; it then sounds
    // only if the draw falls below fracture.
    if (fracture < 0 && open) return !(Frandom(-1.0f) >= fracture);
    return true;
  }
  // The draw comes last, so no random number is used up for a step that cannot sound.
  return fracture > 0 && open && Frandom(1.0f) < fracture;
}

void QX_DSP_Drumweave_MidiTrigger::SubProcess(int64_t start, int64_t) {
  if (gapsStale) computeGaps();
  const int32_t armedAs = armed;
  const bool playing = stepArrived;
  // Both marks are cleared before any early return, so a pattern value that comes without a step
  // is dropped and cannot arm a later one.
  armed = 0;
  stepArrived = false;
  sleepNow();
  // Only a step sounds: a wake-up by a row value alone (the first sends after a build,
  // an edit at the current step) plays nothing.
  if (!playing || armedAs == 0 || !fractureLets(armedAs)) return;

  const float flow = flowBuffer ? flowBuffer[start] : 0.0f;
  // 64 is the middle level. With no flow part, an accent input of 1 is stored as 0.5 and gives
  // 127.5, sent as 127; an input of -1 gives 0.5, which is silent.
  const float level = ((flow + flowOffset) * flowAmount + velocityAccent) * 127.0f + 64.0f;
  // A note-on with velocity 0 counts as a note-off in MIDI, so levels below 1 send nothing. The
  // negated test also stops a NaN before the integer cast.
  if (!(level >= 1.0f)) return;
  const int32_t velocity = level >= 128.0f ? kMaxVelocity : static_cast<int32_t>(level);

  // Mode 0 draws a new share of fracturePitch for each sounding step, shifted down by 0.35; the
  // other modes add the whole amount.
  const float x = pitchMode == 0 ? (Frandom(1.35f) - 0.35f) * fracturePitch : fracturePitch;
  const float pitch = (pitchAccent + x) * 12.0f + 60.0f;
  // One unit of pitch is an octave around note 60, so 0.5 gives 66. The limits keep the note
  // within its seven bits; a larger value would spill into the velocity byte of the packed word.
  const int32_t note = pitch >= 127.0f ? 127 : pitch > 0 ? static_cast<int32_t>(pitch) : 0;

  sendNote(blockStartTime, note, velocity);
  sendFlams(blockStartTime, note, velocity);
}

void QX_DSP_Drumweave_MidiTrigger::sendNote(uint64_t time, int32_t note, int32_t velocity) {
  // Status sits in the low byte, then note, then velocity: note 60 at velocity 64 packs to
  // 0x403C90. The note-off follows one sample later, so each hit is a one-shot.
  SendMsg(time, kOutMidi, 0, kNoteOn | note << 8 | velocity << 16, 0.0f, nullptr);
  SendMsg(time + 1, kOutMidi, 0, kNoteOff | note << 8, 0.0f, nullptr);
}

// Up to four repeats after the main hit, each softer than the one before.
void QX_DSP_Drumweave_MidiTrigger::sendFlams(uint64_t t0, int32_t note, int32_t velocity) {
  // The first repeat is already lowered by flamLevel. Velocity 100 at 50 percent with four hits
  // gives repeats at 50, 42 and 35; the floor of 1 keeps a repeat from turning into a note-off.
  int32_t level = reduced(velocity, flamLevel);
  // Captures level by reference, so each repeat uses the value as lowered up to that call.
  auto repeat = [&](int64_t offset) { sendNote(t0 + static_cast<uint64_t>(offset), note, level); };
  // The count includes the main hit, so 2 means one repeat; 0, 1 and anything above 5 add none.
  switch (flamCount) {
    case 2: repeat(gap2); break;
    case 3:
      repeat(gap2);
      level = reduced(level, 85);
      repeat(int64_t{gap2} + gap3);
      break;
    case 4:
    case 5: {
      const int32_t g = flamCount == 4 ? gap4 : gap5;
      const int32_t percent = flamCount == 4 ? 85 : 80;
      for (int i = 1; i < flamCount; ++i) {
        // Skipped for the first repeat, which flamLevel has already lowered.
        if (i > 1) level = reduced(level, percent);
        repeat(int64_t{g} * i);
      }
      break;
    }
    default: break;
  }
}
