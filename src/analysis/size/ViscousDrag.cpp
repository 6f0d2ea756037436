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
  SinCos(x, &Sx, &Cx);
  SinCos(z, &Sz, &Cz);
  const double ix = 1 / x, iz = 1 / z, iz2 = iz * iz, iz3 = iz2 * iz, ix2 = ix * ix;

  // The decaying and growing waves of each radius: e^-y and e^y times sin and cos.
  const double hsx = Sx * iEx, hcx = Cx * iEx, gsx = Sx * Ex, gcx = Cx * Ex;
  const double hsz = Sz * iEz, hcz = Cz * iEz, gsz = Sz * Ez, gcz = Cz * Ez;

  const double S1 = hsx * ix - hsz * iz;
  const double S2 = hcx * ix - hcz * iz;
  const double S3 = -gsx * ix + gsz * iz;
  const double S4 = gcx * ix - gcz * iz;

  const double T1 = ((z + 1) * hsz - z * hcz) * iz2;
  const double T2 = ((z + 1) * hcz + z * hsz) * iz2;
  const double T3 = ((z - 1) * gsz + z * gcz) * iz2;
  const double T4 = ((1 - z) * gcz + z * gsz) * iz2;

  const double z15 = z * z + 1.5 * z, x15 = x * x + 1.5 * x;
  const double zm = 1.5 * z - z * z, xm = 1.5 * x - x * x;
  const double zp = 1.5 * (z + 1), xp = 1.5 * (x + 1), zn = 1.5 * (z - 1), xn = 1.5 * (x - 1);
  const double U1 = -((z15 * hsz + zp * hcz) - (x15 * hsx + xp * hcx)) * iz3;
  const double U2 = -((z15 * hcz - zp * hsz) - (x15 * hcx - xp * hsx)) * iz3;
  const double U3 = ((zn * gcz - zm * gsz) - (xn * gcx - xm * gsx)) * iz3;
  const double U4 = ((zm * gcz + zn * gsz) - (xm * gcx + xn * gsx)) * iz3;

  // In complex form: A = S1 + iS2, B = S3 + iS4, U = U1 + iU2, V = U3 + iU4, T = T1 + iT2,
  // W = T3 + iT4, P = P1 + iP2, Q = P3 + iP4;
  // Delta = (2/z)(B U - A V) + (A - U) W - (B - V) T, and the drag's
  // Gim + i(Gre + 4x^2/9) = (x^2/3)(N1 P + N2 Q)/Delta with N1 = W - (2/z)V, N2 = (2/z)U - T.
  const double iz2x = 2 * iz;
  const double BUr = S3 * U1 - S4 * U2, BUi = S3 * U2 + S4 * U1;
  const double AVr = S1 * U3 - S2 * U4, AVi = S1 * U4 + S2 * U3;
  const double AUr = S1 - U1, AUi = S2 - U2, BVr = S3 - U3, BVi = S4 - U4;
  const double Dre = iz2x * (BUr - AVr) + (AUr * T3 - AUi * T4) - (BVr * T1 - BVi * T2);
  const double Dim = iz2x * (BUi - AVi) + (AUr * T4 + AUi * T3) - (BVr * T2 + BVi * T1);

  const double a = 2 * x + 3, b = 3 * (ix + 1), c = 3 - 2 * x, d = 3 * (ix - 1);
  const double P1 = (-a * hcx + b * hsx) * ix2;
  const double P2 = (a * hsx + b * hcx) * ix2;
  const double P3 = (c * gcx - d * gsx) * ix2;
  const double P4 = (c * gsx + d * gcx) * ix2;

  const double N1r = T3 - iz2x * U3, N1i = T4 - iz2x * U4;
  const double N2r = iz2x * U1 - T1, N2i = iz2x * U2 - T2;
  const double Nr = (N1r * P1 - N1i * P2) + (N2r * P3 - N2i * P4);
  const double Ni = (N1r * P2 + N1i * P1) + (N2r * P4 + N2i * P3);
  // Divided through by Dre, so that no square of the determinant (up to e^1000) is formed.
  const double mu = Dim / Dre;
  const double inv = 1 / (Dre * (mu * mu + 1));
  // (x^2/3)(...) * 9/(4x^2) = 0.75 (...); the real part's -4x^2/9 becomes -1.
  const double gIm = 0.75 * (Nr + Ni * mu) * inv;
  const double gRe = 0.75 * (Ni - Nr * mu) * inv - 1;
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
