#include "analysis/size/ShellCoefficient.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A statement whose value has none is skipped: the target keeps what it held.
void Set(double& target, double value) {
  if (std::isfinite(value)) target = value;
}

double CubeRoot(double t) { return t >= 0 ? std::pow(t, 1.0 / 3) : -std::pow(-t, 1.0 / 3); }

}  // namespace

float ShellCoefficient(PsdModel& m, float shell_exponent, float volume_fraction, float previous) {
  const int n = std::clamp<int>(m.class_count, 0, 121);
  const double D = shell_exponent, phi = volume_fraction;
  double M1 = 0, M2 = 0, M3 = 0;
  for (int k = 1; k <= n; ++k) {
    const double r = m.class_diameter[size_t(k)] / 2.0, w = m.class_volume_fraction[size_t(k)];
    const double x = D == 1 ? 1.0 : std::pow(r, D - 1);
    Set(M1, M1 + w * x);
    Set(M2, M2 + w * x * x);
    Set(M3, M3 + w * x * x * x);
  }
  m.class_index = int16_t(n + 1);

  double p = 0, q = 0, delta = 0, t1 = 0, t2 = 0, u = 0, w = 0;
  Set(p, -3 * M2 * M2 / (M3 * M3) + 3 * M1 / M3);
  Set(q, 2 * M2 * M2 * M2 / (M3 * M3 * M3) - 3 * M2 * M1 / (M3 * M3) + (phi - 1) / M3);
  Set(delta, (q / 2) * (q / 2) + (p / 3) * (p / 3) * (p / 3));
  if (delta < 0) return 1;
  Set(t1, -q / 2 + std::sqrt(delta));
  Set(u, CubeRoot(t1));
  Set(t2, -q / 2 - std::sqrt(delta));
  Set(w, CubeRoot(t2));
  const double c = u + w - M2 / M3;
  if (!std::isfinite(c) || std::fabs(c) > FLT_MAX) return previous;
  return float(c);
}
