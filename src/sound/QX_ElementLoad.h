// Reading an element file into padded sample blocks: the work of a loader's thread, kept
// apart from the thread so that tests and the fuzz target run it on any bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "QX_ElementFormat.h"
#include "QX_FileIO.h"

namespace qx::element {

// Load results, as the loader's status word holds them.
enum Status : int32_t {
  kLoaded = 0,
  kFailed = -1,       // unreadable or refused, or still loading
  kOverBudget = -100, // the file is larger than the machine's budget
  kNoElement = -200,  // the name asks for no element
};

// Where an element is read from.
class Source {
 public:
  virtual ~Source() = default;
  virtual uint64_t size() const = 0;
  // Exactly count bytes from offset; false on an error or a short read.
  virtual bool readAt(uint64_t offset, void* into, size_t count) = 0;
};

class FileSource : public Source {
 public:
  // Regular files only: anything else is refused at once.
  bool open(const std::string& path) { return file.open(path); }
  uint64_t size() const override { return file.size(); }
  bool readAt(uint64_t offset, void* into, size_t count) override { return file.readAt(offset, into, count); }

 private:
  RegularFile file;
};

class MemorySource : public Source {
 public:
  MemorySource(const uint8_t* data, size_t size) : data(data), length(size) {}
  uint64_t size() const override { return length; }
  bool readAt(uint64_t offset, void* into, size_t count) override;

 private:
  const uint8_t* data;
  size_t length;
};

// Everything a load leaves: the loader owns it, its thread writes it, and the players
// read the sample blocks and the directory once it is published.
class Element {
 public:
  Element();
  ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // Reads the source's element. budget: the largest file the machine takes; limit: the
  // most bytes all sample blocks may hold (entries that do not fit stay unloaded). A
  // file refused whole leaves no sample block and the previous directory.
  Status load(Source& source, uint64_t budget, uint64_t limit);
  // Frees every sample block (the slots become null) and counts nothing loaded.
  void freeSamples();

  uint8_t* sampleTable[kMaxEntries];  // a loaded entry's block, or null
  const DirectoryEntry* directory() const { return entries.get(); }
  uint32_t entryCount = 0;
  uint32_t loadedCount = 0;
  uint32_t headerFlag = 0;
  uint8_t tableA[kTableASize];
  uint8_t tableB[kTableBSize];
  Verdict verdict = Verdict::kAccepted;  // why the last load was refused
  uint64_t blockBytes = 0;               // bytes of the sample blocks held

 private:
  Status refuse(Verdict why);
  bool readDirectory(Source& source, uint32_t n, std::unique_ptr<DirectoryEntry[]>& into);
  bool fillBlocks(Source& source, uint32_t n, const DirectoryEntry* dir, const uint8_t* heads,
                  uint64_t limit);

  std::unique_ptr<DirectoryEntry[]> entries;
};

}  // namespace qx::element
