// The plug-in object's own state: sample rate and block size handling, the rebuild
// decision, shared tables and the bank.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "QX_HeadlessEditor.h"
#include "QX_DSP_VST.h"
#include "QX_OscWaveTables.h"
#include "QX_Resources.h"
#include "host_fixture.h"

namespace {

using dwtest::quietHost;

// The object is deleted through a QX_DSP_VST pointer, so that class needs a virtual destructor.
std::unique_ptr<QX_DSP_VST> makePlugin() { return std::make_unique<QX_HeadlessPlugin>(quietHost); }

}  // namespace

// The graph's figures derive from the truncated rate: 48000 / 1000 gives 48 samples per
// millisecond. The host still gets its own 48000.7 back.
TEST(PluginObject, FractionalRateIsTruncated) {
  auto p = makePlugin();
  p->setSampleRate(48000.7f);
  EXPECT_EQ(p->graph.sampleRateInt, 48000);
  EXPECT_EQ(p->graph.halfSampleRate, 24000);
  EXPECT_FLOAT_EQ(p->graph.samplesPerMs, 48.0f);
  EXPECT_FLOAT_EQ(p->getSampleRate(), 48000.7f);
}

// Below 200, and for NaN, the engine takes 44100; above 1,000,000 it takes 1,000,000. The
// infinities fall to the side of their sign.
TEST(PluginObject, UnusableRatesCountAsDefaultOrCap) {
  struct Case {
    float hostRate;
    int engineRate;
  } cases[] = {
      {0.0f, 44100},   {-1.0f, 44100},   {199.0f, 44100},   {199.9f, 44100},
      {200.0f, 200},   {22050.0f, 22050}, {1e6f, 1000000},  {1e9f, 1000000},
      {std::numeric_limits<float>::quiet_NaN(), 44100},
      {std::numeric_limits<float>::infinity(), 1000000},
      {-std::numeric_limits<float>::infinity(), 44100},
  };
  for (const auto& c : cases) {
    auto p = makePlugin();
    p->setSampleRate(c.hostRate);
    EXPECT_EQ(p->graph.sampleRateInt, c.engineRate) << c.hostRate;
    // The tables follow in setSampleRate itself, whereas the graph is built for the rate only in
    // resume.
    EXPECT_EQ(p->graph.tablesSampleRate, c.engineRate) << c.hostRate;
    p->resume();
    EXPECT_EQ(p->graph.builtSampleRate, c.engineRate) << c.hostRate;
    // NaN is unequal to itself, so the comparison would fail even if the rate came back unchanged.
    if (!std::isnan(c.hostRate)) {
      EXPECT_EQ(p->getSampleRate(), c.hostRate);
    }
  }
}

// The block size is held to 1 to 128: 129 and 4096 both give 128, and a size that is negative or
// never set gives 1.
TEST(PluginObject, BufferLengthFollowsBlockSize) {
  struct Case {
    int blockSize;  // 0: never set
    int maxBlock;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {64, 64}, {128, 128}, {129, 128}, {4096, 128}};
  for (const auto& c : cases) {
    auto p = makePlugin();
    if (c.blockSize != 0) p->setBlockSize(c.blockSize);
    p->resume();
    EXPECT_EQ(p->graph.maxBlock, c.maxBlock) << c.blockSize;
    EXPECT_EQ(p->graph.builtMaxBlock, c.maxBlock) << c.blockSize;
  }
}

TEST(PluginObject, ResumeRebuildsOnlyWhenRateOrLengthChanged) {
  auto p = makePlugin();
  p->setBlockSize(64);
  p->resume();
  EXPECT_EQ(p->graph.notRunning, 1);
  EXPECT_EQ(p->graph.reloading, -1);
  EXPECT_EQ(p->suspended, 0);

  // Pretend a block ran: the next resume without changes must not rebuild.
  p->graph.notRunning = 0;
  // A rebuild would set these to 1 and -1 again, so finding both still 0 after resume shows that
  // none took place.
  p->graph.reloading = 0;
  p->resume();
  EXPECT_EQ(p->graph.notRunning, 0);
  EXPECT_EQ(p->graph.reloading, 0);

  // 4096 is capped at 128, which still differs from the 64 built before, so this resume rebuilds.
  p->setBlockSize(4096);
  p->resume();
  EXPECT_EQ(p->graph.notRunning, 1);
  EXPECT_EQ(p->graph.builtMaxBlock, 128);
}

