#pragma once
// The start-up attenuation grid measured on the simulated cell through the grid window's
// Start, and its reduced attenuation held against the cell's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "state/gridview/GridViewState.h"
#include "protocol/MeasurementProtocol.h"
#include "protocol/SetupPresets.h"
#include "state/reduction/ReductionState.h"
#include "run/RunTestSupport.h"
#include "state/run/GridArrays.h"

class DefaultGridTest : public RunTest {
 protected:
  // The default protocol's first grid, to a signal-to-noise of 30, as the grid to measure.
  void takeDefaultGrid() {
    motor();
    SetDefaultProtocol();
    m.CurrentGrid = 1;
    grid();
    ThisGrid = GridDef(1);
    ThisGrid.SNTarget = 30;
    ThisGrid.SNAbort = 3;
    ThisGrid.ITMax = 10;
    ThisGrid.RunLevel = 0;
  }
  // The time of flight is taken only with the acoustic sound-speed measurement on.
  void measureGrid() {
    frmSignalProcessor& panel = ui::Forms::get<frmSignalProcessor>();
    panel.selectEntry(panel.ctl<QComboBox>("cmbSoundSpeed"), 2);
    GivenSoundSpeed = 1500;
    ui::press(grid().ctl<QPushButton>("cmdStart"));
  }
  // Every accepted point's attenuation against the cell's, within the point's own error.
  void expectTheCellsAttenuation() {
    const sim::SimCell& cell = sp->cell();
    int compared = 0;
    for (int f = 1; f <= ThisGrid.fnum; ++f) {
      const GridPoint& r = m.GridResults(f, 1);
      if (r.status != 0) continue;  // not accepted: nothing reported to compare
      ++compared;
      const double freq = Freq(f);
      const double expected = cell.attenuationDbPerCm(freq) / freq;
      EXPECT_NEAR(r.magnitude, expected, std::max<double>(std::abs(r.SN), 0.01)) << freq << " MHz";
    }
    EXPECT_GE(compared, ThisGrid.fnum / 2);
  }
};
