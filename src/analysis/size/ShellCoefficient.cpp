#include "analysis/size/ShellCoefficient.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// A statement whose value has none is skipped: the target keeps what it held.
void Set(double& target, double value) {
  if (std::isfinite(value)) target = value;
}

double CubeRoot(double t) { return t >= 0 ? std::pow(t, 1.0 / 3) : -std::pow(-t, 1.0 / 3); }

// The powers r^(D-1) of the last grid. Callers evaluate one distribution at several
// frequencies, and the power is most of the cost; kept exact, so only reused, never
// approximated.
struct Powers {
  int n = -1;
  double exponent = 0;
  std::array<float, 122> diameter{};
  std::array<double, 122> x{};
};

const std::array<double, 122>& RadiusPowers(const PsdModel& m, int n, double D) {
  thread_local Powers last;
  const auto first = m.class_diameter.begin() + 1;
  // Compared bit for bit: equal inputs give equal powers, and +0 and -0 do not.
  if (last.n != n || std::memcmp(&last.exponent, &D, sizeof D) != 0 ||
      std::memcmp(&*first, &last.diameter[1], size_t(n) * sizeof(float)) != 0) {
    for (int k = 1; k <= n; ++k) last.x[size_t(k)] = std::pow(m.class_diameter[size_t(k)] / 2.0, D - 1);
    std::copy(first, first + n, last.diameter.begin() + 1);
    last.n = n;
    last.exponent = D;
  }
  return last.x;
}

}  // namespace

float ShellCoefficient(PsdModel& m, float shell_exponent, float volume_fraction, float previous, bool* failed) {
  const int n = std::clamp<int>(m.class_count, 0, 121);
  const double D = shell_exponent, phi = volume_fraction;
  static const std::array<double, 122> kOnes = [] {
    std::array<double, 122> a;
    a.fill(1.0);
    return a;
  }();
  const std::array<double, 122>& x = D == 1 ? kOnes : RadiusPowers(m, n, D);
  // A non-finite partial sum stays non-finite to the end, so finite plain sums are the
  // checked ones; only otherwise does a term have to be skipped.
  double M1 = 0, M2 = 0, M3 = 0;
  for (int k = 1; k <= n; ++k) {
    const double w1 = m.class_volume_fraction[size_t(k)] * x[size_t(k)], w2 = w1 * x[size_t(k)];
    M1 += w1;
    M2 += w2;
    M3 += w2 * x[size_t(k)];
  }
  if (!std::isfinite(M1) || !std::isfinite(M2) || !std::isfinite(M3)) {
    M1 = M2 = M3 = 0;
    for (int k = 1; k <= n; ++k) {
      const double w = m.class_volume_fraction[size_t(k)], xk = x[size_t(k)];
      Set(M1, M1 + w * xk);
      Set(M2, M2 + w * xk * xk);
      Set(M3, M3 + w * xk * xk * xk);
    }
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
  if (!std::isfinite(c) || std::fabs(c) > FLT_MAX) {
    if (failed) *failed = true;
    return previous;
  }
  return float(c);
}
