// Oscillator tables: note frequencies, the sine, the band-limited triangle set and the
// build shared by every instance of the process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "QX_OscWaveTables.h"

namespace {

constexpr int kPoints = 512;

// One plug-in instance's hold on the tables.
struct TablesUser {
  // Construction and destruction form one Generate/Remove pair. Copying is deleted because a copy
  // would call Remove a second time for a single Generate.
  TablesUser() { Generate_Audio_Osc_WaveTables(); }
  ~TablesUser() { Remove_Audio_Osc_WaveTables(); }
  TablesUser(const TablesUser&) = delete;
  TablesUser& operator=(const TablesUser&) = delete;
};

// The address is worked out from slot 1 on each call. Slot 1 is null once the last user has gone,
// so call this only while a user is alive.
const float* level(int l) { return Waveforms_WaveTables[1] + l * kWaveLevelStride; }

// The written points of every level, padding left out.
std::vector<float> copyTriangleSet() {
  // Each level gives 513 values, the 512 points of the cycle and the closing point. The copy
  // outlives the tables, so a later build can be compared with it.
  std::vector<float> copy;
  for (int l = 0; l < kWaveLevelCount; ++l) copy.insert(copy.end(), level(l), level(l) + 513);
  return copy;
}

// Amplitude of harmonic h in one cycle, by projection onto sin(2 pi h i / 512).
double harmonicAmplitude(const float* cycle, int h) {
  // The squares of a whole-numbered sine sum to 256 over 512 points, so 2 / 512 turns the sum into
  // the amplitude. This holds for h from 1 to 255; the closing point is left out because it would
  // count the cycle's start twice.
  double sum = 0.0;
  for (int i = 0; i < kPoints; ++i)
    sum += cycle[i] * std::sin(2.0 * std::numbers::pi * h * i / kPoints);
  return 2.0 * sum / kPoints;
}

// The member takes its hold before each test body and drops it afterwards, so no count is left
// over for the lifetime tests, which start by requiring zero.
class WaveTables : public testing::Test {
 protected:
  TablesUser user;
};

}  // namespace

