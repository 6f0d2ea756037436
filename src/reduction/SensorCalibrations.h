#pragma once
// Diffraction corrections of the attenuation spectrum and the acoustic sensor's
// calibrations from a measurement of distilled water: the diffraction table IC(51..71),
// the fixed-gap zero delay IC(26) and transducer loss, and the piezo-loss table
// IC(123..143). Constants change in memory only.
#include <optional>

#include "reduction/AttenuationRunState.h"
#include "reduction/CalculateArrays.h"

// Water at T degrees C: m/s, and dB/(cm MHz^2).
float WaterSoundSpeed(float celsius);
float WaterAttenuationCoef(float celsius);

// The sample temperature for the fixed-gap calibration, from the main window's box; a
// text without a number refuses the calibration with one message a reduction.
std::optional<float> FixedGapTemperature(ReductionRun& r, SoundSpeedRunState& st);

// In each pass while the fixed-gap box is ticked: IC(26) from the first-gap time of flight.
void FixedGapZeroDelay(ReductionRun& r, SoundSpeedRunState& st);

// The tail steps, each checking its own mode or box.
void DiffractionLossCorrection(ReductionRun& r);
void DiffractionCalibration(ReductionRun& r);
void FixedGapTransducerLoss(ReductionRun& r, SoundSpeedRunState& st);
void DiffractionTableCorrection(ReductionRun& r);
void PiezoLossConstants(ReductionRun& r, float transmissionLossDb);
