/*
 * Holds the one set of tables and binds the public references to its arrays; their contents count
 * only after QX_AcquireParamTables has returned.
 */
#include "QX_ParamTables.h"

namespace {
QX_ParamTables tables;
}

const QX_ParamTables& QX_SharedParamTables = tables;
const int32_t (&ParamLinktoLayout)[qx::kTagCount] = tables.ParamLinktoLayout;
const int16_t (&OptionCount)[qx::kTagCount] = tables.OptionCount;
const uint8_t (&GUI_Param_Contour)[qx::kTagCount] = tables.GUI_Param_Contour;
const uint8_t (&ParamIndexTable)[qx::kTagCount] = tables.ParamIndexTable;

QX_OncePerProcess ParamTablesOnce;

void QX_AcquireParamTables() {
  ParamTablesOnce.acquire([] { QX_DeriveParamTables(VSTGUI_Layout, tables); });
}

void QX_ReleaseParamTables() {
  // Nothing to free: the tables are a static object.
  ParamTablesOnce.release([] {});
}
