/*
 * Fills the 1-based class arrays of a PsdModel with densities per decade and the volume fractions
 * that follow from them. The three distributions share one path: grid ends three deviations from a
 * median, a step h in log10 diameter, a ladder of log diameters, then densities, then density
 * times h times the total fraction. Computed values go through Store or StoreR6, so one that is
 * not finite leaves the old content and later statements go on from that. The rungs are built from
 * stored singles, so the order of the stores is part of the result.
 */
#include "analysis/size/SizeGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "analysis/size/Round6.h"
#include "analysis/size/TheoryNumbers.h"
#include "platform/NumberForms.h"

namespace {

const double kLn10 = std::log(10.0);
// Pi is cut to six digits here; the full constant would shift the densities by about 4 parts in 10
// million, enough to change a stored single.
const double kRootTwoPi = std::sqrt(2 * 3.14159);

// A single-precision store that keeps the target when the value has none.
bool Store(float& target, double value) {
  // The range is tested before the cast, since a double beyond the range of float has no defined
  // conversion.
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
  target = float(value);
  return true;
}
bool StoreR6(float& target, double value) { return Store(target, R6(value)); }

// NAN for zero or a negative argument spreads through whatever is computed from it, until Store
// refuses the result.
double Log10(double x) { return x > 0 ? std::log(x) / kLn10 : NAN; }
double Ln(double x) { return x > 0 ? std::log(x) : NAN; }

// The classes the arrays hold; a caller's count beyond them is cut to them.
int Classes(const PsdModel& m) { return std::clamp<int>(m.class_count, 0, 121); }

// The weighted log-normal density of one mode at diameter d.
struct Mode {
  double share, median, dev;
  // Worked out from the three values given in braces, so it must stay declared after them.
  double factor = share / (dev * kRootTwoPi);
  double operator()(double d) const {
    const double x = Log10(d / median) / dev;
    return factor * std::exp(-0.5 * x * x);
  }
};

// LognormalDensity with what does not depend on L worked out once.
struct Density {
  double median, dev;
  double logMedian = Log10(median);
  double factor = 1 / (dev * kRootTwoPi);
  // The exponent, and the density from its exponential.
  double exponent(double L) const {
    const double x = (L - logMedian) / dev;
    return -0.5 * x * x;
  }
  double operator()(double L) const { return factor * std::exp(exponent(L)); }
};

// Where TenToThe takes exp rather than pow, and of what.
bool TenByExp(double L) { return std::fabs(L) < 30; }
double TenExponent(double L) { return L * kLn10; }

// TenToThe with exp(TenExponent(L)) given where TenByExp(L).
double TenToTheFrom(double L, double v) {
  // exp costs half of pow and lands on the same single unless the value lies within
  // 1e-14 of a single's rounding edge; there, and far out, pow decides.
  if (TenByExp(L)) {
    // The margin grows with the exponent, because an error in the argument of exp becomes a
    // relative error of the result. For L = 2, v is 100 and e about 5.6e-12, far below the spacing
    // of singles there, so both ends round to 100 and pow is not needed.
    const double e = v * 1e-14 * (1 + std::fabs(TenExponent(L)));
    const float lo = float(v - e);
    if (lo == float(v + e)) return lo;
  }
  return std::pow(10.0, L);
}

// The exponentials of a grid's classes 2..n (n <= 121) for their diameters and their
// densities, a lane of classes at once as the library gives each: two a class were most of
// the distribution's time.
struct GridExps {
  static constexpr int kSize = 144;  // 120 classes in parts of 24
  std::array<double, kSize> ten, density;
  GridExps(const std::array<float, 1001>& L, int n, const Density& f) {
    constexpr int kPart = 24;
    const int count = std::max(n - 1, 0);
    for (int from = 0; from < count; from += kPart) {
      // Rounded up to a multiple of eight: 21 classes give count 20, one part of 20 and padded 24.
      // The four surplus results are stored but belong to no class. kPart must stay a multiple of
      // eight, or padded could outgrow the buffers.
      const int part = std::min(kPart, count - from), padded = (part + 7) / 8 * 8;
      alignas(64) std::array<double, 2 * kPart> x{}, e;
      // The lanes past the classes and those pow takes get an argument the lanes compute.
      for (int j = 0; j < padded; ++j) {
        // Entry 0 belongs to class 2, hence the offset; readers use i - 2.
        const double l = j < part ? double(L[size_t(from + j + 2)]) : 0;
        x[size_t(j)] = j < part && TenByExp(l) ? TenExponent(l) : 1;
        x[size_t(padded + j)] = j < part ? f.exponent(l) : 1;
      }
      // One call serves both halves of x: the diameters' arguments come first, the densities'
      // start at padded.
      theory::LaneExps(x.data(), e.data(), 2 * padded);
      std::copy_n(e.begin(), padded, ten.begin() + from);
      std::copy_n(e.begin() + padded, padded, density.begin() + from);
    }
  }
};

}  // namespace

