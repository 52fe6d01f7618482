// The product's drum graph: its layout table, the constants it feeds into inputs and the
// module classes it is built from.
#pragma once

#include "QX_DSPLayout.h"

// 256 constants, ten times the values the modules work with.
extern const float (&Fixed_DSP_Values_Table)[256];

// The drum graph: 404 records, the last one the end record.
extern const QX_DSPLayoutRecord (&VSTDSP_Layout)[404];
extern const int VSTDSP_LayoutCount;

// The plug-in's own module classes.
const QX_ModuleFactory& QX_DrumweaveModules();

// The whole description a plug-in object is built with: the table above, its classes,
// its constants and the oscillator wave tables its modules share.
const QX_GraphDescription& QX_DrumweaveGraph();
