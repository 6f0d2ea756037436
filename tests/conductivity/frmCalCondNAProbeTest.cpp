// The non-aqueous probe's calibration wizard on a simulated probe whose log amplifier and
// cell differ from the constants in force.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "calibration/frmCalibration.h"
#include "conductivity/NonAqRecording.h"
#include "conductivity/frmCalCondNAProbe.h"
#include "core/CoreState.h"
#include "platform/Events.h"
#include "NonAqWindowSupport.h"

namespace {

using Load = sim::SimNonAqProbe::Load;

class frmCalCondNAProbeTest : public NonAqWindowTest {
 protected:
  void SetUp() override {
    NonAqWindowTest::SetUp();
    probe().logAmpI0A = 1.2e-6;
    probe().logAmpScaleVPerDecade = 0.37;
    probe().cellConstantPerM = 2.5;
    probe().strayCapacitanceF = 4e-12;
    probe().fixtureCapacitanceF = 4e-12;
    // Both a little off 90 degrees, where the phase's arctangent (no quadrant) would flip the
    // susceptance with the small phase errors of a log amplifier between calibrations.
    probe().airConductanceS = 2e-11;
    probe().tolueneConductivitySm = 1e-10;
  }
  static frmCalCondNAProbe& wizard() { return ui::Forms::get<frmCalCondNAProbe>(); }
  static void press(const char* button) { ui::press(wizard().button(button)); }
  static bool shown(const char* button) { return !wizard().button(button)->isHidden(); }
  void resistorSteps() {
    press("cmdSkip");  // the fixture instructions
    EXPECT_EQ(CalibrationStep, 0);
    probe().load = Load::Fixture1M;
    press("cmdNext");
    EXPECT_EQ(CalibrationStep, 2);
    probe().load = Load::Fixture10M;
    press("cmdNext");
    probe().load = Load::Fixture100M;
    press("cmdNext");
    EXPECT_EQ(CalibrationStep, 6);
  }
  // From the introduction, or from the rinse instructions that follow an electronics Save.
  void cellSteps(bool fromIntroduction) {
    probe().load = Load::Air;
    if (fromIntroduction) press("cmdNext");  // the rinse instructions
    EXPECT_EQ(CalibrationStep, 7);
    press("cmdNext");  // air, then the toluene instructions
    EXPECT_EQ(CalibrationStep, 9);
    EXPECT_TRUE(wizard().instructions().startsWith("To continue calibration, dip probe in toluene \r\n"));
    probe().load = Load::Toluene;
    press("cmdNext");
    EXPECT_EQ(CalibrationStep, 11);
  }
};

TEST_F(frmCalCondNAProbeTest, LoadShowsTheIntroductionCompactAndTheOldColumn) {
  frmCalCondNAProbe& w = wizard();
  EXPECT_EQ(CalibrationStep, 6);
  EXPECT_EQ(w.instructions(),
            "To calibrate probe using air and toluene (Normal case),\r\n     Click OK\r\n\r\n"
            "or, to first calibrate electronics (after hardware change),\r\n     Click R Cal\r\n"
            "or, to cancel calibration,\r\n     Click Exit.");
  EXPECT_TRUE(shown("cmdNext") && shown("cmdCancel") && shown("cmdSkip"));
  EXPECT_FALSE(shown("cmdSave"));
  EXPECT_EQ(w.redRow(), "");
  EXPECT_NEAR(ui::twipsGeometry(&w).height(), 4300, 15);
  EXPECT_NEAR(ui::twipsGeometry(w.ctl<QWidget>("Frame2")).height(), 885, 15);
  EXPECT_EQ(w.label("lblStrayCapOld")->text(), "3.00");
  EXPECT_EQ(w.label("lblCellConstantOld")->text(), "3.000");
  EXPECT_EQ(w.label("lblLogampScaleOld")->text(), "0.375");
  EXPECT_EQ(w.label("lblLogampOffsetOld")->text(), "1.000E-06");
  EXPECT_EQ(w.label("lblCellConstantNew")->text(), "");
  frmConductivityProbe& p = window();
  EXPECT_TRUE(p.Option1(1)->isChecked());
  EXPECT_TRUE(p.isHidden());
  EXPECT_FALSE(p.cmdMeasure()->isEnabled());
}

TEST_F(frmCalCondNAProbeTest, ElectronicsThenCellCalibrationFindTheProbesConstantsAndSaveThem) {
  wizard();
  resistorSteps();
  frmCalCondNAProbe& w = wizard();
  EXPECT_NEAR(ui::twipsGeometry(&w).height(), 6900, 15);
  EXPECT_EQ(w.ctl<QLineEdit>("TxtStd", 0)->text(), "1.000E+06");
  EXPECT_EQ(w.ctl<QLineEdit>("TxtStd", 2)->text(), "1.000E+08");
  EXPECT_EQ(w.label("lblLogampScaleNew")->text(), rt::Format(w.NewLogAmpScale, "0.000"));
  EXPECT_TRUE(shown("cmdSave") && shown("cmdCancel"));
  EXPECT_FALSE(shown("cmdNext"));
  press("cmdSave");  // stores the log amplifier's constants, then the rinse instructions
  // The 1 megohm step drives 1 V and the others 5 V, so a scale that was wrong leaves part of
  // its error behind (5 to the power of the scales' ratio less 1).
  EXPECT_NEAR(IC(170), 0.37, 0.004);
  EXPECT_NEAR(IC(171), 1.2e-6, 0.02e-6);
  EXPECT_EQ(CalibrationStep, 7);
  EXPECT_EQ(w.redRow(), "lbl14");
  EXPECT_FALSE(shown("cmdSave"));

  cellSteps(false);
  EXPECT_FALSE(w.label("lblCellConstantNew")->text().isEmpty());
  press("cmdSave");
  EXPECT_EQ(CalibrationStep, 12);
  EXPECT_TRUE(w.instructions().startsWith(" Cell constant has been saved."));
  EXPECT_NEAR(IC(168), 4, 0.4);
  EXPECT_NEAR(IC(169), 2.5, 0.06);
  EXPECT_EQ(window().box("txtCellConstant")->text(), rt::Format(IC(169), "#0.000"));
  EXPECT_EQ(w.label("lblCellConstantOld")->text(), "3.000");  // never refreshed
  EXPECT_FALSE(ui::Forms::loaded<frmCalibration>());

  const ConstantsFileContent saved = ReadConstantsFile(ICFilePath());
  ASSERT_GE(saved.values.size(), 171u);
  for (int k : {168, 169, 170, 171}) EXPECT_FLOAT_EQ(saved.values[size_t(k - 1)], IC(k)) << k;
  // The toluene measurement went to the recording with its comment.
  const QString record = nonaq::RecordingFolder() + "/" + window().RecordFileName();
  QFile f(record);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("Comment, Calibration with toluene\r\n"));

