/*
 * Checks the state of a run from two sides. run::SetPhase stores the phase and carries it into the
 * Tag of the cmdRun button, while loops, points and ticks count as active only as long as their
 * guard objects live.
 */
#include <QPushButton>
#include <gtest/gtest.h>

#include "state/run/RunState.h"
#include "support/MainWindowFixture.h"

namespace {

using run::RunPhase;

class RunStateTest : public MainWindowTest {};

TEST_F(RunStateTest, ThePhaseIsMirroredIntoTheRunButtonsTag) {
  auto& w = ui::Forms::get<BareMainWindow>();
  auto* button = w.ctl<QPushButton>("cmdRun");
  const struct {
    RunPhase phase;
    const char* tag;  // after the phase is set
  } steps[] = {{RunPhase::Certified, "Run"}, {RunPhase::Checking, "Run"},  // checking leaves it
               {RunPhase::Running, "Running"}, {RunPhase::Stopping, "Stop"}, {RunPhase::Idle, "Stopped"}};
  // The order of the steps matters: Checking follows Certified, so the "Run" it finds is the tag
  // left standing.
  for (const auto& s : steps) {
    run::SetPhase(s.phase);
    EXPECT_EQ(run::Phase(), s.phase);
    EXPECT_EQ(button->property("Tag").toString(), s.tag);
  }
  run::SetPhase(RunPhase::Stopping);
  EXPECT_TRUE(run::StopRequested());
}

TEST_F(RunStateTest, MarksLastAsLongAsTheirScope) {
  {
    run::LoopMark grid(run::Loop::Grid);
    run::PointMark point;
    run::TickScope outer;
    {
      // Scopes add up: the second raises the depth from 1 to 2, and its end brings back 1, not 0.
      run::TickScope nested;
      EXPECT_EQ(run::TickDepth(), 2);
    }
    EXPECT_TRUE(run::LoopRunning(run::Loop::Grid));
    EXPECT_FALSE(run::LoopRunning(run::Loop::Experiment));
    EXPECT_TRUE(run::PointActive());
    EXPECT_EQ(run::TickDepth(), 1);
  }
  EXPECT_FALSE(run::LoopRunning(run::Loop::Grid));
  EXPECT_FALSE(run::PointActive());
  EXPECT_EQ(run::TickDepth(), 0);
}

}  // namespace
