/*
 * Creates the plug-in's editor and answers the size query with a pointer to the editor's own
 * rectangle, valid only while it lives.
 */
#include "QX_GUI_Editor.h"

#include "QX_DSP_VST.h"

QX_EditorLink* QX_CreateEditor(QX_DSP_VST* plugin) { return new QX_GUI_Editor(plugin); }

QX_GUI_Editor::QX_GUI_Editor(QX_DSP_VST* plugin) : AEffEditor(plugin), plugin(plugin) {}

bool QX_GUI_Editor::getRect(ERect** out) {
  *out = &rect;
  return true;
}

bool QX_GUI_Editor::open(void* /*parentWindow*/) { return false; }
