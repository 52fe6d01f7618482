/*
 * Sorts packed MIDI words by status and sends them on, tying notes to a per-key memory.
 * UpdateInputs stores a setting or hands the word to route, which ends in noteOn, noteOff or a
 * plain send. keyMemory joins the two halves of a note: noteOn writes the entry, noteOff reads and
 * clears it, and a key without an entry sends no note-off.
 */
#include "QX_DSP_Midi_Adder.h"

#include <algorithm>

namespace {

constexpr int32_t kAllNotesOffWord = 0x7BB0;  // controller 123, channel 0
constexpr int32_t kSustainOnWord = 0x7F40B0;
constexpr int32_t kSustainOffWord = 0x40B0;

// data1 must lie in 0..255, or it would spill into the velocity byte. Word 0x643C90 with data1 62
// becomes 0x643E90.
int32_t withData1(int32_t word, int data1) { return (word & ~0xFF00) | (data1 << 8); }

}  // namespace

void QX_DSP_Midi_Adder::MsgFromOutputLink(DSP_MSG* message) {
  AddLinkMsg(message->time, kHandBackPin, 0, message->intValue, message->floatValue, nullptr);
}

void QX_DSP_Midi_Adder::open() {
  useRoutine(&QX_DSP_Midi_Adder::SubProcess_SLEEP);
  std::fill(std::begin(keyMemory), std::end(keyMemory), uint8_t{0});
}

void QX_DSP_Midi_Adder::suspend() {
  std::fill(std::begin(keyMemory), std::end(keyMemory), uint8_t{0});
}

void QX_DSP_Midi_Adder::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }

void QX_DSP_Midi_Adder::UpdateInputs(QX_LinkMsg* m, int64_t) {
  switch (m->inPin) {
    case kInTranspose: transpose = m->intValue; break;
    case kInKillNote: killNote = m->intValue; break;
    case kInHandBack:
      SendMsg(blockStartTime, kOutHandBack, 0, m->intValue, m->floatValue, m->pointer);
      break;
    case kInEnable: enable = m->intValue; break;
    case kInIgnored: break;
    case kInSustain:
      send(m->intValue != 0 ? kSustainOnWord : kSustainOffWord, 0.0f, nullptr);
      break;
    default: route(m->intValue, m->floatValue, m->pointer); break;
  }
}

void QX_DSP_Midi_Adder::send(int32_t word, float floatValue, void* pointer) {
  SendMsg(blockStartTime, kOutMidi, 0, word, floatValue, pointer);
}

void QX_DSP_Midi_Adder::sendAllNotesOff() {
  std::fill(std::begin(keyMemory), std::end(keyMemory), uint8_t{0});
  send(kAllNotesOffWord, 0.0f, nullptr);
}

void QX_DSP_Midi_Adder::route(int32_t word, float floatValue, void* pointer) {
  const int status = word & 0xF0;
  const int key = (word >> 8) & 0xFF;
  const int velocity = (word >> 16) & 0xFF;
  switch (status) {
    case 0x90:
      if (key >= kKeys) return;  // no such key: nothing to remember it by
      if (velocity > 0) return noteOn(word, key, floatValue, pointer);
      return noteOff(word, key, floatValue, pointer);
    case 0x80:
      if (key < kKeys) noteOff(word, key, floatValue, pointer);
      return;
    case 0xB0:
      if (key == 120 || key == 123) {
        // Empties the memory, so later note-offs of the silenced keys are dropped. Both this word
        // and the original go out even when enable is 0.
        sendAllNotesOff();
        return send(word, floatValue, pointer);
      }
      if (enable != 0) send(word, floatValue, pointer);
      return;
    default: return send(word, floatValue, pointer);
  }
}

void QX_DSP_Midi_Adder::noteOn(int32_t word, int key, float floatValue, void* pointer) {
  if (keyMemory[key] != 0) return;
  const int n = key + transpose;
  if (n < 0 || n >= kKeys) return;
  // Key 60 with transpose 2 stores 63, and its note-off goes out as 62 even if transpose has
  // changed since. The entry is made before enable is tested, so a note-on held back there still
  // gets its note-off.
  keyMemory[key] = static_cast<uint8_t>(n + 1);
  if (enable == 0) return;
  // This also wipes the entry just stored, so the release of the kill key sends nothing.
  if (n == killNote) return sendAllNotesOff();
  send(withData1(word, n), floatValue, pointer);
}

// The note-off goes out as the note its note-on went out as, enabled or not.
void QX_DSP_Midi_Adder::noteOff(int32_t word, int key, float floatValue, void* pointer) {
  const int sent = keyMemory[key];
  if (sent == 0) return;
  keyMemory[key] = 0;
  send(withData1(word, sent - 1), floatValue, pointer);
}
