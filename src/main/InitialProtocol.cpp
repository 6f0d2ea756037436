/*
 * Prepares the measurement protocol and its arrays for start-up, one reported step at a time. The
 * order counts: the defaults supply the current grid, and that grid supplies the array contents
 * and bounds.
 */
#include "main/InitialProtocol.h"

#include "core/ErrorReport.h"
#include "core/NumericHelpers.h"
#include "state/gridview/GridViewState.h"
#include "protocol/MeasurementProtocol.h"
#include "state/reduction/GridData.h"
#include "state/run/GridArrays.h"

void SetInitialMeasurementProtocol() {
  auto step = [](const std::function<void()>& f) { Step("frmExpProt", ".load", f); };
  step([] { SetDefaultProtocol(); });
  step([] { GivenSoundSpeed = 1500.0f; });
  step([] { ThisGrid = GridDef(m.CurrentGrid); });
  step([] { FillGridArrays(ThisGrid, Freq, Gap); });
  step([] { SensorLevel.redim(1, ThisGrid.fnum, 0, ThisGrid.gnum); });
}
