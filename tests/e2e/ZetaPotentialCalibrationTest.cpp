// The zeta potential calibration over the main window and the simulated instrument: the
// load, the standards, Calculate and Save, Cancel (also through the set-up file loader) with
// what a multi-frequency reduction changed put back, and Cancel inside the waits.
#include <QComboBox>
#include <QFile>
#include <QTimer>
#include <cmath>

#include "analysis/deconvolution.h"
#include "db/StandardDatabase.h"
#include "e2e/CalibrationRunFixture.h"
#include "gridview/frmGrid.h"
#include "platform/Paths.h"
#include "records/ProcedureFiles.h"
#include "state/run/ProtocolStrings.h"
#include "sample/DispersionChecks.h"
#include "state/run/RecordOutcome.h"
#include "state/protocol/GridRecord.h"

namespace {

class ZetaPotentialCalibrationTest : public CalibrationRunTest {
 protected:
  frmZPCal* open() {
    w().menu("mnu_main_cal_zetapotential")->trigger();
    return ui::Forms::loaded<frmZPCal>();
  }
  static QString text(frmZPCal* z) { return z->txtInstructions()->toPlainText(); }
  bool runEnabled() { return w().ctl<QPushButton>("cmdRun")->isEnabledTo(w().ctl<QWidget>("fraExperiment")); }
  // The silica standard in the cell, the shipped materials in the database (the standard's
  // set-up names two of them), a CVI grid and real-time analysis in the analysis window.
  void standardInCell() {
    InstallAnalysisWindow();
    dbseed::InsertStandardMaterials(database(), "Materials");
    cell().zetaMv = -38;
    m.Snum = 1;
    GridDef(1) = CviGrid();
  }
  static QString analysed(const char* label) {
    deconvolution* d = ui::Forms::loaded<deconvolution>();
    return d ? d->ctl<QLabel>(label)->text() : QString();
  }
  static GridRecord CviGrid() {
    GridRecord g = SmallAttenuationGrid();
    g.param = 3;
    g.flo = 3;
    g.fhi = 10;
    g.fnum = 3;
    g.glo = 1;
    g.ghi = 3;
    g.gnum = 3;
    return g;
  }
  void expectClosedAndOutOfCalibration() {
    EXPECT_EQ(ui::Forms::loaded<frmZPCal>(), nullptr);
    EXPECT_FALSE(w().menu("mnu_main_cal_zetapotential")->isChecked());
    EXPECT_TRUE(w().menu("mnuCalibration")->isEnabled());
    EXPECT_EQ(CalibrationInProgress, 0);
    EXPECT_TRUE(runEnabled());
  }
};

TEST_F(ZetaPotentialCalibrationTest, OpeningShowsStepOneTheStandardsAndTheOldConstants) {
  QFile::remove(paths::ProgramFolder() + frmZPCal::kStandardFile);
  IC(47) = 10;
  IC(48) = 2.5f;
  IC(156) = 20;
  IC(158) = 25;
  frmZPCal* z = open();
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(CalibrationStep, 2);
  EXPECT_EQ(CalibrationInProgress, -1);
  EXPECT_FALSE(runEnabled()) << "the operator's Run is held while the window is open";
  EXPECT_TRUE(text(z).startsWith("Step 1)   Select zp standard from combo box above."));
  EXPECT_TRUE(z->cmdSave()->isHidden());
  EXPECT_TRUE(z->cmdCalculate()->isHidden());
  EXPECT_FALSE(z->chkMultiFreq()->isChecked());
  EXPECT_TRUE(z->caption().startsWith("Zeta Potential Calibration - "));
  ASSERT_EQ(z->cmbCalSample()->count(), 2);
  EXPECT_EQ(z->cmbCalSample()->currentIndex(), 0);
  EXPECT_EQ(w().ctl<QComboBox>("Chemical_Name")->currentText(), "10 wt% Ludox silica in 0.01M KCl at pH 9.1-9.3");
  EXPECT_EQ(z->label("lblActualZp")->text(), "-38");
  EXPECT_EQ(z->label("lblActualZpPhase")->text(), "180.00");
  EXPECT_EQ(z->label("lblOldPhaseOffset")->text(), "10.00");
  EXPECT_EQ(z->label("lblOldResponse")->text(), "2.500E+00");
  EXPECT_EQ(z->label("lblOldReflectionPhase")->text(), "20.00");
  EXPECT_EQ(z->label("lblOldTemp")->text(), "25.00");
  EXPECT_TRUE(QFile::exists(paths::ProgramFolder() + frmZPCal::kStandardFile)) << "the shipped standard is installed";
  z->cmbCalSample()->setCurrentIndex(1);
  EXPECT_EQ(z->label("Label2")->text(), "CVI ");
  EXPECT_EQ(z->label("lblActualZp")->text(), "514813");
  EXPECT_EQ(z->label("lblActualZpPhase")->text(), "180.00");
  // The double clicks toggle the window's width and height.
  const int width = ui::twipsGeometry(z).width();
  z->Form_DblClick();
  EXPECT_EQ(ui::twipsGeometry(z).width(), width >= 6000 ? 5310 : 6750);
  // Whole pixels: within 15 twips.
  z->Label2_DblClick();
  EXPECT_NEAR(ui::twipsGeometry(z).height(), 2800, 15);
  z->Label2_DblClick();
  EXPECT_NEAR(ui::twipsGeometry(z).height(), 4300, 15);
}

TEST_F(ZetaPotentialCalibrationTest, DemoModeLeavesOnlyCancel) {
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  frmZPCal* z = open();
  ASSERT_NE(z, nullptr);
  EXPECT_FALSE(z->cmdNext()->isEnabled());
  EXPECT_FALSE(z->cmbCalSample()->isEnabled());
  ui::press(z->cmdCancel());
  expectClosedAndOutOfCalibration();
}

TEST_F(ZetaPotentialCalibrationTest, CalculateAndSaveStoreTheFourConstants) {
  IC(47) = 10;
  IC(48) = 2.5e9f;
  IC(156) = 10;
  frmZPCal* z = open();
  w().ctl<QLineEdit>("txtTemperature")->setText("24.5");
  z->label("lblMeasuredZp")->setText("-19");
  z->label("lblMeasuredZpPhase")->setText("175");
  m.GridResults(1, 1).flags = int16_t((350 - 180) * 100);
  ui::press(z->cmdCalculate());
  EXPECT_FLOAT_EQ(z->NewResponse, 5e9f);
  EXPECT_FLOAT_EQ(z->NewReflectionPhase, 350);
  // 175 + 10 - 10 (half of -20, the short way from 10 to 350) - 180 for the negative standard.
  EXPECT_FLOAT_EQ(z->NewPhaseOffset, 355);
  EXPECT_FLOAT_EQ(z->NewTemp, 24.5f);
  EXPECT_EQ(z->label("lblNewResponse")->text(), "5.0000E+09");
  EXPECT_EQ(z->label("lblNewPhaseOffset")->text(), "355.");
  EXPECT_FALSE(z->cmdSave()->isHidden());
  ui::press(z->cmdSave());
  EXPECT_FLOAT_EQ(IC(47), 355);
  EXPECT_FLOAT_EQ(IC(48), 5e9f);
  EXPECT_FLOAT_EQ(IC(156), 350);
  EXPECT_FLOAT_EQ(IC(158), 24.5f);
  const auto stored = ReadConstantsFile(ICFilePath()).values;
  EXPECT_FLOAT_EQ(stored.at(46), 355);
  EXPECT_FLOAT_EQ(stored.at(47), 5e9f);
  EXPECT_FLOAT_EQ(stored.at(155), 350);
  EXPECT_FLOAT_EQ(stored.at(157), 24.5f);
  expectClosedAndOutOfCalibration();
}

// A result outside its limits is told at Calculate and not offered; Cancel leaves IC and
// "IC.dat" as they were.
TEST_F(ZetaPotentialCalibrationTest, AResponseOutsideItsLimitsIsToldAndNotOffered) {
  IC(48) = 2.5f;
  WriteICFile();
  const QByteArray before = readProgramFile("IC.dat");
  const rt::Array<float> inMemory = IC;
  frmZPCal* z = open();
  w().ctl<QLineEdit>("txtTemperature")->setText("24.5");
  z->label("lblMeasuredZp")->setText("-19");
  z->label("lblMeasuredZpPhase")->setText("175");
  m.GridResults(1, 1).flags = int16_t((350 - 180) * 100);
  op->clear();
  ui::press(z->cmdCalculate());
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("The calibration gives ElectroAcoustic  Response = 5.\n"
                                             "It must be greater than or equal to 1000000"))
      << op->asked()[0].text.toStdString();
  EXPECT_TRUE(z->cmdSave()->isHidden());
  ui::press(z->cmdCancel());
  expectClosedAndOutOfCalibration();
  EXPECT_EQ(readProgramFile("IC.dat"), before);
  for (int k = 1; k <= 180; ++k) EXPECT_EQ(IC(k), inMemory(k)) << "IC(" << k << ")";
}

