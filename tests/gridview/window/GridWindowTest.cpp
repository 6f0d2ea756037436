/*
 * Drives the grid window through its menu items, boxes and buttons, and checks what ends up in its
 * labels, in the shared arrays and in the files of the program folder. ThisGrid, SensorLevel,
 * Freq, Gap and the parameter arrays are globals that the tests fill and the window reads, so
 * values have to be set before the window loads or a reduction starts. The usual path is to
 * simulate a grid and then recalculate it. Both can block with the event loop running, so queued
 * calls and a timer, set up beforehand, act as the operator.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include "gridview/frmGrid.h"
#include "platform/Chart.h"
#include "platform/NumberForms.h"
#include "protocol/ProtocolTestSupport.h"
#include "state/reduction/ReductionParams.h"
#include "state/reduction/ReductionState.h"
#include "platform/Clock.h"
#include "state/run/GridArrays.h"
#include "state/run/RunState.h"

namespace {

// Gives the tests the window and a way past the modal setup editor, which otherwise would hold up
// a simulation started from the menu.
class GridWindowTest : public ProtocolTest {
 protected:
  frmGrid& grid() { return ui::Forms::get<frmGrid>(); }
  // Loads the setup editor (its load turns the event loop) and closes it with Cancel once
  // the simulation shows it modally.
  static void whileEditorOpen(const std::function<void()>& then = {}) {
    // The editor is loaded here, ahead of time, because its load processes events: if it loaded
    // later, the queued call could run before the editor is on screen. Call this before the menu
    // item that opens the editor, as that call returns after the editor has closed.
    ui::Forms::get<FrmMeasProt>();
    QMetaObject::invokeMethod(
        qApp,
        [then] {
          auto* editor = ui::Forms::loaded<FrmMeasProt>();
          // Without this test a simulation that did not open the editor would end in a null
          // pointer; now it is reported as a failure and the test goes on.
          if (!editor) {
            ADD_FAILURE() << "the setup editor did not open";
            return;
          }
          // The caller's step runs while the editor is still open, then Cancel ends its modal loop
          // and the simulation continues.
          if (then) then();
          editor->Cancel_Click();
        },
        Qt::QueuedConnection);
  }
};

TEST_F(GridWindowTest, LoadingSetsTheSimulationDefaultsAndTheReductionLimits) {
  // These values have to stand before grid() is called, because loading the window copies the
  // protocol's grid and takes its limits over into the reduction parameters.
  m.CurrentGrid = 1;
  GridDef(1).SNMin = 35;
  GridDef(1).MaxPolyDegree = 3;
  DataReductionParams(13) = 0.5f;
  frmGrid& w = grid();
  EXPECT_EQ(ThisGrid, GridDef(1));  // the construction shows the protocol's current grid
  const float sim[] = {1500, 0, 0.3f, 1, 1, 0.3f, 1, 3, 3, 0};
  // The parameters count from 1 and the table from 0, hence i - 1.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(SimulationParams(i), sim[i - 1]) << i;
  EXPECT_EQ(DataReductionParams(1), 3);
  EXPECT_EQ(DataReductionParams(2), 20);
  EXPECT_EQ(DataReductionParams(3), 1);
  // The minimum ratio of 35 that was set in the grid definition arrives here.
  EXPECT_EQ(DataReductionParams(4), 35);
  EXPECT_EQ(DataReductionParams(12), 3);
  EXPECT_EQ(DataReductionParams(13), 0.5f);  // left for the grid loop
  // There is nothing to calculate yet; the item is enabled once a grid has been simulated.
  EXPECT_FALSE(w.menu("mnuTCalculateArrays")->isEnabled());
  // Hidden and always on: every reduction ends by redrawing.
  EXPECT_TRUE(w.menu("mnuTGraphWhenDone")->isChecked());
  EXPECT_FALSE(w.menu("mnuTGraphWhenDone")->isVisible());
  for (const char* item : {"mnuTGraphEachPass", "mnuTMBAtten", "mnuTWriteVelocityFile",
                           "mnuTMBZeta", "mnuTWriteCviFile", "mnuFViewPreviousRawData", "mnuTSinglePass",
                           "mnuTNextStep", "mnuTGraphEachFrequency", "mnuTShowReasons"})
    EXPECT_FALSE(w.menu(item)->isChecked()) << item;
  for (const char* item : {"mnuTSinglePass", "mnuTNextStep", "mnuTGraphEachFrequency", "mnuTShowReasons"})
    EXPECT_TRUE(w.menu(item)->isCheckable()) << item;
  EXPECT_FALSE(w.ctl<QCheckBox>("chkCalibrateCviSpectra")->isChecked());
}

// The texts are compared exactly, with the trailing and double blanks they contain.
TEST_F(GridWindowTest, TheTestMenuOffersItsItemsInOrderWithTheirSeparators) {
  QStringList shown;
  for (QAction* a : grid().menu("mnuTest")->menu()->actions())
    if (a->isVisible()) shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
  const QStringList expected = {"Re-CalculateArrays",
                                "-",
                                "Simulate SensorLevel() Data ",
                                "Single Step each pass",
                                "Next Step",
                                "-",
                                "Show polynomial fit",
                                "Show graphs during atten analysis",
                                "Show graphs after each analysis pass",
                                "Show message boxes - during &Attenuation",
                                "Show message Boxes - during &Zeta Potential",
                                "Show message Boxes - during &Velocity",
                                "Show reasons for regression failure ",
                                "-",
                                "Write precision Velocity to file in single gap mode",
                                "Write Sound Speed details to file  'SoundSpeed.csv'",
                                "write Velocity details to file Velocity.csv",
                                "Write Atten details to file 'AttenTest.csv'",
                                "Write CVI details to file 'CviTest.csv'"};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(grid().menu("mnuTNextStep")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(grid().menu("mnuTCalculateArrays")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
}

// The menu path end to end: the setup editor, the first grid simulated, then reduced.
TEST_F(GridWindowTest, SimulateThenRecalculateTheFirstGrid) {
  SetDefaultProtocol();
  frmGrid& w = grid();
  // Must stand before the trigger, which does not return until the editor is closed.
  whileEditorOpen();
  w.menu("MnuTGetSimulatedData")->trigger();
  EXPECT_EQ(ThisGrid, GridDef(1));
  EXPECT_EQ(w.StatusText(), "Generating Simulated Attenuation data for this grid");
  // The first grid of the default protocol has 18 frequencies and 21 gaps. The lists in the window
  // are filled from the same grid, and the gap list leaves out the reference, so it has 21 entries
  // although the array's rows run from 0 to 21.
  EXPECT_EQ(SensorLevel.ubound(1), 18);
  EXPECT_EQ(SensorLevel.ubound(2), 21);
  EXPECT_EQ(w.ctl<QListWidget>("ListFreq")->count(), 18);
  EXPECT_EQ(w.ctl<QComboBox>("cmbGap")->count(), 21);
  ASSERT_TRUE(w.menu("mnuTCalculateArrays")->isEnabled());

  // Ticked here so that the check after the reduction means something: the box asks for one
  // calibration and is cleared by the run that uses it.
  w.ctl<QCheckBox>("chkCalAcousticFixedGap")->setChecked(true);
  w.menu("mnuTCalculateArrays")->trigger();
  EXPECT_EQ(w.StatusText(), "Finished Calculating Arrays");
  EXPECT_EQ(w.ctl<QLabel>("lblParam")->text(), "Attenuation Measurement");
  // The menu follows the type of the grid: for attenuation the dynamic mobility phase is disabled
  // and the time of flight stays enabled.
  EXPECT_FALSE(w.menu("mnuVDynMobPhase")->isEnabled());
  EXPECT_TRUE(w.menu("mnuVTimeofFlight")->isEnabled());
  EXPECT_FALSE(w.ctl<QCheckBox>("chkCalAcousticFixedGap")->isChecked());
  EXPECT_EQ(frmGrid::arrays.SensorLoss.ubound(2), 21);
}

TEST_F(GridWindowTest, RecalculatePressedDuringAReductionIsIgnored) {
  SetDefaultProtocol();
  frmGrid& w = grid();
  whileEditorOpen();
  w.menu("MnuTGetSimulatedData")->trigger();
  // With this on, a reduction adds one line to velocity.csv, so the number of line ends tells how
  // many reductions really ran.
  w.menu("mnuTWriteVelocityFile")->setChecked(true);
  int pressesSeen = 0;
  bool startRefused = false;
  // Pressed again while the first reduction waits with the event loop running.
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        // Adds 1 only if a reduction is under way at this moment. If the call came too early or
        // too late the sum would stay 0, and the test would fail instead of passing without having
        // tested anything.
        pressesSeen += w.reducing();
        w.menu("mnuTCalculateArrays")->trigger();
        // Nor is a grid measured into the arrays being reduced.
        run::GridStartPress press;
        ui::press(w.ctl<QPushButton>("cmdStart"));
        startRefused = press.refused();
      },
      Qt::QueuedConnection);
  w.menu("mnuTCalculateArrays")->trigger();
  EXPECT_EQ(pressesSeen, 1);
  EXPECT_TRUE(startRefused);
  // One line after two presses: the one made during the reduction did not run and was not kept for
  // later either. The second line below shows that the item works again once the first run has
  // ended.
  EXPECT_EQ(readProgramFile("velocity.csv").count("\r\n"), 1);
  w.menu("mnuTCalculateArrays")->trigger();
  EXPECT_EQ(readProgramFile("velocity.csv").count("\r\n"), 2);
}

// The window's calibration box asks for one calibration: the CVI reduction clears it.
TEST_F(GridWindowTest, ACviReductionCalibratesOnceFromTheWindowsBox) {
  frmGrid& w = grid();
  DataReductionParams(4) = 10;
  DataReductionParams(5) = -100;
  DataReductionParams(6) = 200;
  IC(48) = 1e10f;
  IC(82) = IC(83) = 1;
  IC(158) = 25;
  IC(157) = 4;
  m.MeasConditions.Temp = 30;  // expected phase change 20 degrees
  ThisGrid.param = 3;
  ThisGrid.fnum = 2;
  ThisGrid.gnum = 3;
  // The simulation is skipped, so the arrays are given their bounds here: frequencies from 1, gaps
  // from 0 for the reference.
  Freq.redim(1, 2);
  Freq(1) = 3;
  Freq(2) = 5;
  Gap.redim(0, 3);
  SensorLevel.redim(1, 2, 0, 3);
  // A plain pattern that is the same for both frequencies apart from a phase offset: the magnitude
  // falls by 10 per gap, the phase rises by 20. For f = 2 and g = 3 that is -30 and 160.
  for (int f = 1; f <= 2; ++f)
    for (int g = 0; g <= 3; ++g) {
      SensorLevel(f, g).magnitude = g == 0 ? 0.0f : -10.0f * g;
      SensorLevel(f, g).phase = 50.0f * f + 20.0f * g;
      SensorLevel(f, g).SN = 60;
    }
  w.ctl<QCheckBox>("chkCalibrateCviSpectra")->setChecked(true);
  w.CalculateArrays();
  EXPECT_FALSE(w.ctl<QCheckBox>("chkCalibrateCviSpectra")->isChecked());
  EXPECT_EQ(w.ctl<QLabel>("lblParam")->text(), "CVI measurement");
  EXPECT_FLOAT_EQ(IC(156), 40);  // the first frequency's buffer/colloid phase
  // At the calibration the transducer phase is the 90-degree step nearest the expected change.
  EXPECT_NEAR(frmGrid::arrays.SensorLoss(1, 0).phase, 0, 1e-4);
  EXPECT_EQ(frmGrid::arrays.ColloidLoss(2, 0).status, 0);
  // The box is clear now, so this run uses the calibration the first one stored. As both
  // frequencies were given the same magnitudes, their calibrated results must agree to one part in
  // ten thousand.
  w.CalculateArrays();
  EXPECT_NEAR(frmGrid::arrays.ColloidLoss(2, 0).magnitude, frmGrid::arrays.ColloidLoss(1, 0).magnitude,
              1e-4 * frmGrid::arrays.ColloidLoss(1, 0).magnitude);
}

// "Single Step each pass": the reduction waits before passes 2 and 3 until "Next Step" is
// clicked, and removes its mark each time.
TEST_F(GridWindowTest, SingleStepPausesUntilNextStep) {
  SetDefaultProtocol();
  frmGrid& w = grid();
  whileEditorOpen();
  w.menu("MnuTGetSimulatedData")->trigger();
  w.menu("mnuTSinglePass")->trigger();
  ASSERT_TRUE(w.menu("mnuTSinglePass")->isChecked());
  QStringList pauses;
  clk::Timer operatorClicks;
  // Plays the operator. It fires while the trigger below is still blocked in the reduction, which
  // works because the pause keeps the event loop running.
  QObject::connect(&operatorClicks, &clk::Timer::timeout, [&] {
    // Does nothing unless the reduction is paused, and leaves a "Next Step" that is already marked
    // alone; a second click would take the mark off again.
    if (!w.StatusText().startsWith("Paused") || w.menu("mnuTNextStep")->isChecked()) return;
    // The status text may still show the old pause for a moment after the release. The text
    // contains the pass number, so an unchanged text means the same pause and must not be answered
    // twice.
    if (!pauses.isEmpty() && pauses.last() == w.StatusText()) return;  // this pause was released
    pauses << w.StatusText();
    w.menu("mnuTNextStep")->trigger();
  });
  operatorClicks.setInterval(500);
  operatorClicks.setEnabled(true);
  w.menu("mnuTCalculateArrays")->trigger();
  // Stopped before the results are read, so that no further tick can click.
  operatorClicks.setEnabled(false);
  EXPECT_EQ(pauses, (QStringList{"Paused before Starting Attenuation Pass  2",
                                 "Paused before Starting Attenuation Pass  3"}));
  EXPECT_FALSE(w.menu("mnuTNextStep")->isChecked());
  EXPECT_EQ(w.StatusText(), "Finished Calculating Arrays");
}

TEST_F(GridWindowTest, ShowReasonsMovesTheRejectFrameOnScreen) {
  frmGrid& w = grid();
  auto* frame = w.ctl<QWidget>("fraReject");
  // The position is kept in pixels, so 10000 twips are converted there and back to get the value
  // that can really be read from the widget.
  const int offScreen = ui::toTwips(ui::toPixels(10000));  // whole pixels
  EXPECT_EQ(ui::twipsGeometry(frame).left(), offScreen);
  EXPECT_EQ(w.indices("lblReject"), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(w.ctl<QLabel>("lblReject", 6)->text(), "6");
  w.menu("mnuTShowReasons")->trigger();
  EXPECT_TRUE(w.menu("mnuTShowReasons")->isChecked());
  EXPECT_EQ(ui::twipsGeometry(frame).left(), 5115);
  // The same item takes the frame away again, back to the place where it started.
  w.menu("mnuTShowReasons")->trigger();
  EXPECT_EQ(ui::twipsGeometry(frame).left(), offScreen);
}

TEST_F(GridWindowTest, TheRejectLegendShowsEachReasonsColourAndTip) {
  frmGrid& w = grid();
  const struct {
    QColor colour;
    const char* tip;
  } legend[] = {{{128, 255, 128}, "Colloid loss measured at < 2 gaps "},
                {{255, 255, 0}, "Residuals too large"},
                {{255, 128, 128}, "Sensor loss too large in transducer notch"},
                {{192, 255, 255}, "Estimated colloid attenuation error > limit"},
                {{255, 255, 255}, ""},
                {{224, 224, 224}, ""},
                {{192, 192, 255}, ""}};
  for (int i = 0; i < 7; ++i) {
    const QLabel* label = w.ctl<QLabel>("lblReject", i);
    // A label paints its palette's window colour only when this is on, so the colour in the
    // palette alone would not prove that it can be seen.
    EXPECT_TRUE(label->autoFillBackground()) << i;
    EXPECT_EQ(label->palette().color(QPalette::Window), legend[i].colour) << i;
    EXPECT_EQ(label->toolTip(), legend[i].tip) << i;
  }
}

// The phase-velocity search draws each trial's average error and each new best in the
// "Global Search" frame's chart, the values its labels show last.
TEST_F(GridWindowTest, TheVelocitySearchDrawsItsErrorsInTheGlobalSearchChart) {
  SetDefaultProtocol();
  frmGrid& w = grid();
  whileEditorOpen();
  w.menu("MnuTGetSimulatedData")->trigger();
  // Found by its object name, and then checked to sit in the search frame, which the velocity view
  // shows.
  auto* chart = w.findChild<ui::Chart*>("graVelError");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->parentWidget(), w.ctl<QWidget>("FraSoundSpeedSearch"));
  // The item is not visible in the menu, so its mark is set directly; the reduction reads it and
  // runs the search.
  w.menu("MnuTCalculatePhaseVelocity")->setChecked(true);
  w.menu("mnuTCalculateArrays")->trigger();
  EXPECT_EQ(w.StatusText(), "Finished Calculating Arrays");
  w.mnuVVelocity_Click();
  EXPECT_FALSE(chart->drawnPieces(1).isEmpty());
  EXPECT_FALSE(chart->drawnPieces(2).isEmpty());
  // The labels keep the values of the last trial, so they are compared with the chart's last
  // point, in the labels' own number format. Set 1 holds the error of each trial and set 2 the
  // best so far.
  const int last = chart->NumPoints();
  EXPECT_EQ(rt::Format(chart->pointValue(1, last), "##0.0"), w.ctl<QLabel>("LblError")->text());
  EXPECT_EQ(rt::Format(chart->pointValue(2, last), "##0.0"), w.ctl<QLabel>("lblBestError")->text());
}

TEST_F(GridWindowTest, ClosingOnlyHidesTheWindow) {
  frmGrid& w = grid();
  w.show();
  w.close();
  EXPECT_TRUE(w.isHidden());
  // The same object must still be registered as loaded, so its data and settings are there when it
  // is shown again.
  EXPECT_EQ(ui::Forms::loaded<frmGrid>(), &w);
}

}  // namespace

namespace {

// Each switch-on appends three empty lines and the header to the one test file, whatever
// the case of its name; a switch-off writes nothing.
TEST_F(GridWindowTest, TheAttenuationTestFileSwitchWritesTheHeaderEachTimeItGoesOn) {
  frmGrid& w = grid();
  // The file exists beforehand with some content and its name in another case. The header has to
  // go to the end of this file, with the old line kept, and not into a second file.
  writeProgramFile("attentest.CSV", "kept\r\n");
  QAction* item = w.menu("mnuTWriteAttenFile");
  const QByteArray header = "\r\n\r\n\r\nDate,Time,Elapsed,Temp,Freq,Ref Magn,Ref Phase,Ref SN,gap1 magn,gap1 phase,"
                            "gap1 SN,gap2 Magn,gap2 Phase,gap2 SN,gap3 magn,gap3 ph,gap3 SN,? magn,? phase,  ,   ,   ,   \r\n";
  // On, off, on: the two times it goes on give two headers, and the time it goes off between them
  // must add nothing.
  item->trigger();
  EXPECT_TRUE(item->isChecked());
  item->trigger();
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_EQ(readProgramFile("attentest.CSV"), "kept\r\n" + header + header);
  // These items stay in the window but out of sight, and must start without a mark, since a user
  // could not take it off.
  for (const char* hidden : {"MnuTCalculatePhaseVelocity", "mnuTGraphVelocityRegression", "mnuFSaveVelocityData"}) {
    EXPECT_FALSE(w.menu(hidden)->isVisible()) << hidden;
    EXPECT_FALSE(w.menu(hidden)->isChecked()) << hidden;
  }
}

}  // namespace
