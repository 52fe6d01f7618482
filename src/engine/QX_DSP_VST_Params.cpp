// The parameter road: a position for a tag is snapped to its options, stored in the
// program, shown on the editor and sent, curved onto its DSP range, to the modules;
// and the host's view of the parameter list.
#include <cmath>
#include <cstring>

#include "QX_DSP_VST.h"
#include "QX_ParamTables.h"
#include "QX_SharedFloat.h"
#include "QX_TagMap.h"
#include "QX_ValueCurves.h"

using qx::paramtable::kPresetNameTag;

namespace {

constexpr size_t kMaxNameLength = 20;

bool isTag(int tag) { return tag >= 0 && tag < qx::kTagCount; }

float quantised(int tag, float v) {
  const int n = OptionCount[tag];
  if (n == 1) return 0.0f;
  if (n < 2) return v;
  const float steps = static_cast<float>(n - 1);
  return static_cast<float>(static_cast<int>(v * steps + 0.5f)) / steps;
}

// The message's int part: ten times the DSP value, to the nearest whole number with
// halves going up; values beyond any range of the table saturate instead of overflowing.
int32_t intPart(float d) {
  const float tenfold = 10.0f * d + 1000.5f;
  if (!(tenfold > -1.0e9f)) return -1000000000;
  if (tenfold > 1.0e9f) return 1000000000;
  return static_cast<int32_t>(tenfold) - 1000;
}

// The curve as the curve functions take it: the table's byte read as signed.
int curveOf(int tag) { return static_cast<int8_t>(GUI_Param_Contour[tag]); }

}  // namespace

float QX_DSP_VST::dspValueOf(int tag, float position) const {
  const GUI_Layout_Rec& r = QX_RecordOfTag(tag);
  const float c = ContourFromGUIValue(position, curveOf(tag));
  return (r.dspMin + (r.dspMax - r.dspMin) * c) * 0.1f;
}

void QX_DSP_VST::setParameter(VstInt32 tag, float v) {
  setParameterAt(tag, v, graph.sampleClock.load(std::memory_order_relaxed));
}

void QX_DSP_VST::setParameterAt(int tag, float v, uint64_t time) {
  if (!isTag(tag)) return;
  if (tag == kPresetNameTag) {
    const float n = std::isfinite(v) ? (v < -1.0e9f ? -1.0e9f : (v > 1.0e9f ? 1.0e9f : v)) : 0.0f;
    SendMsgToDSP(time, kPresetNameTag, 0, static_cast<int32_t>(n), n);
    return;
  }
  const float q = quantised(tag, QX_UsablePosition(v));
  const uint32_t word = qx::paramtable::isHostParameter(tag) ? bank.storeInEffect(tag, q) : 0;
  if (editor) guiEditor->setParameter(tag, q);
  const float d = dspValueOf(tag, q);
  qx::storeShared(graph.dspValues[tag], d);
  graph.sendToTag({time, static_cast<int16_t>(tag), 0, intPart(d), d, word});
}

// A program's stored position applied by a switch: like setParameter, but the record is
// normalised only where it still holds what was read, so a value stored meanwhile stays.
void QX_DSP_VST::applyPosition(int tag, float stored) {
  const float q = quantised(tag, QX_UsablePosition(stored));
  if (q != stored || std::isnan(stored)) {
    float expected = stored;
    std::atomic_ref<float>(bank.recordStoring(tag, bank.inEffect()).paramValues[tag])
        .compare_exchange_strong(expected, q, std::memory_order_relaxed);
  }
  if (editor) guiEditor->setParameter(tag, q);
  const float d = dspValueOf(tag, q);
  qx::storeShared(graph.dspValues[tag], d);
  SendMsgToDSP(graph.sampleClock.load(std::memory_order_relaxed), static_cast<int16_t>(tag), 0,
               intPart(d), d);
}

void QX_DSP_VST::restoreDspValue(int tag) {
  const float q = quantised(tag, QX_UsablePosition(bank.positionIn(tag, bank.inEffect())));
  qx::storeShared(graph.dspValues[tag], dspValueOf(tag, q));
}

void QX_DSP_VST::setParameterAutomated(VstInt32 tag, float v) {
  setParameter(tag, v);
  const bool suppressed = graph.notRunning.load() > 0 || editorOpening.load() != 0 ||
                          !qx::paramtable::isHostParameter(tag) || !audioMaster;
  if (!suppressed) callHost(audioMasterAutomate, tag, 0, nullptr, v);
}

void QX_DSP_VST::setGUIParameter(int tag, float d, int send) {
  if (!isTag(tag)) return;
  const GUI_Layout_Rec& r = QX_RecordOfTag(tag);
  float p = 0.0f;
  if (r.dspMax != r.dspMin) p = QX_UsablePosition((10.0f * d - r.dspMin) / (r.dspMax - r.dspMin));
  const float q = ContourToGUIValue(p, curveOf(tag));
  if (editor) guiEditor->setParameter(tag, q);
  qx::storeShared(graph.dspValues[tag], d);
  if (qx::paramtable::isHostParameter(tag)) bank.storeInEffect(tag, q);
  if (send) SendMsgToDSP(0, static_cast<int16_t>(tag), 0, intPart(d), d);
}

bool QX_DSP_VST::writeStatusText(char* slot, const char* text, const char* requested) {
  return slot && bank.writeStatusText(slot, text, requested);
}

float QX_DSP_VST::getParameter(VstInt32 tag) {
  if (!qx::paramtable::isHostParameter(tag)) return 0.0f;
  return bank.positionIn(tag, bank.requested());
}

void QX_DSP_VST::getParameterDisplay(VstInt32 tag, char* text) {
  text[0] = 0;
  if (!qx::paramtable::isHostParameter(tag)) return;
  const GUI_Layout_Rec& r = QX_RecordOfTag(tag);
  const float v = bank.positionIn(tag, bank.inEffect());
  const float shown = r.dispMin + (r.dispMax - r.dispMin) * ContourFromGUIValue(v, curveOf(tag));
  float2string(shown, text, kVstMaxParamStrLen);
}

// Writes at most 20 characters and the NUL after them, nothing beyond.
void QX_DSP_VST::getParameterName(VstInt32 tag, char* text) {
  const char* name = "z-";
  if (qx::paramtable::isHostParameter(tag)) {
    const char* recordName = QX_RecordOfTag(tag).name;
    name = recordName ? recordName : "z|";
  }
  const size_t n = strnlen(name, kMaxNameLength);
  std::memcpy(text, name, n);
  text[n] = 0;
}

bool QX_DSP_VST::canParameterBeAutomated(VstInt32 tag) {
  return qx::paramtable::isAutomatable(tag);
}