// An octave is 120 steps: 3720 is one above 3600 and doubles 13.75 to 27.5, 4800 is ten above and
// gives 13.75 * 1024 = 14080, and index 0 is thirty below.
TEST_F(WaveTables, NoteFrequenciesRunAtTwelveHundredStepsPerTenOctaves) {
  struct Case {
    int index;
    float hz;
  } cases[] = {
      {3600, 13.75f}, {3720, 27.5f}, {4800, 14080.0f}, {3601, 13.829653f},
      {0, std::ldexp(13.75f, -30)},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(NoteHz_Tab[c.index], c.hz) << c.index;
  EXPECT_EQ(NoteHz_Tab[3600], 13.75f);
  EXPECT_EQ(NoteHz_Tab[4800], 14080.0f);
}

TEST_F(WaveTables, SineIsHalfAmplitudeAndIsWaveZero) {
  EXPECT_EQ(Osc_SinTab[0], 0.0f);
  EXPECT_EQ(Osc_SinTab[128], 0.5f);
  EXPECT_EQ(Osc_SinTab[384], -0.5f);
  // sin(2 pi) in double is not 0; the closing point keeps that.
  EXPECT_EQ(Osc_SinTab[512], static_cast<float>(std::sin(2.0 * std::numbers::pi)) * 0.5f);
  EXPECT_NE(Osc_SinTab[512], 0.0f);
  EXPECT_EQ(Waveforms_WaveTables[0], Osc_SinTab);
  for (int n = 2; n < kWaveSlotCount; ++n) EXPECT_EQ(Waveforms_WaveTables[n], nullptr) << n;
}

// Index i weighs harmonic i + 1. Even harmonics are 0; odd ones are 1 / h² with alternating sign,
// divided by the normalising sum, so index 2 is -1 / 9 / 1.0518 = -0.10564.
TEST_F(WaveTables, WeightsAreTaperedAndNormalised) {
  struct Case {
    int index;
    float weight;
  } cases[] = {
      {0, 0.95075518f},   {2, -0.10563947f}, {224, 1.878035e-5f},
      {254, -9.138362e-7f}, {1, 0.0f},       {255, 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Master_Levels[c.index], c.weight) << c.index;
  // Weight 224 is the last one the taper leaves whole.
  const double normalisingSum = 1.0517954665824507;
  EXPECT_FLOAT_EQ(Master_Levels[224], static_cast<float>(1.0 / (225.0 * 225.0) / normalisingSum));
}

// At a quarter cycle the odd harmonics' sines alternate in sign just as their weights do, so every
// term adds to the peak. Level 0 is the fundamental alone: 0.95075518 / 2 = 0.4753776.
TEST_F(WaveTables, TriangleLevelsPeakAtAQuarterCycleAndCrossZeroAtTheEnds) {
  struct Case {
    int level;
    float peak;
  } cases[] = {{0, 0.4753776f}, {255, 0.5854859f}};
  for (const Case& c : cases) {
    const float* cycle = level(c.level);
    int top = 0;
    for (int i = 0; i <= kPoints; ++i)
      if (cycle[i] > cycle[top]) top = i;
    EXPECT_EQ(top, 128) << c.level;
    EXPECT_FLOAT_EQ(cycle[128], c.peak) << c.level;
  }
  for (int l = 0; l < kWaveLevelCount; ++l) {
    for (int i : {0, 256, 512}) ASSERT_NEAR(level(l)[i], 0.0f, 1e-12) << l << " at " << i;
  }
}

TEST_F(WaveTables, LevelHoldsExactlyTheHarmonicsUpToLevelPlusOne) {
  // All levels here are even, so the newest harmonic is odd and has a weight. The first absent one
  // worth testing is two further on, since the even one between is zero anyway: level 4 must hold
  // harmonic 5 but not 7.
  for (int l : {0, 2, 4, 40, 100, 222, 230}) {
    SCOPED_TRACE(l);
    const int newest = l + 1;
    EXPECT_NEAR(harmonicAmplitude(level(l), newest), 0.5 * Master_Levels[l], 1e-6);
    EXPECT_NEAR(harmonicAmplitude(level(l), 1), 0.5 * Master_Levels[0], 1e-6);
    EXPECT_NEAR(harmonicAmplitude(level(l), newest + 2), 0.0, 1e-6);
  }
}

TEST(WaveTablesLifetime, LastUserFreesAndTheNextOneRebuildsIdentically) {
  ASSERT_EQ(WaveTablesFlag(), 0);
  std::vector<float> first;
  {
    auto one = std::make_unique<TablesUser>();
    const float* built = Waveforms_WaveTables[1];
    first = copyTriangleSet();
    {
      TablesUser two;
      EXPECT_EQ(WaveTablesFlag(), 2);
      EXPECT_EQ(Waveforms_WaveTables[1], built) << "a second user must not rebuild";
    }
    EXPECT_EQ(WaveTablesFlag(), 1);
    // The value is 2 while finished tables exist and 0 once they are freed.
    EXPECT_EQ(WaveTablesGen(), 2);
    EXPECT_EQ(Waveforms_WaveTables[1], built);
  }
  EXPECT_EQ(WaveTablesFlag(), 0);
  EXPECT_EQ(WaveTablesGen(), 0);
  EXPECT_EQ(Waveforms_WaveTables[1], nullptr);
  // Only the triangle set is given up; slot 0 still points at the sine table.
  EXPECT_EQ(Waveforms_WaveTables[0], Osc_SinTab);

  TablesUser third;
  ASSERT_NE(Waveforms_WaveTables[1], nullptr);
  EXPECT_FLOAT_EQ(Master_Levels[0], 0.95075518f) << "weights normalised once, not twice";
  const std::vector<float> rebuilt = copyTriangleSet();
  ASSERT_EQ(rebuilt.size(), first.size());
  // Comparing bytes demands bit-identical floats, with no rounding tolerance.
  EXPECT_EQ(std::memcmp(rebuilt.data(), first.data(), first.size() * sizeof(float)), 0);
}

TEST(WaveTablesLifetime, ConcurrentUsersSeeFinishedTables) {
  ASSERT_EQ(WaveTablesFlag(), 0);
  constexpr int kUsers = 8;
  // Elements are int because neighbours in a vector<bool> share storage, and threads writing them
  // at once would race.
  std::vector<int> peaksSeen(kUsers, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kUsers; ++t) {
    threads.emplace_back([t, &peaksSeen] {
      Generate_Audio_Osc_WaveTables();
      // Each thread looks as soon as its own call returns, so a call that finds another thread
      // building must not return before the tables are complete.
      peaksSeen[t] = WaveTablesGen() == 2 && Waveforms_WaveTables[1] != nullptr &&
                     std::fabs(level(255)[128] - 0.5854859f) < 1e-6f;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(WaveTablesFlag(), kUsers);
  for (int t = 0; t < kUsers; ++t) EXPECT_TRUE(peaksSeen[t]) << t;
  for (int t = 0; t < kUsers; ++t) Remove_Audio_Osc_WaveTables();
  EXPECT_EQ(WaveTablesFlag(), 0);
  EXPECT_EQ(Waveforms_WaveTables[1], nullptr);
}
