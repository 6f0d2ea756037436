/*
 * Carries out the acquisition reset by handing it to ResetPointComputationState, which restores
 * the point record and its time stamps.
 */
#include "state/acquisition/AcquisitionStateOwners.h"

#include "state/acquisition/PointComputation.h"

void ResetAcquisitionStateOwners() {
  ResetPointComputationState();
}
