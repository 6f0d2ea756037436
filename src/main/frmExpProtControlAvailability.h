#pragma once
// The main window fitted at start-up to the components that are really there: the
// measurement boxes, menu items and live boxes of missing components are hidden or
// disabled, a single-technique instrument gets its measurement ticked, the live boxes go to
// manual entry when their probes cannot read, runs include the temperature controller only
// with a heater or cooler, and the window's fixed choice lists are filled.
#include <vector>

#include "platform/Form.h"

class frmExpProt;

// The main window's controls that the availability and the window's configuration act on,
// as their own windows' designs declare them; their behaviour comes with their subsystems.
std::vector<ui::ControlSpec> ConfigurationControls();
// Builds the rows whose control (or array element) is not on the window yet, so that a
// window whose own table already declares one keeps its declaration.
void BuildMissingControls(ui::Form& w, const std::vector<ui::ControlSpec>& rows);

// The start-up stage. A component is present with a status of 1 or more.
void SetControlAvailability(frmExpProt& w);

// A View item whose window is not part of the program yet stays disabled, whatever a
// start-up stage, a board's bring-up or a later rule enables.
void KeepUnbuiltViewItemsDisabled(frmExpProt& w);

// The ten stir speeds of the speed list: 2 x 1.3^i, i = 0..9, formatted "##0" (1.3 in single
// precision, the product in double).
QStringList StirSpeedItems();
