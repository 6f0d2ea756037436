#include "analysis/size/ThermalTerm.h"

#include "analysis/size/TheoryNumbers.h"

using namespace theory;

double ThermalScale(float f, double rho, double C, double kappa) {
  const double q = std::sqrt(kPi * f * rho * C) / std::sqrt(kappa / 10);
  return std::isfinite(q) ? q : 0;
}

void DepthTanh(double xp, double& A, double& B) {
  if (float(4 * xp) >= 700.0f) {
    A = 1;
    B = 0;
    return;
  }
  const double e2 = std::exp(2 * xp), e4 = e2 * e2;
  double s, c;
  SinCos(2 * xp, &s, &c);
  const double iN = 1 / (2 * c * e2 + 1 + e4);
  A = (e4 - 1) * iN;
  B = -2 * e2 * s * iN;
}

double DepthFunction(double xp, double xm, double k) {
  double A = 0, B = 0;
  DepthTanh(xp, A, B);
  const double N1 = xp - A + k * (1 + xm) * A + k * xm * B;
  const double N2 = xp + B + k * xm * A - k * (1 + xm) * B;
  const double N3 = (1 + xm) * (xp - A) - xm * (xp + B);
  const double N4 = xm * (xp - A) + (1 + xm) * (xp + B);
  const double den = N1 * N1 + N2 * N2;
  if (!(den > 0)) return 0;
  const double value = (N3 * N1 + N4 * N2) / den;
  return std::isfinite(value) ? value : 0;
}

namespace {

double Depth(const MaterialVariables& v, double rho, double C, double kappa, float radius, float f) {
  if (!(kappa > 0)) return 0;
  const double xp = radius * ThermalScale(f, rho, C, kappa);
  const double xm = radius * ThermalScale(f, v.medium_density, v.medium_heat_capacity, v.medium_thermal_conductivity);
  double k = 0;
  Store(k, v.medium_thermal_conductivity / kappa);
  return DepthFunction(xp, xm, k);
}

}  // namespace

double DepthFunctionPhase1(const MaterialVariables& v, float radius, float f) {
  return Depth(v, v.particle_density, v.particle_heat_capacity, v.particle_thermal_conductivity, radius, f);
}

double DepthFunctionPhase2(const MaterialVariables& v, float radius, float f) {
  return Depth(v, v.extra_density, v.extra_heat_capacity, v.extra_thermal_conductivity, radius, f);
}

double ThermalPrefactor(const MaterialVariables& v) {
  if (!(v.particle_heat_capacity > 0 && v.medium_heat_capacity > 0)) return 0;
  const double contrast = v.medium_thermal_expansion / (double(v.medium_density) * v.medium_heat_capacity) -
                          v.particle_thermal_expansion / (double(v.particle_density) * v.particle_heat_capacity);
  double H = 0;
  Store(H, contrast * contrast * 1e-10 * 13.029 * v.medium_sound_speed * (v.sample_temperature + 273.0) *
               v.medium_thermal_conductivity * v.medium_density);
  return H;
}

void AttenuationViscoThermal(Theory& th) {
  const int i = th.t.freq_index;
  if (i < 0 || i > 21) return;
  const MaterialVariables& v = th.v;
  const float f = th.frequency[size_t(i)];
  float& out = th.t.thermal_attenuation[size_t(i)];
  const double H = ThermalPrefactor(v);
  out = 0;
  if (v.particle_thermal_conductivity > 0 && v.medium_thermal_conductivity > 0 && v.medium_heat_capacity > 0 &&
      v.particle_heat_capacity > 0) {
    // The ratios per micron and the conductivity ratio are the frequency's, not the class's.
    const double qp = ThermalScale(f, v.particle_density, v.particle_heat_capacity, v.particle_thermal_conductivity);
    const double qm = ThermalScale(f, v.medium_density, v.medium_heat_capacity, v.medium_thermal_conductivity);
    const double k = double(v.medium_thermal_conductivity) / v.particle_thermal_conductivity;
    PsdModel& m = th.psd;
    for (m.class_index = 1; m.class_index <= 21; ++m.class_index) {
      const size_t c = size_t(m.class_index);
      const float r = float(m.class_diameter[c] / 2.0);
      // A class of diameter 0 has no term.
      if (r == 0) continue;
      const double w = m.class_volume_fraction[c];
      Store(out, out + w / (double(r) * r) * DepthFunction(r * qp, r * qm, k));
    }
  }
  Store(out, H * out / f);
  Store(out, v.medium_sound_speed * double(out) / (1e6 * 2 * kPi * v.volume_fraction));
}
