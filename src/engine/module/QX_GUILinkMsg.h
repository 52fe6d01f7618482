// The record a control's notify receives: between linked controls, and from modules to
// the editor's controls through Notify_GUI_Object.
#pragma once

#include <cstdint>

struct QX_GUILinkMsg {
  static constexpr int32_t kRegister = -1;       // register the sender with this code
  static constexpr int32_t kSelect = -0x10000;   // a select or toggle command
  static constexpr int32_t kCodeMask = 0x7FFF;
  static constexpr int32_t kGuiOnlyBit = 0x8000;  // report with setParameter, not automation

  int32_t mode = 0;   // kRegister, kSelect, or a value message (controls send 0)
  int32_t code = 0;   // bits 0..14 the link code, bit 15 the GUI-only bit
  void* data = nullptr;  // text or data for the codes that name it
  float value = 0;       // the value; 0..1 for positions
};
