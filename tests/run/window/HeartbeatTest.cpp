// The heartbeat with stand-in controllers and a stand-in experiment loop.
#include "state/run/RunState.h"
#include "run/control/RunTestSupport.h"

#include <QLabel>

#include "core/MainFace.h"
#include "platform/Clock.h"

namespace {

class HeartbeatTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    SetMainStatusObserver([this](const QString& t) { status << t; });
  }
  void TearDown() override {
    SetMainStatusObserver(nullptr);
    RunControlTest::TearDown();
  }
  FrmTitContr& titration() { return *run::TitrationController(); }
  // The start without questions; the run is then certified.
  void start() {
    quietStart();
    ASSERT_EQ(tag(), "Run") << askedTexts().join("|").toStdString();
    ASSERT_NE(run::TitrationController(), nullptr);
  }
  // After the set-up: slot 4 reports its last point only as `lastAfter` says, one entry a
  // step to the next point (then the last entry).
  void scriptTitration(std::vector<bool> lastAfter) {
    titration().ChkStatusDone()->setChecked(false);
    QObject::connect(titration().CmdNextPt(), &QPushButton::clicked, [this, lastAfter] {
      const size_t k = std::min(nextPoints++, lastAfter.size() - 1);
      titration().ChkStatusDone()->setChecked(lastAfter[k]);
    });
  }
  // A loop that measures its point and records it, doing `inside` first.
  class RecordingLoop final : public ExperimentLoopRunner {
   public:
    explicit RecordingLoop(HeartbeatTest& test) : test_(test) {}
    void runLoop() override {
      const run::LoopMark running(run::Loop::Experiment);  // as the experiment loop marks itself
      ++test_.loops;
      if (inside) inside();
      if (run::StopRequested()) return;  // the point gives up
      test_.w().ctl<QCheckBox>("chkCollectingData")->setChecked(false);
      test_.w().ctl<QCheckBox>("chkDataReady")->setChecked(true);
    }
    std::function<void()> inside;

   private:
    HeartbeatTest& test_;
  };
  void installRecordingLoop(std::function<void()> inside = {}) {
    loop.inside = std::move(inside);
    InstallExperimentLoop(&loop);
  }
  QStringList status;
  size_t nextPoints = 0;
  int loops = 0;
  RecordingLoop loop{*this};
};

TEST_F(HeartbeatTest, TheOuterSlotStepsOnlyAfterTheInnerOnesLastPoint) {
  w().LastControllerSlot = 5;
  installRecordingLoop();
  ASSERT_NO_FATAL_FAILURE(start());
  temperature.ChkStatusSet()->setChecked(true);
  scriptTitration({false, true});
  tickHeartbeat();
  EXPECT_TRUE(box("chkCollectingData"));
  letLoopRun();
  EXPECT_EQ(loops, 1);
  tickHeartbeat();
  EXPECT_EQ(nextPoints, 1u);
  EXPECT_EQ(temperature.presses["CmdNextPt"], 0);
  tickHeartbeat();  // the next point
  letLoopRun();
  tickHeartbeat();
  EXPECT_EQ(loops, 2);
  EXPECT_EQ(nextPoints, 2u);
  EXPECT_EQ(temperature.presses["CmdNextPt"], 1);
}

TEST_F(HeartbeatTest, PauseDuringAPointHoldsDataReadyUntilResume) {
  installRecordingLoop([] { run::cmdPauseRestart_Click(); });
  ASSERT_NO_FATAL_FAILURE(start());
  scriptTitration({false});
  tickHeartbeat();
  letLoopRun();
  EXPECT_EQ(button("cmdPauseRestart")->text(), "Resume");
  tickHeartbeat();
  tickHeartbeat();
  EXPECT_TRUE(box("chkDataReady"));
  EXPECT_EQ(nextPoints, 0u);
  ui::press(button("cmdPauseRestart"));
  EXPECT_EQ(button("cmdPauseRestart")->text(), "Pause");
  tickHeartbeat();
  EXPECT_EQ(nextPoints, 1u);
  EXPECT_EQ(tag(), "Running");
}

// The estimate the run began with counts down on every tick, without a timed titration.
TEST_F(HeartbeatTest, TheRunsEstimateCountsDown) {
  installRecordingLoop();
  SecondsLeft = 192;
  ASSERT_NO_FATAL_FAILURE(start());
  scriptTitration({false});
  auto* panel = w().findChild<QLabel*>("StatusBar.Panel2");
  ASSERT_NE(panel, nullptr);
  tickHeartbeat();
  ASSERT_EQ(tag(), "Running");
  tickHeartbeat();
  EXPECT_EQ(panel->text(), "Finish in 3 min, 12 sec");
  clk::SpendUs(61'000'000);
  tickHeartbeat();
  EXPECT_EQ(panel->text(), "Finish in 2 min, 11 sec");
}

