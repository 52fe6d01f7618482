// Host chunks of any size and content: one program, the whole bank, or garbage.
#include <cstdint>
#include <cstring>
#include <vector>

#include "QX_DSP_VST.h"
#include "fuzz_plugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QX_DSP_VST* plugin = dwfuzz::makePlugin(64);
  if (size < 2) return 0;
  const uint8_t mode = data[0] % 3;
  const bool isPreset = data[0] & 0x80;
  static std::vector<uint8_t> chunk;  // kept between inputs: no bank-sized allocation each
  const size_t length = mode == 0 ? qx::kProgramSize : mode == 1 ? qx::kBankSize : size - 1;
  dwfuzz::repeatInto(chunk, data + 1, size - 1, length);
  plugin->setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), isPreset);
  void* out = nullptr;
  plugin->getChunk(&out, isPreset);
  float buffer[64];
  float* outputs[16];
  for (auto& o : outputs) o = buffer;
  plugin->processReplacing(nullptr, outputs, 64);
  char name[64];
  plugin->getProgramName(name);
  for (int tag : {0, 100, 269, 2314}) plugin->getParameterDisplay(tag, name);
  return 0;
}
