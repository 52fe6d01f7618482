/*
 * Builds a plug-in object around a small module table and renders it with events landing on exact
 * samples. render sends each event to its tag ahead of the block that contains it, a SignalSource
 * turns such messages into constant or moving signals, and a Probe copies what reaches it to the
 * outputs and logs its messages in journal(). The constructor empties that journal before the
 * graph is started, so messages from the build remain in it.
 */
#include "mixed_graph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QX_DrumGraph.h"
#include "QX_HeadlessEditor.h"
#include "host_fixture.h"

namespace dwtest {

// Depends on nothing but output and time, so a test can compute the expected samples itself. The
// 0.7 phase step keeps neighbouring outputs from carrying the same curve.
float SignalSource::liveWiggle(int output, uint64_t time) {
  return static_cast<float>(std::sin(0.0123 * static_cast<double>(time) + 0.7 * output));
}

SignalSource::SignalSource(QX_EngineFace* engine, int inVoiceGroup) : QX_ModuleBase(engine, inVoiceGroup) {
  for (int16_t pin = 0; pin < kOutputs; ++pin) allocateOutputBuffer(pin);
}

void SignalSource::open() { useRoutine(&SignalSource::SubProcess_SIGNAL); }

void SignalSource::UpdateInputs(QX_LinkMsg* m, int64_t) {
  if (m->inPin < 0 || m->inPin >= kOutputs) return;
  Output& o = outputs[m->inPin];
  o.live = m->active != 0;
  o.value = m->floatValue;
  o.intValue = m->intValue;
  // The int is in thousandths: 250 gives an amplitude of 0.25. A constant output ignores it here,
  // yet the announcement still passes it on.
  o.wiggle = o.live ? static_cast<float>(m->intValue) / 1000.0f : 0.0f;
  o.announce = true;
}

void SignalSource::SubProcess_SIGNAL(int64_t position, int64_t count) {
  for (int j = 0; j < kOutputs; ++j) {
    Output& o = outputs[j];
    // Sent once for each change. If two messages reach a pin before the routine runs, just the
    // later one is announced.
    if (o.announce) {
      o.announce = false;
      SendMsg(blockStartTime, static_cast<int16_t>(j), o.live ? 1 : 0, o.intValue, o.value, nullptr);
    }
    float* out = outputBuffers[j] + position;
    // blockStartTime belongs to the first sample of this call, so time counts from i, while
    // position is the offset into the buffer.
    for (int64_t i = 0; i < count; ++i)
      out[i] = o.live ? o.value + o.wiggle * liveWiggle(j, blockStartTime + i) : o.value;
  }
}

Probe::Probe(QX_EngineFace* engine, int inVoiceGroup) : QX_ModuleBase(engine, inVoiceGroup) {
  for (int16_t pin = 0; pin < 16; ++pin) allocateOutputBuffer(pin);
}

void Probe::open() { useRoutine(&Probe::SubProcess_COPY); }

void Probe::UpdateInputs(QX_LinkMsg* m, int64_t position) {
  journal().applied.push_back({moduleIndex, m->time, m->inPin, m->active, m->intValue,
                               m->floatValue, m->pointer, position, blockStartTime});
}

void Probe::SubProcess_COPY(int64_t position, int64_t count) {
  for (int ch = 0; ch < 16; ++ch) {
    // Only a module output is a buffer: a tag's or a constant's pointer is one value.
    const auto* in = inputSources[ch] ? static_cast<const float*>(inputPointers[ch]) : nullptr;
    for (int64_t i = 0; i < count; ++i) outputBuffers[ch][position + i] = in ? in[position + i] : 0.0f;
  }
}

TagEvent valueAt(uint64_t at, int tag, float v) {
  // lround takes halves away from zero: 0.25 gives 2.5 and so 3, and -0.25 gives -3.
  return {at, tag, v, static_cast<int32_t>(std::lround(10.0f * v)), 0};
}

TagEvent liveAt(uint64_t at, int tag, float v, int32_t wiggle) { return {at, tag, v, wiggle, 1}; }

MixedGraph::MixedGraph(const LayoutTable& table, std::initializer_list<QX_ModuleType> overrides,
                       int blockSize, float sampleRate)
    : layout(table),
      types{{kSignalSource, kSignalSource, createPlain<SignalSource>},
            {kSecondSignalSource, kSecondSignalSource, createPlain<SignalSource>},
            {kProbe, kProbe, createPlain<Probe>}},
      e(std::make_unique<QX_HeadlessPlugin>(quietHost)) {
  // Overrides go in ahead of the plug-in's entries so that they can take over ids the plug-in
  // covers as well.
  types.insert(types.end(), overrides.begin(), overrides.end());
  const QX_ModuleFactory& plugin = QX_DrumweaveModules();
  types.insert(types.end(), plugin.types, plugin.types + plugin.count);
  // Taken after the last insert, because growing the vector could move its storage and leave this
  // pointer dangling. The graph in turn points at this object's factory member, so a MixedGraph
  // must stay where it was built.
  factory = {types.data(), static_cast<int>(types.size())};
  e->graph.description.table = layout.table();
  e->graph.description.factory = &factory;
  e->setSampleRate(sampleRate);
  e->setBlockSize(blockSize);
  journal().clear();
  e->resume();
}

std::vector<std::vector<float>> MixedGraph::render(const std::vector<TagEvent>& events, int samples,
                                                   int hostBlock) {
  std::vector<std::vector<float>> out(16, std::vector<float>(static_cast<size_t>(samples)));
  std::vector<float> scratch(16 * static_cast<size_t>(hostBlock));
  for (int done = 0; done < samples;) {
    // The last block may be shorter: 300 samples in blocks of 128 run as 128, 128 and 44.
    const int frames = std::min(hostBlock, samples - done);
    const uint64_t start = now();
    for (const TagEvent& ev : events) {
      // The whole list is scanned for each block, so events need no order. One timed before the
      // render's start is never sent.
      if (ev.at < start || ev.at >= start + static_cast<uint64_t>(frames)) continue;
      QX_InboxMessage m{0, static_cast<int16_t>(ev.tag), ev.active, ev.intValue, ev.floatValue};
      // With blocks starting at 1 and 129, an event at 130 goes out with the second block and a
      // lead of 1.
      m.lead = static_cast<uint32_t>(ev.at - start);
      e->graph.sendToTag(m);
    }
    float* p[16];
    for (int ch = 0; ch < 16; ++ch) p[ch] = scratch.data() + ch * static_cast<size_t>(hostBlock);
    e->processReplacing(nullptr, p, frames);
    for (int ch = 0; ch < 16; ++ch) std::copy(p[ch], p[ch] + frames, out[ch].begin() + done);
    done += frames;
  }
  return out;
}

LayoutTable& addModule(LayoutTable& table, int type, const std::vector<QX_DSPLink>& links) {
  QX_DSPLayoutRecord r;
  std::memset(&r, 0, sizeof r);
  r.type = static_cast<int16_t>(type);
  for (size_t i = 0; i < links.size() && i < 80; ++i) r.links[i] = links[i];
  // The record is zeroed, so without this mark the unused links would read as links on pin 0. Two
  // links put it in links[2]; a full set of 80 has no room for it, and links past 80 are dropped.
  if (links.size() < 80) r.links[links.size()].inPin = qx::kLinksEnd;
  return table.raw(r);
}

std::vector<Received> appliedTo(int module, int16_t pin) {
  // Entries are copied out, so the result stays valid after the journal is cleared.
  std::vector<Received> v;
  for (const Received& r : journal().applied)
    if (r.module == module && r.inPin == pin) v.push_back(r);
  return v;
}

}  // namespace dwtest