TEST_F(ZetaPotentialCalibrationTest, AMeasuredZetaOfZeroIsNotValid) {
  frmZPCal* z = open();
  z->label("lblMeasuredZp")->setText("");
  ui::press(z->cmdCalculate());
  EXPECT_EQ(text(z), "Calibration data not valid");
  EXPECT_TRUE(z->cmdSave()->isHidden());
}

// A multi-frequency run's reduction writes the reference phase and the per-frequency phases
// in memory; Cancel gives back what the window found.
TEST_F(ZetaPotentialCalibrationTest, CancelPutsBackWhatTheReductionChanged) {
  IC(156) = 33;
  for (int k = 93; k <= 113; ++k) IC(k) = float(k);
  frmZPCal* z = open();
  IC(156) = 1;
  for (int k = 93; k <= 113; ++k) IC(k) = 0;
  ui::press(z->cmdCancel());
  EXPECT_EQ(IC(156), 33.0f);
  for (int k = 93; k <= 113; ++k) EXPECT_EQ(IC(k), float(k)) << k;
  expectClosedAndOutOfCalibration();
}

// The standard's file cannot be read: the loader reports it and presses Cancel, which ends
// the calibration inside the measuring step.
TEST_F(ZetaPotentialCalibrationTest, AStandardFileThatCannotBeReadCancels) {
  frmZPCal* z = open();
  QFile::remove(paths::ProgramFolder() + frmZPCal::kStandardFile);
  expectReports(1);
  ui::press(z->cmdNext());
  expectClosedAndOutOfCalibration();
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
}

