// The plug-in object a host creates for each instance: the VST face of the engine. It
// owns the program bank, the module graph and the editor, and forwards the host's calls
// to them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "QX_ControllerIndex.h"
#include "QX_DSPLayout.h"
#include "QX_DSP_VST_Program.h"
#include "QX_EditorLink.h"
#include "QX_EngineConstants.h"
#include "QX_EngineFace.h"
#include "QX_ModuleGraph.h"
#include "QX_ProgramBank.h"
#include "audioeffectx.h"

// A speaker arrangement of the plug-in's own, long enough for all 16 outputs; its
// leading fields are those of the host's record.
struct QX_SpeakerArrangement {
  VstInt32 type;
  VstInt32 numChannels;
  VstSpeakerProperties speakers[qx::kOutputCount];
  VstSpeakerArrangement* asHostRecord() { return reinterpret_cast<VstSpeakerArrangement*>(this); }
};
static_assert(offsetof(QX_SpeakerArrangement, speakers) == offsetof(VstSpeakerArrangement, speakers));

// What a plug-in object is made of beyond the engine: the product's graph and the maker
// of its editor.
struct QX_PluginParts {
  QX_GraphDescription graph;
  QX_EditorFactory createEditor;
};

class QX_DSP_VST : public AudioEffectX, public QX_EngineFace, private QX_TagValues {
 public:
  // [host] Builds the per-process tables, the bank (factory bank, then the user's
  // default bank) and the editor; the graph is built at the first resume.
  QX_DSP_VST(audioMasterCallback audioMaster, const QX_PluginParts& parts);
  // [host] Deletes the modules under the engine lock, then releases the shared tables.
  ~QX_DSP_VST() override;

  // --- Host configuration, each under the engine lock --------------------------------------
  void open() override {}   // [host: resume/suspend] nothing to do
  void close() override {}  // [host: resume/suspend] nothing to do
  // [host: resume/suspend] Engine lock; refills the per-sample-rate tables on a change.
  void setSampleRate(float rate) override;
  // [host: resume/suspend] Engine lock; the next resume rebuilds when the length changed.
  void setBlockSize(VstInt32 size) override;
  // [host: resume/suspend] Engine lock; the clock restarts and waiting messages rewind.
  void suspend() override;
  // [host: resume/suspend] Engine lock; rebuilds the graph when rate or length changed.
  void resume() override;

  // [audio] The host's audio callback: asks the host's process level, try-locks the
  // engine lock (a block that meets a rebuild is silent), drains the inbox, runs the
  // graph and the program-change fade.
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;

  // --- Host queries [any-thread]: constant answers ---------------------------------------
  bool getEffectName(char* name) override;       // [any-thread] constant
  bool getVendorString(char* text) override;     // [any-thread] constant
  bool getProductString(char* text) override;    // [any-thread] constant
  VstInt32 getVendorVersion() override { return qx::kPluginVendorVersion; }  // [any-thread]
  VstPlugCategory getPlugCategory() override { return kPlugCategSynth; }     // [any-thread]
  VstInt32 getNumMidiInputChannels() override { return 16; }                 // [any-thread]
  VstInt32 getNumMidiOutputChannels() override { return 0; }                 // [any-thread]
  bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;   // [any-thread]
  bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;  // [any-thread]
  // [host] Hands out arrangements the plug-in owns (rewritten at each call).
  bool getSpeakerArrangement(VstSpeakerArrangement** input,
                             VstSpeakerArrangement** output) override;
  VstInt32 canDo(char* text) override;  // [any-thread] constant

  // --- The parameter road ------------------------------------------------------------------
  // [any-thread] A position for a tag: quantised, stored in the program in effect
  // (relaxed atomic views; a store racing a switch goes to the program switched to),
  // shown on the editor and sent to the tag's module inputs (directly or by the inbox).
  void setParameter(VstInt32 tag, float position) override;
  // [any-thread] setParameter, then the host's automation callback.
  void setParameterAutomated(VstInt32 tag, float position) override;
  // [any-thread] setParameter with its messages stamped at the given sample time.
  void setParameterAt(int tag, float position, uint64_t time);
  // [any-thread] The requested program's stored position (relaxed atomic load).
  float getParameter(VstInt32 tag) override;
  // [any-thread] The position in effect on the tag's display range (relaxed atomic load).
  void getParameterDisplay(VstInt32 tag, char* text) override;
  // [any-thread] The record's name, at most 20 characters; constant.
  void getParameterName(VstInt32 tag, char* text) override;
  // [any-thread] Constant.
  bool canParameterBeAutomated(VstInt32 tag) override;
  // [any-thread] Not offered.
  bool getParameterProperties(VstInt32, VstParameterProperties*) override { return false; }
  // [audio] The way back from a module's DSP value to the control and the program;
  // send != 0 also sends it to the tag's inputs.
  void setGUIParameter(int tag, float dspValue, int send) override;
  // [audio] A status text over a text slot that still holds the requested path, whole for
  // every reader (the bank's text sequence); chunks and saves keep the path in its place.
  bool writeStatusText(char* slot, const char* text, const char* requested) override;
  // [any-thread] The DSP value of a position: the tag's curve onto its DSP range, a tenth.
  float dspValueOf(int tag, float position) const;

