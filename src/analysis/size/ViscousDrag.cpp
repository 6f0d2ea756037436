#include "analysis/size/ViscousDrag.h"

#include <cstring>

#include "analysis/size/TheoryNumbers.h"

using namespace theory;

double LayerScale(float f, float nu) {
  const double s = std::sqrt(kPi * f / nu);
  return std::isfinite(s) ? s : 0;
}

namespace {

inline void SetLayerParameters(float d, float c, float D, double s, TheoryVariables& t) {
  const double r = d / 2.0;
  const double shell = D == 1 ? r : std::pow(r, double(D));
  double x = 0, z = 0;
  Store(x, r * 0.1 * s);
  Store(z, (c * shell + r) * 0.1 * s);
  Store(t.particle_layer_ratio, x);
  Store(t.shell_layer_ratio, z);
  Store(t.shell_layer_gap, double(t.shell_layer_ratio) - t.particle_layer_ratio);
}

}  // namespace

void LayerParameters(float d, float c, float D, double s, TheoryVariables& t) { SetLayerParameters(d, c, D, s, t); }

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the lane code is inlined

// The drag of one class (T = double) or of a lane of them (T = Lanes2, 4, 8), statement for
// statement the same, so each lane holds the scalar's bits. gRe and gIm may be non-finite.
// DragFrom takes the exponentials, sines, cosines and inverses of both radii.
template <class T>
THEORY_LANE void DragFrom(const T& x, const T& z, const T& Ex, const T& Ez, const T& iEx, const T& iEz, const T& Sx,
                          const T& Cx, const T& Sz, const T& Cz, const T& ix, const T& iz, T& gRe, T& gIm) {
  const T iz2 = iz * iz, iz3 = iz2 * iz, ix2 = ix * ix;

  // The decaying and growing waves of each radius: e^-y and e^y times sin and cos.
  const T hsx = Sx * iEx, hcx = Cx * iEx, gsx = Sx * Ex, gcx = Cx * Ex;
  const T hsz = Sz * iEz, hcz = Cz * iEz, gsz = Sz * Ez, gcz = Cz * Ez;

  const T S1 = hsx * ix - hsz * iz;
  const T S2 = hcx * ix - hcz * iz;
  const T S3 = -gsx * ix + gsz * iz;
  const T S4 = gcx * ix - gcz * iz;

  const T T1 = ((z + 1.0) * hsz - z * hcz) * iz2;
  const T T2 = ((z + 1.0) * hcz + z * hsz) * iz2;
  const T T3 = ((z - 1.0) * gsz + z * gcz) * iz2;
  const T T4 = ((1.0 - z) * gcz + z * gsz) * iz2;

  const T z15 = z * z + 1.5 * z, x15 = x * x + 1.5 * x;
  const T zm = 1.5 * z - z * z, xm = 1.5 * x - x * x;
  const T zp = 1.5 * (z + 1.0), xp = 1.5 * (x + 1.0), zn = 1.5 * (z - 1.0), xn = 1.5 * (x - 1.0);
  const T U1 = -((z15 * hsz + zp * hcz) - (x15 * hsx + xp * hcx)) * iz3;
  const T U2 = -((z15 * hcz - zp * hsz) - (x15 * hcx - xp * hsx)) * iz3;
  const T U3 = ((zn * gcz - zm * gsz) - (xn * gcx - xm * gsx)) * iz3;
  const T U4 = ((zm * gcz + zn * gsz) - (xm * gcx + xn * gsx)) * iz3;

  // In complex form: A = S1 + iS2, B = S3 + iS4, U = U1 + iU2, V = U3 + iU4, T = T1 + iT2,
  // W = T3 + iT4, P = P1 + iP2, Q = P3 + iP4;
  // Delta = (2/z)(B U - A V) + (A - U) W - (B - V) T, and the drag's
  // Gim + i(Gre + 4x^2/9) = (x^2/3)(N1 P + N2 Q)/Delta with N1 = W - (2/z)V, N2 = (2/z)U - T.
  const T iz2x = 2.0 * iz;
  const T BUr = S3 * U1 - S4 * U2, BUi = S3 * U2 + S4 * U1;
  const T AVr = S1 * U3 - S2 * U4, AVi = S1 * U4 + S2 * U3;
  const T AUr = S1 - U1, AUi = S2 - U2, BVr = S3 - U3, BVi = S4 - U4;
  const T Dre = iz2x * (BUr - AVr) + (AUr * T3 - AUi * T4) - (BVr * T1 - BVi * T2);
  const T Dim = iz2x * (BUi - AVi) + (AUr * T4 + AUi * T3) - (BVr * T2 + BVi * T1);

  const T a = 2.0 * x + 3.0, b = 3.0 * (ix + 1.0), c = 3.0 - 2.0 * x, d = 3.0 * (ix - 1.0);
  const T P1 = (-a * hcx + b * hsx) * ix2;
  const T P2 = (a * hsx + b * hcx) * ix2;
  const T P3 = (c * gcx - d * gsx) * ix2;
  const T P4 = (c * gsx + d * gcx) * ix2;

  const T N1r = T3 - iz2x * U3, N1i = T4 - iz2x * U4;
  const T N2r = iz2x * U1 - T1, N2i = iz2x * U2 - T2;
  const T Nr = (N1r * P1 - N1i * P2) + (N2r * P3 - N2i * P4);
  const T Ni = (N1r * P2 + N1i * P1) + (N2r * P4 + N2i * P3);
  // Divided through by Dre, so that no square of the determinant (up to e^1000) is formed.
  const T mu = Dim / Dre;
  const T inv = 1.0 / (Dre * (mu * mu + 1.0));
  // (x^2/3)(...) * 9/(4x^2) = 0.75 (...); the real part's -4x^2/9 becomes -1.
  gIm = 0.75 * (Nr + Ni * mu) * inv;
  gRe = 0.75 * (Ni - Nr * mu) * inv - 1.0;
}

