/*
 * Models the SAW filter's gain as three stretches that meet without a step, and sets the cell's
 * reference signal for the mixer fixture with its fault options reset.
 */
#include "sim/SimSweeps.h"

#include <cmath>

namespace sim {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRippleDb = 0.4;
constexpr double kRipplePeriodMhz = 0.3;
constexpr double kSkirtStartMhz = 0.6;
constexpr double kSkirtEndMhz = 1.4;
constexpr double kSkirtDepthDb = 30;
constexpr double kStopBandSlopeDbPerMhz = 5;
}  // namespace

double SawFilterDb(double offsetMhz) {
  const double x = std::fabs(offsetMhz);
  if (x <= kSkirtStartMhz) {
    const double s = std::sin(kPi * x / kRipplePeriodMhz);
    return -kRippleDb * s * s;
  }
  if (x < kSkirtEndMhz) {
    // At 1.0 MHz u is 0.5 and the gain -7.5 dB; at 1.4 MHz the skirt reaches -30 dB, where the
    // stop band carries on.
    const double u = (x - kSkirtStartMhz) / (kSkirtEndMhz - kSkirtStartMhz);
    return -kSkirtDepthDb * u * u;
  }
  return -kSkirtDepthDb - kStopBandSlopeDbPerMhz * (x - kSkirtEndMhz);
}

void UseMixerFixture(SimCell& cell) {
  cell.reference.levelDbm = -65;
  cell.reference.snrDb = 45;
  cell.reference.pulses = 400;
  cell.referenceFaults = SimCell::ReferenceFaults{};
}

}  // namespace sim
