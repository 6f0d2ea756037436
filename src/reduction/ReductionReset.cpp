/*
 * Clears the reduction's kept state through the attenuation run state's own reset.
 */
#include "reduction/ReductionReset.h"

#include "reduction/AttenuationRunState.h"

void ResetReductionOwners() {
  ResetAttenuationRunState();
}
