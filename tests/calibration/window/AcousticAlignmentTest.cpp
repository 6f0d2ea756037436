// The acoustic alignment on the simulated instrument: the load and the gap, OK's set-up of
// the panel and the gate, the bar rules, the two options' rows, the menu item while the
// window is open, and Close (and the close box) with and without a repeated collection.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <cmath>
#include <memory>

#include "acquisition/PointMeasurement.h"
#include "calibration/wizards/frmAcousticAlignment.h"
#include "devices/motion/frmMotor.h"
#include "main/CalibrationMenu.h"
#include "main/Wiring.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "run/control/RunTestSupport.h"
#include "sp/ApplyPoint.h"
#include "support/SimulatedInstrument.h"
#include "support/TestAlignmentBargraph.h"

namespace {

const char* const kItem = "mnuCAcousticAlign";
const char* const kRepeat = "mnuTDRepeatCollectPoint";

class AcousticAlignmentTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    instrument.install();
    // The sensor out of line in both adjustments, as the operator finds it.
    cell().alignment.xTurns = 0.5;
    cell().alignment.yTurns = -0.5;
    WireAcousticCalibrations();
    // Every repeated collection reaches the bar graph through the hook; the test's operator
    // acts after the pass it names.
    bargraph = std::make_unique<TestAlignmentBargraph>([this] {
      ++passes;
      if (afterPass) afterPass(passes);
    });
    w().menu(kItem)->setVisible(true);
    w().menu(kItem)->setEnabled(true);
  }
  void TearDown() override {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    bargraph.reset();
    run::SetRunEndWizardNext("mnuCAcousticGeom", nullptr);
    InstallCalibrationWindow("mnuCAcousticGeom", nullptr);
    InstallCalibrationWindow(kItem, nullptr);
    RunControlTest::TearDown();
    instrument.remove();
  }
  sim::SimCell& cell() { return *instrument.sp->cellPtr(); }
  frmSignalProcessor& sp() { return ui::Forms::get<frmSignalProcessor>(); }
  frmAcousticAlignment* open() {
    w().menu(kItem)->trigger();
    return ui::Forms::loaded<frmAcousticAlignment>();
  }
  // Ends the repeated collection after `n` passes (the operator unticks the item).
  void stopAfter(int n) {
    afterPass = [this, n](int pass) {
      if (pass >= n) sp().setTicked(kRepeat, false);
    };
  }
  QString level() { return sp().lblOutputData(6)->text(); }
  QString row(frmAcousticAlignment* a, int option) {
    return a->TxtValue(option)->text() + "|" + a->TxtValue(option + 2)->text();
  }
  frmAcousticAlignment* openAtTheGap() {
    frmAcousticAlignment* a = open();
    if (a && !waitForTheGap()) ADD_FAILURE() << "the gap did not reach its maximum: " << cell().gapMm;
    return a;
  }
  static double bar(frmAcousticAlignment* a, int point) { return a->Graph1()->pointValue(1, point); }
  // The operator waits for the gap to reach its maximum before pressing OK.
  bool waitForTheGap() {
    for (int k = 0; k < 300 && std::abs(cell().gapMm - 15) > 0.01; ++k) clk::WaitMs(1000);
    return std::abs(cell().gapMm - 15) <= 0.01;
  }

  SimulatedInstrument instrument;
  int passes = 0;
  std::function<void(int)> afterPass;
  std::unique_ptr<TestAlignmentBargraph> bargraph;
};

// What the board received: the 30 option's synthesizers and channel, the timing, and the
// conversion gate moved from the preset 212 onto the arrival at the largest gap.
TEST_F(AcousticAlignmentTest, OkPresetsThePanelAndPutsTheGateOnTheArrival) {
  frmAcousticAlignment* a = open();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(w().menu(kItem)->isChecked());
  EXPECT_TRUE(a->caption().startsWith("Acoustic Alignment - "));
  // The box shows each line end as one.
  EXPECT_EQ(a->TxtAlignmentInstructions()->toPlainText(), "Wait till any gap movement has completed.\n\nThen press button OK");
  EXPECT_TRUE(ui::Forms::get<frmMotor>().optGap(3)->isChecked());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  ASSERT_TRUE(waitForTheGap());
  const double arrival = cell().arrivalDelay100ns();
  ASSERT_GT(std::abs(arrival - 212), 3) << "the preset is off the arrival";
  stopAfter(2);
  const QDateTime before = clk::Now();
  ui::press(a->cmdOK());
  EXPECT_GE(before.msecsTo(clk::Now()), 3000) << "the 30 set-up's pause";
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(a->cmdOK()->isHidden());
  const QStringList lines = a->TxtAlignmentInstructions()->toPlainText().split("\n");
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(lines.front(), "Adjust x and Y for best signal");
  EXPECT_EQ(lines[4], " ");
  EXPECT_EQ(lines.back(), "When you have best adjustment, select 90MHz ");
  EXPECT_DOUBLE_EQ(instrument.sp->lo1Mhz(), 170.5);
  EXPECT_DOUBLE_EQ(instrument.sp->lo2Mhz(), 140.0);
  EXPECT_EQ(instrument.sp->muxWord() & 0xFFFF, 0x8020);
  EXPECT_EQ(instrument.sp->period100ns(), 700);
  EXPECT_EQ(instrument.sp->tgWidth100ns(), 25);
  EXPECT_EQ(instrument.sp->rgDelay100ns(), 91);
  EXPECT_EQ(instrument.sp->rgWidth100ns(), 512);
  EXPECT_NEAR(instrument.sp->cgDelay100ns(), arrival, 1.5);
  EXPECT_TRUE(sp().check("chkRefresh")->isChecked());
  EXPECT_FALSE(sp().ticked(kRepeat));
  // The level of the aligned set-up is the reference; both bars start at 1.
  const double cellLevel = cell().signal(0x8020, 30.5, instrument.sp->cgDelay100ns()).levelDbm;
  EXPECT_NEAR(a->ReferenceLevel, cellLevel, 0.5);
  EXPECT_FALSE(a->TxtValue(0)->text().trimmed().isEmpty());
  EXPECT_EQ(a->TxtValue(1)->text(), " ");
  EXPECT_EQ(a->TxtValue(3)->text(), " ");
  EXPECT_EQ(a->Graph1()->yRange(), QPointF(0, 3));
}