double TenToThe(double L) { return TenToTheFrom(L, TenByExp(L) ? std::exp(TenExponent(L)) : 0); }

double LognormalDensity(double L, double median, double dev) { return Density{median, dev}(L); }

// Lays the plain log-normal first, then lets a box replace a grid end only if it lies strictly
// between that end and the median. With one end cut, the other is widened until the density next
// to it has nearly died out; with both cut, the grid is just the boxes.
void PsdLognormal(PsdModel& m, float volume_fraction, float dmin_box, float dmax_box) {
  const int N = Classes(m);
  const double P = m.trial_median, s = m.trial_st_dev, phi = volume_fraction;
  // References into the model: step and bounded read the ends through them, so they follow each
  // change of a or b.
  float& a = m.grid_dmin;
  float& b = m.grid_dmax;
  auto& d = m.class_diameter;
  auto& L = m.class_log_diameter;
  auto& psd = m.class_psd;
  float h = 0;
  // Twenty steps span the grid, so class 21 lands on b. A median of 1 with deviation 0.2 gives a =
  // 0.251, b = 3.98 and h = 1.2 / 20 = 0.06.
  const auto step = [&] { Store(h, (Ln(b) - Ln(a)) / (20 * kLn10)); };
  const Density density{P, s};
  const double sRootTwoPi = s * kRootTwoPi;
  // The density bounded between the grid ends a and b.
  const auto bounded = [&](double x) {
    // z stretches the interval from a to b onto zero to infinity, where the log-normal applies; J
    // is the derivative of ln z by ln x that keeps the result a density per decade. At x = a or x
    // = b this has no finite value.
    const double z = (x - a) * (double(b) - a) / ((b - x) * P);
    const double J = x / (x - a) + x / (b - x);
    const double u = Log10(z) / s;
    return J / sRootTwoPi * std::exp(-0.5 * u * u);
  };

  m.psd_bounded = 0;
  Store(b, std::exp(3 * s * kLn10 + Ln(P)));
  Store(a, std::exp(Ln(P) - 3 * s * kLn10));
  step();
  if (N >= 1) {
    Store(d[1], a);
    Store(L[1], Log10(a));
    Store(psd[1], density(L[1]));
  }
  // The whole ladder is built before any diameter, because GridExps takes the log diameters
  // together.
  for (int i = 2; i <= N; ++i) Store(L[size_t(i)], double(L[size_t(i - 1)]) + h);
  const GridExps e(L, N, density);
  for (int i = 2; i <= N; ++i) {
    Store(d[size_t(i)], TenToTheFrom(L[size_t(i)], e.ten[size_t(i - 2)]));
    StoreR6(psd[size_t(i)], density.factor * e.density[size_t(i - 2)]);
  }

  const float Pm = m.trial_median;
  if (N >= 2 && dmin_box > a && dmin_box < Pm && dmax_box < b && dmax_box > Pm) {
    b = dmax_box;
    a = dmin_box;
    step();
  } else if (N >= 2 && dmin_box > a && dmin_box < Pm) {
    a = dmin_box;
    const size_t n = size_t(N), k = size_t(N - 1);
    // A density that cannot be computed keeps its value and would widen the grid forever.
    for (int widened = 0; widened < kMaxWideningSteps; ++widened) {
      // b has to move first, then h, then the two last classes, as each is computed from the one
      // before. The loop ends once half a step of the density in class N - 1 is at most 0.001.
      Store(b, double(b) * 1.01);
      step();
      Store(d[n], b);
      Store(L[n], Log10(b));
      Store(L[k], double(L[n]) - h);
      Store(d[k], TenToThe(L[k]));
      StoreR6(psd[k], bounded(d[k]));
      if (double(psd[k]) * 0.5 * h <= 0.001) break;
    }
  } else if (N >= 2 && dmax_box < b && dmax_box > Pm) {
    b = dmax_box;
    for (int widened = 0; widened < kMaxWideningSteps; ++widened) {
      // The mirror case: the lower end shrinks by the same ratio and class 2 is the one watched.
      Store(a, double(a) / 1.01);
      step();
      Store(d[1], a);
      Store(L[1], Log10(a));
      Store(L[2], double(L[1]) + h);
      Store(d[2], TenToThe(L[2]));
      StoreR6(psd[2], bounded(d[2]));
      if (double(psd[2]) * 0.5 * h <= 0.001) break;
    }
  }

  // Exact equality works as the test because the branches above copy the box value into the end
  // unchanged.
  if (N >= 1 && (dmin_box == a || dmax_box == b)) {
    m.psd_bounded = 1;
    const size_t n = size_t(N);
    d[1] = a;
    Store(L[1], Log10(a));
    d[n] = b;
    Store(L[n], Log10(b));
    // The bounded density cannot be evaluated at the ends themselves, so they get a small fixed
    // share: density times h is 0.0001, which for h = 0.06 means a density of about 0.00167.
    Store(psd[1], 0.0001 / h);
    Store(psd[n], 0.0001 / h);
    for (int i = 2; i <= N - 1; ++i) {
      Store(L[size_t(i)], double(L[size_t(i - 1)]) + h);
      Store(d[size_t(i)], TenToThe(L[size_t(i)]));
      StoreR6(psd[size_t(i)], bounded(d[size_t(i)]));
    }
  }

  // The first class counts half a step, the others a full one. With phi = 0.1, density 2 and h =
  // 0.06 a full class holds 0.012, and the first would hold 0.006.
  if (N >= 1) Store(m.class_volume_fraction[1], phi * psd[1] * 0.5 * h);
  for (int i = 2; i <= N; ++i) Store(m.class_volume_fraction[size_t(i)], phi * psd[size_t(i)] * h);
  m.class_index = int16_t(N + 1);
}

