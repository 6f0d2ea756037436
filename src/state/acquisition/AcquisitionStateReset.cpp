/*
 * Forwards the acquisition reset to ResetPointComputationState, the one place that knows which
 * records to restore.
 */
#include "state/acquisition/AcquisitionStateReset.h"

#include "state/acquisition/PointComputation.h"

void ResetAcquisitionStateOwners() {
  ResetPointComputationState();
}
