// The module graph of one plug-in object: module slots, run states, queues and pool
// (its core), the links of every tag, the graph builder, the sub-block scheduler and the
// inbox through which other threads hand values to the audio thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "QX_DSPLayout.h"
#include "QX_GraphCore.h"
#include "QX_Inbox.h"
#include "QX_ModuleMessages.h"

class QX_EngineFace;

// What the graph asks of the parameter path when it delivers a tag's value.
class QX_TagValues {
 public:
  virtual ~QX_TagValues() = default;
  // [audio or engine lock] The text slot a text tag's messages point at.
  virtual char* textSlotOf(int tag) = 0;
  // [audio or engine lock] True when a value stored under effectWord belongs to a
  // program that has since been switched away from.
  virtual bool outdated(uint32_t effectWord) = 0;
  // [audio or engine lock] Stores the tag's DSP value from the program in effect again
  // (after an outdated value was dropped).
  virtual void restoreDspValue(int tag) = 0;
};

class QX_ModuleGraph : public QX_GraphCore {
 public:
  static constexpr int kMessageMargin = 16384;

  // engineLock guards rebuilds and bulk changes; the graph takes it only to deliver a
  // full inbox itself.
  QX_ModuleGraph(const QX_GraphDescription& description, std::mutex& engineLock,
                 QX_TagValues& values);
  ~QX_ModuleGraph();

  // [host: resume/suspend] The table, classes and constants the next build uses (tests
  // put their own here).
  QX_GraphDescription description;

  // --- Configuration [host: resume/suspend], each under the engine lock -----------------
  // A usable rate for a host rate (44,100 Hz for unusable ones, capped at the maximum);
  // refills the per-sample-rate tables when it changes.
  void setSampleRate(double hostRate);
  // Refills the per-sample-rate tables from sampleRateInt and halfSampleRate.
  void Generate_QXVST_Tables();
  void setBlockSize(int size);
  // True when the rate or buffer length differ from those of the last build.
  bool needsRebuild() const;
  // Deletes every module (last first), builds the graph from the description, opens
  // every module. The plug-in then resends every value.
  void rebuild(QX_EngineFace& face);
  // Builds the graph from the description; a table that fails its check builds nothing.
  void CreateDSP_Layout(QX_EngineFace& face);
  void resumeModules();
  // Suspends every module, delivers the inbox and restarts the clock at 1; waiting
  // messages apply at the first sample.
  void suspend();
  // [host: resume/suspend] or destruction: closes and deletes every module.
  void deleteModules(bool lastFirst);

  // --- Values for the modules -----------------------------------------------------------
  // [any-thread] One message to every module input linked to the tag: directly on the
  // audio thread and for the engine lock's holder, through the inbox from elsewhere.
  void sendToTag(const QX_InboxMessage& message);
  // [audio or engine lock] Delivers waiting inbox messages; on the audio thread it stops
  // while the pool is short and goes on next block.
  void drainInbox();
  // [host: resume/suspend] Links an input pin to a tag (voice 0 of a group fans out).
  void LinkWithGUIParam(QX_ModuleBase* module, int32_t targetIndex, int16_t tag,
                        int16_t inPin, int16_t count, int16_t step, int16_t flag);

  // --- Processing [audio] ------------------------------------------------------------------
  // Runs the graph over the host block in sub-blocks and copies the output module's 16
  // buffers out; silent with no module.
  void process(float** outputs, int frames);
  static void writeSilence(float** outputs, int frames);

  // [audio or engine lock] DSP values by tag, linked module inputs point at them.
  float dspValues[qx::kTagCount] = {};
  ModuleLink* tagLinks[qx::kTagCount] = {};
  int tagDeliveries[qx::kTagCount] = {};          // messages one value of each tag makes
  int16_t moduleIndexByTypeId[qx::kModuleTypeCount] = {};
  int builtSampleRate = -1;
  int builtMaxBlock = -1;
  uint64_t ringPosition = 0;     // [audio] where the next sub-block starts in the buffers
  int messagePoolSize = 0;       // computed at each build
  int audioReserve = kMessageMargin;  // left free for the modules' own sends
  QX_Inbox inbox;

 private:
  void sizeMessagePool();
  void remakeZeroBuffer();
  void deliver(const QX_InboxMessage& message);
  void postToInbox(const QX_InboxMessage& message);
  uint64_t deliveryTime(const QX_InboxMessage& message) const;
  void runSubBlock(int64_t length);
  void seekRunnable(int& i, unsigned& mask, int whole) const;
  static void prefetchModule(const QX_ModuleBase* module);

  std::mutex& engineLock;
  QX_TagValues& values;
  std::unique_ptr<float[]> zeroStorage;  // what zeroSamples points at
  QX_InboxMessage heldBack{};
  bool hasHeldBack = false;
};
