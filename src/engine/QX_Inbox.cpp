/*
 * Positions count up, and the mask maps each one to a cell. A cell whose sequence equals a
 * position is free for that post; one more means its message is ready to take. Cell 5 starts at 5,
 * becomes 6 when posted and 8197 when taken, which is its position on the next lap.
 */
#include "QX_Inbox.h"

QX_Inbox::QX_Inbox() : cells(new Cell[kCapacity]) {
  for (size_t i = 0; i < kCapacity; ++i) cells[i].sequence.store(i, std::memory_order_relaxed);
}

bool QX_Inbox::post(const QX_InboxMessage& message) {
  size_t pos = postPosition.load(std::memory_order_relaxed);
  for (;;) {
    Cell& cell = cells[pos & (kCapacity - 1)];
    const size_t seq = cell.sequence.load(std::memory_order_acquire);
    const auto diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos);
    if (diff == 0) {
      if (postPosition.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
        cell.message = message;
        cell.sequence.store(pos + 1, std::memory_order_release);
        return true;
      }
    } else if (diff < 0) {
      return false;  // full
    } else {
      pos = postPosition.load(std::memory_order_relaxed);
    }
  }
}

bool QX_Inbox::take(QX_InboxMessage& message) {
  size_t pos = takePosition.load(std::memory_order_relaxed);
  for (;;) {
    Cell& cell = cells[pos & (kCapacity - 1)];
    const size_t seq = cell.sequence.load(std::memory_order_acquire);
    const auto diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos + 1);
    if (diff == 0) {
      if (takePosition.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
        message = cell.message;
        cell.sequence.store(pos + kCapacity, std::memory_order_release);
        return true;
      }
    } else if (diff < 0) {
      // Also the answer while a poster has claimed this cell but not finished writing it: later
      // messages wait behind it.
      return false;  // empty
    } else {
      pos = takePosition.load(std::memory_order_relaxed);
    }
  }
}
