#pragma once
// The after-measurement set edited by a test: the program builds it once at start-up; a test
// of one window installs that window's slot into the set the run's own hooks left.
#include "run/frmSetAfterMeasurement.h"

template <class Edit>
void EditAfterMeasurementWindows(Edit edit) {
  run::AfterMeasurementWindows windows = run::InstalledAfterMeasurementWindows();
  edit(windows);
  run::InstallAfterMeasurementWindows(std::move(windows));
}
