// The diffraction calibration wizard over the main window: its load, the set-up of the water
// run, the run's end pressing Next, Finish and Cancel at each step, the run start with a
// stale step counter, and demo mode.
#include <QAction>
#include <QScreen>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>

#include "state/calibration/InstrumentConstants.h"
#include "calibration/frmCalibration.h"
#include "calibration/wizards/frmAcousticGeom.h"
#include "gridview/frmGrid.h"
#include "main/CalibrationMenu.h"
#include "main/Wiring.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/SerialPort.h"
#include "sim/SimBurettes.h"
#include "run/control/RunTestSupport.h"
#include "titration/protocol/FrmTitProt.h"

namespace {

class AcousticGeomWizardTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    WireAcousticCalibrations();
    SetTitrationEditorMaker(MakeTitProtEditor);
    // The editor's OK looks for the burettes.
    burettes = std::make_shared<sim::SimBurettes>();
    if (burettes->start()) serial::MapPort(2, burettes->slavePath());
    BuretteComPort = "2";
    w().menu("mnuCAcousticGeom")->setEnabled(true);
    QFile::remove(ICFilePath());
    CopyDefaultConstantsFile(ICFilePath());
    RereadICFile();
    gOptionsUser |= OptionBits::User::HideMessages;
  }
  void TearDown() override {
    gOptionsUser &= ~OptionBits::User::HideMessages;
    gOptionsStartup &= ~OptionBits::Startup::DemoMode;
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    run::SetRunEndWizardNext("mnuCAcousticGeom", nullptr);
    InstallCalibrationWindow("mnuCAcousticGeom", nullptr);
    InstallCalibrationWindow("mnuCAcousticAlign", nullptr);
    SetTitrationEditorMaker(nullptr);
    RunControlTest::TearDown();
    serial::UnmapPort(2);
    burettes.reset();
  }
  std::shared_ptr<sim::SimBurettes> burettes;
  frmAcousticGeom* open() {
    w().menu("mnuCAcousticGeom")->trigger();
    return ui::Forms::loaded<frmAcousticGeom>();
  }
  bool marked() { return w().menu("mnuCAcousticGeom")->isChecked(); }
  static QString text(frmAcousticGeom* g) { return g->txtInstructions()->toPlainText(); }
  static bool gridBox(const char* name) {
    frmGrid* grid = ui::Forms::loaded<frmGrid>();
    return grid && grid->ctl<QCheckBox>(name)->isChecked();
  }
  bool frameEnabled(const char* name) {
    QWidget* f = w().ctl<QWidget>(name);
    return f->isEnabledTo(f->parentWidget());
  }
  // IC as "IC.dat" holds it.
  static bool constantsAsFile() {
    const auto stored = ReadConstantsFile(ICFilePath()).values;
    for (int k = 1; k <= 180; ++k)
      if (IC(k) != stored.at(size_t(k - 1))) return false;
    return true;
  }
  // The water run stopped and its end reached through the heartbeat.
  void endTheRun() {
    if (caption() == "Stop") pressRun();
    for (int k = 0; k < 20 && run::Phase() != run::RunPhase::Idle; ++k) {
      tickHeartbeat();
      letLoopRun();
    }
  }
  // What the reduction would have put into the diffraction table during the run.
  static void runChangesTheConstants() {
    for (int k = 51; k <= 71; ++k) IC(k) = 0.005f * float(k - 50);  // inside every bound of the table
  }
  void expectClosed() {
    EXPECT_EQ(ui::Forms::loaded<frmAcousticGeom>(), nullptr);
    EXPECT_FALSE(marked());
    EXPECT_EQ(CalibrationInProgress, 0);
    EXPECT_TRUE(w().menu("mnuCalibration")->isEnabled());
    EXPECT_EQ(w().menu("mnuCalibration")->property("Tag").toString(), "-1");
    EXPECT_TRUE(frameEnabled("fraExperiment"));
    EXPECT_TRUE(frameEnabled("fraSampleComposition"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
};

TEST_F(AcousticGeomWizardTest, OpeningShowsTheChamberStepOnce) {
  frmAcousticGeom* g = open();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->WizardStep, 2);
  EXPECT_EQ(text(g), kAcousticGeomStep1Text);
  EXPECT_TRUE(g->cmdSave()->isHidden());
  EXPECT_FALSE(g->cmdCancel()->isHidden());
  EXPECT_FALSE(g->cmdNext()->isHidden());
  EXPECT_TRUE(marked());
  EXPECT_EQ(CalibrationInProgress, -1);
  EXPECT_FALSE(w().menu("mnuCalibration")->isEnabled());
  EXPECT_FALSE(frameEnabled("fraExperiment"));
  EXPECT_FALSE(frameEnabled("fraSampleComposition"));
  // Below the main window, or as high as the screen needs to hold it whole.
  const QRect area = g->screen()->availableGeometry();
  const int lowest = ui::toTwips(area.bottom() + 1 - g->frameGeometry().height());
  // (Owned by the main window, the wizard is placed by its client area: its frame may stand
  // by the frame's own height above.)
  const int frameTwips = ui::toTwips(g->geometry().top() - g->frameGeometry().top());
  EXPECT_NEAR(ui::twipsGeometry(g).top(), std::min(ui::twipsGeometry(&w()).height(), lowest), frameTwips);
  w().menu("mnuCAcousticGeom")->trigger();
  EXPECT_EQ(ui::Forms::loaded<frmAcousticGeom>(), g);
  EXPECT_EQ(g->WizardStep, 2);
}

TEST_F(AcousticGeomWizardTest, NextSetsUpTheMainWindowAndStartsTheWaterRun) {
  tick("ChkCVp", true);
  tick("chkRunTA", true);
  ProtocolStrings(4) = "pH ramp,1,2,3";
  frmAcousticGeom* g = open();
  ui::press(g->cmdNext());
  EXPECT_EQ(g->WizardStep, 3);
  EXPECT_EQ(text(g), kAcousticGeomStep2Text);
  EXPECT_TRUE(g->cmdNext()->isHidden());
  EXPECT_TRUE(g->cmdSave()->isHidden());
  EXPECT_FALSE(g->cmdCancel()->isHidden());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(w().ctl<QComboBox>("phase_2")->currentIndex(), -1);
  // The run's records keep the name's first 24 characters.
  EXPECT_TRUE(QString("Distilled water for diffraction calibration").startsWith(w().ctl<QComboBox>("Chemical_Name")->currentText()));
  EXPECT_GE(w().ctl<QComboBox>("Chemical_Name")->currentText().size(), 20);
  EXPECT_TRUE(box("ChkAttenuation"));
  EXPECT_FALSE(box("ChkCVp"));
  EXPECT_FALSE(box("ChkConductivity"));
  EXPECT_FALSE(box("chkRunTA"));
  EXPECT_EQ(w().ctl<QComboBox>("cmbNumMeas")->currentIndex(), 1);
  EXPECT_TRUE(ProtocolStrings(4).startsWith("None")) << ProtocolStrings(4).toStdString();
  EXPECT_TRUE(gridBox("chkDoDiffractionCal"));
  EXPECT_TRUE(ui::Forms::loaded<frmGrid>()->isVisible());
  EXPECT_NE(run::Phase(), run::RunPhase::Idle) << askedTexts().join(" | ").toStdString();
  EXPECT_TRUE(op->asked().empty()) << askedTexts().join(" | ").toStdString();
}

// The run's end, stopped or completed, performs step 3: Cancel and Finish offered, the
// frames held, the diffraction box cleared. Finish saves IC as the run left it.
TEST_F(AcousticGeomWizardTest, TheRunsEndOffersFinishWhichSavesTheNewConstants) {
  frmAcousticGeom* g = open();
  ui::press(g->cmdNext());
  ASSERT_NE(run::Phase(), run::RunPhase::Idle);
  runChangesTheConstants();
  endTheRun();
  ASSERT_EQ(run::Phase(), run::RunPhase::Idle);
  EXPECT_EQ(g->WizardStep, 4);
  EXPECT_EQ(text(g), kAcousticGeomStep3Text);
  EXPECT_TRUE(g->cmdNext()->isHidden());
  EXPECT_FALSE(g->cmdSave()->isHidden());
  EXPECT_FALSE(g->cmdCancel()->isHidden());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(frameEnabled("fraExperiment"));
  EXPECT_FALSE(frameEnabled("fraSampleComposition"));
  EXPECT_FALSE(gridBox("chkDoDiffractionCal"));
  // Later presses only count.
  ui::press(g->cmdNext());
  EXPECT_EQ(g->WizardStep, 5);
  EXPECT_EQ(text(g), kAcousticGeomStep3Text);
  ui::press(g->cmdSave());
  const auto stored = ReadConstantsFile(ICFilePath()).values;
  EXPECT_FLOAT_EQ(stored.at(50), 0.005f);
  EXPECT_FLOAT_EQ(stored.at(70), 0.105f);
  expectClosed();
}

// A constant outside its limits: Finish refuses it with its name, value and limits, writes
// nothing, keeps IC as the file holds it and is not offered again; Cancel closes.
TEST_F(AcousticGeomWizardTest, FinishWithAConstantOutsideItsLimitsIsRefused) {
  frmAcousticGeom* g = open();
  ui::press(g->cmdNext());
  endTheRun();
  ASSERT_EQ(g->WizardStep, 4);
  IC(51) = 5;  // f01's bound is 1
  const QByteArray before = readProgramFile(kICFileName);
  ui::press(g->cmdSave());
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("The calibration gives Acoustic sensor Diffraction f 1 = 5.\n"
                                             "It must be greater than or equal to -1 and less than or equal to 1."))
      << op->asked()[0].text.toStdString();
  EXPECT_EQ(ui::Forms::loaded<frmCalibration>(), nullptr);
  EXPECT_EQ(readProgramFile(kICFileName), before);
  EXPECT_TRUE(constantsAsFile());
  ASSERT_EQ(ui::Forms::loaded<frmAcousticGeom>(), g);
  EXPECT_TRUE(g->cmdSave()->isHidden());
  ui::press(g->cmdCancel());
  expectClosed();
}

