// Bank (.fxb), preset (.fxp), sub-preset and MIDI controller map (.mmp) files; the
// re-rooting of stored paths into the content root comes with QX_ContentPath.h.
#pragma once

#include <cstdint>
#include <string>

#include "QX_ContentPath.h"
#include "QX_DSP_VST_Program.h"

class QX_DSP_VST;

// Loader results, as the callers test them.
constexpr int kFileNotLoaded = -2;  // no such file, a magic that does not match, or short
constexpr int kFileLoaded = -1;
constexpr int kSubPresetLoaded = 1;

constexpr int kBankFileSize = 160 + qx::kBankSize;      // 2,447,008
constexpr int kPresetFileSize = 60 + qx::kProgramSize;  // 19,176
constexpr int kMidiMapFileSize = 4 + 2 * qx::kHostParamCount;  // 4,634
constexpr int32_t kSubPresetDataVersion = 1300;

// Each loader reads the whole format into a staging buffer first; only a whole read with
// matching magics changes the destination. With a plug-in object the copy into its bank
// happens under the engine lock. Bytes past what a format holds are ignored.
int LoadNewBank(const std::string& path, QX_DSP_VST_Program* bank, QX_DSP_VST* plugin = nullptr);
int LoadPreset(const std::string& path, QX_DSP_VST_Program* record, QX_DSP_VST* plugin = nullptr);
int LoadMidiCCMap(const std::string& path, int16_t* map, QX_DSP_VST* plugin = nullptr);
// Writes the kind's positions into values (the paramValues of a program record) and its
// texts into the same record's text slots. Entries past a short file's end keep their
// values; no entry is written from a partial read.
int LoadSubPreset(int kind, const std::string& path, float* values, QX_DSP_VST* plugin);

// Saves write a temporary file beside the old one and rename it over it; false when the
// file could not be written (the old one is then untouched). With a plug-in object, of
// whose bank the records are, a status text that stands over a path whose load failed
// is saved as that path, and texts are read whole.
bool SaveBank(const std::string& path, const QX_DSP_VST_Program* bank, QX_DSP_VST* plugin = nullptr);
bool SavePreset(const std::string& path, const QX_DSP_VST_Program* record, QX_DSP_VST* plugin = nullptr);
bool SaveMidiCCMap(const std::string& path, const int16_t* map);
bool SaveSubPreset(int kind, const std::string& path, const float* values, QX_DSP_VST* plugin);

// Hooks of the file layer that have nothing to do on this platform: a redirected content
// folder is not stored anywhere, and raw buffer loads and saves are not used.
void StoreRedirectFilePath();
void FetchRedirectFilePath();
void LoadFile(void* buffer, const char* path, int32_t size, int32_t offset);
void SaveFile(const void* buffer, const char* path, int32_t size);
