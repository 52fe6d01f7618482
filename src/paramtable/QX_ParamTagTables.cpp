// Derivation of the per-tag tables: one pass over the records, one over the tags.
#include "QX_ParamTagTables.h"

using namespace qx::paramtable;

// Text slots are numbered in tag order, not record order, so takeRecord first links tags to their
// last control record and numberTextSlots then follows those links. Defaults go in before both, as
// neither pass touches a tag without a matching record. Option counts rest on commas alone: "a,b"
// gives 1.
int QX_CountOptions(const char* text) {
  int count = 0;
  for (const char* p = text; p && *p; ++p)
    if (*p == ',') ++count;
  return count;
}

namespace {

void fillDefaults(QX_ParamTables& t) {
  for (int tag = 0; tag < qx::kTagCount; ++tag) {
    t.ParamLinktoLayout[tag] = 0;
    t.OptionCount[tag] = 0;
    t.GUI_Param_Contour[tag] = 0;
    t.ParamIndexTable[tag] = kNoTextSlot;
  }
}

void takeRecord(const GUI_Layout_Rec& r, int index, QX_ParamTables& t) {
  const int tag = r.tag();
  if (tag >= qx::kTagCount) return;
  const int curve = curveOfType(r.type);
  // Type 9 with the invert flag stores 9 - 7 = 2 plus bit 7, so 0x82.
  if (curve >= 0)
    t.GUI_Param_Contour[tag] = static_cast<uint8_t>(curve | (r.hasFlag(kLayoutInvertCurve) ? kCurveInverted : 0));
  if (isOptionType(r.type)) t.OptionCount[tag] = static_cast<int16_t>(QX_CountOptions(r.text));
  // Command records use the tag bits for panel numbers or modes, so they must not claim a
  // parameter's link.
  if (isControlType(r.type)) t.ParamLinktoLayout[tag] = index;
}

// Types 57..74 share counter 0; 75..80 count on counters 1..6.
int slotCounterOf(int type) {
  return type <= kLastSharedSlotType ? 0 : type - kLastSharedSlotType;
}

void numberTextSlots(const GUI_Layout_Rec* table, QX_ParamTables& t) {
  int counters[1 + kLastTextSlotType - kLastSharedSlotType] = {};
  for (int tag = 0; tag < qx::kTagCount; ++tag) {
    const int index = t.ParamLinktoLayout[tag];
    if (index == 0) continue;
    const GUI_Layout_Rec& r = table[index];
    if (!isTextSlotType(r.type)) continue;
    int& counter = counters[slotCounterOf(r.type)];
    // Global and program texts share the counter; slot 127 with the mark would read as
    // kNoTextSlot.
    t.ParamIndexTable[tag] = static_cast<uint8_t>(counter + (r.hasFlag(kLayoutGlobal) ? kGlobalSlotMark : 0));
    ++counter;
  }
}

}  // namespace

void QX_DeriveParamTables(const GUI_Layout_Rec* table, QX_ParamTables& tables) {
  fillDefaults(tables);
  // A table that is nothing but its end record has no records to read.
  if (table[0].type == kLayoutEnd) return;
  // Starts at 1 because link 0 means no record.
  for (int i = 1; table[i].type != kLayoutEnd; ++i) takeRecord(table[i], i, tables);
  numberTextSlots(table, tables);
}
