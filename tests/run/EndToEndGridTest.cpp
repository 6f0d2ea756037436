// Grids measured on the noiseless simulated cell and reduced give back the sample the cell
// holds: the start-up attenuation grid its attenuation spectrum and time-of-flight sound
// speed within the errors the reduction reports for them, a conductivity grid its
// conductivity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gridview/GridViewState.h"
#include "protocol/SetupPresets.h"
#include "reduction/ReductionState.h"
#include "run/state/GridArrays.h"
#include "run/RunTestSupport.h"

namespace {

class EndToEndGrid : public RunTest {};

TEST_F(EndToEndGrid, TheDefaultGridGivesBackTheCellsAttenuationAndSoundSpeed) {
  motor();
  SetDefaultProtocol();
  m.CurrentGrid = 1;
  grid();
  ThisGrid = GridDef(1);
  ThisGrid.SNTarget = 30;
  ThisGrid.SNAbort = 3;
  ThisGrid.ITMax = 10;
  ThisGrid.RunLevel = 0;
  ASSERT_EQ(ThisGrid.MaxPolyDegree, 0);  // the start-up grid's: measured as a straight line
  // The time of flight is taken only with the acoustic sound-speed measurement on.
  frmSignalProcessor& panel = ui::Forms::get<frmSignalProcessor>();
  panel.selectEntry(panel.ctl<QComboBox>("cmbSoundSpeed"), 2);
  GivenSoundSpeed = 1500;
  ui::press(grid().ctl<QPushButton>("cmdStart"));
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
  EXPECT_LT(TOFSoundSpeedError, 20);
  EXPECT_NEAR(TOFSoundSpeed, cell.soundSpeedNowMs(), std::max(TOFSoundSpeedError, 1.0f));
}

// The conductivity branch reports no error of its own; the signal-to-noise of the points and
// of the reference bounds the amplitude it averages, and so the conductivity.
TEST_F(EndToEndGrid, AConductivityGridGivesBackTheCellsConductivity) {
  motor();
  grid();
  m.CurrentGrid = 1;
  for (const double conductivity : {0.001, 0.1, 0.35, 1.5}) {
    SCOPED_TRACE(testing::Message() << conductivity << " S/m");
    sp->cell().conductivitySm = conductivity;
    ThisGrid = SmallAttenuationGrid();
    ThisGrid.param = GridParam::Conductivity;
    ApplyBuiltInPreset(ThisGrid, setupmode::MorePrecise);
    ThisGrid.RunLevel = 0;
    ui::press(grid().ctl<QPushButton>("cmdStart"));
    for (int f = 1; f <= ThisGrid.fnum; ++f) {
      float sn = 90;
      for (int g = 0; g <= ThisGrid.gnum; ++g) sn = std::min(sn, SensorLevel(f, g).SN);
      ASSERT_GT(sn, 20) << "frequency " << f;
      const double error = conductivity * 2 * std::pow(10.0, -sn / 20.0);
      const GridPoint& r = m.GridResults(f, 1);
      EXPECT_NEAR(r.magnitude, conductivity, error) << "frequency " << f;
      // The record shows the real part: in phase with the reference, it is the magnitude.
      EXPECT_NEAR(r.magnitude * std::cos(r.phase * M_PI / 180), conductivity, error) << "frequency " << f;
    }
  }
}

}  // namespace
