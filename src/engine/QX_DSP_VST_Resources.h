// Filling the program bank from a bank image compiled into the plug-in.
#pragma once

#include <cstddef>

class QX_DSP_VST;

namespace qx {
inline constexpr const char* kFactoryBankResource = "VST_PatchMemoryBanks.mem";
inline constexpr size_t kBankImageHeaderSize = 160;  // a bank file's header; not read
}  // namespace qx

// [construction, engine lock] Copies the bank that follows the image's header over the
// plug-in's bank and ends every text slot and program name with a NUL. An image shorter
// than header and bank (or null) changes nothing and gives false.
bool QX_LoadBankImage(QX_DSP_VST& plugin, const unsigned char* data, size_t size);