// Uses one common grid when the modes overlap, otherwise gives each mode its own run of classes so
// that none are spent on the gap. Mode 1 is taken as the finer one: the common grid starts at its
// lower end and stops at the upper end of mode 2.
void PsdBimodal(PsdModel& m, float volume_fraction, std::optional<float> mode2_dev) {
  const int N = Classes(m);
  const double P1 = m.bimodal_size1, P2 = m.bimodal_size2, s = m.bimodal_dev, F = m.bimodal_fraction2;
  const double s2 = mode2_dev ? double(*mode2_dev) : s;
  const double phi = volume_fraction;
  auto& d = m.class_diameter;
  auto& L = m.class_log_diameter;
  const Mode m1{1 - F, P1, s}, m2{F, P2, s2};

  Store(m.grid_dmax, std::exp(Ln(P2) + 3 * s2 * kLn10));
  Store(m.grid_dmin, std::exp(Ln(P1) - 3 * s * kLn10));
  float lo1 = 0, up1 = 0, lo2 = 0, up2 = 0;
  Store(lo1, std::exp(Ln(P1) - 3 * s * kLn10));
  Store(up1, std::exp(Ln(P1) + 3 * s * kLn10));
  Store(lo2, std::exp(Ln(P2) - 3 * s * kLn10));
  Store(up2, std::exp(Ln(P2) + 3 * s * kLn10));
  // Cleared because the separate runs below fill only their own part of each array, while the
  // fractions read all classes of both.
  for (int i = 1; i <= N; ++i) m.mode1_psd[size_t(i)] = m.mode2_psd[size_t(i)] = 0;

  float h = 0;
  const auto ladder = [&](int from, int to) {
    // Needs the log diameter of class from - 1 to be set already, and the current h.
    for (int i = from; i <= to; ++i) {
      Store(L[size_t(i)], double(L[size_t(i - 1)]) + h);
      Store(d[size_t(i)], TenToThe(L[size_t(i)]));
    }
  };
  if (lo2 < up1) {
    Store(h, (Ln(m.grid_dmax) - Ln(m.grid_dmin)) / (20 * kLn10));
    if (N >= 1) {
      d[1] = m.grid_dmin;
      Store(L[1], Log10(m.grid_dmin));
    }
    ladder(2, N);
    for (int i = 1; i <= N; ++i) {
      const size_t ix = size_t(i);
      StoreR6(m.mode1_psd[ix], m1(d[ix]));
      StoreR6(m.mode2_psd[ix], m2(d[ix]));
      StoreR6(m.class_psd[ix], double(m.mode1_psd[ix]) + m.mode2_psd[ix]);
    }
  } else {
    // For 21 classes half is 10, K1 = 11, K2 = 12 and K3 = 13: mode 1 takes classes 1 to 11, mode
    // 2 starts at 12 and its ladder at 13. With a single class half is 0, the quotient is not
    // finite and h stays 0.
    const double half = (N - 1) / 2.0;
    const int K1 = int(rt::RoundHalfEven((N + 1) / 2.0));
    const int K2 = int(rt::RoundHalfEven((N + 3) / 2.0));
    const int K3 = int(rt::RoundHalfEven((N + 5) / 2.0));
    Store(h, (Ln(up1) - Ln(lo1)) / (half * kLn10));
    if (N >= 1) {
      d[1] = lo1;
      Store(L[1], Log10(lo1));
    }
    ladder(2, std::min(K1, N));
    for (int i = 1; i <= std::min(K1, N); ++i) {
      StoreR6(m.mode1_psd[size_t(i)], m1(d[size_t(i)]));
      m.class_psd[size_t(i)] = m.mode1_psd[size_t(i)];
    }
    // Both ranges are 6 s decades wide, so this equals the first step but for rounding, and the
    // one h left here serves the fractions of both runs.
    Store(h, (Ln(up2) - Ln(lo2)) / (half * kLn10));
    if (K2 <= N) {
      d[size_t(K2)] = lo2;
      Store(L[size_t(K2)], Log10(lo2));
    }
    ladder(K3, N);
    for (int i = K2; i <= N; ++i) {
      StoreR6(m.mode2_psd[size_t(i)], m2(d[size_t(i)]));
      m.class_psd[size_t(i)] = m.mode2_psd[size_t(i)];
    }
  }

  for (int i = 1; i <= N; ++i) {
    const size_t ix = size_t(i);
    const double w = i == 1 ? 0.5 : 1.0;
    Store(m.mode1_class_fraction[ix], h * phi * m.mode1_psd[ix] * w);
    Store(m.mode2_class_fraction[ix], h * phi * m.mode2_psd[ix] * w);
    Store(m.class_volume_fraction[ix], phi * m.class_psd[ix] * h * w);
  }
  m.bimodal_log_step = h;
  m.class_index = int16_t(N + 1);
}

