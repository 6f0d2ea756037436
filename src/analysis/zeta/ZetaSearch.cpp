/*
 * Converts between the CVI signal and the zeta potential, searches for the zeta or the size that
 * reproduces a measurement, and gives closed formulas for thick and thin double layers. The
 * searches take the theory as a callback and call it anew at each trial value. TargetPhase,
 * SizeFromPhase and SizeAfterPass form a chain in which 0 stands for no usable phase or size.
 */
#include "analysis/zeta/ZetaSearch.h"

#include <algorithm>
#include <cmath>

#include "analysis/size/TheoryNumbers.h"

// The exact inverse of CviOf for the same g_abs. The densities must differ, and g_abs, phi and 1 -
// phi must not be zero.
double ZetaOf(const CviMedium& c, double g_abs) {
  double z = (c.rho_m * c.eta / (std::fabs(c.rho_p - c.rho_m) * c.phi * c.eps_m) / c.J) * c.cvi / g_abs;
  z = z / (1 - c.phi) / (1 - c.phi);
  return z * ((1 - c.phi) + c.rho_p * c.phi / c.rho_m);
}

double CviOf(const CviMedium& c, double zeta, double g_abs) {
  double v = zeta * g_abs * c.J * std::fabs(c.rho_p - c.rho_m) * c.phi * c.eps_m / (c.rho_m * c.eta);
  v = v * (1 - c.phi) * (1 - c.phi);
  return v / (c.rho_p * c.phi / c.rho_m + 1 - c.phi);
}

// Climbs from start in steps of 0.1 and stops at the first step that does not reduce the misfit,
// so it finds the nearest minimum above start, not necessarily the best one. A NaN misfit also
// stops it.
double ConductingSearch(const CviMedium& c, double start, const std::function<double(double)>& kernel) {
  double z = start;
  double best = std::fabs(c.cvi - CviOf(c, z, kernel(z)));
  while (z + 0.1 <= kMaxConductingZeta) {
    const double e = std::fabs(c.cvi - CviOf(c, z + 0.1, kernel(z + 0.1)));
    if (!(e < best)) break;
    best = e;
    z += 0.1;
  }
  return z;
}

// 200 gives 20 and 30 stays 30; the limits themselves give 0.
double TargetPhase(double cvi_phase) {
  if (180 < cvi_phase && cvi_phase < 225) return cvi_phase - 180;
  if (0 < cvi_phase && cvi_phase < 45) return cvi_phase;
  return 0;
}

// Brackets the size in three passes: up by 10 % until the phase reaches theta, back down by 1 %,
// then up by 0.1 %. A phase not reached by kMaxPhaseSize gives 0.
double SizeFromPhase(double theta, const std::function<double(float)>& phaseAt) {
  if (!(theta > 0)) return 0;
  float a = 0.01f;
  double p = 0;
  do {
    a = float(1.1 * a);
    if (a > kMaxPhaseSize) return 0;
    p = phaseAt(a);
  } while (!(p >= theta));
  do {
    a = float(0.99 * a);
    p = phaseAt(a);
  } while (a > 0.01f && p > theta);
  do {
    a = float(1.001 * a);
    p = phaseAt(a);
  } while (!(a >= 50 || p >= theta));
  return a;
}

NextSize SizeAfterPass(float a_phase, bool secondPass, float keepMedian, float keepDev) {
  if (a_phase > 0 && secondPass) return {a_phase, 0.3f, true};
  if (a_phase == 0 && secondPass) return {0.1f, 0.3f, false};
  return {keepMedian, keepDev, false};
}

void ApplySigns(double d_phase, bool lighter, std::array<double, 5>& results) {
  const bool negative = 90 <= d_phase && d_phase <= 270;
  for (double& r : results) {
    // Taking the magnitude first makes a repeated call harmless. A phase of 180 with a lighter
    // particle is reversed twice and ends positive.
    r = negative ? -std::fabs(r) : std::fabs(r);
    if (lighter) r = -r;
  }
  results[3] = std::clamp(results[3], -200.0, 200.0);
}

ThickLayer ThickLayerTheory(const CviMedium& c, double kappa_a, double median, double x, double drag_re,
                            double drag_im) {
  const double phi = c.phi, rp = c.rho_p, rm = c.rho_m;
  double Y0 = c.cvi * 2.25 * (1 / 25.7) * (c.eta / c.eps_m) * (rp / std::fabs(rp - rm));
  Y0 = ((1 - phi) + phi * rp / rm) * Y0 / (1 - phi);
  Y0 = Y0 / (kappa_a * kappa_a);
  Y0 = Y0 / c.J;
  const double ks = ((1.0 / 3) * 25.7 * 1e-3 * 8.85e-12 * 1e6) / (1e4 * 1e-6);
  ThickLayer t;
  t.sigma = ks * Y0 * c.eps_m;
  t.sigma = kappa_a * kappa_a * t.sigma * (1 - phi) / ((median / 2) * phi);
  // Both drag terms are scaled before use, because A and the phase need the scaled values.
  drag_im = drag_im * 4 * x * x / 9;
  drag_re = drag_re * 4 * x * x / 9;
  const double rs = (1 - phi) * rm + rp * phi;
  const double A =
      std::sqrt(x * x * 16 * (1 - phi) * (1 - phi) * rp * rp / (rs * 81) + drag_re * drag_re + drag_im * drag_im);
  t.sigma = t.sigma * A;
  const double Y = Y0 * A;
  // For positive Y this equals 25.7 * asinh(Y): Y = 1 gives about 22.7.
  t.zeta = 25.7 * std::log(Y * (1 + std::sqrt(1 / (Y * Y) + 1)));
  t.phase = std::atan((4 * x * rp * (1 - phi) / (((rm - rm * phi) + rp * phi) * 9) + drag_re) / drag_im) * 180 /
            theory::kPi;
  return t;
}

double ThinSurfaceCharge(double kappa, double kappa_a, double eps_m, double z_q) {
  double sigma = 1e6 * kappa * (1e-12 * 8.85 * (1e-3 * 25.7 * eps_m));
  sigma = sigma * 1e6 / 1e4;
  // Only the magnitude of z_q counts: 51.4 and -51.4 both give q = 1.
  const double q = std::fabs(z_q) / 51.4;
  return sigma * ((4 / kappa_a) * (std::exp(q) - 1) / (std::exp(-q) + 1) + std::exp(q - std::exp(-q)));
}
