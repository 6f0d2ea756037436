#pragma once
// Puts back the shared records calibration owns, as a fresh start finds them.
void ResetCalibrationStateOwners();
