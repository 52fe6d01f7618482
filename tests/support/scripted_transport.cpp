/*
 * Plays the host's part for a plug-in under test. Each block first applies the script's due
 * changes, then runs the plug-in, whose time requests reach scriptedHost and, through the effect's
 * user pointer, the attached transport. Position and frame advance only after processing, so every
 * request within a block sees the same time.
 */
#include "scripted_transport.h"

#include <algorithm>

#include "QX_DrumGraph.h"
#include "QX_HeadlessEditor.h"

namespace dwtest {

void ScriptedTransport::schedule(const TransportChange& change) {
  // The search starts at the first pending change, so applied ones are never disturbed. Among
  // equal frames the new change goes last and so wins; one for a frame already past is applied at
  // the next block.
  auto at = std::upper_bound(script.begin() + static_cast<std::ptrdiff_t>(nextChange), script.end(),
                             change, [](const TransportChange& a, const TransportChange& b) {
                               return a.frame < b.frame;
                             });
  script.insert(at, change);
}

void ScriptedTransport::attach(QX_DSP_VST& plugin) { plugin.getAeffect()->user = this; }

void ScriptedTransport::applyDue() {
  // Changes act at block starts only: with blocks of 128, a change at frame 200 is applied in the
  // block that starts at 256.
  for (; nextChange < script.size() && script[nextChange].frame <= frame; ++nextChange) {
    const TransportChange& c = script[nextChange];
    if (c.tempo) tempo = *c.tempo;
    if (c.playing) playing = *c.playing;
    if (c.positionValid) positionValid = *c.positionValid;
    if (c.answers) answers = *c.answers;
    if (c.jumpTo) position = *c.jumpTo;
  }
}

void ScriptedTransport::block(QX_DSP_VST& plugin, int frames) {
  // Buffers are replaced only when a block is larger than any before, and the output pointers are
  // then set again because the old storage is gone.
  if (buffers.empty() || static_cast<int>(buffers[0].size()) < frames) {
    buffers.assign(16, std::vector<float>(static_cast<size_t>(std::max(frames, 1))));
    for (int ch = 0; ch < 16; ++ch) outputs[ch] = buffers[ch].data();
  }
  applyDue();
  plugin.processReplacing(nullptr, outputs, frames);
  // Quarter notes: 22,050 frames at 120 BPM and 44,100 Hz advance the position by 1. The frame
  // count below moves on even while stopped.
  if (playing) position += frames * tempo / 60.0 / plugin.getSampleRate();
  frame += frames;
}

void ScriptedTransport::run(QX_DSP_VST& plugin, int64_t frames, int blockSize) {
  for (int64_t done = 0; done < frames;) {
    // The last block takes the remainder: 300 frames in blocks of 128 run as 128, 128 and 44.
    const int n = static_cast<int>(std::min<int64_t>(blockSize, frames - done));
    block(plugin, n);
    done += n;
  }
}

VstIntPtr ScriptedTransport::answer(VstInt32 filter) {
  // Logged before the check on answers, so refused requests are recorded too.
  if (logRequests) requests.push_back({frame, filter});
  if (!answers) return 0;
  info = VstTimeInfo{};
  info.samplePos = static_cast<double>(frame);
  info.ppqPos = position;
  info.tempo = tempo;
  info.flags = kVstTempoValid | (positionValid ? kVstPpqPosValid : 0) |
               (playing ? kVstTransportPlaying : 0);
  // The record is a member because the plug-in reads it after this call returns; the next answered
  // request overwrites it.
  return reinterpret_cast<VstIntPtr>(&info);
}

VstIntPtr scriptedHost(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr value, void*, float) {
  // Answered without a transport, since attach can run only once the plug-in object exists.
  if (opcode == audioMasterVersion) return kVstVersion;
  if (opcode != audioMasterGetTime || !effect || !effect->user) return 0;
  return static_cast<ScriptedTransport*>(effect->user)->answer(static_cast<VstInt32>(value));
}

TransportGraph::TransportGraph(const LayoutTable& layout, std::vector<QX_ModuleType> overrides,
                               int blockSize, float sampleRate)
    : table(layout), types(std::move(overrides)), e(std::make_unique<QX_HeadlessPlugin>(scriptedHost)) {
  // The table must be in place before start, which ends by resuming the plug-in.
  e->graph.description.table = table.table();
  start(testFactory(), blockSize, sampleRate);
}

TransportGraph::TransportGraph(std::vector<QX_ModuleType> overrides, int blockSize, float sampleRate)
    : types(std::move(overrides)), e(std::make_unique<QX_HeadlessPlugin>(scriptedHost)) {
  start(QX_DrumweaveModules(), blockSize, sampleRate);
}

// The builder takes the first range that holds a type id: the overrides come first.
void TransportGraph::start(const QX_ModuleFactory& base, int blockSize, float sampleRate) {
  types.insert(types.end(), base.types, base.types + base.count);
  factory = {types.data(), static_cast<int>(types.size())};
  e->graph.description.factory = &factory;
  // Attached before resume, so a time request made there already finds the transport.
  transport.attach(*e);
  e->setSampleRate(sampleRate);
  e->setBlockSize(blockSize);
  journal().clear();
  e->resume();
}

}  // namespace dwtest
