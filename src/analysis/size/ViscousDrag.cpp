#include "analysis/size/ViscousDrag.h"

#include "analysis/size/TheoryNumbers.h"

using namespace theory;

double LayerScale(float f, float nu) {
  const double s = std::sqrt(kPi * f / nu);
  return std::isfinite(s) ? s : 0;
}

void LayerParameters(float d, float c, float D, double s, TheoryVariables& t) {
  const double r = d / 2.0;
  const double shell = D == 1 ? r : std::pow(r, double(D));
  double x = 0, z = 0;
  Store(x, r * 0.1 * s);
  Store(z, (c * shell + r) * 0.1 * s);
  Store(t.particle_layer_ratio, x);
  Store(t.shell_layer_ratio, z);
  Store(t.shell_layer_gap, double(t.shell_layer_ratio) - t.particle_layer_ratio);
}

bool ViscousDrag(double x, double z, double& re, double& im) {
  const double Ex = std::exp(x), Ez = std::exp(z);
  const double iEx = 1 / Ex, iEz = 1 / Ez;
  double Sx, Cx, Sz, Cz;
  sincos(x, &Sx, &Cx);
  sincos(z, &Sz, &Cz);
  const double ix = 1 / x, iz = 1 / z, iz2 = iz * iz, iz3 = iz2 * iz, ix2 = ix * ix;

  const double S1 = Sx * ix * iEx - Sz * iz * iEz;
  const double S2 = Cx * ix * iEx - Cz * iz * iEz;
  const double S3 = -Sx * Ex * ix + Sz * Ez * iz;
  const double S4 = Cx * Ex * ix - Cz * Ez * iz;

  const double T1 = ((z + 1) * Sz - z * Cz) * iz2 * iEz;
  const double T2 = ((z + 1) * Cz + z * Sz) * iz2 * iEz;
  const double T3 = ((z - 1) * Sz + z * Cz) * Ez * iz2;
  const double T4 = ((1 - z) * Cz + z * Sz) * Ez * iz2;

  const double z15 = z * z + 1.5 * z, x15 = x * x + 1.5 * x;
  const double zm = 1.5 * z - z * z, xm = 1.5 * x - x * x;
  const double U1 = -(((z15 * Sz + 1.5 * (z + 1) * Cz) * iEz) - ((x15 * Sx + 1.5 * (x + 1) * Cx) * iEx)) * iz3;
  const double U2 = -(((z15 * Cz - 1.5 * (z + 1) * Sz) * iEz) - ((x15 * Cx - 1.5 * (x + 1) * Sx) * iEx)) * iz3;
  const double U3 = ((1.5 * (z - 1) * Cz - zm * Sz) * Ez - (1.5 * (x - 1) * Cx - xm * Sx) * Ex) * iz3;
  const double U4 = ((zm * Cz + 1.5 * (z - 1) * Sz) * Ez - (xm * Cx + 1.5 * (x - 1) * Sx) * Ex) * iz3;

  const double Dre = 2 * iz * (S3 * U1 - S4 * U2 - S1 * U3 + S2 * U4) + (S1 - U1) * T3 - (S2 - U2) * T4 -
                     (S3 - U3) * T1 + (S4 - U4) * T2;
  const double Dim = 2 * iz * (S3 * U2 + S4 * U1 - S1 * U4 - S2 * U3) + (S1 - U1) * T4 + (S2 - U2) * T3 -
                     (S3 - U3) * T2 - (S4 - U4) * T1;
  // Divided through by Dre, so that no square of the determinant (up to e^1000) is formed.
  const double mu = Dim / Dre;
  const double inv = 1 / (Dre * (mu * mu + 1));
  const double a1 = T3 - 2 * U3 * iz, b1 = T4 - 2 * U4 * iz;
  const double a2 = T1 - 2 * U1 * iz, b2 = T2 - 2 * U2 * iz;
  const double F1 = (a1 + mu * b1) * inv, F2 = (b1 - mu * a1) * inv;
  const double F3 = -(a2 + mu * b2) * inv, F4 = -(b2 - mu * a2) * inv;

  const double P1 = (-(2 * x + 3) * Cx + 3 * (ix + 1) * Sx) * ix2 * iEx;
  const double P2 = ((2 * x + 3) * Sx + 3 * (ix + 1) * Cx) * ix2 * iEx;
  const double P3 = ((3 - 2 * x) * Cx - 3 * (ix - 1) * Sx) * Ex * ix2;
  const double P4 = ((3 - 2 * x) * Sx + 3 * (ix - 1) * Cx) * Ex * ix2;

  // (x^2/3)(...) * 9/(4x^2) = 0.75 (...); the real part's -4x^2/9 becomes -1.
  const double gIm = 0.75 * (F1 * P1 - F2 * P2 + F3 * P3 - F4 * P4);
  const double gRe = 0.75 * (F1 * P2 + F2 * P1 + F3 * P4 + F4 * P3) - 1;
  if (!std::isfinite(gIm) || !std::isfinite(gRe)) return false;
  re = gRe;
  im = gIm;
  return true;
}

void FillClassDrag(Theory& th, float f, int count) {
  TheoryVariables& t = th.t;
  PsdModel& m = th.psd;
  const double s = LayerScale(f, th.v.medium_kinematic_viscosity);
  for (m.class_index = 1; m.class_index <= count; ++m.class_index) {
    const size_t k = size_t(m.class_index);
    if (m.class_volume_fraction[k] == 0) {
      t.class_drag_re[k] = 0;
      t.class_drag_im[k] = 0;
      continue;
    }
    LayerParameters(m.class_diameter[k], t.shell_coefficient, t.shell_exponent, s, t);
    if (t.shell_layer_gap > kLayerLimit || t.particle_layer_ratio > kLayerLimit || t.shell_layer_ratio > kLayerLimit) {
      t.class_drag_re[k] = -1.5f;
      t.class_drag_im[k] = 0;
      continue;
    }
    // A drag without a value leaves the class the one before it gave, as its statements do.
    ViscousDrag(t.particle_layer_ratio, t.shell_layer_ratio, t.drag_re, t.drag_im);
    Store(t.class_drag_re[k], -t.drag_re);
    Store(t.class_drag_im[k], t.drag_im);
  }
}