  // --- Programs ----------------------------------------------------------------------------
  // [any-thread] A request while the engine runs goes through the fade (atomic fade
  // state); one made at once off the audio thread runs under the engine lock.
  void setProgram(VstInt32 program) override;
  // [any-thread] The program last requested (atomic).
  VstInt32 getProgram() override { return bank.requested(); }
  // [any-thread] The program in effect (differs from getProgram while a fade is on its
  // way down); atomic.
  int programInEffect() const { return bank.inEffect(); }
  // [ui] Renames the requested program and shows the name.
  void setProgramName(char* name) override;
  // [any-thread] The requested program's name.
  void getProgramName(char* name) override;
  // [any-thread] Program index's name; false outside 0..127.
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  // [host] One program (19,116 bytes) or the bank, copied under the engine lock.
  VstInt32 getChunk(void** data, bool isPreset) override;
  // [host] Takes one program or (the start of) the bank; under the engine lock.
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
  // [ui] A text slot of the program in effect (program 0 for a negative slot).
  virtual void setProgramText(const char* text, int32_t slot);
  // [any-thread] A text slot of the program in effect (program 0 for a negative slot),
  // read whole: it retries while a status text is being written (text sequence).
  virtual void getProgramText(char* out, int32_t slot);
  virtual void setProgramData512(void*, int32_t, int32_t) {}    // [ui] does nothing
  virtual void setProgramData1024(void*, int32_t, int32_t) {}   // [ui] does nothing
  virtual void setProgramData2048(void*, int32_t, int32_t) {}   // [ui] does nothing
  virtual void setProgramData4096(void*, int32_t, int32_t) {}   // [ui] does nothing
  virtual void setProgramData8192(void*, int32_t, int32_t) {}   // [ui] does nothing
  virtual void setProgramData32768(void*, int32_t, int32_t) {}  // [ui] does nothing
  virtual int32_t getProgramData(int32_t, int32_t) { return 0; }  // [ui] does nothing
  // [any-thread] The requested program's name (24 characters and a NUL).
  char* getProgramNamePtr() override;
  // [any-thread] Program n's name; "" outside 0..127.
  virtual const char* getIndexProgramName(int n);
  // [any-thread] Requests the requested program again, re-applying its values.
  void ReInitProgram() override;
  // [audio or engine lock] The requested program's record into a buffer and back, as a
  // chunk of one program is handed out and taken (the bank's atomic views, texts whole
  // under the text sequence); no lock is taken, as the audio thread holds the engine
  // lock while modules run.
  void copyProgramRecord(void* buffer, int32_t size) override;
  void pasteProgramRecord(const void* buffer, int32_t size) override;
  // [any-thread] Requests the next program unless at 127.
  void ProgramChangePlus() override;
  // [any-thread] Requests the previous program unless at 0.
  void ProgramChangeMinus() override;
  // [host: construction] Copies the factory bank held as a resource over the bank.
  virtual void LoadPatchMem_FromResource(const char* name);
  // [audio or engine lock] Carries a switch out: upgrades old data, tells every module,
  // re-applies all values.
  void setProgChangeMuteProgram(int32_t program);
  // [ui] Shows the requested program's name on the editor.
  void SetPanelPresetName();
  // [any-thread] Hands a GUI link message to the editor's control with that tag.
  void Notify_GUI_Object(int tag, void* message) override;
  // [ui] Writes the raw bank, without header, to "C:/VST_PatchMemoryBanks.mem" below the
  // current folder (a developer's capture of a bank as a resource); nothing calls it.
  virtual void SavePatchMemoryToDisk();

