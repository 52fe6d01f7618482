// The plug-in object a host creates for each instance: owns the module graph, the
// program bank, the editor and the per-sample-rate tables.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "QX_DrumGraph.h"
#include "QX_DSP_VST_Program.h"
#include "QX_EditorLink.h"
#include "QX_EngineConstants.h"
#include "QX_Inbox.h"
#include "QX_MessagePool.h"
#include "QX_ModuleMessages.h"
#include "QX_SampleRateTables.h"
#include "audioeffectx.h"

class QX_ModuleBase;

// A speaker arrangement of the plug-in's own, long enough for all 16 outputs; its
// leading fields are those of the host's record.
struct QX_SpeakerArrangement {
  VstInt32 type;
  VstInt32 numChannels;
  VstSpeakerProperties speakers[qx::kOutputCount];
  VstSpeakerArrangement* asHostRecord() { return reinterpret_cast<VstSpeakerArrangement*>(this); }
};
static_assert(offsetof(QX_SpeakerArrangement, speakers) == offsetof(VstSpeakerArrangement, speakers));

class QX_DSP_VST : public AudioEffectX, public QX_SampleRateTables {
 public:
  explicit QX_DSP_VST(audioMasterCallback audioMaster);
  ~QX_DSP_VST() override;

  // Host configuration [host: resume/suspend], each under the engine lock.
  void open() override {}
  void close() override {}
  void setSampleRate(float rate) override;
  void setBlockSize(VstInt32 size) override;
  void suspend() override;
  void resume() override;

  // [audio] The host's audio callback; silent until the graph exists.
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;

  // Host queries.
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override { return qx::kPluginVendorVersion; }
  VstPlugCategory getPlugCategory() override { return kPlugCategSynth; }
  VstInt32 getNumMidiInputChannels() override { return 16; }
  VstInt32 getNumMidiOutputChannels() override { return 0; }
  bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
  bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
  bool getSpeakerArrangement(VstSpeakerArrangement** input,
                             VstSpeakerArrangement** output) override;
  VstInt32 canDo(char* text) override;

  // The parameter road [any-thread]: positions for tags, stored, shown and sent.
  void setParameter(VstInt32 tag, float position) override;
  void setParameterAutomated(VstInt32 tag, float position) override;
  // setParameter with its messages stamped at the given sample time.
  void setParameterAt(int tag, float position, uint64_t time);
  float getParameter(VstInt32 tag) override;
  void getParameterDisplay(VstInt32 tag, char* text) override;
  void getParameterName(VstInt32 tag, char* text) override;
  bool canParameterBeAutomated(VstInt32 tag) override;
  bool getParameterProperties(VstInt32, VstParameterProperties*) override { return false; }
  // The way back from a module's DSP value to the control and the program; send != 0
  // also sends it to the tag's inputs.
  virtual void setGUIParameter(int tag, float dspValue, int send);
  // The DSP value of a position: the tag's curve onto its DSP range, a tenth of it.
  float dspValueOf(int tag, float position) const;

  // Programs [any-thread]. A request while the engine runs goes through the fade; one
  // made at once off the audio thread runs under the engine lock.
  void setProgram(VstInt32 program) override;
  VstInt32 getProgram() override { return currentProgram; }
  // The program in effect (differs from getProgram while a fade is on its way down).
  int programInEffect() const { return curProgram; }
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  // [host] One program (19,116 bytes) or the bank, as a plug-in-owned copy valid until
  // the next call.
  VstInt32 getChunk(void** data, bool isPreset) override;
  // [host] Takes one program or (the start of) the bank; under the engine lock.
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
  virtual void setProgramText(const char* text, int32_t slot);
  virtual void getProgramText(char* out, int32_t slot);
  virtual void setProgramData512(void*, int32_t, int32_t) {}
  virtual void setProgramData1024(void*, int32_t, int32_t) {}
  virtual void setProgramData2048(void*, int32_t, int32_t) {}
  virtual void setProgramData4096(void*, int32_t, int32_t) {}
  virtual void setProgramData8192(void*, int32_t, int32_t) {}
  virtual void setProgramData32768(void*, int32_t, int32_t) {}
  virtual int32_t getProgramData(int32_t, int32_t) { return 0; }
  // The current program's name (24 characters and a NUL).
  virtual char* getProgramNamePtr();
  // Program n's name; "" outside 0..127.
  virtual const char* getIndexProgramName(int n);
  virtual void ReInitProgram();
  virtual void ProgramChangePlus();
  virtual void ProgramChangeMinus();
  // Copies the factory bank held as a resource of the plug-in over the program bank.
  virtual void LoadPatchMem_FromResource(const char* name);
  // Carries a switch out: upgrades old data, tells every module, re-applies all values.
  void setProgChangeMuteProgram(int32_t program);
  void SetPanelPresetName();
  // [any-thread] Hands a GUI link message to the editor's control with that tag.
  virtual void Notify_GUI_Object(int tag, void* message);
  // Writes the raw bank, without header, to "C:/VST_PatchMemoryBanks.mem" below the
  // current folder (a developer's capture of a bank as a resource); nothing calls it.
  virtual void SavePatchMemoryToDisk();

  // MIDI [audio].
  VstInt32 processEvents(VstEvents* events) override;
  void UpdateMidiControllers(uint64_t time, int16_t controller, float value);
  // [ui] Assigns a host parameter to a controller in every program's map.
  virtual void setParameterMidiController(int tag, int16_t controller);
  virtual int getParameterMidiController(int tag);
  virtual void Send_Midi_Key_to_DSP(int key, int value);

