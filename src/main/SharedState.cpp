/*
 * Puts shared state back to its start by calling one reset function for each library that owns
 * some. ResetSharedState goes from the registry and the random numbers through the core and the
 * state libraries up to the main layer, whose own three resets are grouped in ResetMainOwners. A
 * library that gains shared state needs its reset called here, or its values carry over from one
 * test to the next.
 */
#include "main/SharedState.h"

#include "acquisition/AcquisitionReset.h"
#include "analysis/AnalysisReset.h"
#include "core/CoreState.h"
#include "database/dataview/DataViewColumnSets.h"
#include "devices/DevicesReset.h"
#include "gridview/GridViewReset.h"
#include "main/DatabaseFiles.h"
#include "main/frmExpProtShutdown.h"
#include "main/Startup.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "protocol/ProtocolReset.h"
#include "records/RecordsReset.h"
#include "reduction/ReductionReset.h"
#include "run/RunReset.h"
#include "sample/SampleReset.h"
#include "sp/SpReset.h"
#include "state/acquisition/AcquisitionStateReset.h"
#include "state/calibration/CalibrationStateReset.h"
#include "state/gridview/GridViewStateReset.h"
#include "state/reduction/ReductionStateReset.h"
#include "state/protocol/ProtocolStateReset.h"
#include "state/run/RunStateReset.h"
#include "titration/TitrationReset.h"

void ResetMainOwners() {
  ResetStartupState();
  ResetShutdownState();
  ResetDatabaseFilesState();
}

// Each library's reset, up the layers in the order the libraries link; the database,
// monitoring, calibration and conductivity libraries own nothing shared.
void ResetSharedState() {
  registry::Clear();
  ResetRandomState();
  ResetCoreOwners();
  ResetAcquisitionStateOwners();
  ResetCalibrationStateOwners();
  ResetGridViewStateOwners();
  ResetReductionStateOwners();
  ResetProtocolStateOwners();
  ResetRunStateOwners();
  ResetAnalysisOwners();
  ResetSampleOwners();
  ResetSpOwners();
  ResetAcquisitionOwners();
  ResetReductionOwners();
  ResetDevicesOwners();
  ResetProtocolOwners();
  ResetTitrationOwners();
  ResetRecordsOwners();
  ResetRunOwners();
  ResetGridViewOwners();
  ResetDataViewOwners();
  // Comes last because the main layer stands on the libraries reset above it.
  ResetMainOwners();
}
