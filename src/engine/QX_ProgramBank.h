// The bank of 128 programs: the records (exchanged byte for byte as chunks and files),
// the program requested and the program in effect, names, text slots, the controller
// map, the chunk copies handed to hosts and the state of the program-change fade.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "QX_DSP_VST_Program.h"

class QX_ProgramBank {
 public:
  QX_ProgramBank();
  QX_ProgramBank(const QX_ProgramBank&) = delete;
  QX_ProgramBank& operator=(const QX_ProgramBank&) = delete;

  static bool isProgram(int p) { return static_cast<unsigned>(p) < qx::kProgramCount; }

  // [any-thread] The records; positions and map entries are read and written through
  // relaxed atomic views, bulk copies happen under the engine lock.
  QX_DSP_VST_Program* const records;

  // --- Which program -----------------------------------------------------------------------
  // [any-thread] The program last requested (getProgram), even while its switch waits for
  // the fade.
  int requested() const { return requestedProgram.load(std::memory_order_relaxed); }
  void setRequested(int p) { requestedProgram.store(p, std::memory_order_relaxed); }
  // [any-thread] The program in effect, with a count of switches and a mark while one is
  // being carried out, in one atomic word: every use derives the record from it.
  uint32_t effectWord() const { return effect.load(std::memory_order_acquire); }
  static int programOf(uint32_t word) { return static_cast<int>(word & kProgramMask); }
  static bool switching(uint32_t word) { return (word & kSwitchingMark) != 0; }
  int inEffect() const { return programOf(effectWord()); }
  // [audio or engine lock] Publishes p as the program in effect before its values are
  // applied, and ends the switch after them.
  void beginSwitch(int p);
  void endSwitch();
  // [audio or engine lock] True when word was read before the last switch began.
  bool outdated(uint32_t word) const { return (word >> kEpochShift) != (effectWord() >> kEpochShift); }

  // --- Positions ---------------------------------------------------------------------------
  // [any-thread] The record a tag's position lives in for a program: program 0 for global
  // parameters.
  QX_DSP_VST_Program& recordStoring(int tag, int program);
  // [any-thread] Stores a position in the program in effect (program 0 for a global tag)
  // and returns the effect word it was stored under. A store that races a switch belongs
  // to the program being switched to: it waits for the switch's values to be applied,
  // and a store overtaken by the start of a switch is taken back from the program left.
  uint32_t storeInEffect(int tag, float position);
  // [any-thread] The stored position of a host tag in program p (program 0 for globals).
  float positionIn(int tag, int program);

  // --- Names and texts [any-thread] ---------------------------------------------------------
  void setName(int program, const char* name);
  // Copies the name (at most 24 characters) and its NUL into out.
  void copyName(int program, char* out) const;
  // Slot numbers are the low seven bits; the sign bit selects program 0 (a global text),
  // else the program in effect. Null for a slot number past the text slots.
  char* textSlot(int32_t slot);
  // A bounded copy into and out of a text slot, through relaxed atomic byte views.
  static void storeText(char* slot, const char* text);
  static void loadText(const char* slot, char* out);
  // A text slot read whole: retries while a status text is being written over it.
  void readText(const char* slot, char* out) const;

  // --- Status texts --------------------------------------------------------------------------
  // [audio or engine lock] Writes a status text over a text slot between two bumps of the
  // text sequence (odd while writing, release/acquire), so that readers see it whole;
  // only while the slot still holds `requested` (false otherwise). For a slot of the
  // bank `requested` (the path whose load failed; "" for none) is kept with it: chunks
  // and saves store it in place of a failure text.
  bool writeStatusText(char* slot, const char* text, const char* requested);
  // [any-thread] Bank bytes from at as chunks and saves store them: texts whole, and a
  // status text ("**" first) that has a kept path replaced by that path.
  void storedImage(size_t at, void* image, size_t size) const;
  // [any-thread] One text slot of the bank as storedImage stores it.
  void storedText(const char* slot, char* out) const;
  // [engine lock] A slot written anew (a file, a chunk) keeps no path any more.
  void forgetKeptPath(const char* slot);
  // [audio or engine lock] Texts written between these bump the text sequence, so that
  // its readers see each text whole; the engine lock keeps the writers one at a time.
  void beginTextWrites();
  void endTextWrites();
  // [engine lock] Every text slot and name of the bank ends with a NUL.
  void terminateTexts();
  // [engine lock] Maps the positions of count records from first into 0..1 as the
  // parameter road does (a value that is not a number becomes 0), so that no answer to
  // the host lies outside it; the records' layout is unchanged.
  void usablePositions(int first, int count);
  // [engine lock] Copies an image of whole records (or of the bank's start) over the
  // bank at byte offset at, through atomic views, then makes the copied records usable:
  // positions in 0..1, texts ended.
  void takeImage(size_t at, const void* image, size_t size);