  virtual VstInt32 getPresetDataSize() { return qx::kProgramSize; }
  virtual VstInt32 getBankDataSize() { return qx::kBankSize; }

  // Refills the per-sample-rate tables from sampleRateInt and halfSampleRate.
  void Generate_QXVST_Tables();

  // [host: resume/suspend] Builds the graph from layoutTable with moduleFactory; a
  // table that fails its check builds nothing.
  virtual void CreateDSP_Layout();
  // [any-thread] One message to every module input linked to the tag. The audio thread
  // and the engine lock's holder queue it directly; other threads post it to the inbox,
  // which the audio thread drains at the start of its next block.
  virtual void SendMsgToDSP(uint64_t time, int16_t tag, int16_t active, int32_t intValue,
                            float floatValue);
  // [host: resume/suspend] Links an input pin to a tag (voice 0 of a group fans out).
  virtual void LinkWithGUIParam(QX_ModuleBase* module, int32_t targetIndex, int16_t tag,
                                int16_t inPin, int16_t count, int16_t step, int16_t flag);

  // Shared fields (engine, modules and editor).
  QX_EditorLink* guiEditor = nullptr;
  std::atomic<int> lastMidiController{-1};
  std::atomic<int> suspended{-1};
  float valueSnapshot[qx::kHostParamCount] = {};
  int globalNumberDisplayTag = 0;
  int globalNameDisplayTag = 0;
  int globalDisplayTag = 0;
  std::atomic<uint64_t> sampleClock{1};
  uint64_t ringPosition = 0;
  std::atomic<int> programSwitching{0};
  std::atomic<int> editorOpening{0};
  std::atomic<int> reloading{0};
  std::atomic<int> notRunning{-1};
  int nextModuleIndex = 0;
  int32_t moduleState[qx::kMaxModules];
  QX_LinkMsg* msgQueueTail[qx::kMaxModules] = {};
  QX_ModuleBase* modules[qx::kMaxModules] = {};
  int16_t moduleIndexByTypeId[830] = {};  // type ids 6000..6829
  int moduleCount = 0;
  int sampleRateInt = qx::kDefaultSampleRate;
  int halfSampleRate = qx::kDefaultSampleRate / 2;
  float samplesPerMs = qx::kDefaultSampleRate / 1000.0f;
  int maxBlock = 0;
  int builtSampleRate = -1;
  int builtMaxBlock = -1;
  float dspValues[qx::kTagCount] = {};
  ModuleLink* tagLinks[qx::kTagCount] = {};
  float programFadeGain = 1.0f;
  std::atomic<float> programFadeStep{0};
  std::atomic<int> programFadeState{0};
  std::atomic<int> currentProgram{0};
  int midiChannel = -1;
  int keyChannel = 0;
  int keyOnVelocity = 90;
  int keyOffVelocity = 64;
  int nrpnNumberMsb = -1;
  int nrpnNumberLsb = 0;
  int nrpnValueLsb = 0;
  QX_DSP_VST_Program* programBank = nullptr;
  QX_DSP_VST_Program* globalProgram = nullptr;
  QX_DSP_VST_Program* activeProgram = nullptr;

  // Guards rebuilds and bulk state changes; the audio thread only ever try-locks it.
  std::mutex engineLock;

  // The rate the per-sample-rate tables were last filled for.
  int tablesSampleRate = -1;

  // The table and module classes the next rebuild uses (tests put their own here).
  QX_DSPLayoutTable layoutTable{VSTDSP_Layout, VSTDSP_LayoutCount};
  const QX_ModuleFactory* moduleFactory = &QX_DrumweaveModules();

  // Message store and the hand-off from other threads.
  static constexpr int kMessageMargin = 16384;
  QX_MessagePool messagePool;
  int messagePoolSize = 0;    // computed at each build
  int audioReserve = kMessageMargin;  // left free for the modules' own sends
  int tagDeliveries[qx::kTagCount] = {};
  QX_Inbox inbox;

 private:
  void deleteModules(bool lastFirst);
  // The record a tag's value is stored in: program 0 for global parameters.
  QX_DSP_VST_Program* programStoring(int tag);
  char* textSlotOf(int tag);
  void switchProgramNow(int32_t program);
  void loadDefaultBank();
  void applyProgramFade(float** outputs, VstInt32 sampleFrames);
  void handleMidiEvent(const VstMidiEvent& event, VstInt32 delta, float& pendingBend,
                       float& pendingMod, bool& bendPending, bool& modPending);
  void handleController(uint64_t time, int controller, int value);
  void copyGlobalMidiMap();
  void terminateTexts();

  std::unique_ptr<uint8_t[]> chunkCopy;
  void sizeMessagePool();
  void deliverToTag(uint64_t time, int16_t tag, int16_t active, int32_t intValue,
                    float floatValue);
  void postToInbox(const QX_InboxMessage& message);
  uint64_t noLaterThanNow(uint64_t time) const;
  // [audio] or [engine lock] Delivers waiting inbox messages; on the audio thread it
  // stops while the pool is short and goes on next block.
  void drainInbox();
  static void writeSilence(float** outputs, VstInt32 sampleFrames);
  void runSubBlocks(float** outputs, VstInt32 sampleFrames);
  void runSubBlock(int64_t length);

  QX_InboxMessage heldBack{};
  bool hasHeldBack = false;
  void resendAllValues();

  QX_SpeakerArrangement inputArrangement{};
  QX_SpeakerArrangement outputArrangement{};
};

// Builds the plug-in object for a host; never null once called.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
