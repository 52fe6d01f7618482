// Control and sequencing module classes that so far only take their place in the graph.
#pragma once

#include "QX_InterimModule.h"

#define QX_INTERIM_MODULE(Name)                 \
  class Name : public QX_InterimModule {        \
   public:                                      \
    using QX_InterimModule::QX_InterimModule;   \
  };

QX_INTERIM_MODULE(QX_DSP_GUItoV_Glide)
QX_INTERIM_MODULE(QX_DSP_GUItoV_Glide_Multi)
QX_INTERIM_MODULE(QX_DSP_GUI_Multi_ABxC)
QX_INTERIM_MODULE(QX_DSP_GUI_Multi_AxB_C)
QX_INTERIM_MODULE(QX_DSP_GUI_Multi_AxB_plusC_xD)
QX_INTERIM_MODULE(QX_DSP_Float_to_Volt)
QX_INTERIM_MODULE(QX_DSP_Float_Converter)
QX_INTERIM_MODULE(QX_DSP_Float_Converter_Switch)
QX_INTERIM_MODULE(QX_DSP_Float_Adder)
QX_INTERIM_MODULE(QX_DSP_Adder)
QX_INTERIM_MODULE(QX_DSP_8xChoice_to_8)
QX_INTERIM_MODULE(QX_DSP_Counter_Indexing)
QX_INTERIM_MODULE(QX_DSP_Host_Clock_x8)
QX_INTERIM_MODULE(QX_DSP_Midi_Velocity)
QX_INTERIM_MODULE(QX_DSP_Copy_Paste)
QX_INTERIM_MODULE(QX_DSP_Drumweave_Control)
QX_INTERIM_MODULE(QX_DSP_Drumweave_MidiNotesSeparator)
QX_INTERIM_MODULE(QX_DSP_Drumweave_MidiTrigger)
QX_INTERIM_MODULE(QX_DSP_Drumweave_MidiSwitch)
QX_INTERIM_MODULE(QX_DSP_Drumweave_Flow_Logic)
QX_INTERIM_MODULE(QX_DSP_Drumweave_Accent)
