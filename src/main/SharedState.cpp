#include "main/SharedState.h"

#include "acquisition/AcquisitionOwners.h"
#include "analysis/AnalysisOwners.h"
#include "core/CoreState.h"
#include "database/dataview/DataViewOwners.h"
#include "devices/DevicesOwners.h"
#include "gridview/GridViewOwners.h"
#include "main/DatabaseFiles.h"
#include "main/Shutdown.h"
#include "main/Startup.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "protocol/ProtocolOwners.h"
#include "records/RecordsOwners.h"
#include "reduction/ReductionOwners.h"
#include "run/RunOwners.h"
#include "sample/SampleOwners.h"
#include "sp/SpOwners.h"
#include "state/acquisition/AcquisitionStateOwners.h"
#include "state/calibration/CalibrationStateOwners.h"
#include "state/gridview/GridViewStateOwners.h"
#include "state/reduction/ReductionStateOwners.h"
#include "state/protocol/ProtocolStateOwners.h"
#include "state/run/RunStateOwners.h"
#include "titration/TitrationOwners.h"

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
  ResetMainOwners();
}
