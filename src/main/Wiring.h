#pragma once
// The hooks by which the subsystems read the windows above them, installed once at start-up
// by the composition root, before any window is loaded, so that whichever window opens
// first finds them in place.
void WireProgram();

// The diffraction calibration and the acoustic alignment: their Calibration items, the run's
// end pressing the diffraction wizard's Next, and the point collection's bar-graph call.
// Part of WireProgram; tests of those windows call it alone.
void WireAcousticCalibrations();
