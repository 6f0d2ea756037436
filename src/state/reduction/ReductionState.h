#pragma once
// What a reduction leaves for the grid loop, the experiment loop and the next run, and the
// settings of the simulated raw data. Module-level: they outlive the grid window.
#include <cstdint>

#include "platform/Array.h"

// The smoothed attenuation spectrum of the last attenuation grid, dB/cm/MHz, 1..fnum, and
// its polynomial in log10 of the frequency, coefficients 0..3.
extern rt::Array<float> OnlineAttenuation;
extern rt::Array<float> OnlineAttenCoef;
// The sample's sound speed from the time of flight and its error, m/s: those of the grid
// being reduced, never an earlier grid's. Each attenuation reduction starts them at 0 and
// kNoSoundSpeedError, and only an accepted fit of its own changes them.
extern float TOFSoundSpeed;
extern float TOFSoundSpeedError;
inline constexpr float kNoSoundSpeedError = 999.0f;
// A result that carries a measured sound speed, not the "none" of 0 and 999.
inline bool HasSoundSpeed(float speed, float error) { return speed > 0 && error < kNoSoundSpeedError; }
// Set True (-1) by every complete attenuation reduction, False (0) at run start: the grid
// loop then uses the measured model and the next run's point masks.
extern int16_t UseMeasuredModel;
extern int16_t NextMaskValid;

// The ten settings of the simulated raw data, 1..10 (indices below).
extern rt::Array<float> SimulationParams;
namespace simparam {
constexpr int SoundSpeed = 1;          // m/s
constexpr int SoundSpeedError = 2;     // m/s
constexpr int RefLevelScatter = 3;     // dB
constexpr int RefPhaseScatter = 4;     // degrees
constexpr int RefSNScatter = 5;        // dB
constexpr int LevelScatter = 6;        // dB, gap points
constexpr int PhaseScatter = 7;        // degrees, gap points
constexpr int OutlawError = 8;         // dB
constexpr int SampleImpedance = 9;     // unit of IC(114)
constexpr int SampleDescription = 10;  // code 0..5
}  // namespace simparam

// The settings the grid window starts with: 1500, 0, 0.3, 1, 1, 0.3, 1, 3, 3, 0.
void SetDefaultSimulationParams();

// Everything above back to its start value (all zero; SimulationParams zeros at 1..10).
void ResetReductionState();
