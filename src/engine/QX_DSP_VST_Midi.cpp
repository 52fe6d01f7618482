// MIDI input: channel messages become MIDI words on the host MIDI tag at their own
// samples; program change, pitch bend and the modulation wheel act on the plug-in; the
// controller map makes parameters follow controllers (with NRPN numbers from 99/98/38/6).
#include <atomic>
#include <cstring>

#include "QX_AudioThread.h"
#include "QX_DSP_VST.h"
#include "QX_TagMap.h"

namespace {

using qx::paramtable::kBendTag;
using qx::paramtable::kMidiInputTag;
using qx::paramtable::kMidiKeyTag;
using qx::paramtable::kModTag;
constexpr int kNrpnBase = 200;

int32_t midiWord(int status, int data1, int data2, int data3) {
  return (status & 0xFF) | (data1 << 8) | (data2 << 16) | (static_cast<int32_t>(data3 & 0xFF) << 24);
}

}  // namespace

VstInt32 QX_DSP_VST::processEvents(VstEvents* events) {
  qx::AudioThreadScope audioThread;
  std::unique_lock<std::mutex> lock(engineLock, std::try_to_lock);
  if (!lock.owns_lock() || !events) return 1;  // a rebuild is under way: nothing sounds
  float bend = 0, mod = 0;
  bool bendPending = false, modPending = false;
  const VstInt32 lastFrame = blockSize > 0 ? blockSize - 1 : 0;
  // The host's list runs past the two entries the record declares.
  VstEvent* const* list = events->events;
  for (VstInt32 i = 0; i < events->numEvents; ++i) {
    const VstEvent* e = list[i];
    if (!e || e->type != kVstMidiType) continue;
    // Offsets outside the block are held to its first and last sample.
    const VstInt32 delta = e->deltaFrames < 0 ? 0 : (e->deltaFrames > lastFrame ? lastFrame : e->deltaFrames);
    handleMidiEvent(*reinterpret_cast<const VstMidiEvent*>(e), delta, bend, mod, bendPending, modPending);
  }
  if (bendPending) setParameter(kBendTag, bend);
  if (modPending) setParameter(kModTag, mod);
  return 1;
}

void QX_DSP_VST::handleMidiEvent(const VstMidiEvent& event, VstInt32 delta, float& pendingBend,
                                 float& pendingMod, bool& bendPending, bool& modPending) {
  int status = static_cast<uint8_t>(event.midiData[0]);
  const int kind = status & 0xF0;
  if (status < 0x80 || kind == 0xF0) return;  // data bytes and system messages
  const int channel = midiChannel.load(std::memory_order_relaxed);
  if (channel < 0 || channel > 15) status = kind;  // omni: every channel counts as 0
  else if ((status & 0x0F) != channel) return;
  const int data1 = event.midiData[1] & 0x7F;
  const int data2 = event.midiData[2] & 0x7F;
  if (kind == 0xE0) {
    pendingBend = static_cast<float>(data2 * 128 + data1) / 16384.0f;
    bendPending = true;
    return;
  }
  if (kind == 0xC0) return setProgram(data1);
  if (kind == 0xB0 && data1 == 1) {
    pendingMod = static_cast<float>(data2) / 127.0f;
    modPending = true;
  }
  const uint64_t time = sampleClock() + static_cast<uint64_t>(delta);
  SendMsgToDSP(time, kMidiInputTag, 0, midiWord(status, data1, data2, event.midiData[3]), 0.0f);
  if (kind == 0xB0) handleController(time, data1, data2);
}

// Controllers 99, 98 and 38 only gather an NRPN number and value; 6 applies it once a
// number is selected; every other controller drives its own map entries.
void QX_DSP_VST::handleController(uint64_t time, int c, int v) {
  const int nrpn = nrpnNumberMsb * 128 + nrpnNumberLsb;
  switch (c) {
    case 99: nrpnNumberMsb = v; return;
    case 98: nrpnNumberLsb = v; return;
    case 38: nrpnValueLsb = v; return;
    default: break;
  }
  if (c == 6 && nrpn >= 0 && nrpn <= 16383) {
    lastMidiController = kNrpnBase + nrpn;
    UpdateMidiControllers(time, static_cast<int16_t>(kNrpnBase + nrpn),
                          static_cast<float>(v * 128 + nrpnValueLsb) / 16383.0f);
    return;
  }
  lastMidiController = c;
  UpdateMidiControllers(time, static_cast<int16_t>(c), static_cast<float>(v) / 127.0f);
}

// The event's time goes straight into the messages; the shared clock is left alone.
void QX_DSP_VST::UpdateMidiControllers(uint64_t time, int16_t controller, float value) {
  const int16_t* tag = nullptr;
  const int16_t* end = nullptr;
  controllerIndex.tagsOf(controller, bank.mapVersion(),
                         [this](int t) { return bank.controllerOf(t); }, tag, end);
  for (; tag != end; ++tag) setParameterAt(*tag, value, time);
}

void QX_DSP_VST::setParameterMidiController(int tag, int16_t controller) {
  if (tag < 0 || tag >= qx::kHostParamCount) return;
  bank.assignController(tag, controller);
}

int QX_DSP_VST::getParameterMidiController(int tag) {
  if (tag < 0 || tag >= qx::kHostParamCount) return -1;
  return bank.controllerOf(tag);
}

void QX_DSP_VST::Send_Midi_Key_to_DSP(int key, int value) {
  if (suspended.load() != 0) return;
  const bool on = static_cast<unsigned>(key) >= 256;
  const int note = key & 0xFF;
  const int status = (on ? 0x90 : 0x80) + keyChannel;
  const uint32_t lead = on ? 0 : 220;  // the note-off follows 220 samples later
  float f;
  static_assert(sizeof f == sizeof value);
  std::memcpy(&f, &value, sizeof f);  // the value's 32 bits travel unchanged
  const int32_t word = midiWord(status, note, on ? keyOnVelocity : keyOffVelocity, 0);
  graph.sendToTag({sampleClock(), kMidiKeyTag, 0, word, f, 0, lead});
}
