/*
 * Adds up the attenuation of a dispersion with several materials at one frequency: viscous,
 * scattering, intrinsic and thermal terms, in that order, into one entry of theory_attenuation.
 * MixtureWavenumber sums over materials and classes before taking one quotient, so the materials'
 * viscous shares cannot be computed apart and added. The later terms are added one by one to the
 * single already stored, which makes their order part of the result's last bits.
 */
#include "analysis/size/MixtureAttenuation.h"

#include <algorithm>

#include "analysis/size/Intrinsic.h"
#include "analysis/size/Polydisperse.h"
#include "analysis/size/Scattering.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/TheoryNumbers.h"

using namespace theory;

namespace {

// The long-wave contrast of a material against the medium; a compressibility of 0 (no
// density or speed) leaves the compressibility part at 1/3.
double Contrast(double rho, double beta, double rhoM, double betaM) {
  // For density 4 in a medium of 1 and a compressibility ratio of 0.1: (3/9)^2 + 0.81/3 = 0.111 +
  // 0.27 = 0.381. Equal materials give 0.
  const double D = (rho - rhoM) / (2 * rho + rhoM);
  const double rest = betaM > 0 ? (1 - beta / betaM) * (1 - beta / betaM) / 3 : 1.0 / 3;
  return D * D + rest;
}

}  // namespace

// A class adds terms over r - rhoM (R + iI), and D is the squared size of that divisor. The result
// is (P + iA3) / (Q + iA4), multiplied out with the conjugate. With empty sums P = Q = 1, so X = 1
// and Y = 0.
bool MixtureWavenumber(int materials, const double* rho, const float* const* w, int n,
                       const std::array<float, 22>& dragRe, const std::array<float, 22>& dragIm, double rhoM,
                       double rhoS, double phi, double& X, double& Y) {
  double A1 = 0, A2 = 0, A3 = 0, A4 = 0;
  for (int a = 0; a < materials; ++a) {
    const double r = rho[a];
    const double mix = (1 - phi) * rhoM + r * (phi - 2);
    for (int k = 1; k <= n; ++k) {
      const double wk = w[a][k];
      if (wk == 0) continue;
      const double R = dragRe[size_t(k)], I = dragIm[size_t(k)];
      const double re = r - rhoM * R, im = rhoM * I;
      const double D = re * re + im * im;
      if (D == 0) continue;
      A1 += wk * r * r * re / (rhoS * D);
      A2 += wk * mix * re / D;
      A3 -= wk * r * r * im / (rhoS * D);
      A4 += wk * mix * im / D;
    }
  }
  const double P = 1 - A1, Q = 1 + A2;
  const double den = A4 * A4 + Q * Q;
  // Written as a negated test so that a NaN in den fails as well as a zero.
  if (!(den > 0 && std::isfinite(A1 + A2 + A3 + A4))) return false;
  X = (P * Q + A3 * A4) / den;
  Y = (A3 * Q - P * A4) / den;
  return true;
}

