/*
 * Chooses at compile time which owners to put back and which hooks to install, so a subsystem's
 * test program needs no symbol of a library it does not link. A switch guards both a library's
 * includes and its calls, and the two have to stay in step. A switch the build leaves undefined
 * counts as 0 in #if, so that library is passed over without an error. The reset has a fixed part
 * that runs whatever is linked; the wiring has none and can come out empty.
 */
#include "support/TestedState.h"

// Only the libraries this test program links (OSTREL_LINKS_<library>, set by the build) are
// reset and wired, up the layers in the order ResetSharedState takes them.
#include "core/CoreState.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#if OSTREL_LINKS_state_acquisition
#include "state/acquisition/AcquisitionStateReset.h"
#endif
#if OSTREL_LINKS_state_calibration
#include "state/calibration/CalibrationStateReset.h"
#endif
#if OSTREL_LINKS_state_gridview
#include "state/gridview/GridViewStateReset.h"
#endif
#if OSTREL_LINKS_state_reduction
#include "state/reduction/ReductionStateReset.h"
#endif
#if OSTREL_LINKS_state_protocol
#include "state/protocol/ProtocolStateReset.h"
#endif
#if OSTREL_LINKS_state_run
#include "state/run/RunStateReset.h"
#endif
#if OSTREL_LINKS_analysis
#include "analysis/AnalysisReset.h"
#endif
#if OSTREL_LINKS_sample
#include "sample/SampleReset.h"
#endif
#if OSTREL_LINKS_sp
#include "sp/SpReset.h"
#endif
#if OSTREL_LINKS_acquisition
#include "acquisition/AcquisitionReset.h"
#include "acquisition/PointRecord.h"
#endif
#if OSTREL_LINKS_reduction
#include "reduction/ReductionReset.h"
#endif
#if OSTREL_LINKS_devices
#include "devices/DevicesReset.h"
#endif
#if OSTREL_LINKS_protocol
#include "protocol/ProtocolReset.h"
#endif
#if OSTREL_LINKS_titration
#include "titration/TitrationReset.h"
#include "titration/burettes/FrmBurettes.h"
#endif
#if OSTREL_LINKS_records
#include "records/RecordsReset.h"
#endif
#if OSTREL_LINKS_run
#include "run/RunConsole.h"
#include "run/RunReset.h"
#endif
#if OSTREL_LINKS_gridview
#include "gridview/GridViewReset.h"
#endif
#if OSTREL_LINKS_calibration
#include "calibration/HandOver.h"
#endif
#if OSTREL_LINKS_database
#include "database/dataview/DataViewColumnSets.h"
#endif

void ResetTestedState() {
  // The registry is emptied before any owner is reset, so an owner that reads it while resetting
  // cannot meet an entry of the earlier test.
  registry::Clear();
  ResetRandomState();
  ResetCoreOwners();
#if OSTREL_LINKS_state_acquisition
  // The state libraries come as a group before the libraries that work on them. Their switches are
  // separate, so a program can link the acquisition state, for example, without acquisition
  // itself.
  ResetAcquisitionStateOwners();
#endif
#if OSTREL_LINKS_state_calibration
  ResetCalibrationStateOwners();
#endif
#if OSTREL_LINKS_state_gridview
  ResetGridViewStateOwners();
#endif
#if OSTREL_LINKS_state_reduction
  ResetReductionStateOwners();
#endif
#if OSTREL_LINKS_state_protocol
  ResetProtocolStateOwners();
#endif
#if OSTREL_LINKS_state_run
  ResetRunStateOwners();
#endif
#if OSTREL_LINKS_analysis
  ResetAnalysisOwners();
#endif
#if OSTREL_LINKS_sample
  ResetSampleOwners();
#endif
#if OSTREL_LINKS_sp
  ResetSpOwners();
#endif
#if OSTREL_LINKS_acquisition
  ResetAcquisitionOwners();
#endif
#if OSTREL_LINKS_reduction
  ResetReductionOwners();
#endif
#if OSTREL_LINKS_devices
  ResetDevicesOwners();
#endif
#if OSTREL_LINKS_protocol
  ResetProtocolOwners();
#endif
#if OSTREL_LINKS_titration
  ResetTitrationOwners();
#endif
#if OSTREL_LINKS_records
  ResetRecordsOwners();
#endif
#if OSTREL_LINKS_run
  ResetRunOwners();
#endif
#if OSTREL_LINKS_gridview
  ResetGridViewOwners();
#endif
#if OSTREL_LINKS_database
  ResetDataViewOwners();
#endif
}

// The main window's face and the status window are not linked: what the code asks of them
// finds nothing, as with no window loaded.
void WireTestedHooks() {
#if OSTREL_LINKS_acquisition
  WireAcquisition();
#endif
#if OSTREL_LINKS_titration
  WireBuretteWindow();
#endif
#if OSTREL_LINKS_run
  // A program that links the run gets the run library's own console view here; one that does not
  // can install StandInConsole instead.
  run::WireConsoleView();
#endif
#if OSTREL_LINKS_calibration
  // Calibration has only this hook under its own switch; what is reset for it above belongs to its
  // state library.
  WireConstantsHandOver();
#endif
}