template <class T>
THEORY_LANE void DragValue(const T& x, const T& z, T& gRe, T& gIm) {
  const T Ex = LaneExp(x), Ez = LaneExp(z);
  const T iEx = 1.0 / Ex, iEz = 1.0 / Ez;
  T Sx, Cx, Sz, Cz;
  SinCos(x, &Sx, &Cx);
  SinCos(z, &Sz, &Cz);
  const T ix = 1.0 / x, iz = 1.0 / z;
  DragFrom(x, z, Ex, Ez, iEx, iEz, Sx, Cx, Sz, Cz, ix, iz, gRe, gIm);
}

// One class: its two radii share the lanes of the exponentials, the sines and the inverses.
inline void DragValue(const double& x, const double& z, double& gRe, double& gIm) {
  const Lanes2 xz = {x, z};
  const Lanes2 E = LaneExp(xz), iE = 1.0 / E, inv = 1.0 / xz;
  Lanes2 S, C;
  SinCos(xz, &S, &C);
  DragFrom(x, z, E[0], E[1], iE[0], iE[1], S[0], C[0], S[1], C[1], inv[0], inv[1], gRe, gIm);
}

// The drags of n classes, n a multiple of the lanes.
template <class V>
THEORY_LANE void DragLanes(const double* xs, const double* zs, double* re, double* im, int n) {
  for (int j = 0; j < n; j += LaneTypes<V>::count) {
    V x, z, r, i;
    std::memcpy(&x, xs + j, sizeof x);
    std::memcpy(&z, zs + j, sizeof z);
    DragValue(x, z, r, i);
    std::memcpy(re + j, &r, sizeof r);
    std::memcpy(im + j, &i, sizeof i);
  }
}

__attribute__((target("avx512f"))) void DragLanesWidest(const double* xs, const double* zs, double* re, double* im,
                                                        int n) {
  DragLanes<Lanes8>(xs, zs, re, im, n);
}

__attribute__((target("avx"))) void DragLanesWide(const double* xs, const double* zs, double* re, double* im, int n) {
  DragLanes<Lanes4>(xs, zs, re, im, n);
}

void DragLanesNarrow(const double* xs, const double* zs, double* re, double* im, int n) {
  DragLanes<Lanes2>(xs, zs, re, im, n);
}

#pragma GCC diagnostic pop

}  // namespace

bool ViscousDrag(double x, double z, double& re, double& im) {
  double gRe, gIm;
  DragValue(x, z, gRe, gIm);
  if (!std::isfinite(gIm) || !std::isfinite(gRe)) return false;
  re = gRe;
  im = gIm;
  return true;
}

void FillClassDrag(Theory& th, float f, int count) { FillClassDragWithin(th, f, count, false); }

