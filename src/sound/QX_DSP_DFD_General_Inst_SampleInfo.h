// A drum's element loader: reads the drum's element file on its own thread and publishes
// it to the drum's sample players as one element descriptor.
//
// The hand-off between the audio side and the thread is the command word: the audio side
// writes the request, then command 1 (release); the thread reads the request, does the
// load, writes its results into the element and then 0 (release); the audio side reads
// the results only after it has seen 0 (acquire). Sample memory is freed by the thread
// only after every player has taken the null descriptor that precedes each new load.
#pragma once

#include <atomic>
#include <cstdint>

#include "QX_DSPModule.h"
#include "QX_ElementDescriptor.h"
#include "QX_ElementLoad.h"
#include "QX_EngineConstants.h"
#include "QX_GUILinkMsg.h"
#include "QX_LoaderThread.h"

class QX_DSP_DFD_General_Inst_SampleInfo : public QX_DSPModule {
 public:
  enum InPin : int16_t { kInPath = 0 };  // the program's text slot of the element path
  enum OutPin : int16_t {
    kOutElement = 0,  // the element descriptor
    kOutTableB = 2,
    kOutTableA = 3,
  };
  enum Slot : int16_t {
    kSlotFileEntry = 1,  // shows the status texts
    kSlotBusyLamp = 2,
    kSlotFailureLamp = 4,
  };
  // Commands to the thread.
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kLoad = 1;
  static constexpr int32_t kEnd = 1000;
  // The most bytes of sample blocks one drum holds: 1,000 MiB.
  static constexpr uint64_t kMemoryLimit = 1048576000;
  // How long an offline render waits for one load.
  static constexpr double kOfflineWaitSeconds = 10.0;

  static constexpr const char* kLoadFailedText = "** Load Failed **";
  static constexpr const char* kLoadFailedRamText = "** Load Failed: RAM **";
  static constexpr const char* kEmptyText = "* Empty *";

  // [host: resume/suspend] Starts the loader's thread; a thread that cannot be made is
  // recorded, and every load then fails.
  QX_DSP_DFD_General_Inst_SampleInfo(QX_EngineFace* engine, int inVoiceGroup);
  // [audio or engine lock] Lets a running load finish, ends and joins the thread, then
  // frees the element.
  ~QX_DSP_DFD_General_Inst_SampleInfo() override;

  // [host: resume/suspend] Sleeps with no element: null on outputs 0, 2 and 3.
  void open() override;
  // [audio] A path: the players drop the element, the name waits to be loaded.
  void UpdateInputs(QX_LinkMsg* m, int64_t position) override;
  // [audio] Once per sub-block while selected: hands a waiting name to the thread, or
  // publishes the load the thread has finished.
  void SubProcess_PRELOAD(int64_t position, int64_t count);
  // [audio] Nothing to do until the next path.
  void SubProcess_SLEEP(int64_t position, int64_t count);

  // [loader] The thread's body: serves load commands until told to end; returns 0.
  static void* QX_PreLoad_Inst_Samples_ThreadFunc(void* loader);

  // [audio or engine lock] What the players are given (null while there is no element).
  QX_ElementDescriptor descriptor;
  // [audio or engine lock] The element name as the parameter gave it ("*" first: a name
  // that asks for no element, or a status text).
  char elementName[qx::kTextSlotSize] = {};
  // [audio or engine lock] The last finished load's status (qx::element::Status).
  int32_t status = qx::element::kFailed;
  // [audio or engine lock] -1 while a new name waits to be loaded, else 0.
  int32_t pendingFlag = 0;
  // [audio or engine lock] -1 from a load command until the audio side has seen it end.
  int32_t busyFlag = 0;
  // [audio or engine lock] The most bytes of sample blocks (1,000 MiB from open); it
  // goes to the thread with each load command.
  uint64_t memoryLimit = kMemoryLimit;
  // [audio or engine lock] Loads handed to the thread since construction.
  uint32_t loadsCommanded = 0;
  // [any-thread] The thread's command word (kIdle, kLoad, kEnd).
  std::atomic<int32_t> command{kIdle};
  // [audio or engine lock] False when the thread could not be made: loads then fail.
  bool threadStarted() const { return thread.running(); }

 private:
  // What the audio side hands the thread with command 1.
  struct Request {
    char name[qx::kTextSlotSize] = {};
    uint64_t limit = kMemoryLimit;
  };

  bool readyForCommand();
  void giveLoadCommand();
  void publishFinishedLoad();
  void publish();
  void sendNulls();
  void showStatusText(const char* text, const char* requested);
  void busyLamp(float value);
  void failureLamp();
  void loadRequest();  // [loader]

  char* textSlot = nullptr;   // [audio] the program text slot of the latest path message
  Request request;            // written by the audio side, read by the thread (command word)
  Request loading;            // [loader] the request being loaded
  // Written by the thread while the command is 1, read by the audio side while it is 0.
  qx::element::Element element;
  int32_t loadStatus = qx::element::kFailed;
  char path[qx::kTextSlotSize] = {};  // the loaded name re-rooted under the content root
  // [audio] True while the players may hold the descriptor; the sub-block in which they
  // were sent the null that drops it (the thread frees nothing in that sub-block).
  bool descriptorOut = false;
  uint64_t droppedInBlock = 0;
  QX_GUILinkMsg busyMessage;
  QX_LoaderThread thread;
};
