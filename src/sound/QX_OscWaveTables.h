// Process-wide oscillator tables: note frequencies, the sine and the band-limited wave
// tables, built by the first plug-in instance and freed by the last.
#pragma once

#include <cstdint>

#include "QX_OncePerProcess.h"

constexpr int kNoteHzCount = 7200;      // tenths of a semitone, index 3600 = 13.75 Hz
constexpr int kOscSinCount = 513;       // one cycle and its closing point
constexpr int kWaveSlotCount = 256;
constexpr int kWaveLevelCount = 256;    // band-limited levels of one table set
constexpr int kWaveLevelStride = 516;   // floats per level (513 used)

extern float NoteHz_Tab[kNoteHzCount];
extern float Osc_SinTab[kOscSinCount];
extern float Master_Levels[kWaveLevelCount];
extern float* Waveforms_WaveTables[kWaveSlotCount];
extern const int32_t Harmonics_ListTab[39];

// Build state (WaveTablesGen: 0 none, 1 building, 2 ready) and user count
// (WaveTablesFlag), guarded by one mutex.
extern QX_OncePerProcess WaveTablesOnce;
inline int WaveTablesGen() { return WaveTablesOnce.state(); }
inline int WaveTablesFlag() { return WaveTablesOnce.users(); }

// [any-thread] Counts the calling instance as a user; the first one builds the tables.
void Generate_Audio_Osc_WaveTables();
// [any-thread] Drops one user; the last one frees the allocated slots.
void Remove_Audio_Osc_WaveTables();
// Allocates and fills the table set of wave id n from Master_Levels.
void Create_WaveTable(int n);