// Cancel half a second into the water run: the run is asked to stop and ends, and nothing
// it computed stays in IC.
TEST_F(AcousticGeomWizardTest, CancelHalfASecondIntoTheRunStopsIt) {
  frmAcousticGeom* g = open();
  QPointer<frmAcousticGeom> window(g);
  qint64 startedMs = -1;
  bool cancelled = false;
  clk::Timer watch;
  watch.setInterval(100);
  QObject::connect(&watch, &clk::Timer::timeout, [&] {
    if (cancelled) return;
    if (startedMs < 0) {
      if (run::Phase() != run::RunPhase::Idle) startedMs = clk::ElapsedMs();
      return;
    }
    if (clk::ElapsedMs() - startedMs < 500) return;
    cancelled = true;
    runChangesTheConstants();
    ui::press(g->cmdCancel());
  });
  watch.setEnabled(true);
  ui::press(g->cmdNext());
  ASSERT_TRUE(clk::WaitUntil([&] { return cancelled; }, 10000));
  watch.setEnabled(false);
  EXPECT_TRUE(!window || window->isUnloaded());
  EXPECT_TRUE(constantsAsFile());
  EXPECT_FALSE(gridBox("chkDoDiffractionCal"));
  // Still starting, the run offers its Stop at the heartbeat that starts it.
  for (int k = 0; k < 3 && tag() != "Stop" && run::Phase() != run::RunPhase::Idle; ++k) {
    tickHeartbeat();
    letLoopRun();
  }
  EXPECT_TRUE(tag() == "Stop" || run::Phase() == run::RunPhase::Idle) << "the water run is asked to stop";
  for (int k = 0; k < 20 && run::Phase() != run::RunPhase::Idle; ++k) {
    tickHeartbeat();
    letLoopRun();
  }
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  EXPECT_TRUE(constantsAsFile());
  expectClosed();
}

