/*
 * Returns the program's shared state to its starting values by calling the reset function of each
 * state module in turn.
 */
#include "run/state/StateOwners.h"

#include "acquisition/state/PointComputation.h"
#include "calibration/state/InstrumentConstants.h"
#include "gridview/state/GridViewState.h"
#include "protocol/state/GridRecord.h"
#include "protocol/state/MeasurementProtocol.h"
#include "reduction/state/GridData.h"
#include "reduction/state/ReductionParams.h"
#include "reduction/state/ReductionState.h"
#include "run/state/GridArrays.h"
#include "run/state/ProtocolStrings.h"
#include "run/state/RecordOutcome.h"
#include "run/state/RunState.h"
#include "run/state/TitDataRow.h"

// A state module added later needs its reset call in this list, or its values outlive the reset.
// The run resets live in their own namespace, hence the qualified calls.
void ResetStateOwners() {
  ResetCalibrationState();
  ResetPointComputationState();
  ResetGridRecordState();
  ResetProtocolState();
  ResetGridDataState();
  ResetReductionParamsState();
  ResetReductionState();
  ResetGridArraysState();
  ResetProtocolStringsState();
  ResetTitDataRowState();
  run::ResetRunState();
  run::ResetRecordOutcomeState();
  ResetGridViewState();
}
