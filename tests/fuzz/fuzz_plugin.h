// What the fuzz targets share: a plug-in object made once, with its graph built.
#pragma once

#include "QX_HeadlessEditor.h"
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

}  // namespace dwfuzz