  // --- Controller map (program 0's is the one in use) --------------------------------------
  int16_t controllerOf(int tag) const;
  void assignController(int tag, int16_t controller);  // into every program's map
  void copyGlobalMidiMap();                            // program 0's map into the others
  // [any-thread] Moves on after every change of program 0's map (release), so that a
  // reader's index of it knows to rebuild.
  uint32_t mapVersion() const { return controllerMapVersion.load(std::memory_order_acquire); }
  void mapChanged() { controllerMapVersion.fetch_add(1, std::memory_order_release); }

  // --- Chunks [engine lock] ----------------------------------------------------------------
  // A copy of the requested program's record or of the bank, made through atomic views.
  // Each calling thread has its own copy of each kind, intact until that thread asks for
  // a chunk of the same kind again (of the eight threads that asked last).
  void* chunkCopy(bool isPreset);
  // Takes one record (exactly a record's size) into the requested program, or the start
  // of the bank; then the controller map and text ends are made whole. Positions go in
  // through atomic views, so a host store racing it either lands before (and is
  // replaced) or after (and stays): the later call wins, position by position.
  void takeChunk(const void* data, int32_t byteSize);

  // --- The program-change fade ---------------------------------------------------------------
  float programFadeGain = 1.0f;           // [audio]
  std::atomic<float> programFadeStep{0};  // [any-thread]
  // [any-thread] The step of a fade of 21 ms at the engine's rate, kept by setSampleRate
  // so that a request on any thread need not read the rate the engine lock guards.
  std::atomic<float> fadeStepForRate{1000.0f / (qx::kDefaultSampleRate * 21.0f)};
  void setFadeRate(int sampleRateInt) {
    fadeStepForRate = 1.0f / (static_cast<float>(sampleRateInt * 21) / 1000.0f);
  }
  std::atomic<int> programFadeState{0};   // [any-thread] 0 none, 1 falling, 2 rising
  // [any-thread] Counts requests that go through the fade, so that the fade's bottom
  // can tell whether another request came while it switched.
  std::atomic<uint32_t> fadeRequests{0};

 private:
  static constexpr uint32_t kProgramMask = 0xFF;
  static constexpr uint32_t kSwitchingMark = 0x100;
  static constexpr int kEpochShift = 9;

  // Where a slot of the bank lies: program and slot number, or false for memory outside.
  bool locateSlot(const char* slot, int& program, int& index) const;
  char* keptPathOf(int program, int index) const;
  // Replaces, in an image of whole records from record first, the status texts that have
  // kept paths by those paths.
  void restoreKeptPaths(int first, int count, uint8_t* image) const;
  void forgetKeptPaths(int first, int count);

  std::unique_ptr<QX_DSP_VST_Program[]> storage;
  // The paths kept behind status texts, one per text slot of every program; bytes are
  // relaxed atomic views, written under the text sequence.
  std::unique_ptr<char[]> keptPaths;
  std::atomic<uint32_t> textSequence{0};
  std::atomic<int> requestedProgram{0};
  std::atomic<uint32_t> effect{0};
  std::atomic<uint32_t> controllerMapVersion{0};

  // The chunk copies of the threads that asked last [engine lock].
  struct ChunkCopies {
    std::thread::id owner;
    uint64_t lastUse = 0;
    std::unique_ptr<uint8_t[]> program, bank;
  };
  static constexpr int kChunkThreads = 8;
  ChunkCopies& chunkCopiesOfThisThread();
  ChunkCopies chunkCopies[kChunkThreads];
  uint64_t chunkUses = 0;
};
