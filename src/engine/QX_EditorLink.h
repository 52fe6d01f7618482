// What the engine needs of its editor. The plug-in target hands the real editor's factory
// in; engine tests hand in a headless one. The engine never depends on the editor library.
#pragma once

#include "aeffeditor.h"

class QX_DSP_VST;

class QX_EditorLink {
 public:
  virtual ~QX_EditorLink() = default;

  // The same object as the VST base keeps it; the base deletes it.
  virtual AEffEditor* vstEditor() = 0;
  // True while the editor window's frame exists.
  virtual bool hasFrame() = 0;
  // [any-thread] Stores a control's position and marks it dirty; never draws.
  virtual void setParameter(int tag, float position) = 0;
  // [any-thread] Passes a GUI link message to the control with that tag.
  virtual void Do_Notify(int tag, void* sender, void* message) = 0;
  virtual ERect windowRect() = 0;
};

// Called once by the plug-in constructor; never returns null.
using QX_EditorFactory = QX_EditorLink* (*)(QX_DSP_VST* plugin);
