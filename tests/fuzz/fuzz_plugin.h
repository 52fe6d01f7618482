// What the fuzz targets share: a plug-in object made once, with its graph built.
#pragma once

#include "QX_HeadlessEditor.h"
#include <algorithm>
#include <cstring>
#include <vector>

#include "QX_DSP_VST.h"

namespace dwfuzz {

inline VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

// A plug-in object that lives for the whole fuzzing run; resumed when blockSize > 0.
inline QX_DSP_VST* makePlugin(int blockSize) {
  auto* p = new QX_HeadlessPlugin(quietHost);
  if (blockSize > 0) {
    p->setBlockSize(blockSize);
    p->resume();
  }
  return p;
}

// Fills out with the input repeated, doubling what is written so far: a long image from a
// short input costs a few copies, not a loop over every byte.
inline void repeatInto(std::vector<uint8_t>& out, const uint8_t* data, size_t size, size_t length) {
  out.resize(length);
  if (length == 0 || size == 0) return;
  size_t filled = std::min(size, length);
  std::memcpy(out.data(), data, filled);
  while (filled < length) {
    const size_t n = std::min(filled, length - filled);
    std::memcpy(out.data() + filled, out.data(), n);
    filled += n;
  }
}

}  // namespace dwfuzz
