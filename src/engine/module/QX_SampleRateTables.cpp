// Fills the per-sample-rate pitch and trigonometric lookup tables.
#include "QX_SampleRateTables.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kOctaveZero = 30;  // index of 2^0 in the octave tables
constexpr double kLogAxisPerOctave = 89.04347826086956;  // 2048 entries over 23 octaves

// Entries are exact powers of two, so the double and float steps lose nothing.
void fillOctaves(float (&pow2)[QX_SampleRateTables::kOctaveCount],
                 float (&octaveHz)[QX_SampleRateTables::kOctaveCount]) {
  for (int k = 0; k <= kOctaveZero; ++k) {
    const double up = std::exp2(k);
    pow2[kOctaveZero + k] = static_cast<float>(up);
    octaveHz[kOctaveZero + k] = static_cast<float>(up) * 1.375f;
    if (k == 0) continue;
    const float down = static_cast<float>(1.0 / up);
    pow2[kOctaveZero - k] = down;
    octaveHz[kOctaveZero - k] = down * 1.375f;
  }
}

// Each delta is taken against the stored float value, so value + delta meets the next entry.
void fillPair(QX_InterpPair& pair, double value, double next) {
  pair.value = static_cast<float>(value);
  pair.delta = static_cast<float>(next - pair.value);
}

void fillPitchPairs(QX_SampleRateTables& t, int sampleRateInt) {
  for (int j = 0; j < QX_SampleRateTables::kPairCount; ++j) {
    const double e = std::exp2(j * 0x1p-8);
    const double eNext = std::exp2((j + 1) * 0x1p-8);
    fillPair(t.pitchStepPairTab[j], 13.75 * e / sampleRateInt, 13.75 * eNext / sampleRateInt);
    fillPair(t.expPairTab[j], e, eNext);
  }
}

// Entry 0 repeats the values of entry 1 so that no cotangent is infinite.
void fillLinearAxis(QX_SampleRateTables& t) {
  for (int k = 0; k < QX_SampleRateTables::kAxisCount; ++k) {
    const double x = (k == 0 ? 1 : k) * 0x1p-12;
    const double tangent = std::tan(kPi * x);
    t.tanLinTab[k] = static_cast<float>(tangent);
    t.cotLinTab[k] = static_cast<float>(1.0 / tangent);
    t.sinLinTab[k] = static_cast<float>(std::sin(2.0 * kPi * x));
    t.cosLinTab[k] = static_cast<float>(std::cos(2.0 * kPi * x));
  }
}

// Frequencies past the cap hold it, keeping every filter below the half rate.
void fillLogAxis(QX_SampleRateTables& t, int sampleRateInt, int halfSampleRate) {
  const float cap = static_cast<float>(halfSampleRate) * 0.99f;
  for (int l = 0; l < QX_SampleRateTables::kAxisCount; ++l) {
    double f = 13.75 * std::exp2(l / kLogAxisPerOctave - 10.0);
    if (f >= cap) f = cap;
    const double w = f * kPi / sampleRateInt;
    const double tangent = std::tan(w);
    t.tanLogTab[l] = static_cast<float>(tangent);
    t.cotLogTab[l] = static_cast<float>(1.0 / tangent);
    t.sinLogTab[l] = static_cast<float>(std::sin(2.0 * w));
    t.cosLogTab[l] = static_cast<float>(std::cos(2.0 * w));
  }
}

}  // namespace

void QX_SampleRateTables::fill(int sampleRateInt, int halfSampleRate) {
  pitchIndexScale = 2560.0f;  // 256 steps per octave, 10 octaves per unit of pitch
  fillOctaves(pow2Tab, octaveHzTab10);
  fillPitchPairs(*this, sampleRateInt);
  fillLinearAxis(*this);
  fillLogAxis(*this, sampleRateInt, halfSampleRate);
}
