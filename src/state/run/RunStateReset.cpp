/*
 * Calls the reset of each run record in turn; a new record needs its own call here.
 */
#include "state/run/RunStateReset.h"

#include "state/run/GridArrays.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RecordOutcome.h"
#include "state/run/RunState.h"
#include "state/run/TitDataRow.h"

void ResetRunStateOwners() {
  ResetGridArraysState();
  ResetProtocolStringsState();
  ResetTitDataRowState();
  run::ResetRunState();
  run::ResetRecordOutcomeState();
}
