/*
 * Assembles a small graph of the real adder, allocator and collector with test modules around
 * them, then drives it and reads the results. voiceTable fixes the module order, and the index
 * arithmetic in the accessors depends on it, so the two must change together. Messages are queued
 * straight on a module, blocks are run to deliver them, and the shared journal shows what each
 * voice applied.
 */
#include "voice_fixture.h"

#include <algorithm>

#include "QX_AudioThread.h"
#include "QX_HeadlessEditor.h"
#include "host_fixture.h"

namespace dwtest {

// A virtual call in a constructor resolves to this class's own OutputLinked, so all 16 buffers
// hold ones before any link is made.
OnesOutput::OnesOutput(QX_EngineFace* engine, int inVoiceGroup) : QX_ModuleBase(engine, inVoiceGroup) {
  for (int16_t pin = 0; pin < 16; ++pin) OutputLinked(pin);
}

void OnesOutput::OutputLinked(int16_t outPin) {
  float* b = allocateOutputBuffer(outPin);
  // Fills the four samples after the largest block as well, so reads there also give 1.0.
  std::fill(b, b + engine->maxBlock() + 4, 1.0f);
}

// The scope lasts for the whole AddLinkMsg call, letting a test thread queue as the audio thread
// does.
void queueOn(QX_ModuleBase& module, uint64_t time, int16_t pin, int32_t intValue, float floatValue) {
  qx::AudioThreadScope audio;
  module.AddLinkMsg(time, pin, 0, intValue, floatValue, nullptr);
}

namespace {

// Resulting indices are sink 0, adder 1, allocator 2, then two modules per voice from 3, the
// collector, the channel recorder and the ramp. linkPressureSink is tested first and includes the
// pin 31 link, so it overrides linkInput31 being false.
LayoutTable voiceTable(const VoiceGraphOptions& o) {
  LayoutTable t;
  t.module(kMessageSink);
  t.module(kFixtureAdder);
  if (o.linkPressureSink)
    t.module(kFixtureAllocator, {moduleLink(31, kFixtureAdder, 1), moduleLink(29, kMessageSink, 0)});
  else if (o.linkInput31)
    t.module(kFixtureAllocator, {moduleLink(31, kFixtureAdder, 1)});
  else
    t.module(kFixtureAllocator);
  t.group(o.voices);
  // module() returns the table itself, so r is t and back() is the recorder only until the next
  // record is added.
  LayoutTable& r = t.module(kVoiceRecorder);
  int i = 0;
  for (int16_t pin : kRecordedOutputs)
    r.records.back().links[i++] = moduleLink(static_cast<uint8_t>(pin), kFixtureAllocator, static_cast<uint8_t>(pin));
  r.records.back().links[i].inPin = qx::kLinksEnd;
  t.module(kFixtureOnes);
  t.groupEnd();
  t.module(kFixtureCollector);
  for (int p = 0; p < o.channels; ++p)
    t.records.back().links[p] = moduleLink(static_cast<uint8_t>(p), kFixtureOnes, static_cast<uint8_t>(p));
  // With 2 channels and the state sink, links 0 and 1 carry audio, link 2 feeds pin 31 and link 3
  // is the end marker.
  int n = o.channels;
  if (o.collectorStateSink) t.records.back().links[n++] = moduleLink(31, kMessageSink, 0);
  t.records.back().links[n].inPin = qx::kLinksEnd;
  if (o.recordKeyHeld)
    t.module(kChannelRecorder, {moduleLink(0, kFixtureCollector, 0), moduleLink(29, kFixtureCollector, 29)});
  else
    t.module(kChannelRecorder, {moduleLink(0, kFixtureCollector, 0)});
  t.module(kRampOutput).end();
  return t;
}

}  // namespace

// Members initialise in declaration order, so table and factory exist before the engine that
// points at them, and outlive it on destruction. The ids 6723, 6785 and 6811 also fall in ranges
// of the test factory, so the rows given here have to take precedence.
VoiceGraph::VoiceGraph(const VoiceGraphOptions& o)
    : options(o),
      table(voiceTable(o)),
      factory(std::make_unique<FactoryWith>(
          testFactory(),
          std::initializer_list<QX_ModuleType>{
              {kFixtureAdder, kFixtureAdder, createPlain<Recording<QX_DSP_Midi_Adder>>},
              {kFixtureAllocator, kFixtureAllocator,
               createOutsideVoices<Recording<QX_DSP_Midi_to_Poly_Gen2>>},
              {kFixtureCollector, kFixtureCollector, createOutsideVoices<QX_DSP_Poly_to_Mono>},
              {kFixtureOnes, kFixtureOnes, createPlain<OnesOutput>},
              {kMessageSink, kMessageSink, createPlain<MessageSink>},
              {kVoiceRecorder, kVoiceRecorder, createPlain<VoiceRecorder>},
          })),
      e(engineWith(table, factory->factory(), o.blockSize, o.sampleRate)) {}

QX_DSP_Midi_Adder& VoiceGraph::adder() const { return *moduleAt<QX_DSP_Midi_Adder>(*e, 1); }
QX_DSP_Midi_to_Poly_Gen2& VoiceGraph::allocator() const {
  return *moduleAt<QX_DSP_Midi_to_Poly_Gen2>(*e, 2);
}
// Voice 2, module 1 is 3 + 4 + 1 = 8. With 16 voices the collector is 35 and the channel recorder
// 36.
int VoiceGraph::voiceModule(int voice, int m) const { return 3 + 2 * voice + m; }
QX_DSP_Poly_to_Mono& VoiceGraph::collector() const {
  return *moduleAt<QX_DSP_Poly_to_Mono>(*e, 3 + 2 * options.voices);
}
int VoiceGraph::channelRecorder() const { return 4 + 2 * options.voices; }
MessageSink& VoiceGraph::sink() const { return *moduleAt<MessageSink>(*e, 0); }
VoiceRecorder& VoiceGraph::voiceRecorder(int voice) const {
  return *moduleAt<VoiceRecorder>(*e, voiceModule(voice, 0));
}

void VoiceGraph::block(int frames) {
  std::vector<float> buffer(static_cast<size_t>(frames));
  float* outputs[16];
  // All 16 outputs share one buffer that is then dropped; callers look at the modules instead.
  for (auto& o : outputs) o = buffer.data();
  e->processReplacing(nullptr, outputs, frames);
}

uint64_t VoiceGraph::now() const { return e->graph.sampleClock.load(); }

// Runs whole blocks, so the clock may pass the target: from 0 with blocks of 128, a time of 200
// ends at 256.
void VoiceGraph::runTo(uint64_t time) {
  while (now() < time) block(options.blockSize);
}

void VoiceGraph::toAllocator(uint64_t time, int16_t pin, int32_t intValue, float floatValue) {
  queueOn(allocator(), time, pin, intValue, floatValue);
}

void VoiceGraph::toAdder(uint64_t time, int16_t pin, int32_t intValue, float floatValue) {
  queueOn(adder(), time, pin, intValue, floatValue);
}

// Goes directly to the allocator, bypassing the adder. Note 60 at velocity 100 is packed as
// 0x643C90, status in the lowest byte.
void VoiceGraph::noteOn(uint64_t time, int note, int velocity) {
  toAllocator(time, QX_DSP_Midi_to_Poly_Gen2::kInMidi, noteOnWord(note, velocity));
}

void VoiceGraph::noteOff(uint64_t time, int note, int velocity) {
  toAllocator(time, QX_DSP_Midi_to_Poly_Gen2::kInMidi, noteOffWord(note, velocity));
}

std::vector<Received> VoiceGraph::voiceGot(int voice, int16_t pin) const {
  std::vector<Received> got;
  for (const Received& r : journal().applied)
    if (r.module == voiceModule(voice, 0) && r.inPin == pin) got.push_back(r);
  return got;
}

// Matches the message's own time, not the position where it was applied, and returns the first
// hit. The upper bound is the collector's index, which keeps later modules out. Halving undoes the
// two modules per voice: module 7 gives (7 - 3) / 2 = 2.
int VoiceGraph::gateOnVoiceAt(uint64_t time) const {
  for (const Received& r : journal().applied)
    if (r.inPin == 0 && r.intValue == 10 && r.time == time && r.module >= voiceModule(0, 0) &&
        r.module < voiceModule(options.voices, 0))
      return (r.module - voiceModule(0, 0)) / 2;
  return -1;
}

}  // namespace dwtest
