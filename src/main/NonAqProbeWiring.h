#pragma once
// The non-aqueous conductivity window and its calibration wizard as the main window and the
// run reach them.

// Installs the window for the run's callers and the wizard for the Calibration menu.
void WireNonAqProbe();
// View > "NonAq Conductivity Control": shows the window modeless.
void mnuVNonAqConductivity_Click();
