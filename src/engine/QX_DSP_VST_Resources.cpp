// The factory bank: the plug-in's own bank resource copied into the program bank.
#include "QX_DSP_VST_Resources.h"

#include <cstring>

#include "QX_DSP_VST.h"
#include "QX_EngineLock.h"
#include "QX_Resources.h"

bool QX_LoadBankImage(QX_DSP_VST& plugin, const unsigned char* data, size_t size) {
  if (!data || size < qx::kBankImageHeaderSize + qx::kBankSize) return false;
  qx::EngineLockScope lock(plugin.engineLock);
  // Positions come into 0..1 and texts end with a NUL, whatever the image held.
  plugin.bank.takeImage(0, data + qx::kBankImageHeaderSize, qx::kBankSize);
  return true;
}

// A missing or short resource leaves the bank as it was.
void QX_DSP_VST::LoadPatchMem_FromResource(const char* name) {
  QX_Resource resource;
  if (QX_FindResource(name, resource)) QX_LoadBankImage(*this, resource.data, resource.size);
}
