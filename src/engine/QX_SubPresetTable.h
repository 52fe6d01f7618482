// The kinds of sub-preset: which part of a program each holds (its list of tags and text
// slots), where its files live and what the editor's menus call it.
#pragma once

#include <cstdint>

struct QX_SubPresetKind {
  const char* folder;         // relative to the content root
  const char* extension;
  const char* loadTitle;
  const char* saveTitle;
  const char* fileTypeLabel;  // shown by the native file panel
  int16_t menuX, menuY;       // where the editor opens the kind's file menu
  const uint16_t* list;       // entries ended by kSubPresetListEnd; null for unused kinds
};

constexpr int kSubPresetKinds = 30;       // 0..26 used, 27..29 empty
constexpr int kUsedSubPresetKinds = 27;
constexpr uint16_t kSubPresetListEnd = 0xFFFF;
constexpr uint16_t kSubPresetTextEntry = 0x8000;  // the entry is the tag's text slot
constexpr uint16_t kSubPresetTagMask = 0x1FFF;
constexpr int kMaxSubPresetEntries = 1666;

extern const QX_SubPresetKind SubPreset_Table[kSubPresetKinds];

// The kind's descriptor, or null for a kind outside 0..26.
const QX_SubPresetKind* QX_SubPresetKindOf(int kind);
// Entries before the list's end (bounded by the longest list).
int QX_SubPresetEntryCount(const QX_SubPresetKind& kind);
// Bytes of the kind's file: the magic, the version, a float per tag, 260 bytes per text.
int QX_SubPresetFileSize(const QX_SubPresetKind& kind);
