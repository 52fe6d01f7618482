// Turns the DSP layout table into modules and links: creation order is table order with
// each voice group built once per voice.
#include "QX_DSPLayoutCheck.h"
#include "QX_ModuleBase.h"
#include "QX_ModuleGraph.h"
#include "QX_VoiceAllocator.h"

namespace {

class GraphBuilder {
 public:
  GraphBuilder(QX_ModuleGraph& graph, QX_EngineFace& face)
      : e(graph),
        face(face),
        table(graph.description.table),
        factory(*graph.description.factory),
        fixedValues(graph.description.fixedValues) {}

  // False when a voice-allocator type id built a class that is no allocator.
  bool build() {
    for (int r = 0; r < table.count;) {
      const QX_DSPLayoutRecord& rec = table.records[r];
      if (rec.type >= qx::kLayoutEnd) break;
      if (rec.type == qx::kLayoutVoiceGroup) r = groupStart(r);
      else if (rec.type == qx::kLayoutGroupEnd) r = groupEnd(r);
      else if (rec.type == qx::kLayoutReference) r = reference(r);
      else if (!moduleRecord(rec)) return false;
      else ++r;
    }
    return true;
  }

 private:
  int groupStart(int r) {
    groupFirstRecord = r + 1;
    voices = table.records[r].links[0].inPin;
    perVoice = 0;
    for (int k = r + 1; table.records[k].type != qx::kLayoutGroupEnd; ++k) ++perVoice;
    groupFirstModule = e.nextModuleIndex;
    allocator->firstVoiceModule = groupFirstModule;
    allocator->voiceCount = voices;
    allocator->modulesPerVoice = perVoice;
    voice = 0;
    inGroup = true;
    return r + 1;
  }

  int groupEnd(int r) {
    if (++voice < voices) return groupFirstRecord;
    inGroup = false;
    voice = 0;
    return r + 1;
  }

  int reference(int r) {
    const int referenced = table.records[r].links[0].source;
    QX_ModuleBase* m = e.modules[indexOfType(referenced) + (inGroup ? voice * perVoice : 0)];
    m->voiceNumber = voice;
    makeLinks(table.records[r + 1], m);
    return r + 2;
  }

  bool moduleRecord(const QX_DSPLayoutRecord& rec) {
    const int t = rec.type;
    const bool namedType = t >= qx::kFirstModuleType && t <= qx::kLastModuleType;
    if (namedType && (!inGroup || voice == 0))
      e.moduleIndexByTypeId[t - qx::kFirstModuleType] = static_cast<int16_t>(e.nextModuleIndex);
    const QX_ModuleCreate create = factory.find(t);
    if (!create) return true;

    QX_ModuleBase* m = create(&face, inGroup ? 1 : 0, allocator, voice);
    const int index = e.nextModuleIndex;
    e.modules[index] = m;
    m->moduleIndex = index;
    m->typeId = t;
    m->voiceNumber = voice;
    if (qx::isAllocatorType(t)) {
      allocator = dynamic_cast<QX_VoiceAllocator*>(m);
      if (!allocator) {
        ++e.nextModuleIndex;  // counted, so that it is deleted with the rest
        return false;
      }
    }
    makeLinks(rec, m);
    ++e.nextModuleIndex;
    return true;
  }

  int indexOfType(int typeId) const {
    return e.moduleIndexByTypeId[typeId - qx::kFirstModuleType];
  }

  void makeLinks(const QX_DSPLayoutRecord& rec, QX_ModuleBase* m) {
    for (const QX_DSPLink& d : rec.links) {
      if (d.inPin == qx::kLinksEnd) break;
      if (d.inPin >= qx::kFirstGuiLinkPin) {
        m->SetGuiLink(d.inPin - qx::kFirstGuiLinkPin, d.source, static_cast<int8_t>(d.sourcePin));
      } else if (d.source < qx::kFirstFixedValueSource) {
        e.LinkWithGUIParam(m, m->moduleIndex, d.source, d.inPin, inGroup ? voices : 0,
                           inGroup ? perVoice : 0, inGroup ? voice : 0);
      } else if (d.source < qx::kFirstModuleSource) {
        m->SetInPtr(d.inPin,
                    const_cast<float*>(&fixedValues[d.source - qx::kFirstFixedValueSource]));
      } else {
        linkModule(d, m);
      }
    }
  }

