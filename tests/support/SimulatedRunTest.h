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
  // Five per cent by weight of alumina in water, the sample the size runs measure.
  void defineAluminaInWater() {
    twoPhase({.name = "water", .densityCo = 0.997, .speedCo = 1497},
             {.name = "Alumina", .freezing = 2000, .rank = 1, .densityCo = 3.95, .speedCo = 10500});
    setText("Weight_P_2", "5");
    setText("Weight_P_M", "95");
    setText("Volume_P_2", "1.311");
    setText("Volume_P_M", "98.689");
  }
  SimulatedInstrument instrument;
};
