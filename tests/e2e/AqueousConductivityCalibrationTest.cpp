// The aqueous conductivity calibration on the simulated instrument: a probe whose true
// response, linearity and phase offset differ from IC, water and the two KCl standards
// measured by three ordinary runs with the operator refilling the cell between them, then
// Save: a further run on 0.01 M KCl reads its reference. Cancel in each wait, a refused Run
// and demo mode.
#include "e2e/CalibrationRunFixture.h"

namespace {

class AqueousConductivityCalibrationTest : public CalibrationRunTest {
 protected:
  frmCalCond* open() {
    w().menu("mnu_Main_Cal_Cond")->trigger();
    return ui::Forms::loaded<frmCalCond>();
  }
  static QString text(frmCalCond* c) { return c->txtInstructions()->toPlainText(); }
};

TEST_F(AqueousConductivityCalibrationTest, ThreeRunsAndSaveCalibrateTheProbe) {
  frmCalCond* c = open();
  ASSERT_NE(c, nullptr);
  QPointer<frmCalCond> window(c);
  EXPECT_EQ(CalibrationStep, 0);
  EXPECT_TRUE(text(c).startsWith(" Step 1:Turn stirrer on at 7 rps. "));

  sim::Refill(cell(), sim::DistilledWater());
  ui::press(c->cmdNext());
  ASSERT_TRUE(window);
  ASSERT_EQ(CalibrationStep, 2) << text(c).toStdString() << " | " << askedTexts().join(" | ").toStdString();
  // Within 0.2 degrees: the water reference is used rounded to four decimals (0.0004 for the
  // 0.000374 S/m of water at 22 deg C).
  EXPECT_NEAR(IC(10), kTrueOffsetDeg, 0.2) << "the water step sets the phase offset at once";
  EXPECT_EQ(c->redRow(), "Label1");

  sim::Refill(cell(), sim::Kcl001Standard());
  ui::press(c->cmdNext());
  ASSERT_EQ(CalibrationStep, 4) << askedTexts().join(" | ").toStdString();
  EXPECT_EQ(c->redRow(), "Label2");
  sim::Refill(cell(), sim::Kcl01Standard());
  ui::press(c->cmdNext());
  ASSERT_EQ(CalibrationStep, 6) << askedTexts().join(" | ").toStdString();
  EXPECT_TRUE(text(c).startsWith("  Step 3)   Click Save"));
  EXPECT_FALSE(c->cmdSave()->isHidden());
  EXPECT_NEAR(c->NewResponse / kTrueResponse, 1, 0.02);
  EXPECT_NEAR(c->NewLinearity, kTrueLinearity, 0.03);
  EXPECT_NEAR(c->box("TxtStd", 0)->text().toDouble(), 0.1408 * (1 - 3 * 0.022), 1e-4);

  ui::press(c->cmdSave());
  EXPECT_FALSE(window && !window->isUnloaded());
  EXPECT_FALSE(w().menu("mnu_Main_Cal_Cond")->isChecked());
  const auto stored = ReadConstantsFile(ICFilePath()).values;
  EXPECT_NEAR(stored.at(29), IC(30), 1);
  EXPECT_NEAR(stored.at(33), IC(34), 1e-4);
  EXPECT_NEAR(stored.at(9), IC(10), 1e-3);

  // A further run on the 0.01 M standard reads its reference within 1 %.
  sim::Refill(cell(), sim::Kcl001Standard());
  ASSERT_TRUE(runUntilEnded(60)) << "the last calibration run ends at the next heartbeat";
  quietStart();
  ASSERT_NE(run::Phase(), run::RunPhase::Idle);
  // Read as the run leaves it: the acquisition timer's next tick writes its own reading.
  ASSERT_TRUE(clk::WaitUntil([&] { return box("chkDataReady"); }, 600000));
  const double reference = 0.1408 * (1 + (cell().temperatureC - 25) * 0.022);
  EXPECT_NEAR(rt::Val(w().ctl<QLineEdit>("txtConductivity")->text()) / reference, 1, 0.01);
}

TEST_F(AqueousConductivityCalibrationTest, CancelEndsEitherWaitAndPutsThePhaseOffsetBack) {
  const float loaded = IC(10);
  // In the temperature wait: before the second reading comes.
  {
    frmCalCond* c = open();
    QPointer<frmCalCond> window(c);
    sim::Refill(cell(), sim::DistilledWater());
    OperatorAt cancel([] { return true; }, [c] { ui::press(c->cmdCancel()); });
    EXPECT_FALSE(c->cmdCancel()->isHidden());
    ui::press(c->cmdNext());
    EXPECT_TRUE(cancel.done());
    EXPECT_TRUE(!window || window->isUnloaded());
    EXPECT_EQ(run::Phase(), run::RunPhase::Idle) << "no run was started";
    EXPECT_FALSE(w().menu("mnu_Main_Cal_Cond")->isChecked());
    EXPECT_TRUE(w().menu("mnuCalibration")->isEnabled());
  }
  // In the data-ready wait of the 0.01 M run, after the water step changed IC(10).
  {
    frmCalCond* c = open();
    QPointer<frmCalCond> window(c);
    sim::Refill(cell(), sim::DistilledWater());
    ui::press(c->cmdNext());
    ASSERT_EQ(CalibrationStep, 2);
    EXPECT_NE(IC(10), loaded);
    ASSERT_TRUE(runUntilEnded(60));
    sim::Refill(cell(), sim::Kcl001Standard());
    OperatorAt cancel([] { return run::Phase() == run::RunPhase::Running; }, [c] { ui::press(c->cmdCancel()); });
    ui::press(c->cmdNext());
    EXPECT_TRUE(cancel.done());
    EXPECT_TRUE(!window || window->isUnloaded());
    EXPECT_EQ(IC(10), loaded) << "Cancel puts back the offset the window found";
    EXPECT_NE(run::Phase(), run::RunPhase::Running) << "Cancel stops the run";
    EXPECT_TRUE(runUntilEnded(600));
    EXPECT_FALSE(w().menu("mnu_Main_Cal_Cond")->isChecked());
  }
}

TEST_F(AqueousConductivityCalibrationTest, ARefusedRunIsToldAndOkMeasuresAgain) {
  frmCalCond* c = open();
  sim::Refill(cell(), sim::DistilledWater());
  w().ctl<QPushButton>("cmdRun")->setEnabled(false);
  ui::press(c->cmdNext());
  ASSERT_FALSE(op->asked().empty());
  EXPECT_EQ(op->asked().back().text, calrun::WaitEndMessage(calrun::WaitEnd::RunRefused));
  EXPECT_EQ(CalibrationStep, 0);
  EXPECT_TRUE(text(c).startsWith(" Step 1:"));
  EXPECT_FALSE(c->cmdNext()->isHidden());
  EXPECT_EQ(IC(10), 0.0f);
  // With Run back, the same OK measures the water.
  w().ctl<QPushButton>("cmdRun")->setEnabled(true);
  ui::press(c->cmdNext());
  EXPECT_EQ(CalibrationStep, 2);
}

// A run that ends without "Data ready" (the operator's Stop) ends the wait with a message.
TEST_F(AqueousConductivityCalibrationTest, ARunStoppedBeforeItsDataEndsTheWait) {
  frmCalCond* c = open();
  sim::Refill(cell(), sim::DistilledWater());
  OperatorAt stop([] { return run::Phase() == run::RunPhase::Running; }, [this] { pressRun(); });
  ui::press(c->cmdNext());
  EXPECT_TRUE(stop.done());
  ASSERT_FALSE(op->asked().empty());
  EXPECT_EQ(op->asked().back().text, calrun::WaitEndMessage(calrun::WaitEnd::RunEndedWithoutData));
  EXPECT_EQ(CalibrationStep, 0);
  EXPECT_EQ(IC(10), 0.0f);
}

TEST_F(AqueousConductivityCalibrationTest, DemoModeKeepsTheDesignedStateAndSavesTheConstantsUnchanged) {
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  IC(30) = 123000;
  frmCalCond* c = open();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->cmdNext()->isEnabled());
  EXPECT_EQ(text(c), " ");
  for (QPushButton* b : {c->cmdNext(), c->cmdSkip(), c->cmdSave(), c->cmdCancel()}) EXPECT_FALSE(b->isHidden());
  EXPECT_EQ(c->label("lblResponseOld")->text(), "1.230E+05");
  EXPECT_EQ(c->label("lblLinearityOld")->text(), "0.5000");
  EXPECT_EQ(c->label("lblPhaseOld")->text(), "0.00");
  EXPECT_TRUE(c->label("lblResponseNew")->text().isEmpty());
  EXPECT_TRUE(c->caption().startsWith("Aqueous Conductivity Calibration  "));
  // Skip moves the step and presses the disabled OK between its two boxes.
  CalibrationStep = 2;
  ui::press(c->cmdSkip());
  EXPECT_EQ(CalibrationStep, 5);
  const QStringList asked = askedTexts();
  ASSERT_GE(asked.size(), 2);
  EXPECT_EQ(asked[asked.size() - 2], "skip1");
  EXPECT_EQ(asked.back(), "skip2");
  ui::press(c->cmdSave());
  EXPECT_EQ(ReadConstantsFile(ICFilePath()).values.at(29), 123000.0f);
  EXPECT_EQ(ui::Forms::loaded<frmCalCond>(), nullptr);
}

