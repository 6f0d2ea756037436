// The diffraction calibration on the simulated instrument filled with distilled water: the
// water run with the diffraction calibration on, the reduction's report answered, the run's
// end pressing Next, and Finish through the constants editor: IC(51..) and "IC.dat" hold the
// reduction's residuals.
#include <QAction>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "state/calibration/InstrumentConstants.h"
#include "calibration/wizards/frmAcousticGeom.h"
#include "main/CalibrationMenu.h"
#include "main/Wiring.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "protocol/MeasurementProtocol.h"
#include "protocol/SetupPresets.h"
#include "run/control/RunTestSupport.h"
#include "state/run/GridArrays.h"
#include "state/run/RunState.h"
#include "sim/SimWater.h"
#include "support/SimulatedInstrument.h"

namespace {

// Runs the wizard against a simulated cell of water. The end of the run calls the hook set in
// SetUp, which presses Next in the wizard, and the test then compares the residuals in the report
// with IC and with the stored file.
class DiffractionCalibrationTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    instrument.install();
    sim::FillWithDistilledWater(*instrument.sp->cellPtr());
    // A sensor whose beam spreads more than the constants assume: residuals to find.
    instrument.sp->cellPtr()->diffractionDbPerFresnel = 2.0;
    QFile::remove(ICFilePath());
    // File and memory start from the same constants, so a later difference in the file comes from
    // the calibration.
    WriteConstantsFile(ICFilePath(), IC);
    SetDefaultProtocol();
    WireAcousticCalibrations();
    w().menu("mnuCAcousticGeom")->setEnabled(true);
    // The hook captures this fixture, so TearDown has to clear it before the fixture goes. It
    // counts each call even when the wizard is no longer loaded.
    run::SetRunEndWizardNext("mnuCAcousticGeom", [this] {
      ++nextsPressed;
      if (frmAcousticGeom* g = ui::Forms::loaded<frmAcousticGeom>()) ui::press(g->cmdNext());
    });
    gOptionsUser |= OptionBits::User::HideMessages;
  }
  void TearDown() override {
    gOptionsUser &= ~OptionBits::User::HideMessages;
    run::SetRunEndWizardNext("mnuCAcousticGeom", nullptr);
    InstallCalibrationWindow("mnuCAcousticGeom", nullptr);
    InstallCalibrationWindow("mnuCAcousticAlign", nullptr);
    // The base fixture is taken down while the simulated instrument is still installed, the
    // reverse of the order in SetUp.
    RunControlTest::TearDown();
    instrument.remove();
  }
  bool runUntilEnded(int seconds) {
    // Looks at the phase every 2 seconds of the program's clock, so 3600 seconds allow 1800 waits.
    // The phase is tested before each wait, and a run that is already idle returns true at once.
    for (int k = 0; k < seconds / 2 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
    return run::Phase() == run::RunPhase::Idle;
  }
  // The residual column of the reduction's report, by frequency number.
  std::map<int, double> reportedResiduals() {
    std::map<int, double> resid;
    for (const auto& p : op->asked()) {
      if (p.title != "Details of Acoustic Sensor Diffraction") continue;
      // Takes what follows the column heading up to the first blank line. Without that heading the
      // result is empty and no rows are read.
      const QString table = p.text.section("f\tFreq(f)\tAtten(f)\tResid(f)\n", 1).section("\n\n", 0, 0);
      for (const QString& line : table.split('\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.split('\t');
        // Lines without exactly four cells are skipped; a frequency number that appears again
        // replaces the earlier residual.
        if (cells.size() == 4) resid[cells[0].toInt()] = cells[3].toDouble();
      }
    }
    return resid;
  }
  SimulatedInstrument instrument;
  int nextsPressed = 0;
};

TEST_F(DiffractionCalibrationTest, TheWaterRunGivesTheDiffractionTableAndFinishSavesIt) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  // Clears the table in memory, so values found there afterwards cannot be the ones loaded at the
  // start.
  for (int k = 51; k <= 71; ++k) IC(k) = 0;
  w().menu("mnuCAcousticGeom")->trigger();
  frmAcousticGeom* g = ui::Forms::loaded<frmAcousticGeom>();
  ASSERT_NE(g, nullptr);
  ui::press(g->cmdNext());
  // If Next had started nothing, the wait below would succeed immediately, so a running phase is
  // required first.
  ASSERT_NE(run::Phase(), run::RunPhase::Idle) << askedTexts().join(" | ").toStdString();
  // Becomes null if the window is destroyed during the long wait, which guards the uses of g that
  // follow.
  QPointer<frmAcousticGeom> window(g);
  ASSERT_TRUE(runUntilEnded(3600));
  ASSERT_TRUE(window);
  EXPECT_EQ(nextsPressed, 1);
  EXPECT_EQ(g->WizardStep, 4);
  EXPECT_EQ(g->txtInstructions()->toPlainText(), kAcousticGeomStep3Text);
  const std::map<int, double> resid = reportedResiduals();
  ASSERT_FALSE(resid.empty()) << askedTexts().join(" | ").toStdString();
  for (const QString& t : askedTexts()) EXPECT_FALSE(t.contains("Sorry")) << t.toStdString();
  ASSERT_EQ(int(resid.size()), ThisGrid.fnum);
  EXPECT_GT(resid.at(1), 0.05) << "the extra spreading shows at the lowest frequency";
  // Frequency 1 belongs to IC(51). The tolerance is just over half a unit in the fourth decimal.
  for (const auto& [f, r] : resid) EXPECT_NEAR(IC(50 + f), r, 0.00006) << f;
  ui::press(g->cmdSave());
  const auto stored = ReadConstantsFile(ICFilePath()).values;
  // The stored values count from 0 and IC from 1, so IC(51) is found at index 50, which is 49 + 1.
  for (const auto& [f, r] : resid) EXPECT_NEAR(stored.at(size_t(49 + f)), IC(50 + f), 1e-6) << f;
  EXPECT_EQ(ui::Forms::loaded<frmAcousticGeom>(), nullptr);
  EXPECT_FALSE(w().menu("mnuCAcousticGeom")->isChecked());
  EXPECT_EQ(CalibrationInProgress, 0);
}

}  // namespace
