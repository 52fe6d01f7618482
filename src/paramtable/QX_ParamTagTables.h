// The per-tag tables derived from the parameter and panel table: each tag's record,
// option count, value curve and text slot.
#pragma once

#include <cstdint>

#include "QX_TagCounts.h"
#include "QX_LayoutRecord.h"

struct QX_ParamTables {
  int32_t ParamLinktoLayout[qx::kTagCount];  // record index; 0 (the background) for none
  int16_t OptionCount[qx::kTagCount];        // options of an option parameter, else 0
  uint8_t GUI_Param_Contour[qx::kTagCount];  // bits 0-6 curve, bit 7 inverted
  uint8_t ParamIndexTable[qx::kTagCount];    // text slot (bits 0-6) and global mark (bit 7), else 0xFF
};

namespace qx::paramtable {
inline constexpr uint8_t kNoTextSlot = 0xFF;
inline constexpr uint8_t kGlobalSlotMark = 0x80;
}  // namespace qx::paramtable

// Items of an option list: the commas up to the terminating NUL ("LFO,HFO," has 2);
// null or "" has none.
int QX_CountOptions(const char* text);

// Fills the four tables from a table that ends with an end record: first their defaults,
// then one pass over the records from record 1 to the end record (a later record of a
// tag replaces what an earlier one wrote; control types up to 146 register the tag),
// then one pass over the tags that numbers the text entries' slots. Records whose tag
// lies outside 0..2537 are passed over. Not thread-safe: the caller builds once and
// publishes the result.
void QX_DeriveParamTables(const GUI_Layout_Rec* table, QX_ParamTables& tables);
