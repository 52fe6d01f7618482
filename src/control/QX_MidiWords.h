// MIDI words of the note path: status | data1 << 8 | data2 << 16 (| data3 << 24). A
// note-on with velocity 0 is a release wherever a word is judged.
#pragma once

#include <cstdint>

namespace qx::midi {

inline constexpr int32_t kAllNotesOffWord = 0x7BB0;  // controller 123, value 0, channel 0

constexpr int32_t kindOf(int32_t word) { return word & 0xF0; }
constexpr int32_t noteOf(int32_t word) { return (word >> 8) & 0x7F; }
constexpr int32_t velocityOf(int32_t word) { return (word >> 16) & 0x7F; }

constexpr bool isNoteOn(int32_t word) { return kindOf(word) == 0x90 && velocityOf(word) > 0; }
constexpr bool isRelease(int32_t word) {
  return kindOf(word) == 0x80 || (kindOf(word) == 0x90 && velocityOf(word) == 0);
}
// Controller 120 (all sound off) or 123 (all notes off), any channel.
constexpr bool isAllNotesOff(int32_t word) {
  return kindOf(word) == 0xB0 && (noteOf(word) == 0x78 || noteOf(word) == 0x7B);
}

// The same word as a note-off: status nibble 8, channel, note and velocity kept.
constexpr int32_t noteOffOf(int32_t word) { return (word & ~0xF0) | 0x80; }
constexpr int32_t withVelocity(int32_t word, int32_t velocity) {
  return (word & ~0xFF0000) | (velocity << 16);
}

}  // namespace qx::midi