  void linkModule(const QX_DSPLink& d, QX_ModuleBase* m) {
    QX_ModuleBase* s = e.modules[indexOfType(d.source)];
    const int target = m->moduleIndex;
    if (qx::isCollectorType(m->typeId)) {
      m->PolyToMono_LinkVoice(allocator, s->moduleIndex, voices, perVoice, d.sourcePin, d.inPin);
      m->inputSources[d.inPin] = s;
    } else if (qx::isAllocatorType(d.source)) {
      if (voice == 0) s->LinkWith(m, target, d.sourcePin, d.inPin, voices, perVoice, 0);
      allocator->MidiToPoly_LinkVoice(m, d.sourcePin, d.inPin, voice);
    } else if (!inGroup) {
      s->LinkWith(m, target, d.sourcePin, d.inPin, 0, 0, 0);
    } else if (s->moduleIndex < groupFirstModule) {
      // A source outside the group: voice 0's link fans out to every voice.
      s->LinkWith(m, target, d.sourcePin, d.inPin, voices, perVoice, voice);
    } else {
      e.modules[s->moduleIndex + voice * perVoice]->LinkWith(m, target, d.sourcePin, d.inPin, 0,
                                                              0, 0);
    }
  }

  QX_ModuleGraph& e;
  QX_EngineFace& face;
  const QX_DSPLayoutTable& table;
  const QX_ModuleFactory& factory;
  const float* fixedValues;
  bool inGroup = false;
  int voice = 0;
  int voices = 0;
  int perVoice = 0;
  int groupFirstRecord = 0;
  int groupFirstModule = 0;
  QX_VoiceAllocator* allocator = nullptr;
};

// Messages one value of each tag turns into, and what all outputs fan out to.
int deliveries(const ModuleLink* list) {
  int n = 0;
  QX_ForEachTarget(list, [&](int, int16_t) { ++n; });
  return n;
}

}  // namespace

void QX_ModuleGraph::CreateDSP_Layout(QX_EngineFace& face) {
  nextModuleIndex = 0;
  moduleCount = 0;
  remakeZeroBuffer();
  for (ModuleLink*& list : tagLinks) QX_FreeLinks(list);
  if (!description.factory || !description.fixedValues ||
      !QX_CheckDSPLayout(description.table, *description.factory))
    return;
  if (!GraphBuilder(*this, face).build()) {
    moduleCount = nextModuleIndex;
    deleteModules(true);
    for (ModuleLink*& list : tagLinks) QX_FreeLinks(list);
    return;
  }
  moduleCount = nextModuleIndex;
  sizeMessagePool();
}

void QX_ModuleGraph::LinkWithGUIParam(QX_ModuleBase* module, int32_t targetIndex, int16_t tag,
                                  int16_t inPin, int16_t count, int16_t step, int16_t flag) {
  if (!(count && flag))
    QX_AppendLink(tagLinks[tag], static_cast<int16_t>(targetIndex), inPin, count, step);
  module->SetInPtr(inPin, &dspValues[tag]);
}

// Modules keep pointers into it from their links on, so it is remade only here, when
// none exists; it covers the buffers' spare floats, which routines may read.
void QX_ModuleGraph::remakeZeroBuffer() {
  zeroSamples = nullptr;
  zeroStorage = std::make_unique<float[]>(static_cast<size_t>(maxBlock > 0 ? maxBlock : 1) + 8);
  zeroSamples = zeroStorage.get();
}

// The pool holds two full resends of every tag, twice what all outputs fan out to in one
// round, and a fixed margin; the inbox drain keeps the fan-out share free for the modules.
void QX_ModuleGraph::sizeMessagePool() {
  int resend = 0;
  for (int tag = 0; tag < qx::kTagCount; ++tag) {
    tagDeliveries[tag] = deliveries(tagLinks[tag]);
    resend += tagDeliveries[tag];
  }
  int fanOut = 0;
  for (int i = 0; i < moduleCount; ++i)
    for (const ModuleLink* list : modules[i]->outputLinks) fanOut += deliveries(list);
  audioReserve = 2 * fanOut + kMessageMargin;
  messagePoolSize = 2 * resend + audioReserve;
  messagePool.reserve(messagePoolSize);
}