// Cancel at every step: IC as the file holds it, both grid boxes clear, the window gone; a
// water run under way is stopped.
TEST_F(AcousticGeomWizardTest, CancelAtEachStepLeavesTheConstantsOfTheFile) {
  for (int step : {1, 2, 3}) {
    SCOPED_TRACE(step);
    frmAcousticGeom* g = open();
    ASSERT_NE(g, nullptr);
    ui::Forms::get<frmGrid>().ctl<QCheckBox>("chkCalAcousticFixedGap")->setChecked(true);
    if (step >= 2) ui::press(g->cmdNext());
    if (step == 2) tickHeartbeat();  // the run under way
    runChangesTheConstants();
    if (step == 3) endTheRun();
    ASSERT_EQ(g->WizardStep, step + 1);
    ui::press(g->cmdCancel());
    EXPECT_TRUE(constantsAsFile());
    EXPECT_FALSE(gridBox("chkDoDiffractionCal"));
    EXPECT_FALSE(gridBox("chkCalAcousticFixedGap"));
    if (step == 2) EXPECT_EQ(tag(), "Stop") << "the water run is asked to stop";
    endTheRun();
    EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
    expectClosed();
    EXPECT_TRUE(op->asked().empty()) << askedTexts().join(" | ").toStdString();
  }
}

