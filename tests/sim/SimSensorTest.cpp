// The acoustic sensor of the simulated cell as its calibrations see it: the loss of a
// misaligned sensor, distilled water, and the arrival at the largest gap.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/SimCell.h"
#include "sim/SimWater.h"

namespace {

TEST(SimSensor, MisalignmentCostsTheAcousticSignalQuadraticallyInEachAdjustment) {
  struct Case {
    double x, y, lossDb;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 4}, {0, -1, 4}, {0.5, 0.5, 2}, {-2, 1, 20}};
  sim::SimCell cell;
  cell.gapMm = 15;
  const double cg = cell.arrivalDelay100ns();
  const double aligned = cell.signal(0x8020, 30.5, cg).levelDbm;
  const double reference = cell.signal(0x2000, 30.5, cell.reference.arrival100ns).levelDbm;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    cell.alignment.xTurns = c.x;
    cell.alignment.yTurns = c.y;
    EXPECT_NEAR(aligned - cell.signal(0x8020, 30.5, cg).levelDbm, c.lossDb, 1e-9);
    EXPECT_DOUBLE_EQ(cell.signal(0x2000, 30.5, cell.reference.arrival100ns).levelDbm, reference)
        << "only the acoustic path goes through the sensor";
  }
}

// Water attenuates in proportion to the square of the frequency and nothing else, so that
// attenuation over frequency is a straight line through 0.
TEST(SimSensor, DistilledWaterAttenuatesWithTheSquareOfTheFrequency) {
  sim::SimCell cell;
  sim::FillWithDistilledWater(cell);
  for (double f : {3.0, 30.0, 45.0, 99.5})
    EXPECT_NEAR(cell.attenuationDbPerCm(f) / f, sim::kWaterAttenuationDbPerCmMhz2 * f, 1e-12) << f;
  EXPECT_DOUBLE_EQ(cell.soundSpeedNowMs(), 1497);
}

// The alignment's preset conversion gate, 212 x 100 ns, is off the arrival at the largest
// gap by more than a few steps: its gate calibration has an error to correct.
TEST(SimSensor, ThePresetGateSitsOffTheArrivalAtTheLargestGap) {
  sim::SimCell cell;
  sim::FillWithDistilledWater(cell);
  cell.gapMm = 15;
  const double arrival = cell.arrivalDelay100ns();
  EXPECT_GT(std::abs(212 - arrival), 3);
  EXPECT_LT(cell.gateEnvelope(212), 0.99);
  EXPECT_GT(cell.gateEnvelope(212), 0.5) << "the preset still hears the signal";
}

}  // namespace