TEST_F(ZetaPotentialCalibrationTest, CancelEndsTheTemperatureWait) {
  frmZPCal* z = open();
  OperatorAt cancel([] { return true; }, [z] { ui::press(z->cmdCancel()); });
  EXPECT_FALSE(z->cmdCancel()->isHidden());
  ui::press(z->cmdNext());
  EXPECT_TRUE(cancel.done());
  expectClosedAndOutOfCalibration();
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
}

// The temperature wait before the standard's run ends on a steady sample at the next
// reading, on a drifting one at its limit, on a board that gives no readings after ten of
// them missed, and on Cancel. Program time moves on in it while Qt finds an event at every
// turn, so no case spins.
TEST_F(ZetaPotentialCalibrationTest, TheTemperatureWaitEndsSteadyDriftingSilentOrCancelled) {
  using calrun::WaitEnd;
  struct Case {
    const char* name;
    double driftPerS;
    bool suspended, cancel;
    WaitEnd end;
    qint64 fromMs, toMs;
  };
  constexpr qint64 kLimitMs = 60000;
  const Case cases[] = {
      {"steady", 0, false, false, WaitEnd::Ready, 0, 2200},
      // The acquisition's smoothing holds a slower drift within 0.02 C a reading.
      {"drifting 0.5 C/s", 0.5, false, false, WaitEnd::TemperatureDrifting, kLimitMs, kLimitMs + 200},
      {"no readings", 0, true, false, WaitEnd::NoTemperatureReading, calrun::kNoReadingLimitMs,
       calrun::kNoReadingLimitMs + 200},
      {"Cancel while drifting", 0.5, false, true, WaitEnd::WindowClosed, 0, 1000},
  };
  frmDAQ* daq = ui::Forms::loaded<frmDAQ>();
  ASSERT_NE(daq, nullptr);
  QTimer busy;  // real, of no interval: Qt has an event at every turn
  busy.start(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmZPCal* z = open();
    ASSERT_NE(z, nullptr);
    QPointer<frmZPCal> window(z);
    cell().temperatureC = 22;
    daq->chkSuspendDAQ()->setChecked(c.suspended);
    clk::Timer drift;
    drift.setInterval(500);
    QObject::connect(&drift, &clk::Timer::timeout, [&] { cell().temperatureC += c.driftPerS * 0.5; });
    drift.setEnabled(true);
    clk::WaitMs(5000);  // a reading shows the scan of the tick before
    OperatorAt cancel([&] { return c.cancel; }, [&] { ui::press(window->cmdCancel()); });
    const qint64 start = clk::ElapsedMs();
    EXPECT_EQ(calrun::CalibrationRun(z).waitForStableTemperature(kLimitMs), c.end);
    const qint64 took = clk::ElapsedMs() - start;
    EXPECT_GE(took, c.fromMs);
    EXPECT_LE(took, c.toMs);
    drift.setEnabled(false);
    if (window) ui::press(window->cmdCancel());
    expectClosedAndOutOfCalibration();
  }
  // Through OK: the operator is told why, and the step stays for OK to measure again.
  daq->chkSuspendDAQ()->setChecked(true);
  frmZPCal* z = open();
  op->clear();
  ui::press(z->cmdNext());
  ASSERT_FALSE(op->asked().empty());
  EXPECT_EQ(op->asked().back().text, calrun::WaitEndMessage(WaitEnd::NoTemperatureReading));
  EXPECT_EQ(CalibrationStep, 2);
  EXPECT_TRUE(text(z).startsWith("Step 1)")) << text(z).toStdString();
  EXPECT_FALSE(z->cmdNext()->isHidden());
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  daq->chkSuspendDAQ()->setChecked(false);
  ui::press(z->cmdCancel());
  expectClosedAndOutOfCalibration();
}

