/*
 * Hands the calibration reset to ResetCalibrationState and keeps no state of its own.
 */
#include "state/calibration/CalibrationStateReset.h"

#include "state/calibration/InstrumentConstants.h"

void ResetCalibrationStateOwners() {
  ResetCalibrationState();
}
