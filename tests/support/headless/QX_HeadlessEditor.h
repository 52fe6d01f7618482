// An editor without a window for plug-in objects made by tests and fuzz targets: it
// reports the editor's size, refuses to open and ignores values, so the engine runs
// without the editor library.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "QX_DSP_VST.h"

// What reached the editor through Notify_GUI_Object: a GUI link message's fields, or the
// program name that the plug-in passes to its name box as plain text.
struct QX_GuiNotice {
  int tag;
  int32_t mode;
  int32_t code;
  float value;
  std::string text;  // the program name box's text; empty for link messages
};

class QX_HeadlessEditor : public AEffEditor, public QX_EditorLink {
 public:
  static constexpr VstInt16 kWidth = 1100;
  static constexpr VstInt16 kHeight = 630;

  explicit QX_HeadlessEditor(QX_DSP_VST* plugin) : AEffEditor(plugin) {}

  bool getRect(ERect** rect) override;
  bool open(void* /*parentWindow*/) override { return false; }
  void close() override {}
  bool isOpen() override { return false; }

  AEffEditor* vstEditor() override { return this; }
  bool hasFrame() override { return false; }
  void setParameter(int /*tag*/, float /*position*/) override {}
  // [any-thread] Records the notice (under a mutex: modules notify from the audio thread).
  void Do_Notify(int tag, void* sender, void* message) override;
  ERect windowRect() override { return rect; }

 private:
  ERect rect{0, 0, kHeight, kWidth};
};

// Every notice the headless editors of the process received, in order; clearNotices
// empties the list.
std::vector<QX_GuiNotice> QX_HeadlessNotices();
void QX_ClearHeadlessNotices();

// The drum graph with the headless editor.
QX_PluginParts QX_HeadlessPluginParts();

// The plug-in object as the plug-in module makes it, with the headless editor.
class QX_HeadlessPlugin : public QX_DSP_VST {
 public:
  explicit QX_HeadlessPlugin(audioMasterCallback host) : QX_DSP_VST(host, QX_HeadlessPluginParts()) {}
};