// Cancel during one of the set-up's waits: no run starts after it.
TEST_F(AcousticGeomWizardTest, CancelDuringTheSetUpsWaitStartsNoRun) {
  frmAcousticGeom* g = open();
  QPointer<frmAcousticGeom> window(g);
  QMetaObject::invokeMethod(qApp, [&] { ui::press(g->cmdCancel()); }, Qt::QueuedConnection);
  ui::press(g->cmdNext());
  EXPECT_TRUE(!window || window->isUnloaded());
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  EXPECT_FALSE(gridBox("chkDoDiffractionCal"));
  expectClosed();
}

// "IC.dat" gone: IC goes back to what it held when the window opened, with a message.
TEST_F(AcousticGeomWizardTest, CancelWithoutAReadableFileRestoresTheOpeningConstants) {
  IC(51) = 0.5f;
  const rt::Array<float> opening = IC;
  frmAcousticGeom* g = open();
  runChangesTheConstants();
  QFile::remove(ICFilePath());
  ui::press(g->cmdCancel());
  for (int k = 0; k <= 180; ++k) EXPECT_EQ(IC(k), opening(k)) << k;
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked().back().text, kAcousticGeomRereadFailedText);
  expectClosed();
}

// A step counter of 3 left behind reaches no wizard: the start loads no window.
TEST_F(AcousticGeomWizardTest, ARunStartWithAStaleStepCounterLoadsNoWizard) {
  CalibrationStep = 3;
  tick("ChkAttenuation", true);
  quietStart();
  EXPECT_NE(run::Phase(), run::RunPhase::Idle);
  EXPECT_EQ(ui::Forms::loaded<frmAcousticGeom>(), nullptr);
  EXPECT_EQ(CalibrationStep, 3);
}

// With the wizard open and its item ticked, the start presses its Next.
TEST_F(AcousticGeomWizardTest, ARunStartWithStepThreePressesTheOpenWizardsNext) {
  frmAcousticGeom* g = open();
  ASSERT_EQ(g->WizardStep, 2);
  CalibrationStep = 3;
  tick("ChkAttenuation", true);
  // The design frame is held while the wizard is open: a start from elsewhere.
  run::cmdRun_Click();
  // The press ran step 2, whose waits let that run go on (and end) meanwhile.
  EXPECT_GE(g->WizardStep, 3);
  EXPECT_TRUE(gridBox("chkDoDiffractionCal") || g->WizardStep > 3);
}

// Demo mode: the editor leaves Run disabled, so no run starts and the wizard waits at the
// water-run step until Cancel.
TEST_F(AcousticGeomWizardTest, InDemoModeTheWizardWaitsAtTheWaterRunUntilCancel) {
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  frmAcousticGeom* g = open();
  ui::press(g->cmdNext());
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  EXPECT_EQ(g->WizardStep, 3);
  for (int k = 0; k < 5; ++k) tickHeartbeat();
  EXPECT_EQ(g->WizardStep, 3);
  EXPECT_EQ(text(g), kAcousticGeomStep2Text);
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  ui::press(g->cmdCancel());
  expectClosed();
}

}  // namespace
