#pragma once
// Distilled water in the simulated cell, as the acoustic sensor's calibrations use it:
// attenuation in proportion to the square of the frequency and nothing else, the sound
// speed of water, no particles.
#include "sim/SimCell.h"

namespace sim {

// Water's attenuation over the square of the frequency at 25 C, dB/cm/MHz^2.
inline constexpr double kWaterAttenuationDbPerCmMhz2 = 0.0022;

void FillWithDistilledWater(SimCell& cell);

}  // namespace sim
