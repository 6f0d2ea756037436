// The grid loop on the simulated instrument: a small attenuation grid measured and reduced,
// masks, the gap moves and a move that never ends, Stop, and grids that are not measured.
#include <QListWidget>
#include <map>
#include <gtest/gtest.h>

#include "acquisition/PointRecord.h"
#include "reduction/ReductionParams.h"
#include "reduction/ReductionState.h"
#include "run/GridLoop.h"
#include "run/RunTestSupport.h"
#include "run/state/GridArrays.h"

namespace {

class GridLoopTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    motor();
    grid();  // its load shows the protocol's current grid; the tests then set their own
    ThisGrid = SmallAttenuationGrid();
    m.CurrentGrid = 1;
  }
  // Every point of the grid's column marked with `status`, so a test sees what the loop left.
  static void markColumn(int16_t status) { run::MarkGridResults(1, status); }
  bool panelShowed(const QString& start) const {
    for (const QString& t : panelTexts)
      if (t.startsWith(start)) return true;
    return false;
  }
};

TEST_F(GridLoopTest, ASmallAttenuationGridIsMeasuredAndReduced) {
  markColumn(0x7FF);
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  ASSERT_EQ(SensorLevel.ubound(1), 3);
  ASSERT_EQ(SensorLevel.ubound(2), 2);
  EXPECT_FLOAT_EQ(Freq(1), 3);
  EXPECT_FLOAT_EQ(Gap(0), 0);
  EXPECT_FLOAT_EQ(Gap(2), 4);
  for (int f = 1; f <= 3; ++f)
    for (int g = 0; g <= 2; ++g) {
      EXPECT_EQ(SensorLevel(f, g).status & GridStatus::NotMeasured, 0) << f << "," << g;
      EXPECT_GT(SensorLevel(f, g).magnitude, -60) << f << "," << g;  // a signal, not the noise floor
    }
  EXPECT_NEAR(SensorLevel(1, 0).magnitude, -10, 1.5);  // the reference channel, about -10 dBm
  EXPECT_EQ(grid().ctl<QPushButton>("cmdStart")->text(), "Start");
  EXPECT_TRUE(panelShowed(" Measuring Acoustic Attenuation Spectra"));
  EXPECT_TRUE(panelShowed("Measuring Attenuation - Preset gap to 2.000 mm"));
  EXPECT_TRUE(panelShowed("Measuring Attenuation - Gap set to 4.000 mm"));
  EXPECT_EQ(grid().ctl<QListWidget>("ListFreq")->count(), 3);
  EXPECT_EQ(DataReductionParams(2), 50);
  // The column now holds the reduction's per-frequency results.
  for (int f = 1; f <= 3; ++f) EXPECT_EQ(m.GridResults(f, 1).status, frmGrid::arrays.ColloidLoss(f, 0).status) << f;
  EXPECT_NE(m.GridResults(1, 1).status, 0x7FF);
  EXPECT_EQ(m.RawDataText, frmGrid::arrays.rawAttenData);
  EXPECT_GT(PointTimes(6), 0);
}

TEST_F(GridLoopTest, MaskedPointsAreSkippedAndKeepTheirBits) {
  NextMaskValid = 1;
  frmGrid::arrays.RunMask.redim(1, 3, 0, 2);
  for (int f = 1; f <= 3; ++f) frmGrid::arrays.RunMask(f, 2).flags = 2;
  frmGrid::arrays.RunMask(1, 1).flags = 1;
  ThisGrid.RunLevel = 2;
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  for (int f = 1; f <= 3; ++f) {
    EXPECT_EQ(SensorLevel(f, 1).status, GridStatus::NotMeasured) << f;
    EXPECT_EQ(SensorLevel(f, 1).magnitude, 0) << f;
    EXPECT_EQ(SensorLevel(f, 2).status & GridStatus::NotMeasured, 0) << f;
    EXPECT_EQ(SensorLevel(f, 0).flags & GridFlags::MaskBits, 0) << f;  // the reference row never has a mask
    EXPECT_LT(SensorLevel(f, 0).magnitude, 0) << f;                    // and is always measured
  }
  EXPECT_EQ(SensorLevel(1, 1).flags & GridFlags::MaskBits, 1);
  // The first measured gap is 2: the preset goes there and gap 1 gets no move.
  EXPECT_TRUE(panelShowed("Measuring Attenuation - Preset gap to 4.000 mm"));
  EXPECT_FALSE(panelShowed("Measuring Attenuation - Gap set to"));
}

TEST_F(GridLoopTest, NoGapReachingTheRunLevelPresetsTheLastGap) {
  ThisGrid.RunLevel = 3;  // every mask is 0
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  EXPECT_TRUE(panelShowed("Measuring Attenuation - Preset gap to 4.000 mm"));
  for (int f = 1; f <= 3; ++f)
    for (int g = 1; g <= 2; ++g) EXPECT_TRUE(SensorLevel(f, g).status & GridStatus::NotMeasured) << f << g;
}

