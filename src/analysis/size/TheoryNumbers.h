#pragma once
// The theory's statements check before they assign: a value that is no finite single (an
// overflow, a division by zero, a root of a negative number) leaves the target as it was.
#include <cfloat>
#include <cmath>

namespace theory {

inline constexpr double kPi = 3.14159;    // the theory's pi, not the full one
inline constexpr double kNeperDb = 8.686;

inline bool FitsSingle(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }
inline bool Store(float& target, double v) {
  if (!FitsSingle(v)) return false;
  target = float(v);
  return true;
}
inline bool Store(double& target, double v) {
  if (!std::isfinite(v)) return false;
  target = v;
  return true;
}

// sin and cos of |a| up to a few thousand, to an ulp or two: the arguments of the drag and
// the depth function, where the library's sincos was most of the inner loop's time.
// Cody-Waite reduction by pi/2 in three parts (the first two exact in their products for
// quadrants below 2^20), then the minimax kernels of fdlibm on |r| <= pi/4.
inline void SinCos(double a, double* s, double* c) {
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kPio2a = 1.57079632673412561417e+00, kPio2b = 6.07710050630396597660e-11,
                   kPio2c = 2.02226624871116645580e-21;
  const double k = std::nearbyint(a * kTwoOverPi);
  const double r = ((a - k * kPio2a) - k * kPio2b) - k * kPio2c;
  const double z = r * r;
  const double sr = r + r * z * (-1.66666666666666324348e-01 + z * (8.33333333332248946124e-03 +
                    z * (-1.98412698298579493134e-04 + z * (2.75573137070700676789e-06 +
                    z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
  const double cr = 1 - 0.5 * z + z * z * (4.16666666666666019037e-02 + z * (-1.38888888888741095749e-03 +
                    z * (2.48015872894767294178e-05 + z * (-2.75573143513906633035e-07 +
                    z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
  const int q = int(static_cast<long long>(k) & 3);
  const double ss = (q & 1) ? cr : sr, cc = (q & 1) ? sr : cr;
  *s = (q & 2) ? -ss : ss;
  *c = ((q + 1) & 2) ? -cc : cc;
}

// Two classes at once, in one register of the baseline target: each operation runs on both
// lanes, each lane rounding exactly as the scalar statement does. Only plain IEEE
// operations, so the lanes give the scalar code's bits on every machine.
typedef double Lanes __attribute__((vector_size(16)));
typedef long long LaneBits __attribute__((vector_size(16)));
typedef float LanesSingle __attribute__((vector_size(8)));
inline constexpr int kLanes = 2;

inline Lanes LaneExp(const Lanes& a) { return Lanes{std::exp(a[0]), std::exp(a[1])}; }
inline double LaneExp(double a) { return std::exp(a); }

// True in the lanes that hold a finite value (inf - inf and NaN - NaN are NaN).
inline LaneBits LaneFinite(const Lanes& a) { return (a - a) == 0.0; }
inline bool AllLanes(const LaneBits& m) { return (m[0] & m[1]) != 0; }

// SinCos on a lane of arguments, the same bits lane by lane: nearbyint as the add-and-subtract
// of 1.5 * 2^52, whose low bits are then the quadrant. Arguments outside 2^40 go one by one.
inline void SinCos(const Lanes& a, Lanes* s, Lanes* c) {
  const Lanes big = a * (a < 0 ? -1.0 : 1.0);
  if (!AllLanes(big < 1099511627776.0)) {
    for (int i = 0; i < kLanes; ++i) {
      double si, ci;
      SinCos(a[i], &si, &ci);
      (*s)[i] = si;
      (*c)[i] = ci;
    }
    return;
  }
  constexpr double kTwoOverPi = 6.36619772367581382433e-01, kShifter = 6755399441055744.0;
  constexpr double kPio2a = 1.57079632673412561417e+00, kPio2b = 6.07710050630396597660e-11,
                   kPio2c = 2.02226624871116645580e-21;
  const Lanes shifted = a * kTwoOverPi + kShifter;
  const Lanes k = shifted - kShifter;
  const Lanes r = ((a - k * kPio2a) - k * kPio2b) - k * kPio2c;
  const Lanes z = r * r;
  const Lanes sr = r + r * z * (-1.66666666666666324348e-01 + z * (8.33333333332248946124e-03 +
                   z * (-1.98412698298579493134e-04 + z * (2.75573137070700676789e-06 +
                   z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
  const Lanes cr = 1.0 - 0.5 * z + z * z * (4.16666666666666019037e-02 + z * (-1.38888888888741095749e-03 +
                   z * (2.48015872894767294178e-05 + z * (-2.75573143513906633035e-07 +
                   z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
  const LaneBits q = (LaneBits)shifted & 3;
  const LaneBits odd = (q & 1) != 0, neg_s = (q & 2) != 0, neg_c = ((q + 1) & 2) != 0;
  const Lanes ss = odd ? cr : sr, cc = odd ? sr : cr;
  *s = neg_s ? -ss : ss;
  *c = neg_c ? -cc : cc;
}

// The box a failed statement of `procedure` shows when the operator asked for messages.
void ShowFailure(const char* procedure);

}  // namespace theory
