// The program started in quality-control mode: the worksheet as the start-up leaves it, and
// its Run Measurement given back when the run declines to start (demo mode holds Run).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/OptionBits.h"
#include "main/QcWorksheetWiring.h"
#include "monitoring/frmQuality.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Settings.h"
#include "run/QcHandShake.h"
#include "state/run/RunState.h"
#include "support/MainWindowFixture.h"

namespace {

namespace S = OptionBits::Startup;

class QcStartupTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The three start-up bits are joined into one number, stored before the test calls startMain()
    // so that the start-up finds them.
    settings::SaveSetting("Ostrel_meas", "Configuration", "Options Startup",
                          QString::number(S::DemoMode | S::QualityControl | S::LogInAutomatically));
    WireQcWorksheet();
  }
  void TearDown() override {
    // Both hooks are static and would outlast this test, so they are cleared before the base class
    // tears down.
    run::QcWorksheetFace() = nullptr;
    frmQuality::InstallMainWindow(nullptr);
    MainWindowTest::TearDown();
  }
};

// Looks at the widget's own enabled state and leaves out its parent's, so a disabled frame or
// window around it does not make the answer false.
bool Enabled(QWidget* w) { return w->isEnabledTo(w->parentWidget()); }

}  // namespace

TEST_F(QcStartupTest, TheWorksheetWaitsForASampleAndADeclinedRunGivesItsButtonBack) {
  frmExpProt& main = startMain();
  EXPECT_TRUE(main.isMinimized());
  frmQuality* q = ui::Forms::loaded<frmQuality>();
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(q->isVisible());
  EXPECT_EQ(q->caption(), "QC Mode - Corvath Ostrel - ");
  EXPECT_FALSE(Enabled(q->cmdRunMeasurement()));
  EXPECT_FALSE(Enabled(q->cmdRunCalculation()));
  EXPECT_TRUE(Enabled(q->box("txtSampleID")));

  // The click alone, with no text typed, is enough to release Run Measurement, which the press
  // below needs.
  QTest::mouseClick(q->box("txtSampleID"), Qt::LeftButton);
  ASSERT_TRUE(Enabled(q->cmdRunMeasurement()));
  ASSERT_FALSE(Enabled(main.ctl<QPushButton>("cmdRun")));  // the demo start holds it
  ui::press(q->cmdRunMeasurement());
  // Idle shows that the press started no run; the checks after it show the button enabled again,
  // out of italics, and the entry boxes open.
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  EXPECT_TRUE(Enabled(q->cmdRunMeasurement()));
  EXPECT_FALSE(q->cmdRunMeasurement()->font().italic());
  EXPECT_TRUE(Enabled(q->box("txtSampleID")));
  EXPECT_TRUE(Enabled(q->box("txtWeightSolid")));
}
