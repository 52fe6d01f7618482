// Host requests with arbitrary opcodes, indexes, values and numbers: the plug-in must
// answer every one without touching memory it does not own. Pointers are either null
// or a buffer large enough for any record a request may carry.
#include <cstdint>
#include <cstring>

#include "QX_DSP_VST.h"
#include "fuzz_plugin.h"

namespace {

// Requests whose pointer or value carries host records (chunks, events, speaker
// arrangements) need real records and are exercised by their own tests.
bool readsHostData(VstInt32 opcode) {
  return opcode == effSetChunk || opcode == effProcessEvents ||
         opcode == effSetSpeakerArrangement || opcode == effGetSpeakerArrangement;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QX_DSP_VST* plugin = dwfuzz::makePlugin(0);
  struct Request {
    int32_t opcode, index;
    int64_t value;
    float opt;
    uint8_t usePointer;
  } r{};
  alignas(16) static uint8_t buffer[4096];
  for (size_t at = 0; at + sizeof(Request) <= size; at += sizeof(Request)) {
    std::memcpy(&r, data + at, sizeof(Request));
    const VstInt32 opcode = r.opcode % 80;
    if (readsHostData(opcode) || opcode == effClose) continue;
    std::memset(buffer, 0, sizeof buffer);
    plugin->dispatcher(opcode, r.index, static_cast<VstIntPtr>(r.value) & 0xffff,
                       (r.usePointer & 1) ? buffer : nullptr, r.opt);
  }
  return 0;
}