TEST_F(GridLoopTest, AMoveThatNeverEndsIsDeclaredCompleteAfterSixtySeconds) {
  motion->faults.moveNeverEnds = true;
  const qint64 before = clk::ElapsedMs();
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  EXPECT_TRUE(panelShowed("Measuring Attenuation Recalibrating gap at 2.000 mm"));
  EXPECT_TRUE(panelShowed("Measuring Attenuation Recalibrating gap at 4.000 mm"));
  EXPECT_GE(clk::ElapsedMs() - before, 2 * 60000);
  EXPECT_EQ(SensorLevel(3, 2).status & GridStatus::NotMeasured, 0);  // measured where the motor stands
}

TEST_F(GridLoopTest, StopDuringAPointEndsTheGridUnreducedAndARepeatedStartIsRefused) {
  markColumn(0x7FF);
  int nestedStarts = 0;
  QObject::connect(&grid(), &frmGrid::statusPrinted, [&](const QString& text) {
    if (!text.contains("taking data") || ThisGrid.gn != 1 || ThisGrid.fn != 2) return;
    ++nestedStarts;
    grid().Start();  // refused: the loop runs
    run::SetPhase(run::RunPhase::Stopping);
  });
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  EXPECT_EQ(nestedStarts, 1);
  EXPECT_EQ(panelTexts.back(), " User requested stop");
  EXPECT_EQ(grid().ctl<QPushButton>("cmdStart")->text(), "Start");
  EXPECT_FALSE(grid().ctl<QPushButton>("cmdStart")->font().italic());
  for (int f = 1; f <= 3; ++f) EXPECT_EQ(m.GridResults(f, 1).status, 0x7FF) << f;  // untouched
  EXPECT_EQ(SensorLevel(3, 1).magnitude, 0);  // the rest of the grid was not measured
  EXPECT_FALSE(run::LoopRunning(run::Loop::Grid));
}

TEST_F(GridLoopTest, GridsThatCannotBeMeasuredMarkTheirColumnNotMeasured) {
  markColumn(0x7FF);
  ThisGrid.param = 2;
  gComponentStatus[ComponentIndex::AqConductivity] = 0;
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  for (int f = 1; f <= 21; ++f) EXPECT_EQ(m.GridResults(f, 1).status, GridStatus::NotMeasured) << f;

  markColumn(0x7FF);
  ThisGrid = SmallAttenuationGrid();
  ui::Forms::unload<frmMotor>();
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  EXPECT_EQ(grid().StatusText(), "No gap motor: the attenuation grid is not measured");
  EXPECT_EQ(m.GridResults(1, 1).status, GridStatus::NotMeasured);
}

}  // namespace

namespace {

// "Brea&k" during gap 1 lets the gap finish and then waits; "SingleGap" measures exactly one
// more gap and waits again; "&Restart" lets the grid run to its end.
TEST_F(GridLoopTest, TheRunMenuBreaksAtTheEndOfAGap) {
  ThisGrid.gnum = 3;
  ThisGrid.ghi = 6;
  frmSet& menu = set();
  menu.SetLoopRunningMenu();
  RunMode = kRunModeExperimentLoop;
  std::map<int, int> measured;  // points measured per gap index
  QObject::connect(&grid(), &frmGrid::statusPrinted, [&](const QString& text) {
    if (!text.contains("taking data")) return;
    ++measured[ThisGrid.gn];
    if (ThisGrid.gn == 1 && ThisGrid.fn == 1) menu.menu("mnuRBreak")->trigger();
  });
  std::vector<std::map<int, int>> atWaits;
  clk::Timer operatorTurns;
  operatorTurns.setInterval(500);
  ui::onTimer(&operatorTurns, [&] {
    if (RunMode != 0 || !run::LoopRunning(run::Loop::Grid)) return;  // not waiting at a gap
    atWaits.push_back(measured);
    if (atWaits.size() == 1) menu.menu("mnuRSingleGap")->trigger();
    else menu.menu("mnuRRestart")->trigger();
  });
  operatorTurns.setEnabled(true);
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  operatorTurns.setEnabled(false);
  ASSERT_EQ(atWaits.size(), 2u);
  EXPECT_EQ(atWaits[0], (std::map<int, int>{{1, 3}}));          // gap 1 finished, gap 2 not begun
  EXPECT_EQ(atWaits[1], (std::map<int, int>{{1, 3}, {2, 3}}));  // one more gap
  EXPECT_EQ(measured, (std::map<int, int>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(RunMode, -1);
}

// Stop ends a break wait at once, and the grid then ends unreduced.
TEST_F(GridLoopTest, StopEndsABreakWait) {
  frmSet& menu = set();
  menu.SetLoopRunningMenu();
  menu.menu("mnuRBreak")->trigger();
  menu.menu("mnuRSingleGap")->trigger();  // wait after the first gap
  clk::Timer stopper;
  stopper.setInterval(500);
  ui::onTimer(&stopper, [&] {
    if (RunMode == 0 && run::LoopRunning(run::Loop::Grid)) run::SetPhase(run::RunPhase::Stopping);
  });
  stopper.setEnabled(true);
  markColumn(0x7FF);
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  stopper.setEnabled(false);
  EXPECT_EQ(panelTexts.back(), " User requested stop");
  EXPECT_EQ(m.GridResults(1, 1).status, 0x7FF);
  EXPECT_TRUE(menu.menu("mnuRContinue")->isEnabled());  // the menu was not touched
}

}  // namespace
