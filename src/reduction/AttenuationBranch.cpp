/*
 * Runs one attenuation reduction: raw data first, then the prelude, whose models the passes need.
 */
#include "reduction/AttenuationPasses.h"
#include "reduction/AttenuationPrelude.h"
#include "reduction/ReductionBranches.h"

void ReduceAttenuation(ReductionRun& r) {
  WriteRawAttenData(r);
  AttenuationPrelude(r);
  AttenuationPassLoop(r);
}
