// The start-up attenuation grid measured on the noiseless simulated cell and reduced: the
// attenuation spectrum and the time-of-flight sound speed come back within the errors the
// reduction reports for them.
#include <gtest/gtest.h>

#include "gridview/GridViewState.h"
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

}  // namespace