// The standard's run on the simulated instrument in multi-frequency mode: the standard's
// set-up (CVI alone, real-time analysis), the CVI grid set to 4 frequencies from 3.3 to
// 10 MHz, the reduction calibrating the probe spectra in memory, the analysis of the run's
// own record read back, and Cancel putting back what the reduction changed.
TEST_F(ZetaPotentialCalibrationTest, TheStandardsMultiFrequencyRunAndCancel) {
  standardInCell();
  IC(47) = 10;
  IC(156) = 77;
  const float response = IC(48);
  frmZPCal* z = open();
  QPointer<frmZPCal> window(z);
  z->chkMultiFreq()->setChecked(true);
  bool spectraTicked = false;
  OperatorAt look([] { return run::Phase() == run::RunPhase::Running; },
                  [&] { spectraTicked = ui::Forms::get<frmGrid>().ctl<QCheckBox>("chkCalibrateCviSpectra")->isChecked(); });
  ui::press(z->cmdNext());
  ASSERT_TRUE(window);
  EXPECT_TRUE(look.done());
  EXPECT_TRUE(spectraTicked) << "the run's reduction calibrates the probe spectra";
  EXPECT_FALSE(ui::Forms::get<frmGrid>().ctl<QCheckBox>("chkCalibrateCviSpectra")->isChecked());
  EXPECT_EQ(CalibrationStep, 4);
  EXPECT_TRUE(box("ChkCVp"));
  EXPECT_FALSE(box("ChkConductivity"));
  EXPECT_TRUE(box("chkRunTA"));
  EXPECT_EQ(ProtocolStrings(4), "None");
  ASSERT_EQ(m.Snum, 1);
  EXPECT_EQ(GridDef(1).param, 3);
  EXPECT_FLOAT_EQ(GridDef(1).flo, 3.3f);
  EXPECT_FLOAT_EQ(GridDef(1).fhi, 10.0f);
  EXPECT_EQ(GridDef(1).fnum, 4);
  EXPECT_EQ(w().ctl<QLineEdit>("txtAprioriMeanSize")->text(), "0");
  EXPECT_EQ(w().ctl<QComboBox>("Chemical_Name")->currentText(), "");
  EXPECT_EQ(gStartupDone, -1);
  // The analysis window shows this run's record: the standard's own phases and its zeta.
  EXPECT_EQ(analysed("lblDispersedPhase"), "Silica");
  EXPECT_FALSE(askedTexts().join(" | ").contains("Unable to find")) << "the set-up names materials the database has";
  EXPECT_EQ(z->label("lblMeasuredZp")->text(), analysed("lblZeta"));
  EXPECT_EQ(z->label("lblMeasuredZpPhase")->text(), analysed("lblPhaseCorr"));
  EXPECT_NE(rt::Val(analysed("lblZeta")), 0.0);
  EXPECT_TRUE(text(z).startsWith("  Step 3)   Click Save")) << text(z).toStdString();
  EXPECT_FALSE(z->cmdSave()->isHidden());
  EXPECT_FALSE(z->cmdCancel()->isHidden());
  ASSERT_TRUE(runUntilEnded(60));
  ui::press(z->cmdCancel());
  EXPECT_EQ(IC(156), 77.0f);
  EXPECT_EQ(IC(47), 10.0f);
  EXPECT_EQ(IC(48), response);
  expectClosedAndOutOfCalibration();
}

