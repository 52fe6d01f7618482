#include "QX_HeadlessEditor.h"

#include "QX_DrumGraph.h"

namespace {
QX_EditorLink* createHeadless(QX_DSP_VST* plugin) { return new QX_HeadlessEditor(plugin); }
}  // namespace

bool QX_HeadlessEditor::getRect(ERect** out) {
  *out = &rect;
  return true;
}

QX_PluginParts QX_HeadlessPluginParts() { return {QX_DrumweaveGraph(), &createHeadless}; }
