/*
 * Supplies the editor side of a windowless plug-in object and keeps what modules send it in one
 * mutex-guarded list for the whole process, so notices from several plug-in objects mix until the
 * list is cleared.
 */
#include "QX_HeadlessEditor.h"

#include "QX_DrumGraph.h"

#include "QX_GUILinkMsg.h"
#include "QX_TagMap.h"

namespace {

QX_EditorLink* createHeadless(QX_DSP_VST* plugin) { return new QX_HeadlessEditor(plugin); }

std::mutex noticesMutex;
std::vector<QX_GuiNotice> notices;

}  // namespace

void QX_HeadlessEditor::Do_Notify(int tag, void*, void* message) {
  if (!message) return;
  QX_GuiNotice notice{tag, 0, 0, 0.0f, {}};
  // The tag decides what the untyped message points to: plain characters for this one, a link
  // message for the others.
  if (tag == qx::paramtable::kPresetNameTag) {
    notice.text = static_cast<const char*>(message);
  } else {
    const auto* m = static_cast<const QX_GUILinkMsg*>(message);
    notice.mode = m->mode;
    notice.code = m->code;
    notice.value = m->value;
  }
  std::lock_guard<std::mutex> lock(noticesMutex);
  notices.push_back(notice);
}

std::vector<QX_GuiNotice> QX_HeadlessNotices() {
  std::lock_guard<std::mutex> lock(noticesMutex);
  // The copy is made while the lock is held.
  return notices;
}

void QX_ClearHeadlessNotices() {
  std::lock_guard<std::mutex> lock(noticesMutex);
  notices.clear();
}

bool QX_HeadlessEditor::getRect(ERect** out) {
  *out = &rect;
  return true;
}

QX_PluginParts QX_HeadlessPluginParts() { return {QX_DrumweaveGraph(), &createHeadless}; }
