// Builds and frees the process-wide oscillator tables: note frequencies, the sine and the
// band-limited triangle table set.
#include "QX_OscWaveTables.h"

#include <cmath>

float NoteHz_Tab[kNoteHzCount];
float Osc_SinTab[kOscSinCount];
float Master_Levels[kWaveLevelCount];
float* Waveforms_WaveTables[kWaveSlotCount];
const int32_t Harmonics_ListTab[39] = {1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  11,  12,  13,
                                       14, 15, 16, 17, 18, 19, 20,  21,  22,  23,  24,  25,  26,
                                       27, 28, 29, 30, 31, 32, 48,  64,  96,  128, 256, 512, 1024};
QX_OncePerProcess WaveTablesOnce;

namespace {

constexpr int kNoteZero = 3600;        // index of 13.75 Hz
constexpr int kNotesPerOctave = 120;   // tenths of a semitone
constexpr int kCyclePoints = 512;
constexpr int kTaperStart = 224;       // the top 32 weights fade out towards harmonic 256

void fillNoteHz() {
  for (int i = 0; i < kNoteHzCount; ++i) {
    const float octaves = static_cast<float>(i - kNoteZero) / kNotesPerOctave;
    NoteHz_Tab[i] = static_cast<float>(std::exp2(static_cast<double>(octaves)) * 13.75);
  }
}

// The sine is rounded to float before the halving, which keeps entry 512 a tiny non-zero.
void fillSine() {
  for (int i = 0; i < kOscSinCount; ++i) {
    const double angle = i * 0.001953125 * 6.283185307179586;
    Osc_SinTab[i] = static_cast<float>(std::sin(angle)) * 0.5f;
  }
}

// Triangle: odd harmonics n, alternating in sign, falling as 1/n^2.
void fillTriangleWeights() {
  float sign = 1.0f;
  int n = 1;
  for (int i = 0; i < kWaveLevelCount; ++i) {
    if (i % 2 == 1) {
      Master_Levels[i] = 0.0f;
      continue;
    }
    Master_Levels[i] = (1.0f / static_cast<float>(n * n)) * sign;
    sign = -sign;
    n += 2;
  }
}

void taperTopWeights() {
  for (int j = 0; j < kWaveLevelCount - kTaperStart; ++j)
    Master_Levels[kTaperStart + j] *= 1.0f - static_cast<float>(j * 8) * 0.00390625f;
}

// Scales the weights so that the sum of |weight_k| / k is one.
void normaliseWeights() {
  double sum = 0.0;
  for (int k = 1; k <= kWaveLevelCount; ++k)
    sum += std::fabs(Master_Levels[k - 1]) / static_cast<float>(k);
  const double scale = 1.0 / sum;
  for (float& weight : Master_Levels) weight = static_cast<float>(weight * scale);
}

// Level L adds harmonic L + 1 to level L - 1; the running sum is kept in double.
void fillLevels(float* table) {
  for (int i = 0; i <= kCyclePoints; ++i) {
    float* point = table + i;
    *point = Osc_SinTab[i] * Master_Levels[0];
    double sum = *point;
    for (int level = 1; level < kWaveLevelCount; ++level) {
      const int phase = ((level + 1) * i) % kCyclePoints;
      sum += Osc_SinTab[phase] * Master_Levels[level];
      point[level * kWaveLevelStride] = static_cast<float>(sum);
    }
  }
}

void buildTables() {
  for (float*& slot : Waveforms_WaveTables) slot = nullptr;
  fillNoteHz();
  fillSine();
  Waveforms_WaveTables[0] = Osc_SinTab;
  fillTriangleWeights();
  Create_WaveTable(1);
}

void freeTables() {
  for (int n = 1; n < kWaveSlotCount; ++n) {
    delete[] Waveforms_WaveTables[n];
    Waveforms_WaveTables[n] = nullptr;
  }
}

}  // namespace

void Create_WaveTable(int n) {
  // Floats 513..515 of each level are padding and stay unwritten.
  float* table = new float[kWaveLevelCount * kWaveLevelStride];
  Waveforms_WaveTables[n] = table;
  taperTopWeights();
  normaliseWeights();
  fillLevels(table);
}

void Generate_Audio_Osc_WaveTables() { WaveTablesOnce.acquire(buildTables); }

void Remove_Audio_Osc_WaveTables() { WaveTablesOnce.release(freeTables); }
