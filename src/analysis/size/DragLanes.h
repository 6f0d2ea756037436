#pragma once
// The drag of the cell model on one radius pair (T = double) or on a lane of them (T =
// Lanes2, 4, 8), so that the class drags and the one size's drags at several frequencies
// share one statement list and each lane holds the scalar's bits.
#include "analysis/size/TheoryNumbers.h"

namespace theory {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the lane code is inlined

// The drag of one class (T = double) or of a lane of them (T = Lanes2, 4, 8), statement for
// statement the same, so each lane holds the scalar's bits. gRe and gIm may be non-finite.
// DragFrom takes the exponentials, sines, cosines and inverses of both radii; DragTerms
// stops before its last divisions, DragOf takes them.
template <class T>
THEORY_LANE void DragTerms(const T& x, const T& z, const T& Ex, const T& Ez, const T& iEx, const T& iEz, const T& Sx,
                           const T& Cx, const T& Sz, const T& Cz, const T& ix, const T& iz, T& Dre, T& Dim, T& Nr,
                           T& Ni) {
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
  Dre = iz2x * (BUr - AVr) + (AUr * T3 - AUi * T4) - (BVr * T1 - BVi * T2);
  Dim = iz2x * (BUi - AVi) + (AUr * T4 + AUi * T3) - (BVr * T2 + BVi * T1);

  const T a = 2.0 * x + 3.0, b = 3.0 * (ix + 1.0), c = 3.0 - 2.0 * x, d = 3.0 * (ix - 1.0);
  const T P1 = (-a * hcx + b * hsx) * ix2;
  const T P2 = (a * hsx + b * hcx) * ix2;
  const T P3 = (c * gcx - d * gsx) * ix2;
  const T P4 = (c * gsx + d * gcx) * ix2;

  const T N1r = T3 - iz2x * U3, N1i = T4 - iz2x * U4;
  const T N2r = iz2x * U1 - T1, N2i = iz2x * U2 - T2;
  Nr = (N1r * P1 - N1i * P2) + (N2r * P3 - N2i * P4);
  Ni = (N1r * P2 + N1i * P1) + (N2r * P4 + N2i * P3);
}

template <class T>
THEORY_LANE void DragOf(const T& Dre, const T& Dim, const T& Nr, const T& Ni, T& gRe, T& gIm) {
  // Divided through by Dre, so that no square of the determinant (up to e^1000) is formed.
  const T mu = Dim / Dre;
  const T inv = 1.0 / (Dre * (mu * mu + 1.0));
  // (x^2/3)(...) * 9/(4x^2) = 0.75 (...); the real part's -4x^2/9 becomes -1.
  gIm = 0.75 * (Nr + Ni * mu) * inv;
  gRe = 0.75 * (Ni - Nr * mu) * inv - 1.0;
}

template <class T>
THEORY_LANE void DragFrom(const T& x, const T& z, const T& Ex, const T& Ez, const T& iEx, const T& iEz, const T& Sx,
                          const T& Cx, const T& Sz, const T& Cz, const T& ix, const T& iz, T& gRe, T& gIm) {
  T Dre, Dim, Nr, Ni;
  DragTerms(x, z, Ex, Ez, iEx, iEz, Sx, Cx, Sz, Cz, ix, iz, Dre, Dim, Nr, Ni);
  DragOf(Dre, Dim, Nr, Ni, gRe, gIm);
}

// DragValue up to DragOf.
template <class T>
THEORY_LANE void DragValueTerms(const T& x, const T& z, T& Dre, T& Dim, T& Nr, T& Ni) {
  const T Ex = LaneExp(x), Ez = LaneExp(z);
  const T iEx = 1.0 / Ex, iEz = 1.0 / Ez;
  T Sx, Cx, Sz, Cz;
  SinCos(x, &Sx, &Cx);
  SinCos(z, &Sz, &Cz);
  const T ix = 1.0 / x, iz = 1.0 / z;
  DragTerms(x, z, Ex, Ez, iEx, iEz, Sx, Cx, Sz, Cz, ix, iz, Dre, Dim, Nr, Ni);
}

// Whether the lanes' exp and SinCos take every radius of a lane as they are (no library call).
template <LaneVector V>
THEORY_LANE typename LaneTypes<V>::Bits DragInside(const V& x, const V& z) {
  return ExpInside(x) & ExpInside(z) & SinCosInside(x) & SinCosInside(z);
}

// DragValueTerms on two lanes at once, statement by statement side by side: each lane's list
// is a chain of latencies the other's fills. `Inside`: DragInside holds for both, and goes
// unchecked.
template <bool Inside, class T>
THEORY_LANE void DragValueTermsPair(const T* x, const T* z, T* Dre, T* Dim, T* Nr, T* Ni) {
  const auto expOf = [](const T& a) __attribute__((always_inline)) { return Inside ? LaneExpInside(a) : LaneExp(a); };
  const auto sinCos = [](const T& a, T* sa, T* ca) __attribute__((always_inline)) {
    if constexpr (Inside)
      SinCosLanesInside(a, sa, ca);
    else
      SinCos(a, sa, ca);
  };
  const T Ex0 = expOf(x[0]), Ez0 = expOf(z[0]), Ex1 = expOf(x[1]), Ez1 = expOf(z[1]);
  const T iEx0 = 1.0 / Ex0, iEz0 = 1.0 / Ez0, iEx1 = 1.0 / Ex1, iEz1 = 1.0 / Ez1;
  T Sx0, Cx0, Sz0, Cz0, Sx1, Cx1, Sz1, Cz1;
  sinCos(x[0], &Sx0, &Cx0);
  sinCos(x[1], &Sx1, &Cx1);
  sinCos(z[0], &Sz0, &Cz0);
  sinCos(z[1], &Sz1, &Cz1);
  const T ix0 = 1.0 / x[0], iz0 = 1.0 / z[0], ix1 = 1.0 / x[1], iz1 = 1.0 / z[1];
  DragTerms(x[0], z[0], Ex0, Ez0, iEx0, iEz0, Sx0, Cx0, Sz0, Cz0, ix0, iz0, Dre[0], Dim[0], Nr[0], Ni[0]);
  DragTerms(x[1], z[1], Ex1, Ez1, iEx1, iEz1, Sx1, Cx1, Sz1, Cz1, ix1, iz1, Dre[1], Dim[1], Nr[1], Ni[1]);
}

template <class T>
THEORY_LANE void DragValue(const T& x, const T& z, T& gRe, T& gIm) {
  T Dre, Dim, Nr, Ni;
  DragValueTerms(x, z, Dre, Dim, Nr, Ni);
  DragOf(Dre, Dim, Nr, Ni, gRe, gIm);
}

// One class: its two radii share the lanes of the exponentials, the sines and the inverses.
inline void DragValue(const double& x, const double& z, double& gRe, double& gIm) {
  const Lanes2 xz = {x, z};
  const Lanes2 E = LaneExp(xz), iE = 1.0 / E, inv = 1.0 / xz;
  Lanes2 S, C;
  SinCos(xz, &S, &C);
  DragFrom(x, z, E[0], E[1], iE[0], iE[1], S[0], C[0], S[1], C[1], inv[0], inv[1], gRe, gIm);
}

#pragma GCC diagnostic pop

}  // namespace theory
