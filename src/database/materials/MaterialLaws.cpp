/*
 * Evaluates a temperature polynomial in double precision and lets Single turn a result that is
 * infinite, NaN or too large for a float into none.
 */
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

}  // namespace materials
