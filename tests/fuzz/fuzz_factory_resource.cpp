// Bank images of any content through the factory bank's copy routine, then the programs
// they hold switched to and shown.
#include <cstdint>
#include <cstring>
#include <vector>

#include "QX_DSP_VST.h"
#include "fuzz_plugin.h"
#include "QX_DSP_VST_Resources.h"

namespace {

constexpr size_t kImageSize = qx::kBankImageHeaderSize + qx::kBankSize;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QX_DSP_VST* plugin = dwfuzz::makePlugin(64);
  if (size < 2) return 0;
  // Whole images are far longer than any input: the input is repeated to fill one, one
  // byte short of one, or taken as it is.
  const uint8_t mode = data[0] % 3;
  const size_t length = mode == 0 ? kImageSize : mode == 1 ? kImageSize - 1 : size - 1;
  static std::vector<uint8_t> image;  // kept between inputs: no bank-sized allocation each
  dwfuzz::repeatInto(image, data + 1, size - 1, length);
  QX_LoadBankImage(*plugin, image.data(), image.size());

  const int program = data[1] & 0x7F;
  plugin->setProgram(program);
  float buffer[64];
  float* outputs[16];
  for (auto& o : outputs) o = buffer;
  plugin->processReplacing(nullptr, outputs, 64);
  char text[300];
  plugin->getProgramName(text);
  plugin->getProgramNameIndexed(0, program, text);
  for (int slot : {0, 7, 19}) plugin->getProgramText(text, slot);
  for (int tag : {0, 21, 37, 269, 2314}) plugin->getParameterDisplay(tag, text);
  return 0;
}
