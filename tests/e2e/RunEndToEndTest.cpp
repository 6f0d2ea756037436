// Whole runs from the Run button: in demo mode, and on the simulated boards through the
// experiment loop.
#include "run/control/RunTestSupport.h"

#include "core/MainWindow.h"
#include "platform/Clock.h"
#include "protocol/MeasurementProtocol.h"

namespace {

class RunEndToEndTest : public RunControlTest {
 protected:
  // Data-acquisition ticks every 2 s until the run has ended, at most `limit` of them.
  bool tickUntilEnded(int limit) {
    for (int k = 0; k < limit; ++k) {
      tickHeartbeat();
      if (run::Phase() == run::RunPhase::Idle) return true;
      clk::WaitMs(2000);
    }
    return false;
  }
};

TEST_F(RunEndToEndTest, DemoModeWithNoneProtocolsEndsOnItsOwnAndTouchesNoBoard) {
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  QStringList status;
  SetMainStatusObserver([&](const QString& t) { status << t; });
  quietStart();
  ASSERT_EQ(tag(), "Run");
  EXPECT_TRUE(tickUntilEnded(5));
  SetMainStatusObserver(nullptr);
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_EQ(caption(), "Run");
  EXPECT_TRUE(status.contains(" Experiment Protocol is complete"));
  EXPECT_EQ(count("Samples"), 1);
  EXPECT_EQ(count("Experiments"), 1);
  // No board was installed: anything touching one would have been reported.
  EXPECT_TRUE(reports().empty());
}

// Through the experiment loop that the set-up window runs.
TEST_F(RunEndToEndTest, TwoRepetitionsOfASmallGridWriteTwoRecords) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  w().ctl<QComboBox>("cmbNumMeas")->setCurrentText("2");
  m.RepeatCount = 2;
  quietStart();
  ASSERT_EQ(tag(), "Run");
  EXPECT_TRUE(tickUntilEnded(200));
  EXPECT_EQ(count("Measurements"), 2);
}

// Needs the simulated boards in the fixture, so that a repetition's point lasts long enough to
// be stopped; without them the grid is not measured and the repetition ends at once.
TEST_F(RunEndToEndTest, DISABLED_StopInTheSecondRepetitionsPointLeavesOneRecord) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  m.RepeatCount = 2;
  quietStart();
  ASSERT_EQ(tag(), "Run");
  // Stop is pressed inside the second repetition's point, while the loop measures.
  bool stopped = false;
  clk::Timer operatorWatch;
  operatorWatch.setInterval(100);
  QObject::connect(&operatorWatch, &clk::Timer::timeout, [&] {
    if (!stopped && count("Measurements") == 1 && ExperimentLoopRunning()) {
      stopped = true;
      pressRun();
    }
  });
  operatorWatch.setEnabled(true);
  tickUntilEnded(200);
  operatorWatch.setEnabled(false);
  EXPECT_TRUE(stopped);
  tickHeartbeat();
  EXPECT_EQ(count("Measurements"), 1);
  EXPECT_EQ(caption(), "Run");
}

}  // namespace
