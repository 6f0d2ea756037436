#pragma once
// The start of an attenuation reduction: the model curves, the colloid loss against the
// model transducer, the reference rows that will carry the per-frequency results, and the
// calibrated transducer loss (the piezo loss plus the loss of the sensor-sample boundary).
#include "reduction/CalculateArrays.h"

// The quartz on the sensor side of the boundary, 10^6 kg/(m² s).
constexpr float kQuartzImpedance = 15.5f;
// The highest frequency index with a piezo-loss entry.
constexpr int kPiezoLossEntries = 18;

// Leaves PassNo 0 and r.losses filled. A frequency index above 18 has no calibrated loss:
// its lookup is reported and the frequency keeps the model transducer loss.
void AttenuationPrelude(ReductionRun& r);
