// What a module may use of the engine that runs it. Module classes see the engine only
// through this face; the plug-in object implements it.
#pragma once

#include <cstdint>

#include "QX_GraphCore.h"
#include "QX_Random.h"
#include "QX_Transport.h"

class QX_EngineFace {
 public:
  explicit QX_EngineFace(QX_GraphCore& graph) : core(graph) {}
  virtual ~QX_EngineFace() = default;
  QX_EngineFace(const QX_EngineFace&) = delete;
  QX_EngineFace& operator=(const QX_EngineFace&) = delete;

  // [any-thread] The storage the module base works on.
  QX_GraphCore& graph() { return core; }

  // [audio or engine lock] The rate the graph runs at (whole hertz), its half, and
  // samples per millisecond; fixed between rebuilds, so open() may derive constants.
  int sampleRateInt() const { return core.sampleRateInt; }
  int halfSampleRate() const { return core.halfSampleRate; }
  float samplesPerMs() const { return core.samplesPerMs; }
  // [audio or engine lock] Samples of every module output buffer (and sub-block).
  int maxBlock() const { return core.maxBlock; }
  // [any-thread] Absolute time of the next sample the engine processes.
  uint64_t sampleClock() const { return core.sampleClock.load(std::memory_order_relaxed); }
  // [audio or engine lock] A ring of zeros as long as every output buffer (with its
  // spare floats), owned by the graph: the buffer an unlinked audio input reads.
  const float* zeroBuffer() const { return core.zeroSamples; }
  // [audio or engine lock] The per-sample-rate tables of the rate above.
  const QX_SampleRateTables& rateTables() const { return core.rateTables; }
  // [any-thread] The process's shared random generator (relaxed atomics inside).
  QX_RandomGenerator& random() { return QX_SharedRandom(); }
  // [any-thread] True once the engine has run a sub-block since its last rebuild.
  bool running() const { return core.notRunning.load(std::memory_order_relaxed) == 0; }
  // [any-thread] True after a rebuild or program switch until the next sub-block ends.
  bool reloading() const { return core.reloading.load(std::memory_order_relaxed) != 0; }
  // [audio or engine lock] True while the host renders offline, not against the clock.
  bool renderingOffline() const { return core.offline; }

  // [audio] Asks the host for its transport with the given filter; null when the host
  // answers nothing. The answer is kept as lastTransport().
  virtual const QX_Transport* readTransport(int32_t filter) = 0;
  // [audio] The transport as the last readTransport received it.
  virtual const QX_Transport& lastTransport() const = 0;

  // [any-thread] Program requests, as the host makes them (through the fade while the
  // engine runs); numbers outside 0..127 are ignored.
  virtual void setProgram(int32_t program) = 0;
  virtual int32_t getProgram() = 0;
  virtual void ProgramChangePlus() = 0;
  virtual void ProgramChangeMinus() = 0;
  // [any-thread] The requested program's name (24 characters and a NUL).
  virtual char* getProgramNamePtr() = 0;

  // [any-thread] The MIDI channel filter: 0..15 passes that channel only, anything else
  // listens on every channel (omni). Relaxed atomic inside.
  virtual void setMidiChannel(int channel) = 0;

  // [any-thread] Hands a GUI link message to the editor's control with that tag; the
  // editor only stores and marks dirty, so it is safe from the audio thread.
  virtual void Notify_GUI_Object(int tag, void* message) = 0;
  // [audio] A module's DSP value back to its control and program; send != 0 also sends
  // it to the tag's module inputs.
  virtual void setGUIParameter(int tag, float dspValue, int send) = 0;
  // [audio] Writes a status text over a program's text slot as one whole (readers retry
  // on an engine-wide sequence word bumped around the stores), but only while the slot
  // still holds `requested`, the path the text reports on: a chunk or a file may have
  // written the slot since. Chunks and saves store `requested` in place of a failure
  // text, so that a failed load loses no reference. False when the slot has changed.
  virtual bool writeStatusText(char* slot, const char* text, const char* requested) = 0;
  // [any-thread] A position for a tag, as the host sets it: stored in the program, shown
  // and sent to the tag's module inputs.
  virtual void setParameter(int32_t tag, float position) = 0;

  // [any-thread] The size of one program record in bytes.
  virtual int32_t getPresetDataSize() = 0;
  // [audio or engine lock] Copies the requested program's record (at most size bytes)
  // into buffer, and back over it, as a chunk of one program is handed out and taken:
  // positions stored meanwhile by other threads are never torn, texts are read whole.
  virtual void copyProgramRecord(void* buffer, int32_t size) = 0;
  virtual void pasteProgramRecord(const void* buffer, int32_t size) = 0;
  // [any-thread] Requests the requested program again, re-applying its values.
  virtual void ReInitProgram() = 0;

 private:
  QX_GraphCore& core;
};
