#include <QScrollBar>
// The quadrature mixer wizard over the main window: its load and steps, "Simulate" (no run),
// the fit through Re-calc, Save through the constants editor's hand-over, and Cancel.
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWindow>

#include "acquisition/ProcessRF.h"
#include "state/calibration/InstrumentConstants.h"
#include "calibration/wizards/frmQuad.h"
#include "main/CalibrationMenu.h"
#include "platform/NumberForms.h"
#include "state/protocol/GridRecord.h"
#include "state/protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "sample/SampleValues.h"

namespace {

class QuadMixerWizardTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    InstallCalibrationWindow("mnuCQuadMixer", [] { ui::Forms::get<frmQuad>().show(); });
    // Installed after the main window loaded, as its availability would have left it.
    w().menu("mnuCQuadMixer")->setEnabled(true);
    QFile::remove(ICFilePath());
    CopyDefaultConstantsFile(ICFilePath());
    RereadICFile();
    // The grid measured last, as the fit counts it.
    ThisGrid.fnum = 7;
    ThisGrid.gnum = 21;
  }
  void TearDown() override {
    InstallCalibrationWindow("mnuCQuadMixer", nullptr);
    RunControlTest::TearDown();
  }
  frmQuad* open() {
    w().menu("mnuCQuadMixer")->trigger();
    return ui::Forms::loaded<frmQuad>();
  }
  bool marked() { return w().menu("mnuCQuadMixer")->isChecked(); }
  static QString text(frmQuad* q) { return q->txtInstructions()->toPlainText(); }
  void simulatedFitReady(frmQuad* q) {
    q->chkSimulation()->setChecked(true);
    ui::press(q->cmdNext());
  }
};

TEST_F(QuadMixerWizardTest, OpeningShowsStepOneOnceAndTheOldConstants) {
  IC(23) = 1.02f;
  IC(24) = -1.5f;
  frmQuad* q = open();
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(marked());
  EXPECT_EQ(CalibrationInProgress, -1);
  EXPECT_EQ(CalibrationStep, 2);
  EXPECT_TRUE(text(q).startsWith("Make sure chamber is clean."));
  EXPECT_TRUE(q->cmdSave()->isHidden());
  EXPECT_FALSE(q->cmdCancel()->isHidden());
  EXPECT_FALSE(q->cmdNext()->isHidden());
  EXPECT_EQ(q->ctl<QLabel>("lblOldGainBal")->text(), "1.020");
  EXPECT_EQ(q->ctl<QLabel>("lblOldPhaseBal")->text(), "-1.500");
  EXPECT_EQ(q->cmbStartGap()->currentText(), "5");
  EXPECT_EQ(q->cmbPasses()->currentText(), "5");
  EXPECT_EQ(q->cmbFreqRange()->currentText(), "0.01");
  EXPECT_FALSE(w().menu("mnuCalibration")->isEnabled());
  // A second choice of the ticked item shows no second window and runs no step.
  w().menu("mnuCQuadMixer")->trigger();
  EXPECT_EQ(ui::Forms::loaded<frmQuad>(), q);
  EXPECT_EQ(CalibrationStep, 2);
  // The hidden panel comes and goes with a double click on the window.
  EXPECT_TRUE(q->ctl<QWidget>("Frame1")->isHidden());
  q->Form_DblClick();
  EXPECT_FALSE(q->ctl<QWidget>("Frame1")->isHidden());
  q->Frame1_DblClick();
  EXPECT_TRUE(q->ctl<QWidget>("Frame1")->isHidden());
}

