/*
 * Runs the copy-and-paste module in a small graph and reads back what it did to the parameters and
 * the stored program. Tags picked by continuousHostTags go to the constructor, which links each
 * one to the module and, for the first 16, to a recording observer. Construction and each command
 * run the graph on by 128, so queued work is carried out before positions() or record() looks.
 */
#include "copy_paste_fixture.h"

#include "QX_ParamTables.h"
#include "QX_SharedRecords.h"
#include "QX_TagMap.h"

namespace dwtest {

std::vector<int> continuousHostTags(int count) {
  QX_AcquireParamTables();
  std::vector<int> tags;
  for (int tag = 21; tag < qx::kHostParamCount && static_cast<int>(tags.size()) < count; ++tag) {
    // The record is read between acquiring and releasing the shared tables. Fewer than count tags
    // come back if the range runs out.
    const GUI_Layout_Rec& r = QX_RecordOfTag(tag);
    if (OptionCount[tag] < 2 && r.dspMax != r.dspMin && !r.hasFlag(qx::paramtable::kLayoutGlobal))
      tags.push_back(tag);
  }
  QX_ReleaseParamTables();
  return tags;
}

namespace {

LayoutTable copyPasteTable(const std::vector<int>& tags) {
  LayoutTable t;
  t.module(CopyPasteGraph::kType);
  int n = 0;
  // This reference belongs to the module's record, so the observer's links below are reached
  // through records.back() again.
  auto& links = t.records.back().links;
  for (size_t i = 0; i < tags.size(); ++i) {
    // Each tag takes two consecutive links: tag 2 of the list fills links 4 and 5. The end mark
    // must follow the last one.
    links[n++] = guiLink(static_cast<uint8_t>(i), static_cast<int16_t>(tags[i]), 0);
    links[n++] = tagLink(static_cast<uint8_t>(QX_DSP_Copy_Paste::kInValue + i), static_cast<int16_t>(tags[i]));
  }
  links[n].inPin = qx::kLinksEnd;
  t.module(CopyPasteGraph::kObserverType);
  n = 0;
  for (size_t k = 0; k < tags.size() && k < 16; ++k)
    t.records.back().links[n++] = tagLink(static_cast<uint8_t>(k), static_cast<int16_t>(tags[k]));
  t.records.back().links[n].inPin = qx::kLinksEnd;
  return t.end();
}

}  // namespace

CopyPasteGraph::CopyPasteGraph(const std::vector<int>& t)
    : tags(t),
      g(copyPasteTable(t), {{kObserverType, kObserverType, createPlain<Recording<Idle>>}}) {
  g.runTo(g.now() + 128);
}

void CopyPasteGraph::command(int16_t pin, int32_t intValue, float floatValue) {
  g.queue(kModule, g.now(), pin, intValue, floatValue);
  g.runTo(g.now() + 128);
}

std::vector<float> CopyPasteGraph::positions() const {
  std::vector<float> p;
  for (int tag : tags) p.push_back(g.e->getParameter(tag));
  return p;
}

std::vector<uint8_t> CopyPasteGraph::record() const {
  std::vector<uint8_t> bytes(qx::kProgramSize);
  // The current program's bytes start at its number x kProgramSize in the bank.
  QX_LoadFromBank(g.e->bank.records, static_cast<size_t>(g.e->getProgram()) * qx::kProgramSize,
                  bytes.data(), bytes.size());
  return bytes;
}

}  // namespace dwtest
