#include "reduction/AttenuationSteps.h"

// The sound-speed and closing steps come with their own work; until then the passes run alone.
void AttenuationSoundSpeed(ReductionRun& r) { (void)r; }
void AttenuationTail(ReductionRun& r) { (void)r; }
