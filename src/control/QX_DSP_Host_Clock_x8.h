// The sequencer's time base: follows the host transport (or counts on its own) and sends
// each drum's step pulses, the Fill pulses, the play state and the tempo.
#pragma once

#include <cstdint>

#include "QX_DSPModule.h"

// Steps per quarter note for each choice of the drums' Speed list ("1b" .. "1/32"); the
// 16th entry is 0, a rate that never pulses. The thirds are single-precision values.
extern const float ClockDivTab[16];
constexpr int kClockDivCount = 16;

// The entry of ClockDivTab for a rate index as it comes on a pin, held to the table.
int32_t QX_ClockDivIndex(int32_t index);

class QX_DSP_Host_Clock_x8 : public QX_DSPModule {
 public:
  static constexpr int kChannels = 9;  // drums 0..7, then the Fill roll engine
  static constexpr int kFillChannel = 8;
  static constexpr int kDrumChannels = 8;
  static constexpr int32_t kTimeFilter = 0x600;  // position in quarter notes and tempo wanted
  static constexpr double kMaxTempo = 10000.0;   // BPM; faster host tempos count as this
  static constexpr double kMaxPosition = 1e8;    // quarter notes; farther counts as missing

  enum InPin : int16_t {
    kInPlay = 0,
    kInResyncMode = 1,
    kInRunSwitch = 2,
    kInHoldWhenStopped = 3,
    kInPlayMode = 4,        // counts on its own from each start of Play
    kInSpeed = 10,          // + channel: index into the clock divisions
    kInChannelEnable = 20,  // + channel
    kInPositionForm = 29,   // a link alone makes the step pulses carry the position
    kInChannelOffset = 30,  // + channel
  };
  enum OutPin : int16_t {
    kOutPlayState = 0,
    kOutTempo = 1,
    kOutSecondsPerQuarter = 4,
    kOutQuartersPerSecond = 5,
    kOutStepPulse = 10,      // + channel
    kOutStartPosition = 20,  // + channel
  };

  // [host: resume/suspend] Built by the graph builder.
  QX_DSP_Host_Clock_x8(QX_EngineFace* engine, int inVoiceGroup);

  void open() override;     // [host: resume/suspend]
  void suspend() override;  // [host: resume/suspend]
  // [host: resume/suspend] A link on pin 29 selects the position form of the pulses.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [host: resume/suspend] Notes the optional outputs 4, 5 and 20..28.
  void OutputLinked(int16_t outPin) override;
  // [audio] One message, by pin.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  // [audio] Reads the transport once and sends what this run's samples bring.
  void SubProcess_CLOCK(int64_t position, int64_t count);
  // [audio] Silences the outputs once, resets the count and sleeps.
  void SubProcess_OFF(int64_t position, int64_t count);
  // [audio] Sleeps until a message arrives.
  void SubProcess_SLEEP(int64_t position, int64_t count);

 private:
  struct Channel {
    double rate = 1.0;        // steps per quarter note
    int32_t offset = 0;       // added to the position the pulse carries
    int32_t lastStep = 0;     // whole step index last seen
    int32_t countdown = 0;    // samples of dead time left after a pulse; stops at -1
    int32_t enabled = 0;
    int32_t startLinked = 0;  // output 20 + channel has a link
  };

  double usableTempo(double hostTempo);
  void sendTempo(uint64_t time);
  bool followHost(const QX_Transport& t, uint64_t t0, double& advance);
  void hostStarted(uint64_t t0, double hostPosition);
  void restartDrumChannels();
  void runChannel(int c, uint64_t t0, int64_t count, double endPosition, double advance,
                  bool jump);
  void sendPulse(int c, uint64_t time, double v);
  void resetCount();

  Channel channels[kChannels];
  double advanceFactor = 0;      // quarter notes per sample per BPM: 1 / (60 x rate)
  double lastTempo = 12.0;       // the tempo last sent; -1 forces a send
  double goodTempo = 120.0;      // the last usable host tempo
  double position = 0;           // quarter notes at the start of the run
  double advancePerSample = 0;   // quarter notes per sample
  double hostPosition = -1000;
  double lastHostPosition = -1000000;
  uint64_t guardTime = 0;        // no jump is judged before this sample time
  float tempoTenth = 12.0f;
  int32_t play = -1;             // the last "Play"; -1 until the first message
  int32_t previousPlay = -1;
  int32_t ownCount = 0;          // "Play Mode"
  int32_t positionForm = 0;      // pin 29 linked
  int32_t jitterCount = 0;       // runs in a row in which the own position led slightly
  int32_t deadTime = 0;          // 20 ms in samples
  int32_t tenMs = 0;             // 10 ms in samples
  int32_t lock = 0;              // non-zero: the host position is ignored
  int32_t resyncMode = 0;
  int32_t runSwitch = 1;
  int32_t holdWhenStopped = 1;
  int32_t hostPlaying = 0;
  bool secondsPerQuarterLinked = false;
  bool quartersPerSecondLinked = false;
  bool anyStartLinked = false;
};
