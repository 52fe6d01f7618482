// Host event lists of any content: types, offsets and MIDI bytes, into the running graph.
#include <cstdint>
#include <cstring>
#include <vector>

#include "QX_DSP_VST.h"
#include "fuzz_plugin.h"

namespace {

constexpr int kFrames = 128;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QX_DSP_VST* plugin = [] {
    auto* p = dwfuzz::makePlugin(kFrames);
    for (int tag = 0; tag < 40; ++tag) p->setParameterMidiController(tag, static_cast<int16_t>(tag));
    p->setParameterMidiController(50, 333);
    return p;
  }();
  constexpr size_t kEventBytes = 9;  // type, 4 offset bytes, 4 MIDI bytes
  const size_t n = size / kEventBytes;
  std::vector<VstMidiEvent> events(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* d = data + i * kEventBytes;
    VstMidiEvent& e = events[i];
    e.type = (d[0] & 7) == 0 ? kVstSysExType : kVstMidiType;
    e.byteSize = sizeof e;
    std::memcpy(&e.deltaFrames, d + 1, 4);
    std::memcpy(e.midiData, d + 5, 4);
  }
  std::vector<uint8_t> list(offsetof(VstEvents, events) + (n + 2) * sizeof(VstEvent*));
  auto* l = reinterpret_cast<VstEvents*>(list.data());
  l->numEvents = static_cast<VstInt32>(n);
  VstEvent** entries = l->events;  // the list runs past the two entries the record declares
  for (size_t i = 0; i < n; ++i) entries[i] = reinterpret_cast<VstEvent*>(&events[i]);
  plugin->processEvents(l);
  float buffer[kFrames];
  float* outputs[16];
  for (auto& o : outputs) o = buffer;
  plugin->processReplacing(nullptr, outputs, kFrames);
  return 0;
}