// Spans one grid from the lower end of mode 1 to the upper end of mode 3; mode 2 has no say in its
// extent. The share of mode 1 is what the other two leave.
void PsdTriple(PsdModel& m, float volume_fraction) {
  m.class_count = 21;
  const int N = 21;
  const double phi = volume_fraction;
  const double F2 = m.mode2_share, F3 = m.mode3_share, F1 = 1 - F2 - F3;
  // Pointers into the model let the same loops serve the three modes and write straight to its
  // arrays.
  const struct {
    double size, dev, share;
    float *lo, *up;
    float* psd;
    float* fraction;
    Mode density;
  } modes[3] = {
      {m.mode1_size, m.mode1_dev, F1, &m.mode1_dmin, &m.mode1_dmax, m.mode1_psd.data(), m.mode1_class_fraction.data(),
       {F1, m.mode1_size, m.mode1_dev}},
      {m.mode2_size, m.mode2_dev, F2, &m.mode2_dmin, &m.mode2_dmax, m.mode2_psd.data(), m.mode2_class_fraction.data(),
       {F2, m.mode2_size, m.mode2_dev}},
      {m.mode3_size, m.mode3_dev, F3, &m.mode3_dmin, &m.mode3_dmax, m.mode3_psd.data(), m.mode3_class_fraction.data(),
       {F3, m.mode3_size, m.mode3_dev}},
  };
  for (const auto& mode : modes) {
    Store(*mode.lo, std::exp(Ln(mode.size) - 3 * mode.dev * kLn10));
    Store(*mode.up, std::exp(3 * mode.dev * kLn10 + Ln(mode.size)));
  }
  // A density that cannot be computed keeps its target, so clearing first makes it count as 0
  // instead of a value from an earlier trial.
  for (int j = 1; j <= N; ++j)
    for (const auto& mode : modes) mode.psd[j] = 0;

  // With mode 3 ending below the start of mode 1 the grid would run backwards: no class
  // holds anything, so no search takes such a trial.
  if (m.mode3_dmax < m.mode1_dmin) {
    for (int j = 1; j <= N; ++j) {
      m.class_psd[size_t(j)] = 0;
      m.class_volume_fraction[size_t(j)] = 0;
      for (const auto& mode : modes) mode.fraction[j] = 0;
    }
    m.class_index = int16_t(N + 1);
    return;
  }

  float h = 0;
  Store(h, (Ln(m.mode3_dmax) - Ln(m.mode1_dmin)) / (20 * kLn10));
  auto& d = m.class_diameter;
  auto& L = m.class_log_diameter;
  d[1] = m.mode1_dmin;
  Store(L[1], Log10(m.mode1_dmin));
  for (int j = 2; j <= N; ++j) {
    Store(L[size_t(j)], double(L[size_t(j - 1)]) + h);
    Store(d[size_t(j)], TenToThe(L[size_t(j)]));
  }
  for (int j = 1; j <= N; ++j) {
    double total = 0;
    for (const auto& mode : modes) {
      StoreR6(mode.psd[j], mode.density(d[size_t(j)]));
      // Adds the stored, rounded singles, not the raw densities, so the class total matches the
      // mode arrays a reader sees.
      total += mode.psd[j];
    }
    StoreR6(m.class_psd[size_t(j)], total);
  }
  for (int j = 1; j <= N; ++j) {
    const double w = j == 1 ? 0.5 : 1.0;
    for (const auto& mode : modes) Store(mode.fraction[j], h * phi * mode.psd[j] * w);
    Store(m.class_volume_fraction[size_t(j)], phi * m.class_psd[size_t(j)] * h * w);
  }
  m.bimodal_log_step = h;
  m.class_index = int16_t(N + 1);
}
