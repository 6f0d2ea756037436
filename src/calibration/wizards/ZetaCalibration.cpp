/*
 * Plain arithmetic for a zeta calibration: response, reference phase, and the phase offset with
 * its wraps.
 */
#include "calibration/wizards/ZetaCalibration.h"

#include <cmath>

#include "reduction/CviCorrections.h"

namespace zetacal {

float NewResponse(double actualZp, double measuredZp, float oldResponse) {
  return float(std::fabs(actualZp) * double(oldResponse) / std::fabs(measuredZp));
}

float ReferencePhase(int16_t flags) { return float(double(flags) / 100 + 180); }

double HalfChange(double newReference, double oldReference) {
  const double d = newReference - oldReference;
  // The same change taken the other way round: from 350 to 10, d is -340 and a is 20, so the
  // result is 10.
  const double a = d < 0 ? d + 360 : d - 360;
  return 0.5 * (std::fabs(a) <= std::fabs(d) ? a : d);
}

double AppliedReflectionChange(double h, double expectedPhaseChange) {
  return h + 90.0 * ReflectionBranch(float(h), float(expectedPhaseChange));
}

float NewPhaseOffset(double measuredPhase, double oldOffset, double h, double actualZp) {
  double x = measuredPhase + oldOffset + h;
  if (actualZp <= 0) x -= 180;
  // One turn is removed at most, and exactly 360 stays 360.
  if (x > 360) x -= 360;
  if (x < 0) x += 360;
  return float(x);
}

}  // namespace zetacal
