#include "QX_DSP_Midi_Adder.h"

void QX_DSP_Midi_Adder::MsgFromOutputLink(DSP_MSG* message) {
  AddLinkMsg(message->time, kHandBackPin, 0, message->intValue, message->floatValue, nullptr);
}
