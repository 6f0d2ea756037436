#pragma once
#include <QString>
// The hooks by which the subsystems read the windows above them, installed once at start-up
// by the composition root, before any window is loaded, so that whichever window opens
// first finds them in place.
void WireProgram();

// The hooks every program and test holding the code needs whatever else it wires: the main
// window's face, the status window's Update press, and each library's own standing hooks
// (WireAcquisition, WireConstantsHandOver, WireBuretteWindow), which a subsystem's tests
// install alone. Part of WireProgram; the test fixtures call it at every set-up.
void WireStandingHooks();

// The diffraction calibration and the acoustic alignment: their Calibration items, the run's
// end pressing the diffraction wizard's Next, and the point collection's bar-graph call.
// Part of WireProgram; tests of those windows call it alone.
void WireAcousticCalibrations();

// The after-measurement set's remote slot: the run's data line goes to the remote-control
// window, which the first line loads hidden.
void RemoteMessageSlot(QString& message);
