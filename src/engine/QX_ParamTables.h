// The per-tag tables, built once per process from the parameter and panel table and
// shared read-only by every instance.
#pragma once

#include "QX_OncePerProcess.h"
#include "QX_ParamTagTables.h"

extern const QX_ParamTables& QX_SharedParamTables;
extern const int32_t (&ParamLinktoLayout)[qx::kTagCount];
extern const int16_t (&OptionCount)[qx::kTagCount];
extern const uint8_t (&GUI_Param_Contour)[qx::kTagCount];
extern const uint8_t (&ParamIndexTable)[qx::kTagCount];

// Build state (Create_ParamFlag: 0 none, 1 building, 2 ready) and user count
// (Create_ParamInst) under one mutex.
extern QX_OncePerProcess ParamTablesOnce;
inline int Create_ParamFlag() { return ParamTablesOnce.state(); }
inline int Create_ParamInst() { return ParamTablesOnce.users(); }

// [any-thread] Counts one user; the first builds the tables.
void QX_AcquireParamTables();
// [any-thread] Drops one user; the tables stay and the next first user builds them again.
void QX_ReleaseParamTables();

// The tag's control record (record 0, the background, for a tag without one).
inline const GUI_Layout_Rec& QX_RecordOfTag(int tag) { return VSTGUI_Layout[ParamLinktoLayout[tag]]; }