// The wizard belongs to the main window: the window manager keeps it above the main window
// that its run raises. Its step-two instructions stand whole in their box.
TEST_F(QuadMixerWizardTest, TheWizardStaysAboveTheMainWindowAndItsInstructionsStandWhole) {
  frmQuad* q = open();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->parentWidget(), &w());
  EXPECT_TRUE(q->isWindow());
  // Owned as a dialog: a window manager keeps a plain window owned by another free of it.
  EXPECT_EQ(q->windowType(), Qt::Dialog);
  ASSERT_NE(q->windowHandle(), nullptr);
  EXPECT_EQ(q->windowHandle()->transientParent(), w().windowHandle());
  q->chkSimulation()->setChecked(true);
  ui::press(q->cmdNext());
  QPlainTextEdit* box = q->txtInstructions();
  ASSERT_TRUE(text(q).contains("Please wait about 4 minutes"));
  box->show();
  QApplication::processEvents();
  EXPECT_FALSE(box->verticalScrollBar()->isVisible() && box->verticalScrollBar()->maximum() > 0) << text(q).toStdString();
}

TEST_F(QuadMixerWizardTest, SimulateSetsUpTheMainWindowAndTheGridButStartsNoRun) {
  frmQuad* q = open();
  q->cmbStartGap()->setCurrentText("19");
  simulatedFitReady(q);
  EXPECT_EQ(text(q), "Now measuring amplitude and phase of acoustic signal for 21 gaps from 19 to  20, repeating this "
                     "six times at approximately 3 MHz. Please wait about 4 minutes till measurement is complete.");
  EXPECT_TRUE(q->cmdNext()->isHidden());
  EXPECT_TRUE(q->cmdSave()->isHidden());
  EXPECT_EQ(CalibrationStep, 3);
  EXPECT_NE(caption(), "Stop") << "no run was started";
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  EXPECT_EQ(w().ctl<QComboBox>("Chemical_Name")->currentText(), "Distilled water for calibration of Quad Mixer");
  EXPECT_EQ(w().ctl<QComboBox>("phase_2")->currentIndex(), -1);
  EXPECT_TRUE(box("ChkAttenuation"));
  EXPECT_FALSE(box("ChkCVp"));
  EXPECT_FALSE(box("ChkConductivity"));
  EXPECT_FALSE(box("chkRunTA"));
  const GridRecord& g = GridDef(1);
  EXPECT_FLOAT_EQ(g.flo, 3);
  EXPECT_FLOAT_EQ(g.fhi, 3.01f);
  EXPECT_EQ(g.fnum, 7);
  EXPECT_FLOAT_EQ(g.glo, 19);
  EXPECT_FLOAT_EQ(g.ghi, 20);
  EXPECT_EQ(g.gnum, 21);
  EXPECT_EQ(g.fscale, 0);
  EXPECT_EQ(g.gscale, 0);
  EXPECT_FLOAT_EQ(g.PercentErrorMax, 100);
}

TEST_F(QuadMixerWizardTest, ReCalcOnSimulatedDataIsAcceptedAndSaveStoresTheNegatedPhase) {
  frmQuad* q = open();
  simulatedFitReady(q);
  ui::press(q->Command1());
  EXPECT_TRUE(text(q).startsWith("Measurement data was acceptable, press 'Save' to calibrate Quad Mixer"));
  EXPECT_TRUE(text(q).endsWith("or press 'Cancel' to ignore this new data."));
  EXPECT_FALSE(q->cmdSave()->isHidden());
  ASSERT_EQ(q->List1()->count(), 7);
  EXPECT_TRUE(q->List1()->item(0)->text().startsWith("01\t"));
  const QStringList last = q->List1()->item(6)->text().split('\t');
  ASSERT_EQ(last.size(), 4);
  EXPECT_EQ(last[0], "New Calibration");
  EXPECT_NEAR(last[1].toDouble(), 0.9, 0.02);
  EXPECT_NEAR(last[2].toDouble(), -3, 0.6);
  EXPECT_NEAR(double(-q->PhaseBal[0]), last[2].toDouble(), 0.006);
  EXPECT_NE(QuadSineData(2, 5), 0.0f) << "the simulation fills the shared tables";
  const float gain = q->GainBal[0], phase = q->PhaseBal[0];
  ui::press(q->cmdSave());
  EXPECT_FLOAT_EQ(IC(23), gain);
  EXPECT_FLOAT_EQ(IC(24), -phase);
  const auto stored = ReadConstantsFile(ICFilePath()).values;
  EXPECT_NEAR(stored.at(22), gain, 1e-4);
  EXPECT_NEAR(stored.at(23), -phase, 1e-4);
  EXPECT_EQ(ui::Forms::loaded<frmQuad>(), nullptr);
  EXPECT_FALSE(marked());
  EXPECT_EQ(CalibrationInProgress, 0);
  EXPECT_EQ(CalibrationStep, 0);
  EXPECT_TRUE(w().menu("mnuCalibration")->isEnabled());
}

