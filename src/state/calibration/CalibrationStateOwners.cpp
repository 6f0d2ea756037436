/*
 * Passes the calibration reset on to ResetCalibrationState, so callers need not include the
 * constants' own header.
 */
#include "state/calibration/CalibrationStateOwners.h"

#include "state/calibration/InstrumentConstants.h"

void ResetCalibrationStateOwners() {
  ResetCalibrationState();
}
