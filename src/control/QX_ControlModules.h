// Control and sequencing module classes: the per-class headers, and the classes that so
// far only take their place in the graph and that the drum layout does not build.
#pragma once

#include "QX_DSP_8xChoice_to_8.h"
#include "QX_DSP_Adder.h"
#include "QX_DSP_Counter_Indexing.h"
#include "QX_DSP_Drumweave_Accent.h"
#include "QX_DSP_Drumweave_Flow_Logic.h"
#include "QX_DSP_Drumweave_MidiNotesSeparator.h"
#include "QX_DSP_Drumweave_MidiSwitch.h"
#include "QX_DSP_Drumweave_MidiTrigger.h"
#include "QX_DSP_FixedValueToINT_FLOAT.h"
#include "QX_DSP_FixedValueToVolt.h"
#include "QX_DSP_Float_Adder.h"
#include "QX_DSP_Float_Converter_Switch.h"
#include "QX_DSP_Float_to_Volt.h"
#include "QX_DSP_GUI_Multi_AxB_C.h"
#include "QX_DSP_GUI_Multi_AxB_plusC_xD.h"
#include "QX_DSP_GUItoV_Glide_Multi.h"
#include "QX_DSP_Host_Clock_x8.h"
#include "QX_DSP_Midi_Adder.h"
#include "QX_DSP_Midi_to_Poly.h"
#include "QX_DSP_Midi_to_Poly_Gen2.h"
#include "QX_DSP_Poly_to_Mono.h"
#include "QX_InterimModule.h"

QX_INTERIM_MODULE(QX_DSP_GUItoV_Glide)
QX_INTERIM_MODULE(QX_DSP_GUI_Multi_ABxC)
QX_INTERIM_MODULE(QX_DSP_Float_Converter)
QX_INTERIM_MODULE(QX_DSP_Midi_Velocity)
QX_INTERIM_MODULE(QX_DSP_Copy_Paste)
QX_INTERIM_MODULE(QX_DSP_Drumweave_Control)