  // --- MIDI --------------------------------------------------------------------------------
  // [audio] Try-locks the engine lock; channel messages become MIDI words at their samples.
  VstInt32 processEvents(VstEvents* events) override;
  // [audio] Every host parameter mapped to the controller follows it.
  void UpdateMidiControllers(uint64_t time, int16_t controller, float value);
  // [ui] Assigns a host parameter to a controller in every program's map (atomic views).
  virtual void setParameterMidiController(int tag, int16_t controller);
  // [any-thread] Program 0's map entry (atomic view).
  virtual int getParameterMidiController(int tag);
  // [ui] A key of the editor's keyboard as a MIDI word on the key tag.
  virtual void Send_Midi_Key_to_DSP(int key, int value);
  // [audio] The MIDI channel filter (relaxed atomic).
  void setMidiChannel(int channel) override { midiChannel.store(channel, std::memory_order_relaxed); }
  // [any-thread] The MIDI channel filter in force (relaxed atomic).
  int midiChannelFilter() const { return midiChannel.load(std::memory_order_relaxed); }

  // --- Transport -------------------------------------------------------------------------
  // [audio] Asks the host (getTimeInfo) and keeps the answer in plain fields.
  const QX_Transport* readTransport(int32_t filter) override;
  // [audio] The answer readTransport kept last.
  const QX_Transport& lastTransport() const override { return transport; }

  VstInt32 getPresetDataSize() override { return qx::kProgramSize; }  // [any-thread] constant
  virtual VstInt32 getBankDataSize() { return qx::kBankSize; }       // [any-thread] constant

  // [any-thread] One message to every module input linked to the tag: queued directly on
  // the audio thread and by the engine lock's holder, posted to the inbox from elsewhere.
  virtual void SendMsgToDSP(uint64_t time, int16_t tag, int16_t active, int32_t intValue,
                            float floatValue);

  // [any-thread] The editor the plug-in made (never null); it stores and marks dirty only.
  QX_EditorLink& editorLink() { return *guiEditor; }

  // --- State shared with the editor and the modules ----------------------------------------
  // [any-thread] Guards rebuilds and bulk state changes; the audio thread only try-locks it.
  std::mutex engineLock;
  // [any-thread] The programs (see QX_ProgramBank for each member's thread rule).
  QX_ProgramBank bank;
  // [audio or engine lock] The module graph (see QX_ModuleGraph).
  QX_ModuleGraph graph;
  // [any-thread] The number of the last controller received, for MIDI learn (atomic).
  std::atomic<int> lastMidiController{-1};
  // [any-thread] -1 while suspended, 0 while resumed (atomic).
  std::atomic<int> suspended{-1};
  // [any-thread] -1 while a switch re-applies a program, else 0 (atomic).
  std::atomic<int> programSwitching{0};
  // [any-thread] Set by the editor while it opens: no automation reaches the host (atomic).
  std::atomic<int> editorOpening{0};
  // [audio or engine lock] The positions applied at the last program switch; the editor
  // reads them on a double click (relaxed atomic views).
  float valueSnapshot[qx::kHostParamCount] = {};
  int globalNumberDisplayTag = 0;  // [ui] the tag the global number display shows
  int globalNameDisplayTag = 0;    // [ui] the tag the global name display shows
  int globalDisplayTag = 0;        // [ui] the tag last shown by either
  int keyChannel = 0;              // [ui] MIDI channel of the editor's keyboard
  int keyOnVelocity = 90;          // [ui] its note-on velocity
  int keyOffVelocity = 64;         // [ui] its note-off velocity
  void* noteActivityReceiver = nullptr;  // [ui] cleared by the editor; nothing sets it

 private:
  // QX_TagValues, for the graph's deliveries.
  char* textSlotOf(int tag) override;
  bool outdated(uint32_t effectWord) override { return bank.outdated(effectWord); }
  void restoreDspValue(int tag) override;

  void switchProgramNow(int32_t program);
  void applyProgram();
  void applyPosition(int tag, float stored);
  void loadDefaultBank();
  void resendAllValues();
  void applyProgramFade(float** outputs, VstInt32 sampleFrames);
  void handleMidiEvent(const VstMidiEvent& event, VstInt32 delta, float& pendingBend,
                       float& pendingMod, bool& bendPending, bool& modPending);
  void handleController(uint64_t time, int controller, int value);

  QX_EditorLink* guiEditor = nullptr;
  void (*releaseSharedTables)() = nullptr;
  QX_Transport transport;
  std::atomic<int> midiChannel{-1};  // [any-thread] relaxed: the filter for the next event
  int nrpnNumberMsb = -1;            // [audio] the NRPN number and value being gathered
  int nrpnNumberLsb = 0;
  int nrpnValueLsb = 0;
  QX_ControllerIndex controllerIndex;  // [audio] the tags each controller drives
  QX_SpeakerArrangement inputArrangement{};
  QX_SpeakerArrangement outputArrangement{};
};