TEST_F(HeartbeatTest, StopWithoutAPointEndsAtTheNextTick) {
  installRecordingLoop();
  // The start-up left one box usable and one disabled for a missing component; the end of
  // the run gives each back its own state.
  w().ctl<QWidget>("ChkAttenuation")->setEnabled(true);
  w().ctl<QWidget>("chkImpedance")->setEnabled(false);
  ASSERT_NO_FATAL_FAILURE(start());
  titration().ChkStatusSet()->setChecked(false);  // the set point is never reached
  tickHeartbeat();
  ASSERT_EQ(tag(), "Running");
  EXPECT_FALSE(w().ctl<QWidget>("ChkAttenuation")->isEnabled());  // the definitions are locked
  pressRun();
  status.clear();
  tickHeartbeat();
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_EQ(loops, 0);
  ASSERT_EQ(status.size(), 2);
  EXPECT_EQ(status[0], " Experiment was stopped before it was complete");
  EXPECT_TRUE(status[1].startsWith(" Experiment ended at "));
  EXPECT_TRUE(box("chkProtocolDone"));
  EXPECT_TRUE(w().ctl<QWidget>("ChkAttenuation")->isEnabled());
  EXPECT_FALSE(w().ctl<QWidget>("chkImpedance")->isEnabled());
  EXPECT_TRUE(w().ctl<QWidget>("fraSampleComposition")->isEnabled());
}

// A controller's reset lets the data-acquisition tick in: the tick inside the end sequence
// must not run the end again.
TEST_F(HeartbeatTest, ATickInsideTheEndSequenceDoesNotEndTheRunAgain) {
  w().LastControllerSlot = 5;
  installRecordingLoop();
  ASSERT_NO_FATAL_FAILURE(start());
  titration().ChkStatusSet()->setChecked(false);
  tickHeartbeat();
  ASSERT_EQ(tag(), "Running");
  const int resets = temperature.presses["CmdReset"];
  int nested = 0;
  QObject::connect(temperature.CmdReset(), &QPushButton::clicked, [&] {
    ++nested;
    tickHeartbeat();
  });
  pressRun();
  status.clear();
  tickHeartbeat();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(temperature.presses["CmdReset"], resets + 1);
  EXPECT_EQ(status.count(" Experiment was stopped before it was complete"), 1);
  EXPECT_EQ(tag(), "Stopped");
}

TEST_F(HeartbeatTest, StopDuringAPointWaitsForTheLoopThenEnds) {
  installRecordingLoop([this] {
    pressRun();
    // The set-up window's End unticks "Collecting data" while the loop still measures, and
    // ticks keep coming: the run must not end under the loop.
    ui::press(ui::Forms::get<frmSet>().ctl<QPushButton>("CmdEnd"));
    tickHeartbeat();
    EXPECT_EQ(tag(), "Stop");
    EXPECT_EQ(caption(), "Stopping");
  });
  ASSERT_NO_FATAL_FAILURE(start());
  scriptTitration({false});
  tickHeartbeat();
  letLoopRun();
  EXPECT_EQ(loops, 1);
  EXPECT_FALSE(box("chkDataReady"));
  tickHeartbeat();
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_EQ(caption(), "Run");
  EXPECT_EQ(nextPoints, 0u);
}

TEST_F(HeartbeatTest, DemoPointEndsTheRunOnceAndNestedTicksStartNothing) {
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  clk::Timer daq;
  daq.setInterval(1000);
  int nested = 0;
  QObject::connect(&daq, &clk::Timer::timeout, [&] {
    ++nested;
    tickHeartbeat();
  });
  ASSERT_NO_FATAL_FAILURE(start());
  daq.setEnabled(true);
  tickHeartbeat();
  daq.setEnabled(false);
  EXPECT_GE(nested, 2);
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_EQ(status.count(" Measuring hardware not available in Demo Mode. No data measured."), 1);
  EXPECT_EQ(status.count(" Experiment Protocol is complete"), 1);
  ASSERT_GE(titration().lstData()->count(), 3);
  EXPECT_EQ(titration().lstData()->item(titration().lstData()->count() - 1)->text(), "isoelectric pH  =   0.000");
}

