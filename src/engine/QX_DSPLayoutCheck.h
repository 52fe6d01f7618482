// Checks a layout table before the builder walks it: a table that would write outside
// the engine's or a module's arrays, or that would never end, builds no graph.
#pragma once

#include "QX_DSPLayout.h"

// True when the table may be built; moduleTotal receives the modules it builds.
bool QX_CheckDSPLayout(const QX_DSPLayoutTable& table, const QX_ModuleFactory& factory,
                       int* moduleTotal = nullptr);
