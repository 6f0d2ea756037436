#pragma once
// What the sweeps of the signal chain see of the simulated front end: the SAW filter at the
// intermediate frequency, and the mixer test fixture of the signal-processor quick test.
#include "sim/SimCell.h"

namespace sim {

// The SAW filter's gain in dB (0 or less) at an offset of the IF from its centre, in MHz:
// 0 at the centre, a ripple under 1 dB within +-0.3 MHz, skirts from +-0.6 MHz and at least
// 20 dB down from +-1.5 MHz outwards.
double SawFilterDb(double offsetMhz);

// The mixer fixture in place of the RF module: the two oscillators mixed, through a 60 dB
// pad, into the RF input, which the reference code routes: about -65 dBm, S/N 45 at 400
// pulses, whatever the frequency.
void UseMixerFixture(SimCell& cell);

}  // namespace sim
