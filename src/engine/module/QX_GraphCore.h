// The graph's storage that the module base works on: module slots with their run
// states, the message pool, the sample clock and the rate the graph runs at. The graph
// of the engine derives from it and adds the builder, the scheduler and the tag links.
#pragma once

#include <atomic>
#include <cstdint>

#include "QX_EngineConstants.h"
#include "QX_MessagePool.h"
#include "QX_SampleRateTables.h"

class QX_ModuleBase;

struct QX_GraphCore {
  // Bits of a module's run-state word.
  static constexpr int32_t kAsleep = 1;
  static constexpr int32_t kVoiceOff = 2;
  static constexpr int32_t kQueued = 4;  // messages wait in the module's queue
  static constexpr int32_t kEmptySlot = kAsleep | kVoiceOff;

  QX_GraphCore() {
    for (int32_t& s : moduleState) s = kEmptySlot;
  }
  QX_GraphCore(const QX_GraphCore&) = delete;
  QX_GraphCore& operator=(const QX_GraphCore&) = delete;

  // [audio or engine lock] The modules in creation order; their run-state words sit
  // apart in one dense array because the scheduler scans every one each sub-block.
  QX_ModuleBase* modules[qx::kMaxModules] = {};
  int32_t moduleState[qx::kMaxModules];
  int moduleCount = 0;
  int nextModuleIndex = 0;  // the index the next module built gets
  // [audio or engine lock] Counts the times one module changed another's run state (a
  // first message queued, a voice switched on or off): while it stands still, the
  // scheduler's view of the states it has read holds.
  uint32_t stateChanges = 0;

  // [audio or engine lock] Every queued message comes from here; sized at each build.
  QX_MessagePool messagePool;
  // [any-thread] Messages dropped because the pool was empty on the audio thread.
  std::atomic<uint64_t> droppedMessages{0};

  // [any-thread] Absolute time of the next sample to process; starts at 1.
  std::atomic<uint64_t> sampleClock{1};
  // [host: resume/suspend] The rate and module buffer length in force, set under the
  // engine lock and read by modules from open on.
  int sampleRateInt = qx::kDefaultSampleRate;
  int halfSampleRate = qx::kDefaultSampleRate / 2;
  float samplesPerMs = qx::kDefaultSampleRate / 1000.0f;
  int maxBlock = 0;
  // [host: resume/suspend] Refilled when the rate changes, read on the audio thread.
  QX_SampleRateTables rateTables;
  // [host: resume/suspend] Zeros for at least maxBlock + 8 samples, remade with every
  // build before any module exists: what an unlinked audio input reads.
  const float* zeroSamples = nullptr;
  int tablesSampleRate = -1;

  // [audio or engine lock] True while the host renders offline: the plug-in asks the
  // host once per audio callback, before it takes the engine lock.
  bool offline = false;

  // [any-thread] -1 from a rebuild or a program switch until the next sub-block ends.
  std::atomic<int> reloading{0};
  // [any-thread] Non-zero while the engine is not running (1 while it rebuilds).
  std::atomic<int> notRunning{-1};

  // [any-thread] The run-state word without the queued mark.
  int32_t runStateOf(int index) const { return moduleState[index] & kEmptySlot; }
};
