#pragma once
// The three analysis passes of an attenuation reduction: per frequency the point tests,
// the regression of sensor loss on gap, the acceptance tests, the transducer loss and the
// attenuation, then the colloid loss of the pass; after each pass the sound-speed steps,
// after the third the closing steps.
#include "reduction/CalculateArrays.h"

// Runs passes 1, 2 and 3 (PassNo counts them) and then the closing steps; stops at once
// when a step sets r.endedEarly.
void AttenuationPassLoop(ReductionRun& r);

// One pass's attenuation analysis of every frequency and its colloid-loss step.
void AttenuationAnalysis(ReductionRun& r);
// The analysis of one frequency in the current pass.
void AnalyseFrequency(ReductionRun& r, int f);
