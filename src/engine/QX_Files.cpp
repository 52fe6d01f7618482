/*
 * Moves whole program records, controller maps and sub-presets between files and memory that other
 * threads may be reading. A load stages the bytes, checks the magics and only then copies, under
 * the engine lock when a plug-in is given. A save takes a snapshot and passes it with its header
 * to one file write. Sub-presets follow their kind's entry list in the same order both ways, so
 * that list is the file layout.
 */
#include "QX_Files.h"

#include <cstring>
#include <memory>
#include <vector>

#include "QX_ContentRoot.h"
#include "QX_DSP_VST.h"
#include "QX_EngineLock.h"
#include "QX_FileIO.h"
#include "QX_ParamTables.h"
#include "QX_ProgramUpgrade.h"
#include "QX_SharedFloat.h"
#include "QX_SharedRecords.h"
#include "QX_SubPresetTable.h"
#include "QX_ValueCurves.h"

namespace {

constexpr char kChunkMagic[] = "CcnK";
constexpr char kBankMagic[] = "FBCh";
constexpr char kProgramMagic[] = "FPCh";
constexpr char kFileId[] = "DrWv";  // the id of these files, not the plug-in's unique id
// The format version written in bank and program file headers (loaders do not read it).
constexpr uint32_t kHeaderFormatVersion = 1;

// The length test comes first, so a file that ends inside a magic counts as a mismatch and is not
// read past its end.
bool magicAt(const std::vector<uint8_t>& data, size_t at, const char* magic) {
  return data.size() >= at + 4 && std::memcmp(data.data() + at, magic, 4) == 0;
}

// Header numbers have their high byte first on any machine: 19168 (0x4AE0) becomes 00 00 4A E0.
// Record data is copied in memory order instead.
void putBigEndian(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// A whole file of the format read into memory, or nothing.
bool readWhole(const std::string& path, size_t size, std::vector<uint8_t>& data) {
  // A prefix read can succeed with fewer bytes than asked for, as LoadSubPreset relies on, so the
  // size is compared here as well.
  return qx::readFilePrefix(path, size, data) && data.size() == size;
}

// Copies whole records into memory other threads may read: with a plug-in object under
// its engine lock and through atomic views; records of its bank are taken as the bank
// takes every image (positions in 0..1, texts ended).
void copyRecords(QX_DSP_VST* plugin, QX_DSP_VST_Program* dest, const void* source, size_t size) {
  if (!plugin) return static_cast<void>(std::memcpy(dest, source, size));
  qx::EngineLockScope lock(plugin->engineLock);
  QX_ProgramBank& bank = plugin->bank;
  const QX_DSP_VST_Program* end = bank.records + qx::kProgramCount;
  if (dest >= bank.records && dest < end) {
    // The bank takes a byte offset, not an index: a destination of records + 2 gives 2 * 19116 =
    // 38232.
    bank.takeImage(static_cast<size_t>(dest - bank.records) * qx::kProgramSize, source, size);
  } else {
    QX_StoreIntoBank(dest, 0, source, size);
  }
}

void copyMap(QX_DSP_VST* plugin, int16_t* map, const uint8_t* source) {
  if (!plugin) return static_cast<void>(std::memcpy(map, source, 2 * qx::kHostParamCount));
  qx::EngineLockScope lock(plugin->engineLock);
  for (int tag = 0; tag < qx::kHostParamCount; ++tag) {
    int16_t controller;
    std::memcpy(&controller, source + 2 * tag, 2);
    std::atomic_ref<int16_t>(map[tag]).store(controller, std::memory_order_relaxed);
  }
  // Comes after the last store, so whatever the bank derives from the map is told of a complete
  // one.
  plugin->bank.mapChanged();
}

int loadRecords(const std::string& path, const char* formatMagic, size_t headerSize,
                QX_DSP_VST_Program* dest, size_t count, QX_DSP_VST* plugin) {
  const size_t size = count * qx::kProgramSize;
  std::vector<uint8_t> data;
  if (!readWhole(path, headerSize + size, data)) return kFileNotLoaded;
  // The size, version and count fields in the header are not compared; the three magics and the
  // byte count alone decide.
  if (!magicAt(data, 0, kChunkMagic) || !magicAt(data, 8, formatMagic) || !magicAt(data, 16, kFileId))
    return kFileNotLoaded;
  // Every text slot and the name of each record loaded end with a NUL, whatever the file.
  QX_TerminateTexts(reinterpret_cast<QX_DSP_VST_Program*>(data.data() + headerSize), count);
  // Texts were ended in the staging copy, so the plain memcpy path without a plug-in delivers
  // ended texts too.
  copyRecords(plugin, dest, data.data() + headerSize, size);
  return kFileLoaded;
}

// The common part of the bank and program file headers.
void fillChunkHeader(uint8_t* h, const char* formatMagic, uint32_t fileSize, uint32_t count) {
  std::memcpy(h, kChunkMagic, 4);
  // The size field leaves out the magic and itself, 8 bytes: a preset file of 19176 bytes stores
  // 19168.
  putBigEndian(h + 4, fileSize - 8);
  std::memcpy(h + 8, formatMagic, 4);
  putBigEndian(h + 12, kHeaderFormatVersion);
  std::memcpy(h + 16, kFileId, 4);
  putBigEndian(h + 20, qx::kPluginVendorVersion);
  putBigEndian(h + 24, count);
}

// The record whose paramValues the caller passed: values and texts of a sub-preset come
// from and go to that one program.
QX_DSP_VST_Program* recordOf(float* values) {
  // The cast holds only while paramValues is the first field, and only for a pointer into a whole
  // record, since the text slots behind the values are reached through it.
  static_assert(offsetof(QX_DSP_VST_Program, paramValues) == 0);
  return reinterpret_cast<QX_DSP_VST_Program*>(values);
}

// The low seven bits of the tag's table entry give the slot; if that is out of range, a small
// enough tag is its own slot. Otherwise the result is -1, which callers must test before indexing.
int textSlotOfEntry(uint16_t entry) {
  const int tag = entry & kSubPresetTagMask;
  const int slot = tag < qx::kTagCount ? (ParamIndexTable[tag] & 0x7F) : qx::kTextParamCount;
  return slot < qx::kTextParamCount ? slot : (tag < qx::kTextParamCount ? tag : -1);
}

}  // namespace

int LoadNewBank(const std::string& path, QX_DSP_VST_Program* bank, QX_DSP_VST* plugin) {
  return loadRecords(path, kBankMagic, 160, bank, qx::kProgramCount, plugin);
}

// The program name comes from the record; the copy in the header at byte 28 is not read.
int LoadPreset(const std::string& path, QX_DSP_VST_Program* record, QX_DSP_VST* plugin) {
  return loadRecords(path, kProgramMagic, 60, record, 1, plugin);
}

int LoadMidiCCMap(const std::string& path, int16_t* map, QX_DSP_VST* plugin) {
  std::vector<uint8_t> data;
  if (!readWhole(path, kMidiMapFileSize, data) || !magicAt(data, 0, kFileId)) return kFileNotLoaded;
  copyMap(plugin, map, data.data() + 4);
  return kFileLoaded;
}

int LoadSubPreset(int kind, const std::string& path, float* values, QX_DSP_VST* plugin) {
  const QX_SubPresetKind* k = QX_SubPresetKindOf(kind);
  if (!k) return kFileNotLoaded;
  std::vector<uint8_t> data;
  // A short file is accepted here as long as the 8 bytes of id and version are present.
  if (!qx::readFilePrefix(path, static_cast<size_t>(QX_SubPresetFileSize(*k)), data) ||
      !magicAt(data, 0, kFileId) || data.size() < 8)
    return kFileNotLoaded;
  int32_t version;
  std::memcpy(&version, data.data() + 4, 4);
  QX_DSP_VST_Program* record = recordOf(values);
  // Held until return, so the audio callback cannot run between two entries of one sub-preset.
  std::unique_ptr<qx::EngineLockScope> lock;
  if (plugin) lock = std::make_unique<qx::EngineLockScope>(plugin->engineLock);
  size_t at = 8;
  for (int i = 0; i < QX_SubPresetEntryCount(*k); ++i) {
    const uint16_t entry = k->list[i];
    const size_t size = (entry & kSubPresetTextEntry) ? qx::kTextSlotSize : 4;
    // With 14 bytes and two position entries, the first takes bytes 8 to 11; the second would need
    // 16, so the loop stops.
    if (at + size > data.size()) break;  // the file ended: the rest keep their values
    if (entry & kSubPresetTextEntry) {
      const int slot = textSlotOfEntry(entry);
      char text[qx::kTextSlotSize];
      std::memcpy(text, data.data() + at, qx::kTextSlotSize);
      text[qx::kTextSlotSize - 1] = 0;
      const size_t slotAt = offsetof(QX_DSP_VST_Program, textSlots) + slot * qx::kTextSlotSize;
      if (plugin) plugin->bank.beginTextWrites();
      if (slot >= 0) QX_StoreIntoBank(record, slotAt, text, qx::kTextSlotSize);
      // A path kept for the slot's former text would otherwise be saved in place of the new one.
      if (slot >= 0 && plugin) plugin->bank.forgetKeptPath(record->textSlots[slot]);
      if (plugin) plugin->bank.endTextWrites();
    } else {
      const int tag = entry & kSubPresetTagMask;
      float v;
      std::memcpy(&v, data.data() + at, 4);
      qx::storeShared(values[tag], QX_UsablePosition(v));
      // Data of version 1200 is converted, 1300 is not. The position is stored first because the
      // conversion works on the array, where later entries still hold their old values.
      if (version < kSubPresetDataVersion) Convert_SubPreset(values, tag, version);
    }
    // Advances even when a text has no slot, so the entries after it are still read from their own
    // bytes.
    at += size;
  }
  return kSubPresetLoaded;
}

namespace {

// Saves read the records through atomic views into a snapshot first, so a value another
// thread stores meanwhile is written whole, before or after; records of a plug-in's bank
// are taken as its chunks are.
void snapshotRecords(const QX_DSP_VST_Program* records, size_t count, void* image, QX_DSP_VST* plugin) {
  const QX_DSP_VST_Program* bank = plugin ? plugin->bank.records : nullptr;
  // The whole range must lie inside the bank, not just its first record.
  if (bank && records >= bank && records + count <= bank + qx::kProgramCount) {
    plugin->bank.storedImage(static_cast<size_t>(records - bank) * qx::kProgramSize, image,
                             count * qx::kProgramSize);
  } else {
    QX_LoadFromBank(records, 0, image, count * qx::kProgramSize);
  }
}

}  // namespace

bool SaveBank(const std::string& path, const QX_DSP_VST_Program* bank, QX_DSP_VST* plugin) {
  uint8_t header[160] = {};
  fillChunkHeader(header, kBankMagic, kBankFileSize, qx::kProgramCount);
  // The last header field is the length of the data that follows; bytes 28 to 155 stay zero.
  putBigEndian(header + 156, qx::kBankSize);
  std::vector<uint8_t> snapshot(qx::kBankSize);
  snapshotRecords(bank, qx::kProgramCount, snapshot.data(), plugin);
  return qx::writeFileSafely(path, {{header, sizeof header}, {snapshot.data(), snapshot.size()}});
}

bool SavePreset(const std::string& path, const QX_DSP_VST_Program* record, QX_DSP_VST* plugin) {
  QX_DSP_VST_Program snapshot;
  snapshotRecords(record, 1, &snapshot, plugin);
  uint8_t header[60] = {};
  fillChunkHeader(header, kProgramMagic, kPresetFileSize, qx::kHostParamCount);
  // At most 24 characters go to bytes 28 to 51, and the zeroed header supplies the NUL.
  std::memcpy(header + 28, snapshot.programName, strnlen(snapshot.programName, qx::kProgramNameSize - 1));
  putBigEndian(header + 56, qx::kProgramSize);
  return qx::writeFileSafely(path, {{header, sizeof header}, {&snapshot, qx::kProgramSize}});
}

bool SaveMidiCCMap(const std::string& path, const int16_t* map) {
  int16_t snapshot[qx::kHostParamCount];
  // Each entry is read whole, but the map is not locked, so a change made meanwhile may be only
  // partly included.
  for (int tag = 0; tag < qx::kHostParamCount; ++tag)
    snapshot[tag] = std::atomic_ref<int16_t>(const_cast<int16_t&>(map[tag])).load(std::memory_order_relaxed);
  return qx::writeFileSafely(path, {{kFileId, 4}, {snapshot, sizeof snapshot}});
}

bool SaveSubPreset(int kind, const std::string& path, const float* values, QX_DSP_VST* plugin) {
  const QX_SubPresetKind* k = QX_SubPresetKindOf(kind);
  if (!k) return false;
  // The buffer starts zeroed, so a text without a slot is written as zeros and keeps its place.
  // Its size must match the entry list, because the loop below writes without a bounds test.
  std::vector<uint8_t> data(static_cast<size_t>(QX_SubPresetFileSize(*k)));
  std::memcpy(data.data(), kFileId, 4);
  std::memcpy(data.data() + 4, &kSubPresetDataVersion, 4);
  const QX_DSP_VST_Program* record = recordOf(const_cast<float*>(values));
  size_t at = 8;
  for (int i = 0; i < QX_SubPresetEntryCount(*k); ++i) {
    const uint16_t entry = k->list[i];
    if (entry & kSubPresetTextEntry) {
      const int slot = textSlotOfEntry(entry);
      char* text = reinterpret_cast<char*>(&data[at]);
      if (slot >= 0 && plugin) plugin->bank.storedText(record->textSlots[slot], text);
      else if (slot >= 0) QX_ProgramBank::loadText(record->textSlots[slot], text);
      at += qx::kTextSlotSize;
    } else {
      const float v = qx::loadShared(values[entry & kSubPresetTagMask]);
      std::memcpy(&data[at], &v, 4);
      at += 4;
    }
  }
  return qx::writeFileSafely(path, {{data.data(), data.size()}});
}

void StoreRedirectFilePath() {}
void FetchRedirectFilePath() {}
void LoadFile(void*, const char*, int32_t, int32_t) {}
void SaveFile(const void*, const char*, int32_t) {}
