#include "main/SharedState.h"

#include "acquisition/Averaging.h"
#include "analysis/AnalysisState.h"
#include "analysis/AnalysisWindow.h"
#include "acquisition/CollectionRecord.h"
#include "acquisition/PointMeasurement.h"
#include "acquisition/PointRecord.h"
#include "acquisition/ProcessRF.h"
#include "calibration/state/InstrumentConstants.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/LsqFit.h"
#include "core/Services.h"
#include "core/SettingsKeys.h"
#include "devices/motion/MotionState.h"
#include "devices/daq/DaqState.h"
#include "main/DatabaseFiles.h"
#include "main/Shutdown.h"
#include "main/Startup.h"
#include "run/state/RunState.h"
#include "run/frmSetAfterMeasurement.h"
#include "run/control/RunControl.h"
#include "run/state/RecordOutcome.h"
#include "main/frmLogin.h"
#include "platform/Registry.h"
#include "gridview/state/GridViewState.h"
#include "gridview/frmGrid.h"
#include "platform/Random.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/FrmMeasProt.h"
#include "protocol/state/GridRecord.h"
#include "protocol/frmSet.h"
#include "protocol/state/MeasurementProtocol.h"
#include "reduction/state/ReductionParams.h"
#include "run/state/GridArrays.h"
#include "run/state/ProtocolStrings.h"
#include "run/state/TitDataRow.h"
#include "records/RecordsState.h"
#include "records/ProcedureFiles.h"
#include "sample/SampleState.h"
#include "reduction/state/GridData.h"
#include "reduction/AttenuationRunState.h"
#include "reduction/state/ReductionState.h"
#include "sp/ApplyPoint.h"
#include "sp/Attenuators.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "titration/protocol/FrmTitProt.h"

// Each owner's reset is listed here explicitly, so nothing is left out by the linker.
void ResetSharedState() {
  ResetCoreOwners();
  ResetStartupState();
  ResetShutdownState();
  ResetDatabaseFilesState();
  ResetCalibrationState();
  ResetSpState();
  ResetSynthesizerState();
  ResetAttenuatorState();
  ResetApplyPointState();
  ResetAcquisitionState();
  ResetPointState();
  ResetPointMeasurementState();
  ResetAveragingState();
  ResetProcessRFState();
  ResetGridRecordState();
  ResetGridDataState();
  ResetProtocolState();
  ResetGridArraysState();
  ResetProtocolStringsState();
  ResetReductionParamsState();
  ResetGridViewState();
  ResetSampleState();
  FrmMeasProt::mEdit = MeasurementProtocol{};
  ResetExperimentDesignState();
  ResetMotionState();
  ResetDaqState();
  registry::Clear();
  ResetRandomState();
  ResetReductionState();
  ResetAttenuationRunState();
  frmGrid::arrays = GridWindowArrays{};
  ResetTitDataRowState();
  run::ResetRunState();
  run::ResetAfterMeasurementState();
  ResetAnalysisWindowState();
  run::ResetRunControlState();
  run::ResetRecordOutcomeState();
  ResetAnalysisState();
  ResetRecordsState();
  records::ResetProcedureFilesState();
  ResetTitProtState();
}
