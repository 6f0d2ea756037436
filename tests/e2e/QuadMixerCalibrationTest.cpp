// The quadrature mixer calibration on the simulated instrument with an imbalanced mixer: the
// water run over 21 gaps, the fit pressed by the run's end, and Save through the constants
// editor give back the simulated gain and phase balance.
#include <QAction>
#include <QPlainTextEdit>

#include "state/calibration/InstrumentConstants.h"
#include "calibration/wizards/frmQuad.h"
#include "main/CalibrationMenu.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "state/protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "state/run/RunState.h"
#include "support/SimulatedInstrument.h"

namespace {

constexpr double kGain = 0.93, kPhaseDeg = 2.5;

class QuadMixerCalibrationTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    instrument.install();
    instrument.sp->receiver.gainBalance = kGain;
    instrument.sp->receiver.phaseBalanceDeg = kPhaseDeg;
    QFile::remove(ICFilePath());
    CopyDefaultConstantsFile(ICFilePath());
    m.Snum = 1;
    GridDef(1) = SmallAttenuationGrid();
    InstallCalibrationWindow("mnuCQuadMixer", [] { ui::Forms::get<frmQuad>().show(); });
    // Installed after the main window loaded, as its availability would have left it.
    w().menu("mnuCQuadMixer")->setEnabled(true);
    run::SetRunEndWizardNext("mnuCQuadMixer", [this] {
      ++nextsPressed;
      if (frmQuad* q = ui::Forms::loaded<frmQuad>()) ui::press(q->cmdNext());
    });
    gOptionsUser |= OptionBits::User::HideMessages;
  }
  void TearDown() override {
    gOptionsUser &= ~OptionBits::User::HideMessages;
    run::SetRunEndWizardNext("mnuCQuadMixer", nullptr);
    InstallCalibrationWindow("mnuCQuadMixer", nullptr);
    RunControlTest::TearDown();
    instrument.remove();
  }
  frmQuad* openAndStart() {
    w().menu("mnuCQuadMixer")->trigger();
    frmQuad* q = ui::Forms::loaded<frmQuad>();
    if (q) ui::press(q->cmdNext());
    return q;
  }
  bool runUntilEnded(int seconds) {
    for (int k = 0; k < seconds / 2 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
    return run::Phase() == run::RunPhase::Idle;
  }
  SimulatedInstrument instrument;
  int nextsPressed = 0;
};

TEST_F(QuadMixerCalibrationTest, TheRunTheFitAndSaveGiveBackTheMixersImbalance) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  frmQuad* q = openAndStart();
  ASSERT_NE(q, nullptr);
  ASSERT_EQ(CalibrationStep, 3);
  ASSERT_NE(run::Phase(), run::RunPhase::Idle) << askedTexts().join(" | ").toStdString();
  QPointer<frmQuad> window(q);
  ASSERT_TRUE(runUntilEnded(1800));
  ASSERT_TRUE(window);
  EXPECT_EQ(nextsPressed, 1);
  EXPECT_EQ(CalibrationStep, 4);
  EXPECT_EQ(ThisGrid.gnum, 21);
  EXPECT_TRUE(q->txtInstructions()->toPlainText().startsWith("Measurement data was acceptable"))
      << q->txtInstructions()->toPlainText().toStdString();
  EXPECT_FALSE(box("ChkAttenuation")) << "step 3 clears the attenuation box";
  ui::press(q->cmdSave());
  // Within 0.01 of the gain and 0.3 degrees of the phase the mixer was given.
  EXPECT_NEAR(IC(23), kGain, 0.01);
  EXPECT_NEAR(IC(24), kPhaseDeg, 0.3);
  const auto stored = ReadConstantsFile(ICFilePath()).values;
  EXPECT_NEAR(stored.at(22), IC(23), 1e-4);
  EXPECT_NEAR(stored.at(23), IC(24), 1e-4);
  EXPECT_FALSE(w().menu("mnuCQuadMixer")->isChecked());
  EXPECT_EQ(CalibrationStep, 0);
}

TEST_F(QuadMixerCalibrationTest, AStoppedRunStillLeadsToTheFit) {
  frmQuad* q = openAndStart();
  ASSERT_NE(q, nullptr);
  QPointer<frmQuad> window(q);
  // Stop once the second gap has been measured.
  bool stopped = false;
  clk::Timer operatorWatch;
  operatorWatch.setInterval(500);
  QObject::connect(&operatorWatch, &clk::Timer::timeout, [&] {
    if (!stopped && run::Phase() == run::RunPhase::Running && instrument.sp->averagesTaken().size() > 60) {
      stopped = true;
      pressRun();
    }
  });
  operatorWatch.setEnabled(true);
  ASSERT_TRUE(runUntilEnded(1800));
  operatorWatch.setEnabled(false);
  EXPECT_TRUE(stopped);
  ASSERT_TRUE(window);
  EXPECT_EQ(nextsPressed, 1);
  EXPECT_EQ(CalibrationStep, 4);
  EXPECT_FALSE(q->txtInstructions()->toPlainText().startsWith("Please wait")) << "the fit gave its verdict";
}

// Cancel while the run measures: the window closes, the run goes on and its end reaches no
// wizard; the constants stay, and a later run start presses nothing.
TEST_F(QuadMixerCalibrationTest, CancelDuringTheRunLeavesTheConstantsAndALaterRunAlone) {
  const float gain = IC(23), phase = IC(24);
  frmQuad* q = openAndStart();
  ASSERT_NE(q, nullptr);
  clk::WaitMs(6000);
  ASSERT_NE(run::Phase(), run::RunPhase::Idle);
  ui::press(q->cmdCancel());
  EXPECT_EQ(CalibrationStep, 0);
  EXPECT_FALSE(w().menu("mnuCQuadMixer")->isChecked());
  pressRun();  // Stop
  ASSERT_TRUE(runUntilEnded(1800));
  EXPECT_EQ(nextsPressed, 0);
  EXPECT_EQ(ui::Forms::loaded<frmQuad>(), nullptr);
  EXPECT_EQ(IC(23), gain);
  EXPECT_EQ(IC(24), phase);
  EXPECT_TRUE(w().menu("mnuCalibration")->isEnabled());
  // A later run starts without reaching any wizard.
  quietStart();
  EXPECT_EQ(CalibrationStep, 0);
  EXPECT_EQ(nextsPressed, 0);
}

}  // namespace
