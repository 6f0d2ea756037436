/*
 * Resets what the reduction keeps by handing over to the attenuation run state.
 */
#include "reduction/ReductionOwners.h"

#include "reduction/AttenuationRunState.h"

void ResetReductionOwners() {
  ResetAttenuationRunState();
}
