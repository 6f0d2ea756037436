#pragma once
// The two calibrations that measure through an ordinary run: the Calibration menu's
// "Conductivity Aqueous" and "&Zeta Potential" windows, and the set-up file loader's press of
// the zeta wizard's Cancel when the standard's file cannot be read.
void WireCalibrationRuns();
// Takes them out again (tests).
void UnwireCalibrationRuns();
