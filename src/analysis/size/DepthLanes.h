#pragma once
// The penetration-depth function on one particle ratio (T = double) or on a lane of them
// (T = Lanes2, 4, 8), statement for statement the same, so that the thermal sum over the
// classes and the one size's term at several frequencies give the scalar's bits.
#include "analysis/size/TheoryNumbers.h"

namespace theory {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the lane code is inlined

// tanh((1 + i) xp) without its guard, and the depth function of it, for one class
// (T = double) or a lane of them (T = Lanes2, 4, 8), statement for statement the same.
template <class T>
THEORY_LANE void TanhValue(const T& xp, T& A, T& B) {
  const T e2 = LaneExp(2.0 * xp), e4 = e2 * e2;
  T s, c;
  SinCos(2.0 * xp, &s, &c);
  const T iN = 1.0 / (2.0 * c * e2 + 1.0 + e4);
  A = (e4 - 1.0) * iN;
  B = -2.0 * e2 * s * iN;
}

template <class T>
THEORY_LANE T DepthValue(const T& xp, const T& xm, const T& k, const T& A, const T& B, T& den) {
  const T N1 = xp - A + k * (1.0 + xm) * A + k * xm * B;
  const T N2 = xp + B + k * xm * A - k * (1.0 + xm) * B;
  const T N3 = (1.0 + xm) * (xp - A) - xm * (xp + B);
  const T N4 = xm * (xp - A) + (1.0 + xm) * (xp + B);
  den = N1 * N1 + N2 * N2;
  return (N3 * N1 + N4 * N2) / den;
}

// The depth function of a lane with its guard (4 xp as a single reaching 700 gives the
// limit) and its zero for a vanishing denominator or a value that is no number.
template <LaneVector V>
THEORY_LANE V DepthLanes(const V& xp, const V& xm, const V& k) {
  using Bits = typename LaneTypes<V>::Bits;
  using Single = typename LaneTypes<V>::Single;
  const Single quad = __builtin_convertvector(4.0 * xp, Single);
  const Bits deep = __builtin_convertvector(quad >= 700.0f, Bits);
  // The deep lanes take the limit, not their tanh: theirs is of a ratio that keeps the
  // exponentials in the lanes, where 2 xp past 512 would send the whole lane to the library.
  V A, B;
  TanhValue(deep ? 1.0 : xp, A, B);
  A = deep ? 1.0 : A;
  B = deep ? 0.0 : B;
  V den;
  const V value = DepthValue(xp, xm, k, A, B, den);
  return (LanePositive(den) & LaneFinite(value)) ? value : 0.0;
}

#pragma GCC diagnostic pop

}  // namespace theory
