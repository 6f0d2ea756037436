#include "core/WaterDensity.h"

#include <cmath>

double WaterDensityNumerator(double t) {
  const double numerator = 999.84 + 16.95 * t - 7.99e-3 * t * t - 46.17e-6 * std::pow(t, 3) +
                           105.56e-9 * std::pow(t, 4) - 280.54e-12 * std::pow(t, 5);
  return 0.001 * numerator;
}

double WaterDensityDenominator(double t) { return 1 + 16.88e-3 * t; }

float WaterDensitySingle(float celsius) {
  const double t = celsius;
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  return float(0.001 * (999.84 + 16.95 * t - 7.99e-3 * t2 - 46.17e-6 * t3 + 105.56e-9 * t4 - 280.54e-12 * t5) /
               (1 + 16.88e-3 * t));
}