  press("cmdCancel");
  EXPECT_EQ(CalibrationStep, -3);
  EXPECT_FALSE(ui::Forms::loaded<frmCalCondNAProbe>());
  EXPECT_TRUE(window().cmdMeasure()->isEnabled());
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(frmCalCondNAProbeTest, TheCellCalibrationAloneWithTheLogAmplifierAsTheConstantsSay) {
  probe().logAmpI0A = 1e-6;
  probe().logAmpScaleVPerDecade = 0.375;
  wizard();
  cellSteps(true);
  EXPECT_EQ(wizard().redRow(), "");
  EXPECT_TRUE(shown("cmdSave") && shown("cmdCancel"));
  press("cmdSave");
  EXPECT_NEAR(IC(169), 2.5, 0.025);
  EXPECT_NEAR(IC(168), 4, 0.1);
  EXPECT_EQ(IC(170), 0.375f);  // the electronics constants untouched
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(frmCalCondNAProbeTest, RCalActsOnlyAfterTheIntroductionAndExitAtSixDropsTheResults) {
  wizard();
  press("cmdNext");  // the rinse instructions: 7
  press("cmdSkip");
  EXPECT_EQ(CalibrationStep, 7);
  EXPECT_EQ(wizard().redRow(), "lbl14");
  ui::Forms::unload<frmCalCondNAProbe>();

  wizard();
  resistorSteps();
  const float scale = IC(170), offset = IC(171);
  EXPECT_NE(wizard().NewLogAmpScale, 0);
  press("cmdCancel");
  EXPECT_EQ(IC(170), scale);
  EXPECT_EQ(IC(171), offset);
  EXPECT_EQ(CalibrationStep, -3);
  EXPECT_FALSE(QFile::exists(ICFilePath()));
  for (const char* name : {"cmdCalibrate", "cmdMeasure", "cmbTimes", "chkSaveFile", "txtFilename", "cmdOpen"})
    EXPECT_TRUE(window().ctl<QWidget>(name)->isEnabled()) << name;
}

TEST_F(frmCalCondNAProbeTest, TheCloseBoxDuringAMeasurementEndsTheSeriesFirstThenExits) {
  wizard();
  press("cmdNext");
  probe().load = Load::Air;
  at(500, [] {
    EXPECT_TRUE(wizard().measuring());
    EXPECT_TRUE(shown("cmdCancel"));
    EXPECT_FALSE(shown("cmdNext"));
    wizard().close();
    EXPECT_TRUE(ui::Forms::loaded<frmCalCondNAProbe>());  // still open while the series ends
  });
  press("cmdNext");  // the air step
  EXPECT_FALSE(ui::Forms::loaded<frmCalCondNAProbe>());
  EXPECT_EQ(CalibrationStep, -3);
  EXPECT_EQ(window().cmdMeasure()->text(), "Start");
  EXPECT_TRUE(window().cmdMeasure()->isEnabled());
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(frmCalCondNAProbeTest, ExitDuringAMeasurementEndsTheSeriesFirstThenExits) {
  wizard();
  press("cmdSkip");
  probe().load = Load::Fixture1M;
  window().cmbTimes()->setEditText("5");
  at(500, [] { press("cmdCancel"); });
  press("cmdNext");  // the 1 megohm step
  EXPECT_FALSE(ui::Forms::loaded<frmCalCondNAProbe>());
  EXPECT_EQ(CalibrationStep, -3);
  EXPECT_EQ(window().cmdMeasure()->text(), "Start");
  EXPECT_EQ(window().graNonaqCond()->NumPoints(), 1);
}

TEST_F(frmCalCondNAProbeTest, RightButtonOnExitBeforeAnyResistorLeavesTheScaleAtZero) {
  wizard();
  QTest::mousePress(wizard().button("cmdCancel"), Qt::RightButton);
  EXPECT_EQ(CalibrationStep, 2);
  EXPECT_TRUE(wizard().instructions().startsWith("Set switch on fixture to Position 4"));
  EXPECT_NEAR(ui::twipsGeometry(&wizard()).height(), 4300, 15);  // not enlarged
  probe().load = Load::Fixture10M;
  op->answer(prompts::OK);
  press("cmdNext");
  // No bare error box: the wizard says what is missing, computes nothing and offers no Save.
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, wizard().caption());
  EXPECT_TRUE(op->asked()[0].text.startsWith("The log amplifier scale needs the 1 Megohm resistor's reading"))
      << op->asked()[0].text.toStdString();
  EXPECT_EQ(wizard().NewLogAmpScale, 0);
  EXPECT_EQ(wizard().label("lblLogampScaleNew")->text(), "");
  EXPECT_EQ(CalibrationStep, 4);
  probe().load = Load::Fixture100M;
  op->answer(prompts::OK);
  press("cmdNext");
  EXPECT_EQ(CalibrationStep, 6);
  EXPECT_FALSE(shown("cmdSave"));
  EXPECT_TRUE(wizard().instructions().startsWith("The fixed precision resistors gave no new log amplifier constants"));
}

TEST_F(frmCalCondNAProbeTest, SaveAtElevenWithoutNumbersChangesNothing) {
  wizard();
  CalibrationStep = 11;
  wizard().label("lblStrayCapNew")->setText("");
  wizard().label("lblCellConstantNew")->setText("2.400");
  op->answer(prompts::OK);
  press("cmdSave");
  EXPECT_EQ(IC(168), 3);
  EXPECT_EQ(IC(169), 3);
  EXPECT_EQ(CalibrationStep, 11);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("nothing was saved"));
}

TEST_F(frmCalCondNAProbeTest, AMeasuringStepThatFindsASeriesRunningComputesNothing) {
  wizard();
  CalibrationStep = 0;  // the 1 megohm step comes next
  probe().load = Load::Fixture1M;
  frmConductivityProbe& p = window();
  p.cmbTimes()->setEditText("3");
  op->answer(prompts::OK);
  at(500, [] { wizard().cmdNext_Click(); });
  p.cmdMeasure_Click();  // the window's own series, stopped by the step
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("was running")) << op->asked()[0].text.toStdString();
  EXPECT_EQ(p.graNonaqCond()->NumPoints(), 1);  // it ended after its first measurement
  EXPECT_EQ(wizard().ctl<QLineEdit>("txtK", 0)->text(), "");
  EXPECT_EQ(wizard().label("lblLogampOffsetNew")->text(), "");
  EXPECT_EQ(wizard().NewLogAmpOffset, 0);
  // Back to the resistor's instructions: OK measures it again.
  EXPECT_EQ(CalibrationStep, 0);
  EXPECT_TRUE(wizard().instructions().startsWith("Connect test fixture in place of NonAq conductivity probe."));
}

}  // namespace

