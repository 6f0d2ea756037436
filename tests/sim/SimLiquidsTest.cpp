// The aqueous conductivity probe over the calibration liquids: the channel carries the
// magnitude and phase of the complex conductivity at the grid's frequency through the probe's
// true constants, so that the reduction's relation with those constants gives the liquid's
// conductivity and permittivity back; the liquids follow their laws in temperature.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/SimLiquids.h"

namespace {

constexpr double kPi = 3.14159265358979, kEpsilon0 = 8.854187817e-12;

struct Reduced {
  double real, permittivity;
};
// The reduction's relation and the record writer's real part, with the true constants.
Reduced Reduce(const sim::SimCell& cell, double freqMhz) {
  const sim::FixedChannel c = cell.conductivityChannel(freqMhz);
  const double A = 0.01 * std::pow(10.0, (c.levelDbm - cell.reference.levelDbm) / 20.0);
  const double R = cell.conductivityProbe.response, L = cell.conductivityProbe.linearity;
  const double k = R * A / (1 - R * L * A);
  const double phase = (c.phaseDeg - cell.reference.phaseDeg - cell.conductivityProbe.phaseOffsetDeg) * kPi / 180;
  return {k * std::cos(phase), -k * std::sin(phase) / (2 * kPi * freqMhz * 1e6 * kEpsilon0)};
}

TEST(SimLiquids, TheReductionWithTheProbesTrueConstantsGivesTheLiquidBack) {
  struct Case {
    sim::SimCell::LiquidLaws (*liquid)();
    double temperatureC, freqMhz;
  };
  const Case cases[] = {{sim::DistilledWater, 25, 3}, {sim::DistilledWater, 18, 3}, {sim::Kcl001Standard, 22, 3},
                        {sim::Kcl01Standard, 29, 3},  {sim::Kcl001Standard, 25, 10}};
  for (const Case& c : cases) {
    sim::SimCell cell;
    cell.conductivityProbe = {180000, 0.3, 12.5};
    cell.temperatureC = c.temperatureC;
    sim::Refill(cell, c.liquid());
    const Reduced r = Reduce(cell, c.freqMhz);
    EXPECT_NEAR(r.real / cell.conductivityNowSm(), 1, 1e-9) << c.temperatureC << " C";
    EXPECT_NEAR(r.permittivity / cell.permittivityNow(), 1, 1e-7) << c.temperatureC << " C";
  }
}

TEST(SimLiquids, TheLiquidsFollowTheirLawsInTemperature) {
  sim::SimCell cell;
  sim::Refill(cell, sim::Kcl01Standard());
  cell.temperatureC = 20;
  EXPECT_NEAR(cell.conductivityNowSm(), 1.285 * (1 - 5 * 0.0252), 1e-12);
  EXPECT_NEAR(cell.permittivityNow(), 78.54 * (1 + 5 * 0.00466), 1e-12);
  sim::Refill(cell, sim::DistilledWater());
  cell.temperatureC = 30;
  EXPECT_NEAR(cell.conductivityNowSm(), 0.0004 * (1 + 5 * 0.022), 1e-15);
  // Water at 3 MHz is mostly capacitive: its phase lies near -88 degrees.
  cell.temperatureC = 25;
  cell.conductivityProbe.phaseOffsetDeg = 0;
  const double phase = cell.conductivityChannel(3).phaseDeg - cell.reference.phaseDeg;
  EXPECT_NEAR(phase, -88.25 + 360, 0.05);
}

}  // namespace