// The calibration closes its loop: Save stores the response that scales the measured zeta
// onto the standard's, and the offset that turns its phase to the standard's; an ordinary
// run of the same standard then reads -38 mV. The simulated signal does not change between
// the runs, so the second reading follows from the new constants alone.
TEST_F(ZetaPotentialCalibrationTest, SavedConstantsMakeASecondRunReadTheStandard) {
  standardInCell();
  IC(47) = 10;
  const float response = IC(48);
  frmZPCal* z = open();
  z->chkMultiFreq()->setChecked(true);
  ui::press(z->cmdNext());
  ASSERT_FALSE(z->cmdSave()->isHidden()) << text(z).toStdString();
  const double first = rt::Val(z->label("lblMeasuredZp")->text());
  ASSERT_NE(first, 0.0);
  ASSERT_TRUE(runUntilEnded(60));
  ui::press(z->cmdSave());
  expectClosedAndOutOfCalibration();
  EXPECT_NEAR(IC(48), 38 * double(response) / std::fabs(first), 1e-3 * IC(48));
  // On the shipped constants the standard reads within a few per cent of its value.
  EXPECT_NEAR(std::fabs(first), 38, 0.05 * 38);
  EXPECT_FLOAT_EQ(ReadConstantsFile(ICFilePath()).values.at(47), IC(48));

  // The calibration leaves the sample without a name; the operator names the standard.
  w().ctl<QComboBox>("Chemical_Name")->setCurrentText("Zeta standard");
  run::SetRecordStored(false);
  pressRun();
  ASSERT_TRUE(runUntilEnded(600));
  ASSERT_TRUE(run::RecordStored());
  EXPECT_NEAR(rt::Val(analysed("lblZeta")), -38, 1.0) << analysed("lblZeta").toStdString();
  // The standard's phase, 180 degrees from a positive one.
  const double phase = std::fmod(rt::Val(analysed("lblPhaseCorr")) + 360, 360);
  EXPECT_NEAR(phase, 180, 3) << analysed("lblPhaseCorr").toStdString();
}