// A response outside its limits is refused with its name, value and limits: the file, IC
// and the editor stay as they were, and Save goes.
TEST_F(AqueousConductivityCalibrationTest, SaveOutsideTheLimitsIsRefusedAndStoresNothing) {
  const QByteArray before = [] {
    QFile f(ICFilePath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  const float response = IC(30);
  frmCalCond* c = open();
  c->NewResponse = -2000;
  c->NewLinearity = 0;
  c->cmdSave()->show();
  ui::press(c->cmdSave());
  EXPECT_TRUE(askedTexts().last().startsWith("The calibration gives Conductivity probe, Aqueous, Response = -2000.\n"
                                             "It must be greater than or equal to 1 and less than or equal to "
                                             "3000000."))
      << askedTexts().join(" | ").toStdString();
  QFile f(ICFilePath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  EXPECT_EQ(ui::Forms::loaded<frmCalibration>(), nullptr);
  EXPECT_EQ(IC(30), response);
  ASSERT_NE(ui::Forms::loaded<frmCalCond>(), nullptr);
  EXPECT_TRUE(c->cmdSave()->isHidden());
}

// The 0.01 M step run on an empty chamber: one message in the wizard's words instead of bare
// error boxes, no Save, and Cancel leaves IC and "IC.dat" as they were.
TEST_F(AqueousConductivityCalibrationTest, AnEmptyChamberAtTheFirstStandardIsToldAndNothingIsSaved) {
  const QByteArray before = [] {
    QFile f(ICFilePath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  const rt::Array<float> inMemory = IC;
  frmCalCond* c = open();
  QPointer<frmCalCond> window(c);
  sim::Refill(cell(), sim::DistilledWater());
  ui::press(c->cmdNext());
  ASSERT_EQ(CalibrationStep, 2);
  sim::Refill(cell(), sim::EmptyChamber());
  ui::press(c->cmdNext());
  ASSERT_EQ(CalibrationStep, 4) << askedTexts().join(" | ").toStdString();
  sim::Refill(cell(), sim::Kcl01Standard());
  op->clear();
  ui::press(c->cmdNext());
  ASSERT_EQ(CalibrationStep, 6);
  const QStringList told = askedTexts();
  ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
  EXPECT_TRUE(told[0].startsWith("The KCl standards gave no new response and linearity: the 0.01 M standard read "))
      << told[0].toStdString();
  EXPECT_TRUE(told[0].contains("Check that the chamber is filled with the standard"));
  EXPECT_FALSE(told[0].contains("Error 11"));
  EXPECT_TRUE(c->cmdSave()->isHidden());
  EXPECT_FALSE(c->cmdCancel()->isHidden());
  EXPECT_TRUE(text(c).startsWith("  Step 3)   The standards gave no new calibration."));
  ASSERT_TRUE(runUntilEnded(60));
  ui::press(c->cmdCancel());
  EXPECT_TRUE(!window || window->isUnloaded());
  QFile f(ICFilePath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  for (int k = 1; k <= 180; ++k) EXPECT_EQ(IC(k), inMemory(k)) << "IC(" << k << ")";
}

// The right button on Cancel goes back to the 0.01 M instructions; on Save it only tells.
TEST_F(AqueousConductivityCalibrationTest, RightButtonHandlers) {
  frmCalCond* c = open();
  c->cmdCancel_MouseDown(2);
  EXPECT_EQ(CalibrationStep, 2);
  EXPECT_TRUE(text(c).startsWith("Step 2:   Make sure stirrer is on"));
  EXPECT_EQ(c->redRow(), "Label1");
  c->cmdSave_MouseDown(2);
  EXPECT_EQ(askedTexts().back(), "You can now edit New constants!");
  c->cmdCancel_MouseDown(1);
  EXPECT_EQ(CalibrationStep, 2);
}

}  // namespace
