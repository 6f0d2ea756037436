// The grid loop on the simulated instrument: a small attenuation grid measured and reduced,
// masks, the gap moves and a move that never ends, Stop, and grids that are not measured.
#include <QListWidget>
#include <map>
#include <optional>
#include <set>
#include <gtest/gtest.h>

#include <QLineEdit>

#include "state/acquisition/PointComputation.h"
#include "conductivity/frmConductivityProbe.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "main/NonAqProbeWiring.h"
#include "platform/Chart.h"
#include "platform/DaqLibrary.h"
#include "platform/NumberForms.h"
#include "run/NonAqProbe.h"
#include "sim/SimDaq.h"
#include "acquisition/frmPoint.h"
#include "state/reduction/ReductionParams.h"
#include "state/reduction/ReductionState.h"
#include "run/ExperimentLoop.h"
#include "run/GridLoop.h"
#include "run/RunTestSupport.h"
#include "state/run/GridArrays.h"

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

// Before the reduction the raw levels are all there is: the level graph stands in the chosen
// view's place and shows the points measured so far; the reduction brings the view back.
TEST_F(GridLoopTest, TheLevelGraphShowsEachPointAsItIsMeasured) {
  frmGrid& w = grid();
  w.mnuVAttenuation_Click();
  ui::Chart* level = w.chart("graSensorLevel");
  auto drawn = [level] {
    int n = 0;
    for (int set = 1; set <= level->NumSets(); ++set)
      for (const auto& piece : level->drawnPieces(set)) n += int(piece.size());
    return n;
  };
  // The status line comes before each point of a gap is measured: by then every earlier
  // point is drawn.
  std::vector<int> seen;
  std::vector<bool> levelShown;
  QObject::connect(&w, &frmGrid::statusPrinted, &w, [&](const QString& text) {
    if (!text.contains("taking data")) return;
    seen.push_back(drawn());
    levelShown.push_back(!level->isHidden() && w.view("graColloidAttenuation")->isHidden());
  });
  ui::press(w.ctl<QPushButton>("cmdStart"));
  // 3 frequencies x (reference + 2 gaps); the status line is printed for gaps 1 and 2.
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(levelShown, std::vector<bool>(6, true));
  EXPECT_EQ(level->BottomTitle(), "Frequency, MHz");
  EXPECT_FALSE(w.view("graColloidAttenuation")->isHidden());
  EXPECT_TRUE(level->isHidden());
}

