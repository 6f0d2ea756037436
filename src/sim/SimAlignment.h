#pragma once
// The acoustic sensor's mechanical alignment: two adjustments (x and Y) that the operator
// turns, each position off the aligned one costing the received acoustic signal a loss
// quadratic in it.
namespace sim {

struct SensorAlignment {
  // The adjustments' positions, in turns from the aligned position.
  double xTurns = 0;
  double yTurns = 0;
  // The loss per squared turn of each, dB.
  double lossDbPerTurn2 = 4;

  double lossDb() const { return lossDbPerTurn2 * (xTurns * xTurns + yTurns * yTurns); }
};

}  // namespace sim
