#pragma once
// The sound speed at every frequency from the phases of the received pulses: a grid search
// over sound speed and transducer phase, centred on the sound-speed model, whose accepted
// speeds are fitted in log10 of the frequency to give the model of the next frequency.
// Behind the hidden Test-menu switch "Calculate Phase Velocity".
#include <cmath>

#include "reduction/AttenuationRunState.h"
#include "reduction/CalculateArrays.h"

// The step of one pass (r.PassNo). Switched off it only marks every point 0x40. When the
// search level falls below -2 it rejects every frequency's result, unticks the fixed-gap
// calibration and sets r.endedEarly.
void PhaseVelocityPass(ReductionRun& r, SoundSpeedRunState& st);

// x brought into 0..360 by x - 360 Fix(x / 360), plus 360 when negative. Inline: the
// search takes it once a trial and gap.
inline float WrapPhase(float degrees) {
  float x = float(degrees - 360.0 * std::trunc(degrees / 360.0f));
  if (x < 0) x += 360;
  return x;
}
