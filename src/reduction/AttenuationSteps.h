#pragma once
// The sound-speed and closing steps of an attenuation reduction, which the pass loop calls.
#include "reduction/CalculateArrays.h"

// After each of the three passes: the time-of-flight sound speed and the phase velocity.
void AttenuationSoundSpeed(ReductionRun& r);
// After pass 3: next-run masks, corrections, calibrations, the on-line attenuation and the
// test row. Sets r.endedEarly when it ends the reduction at once.
void AttenuationTail(ReductionRun& r);