TEST_F(QuadMixerWizardTest, DataWithoutAFitOfferCancelOnly) {
  frmQuad* q = open();
  simulatedFitReady(q);
  ThisGrid.fnum = 1;
  ui::press(q->Command1());
  EXPECT_TRUE(text(q).contains("fewer than two frequencies")) << text(q).toStdString();
  EXPECT_TRUE(text(q).endsWith("Press 'Cancel' and try again"));
  EXPECT_TRUE(q->cmdSave()->isHidden());
  EXPECT_FALSE(q->cmdCancel()->isHidden());
}

// While the fit runs, Re-calc and Save are refused; Cancel stops it at its next trial and
// closes the window, constants untouched.
TEST_F(QuadMixerWizardTest, CancelStopsARunningFitAndReCalcAndSaveAreRefusedMeanwhile) {
  const float gain = IC(23), phase = IC(24);
  frmQuad* q = open();
  simulatedFitReady(q);
  QPointer<frmQuad> window(q);
  bool refusedBoth = false;
  QMetaObject::invokeMethod(qApp, [&] {
    const size_t before = op->asked().size();
    ui::press(q->Command1());
    ui::press(q->cmdSave());
    refusedBoth = op->asked().size() == before + 2 && op->asked().back().text.startsWith("The fit is still running");
    QMetaObject::invokeMethod(qApp, [&] { ui::press(q->cmdCancel()); }, Qt::QueuedConnection);
  }, Qt::QueuedConnection);
  ui::press(q->Command1());
  EXPECT_TRUE(refusedBoth);
  EXPECT_TRUE(!window || window->isUnloaded());
  EXPECT_FALSE(marked());
  EXPECT_EQ(CalibrationStep, 0);
  EXPECT_EQ(CalibrationInProgress, 0);
  EXPECT_EQ(IC(23), gain);
  EXPECT_EQ(IC(24), phase);
}

}  // namespace

namespace {

// The wizard borrows the sample frame for its distilled-water run; however it goes, the
// operator's sample comes back: name, dispersed phase and content.
TEST_F(QuadMixerWizardTest, TheSampleComesBackWhenTheWizardEnds) {
  struct Case {
    const char* name;
    std::function<void(frmQuad*)> end;
  } cases[] = {
      {"Cancel", [](frmQuad* q) { ui::press(q->cmdCancel()); }},
      {"the close box", [](frmQuad* q) { static_cast<QWidget*>(q)->close(); }},
  };
  twoPhase({.name = "water", .densityCo = 0.997}, {.name = "Silica", .freezing = 1500, .densityCo = 2.2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choose("phase_2", "Solid", "Silica");
    w().ctl<QComboBox>("Chemical_Name")->setCurrentText("Slurry 7");
    sample::SetDispersedWeightText("10.0");
    frmQuad* q = open();
    ASSERT_NE(q, nullptr);
    simulatedFitReady(q);
    ASSERT_EQ(w().ctl<QComboBox>("Chemical_Name")->currentText(), "Distilled water for calibration of Quad Mixer");
    ASSERT_EQ(w().ctl<QComboBox>("phase_2")->currentIndex(), -1);
    QPointer<frmQuad> window(q);
    c.end(q);
    EXPECT_TRUE(!window || window->isUnloaded());
    EXPECT_EQ(w().ctl<QComboBox>("Chemical_Name")->currentText(), "Slurry 7");
    EXPECT_EQ(w().ctl<QComboBox>("phase_2")->currentText(), "Silica");
    EXPECT_EQ(sample::DispersedWeightText(), "10.0");
    EXPECT_FALSE(marked());
  }
}

}  // namespace
