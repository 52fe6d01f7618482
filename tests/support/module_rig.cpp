/*
 * Builds layout records, MIDI event lists and host blocks by hand, so a test can drive a plug-in
 * object directly.
 */
#include "module_rig.h"

#include <cstddef>
#include <cstring>

#include "QX_HeadlessEditor.h"
#include "host_fixture.h"

namespace dwtest {

QX_DSPLayoutRecord recordWith(int type, const std::vector<QX_DSPLink>& links) {
  QX_DSPLayoutRecord r;
  std::memset(&r, 0, sizeof r);
  r.type = static_cast<int16_t>(type);
  size_t i = 0;
  for (; i < links.size() && i < 80; ++i) r.links[i] = links[i];
  // Fewer than 80 links are closed by an end marker; with 80 or more the array is full, the
  // surplus is dropped and no marker is written.
  if (i < 80) r.links[i].inPin = qx::kLinksEnd;
  return r;
}

VstInt32 sendMidi(QX_DSP_VST& e, std::initializer_list<std::array<int, 4>> events) {
  std::vector<VstMidiEvent> storage;
  for (const auto& ev : events) {
    VstMidiEvent m{};
    m.type = kVstMidiType;
    m.byteSize = sizeof m;
    m.deltaFrames = ev[3];
    for (int b = 0; b < 3; ++b) m.midiData[b] = static_cast<char>(ev[b]);
    storage.push_back(m);
  }
  std::vector<uint8_t> list(offsetof(VstEvents, events) + storage.size() * sizeof(VstEvent*) + 16);
  auto* l = reinterpret_cast<VstEvents*>(list.data());
  l->numEvents = static_cast<VstInt32>(storage.size());
  VstEvent** entries = l->events;
  // Addresses are taken only now that storage has stopped growing, since push_back may move its
  // elements.
  for (size_t i = 0; i < storage.size(); ++i) entries[i] = reinterpret_cast<VstEvent*>(&storage[i]);
  return e.processEvents(l);
}

void runBlock(QX_DSP_VST& e, int frames) {
  std::vector<float> buffer(static_cast<size_t>(frames > 0 ? frames : 1));
  float* out[16];
  // All 16 outputs share one buffer and overwrite each other, so the block serves only for its
  // effects on the plug-in.
  for (auto& o : out) o = buffer.data();
  e.processReplacing(nullptr, out, frames);
}

}  // namespace dwtest
