// The plug-in's editor object. Until the window and its panels exist it has no frame:
// it reports its window size and refuses to open.
#pragma once

#include "QX_EditorLink.h"
#include "aeffeditor.h"

class QX_GUI_Editor : public AEffEditor, public QX_EditorLink {
 public:
  static constexpr VstInt16 kWidth = 1100;
  static constexpr VstInt16 kHeight = 630;

  explicit QX_GUI_Editor(QX_DSP_VST* plugin);

  // AEffEditor, called through the dispatcher [ui].
  bool getRect(ERect** rect) override;
  bool open(void* parentWindow) override;
  void close() override {}
  bool isOpen() override { return false; }

  // QX_EditorLink.
  AEffEditor* vstEditor() override { return this; }
  bool hasFrame() override { return false; }
  void setParameter(int /*tag*/, float /*position*/) override {}
  void Do_Notify(int /*tag*/, void* /*sender*/, void* /*message*/) override {}
  ERect windowRect() override { return rect; }

 private:
  QX_DSP_VST* plugin;
  ERect rect{0, 0, kHeight, kWidth};
};

// [host: construction] The editor factory the plug-in module hands its plug-in object.
QX_EditorLink* QX_CreateEditor(QX_DSP_VST* plugin);