// The 90 option: LO1 "230.5", the measured 90.5 MHz.
TEST_F(AcousticAlignmentTest, TheNinetyOptionMeasuresAtNinetyMegahertz) {
  frmAcousticAlignment* a = openAtTheGap();
  stopAfter(1);
  ui::press(a->cmdOK());
  stopAfter(passes + 1);
  ui::press(a->optFreq(1));
  EXPECT_DOUBLE_EQ(instrument.sp->lo1Mhz(), 230.5);
  EXPECT_DOUBLE_EQ(instrument.sp->frequencyMhz(), 90.5);
  EXPECT_EQ(sp().cmbData(PanelField::Lo1)->currentText(), "230.5");
}

// The operator turns the adjustments: the best box and bar follow only a strictly higher
// level; the current ones every level.
TEST_F(AcousticAlignmentTest, TurningTheAdjustmentsRaisesTheBestBarOnlyOnAHigherLevel) {
  frmAcousticAlignment* a = openAtTheGap();
  std::vector<QString> best, current;
  afterPass = [&](int pass) {
    best.push_back(a->TxtValue(0)->text());
    current.push_back(a->TxtValue(2)->text());
    if (pass == 1) cell().alignment.xTurns = 0;    // better by 1 dB
    if (pass == 2) cell().alignment.xTurns = 1;    // worse
    if (pass == 3) cell().alignment.yTurns = 0;    // x 1, y 0: as good as the best so far
    if (pass >= 5) sp().setTicked(kRepeat, false);
  };
  ui::press(a->cmdOK());
  ASSERT_EQ(best.size(), 5u);
  const float ref = a->ReferenceLevel;
  // Pass 2 was measured with x aligned: 1 dB up.
  EXPECT_NEAR(rt::Val(current[1]) - ref, 1.0, 0.3);
  EXPECT_EQ(best[1], current[1]);
  EXPECT_NEAR(bar(a, 1), rt::Val(best[1]) - ref + 1, 1e-3);
  // Worse, then equal to the best: the best stays.
  EXPECT_LT(rt::Val(current[2]), rt::Val(best[1]));
  EXPECT_EQ(best[2], best[1]);
  EXPECT_EQ(best[4], best[1]);
  EXPECT_NEAR(bar(a, 2), rt::Val(current[4]) - ref + 1, 1e-3);
}

// The bar rules at a reference of -30 dBm, as a table of levels.
TEST_F(AcousticAlignmentTest, BarRules) {
  frmAcousticAlignment* a = open();
  struct Case {
    const char* level;
    const char* best;    // the best box afterwards
    double bestBar, currentBar;
  };
  // Each row starts from the bars at 1 and the best box at "-30.000".
  const Case cases[] = {
      {"-30.000", "-30.000", 1, 1},     // equal to the best: no change
      {"-30.500", "-30.000", 1, 0.5},   // lower
      {"-29.250", "-29.250", 1.75, 1.75},  // higher
      {"-31.500", "-30.000", 1, -0.5},  // more than 1 dB below: under the axis
      {"-27.000", "-27.000", 4, 4},     // more than 2 dB above: over the axis
      {"no level", "no level", 31, 31},  // no number counts as 0 dBm
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    a->ReferenceLevel = -30;
    a->TxtValue(0)->setText("-30.000");
    for (int p : {1, 2}) {
      a->Graph1()->setThisPoint(p);
      a->Graph1()->setGraphData(1);
    }
    sp().lblOutputData(6)->setText(c.level);
    a->MakeAcousticAlignmentBargraph();
    EXPECT_EQ(a->TxtValue(0)->text(), QString(c.best));
    EXPECT_EQ(a->TxtValue(2)->text(), QString(c.level));
    EXPECT_NEAR(bar(a, 1), c.bestBar, 1e-4);
    EXPECT_NEAR(bar(a, 2), c.currentBar, 1e-4);
    EXPECT_EQ(a->Graph1()->yRange(), QPointF(0, 3)) << "the axis stays at 0..3";
  }
}