TEST_F(GridLoopTest, MaskedPointsAreSkippedAndKeepTheirBits) {
  NextMaskValid = 1;
  frmGrid::arrays.RunMask.redim(1, 3, 0, 2);
  for (int f = 1; f <= 3; ++f) frmGrid::arrays.RunMask(f, 2).flags = 2;
  frmGrid::arrays.RunMask(1, 1).flags = 1;
  frmGrid::arrays.RunMask(2, 1).flags = GridFlags::NoTimeOfFlight | GridFlags::TimeOfFlightNotTaken | 1;
  ThisGrid.RunLevel = 2;
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  // Only the mask bits come over, and skipping adds no time-of-flight or pulse bits.
  for (int f = 1; f <= 3; ++f) EXPECT_EQ(SensorLevel(f, 1).flags, f <= 2 ? 1 : 0) << f;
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

TEST_F(GridLoopTest, AConductivityGridTakesItsValueFromTheNonAqueousProbe) {
  auto board = std::make_shared<sim::SimDaq>();
  board->nonAqProbe->liquidConductivitySm = 3e-9;
  daq::InstallUniversalLibrary(board);
  WireNonAqProbe();
  main().build({{ui::Kind::TextBox, "txtConductivity", "", 0, 2400, 1215, 285}});
  gNonAqConductivityRevision = "ZQI";
  gComponentStatus[ComponentIndex::NonAqConductivity] = 1;
  gComponentStatus[ComponentIndex::AqConductivity] = 0;  // the grid then ends
  ThisGrid.param = 2;
  auto& probe = ui::Forms::get<frmConductivityProbe>();
  probe.cmbTimes()->setCurrentIndex(3);
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  EXPECT_EQ(probe.cmbTimes()->currentText(), "1");
  EXPECT_EQ(probe.graNonaqCond()->NumPoints(), 1);
  const QString text = main().ctl<QLineEdit>("txtConductivity")->text();
  EXPECT_EQ(text, probe.box("txtConductivity")->text());
  EXPECT_NEAR(rt::Val(text), 3e-9, 1e-10);
  ui::Forms::unloadAll();
  run::InstallNonAqProbe(nullptr);
  daq::InstallUniversalLibrary(nullptr);
}

TEST_F(GridLoopTest, NoGapReachingTheRunLevelMovesOnlyToTheLastGap) {
  ThisGrid.gnum = 3;
  ThisGrid.ghi = 6;
  ThisGrid.RunLevel = 3;  // every mask is 0
  std::vector<QString> moves;
  QObject::connect(motor().ctl<QPushButton>("cmdGo"), &QPushButton::clicked,
                   [&] { moves.push_back(motor().cmbGapDesired()->currentText()); });
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  EXPECT_EQ(moves, (std::vector<QString>{rt::CStrSng(Gap(3))}));  // the preset, and no move for gaps 1 and 2
  EXPECT_FALSE(panelShowed("Measuring Attenuation - Gap set to"));
  for (int f = 1; f <= 3; ++f)
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(SensorLevel(f, g).status, GridStatus::NotMeasured) << f << g;
}

// The reference points: the reference channel, no gate delay, no mask line.
TEST_F(GridLoopTest, ReferencePointsUseTheReferenceChannelWithoutGateDelayOrMaskLine) {
  ui::press(grid().ctl<QPushButton>("cmdStart"));  // loads the point window as a run does
  ASSERT_NE(ui::Forms::loaded<frmPoint>(), nullptr);
  std::map<int, std::set<int>> muxByGap;
  QObject::connect(ui::Forms::loaded<frmPoint>()->ctl<QPushButton>("cmdStart"), &QPushButton::clicked,
                   [&] { muxByGap[ThisGrid.gn].insert(uint16_t(pc.Mux)); });
  int referenceLines = 0;
  QObject::connect(&grid(), &frmGrid::statusPrinted, [&](const QString& text) {
    if (ThisGrid.gn == 0 && text.startsWith("Run Level")) ++referenceLines;
  });
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  EXPECT_EQ(muxByGap, (std::map<int, std::set<int>>{{0, {0x2000}}, {1, {0x8020}}, {2, {0x8020}}}));
  EXPECT_EQ(referenceLines, 0);
  for (int f = 1; f <= 3; ++f) {
    EXPECT_EQ(SensorLevel(f, 0).CGDelayOptimum, 0) << f;
    EXPECT_EQ(SensorLevel(f, 0).flags & (GridFlags::NoTimeOfFlight | GridFlags::TimeOfFlightNotTaken),
              GridFlags::TimeOfFlightNotTaken) << f;
  }
}

// The settling wait after a move counts whole seconds on the program clock.
TEST_F(GridLoopTest, SettlingWaitsUntilEnoughWholeSecondsHavePassed) {
  const struct {
    float equilibrateS;
    qint64 waitedMs;
    const char* shown;
  } cases[] = {{0.5f, 0, nullptr}, {1.0f, 0, nullptr}, {1.5f, 2000, " - Waiting 2 seconds"},
               {2.0f, 2000, " - Waiting 2 seconds"}, {2.5f, 3000, " - Waiting 3 seconds"}};
  for (const auto& c : cases) {
    main().panel->setText("Gap");
    panelTexts.clear();
    const qint64 t0 = clk::ElapsedMs();
    run::SettleAfterGapMove(c.equilibrateS);
    EXPECT_EQ(clk::ElapsedMs() - t0, c.waitedMs) << c.equilibrateS;
    if (c.shown) EXPECT_EQ(panelTexts, (std::vector<QString>{QString("Gap") + c.shown, "Gap"})) << c.equilibrateS;
    else EXPECT_TRUE(panelTexts.empty()) << c.equilibrateS;
  }
}

// "SingleGrid" waits after the reduction, for a grid of any type; a reference grid is reduced
// too, and its column marked not computed since that reduction gives no results.
TEST_F(GridLoopTest, SingleGridWaitsAfterTheReductionOfEveryType) {
  for (int param : {1, 0}) {
    ThisGrid = SmallAttenuationGrid();
    ThisGrid.param = param;
    markColumn(0x7FF);
    frmSet& menu = set();
    menu.SetLoopRunningMenu();
    menu.menu("mnuRBreak")->trigger();
    menu.menu("mnuRSingleGrid")->trigger();
    bool finished = false;
    QObject::connect(&grid(), &frmGrid::statusPrinted, [&](const QString& text) {
      if (text == "Finished Calculating Arrays") finished = true;
    });
    std::vector<bool> waits;  // whether the reduction had finished, at each wait
    clk::Timer operatorTurns;
    operatorTurns.setInterval(500);
    ui::onTimer(&operatorTurns, [&] {
      if (RunMode != 0 || !run::LoopRunning(run::Loop::Grid)) return;
      waits.push_back(finished);
      menu.menu("mnuRRestart")->trigger();
    });
    operatorTurns.setEnabled(true);
    ui::press(grid().ctl<QPushButton>("cmdStart"));
    operatorTurns.setEnabled(false);
    EXPECT_EQ(waits, std::vector<bool>{true}) << param;
    if (param == 0) EXPECT_EQ(m.GridResults(1, 1).status, GridStatus::NotComputed);
    else EXPECT_EQ(m.GridResults(1, 1).status, frmGrid::arrays.ColloidLoss(1, 0).status);
    QObject::disconnect(&grid(), &frmGrid::statusPrinted, nullptr, nullptr);
  }
}

// While the experiment loop runs, the grid window's Start measures only for the loop's own
// press; a press that meets a running grid loop is refused and says so.
TEST_F(GridLoopTest, TheGridStartWhileTheExperimentLoopRuns) {
  const struct {
    bool experiment, ownPress, gridRunning;
    bool measures, refused;
  } cases[] = {{true, false, false, false, false},
               {true, true, false, true, false},
               {true, true, true, false, true},
               {false, true, true, false, true},
               {false, false, false, true, false}};
  for (const auto& c : cases) {
    int points = 0;
    QObject::connect(&grid(), &frmGrid::statusPrinted, [&](const QString& text) {
      if (text.contains("taking data")) ++points;
    });
    std::optional<run::LoopMark> experiment, gridLoop;
    if (c.experiment) experiment.emplace(run::Loop::Experiment);
    if (c.gridRunning) gridLoop.emplace(run::Loop::Grid);
    bool refused = false;
    if (c.ownPress) {
      run::GridStartPress press;
      ui::press(grid().ctl<QPushButton>("cmdStart"));
      refused = press.refused();
    } else {
      ui::press(grid().ctl<QPushButton>("cmdStart"));
    }
    EXPECT_EQ(points > 0, c.measures) << c.experiment << c.ownPress << c.gridRunning;
    EXPECT_EQ(refused, c.refused) << c.experiment << c.ownPress << c.gridRunning;
    QObject::disconnect(&grid(), &frmGrid::statusPrinted, nullptr, nullptr);
  }
}

// The set-up window's Start during a grid loop is refused: the grid and its column stay the
// loop's, and no record is written.
TEST_F(GridLoopTest, TheExperimentStartDuringAGridLoopIsRefused) {
  InstallGridExperimentLoop();
  for (int i = 1; i <= 4; ++i) GridDef(i) = SmallAttenuationGrid();
  GridDef(2).param = 3;
  m.Snum = 2;
  m.RepeatCount = 1;
  m.CurrentGrid = 1;
  markColumn(0x7FF);
  int tries = 0;
  QObject::connect(&grid(), &frmGrid::statusPrinted, [&](const QString& text) {
    if (!text.contains("taking data") || ThisGrid.gn != 1 || ThisGrid.fn != 2) return;
    ++tries;
    set().menu("mnuRStart")->trigger();
  });
  ui::press(grid().ctl<QPushButton>("cmdStart"));
  InstallExperimentLoop(nullptr);
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(m.CurrentGrid, 1);
  EXPECT_EQ(ThisGrid.param, 1);
  EXPECT_EQ(main().writes, 0);
  EXPECT_EQ(m.GridResults(1, 1).status, frmGrid::arrays.ColloidLoss(1, 0).status);  // reduced and stored
}

// The grid window's Start pressed in the experiment loop's wait after its grids does not
// measure over the results its record is about to store.
TEST_F(GridLoopTest, TheGridStartInTheExperimentLoopsWaitIsRefused) {
  GridDef(1) = SmallAttenuationGrid();
  m.Snum = 1;
  m.RepeatCount = 1;
  int grids = 0;
  QObject::connect(&grid(), &frmGrid::statusPrinted, [&](const QString& text) {
    if (text.startsWith("Using Given Sound Speed")) ++grids;
  });
  bool pressed = false;
  clk::Timer operatorTurns;
  operatorTurns.setInterval(200);
  ui::onTimer(&operatorTurns, [&] {
    if (grids != 1 || pressed || run::LoopRunning(run::Loop::Grid)) return;
    pressed = true;
    ui::press(grid().ctl<QPushButton>("cmdStart"));
  });
  operatorTurns.setEnabled(true);
  run::ExperimentLoop([]() -> ui::Form& { return grid(); });
  operatorTurns.setEnabled(false);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(grids, 1);
  EXPECT_EQ(main().writes, 1);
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
