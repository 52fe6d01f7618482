// Per-sample-rate lookup tables: tenth-scale pitch to phase increment or frequency, and
// the trigonometric values the filter coefficient routines read instead of calling tan,
// sin and cos per sample.
#pragma once

// Linear interpolation pair: value(i + f) = value_i + f * delta_i.
struct QX_InterpPair {
  float delta;
  float value;
};

struct QX_SampleRateTables {
  static constexpr int kPairCount = 257;
  static constexpr int kOctaveCount = 61;  // 2^-30 .. 2^30
  static constexpr int kAxisCount = 2049;

  float pitchIndexScale = 0;
  QX_InterpPair pitchStepPairTab[kPairCount] = {};
  float pow2Tab[kOctaveCount] = {};
  QX_InterpPair expPairTab[kPairCount] = {};
  float octaveHzTab10[kOctaveCount] = {};
  float tanLinTab[kAxisCount] = {};
  float cotLinTab[kAxisCount] = {};
  float sinLinTab[kAxisCount] = {};
  float cosLinTab[kAxisCount] = {};
  float tanLogTab[kAxisCount] = {};
  float cotLogTab[kAxisCount] = {};
  float sinLogTab[kAxisCount] = {};
  float cosLogTab[kAxisCount] = {};

  // Refills every table for an integer sample rate and its integer half.
  void fill(int sampleRateInt, int halfSampleRate);

  // Phase increment in cycles per sample for tenth-scale pitch p (0 = 13.75 Hz, 0.1 per
  // octave); p is held to -3 <= p < 3.1, a NaN counting as -3.
  float pitchToPhaseStep(float p) const { return pitchLookup(pitchStepPairTab, pow2Tab, p); }
  // A tenth of the frequency in hertz (1.375 at p = 0), the unit the filter works in;
  // p is held as above.
  float pitchToTenthHz(float p) const { return pitchLookup(expPairTab, octaveHzTab10, p); }

  // Entry of one log-axis table (tanLogTab, cotLogTab, ...) at tenth-scale pitch p,
  // interpolated, -1 <= p < 1.3.
  static float logAxisAt(const float (&table)[kAxisCount], float p) {
    // 20480/23 entries per unit; rounded down in float32, so p < 1.3 stays below entry 2048.
    constexpr float kEntriesPerUnit = 20480.0f / 23.0f;
    const double position = (static_cast<double>(p) + 1.0) * kEntriesPerUnit;
    const int l = static_cast<int>(position);
    const float frac = static_cast<float>(position - l);
    return table[l] + frac * (table[l + 1] - table[l]);
  }

 private:
  // 256 steps per octave over 61 octaves. The position is taken in double so that every
  // float p below 3.1 stays inside octave 60.
  float pitchLookup(const QX_InterpPair (&pairs)[kPairCount],
                    const float (&octaves)[kOctaveCount], float p) const {
    // Outside the range the look-up would read past its tables.
    constexpr float kBelowTop = 3.0999997f;  // the float below 3.1
    if (!(p >= -3.0f)) p = -3.0f;
    else if (p > kBelowTop) p = kBelowTop;
    const double position = (static_cast<double>(p) + 3.0) * pitchIndexScale;
    const int n = static_cast<int>(position);
    const float frac = static_cast<float>(position - n);
    const QX_InterpPair& pair = pairs[n & 255];
    return (pair.value + frac * pair.delta) * octaves[n >> 8];
  }
};
