// The README's first measurement, step by step through the windows, on the simulated boards:
// demo mode off in Options, the particles and their %wt, a sample name, Run, a stored record.
#include <QTabBar>

#include "main/OptionMasks.h"
#include "main/frmOptions.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "state/protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "state/run/RunState.h"
#include "support/FocusDriver.h"
#include "support/SimulatedInstrument.h"

namespace {

class FirstMeasurementTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    instrument.install();
    // The shorter set-up the README points to: one small attenuation grid.
    m.Snum = 1;
    m.RepeatCount = 1;
    GridDef(1) = SmallAttenuationGrid();
  }
  void TearDown() override {
    RunControlTest::TearDown();
    instrument.remove();
  }
  SimulatedInstrument instrument;
};

TEST_F(FirstMeasurementTest, TheReadmeStepsEndInAStoredRecord) {
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  gOptionsUser |= OptionBits::User::SopMode;

  // Tools > Options opens on "Preferences": the procedure mode off there, demo mode off on "Startup".
  w().menu("mnuTOptions")->trigger();
  frmOptions& options = ui::Forms::get<frmOptions>();
  auto* tabs = options.ctl<QTabBar>("tbsOptions");
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Preferences");
  ASSERT_EQ(options.optionBox(TabUser, 11)->text(), "Use Standard Operating Procedure mode");
  options.optionBox(TabUser, 11)->click();
  tabs->setCurrentIndex(TabStartup);
  ASSERT_EQ(options.optionBox(TabStartup, 6)->text(), "Demo Mode");
  options.optionBox(TabStartup, 6)->click();
  ui::press(options.ctl<QPushButton>("cmdOK"));
  EXPECT_FALSE(gOptionsStartup & OptionBits::Startup::DemoMode);
  EXPECT_FALSE(gOptionsUser & OptionBits::User::SopMode);
  w().configureForm();

  // The sample: the particles chosen, their %wt typed, the measurements ticked, a name.
  MaterialRow silica{"silica", 1500, 2500};
  silica.densityCo = 2.2;
  twoPhase({"water", 0, 100}, silica);
  op->clear();
  FocusDriver focus(w(), "Manufacturer");
  focus.fill("Weight_P_2", "5");
  EXPECT_TRUE(op->asked().empty()) << "the first value typed asks nothing";
  EXPECT_EQ(sample::Number(MainCtl::Weight_P_2), 5);
  w().ctl<QCheckBox>("ChkAttenuation")->click();
  w().ctl<QCheckBox>("ChkConductivity")->click();
  focus.fill("Chemical_Name", "First silica");

  // Run, and No to the analysis while collecting.
  op->clear();
  op->answer(prompts::No);
  pressRun();
  for (const auto& p : op->asked())
    EXPECT_FALSE(p.text.contains("not defined any disperse phase")) << p.text.toStdString();
  for (int k = 0; k < 200 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  ASSERT_EQ(count("Measurements"), 1);
  EXPECT_NEAR(rows("Measurements")[0].value("Weight_Fraction").toDouble(), 0.05, 1e-4);
  EXPECT_EQ(rows("Samples").back().value("Chemical Name").toString(), "First silica");
  EXPECT_FALSE(w().ctl<QPushButton>("cmdPauseRestart")->isEnabled()) << "nothing runs to pause";
}

}  // namespace
