/*
 * Drives the grid window through its own menus, from loading through simulated data to the
 * reduction, and checks the window's controls, the shared grid arrays and the files written. A
 * reduction needs data first, so those tests set the default protocol, queue the closing of the
 * setup editor and only then trigger the simulation. Both the editor and a paused reduction hold
 * the calling code while the event loop runs, so whatever must happen meanwhile is queued or put
 * on a timer beforehand.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "gridview/frmGrid.h"
#include "protocol/ProtocolTestSupport.h"
#include "reduction/ReductionParams.h"
#include "reduction/ReductionState.h"
#include "platform/Clock.h"
#include "run/GridArrays.h"

namespace {

class GridWindowTest : public ProtocolTest {
 protected:
  frmGrid& grid() { return ui::Forms::get<frmGrid>(); }
  // Loads the setup editor (its load turns the event loop) and closes it with Cancel once
  // the simulation shows it modally.
  static void whileEditorOpen(const std::function<void()>& then = {}) {
    // Loading has to come before queueing: the event loop that turns during the load would
    // otherwise run the queued call early, and nothing would be left to close the editor once it
    // is shown modally.
    ui::Forms::get<FrmMeasProt>();
    QMetaObject::invokeMethod(
        qApp,
        [then] {
          auto* editor = ui::Forms::loaded<FrmMeasProt>();
          if (!editor) {
            ADD_FAILURE() << "the setup editor did not open";
            return;
          }
          if (then) then();
          editor->Cancel_Click();
        },
        Qt::QueuedConnection);
  }
};

TEST_F(GridWindowTest, LoadingSetsTheSimulationDefaultsAndTheReductionLimits) {
  // These are set before the window is first asked for, because its loading copies them: SNMin
  // goes to parameter 4 and MaxPolyDegree to parameter 12.
  ThisGrid.SNMin = 35;
  ThisGrid.MaxPolyDegree = 3;
  DataReductionParams(13) = 0.5f;
  frmGrid& w = grid();
  const float sim[] = {1500, 0, 0.3f, 1, 1, 0.3f, 1, 3, 3, 0};
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(SimulationParams(i), sim[i - 1]) << i;
  EXPECT_EQ(DataReductionParams(1), 3);
  EXPECT_EQ(DataReductionParams(2), 20);
  EXPECT_EQ(DataReductionParams(3), 1);
  EXPECT_EQ(DataReductionParams(4), 35);
  EXPECT_EQ(DataReductionParams(12), 3);
  EXPECT_EQ(DataReductionParams(13), 0.5f);  // left for the grid loop
  // There is nothing to reduce yet; the item becomes available once data have been simulated.
  EXPECT_FALSE(w.menu("mnuTCalculateArrays")->isEnabled());
  for (const char* item : {"mnuTGraphEachPass", "mnuTGraphWhenDone", "mnuTMBAtten", "mnuTWriteVelocityFile",
                           "mnuTSinglePass", "mnuTNextStep", "mnuTGraphEachFrequency", "mnuTShowReasons"}) {
    EXPECT_TRUE(w.menu(item)->isCheckable()) << item;
    EXPECT_FALSE(w.menu(item)->isChecked()) << item;
  }
}

// The menu path end to end: the setup editor, the first grid simulated, then reduced.
TEST_F(GridWindowTest, SimulateThenRecalculateTheFirstGrid) {
  SetDefaultProtocol();
  frmGrid& w = grid();
  whileEditorOpen();
  w.menu("MnuTGetSimulatedData")->trigger();
  EXPECT_EQ(ThisGrid, GridDef(1));
  EXPECT_EQ(w.StatusText(), "Generating Simulated Attenuation data for this grid");
  EXPECT_EQ(SensorLevel.ubound(1), 18);
  EXPECT_EQ(SensorLevel.ubound(2), 21);
  EXPECT_EQ(w.ctl<QListWidget>("ListFreq")->count(), 18);
  EXPECT_EQ(w.ctl<QComboBox>("cmbGap")->count(), 21);
  ASSERT_TRUE(w.menu("mnuTCalculateArrays")->isEnabled());

  // Checked by hand so that the reduction has something to clear; the box must be off again
  // afterwards.
  w.ctl<QCheckBox>("chkCalAcousticFixedGap")->setChecked(true);
  w.menu("mnuTCalculateArrays")->trigger();
  EXPECT_EQ(w.StatusText(), "Finished Calculating Arrays");
  EXPECT_EQ(w.ctl<QLabel>("lblParam")->text(), "Attenuation Measurement");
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
  // Serves as the counter of this test: each completed reduction adds one line to velocity.csv.
  w.menu("mnuTWriteVelocityFile")->setChecked(true);
  int pressesSeen = 0;
  // Pressed again while the first reduction waits with the event loop running.
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        // Adds 1 only if the first reduction is still running, which proves that the second press
        // really came in the middle of it.
        pressesSeen += w.reducing();
        w.menu("mnuTCalculateArrays")->trigger();
      },
      Qt::QueuedConnection);
  w.menu("mnuTCalculateArrays")->trigger();
  EXPECT_EQ(pressesSeen, 1);
  // Two presses but one line, so the second was dropped and not kept for later. The third press,
  // made after the end, adds its line as usual.
  EXPECT_EQ(readProgramFile("velocity.csv").count("\r\n"), 1);
  w.menu("mnuTCalculateArrays")->trigger();
  EXPECT_EQ(readProgramFile("velocity.csv").count("\r\n"), 2);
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
  QObject::connect(&operatorClicks, &clk::Timer::timeout, [&] {
    // Acts only on a pause not yet answered: while the mark is still on "Next Step", the reduction
    // has not taken the click.
    if (!w.StatusText().startsWith("Paused") || w.menu("mnuTNextStep")->isChecked()) return;
    // The paused text can stay for a while after the release. Without this check a second click
    // could leave a mark that lets the next pause pass unseen.
    if (!pauses.isEmpty() && pauses.last() == w.StatusText()) return;  // this pause was released
    pauses << w.StatusText();
    w.menu("mnuTNextStep")->trigger();
  });
  operatorClicks.setInterval(500);
  operatorClicks.setEnabled(true);
  w.menu("mnuTCalculateArrays")->trigger();
  operatorClicks.setEnabled(false);
  EXPECT_EQ(pauses, (QStringList{"Paused before Starting Attenuation Pass  2",
                                 "Paused before Starting Attenuation Pass  3"}));
  EXPECT_FALSE(w.menu("mnuTNextStep")->isChecked());
  EXPECT_EQ(w.StatusText(), "Finished Calculating Arrays");
}

TEST_F(GridWindowTest, ShowReasonsMovesTheRejectFrameOnScreen) {
  frmGrid& w = grid();
  auto* frame = w.ctl<QWidget>("fraReject");
  // 10000 twips is not a whole number of pixels at 15 twips each, so the expected position takes
  // the same rounding to pixels and back as the frame does.
  const int offScreen = ui::toTwips(ui::toPixels(10000));  // whole pixels
  EXPECT_EQ(ui::twipsGeometry(frame).left(), offScreen);
  EXPECT_EQ(w.indices("lblReject"), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(w.ctl<QLabel>("lblReject", 6)->text(), "6");
  w.menu("mnuTShowReasons")->trigger();
  EXPECT_TRUE(w.menu("mnuTShowReasons")->isChecked());
  EXPECT_EQ(ui::twipsGeometry(frame).left(), 5115);
  w.menu("mnuTShowReasons")->trigger();
  EXPECT_EQ(ui::twipsGeometry(frame).left(), offScreen);
}

TEST_F(GridWindowTest, ClosingOnlyHidesTheWindow) {
  frmGrid& w = grid();
  w.show();
  w.close();
  EXPECT_TRUE(w.isHidden());
  // The registry still holds the same window, so its state survives being closed.
  EXPECT_EQ(ui::Forms::loaded<frmGrid>(), &w);
}

}  // namespace