// The same loop on one frequency: the reduction leaves the reference phases alone, and the
// offset the calibration finds turns the next run's phase to the standard's all the same.
TEST_F(ZetaPotentialCalibrationTest, TheSingleFrequencyCalibrationTurnsThePhaseToTheStandards) {
  standardInCell();
  IC(47) = 10;
  frmZPCal* z = open();
  ASSERT_FALSE(z->chkMultiFreq()->isChecked());
  ui::press(z->cmdNext());
  ASSERT_FALSE(z->cmdSave()->isHidden()) << text(z).toStdString();
  ASSERT_TRUE(runUntilEnded(60));
  ui::press(z->cmdSave());
  expectClosedAndOutOfCalibration();
  w().ctl<QComboBox>("Chemical_Name")->setCurrentText("Zeta standard");
  run::SetRecordStored(false);
  pressRun();
  ASSERT_TRUE(runUntilEnded(600));
  ASSERT_TRUE(run::RecordStored());
  const double phase = std::fmod(rt::Val(analysed("lblPhaseCorr")) + 360, 360);
  EXPECT_NEAR(phase, 180, 3) << analysed("lblPhaseCorr").toStdString();
  EXPECT_NEAR(rt::Val(analysed("lblZeta")), -38, 1.0) << analysed("lblZeta").toStdString();
}

// The zeta potential the analysis gives is proportional to the response IC(48) the
// reduction applies to the electroacoustic signal.
TEST_F(ZetaPotentialCalibrationTest, TheMeasuredZetaScalesWithTheResponse) {
  standardInCell();
  frmZPCal::InstallStandardFile();
  gStartupDone = 0;
  records::LoadProtocol(frmZPCal::kStandardFile);
  gStartupDone = -1;
  sample::Validate_WFR_BOX();
  ASSERT_TRUE(box("chkRunTA"));
  double zeta[2] = {};
  const float response = IC(48);
  for (int k = 0; k < 2; ++k) {
    IC(48) = float(k + 1) * response;
    run::SetRecordStored(false);
    pressRun();
    ASSERT_TRUE(runUntilEnded(600));
    ASSERT_TRUE(run::RecordStored());
    zeta[k] = rt::Val(analysed("lblZeta"));
  }
  ASSERT_NE(zeta[0], 0.0);
  EXPECT_NEAR(zeta[1] / zeta[0], 2.0, 0.01);
}

// Run not to be had (the main window still stopping a run): the wait is told why and the
// same OK measures again once Run is back.
TEST_F(ZetaPotentialCalibrationTest, ARefusedRunIsToldAndOkMeasuresAgain) {
  standardInCell();
  frmZPCal* z = open();
  QPushButton* run = w().ctl<QPushButton>("cmdRun");
  run->setText("Stopping");
  ui::press(z->cmdNext());
  ASSERT_FALSE(op->asked().empty());
  EXPECT_EQ(op->asked().back().text, calrun::WaitEndMessage(calrun::WaitEnd::RunRefused));
  EXPECT_EQ(CalibrationStep, 2);
  EXPECT_TRUE(text(z).startsWith("Step 1)")) << text(z).toStdString();
  EXPECT_FALSE(z->cmdNext()->isHidden());
  EXPECT_TRUE(z->cmdSave()->isHidden());
  EXPECT_FALSE(runEnabled()) << "the operator's Run stays held while the window is open";
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  run->setText("Run");
  ui::press(z->cmdNext());
  EXPECT_EQ(CalibrationStep, 4);
  EXPECT_FALSE(z->cmdSave()->isHidden()) << text(z).toStdString();
  ASSERT_TRUE(runUntilEnded(60));
  ui::press(z->cmdCancel());
  expectClosedAndOutOfCalibration();
}

// Cancel during the standard's run stops it through the Run button before the window closes.
TEST_F(ZetaPotentialCalibrationTest, CancelDuringTheRunStopsIt) {
  addMaterial({"water", 0, 100});
  addMaterial({"Silica", 1500, 2500});  // as the standard's file names it
  m.Snum = 1;
  GridDef(1) = CviGrid();
  frmZPCal* z = open();
  OperatorAt cancel([] { return run::Phase() == run::RunPhase::Running; }, [z] { ui::press(z->cmdCancel()); });
  ui::press(z->cmdNext());
  EXPECT_TRUE(cancel.done());
  EXPECT_NE(run::Phase(), run::RunPhase::Running);
  ASSERT_TRUE(runUntilEnded(600));
  expectClosedAndOutOfCalibration();
}

}  // namespace
