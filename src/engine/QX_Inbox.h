// Bounded lock-free queue of parameter messages from threads other than the audio
// thread. Any thread may post; the audio thread (or the engine lock's holder) takes them.
// Each cell carries a sequence number that says whose turn it is, so a record becomes
// visible to the taker only once it is complete (release/acquire).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

struct QX_InboxMessage {
  uint64_t time;
  int16_t tag;
  int16_t active;
  int32_t intValue;
  float floatValue;
  // The program-in-effect word a program's own value was stored under; 0 for values
  // that belong to no program (global and GUI-only tags, MIDI).
  uint32_t effectWord = 0;
  // Samples after the sample it is delivered for at which it applies (a key's note-off
  // follows its note-on).
  uint32_t lead = 0;
};

class QX_Inbox {
 public:
  static constexpr size_t kCapacity = 8192;  // a power of two

  QX_Inbox();
  // [any-thread] False when the inbox is full.
  bool post(const QX_InboxMessage& message);
  // [audio] or [engine lock] False when the inbox is empty.
  bool take(QX_InboxMessage& message);

 private:
  struct Cell {
    std::atomic<size_t> sequence;
    QX_InboxMessage message;
  };
  std::unique_ptr<Cell[]> cells;
  alignas(64) std::atomic<size_t> postPosition{0};
  alignas(64) std::atomic<size_t> takePosition{0};
};