namespace {

// An open fixture reads the probe's ceiling: the step says so in its own words, offers the
// same resistor again, and nothing reaches IC or "IC.dat"; the resistor in place, the
// calibration goes on and saves.
TEST_F(frmCalCondNAProbeTest, AnOpenFixtureIsToldAndMeasuredAgainAndNothingIsStored) {
  WriteICFile();
  const QByteArray before = [] {
    QFile f(ICFilePath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  wizard();
  press("cmdSkip");
  for (const Load open : {Load::FixtureOpen, Load::FixtureOpen}) {
    probe().load = open;
    op->clear();
    op->answer(prompts::OK);
    press("cmdNext");
    ASSERT_EQ(op->asked().size(), 1u);
    const QString told = op->asked()[0].text;
    EXPECT_TRUE(told.startsWith("The 1 Megohm resistor read ")) << told.toStdString();
    EXPECT_TRUE(told.contains(" Ohm, where a reading near 1.000E+06 Ohm (between 3.162E+05 and 3.162E+06) was "
                              "expected."))
        << told.toStdString();
    EXPECT_TRUE(told.contains("Check that the test fixture is connected"));
    EXPECT_EQ(CalibrationStep, 0) << "OK measures the same resistor again";
    EXPECT_TRUE(wizard().instructions().startsWith("Connect test fixture in place of NonAq conductivity probe."));
    EXPECT_FALSE(shown("cmdSave"));
    EXPECT_EQ(wizard().label("lblLogampOffsetNew")->text(), "");
    EXPECT_EQ(IC(170), 0.375f);
    EXPECT_EQ(IC(171), 1e-6f);
  }
  probe().load = Load::Fixture1M;
  press("cmdNext");
  probe().load = Load::Fixture10M;
  press("cmdNext");
  probe().load = Load::Fixture100M;
  press("cmdNext");
  ASSERT_EQ(CalibrationStep, 6);
  ASSERT_TRUE(shown("cmdSave"));
  QFile f(ICFilePath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();
  press("cmdSave");
  EXPECT_NEAR(IC(170), 0.37, 0.004);
  EXPECT_NEAR(ReadConstantsFile(ICFilePath()).values.at(169), IC(170), 1e-6);
}

// A result outside the limits, and one from a failed step, are refused with the constant's
// name, value and limits: Save goes, and IC and "IC.dat" stay as they were.
TEST_F(frmCalCondNAProbeTest, ASaveOfConstantsOutsideTheirLimitsIsRefused) {
  WriteICFile();
  const ConstantsFileContent before = ReadConstantsFile(ICFilePath());
  wizard();
  CalibrationStep = 6;
  wizard().NewLogAmpOffset = 1e3f;
  wizard().NewLogAmpScale = 0;
  wizard().button("cmdSave")->show();
  op->answer(prompts::OK);
  press("cmdSave");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("The calibration gives Conductivity probe, Nonaq, LogAmp offset, A = "
                                             "1000.\nIt must be greater than or equal to 5E-07"))
      << op->asked()[0].text.toStdString();
  EXPECT_FALSE(shown("cmdSave"));
  EXPECT_EQ(CalibrationStep, 6);
  EXPECT_EQ(IC(170), 0.375f);
  EXPECT_EQ(IC(171), 1e-6f);
  EXPECT_EQ(ReadConstantsFile(ICFilePath()).values, before.values);
  EXPECT_EQ(ui::Forms::loaded<frmCalibration>(), nullptr) << "nothing handed over";
}

}  // namespace
