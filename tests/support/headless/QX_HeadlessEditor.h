// An editor without a window for plug-in objects made by tests and fuzz targets: it
// reports the editor's size, refuses to open and ignores values, so the engine runs
// without the editor library.
#pragma once

#include "QX_DSP_VST.h"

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
  void Do_Notify(int /*tag*/, void* /*sender*/, void* /*message*/) override {}
  ERect windowRect() override { return rect; }

 private:
  ERect rect{0, 0, kHeight, kWidth};
};

// The drum graph with the headless editor.
QX_PluginParts QX_HeadlessPluginParts();

// The plug-in object as the plug-in module makes it, with the headless editor.
class QX_HeadlessPlugin : public QX_DSP_VST {
 public:
  explicit QX_HeadlessPlugin(audioMasterCallback host) : QX_DSP_VST(host, QX_HeadlessPluginParts()) {}
};
