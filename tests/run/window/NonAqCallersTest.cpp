// The main window's nonaqueous conductivity callers: the monitoring item and a click on the
// conductivity box measure through the probe's window on the simulated board.
#include "run/control/RunTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include "calibration/CalibrationWindows.h"
#include "state/calibration/ConstantsTable.h"
#include "state/calibration/InstrumentConstants.h"
#include "conductivity/frmCalCondNAProbe.h"
#include "conductivity/frmConductivityProbe.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "main/CalibrationMenu.h"
#include "main/NonAqProbeWiring.h"
#include "platform/Clock.h"
#include "platform/DaqLibrary.h"
#include "platform/NumberForms.h"
#include "run/NonAqProbe.h"
#include "sim/SimDaq.h"

namespace {

// Each test runs against a simulated board whose liquid has a conductivity of 2e-8, so a reading
// that travels from the board through the probe's window to the main window has a known value to
// be compared with.
class NonAqCallersTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    IC = DefaultConstants();
    board = std::make_shared<sim::SimDaq>();
    board->nonAqProbe->liquidConductivitySm = 2e-8;
    daq::InstallUniversalLibrary(board);
    WireNonAqProbe();
    // With this revision a click on the conductivity box measures; the click test switches to
    // "ABC" to see it refused.
    gNonAqConductivityRevision = "ZQI-2";
    gComponentStatus[ComponentIndex::NonAqConductivity] = 1;
  }
  void TearDown() override {
    // The windows go first, while the probe and the board they were using are still installed.
    ui::Forms::unloadAll();
    run::InstallNonAqProbe(nullptr);
    daq::InstallUniversalLibrary(nullptr);
    RunControlTest::TearDown();
  }
  static frmConductivityProbe& probe() { return ui::Forms::get<frmConductivityProbe>(); }
  QString mainText(const char* name) { return w().ctl<QLineEdit>(name)->text(); }
  QAction* monitor() { return w().menu("mnuTMonitorNonaq"); }
  // Both the Run button and the experiment frame must be disabled; one of them enabled is enough
  // to make this false.
  bool locked() { return !button("cmdRun")->isEnabled() && !w().ctl<QWidget>("fraExperiment")->isEnabled(); }
  std::shared_ptr<sim::SimDaq> board;
};

TEST_F(NonAqCallersTest, MonitoringRunsUntilItIsUnticked) {
  // Stays -1 if the timer never fires, so the check for at least 2 points also proves that the
  // checks inside the handler ran.
  int points = -1;
  clk::Timer later;
  later.setInterval(60000);  // some measurements into the series
  QObject::connect(&later, &clk::Timer::timeout, &later, [&] {
    // The timer repeats, and a second firing would trigger the item again and tick it back on.
    later.setEnabled(false);
    EXPECT_TRUE(monitor()->isChecked());
    EXPECT_TRUE(locked());
    EXPECT_EQ(probe().cmbTimes()->currentText(), "1000");
    points = probe().graNonaqCond()->NumPoints();
    monitor()->trigger();  // unticked: the series stops
  });
  later.setEnabled(true);
  // This call returns only once the series has ended, so the untick has to come from the timer
  // while it is still running.
  monitor()->trigger();
  EXPECT_FALSE(monitor()->isChecked());
  EXPECT_GE(points, 2);
  EXPECT_LE(probe().graNonaqCond()->NumPoints(), points + 1);  // ended after the measurement in progress
  EXPECT_EQ(probe().cmdMeasure()->text(), "Start");
  EXPECT_EQ(probe().cmbTimes()->currentText(), "1");
  EXPECT_FALSE(locked());
  EXPECT_FALSE(QApplication::overrideCursor());
  // The tolerance is 5% of the liquid's value: 1.9e-8 to 2.1e-8 passes.
  EXPECT_NEAR(rt::Val(mainText("txtConductivity")), 2e-8, 1e-9);
  EXPECT_EQ(mainText("TxtDC"), probe().box("TxtDC")->text());
  EXPECT_EQ(w().ctl<QWidget>("txtConductivity")->property("Tag").toString(), "0");
}

TEST_F(NonAqCallersTest, AClickOnTheConductivityBoxMeasuresOnceUnlessManualOrNotTheMakersProbe) {
  run::txtConductivity_Click();
  EXPECT_EQ(probe().graNonaqCond()->NumPoints(), 1);
  EXPECT_EQ(mainText("txtConductivity"), probe().box("txtConductivity")->text());
  EXPECT_NEAR(rt::Val(mainText("txtConductivity")), 2e-8, 1e-9);
  EXPECT_FALSE(locked());

  // An unchanged count of scans shows that neither click below reached the board.
  const int before = int(board->callsNamed("cbAInScan").size());
  w().ctl<QWidget>("txtConductivity")->setProperty("Tag", "1");
  run::txtConductivity_Click();
  // Back to "0", so that the second click can be refused for the revision alone and not for the
  // manual mark.
  w().ctl<QWidget>("txtConductivity")->setProperty("Tag", "0");
  gNonAqConductivityRevision = "ABC";
  run::txtConductivity_Click();
  EXPECT_EQ(int(board->callsNamed("cbAInScan").size()), before);
}

TEST_F(NonAqCallersTest, CalibrateOpensTheWizardOnlyWhileTheCalibrationMenuIsEnabled) {
  InstallCalibrationMenuItems(&TheCalibrationMenuItems());
  w().menu("mnu_Main_Cal_pH")->setChecked(true);  // another calibration is open
  // An arbitrary step that differs from the 6 the wizard sets, so any change made by loading the
  // probe's window would show.
  CalibrationStep = 3;
  frmConductivityProbe& p = probe();
  EXPECT_EQ(CalibrationStep, 3);  // its counter is left alone
  w().menu("mnuCalibration")->setEnabled(false);
  ui::press(p.ctl<QPushButton>("cmdCalibrate"));
  EXPECT_FALSE(ui::Forms::loaded<frmCalCondNAProbe>());
  w().menu("mnu_Main_Cal_pH")->setChecked(false);
  w().menu("mnuCalibration")->setEnabled(true);
  ui::press(p.ctl<QPushButton>("cmdCalibrate"));
  // Stops the test here if no wizard opened, since its pointer is dereferenced below to press
  // Cancel.
  ASSERT_TRUE(ui::Forms::loaded<frmCalCondNAProbe>());
  EXPECT_TRUE(w().menu("mnu_Main_Cal_Cond_NonAqueous")->isChecked());
  EXPECT_FALSE(w().menu("mnuCalibration")->isEnabled());
  EXPECT_EQ(CalibrationStep, 6);
  ui::press(ui::Forms::loaded<frmCalCondNAProbe>()->button("cmdCancel"));
  EXPECT_FALSE(w().menu("mnu_Main_Cal_Cond_NonAqueous")->isChecked());
  EXPECT_TRUE(w().menu("mnuCalibration")->isEnabled());
  EXPECT_EQ(w().menu("mnuCalibration")->property("Tag").toString(), "-1");
  EXPECT_TRUE(p.cmdMeasure()->isEnabled());
  // TearDown does not undo this installation, so the test removes it itself.
  InstallCalibrationMenuItems(nullptr);
}

TEST_F(NonAqCallersTest, TheViewItemShowsTheWindow) {
  w().menu("mnuVNonAqConductivity")->setEnabled(true);
  w().menu("mnuVNonAqConductivity")->trigger();
  // Must come before probe(), which would load the window itself and hide a menu item that did
  // nothing.
  ASSERT_TRUE(ui::Forms::loaded<frmConductivityProbe>());
  EXPECT_TRUE(probe().isVisible());
}

}  // namespace