namespace {

// The layer pass of FillClassDragWithin for classes 1..n (n <= 21) without a statement that
// fails: each class's ratios in locals, the layer variables given the last class's at the
// end. False, and nothing written, when some statement would fail; the plain pass then
// runs, with its order of partial assignments.
bool QuickLayers(Theory& th, double s, int n, bool bothSigns, int* which, double* xs, double* zs, int& taken) {
  TheoryVariables& t = th.t;
  const PsdModel& m = th.psd;
  const double c = t.shell_coefficient, D = t.shell_exponent;
  bool ok = true, any = false;
  float lx = 0, lz = 0, lg = 0;
  // What each class gets: 0 empty, 1 beyond the layer limit, 2 a drag.
  std::array<unsigned char, 22> kind{};
  taken = 0;
  for (int k = 1; k <= n; ++k) {
    if (m.class_volume_fraction[size_t(k)] == 0) continue;
    const double r = m.class_diameter[size_t(k)] / 2.0;
    const double shell = D == 1 ? r : std::pow(r, D);
    const double x = r * 0.1 * s, z = (c * shell + r) * 0.1 * s;
    ok &= FitsSingle(x) & FitsSingle(z);
    const float xf = float(x), zf = float(z);
    const double g = double(zf) - xf;
    ok &= FitsSingle(g);
    const float gf = float(g);
    any = true;
    lx = xf;
    lz = zf;
    lg = gf;
    if (gf > kLayerLimit || xf > kLayerLimit || zf > kLayerLimit || (bothSigns && zf < -kLayerLimit)) {
      kind[size_t(k)] = 1;
      continue;
    }
    kind[size_t(k)] = 2;
    which[taken] = k;
    xs[taken] = xf;
    zs[taken] = zf;
    ++taken;
  }
  if (!ok) return false;
  for (int k = 1; k <= n; ++k) {
    if (kind[size_t(k)] == 2) continue;
    t.class_drag_re[size_t(k)] = kind[size_t(k)] == 1 ? -1.5f : 0;
    t.class_drag_im[size_t(k)] = 0;
  }
  if (any) {
    t.particle_layer_ratio = lx;
    t.shell_layer_ratio = lz;
    t.shell_layer_gap = lg;
  }
  th.psd.class_index = int16_t(n + 1);
  return true;
}

}  // namespace

void FillClassDragWithin(Theory& th, float f, int count, bool bothSigns) {
  TheoryVariables& t = th.t;
  PsdModel& m = th.psd;
  const double s = LayerScale(f, th.v.medium_kinematic_viscosity);
  // The classes that take a drag, their ratios as the layer variables held them; the drags
  // are computed a lane at once, then given out in class order so that a failed one still
  // repeats the one before it.
  constexpr int kMaxClasses = 21;
  const int n = count;
  std::array<int, kMaxClasses> which;
  alignas(64) std::array<double, kMaxClasses + kMaxLanes> xs, zs, res, ims;
  int taken = 0;
  const bool quick = n >= 1 && n <= kMaxClasses && QuickLayers(th, s, n, bothSigns, which.data(), xs.data(), zs.data(), taken);
  if (!quick) taken = 0;
  if (!quick) m.class_index = 1;
  for (; !quick && m.class_index <= n; ++m.class_index) {
    const size_t k = size_t(m.class_index);
    if (m.class_volume_fraction[k] == 0) {
      t.class_drag_re[k] = 0;
      t.class_drag_im[k] = 0;
      continue;
    }
    SetLayerParameters(m.class_diameter[k], t.shell_coefficient, t.shell_exponent, s, t);
    if (t.shell_layer_gap > kLayerLimit || t.particle_layer_ratio > kLayerLimit || t.shell_layer_ratio > kLayerLimit ||
        (bothSigns && t.shell_layer_ratio < -kLayerLimit)) {
      t.class_drag_re[k] = -1.5f;
      t.class_drag_im[k] = 0;
      continue;
    }
    if (n > kMaxClasses) {
      // More classes than the arrays hold only the plain way, one by one.
      ViscousDrag(t.particle_layer_ratio, t.shell_layer_ratio, t.drag_re, t.drag_im);
      Store(t.class_drag_re[k], -t.drag_re);
      Store(t.class_drag_im[k], t.drag_im);
      continue;
    }
    which[size_t(taken)] = int(k);
    xs[size_t(taken)] = t.particle_layer_ratio;
    zs[size_t(taken)] = t.shell_layer_ratio;
    ++taken;
  }
  if (taken == 0) return;
  // The lanes past the last class take harmless ratios.
  const int lanes = LaneWidth(), padded = (taken + lanes - 1) / lanes * lanes;
  for (int j = taken; j < padded; ++j) {
    xs[size_t(j)] = 1;
    zs[size_t(j)] = 2;
  }
  if (lanes == 8)
    DragLanesWidest(xs.data(), zs.data(), res.data(), ims.data(), padded);
  else if (lanes == 4)
    DragLanesWide(xs.data(), zs.data(), res.data(), ims.data(), padded);
  else
    DragLanesNarrow(xs.data(), zs.data(), res.data(), ims.data(), padded);
  for (int j = 0; j < taken; ++j) {
    const size_t k = size_t(which[size_t(j)]);
    if (std::isfinite(res[size_t(j)]) && std::isfinite(ims[size_t(j)])) {
      t.drag_re = res[size_t(j)];
      t.drag_im = ims[size_t(j)];
    }
    Store(t.class_drag_re[k], -t.drag_re);
    Store(t.class_drag_im[k], t.drag_im);
  }
}
