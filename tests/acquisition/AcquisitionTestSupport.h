#pragma once
// State the acquisition tests share: every owner's reset, and the instrument constants a
// board with no receiver imperfections needs.
#include "acquisition/Averaging.h"
#include "acquisition/PointRecord.h"
#include "acquisition/ProcessRF.h"
#include "state/calibration/InstrumentConstants.h"
#include "state/protocol/GridRecord.h"
#include "state/reduction/GridData.h"

namespace acqtest {

inline void ResetAcquisition() {
  ResetCalibrationState();
  ResetPointState();
  ResetPointComputationState();
  ResetProcessRFState();
  ResetAveragingState();
  ResetGridDataState();
  ResetGridRecordState();
}

// The constants of a receiver without offsets or imperfections and a 105 dB chain.
inline void IdealReceiverConstants() {
  IC(19) = 105;
  IC(23) = 1;
  IC(24) = 0;
}

}  // namespace acqtest