// The clock restarts at 1, not 0, while the ring position returns to 0. The odd values set first
// make each reset visible. The MIDI controller is checked only after resume, so the test leaves
// open which of the two calls clears it.
TEST(PluginObject, SuspendRestartsTheClock) {
  auto p = makePlugin();
  p->resume();
  p->graph.sampleClock = 5000;
  p->graph.ringPosition = 3;
  p->lastMidiController = 7;
  p->suspend();
  EXPECT_EQ(p->graph.sampleClock, 1u);
  EXPECT_EQ(p->graph.ringPosition, 0u);
  EXPECT_EQ(p->graph.notRunning, -1);
  EXPECT_EQ(p->suspended, -1);
  p->resume();
  EXPECT_EQ(p->lastMidiController, -1);
  EXPECT_EQ(p->suspended, 0);
}

// A rate that returns to the one of the last graph build must not leave the tables
// built for the rate in between.
TEST(PluginObject, TablesFollowEveryRateChange) {
  auto p = makePlugin();
  p->setSampleRate(48000.0f);
  p->resume();
  p->setSampleRate(44100.0f);
  p->setSampleRate(48000.0f);
  EXPECT_EQ(p->graph.tablesSampleRate, 48000);
  // 13.75 / 48000 is about 0.000286; tables left at 44100 would give about 0.000312.
  EXPECT_FLOAT_EQ(p->graph.rateTables.pitchStepPairTab[0].value, 13.75f / 48000.0f);
}

// The bank holds the factory image: programs 1..127 byte for byte, program 0 as applied
// at construction (already at the current data version).
TEST(PluginObject, BankHoldsTheFactoryImage) {
  auto p = makePlugin();
  QX_Resource image{};
  ASSERT_TRUE(QX_FindResource("VST_PatchMemoryBanks.mem", image));
  // The programs start 160 bytes into the image. This guards the comparison below from reading
  // past its end.
  ASSERT_GE(image.size, 160u + qx::kBankSize);
  // One comparison covers 127 programs, so the records must lie in memory without gaps, as in the
  // image.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const unsigned char*>(&p->bank.records[1]),
                        image.data + 160 + qx::kProgramSize, qx::kBankSize - qx::kProgramSize),
            0);
  EXPECT_FLOAT_EQ(p->bank.records[0].paramValues[20], 0.13f);
  EXPECT_EQ(p->programInEffect(), 0);
  EXPECT_EQ(p->getPresetDataSize(), 19116);
  // 128 programs of 19116 bytes each.
  EXPECT_EQ(p->getBankDataSize(), 2446848);
}

// Construction must cope with a null host: it leaves the plug-in's own ID unset, yet still builds
// the tables for the default rate.
TEST(PluginObject, WithoutHostKeepsBaseDeclarations) {
  QX_HeadlessPlugin p(nullptr);
  EXPECT_NE(p.getAeffect()->uniqueID, vstFourCC("DrWd"));
  EXPECT_EQ(p.getAeffect()->numOutputs, 2);
  EXPECT_EQ(p.graph.tablesSampleRate, 44100);
}

TEST(PluginObject, InstancesShareTheWaveTables) {
  // The flag counts living instances. Others may exist already, so the test compares with this
  // starting value.
  const int before = WaveTablesFlag();
  {
    auto a = makePlugin();
    float* shared = Waveforms_WaveTables[1];
    ASSERT_NE(shared, nullptr);
    auto b = makePlugin();
    EXPECT_EQ(WaveTablesFlag(), before + 2);
    EXPECT_EQ(Waveforms_WaveTables[1], shared) << "the second instance must not rebuild";
    // The instance that came first goes first, which shows that the tables belong to no single
    // instance.
    a.reset();
    EXPECT_EQ(Waveforms_WaveTables[1], shared);
  }
  EXPECT_EQ(WaveTablesFlag(), before);
  // The tables are freed with the last instance, so this can be checked only if none existed
  // before.
  if (before == 0) {
    EXPECT_EQ(WaveTablesGen(), 0);
    EXPECT_EQ(Waveforms_WaveTables[1], nullptr);
  }
}