TEST_F(HeartbeatTest, TheRunsEndLeavesTheCalibrationMenuLockedWhileAProcedureIsOpen) {
  // A wizard's window is open (its item marked) while the run it started ends.
  w().menu("mnu_Main_Cal_pH")->setChecked(true);
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_FALSE(w().menu("mnuCalibration")->isEnabled());
  tickHeartbeat();
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_FALSE(w().menu("mnuCalibration")->isEnabled()) << "a second wizard could start over the first";

  w().menu("mnu_Main_Cal_pH")->setChecked(false);
  ASSERT_NO_FATAL_FAILURE(start());
  tickHeartbeat();
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_TRUE(w().menu("mnuCalibration")->isEnabled());
}

}  // namespace

namespace {

TEST_F(HeartbeatTest, TheDeferredStartNeverRunsTheLoopInsideATick) {
  installRecordingLoop();
  auto& set = ui::Forms::get<frmSet>();
  {
    run::TickScope inside;
    set.ctl<QCheckBox>("chkStart")->setChecked(true);
    clk::WaitMs(350);
    EXPECT_EQ(loops, 0);
  }
  clk::WaitMs(150);
  EXPECT_EQ(loops, 1);
}

TEST_F(HeartbeatTest, ARefusedStartLeavesTheCalibrationMenuLockedWhileAProcedureIsOpen) {
  w().menu("mnu_Main_Cal_pH")->setChecked(true);
  database().exec("CREATE TRIGGER refuse BEFORE INSERT ON \"Experiments\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
  expectReports(1);
  quietStart();
  EXPECT_EQ(caption(), "Run");
  EXPECT_FALSE(w().menu("mnuCalibration")->isEnabled());
}

TEST_F(HeartbeatTest, AStartWhoseRecordsCannotBeStoredIsRefusedAndUnlocked) {
  ASSERT_NO_FATAL_FAILURE(start());
  runToEnd();
  ASSERT_EQ(tag(), "Stopped");
  // The store of the next experiment row fails.
  database().exec("CREATE TRIGGER refuse BEFORE INSERT ON \"Experiments\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
  w().ctl<QWidget>("ChkAttenuation")->setEnabled(true);
  // The failure's report box lets the data-acquisition tick in before the start is refused.
  int reported = 0;
  SetReportErrorSink([&](const ErrorReportInfo&) {
    ++reported;
    tickHeartbeat();
    return true;
  });
  status.clear();
  quietStart();
  EXPECT_EQ(reported, 1);
  EXPECT_FALSE(status.contains(" Experiment is starting"));
  EXPECT_FALSE(button("cmdPauseRestart")->isEnabled());
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_EQ(caption(), "Run");
  EXPECT_TRUE(button("cmdRun")->isEnabled());
  EXPECT_TRUE(w().ctl<QWidget>("ChkAttenuation")->isEnabled());
  EXPECT_TRUE(w().ctl<QWidget>("fraSampleComposition")->isEnabled());
  EXPECT_EQ(count("Experiments"), 1);
  EXPECT_EQ(count("Samples"), 1);  // the sample row went with the experiment row
  tickHeartbeat();
  EXPECT_EQ(tag(), "Stopped");
}

}  // namespace

namespace {

// The end of a run presses the Next of the wizard whose item is marked, the geometry wizard
// before the quad mixer's, and no Next without a mark.
TEST_F(HeartbeatTest, TheRunsEndPressesTheMarkedWizardsNextGeometryFirst) {
  QStringList pressed;
  for (const char* item : {"mnuCAcousticGeom", "mnuCQuadMixer"})
    run::SetRunEndWizardNext(item, [&pressed, item] { pressed << item; });
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  struct Case {
    bool geometry, quad;
    QStringList expected;
  } cases[] = {{false, false, {}}, {false, true, {"mnuCQuadMixer"}}, {true, true, {"mnuCAcousticGeom"}}};
  for (const Case& c : cases) {
    pressed.clear();
    w().menu("mnuCAcousticGeom")->setChecked(c.geometry);
    w().menu("mnuCQuadMixer")->setChecked(c.quad);
    ASSERT_NO_FATAL_FAILURE(start());
    tickHeartbeat();
    EXPECT_EQ(tag(), "Stopped");
    EXPECT_EQ(pressed, c.expected) << c.geometry << c.quad;
  }
  for (const char* item : {"mnuCAcousticGeom", "mnuCQuadMixer"}) {
    w().menu(item)->setChecked(false);
    run::SetRunEndWizardNext(item, nullptr);
  }
}

}  // namespace
