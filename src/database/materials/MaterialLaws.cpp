#include "database/materials/MaterialLaws.h"

#include <cmath>
#include <limits>

namespace materials {

namespace {

std::optional<float> Single(double v) {
  if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return std::nullopt;
  return float(v);
}

}  // namespace

std::optional<float> QuadraticAbout25(float co, float c1, float c2, float t) {
  const double x = double(t) - 25.0;
  return Single(double(co) + double(c1) * x + double(c2) * x * x);
}

double WaterDensityAt(double t) {
  const double numerator = 999.84 + 16.95 * t - 7.99e-3 * t * t - 46.17e-6 * std::pow(t, 3) +
                           105.56e-9 * std::pow(t, 4) - 280.54e-12 * std::pow(t, 5);
  return 0.001 * numerator / (1 + 16.88e-3 * t);
}

float OverlayLaw(int code, const LawCoefficients& c, float t, float previous) {
  std::optional<float> v;
  switch (code) {
    case 0:
      return c.co;
    case 1: {
      const double x = double(t) - double(c.tr);
      v = Single(double(c.co) + double(c.c1) * x + double(c.c2) / 2 * x * x + double(c.c3) / 6 * x * x * x);
      break;
    }
    case 2:
      v = Single(WaterDensityAt(t));
      break;
    default:
      break;
  }
  return v ? *v : previous;
}

}  // namespace materials
