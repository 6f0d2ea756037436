// The cell's first-order thermal model under the heater's one-shot pulses, on the program
// clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Clock.h"
#include "platform/DaqLibrary.h"
#include "sim/SimDaq.h"
#include "sim/SimThermal.h"

namespace {

constexpr qint64 kSecondUs = 1000000;

TEST(SimThermal, SettlesExponentiallyTowardsTheRoomOrTheHeatedLevel) {
  sim::SimCell cell;
  sim::SimThermal t;
  t.enabled = true;
  t.ambientC = 22;
  t.heaterRiseC = 20;
  t.timeConstantS = 100;
  cell.temperatureC = 32;
  t.advance(cell, 0);  // starts the count
  EXPECT_EQ(cell.temperatureC, 32);
  t.advance(cell, 100 * kSecondUs);
  EXPECT_NEAR(cell.temperatureC, 22 + 10 * std::exp(-1.0), 1e-9);

  // Heater on for 50 s of the next 100 s: exact over each stretch, whatever the readings.
  cell.temperatureC = 22;
  t.heaterPulse(100 * kSecondUs, 50 * kSecondUs);
  for (int s = 110; s <= 200; s += 10) t.advance(cell, s * kSecondUs);
  const double afterPulse = 42 - 20 * std::exp(-0.5);
  EXPECT_NEAR(cell.temperatureC, 22 + (afterPulse - 22) * std::exp(-0.5), 1e-9);

  // The cooler pulls the level down by its share.
  t.coolerDuty = 0.5;
  t.coolerDropC = 8;
  EXPECT_DOUBLE_EQ(t.settlingC(false), 18);
  EXPECT_DOUBLE_EQ(t.settlingC(true), 38);
}

TEST(SimThermal, TheCellSettlesToTheWaterFilledIn) {
  sim::SimCell cell;
  sim::SimThermal t;
  t.enabled = true;
  t.ambientC = 22;
  t.timeConstantS = 60;
  cell.temperatureC = 22;
  t.advance(cell, 0);
  t.fill(45);
  t.advance(cell, 60 * kSecondUs);
  EXPECT_NEAR(cell.temperatureC, 45 - 23 * std::exp(-1.0), 1e-9);
  t.advance(cell, 1200 * kSecondUs);
  EXPECT_NEAR(cell.temperatureC, 45, 1e-6);
  t.fill(22);
  t.advance(cell, 2400 * kSecondUs);
  EXPECT_NEAR(cell.temperatureC, 22, 1e-6);
}

TEST(SimThermal, OffLeavesTheTemperatureAsSet) {
  sim::SimCell cell;
  sim::SimThermal t;
  cell.temperatureC = 30;
  t.heaterPulse(0, 50 * kSecondUs);
  t.advance(cell, 0);
  t.advance(cell, 500 * kSecondUs);
  EXPECT_EQ(cell.temperatureC, 30);
}

// The board's one-shot drives the model, and a reading sees the temperature of its moment.
TEST(SimThermal, TheBoardsHeaterPulseWarmsTheCellItReads) {
  clk::UseVirtualTime(true);
  sim::SimDaq board;
  board.thermal.enabled = true;
  board.thermal.ambientC = 22;
  board.cell().temperatureC = 22;
  double v = 0;
  board.AI_VRead(1, 0, 1, v);  // starts the model's count
  EXPECT_NEAR(-264.55 * v, 22, 1e-9);
  board.cbC8254Config(0, 1, daq::ul::Mode3SquareWave);
  board.cbCLoad(0, 1, 1000);
  board.cbC8254Config(0, 2, daq::ul::Mode1OneShot);
  board.cbCLoad(0, 2, 1000);  // 1000 periods of 10 ms
  board.cbDBitOut(0, daq::ul::AuxPort, 1, 0);
  board.cbDBitOut(0, daq::ul::AuxPort, 1, 1);
  clk::SleepMs(30000);
  board.AI_VRead(1, 0, 1, v);
  const double tau = board.thermal.timeConstantS;
  const double expected = 22 + (42 - 22) * (1 - std::exp(-10.0 / tau)) * std::exp(-20.0 / tau);
  EXPECT_NEAR(board.cell().temperatureC, expected, 1e-3);
  EXPECT_NEAR(-264.55 * v, board.cell().temperatureC, 1e-9);
}

}  // namespace