void AttenuationBimodalMixture(Theory& th) {
  const int fi = th.t.freq_index;
  if (fi < 0 || fi > 21) return;
  const MaterialVariables& v = th.v;
  PsdModel& m = th.psd;
  TheoryVariables& t = th.t;
  const size_t i = size_t(fi);
  const double f = th.frequency[i];
  const int kind = v.mixture_kind;
  // Kinds 0, 1 and 2 give one, two and three materials.
  const int N = std::clamp(kind + 1, 1, 3);
  const int n = std::clamp<int>(m.class_count, 0, 21);

  const double rho[3] = {v.particle1_density, v.extra_density, m.mode3_material_density};
  const double speed[3] = {v.particle_sound_speed, v.extra_sound_speed, m.mode3_sound_speed};
  const double Z[3] = {v.scatter_coefficient, v.extra_scatter_coefficient, v.extra_scatter_coefficient};
  const float* w[3] = {m.mode1_class_fraction.data(), m.mode2_class_fraction.data(), m.mode3_class_fraction.data()};
  const double rhoM = v.medium_density, rhoS = v.dispersion_density, phi = v.volume_fraction;
  const double cm = v.medium_sound_speed, cs = v.mixture_sound_speed;
  float& out = t.theory_attenuation[i];

  // Viscous term: the materials couple through the one wavenumber.
  double X = 0, Y = 0;
  if (MixtureWavenumber(N, rho, w, n, t.class_drag_re, t.class_drag_im, rhoM, rhoS, phi, X, Y))
    if (Store(out, ViscousTerm(X, Y, cm, phi, cs))) t.viscous_attenuation[i] = out;

  // Scattering term.
  const double betaM = 1 / (cm * cm * rhoM);
  double L[3] = {0, 0, 0};
  const double L0 = 1e12 * std::pow(2 * kPi, 4) / (4 * cm * cm * cm * cm);
  for (int a = 0; a < 3; ++a) {
    // L[2] stays 0 without a third material, which lets the class sum below run over three
    // entries.
    if (a == 2 && kind != 2) break;
    const bool known = a < 2 || (rho[a] > 0 && speed[a] > 0);
    const double beta = known ? 1 / (speed[a] * speed[a] * rho[a]) : 0;
    const double G = Contrast(rho[a], std::isfinite(beta) ? beta : 0, rhoM, std::isfinite(betaM) ? betaM : 0);
    L[a] = 2 * 8.868 * L0 / 8 * Z[a] * G;
    if (!std::isfinite(L[a])) L[a] = 0;
  }
  ScatFunction(t.scattering_table);
  float& scat = t.scattering_attenuation[i];
  scat = 0;
  const double lambda = (cs / 100) / f;
  double S = 0;
  for (int k = 1; k <= n; ++k) {
    const double d = m.class_diameter[size_t(k)];
    const float ka = float(d * 3.14 / lambda);
    // Below ka = 0.3, and for a ka that is not a number, the factor stays 1; from 19 on, 6.283 /
    // ka takes the place of the table.
    double shape = 1;
    if (ka >= 19)
      shape = (9.0 / 7) * (1 / 3.149) * (6.283 / ka) / (double(ka) * ka * ka);
    else if (!(ka < 0.3))
      shape = (9.0 / 7) * (1 / 3.149) * t.scattering_table[size_t(ScatteringIndex(ka))] / (double(ka) * ka * ka);
    double sum = 0;
    for (int a = 0; a < 3; ++a) sum += L[a] * w[a][k];
    S += d * d * d * sum * shape;
  }
  // The total takes the scattering part as rounded to a single, and takes it only if that store
  // worked.
  if (Store(scat, f * f * f * S * cm / (1e6 * 2 * kPi * phi))) Store(out, double(out) + scat);

  // Intrinsic term.
  CalculationIntrinsicAttenuation(th);
  Store(out, double(out) + t.intrinsic_attenuation[i]);

  // Thermal term of the dispersed and the extra phase.
  float& heat = t.thermal_attenuation[i];
  heat = 0;
  const double Cm = v.medium_heat_capacity, km = v.medium_thermal_conductivity;
  if (km > 0 && Cm > 0) {
    const double Fc = 1e-10 * 1.5 * 8.686 * cm * (v.sample_temperature + 273.0) * km * rhoM;
    const double medium = v.medium_thermal_expansion / (rhoM * Cm);
    const double qm = ThermalScale(float(f), rhoM, Cm, km);
    struct Phase {
      double H = 0, q = 0, k = 0;
      bool on = false;
    } ph[2];
    const double C[2] = {v.particle_heat_capacity, v.extra_heat_capacity};
    const double eps[2] = {v.particle_thermal_expansion, v.extra_thermal_expansion};
    const double kappa[2] = {v.particle_thermal_conductivity, v.extra_thermal_conductivity};
    // The depth functions take the phases' own densities: the dispersed phase's as read.
    const double depthRho[2] = {v.particle_density, v.extra_density};
    for (int a = 0; a < 2; ++a) {
      if (!(C[a] > 0) || !(kappa[a] > 0)) continue;
      const double c = medium - eps[a] / (rho[a] * C[a]);
      // The difference is squared, so its sign does not matter; equal ratios of expansion to heat
      // capacity per volume in both phases give no thermal loss.
      ph[a].H = c * c * Fc;
      ph[a].q = ThermalScale(float(f), depthRho[a], C[a], kappa[a]);
      ph[a].k = km / kappa[a];
      ph[a].on = std::isfinite(ph[a].H) && std::isfinite(ph[a].k);
    }
    double sum = 0;
    for (int k = 1; k <= 21; ++k) {
      const float r = float(m.class_diameter[size_t(k)] / 2.0);
      // A class of diameter 0 would divide by zero below.
      if (r == 0) continue;
      for (int a = 0; a < 2; ++a) {
        const double wk = w[a][k];
        if (!ph[a].on || wk == 0) continue;
        const double term = wk / (double(r) * r) * (ph[a].H / f) * DepthFunction(r * ph[a].q, r * qm, ph[a].k);
        // A class without a finite term drops out and the others still count.
        if (std::isfinite(term)) sum += term;
      }
    }
    Store(heat, sum);
    // The sum is rounded to a single before this scaling, so joining the two stores could change
    // the last bits.
    Store(heat, cm * double(heat) / (1e6 * 2 * kPi * phi));
    Store(out, double(out) + heat);
  }
}
