#include "analysis/size/Round6.h"

#include <cmath>
#include <limits>

#include "platform/NumberForms.h"

namespace {

using u128 = unsigned __int128;

u128 Pow10(int k) {
  u128 p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// num/den rounded half to even, as the 15-digit text rounds the exact binary value.
u128 DivideHalfEven(u128 num, u128 den) {
  u128 q = num / den;
  const u128 r = num % den;
  if (2 * r > den || (2 * r == den && (q & 1))) ++q;
  return q;
}

}  // namespace

double R6Text(double x) { return rt::Val(rt::Format(x, "0.0#####")); }
double R5Text(double x) { return rt::Val(rt::Format(x, "0.0####")); }

namespace {

// x through "0.0" and `places` - 1 more optional decimals (5 or 6).
double RoundPlaces(double x, int places, double (*text)(double)) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  const double m = std::fabs(x);
  const double scale = places == 5 ? 1e5 : 1e6;
  // Below 0.4 of the last decimal even the 15-digit form stays under its half.
  if (m < 4 / (10 * scale)) return 0;
  if (m >= 1e36) return text(x);
  if (m < 1e3) {
    // The 15-digit form moves m*scale by less than 1e-5: away from a half the plain rounding
    // is the text's. Adding and taking away 2^52 rounds to the nearest whole without a
    // branch the data would mispredict.
    const double y = m * scale;
    const double nearest = (y + 0x1p52) - 0x1p52;
    if (std::fabs(y - nearest) < 0.5 - 1e-5) return std::copysign(nearest / scale, x);
  }

  int mantissaExp = 0;
  const double frac = std::frexp(m, &mantissaExp);
  const uint64_t M = uint64_t(std::ldexp(frac, 53));
  const int E = mantissaExp - 53;  // m = M * 2^E exactly

  // The 15 significant digits D with m ~ D * 10^-S.
  int e = int(std::floor(std::log10(m)));
  u128 D = 0;
  int S = 0;
  for (int tries = 0; tries < 3; ++tries) {
    S = 14 - e;
    u128 num = M, den = 1;
    if (S >= 0) num *= Pow10(S); else den *= Pow10(-S);
    if (E >= 0) num <<= E; else den <<= -E;
    const u128 whole = num / den;
    if (whole >= Pow10(15)) { ++e; continue; }
    if (whole < Pow10(14)) { --e; continue; }
    D = DivideHalfEven(num, den);
    break;
  }
  if (D == 0) return text(x);

  double value = 0;
  if (S <= places) {
    // The decimals hold all fifteen digits.
    value = S >= 0 ? double(uint64_t(D)) / double(uint64_t(Pow10(S))) : double(uint64_t(D)) * std::pow(10.0, -S);
  } else {
    const u128 unit = Pow10(S - places);
    u128 K = D / unit;
    if (2 * (D % unit) >= unit) ++K;
    value = double(uint64_t(K)) / scale;
  }
  return x < 0 ? -value : value;
}

}  // namespace

double R6(double x) { return RoundPlaces(x, 6, R6Text); }
double R5(double x) { return RoundPlaces(x, 5, R5Text); }