// Each option sets up its own row and leaves the other's as it was.
TEST_F(AcousticAlignmentTest, EachOptionLeavesTheOtherRowAsItWas) {
  frmAcousticAlignment* a = openAtTheGap();
  stopAfter(2);
  ui::press(a->cmdOK());
  const QString row30 = row(a, 0);
  ASSERT_FALSE(a->TxtValue(0)->text().trimmed().isEmpty());
  // The 90 option while the repeated collection runs: its set-up is made inside the pass.
  afterPass = [&](int pass) {
    if (pass == 4) ui::press(a->optFreq(1));
    if (pass >= 6) sp().setTicked(kRepeat, false);
  };
  sp().setTicked(kRepeat, true);
  ui::press(sp().button("cmdCollectPoint"));
  EXPECT_EQ(row(a, 0), row30);
  EXPECT_FALSE(a->TxtValue(1)->text().trimmed().isEmpty());
  EXPECT_LT(rt::Val(a->TxtValue(1)->text()), rt::Val(a->TxtValue(0)->text())) << "more loss at 90 MHz";
  const QString row90 = row(a, 1);
  stopAfter(passes + 2);
  ui::press(a->optFreq(0));
  EXPECT_EQ(row(a, 1), row90);
}

// The menu item while the window is open only unticks it: the collection goes on and the
// boxes and bars stand still.
TEST_F(AcousticAlignmentTest, TheMenuItemWhileOpenOnlyStopsTheUpdates) {
  frmAcousticAlignment* a = openAtTheGap();
  QString currentThen;
  int collections = 0;
  afterPass = [&](int pass) {
    if (pass == 2) {
      w().menu(kItem)->trigger();
      currentThen = a->TxtValue(2)->text();
      cell().alignment.xTurns = 0;
    }
  };
  // The collection no longer calls the bar graph: the operator stops it after a while.
  clk::Timer watch;
  watch.setInterval(500);
  QObject::connect(&watch, &clk::Timer::timeout, [&] {
    if (passes >= 2 && ++collections > 20) sp().setTicked(kRepeat, false);
  });
  watch.setEnabled(true);
  ui::press(a->cmdOK());
  watch.setEnabled(false);
  EXPECT_FALSE(w().menu(kItem)->isChecked());
  EXPECT_EQ(ui::Forms::loaded<frmAcousticAlignment>(), a);
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(a->TxtValue(2)->text(), currentThen);
  EXPECT_NE(level(), currentThen) << "the collection went on with the better alignment";
}

TEST_F(AcousticAlignmentTest, CloseWithoutACollectionUnticksBothAndUnloads) {
  frmAcousticAlignment* a = open();
  QPointer<frmAcousticAlignment> window(a);
  sp().setTicked(kRepeat, true);
  const QDateTime before = clk::Now();
  ui::press(a->cmdClose());
  EXPECT_GE(before.msecsTo(clk::Now()), 2000);
  EXPECT_TRUE(!window || window->isUnloaded());
  EXPECT_FALSE(w().menu(kItem)->isChecked());
  EXPECT_FALSE(sp().ticked(kRepeat));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Close, or the close box, during the repeated collection: it ends after its pass, OK's
// handler returns without touching the window, and the bar-graph call finds no window.
TEST_F(AcousticAlignmentTest, CloseAndTheCloseBoxDuringTheCollectionEndIt) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox);
    passes = 0;
    frmAcousticAlignment* a = openAtTheGap();
    QPointer<frmAcousticAlignment> window(a);
    afterPass = [&](int pass) {
      if (pass != 2) return;
      if (closeBox) a->close();
      else ui::press(a->cmdClose());
    };
    ui::press(a->cmdOK());
    EXPECT_EQ(passes, 2);
    EXPECT_TRUE(!window || window->isUnloaded());
    EXPECT_FALSE(w().menu(kItem)->isChecked());
    EXPECT_FALSE(sp().ticked(kRepeat));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(sp().button("cmdCollectPoint")->isEnabled());
    clk::DoEvents();
    EXPECT_EQ(ui::Forms::loaded<frmAcousticAlignment>(), nullptr);
  }
}

// The program's own bar-graph call does nothing once the window is gone, even with both
// items ticked.
TEST_F(AcousticAlignmentTest, TheWiredBarGraphCallLeavesAClosedWindowAlone) {
  WireAcousticCalibrations();
  frmAcousticAlignment* a = open();
  ui::press(a->cmdClose());
  clk::DoEvents();
  w().menu(kItem)->setChecked(true);
  sp().setTicked(kRepeat, true);
  stopAfter(0);
  int collections = 0;
  clk::Timer watch;
  watch.setInterval(500);
  QObject::connect(&watch, &clk::Timer::timeout, [&] {
    if (++collections > 4) sp().setTicked(kRepeat, false);
  });
  watch.setEnabled(true);
  ui::press(sp().button("cmdCollectPoint"));
  watch.setEnabled(false);
  EXPECT_EQ(ui::Forms::loaded<frmAcousticAlignment>(), nullptr);
}

}  // namespace
