/*
 * Clears the raw points, the reduction settings and the reduction results in one call.
 */
#include "state/reduction/ReductionStateReset.h"

#include "state/reduction/GridData.h"
#include "state/reduction/ReductionParams.h"
#include "state/reduction/ReductionState.h"

void ResetReductionStateOwners() {
  ResetGridDataState();
  ResetReductionParamsState();
  ResetReductionState();
}
