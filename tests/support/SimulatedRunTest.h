#pragma once
// A run-control test over the simulated instrument, with a way to let a run go to its end.
#include "platform/Clock.h"
#include "run/control/RunTestSupport.h"
#include "state/run/RunState.h"
#include "support/SimulatedInstrument.h"

class SimulatedRunTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    instrument.install();
  }
  void TearDown() override {
    RunControlTest::TearDown();
    instrument.remove();
  }
  // Lets the data-acquisition window's timer tick every 2 s until the run has ended, for at
  // most `seconds` of program time.
  bool runUntilEnded(int seconds) {
    for (int k = 0; k < seconds / 2 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
    return run::Phase() == run::RunPhase::Idle;
  }
  SimulatedInstrument instrument;
};
