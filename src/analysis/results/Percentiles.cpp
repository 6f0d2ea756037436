/*
 * Turns the class densities on a size grid into class masses, sums these into a cumulative curve
 * and a mean, and reads five percentile diameters off the curve. Both entry points work in place
 * on the AnalysisState, and the order is fixed: masses first, then Sums, then the percentiles,
 * since each stage reads what the one before left. A log-normal on the unbounded grid takes its
 * curve and its percentile places from fixed numbers instead. Sng throws on a result that is no
 * number, and the Step around it then leaves the old value standing.
 */
#include "analysis/results/Percentiles.h"

#include <cmath>

#include "analysis/size/RunAbort.h"
#include "platform/NumberForms.h"

namespace analysis {

const float kNaturalCumulative[21] = {0.000416f, 0.001706f, 0.004921f, 0.01216f,  0.026895f, 0.053996f, 0.09905f,
                                      0.166743f, 0.258663f, 0.371475f, 0.496605f, 0.622048f, 0.735704f, 0.828774f,
                                      0.897654f, 0.943726f, 0.971578f, 0.986795f, 0.994308f, 0.997661f, 0.999013f};

namespace {

bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

// A single-precision result, refused when it is no number or beyond the single's range.
float Sng(double v) {
  if (!std::isfinite(v)) throw std::domain_error("no number");
  return rt::CSng(v);
}

// Mean and the cumulative curve of the class masses m(1..n).
void Sums(AnalysisState& s, const std::vector<float>& m, int n, bool cap, bool store, float& mean) {
  float total = 0, sum = 0;
  for (int c = 1; c <= n; ++c) {
    // Added up in double and narrowed after each class; a class that fails adds nothing and the
    // sum goes on from the class before.
    Step([&] { sum = Sng(double(sum) + double(m[size_t(c)]) * s.psd.class_diameter[size_t(c)]); });
    Step([&] { total = Sng(double(total) + m[size_t(c)]); });
    // The cap touches the stored value only: a total of 1.03 is stored as 1 while the running
    // total stays 1.03.
    if (store) Step([&] { s.cum_value[size_t(c)] = cap && total > 1 ? 1.0f : total; });
  }
  mean = sum;
}

}  // namespace

float PercentilePoint(const PsdModel& psd, const std::array<float, 122>& cum, int n, double level) {
  const float L = float(level);
  int k = 0;
  // Runs through all classes, so k ends as the last one below the level; a class equal to the
  // level in single precision counts as having reached it.
  for (int c = 1; c <= n && c <= 121; ++c)
    if (cum[size_t(c)] < L) k = c;
  if (k >= n) return psd.class_diameter[size_t(n)];
  const double dk = k == 0 ? 0.0 : psd.class_diameter[size_t(k)];
  const double ck = k == 0 ? 0.0 : cum[size_t(k)];
  const double dn = psd.class_diameter[size_t(k + 1)], cn = cum[size_t(k + 1)];
  // Linear between class k and the next: 0.4 at diameter 1 and 0.6 at 2 put level 0.5 at 1.5. With
  // k = 0 the line starts at the origin. The test keeps a zero rise out of the division.
  if (cn > ck) return Sng(dk + (dn - dk) * (level - ck) / (cn - ck));
  return float(dk);
}

void percentiles_lognormal(AnalysisState& s) {
  PsdModel& g = s.psd;
  // Its working arrays hold 21 classes.
  const int n = std::min<int>(g.class_count, 21);
  if (n < 2) return;
  const auto x = [&](int c) { return double(g.class_log_diameter[size_t(c)]); };
  const auto p = [&](int c) { return double(g.class_psd[size_t(c)]); };
  std::vector<float> w(size_t(n) + 1), m(size_t(n) + 1);
  // A class reaches halfway to its neighbours in log diameter: at an even spacing of 0.1 the ends
  // are 0.05 wide and the inner classes 0.1.
  Step([&] { w[1] = Sng((x(2) - x(1)) * 0.5); });
  Step([&] { w[size_t(n)] = Sng((x(n) - x(n - 1)) * 0.5); });
  for (int c = 2; c <= n - 1; ++c) Step([&] { w[size_t(c)] = Sng((x(c + 1) - x(c - 1)) * 0.5); });
  // The end classes take the difference of their neighbours' values, as the fits do.
  Step([&] { m[1] = Sng(w[1] * 0.5 * (p(2) - p(1))); });
  Step([&] { m[size_t(n)] = Sng(w[size_t(n)] * 0.5 * (p(n - 1) - p(n))); });
  for (int c = 2; c <= n - 1; ++c) Step([&] { m[size_t(c)] = Sng(w[size_t(c)] * p(c)); });

  const bool natural = g.psd_bounded == 0;
  if (natural)
    for (int c = 1; c <= 21; ++c) s.cum_value[size_t(c)] = kNaturalCumulative[c - 1];
  float mean = s.mean_log;
  Sums(s, m, n, true, !natural, mean);
  s.mean_log = mean;

  const auto d = [&](int c) { return double(g.class_diameter[size_t(c)]); };
  if (natural) {
    // Class 7 has the natural cumulative 0.09905 and class 15 has 0.897654, the nearest to 10% and
    // 90%, so their diameters are taken as they are.
    Step([&] { s.percentile[5] = float(d(7)); });
    Step([&] { s.percentile[6] = Sng(d(8) - 0.065 * (d(9) - d(8))); });
    Step([&] { s.percentile[7] = s.lognormal_median; });
    // Classes 14 and 15 stand at 0.828774 and 0.897654, so 0.84 lies about 0.163 of the way
    // between them.
    Step([&] { s.percentile[8] = Sng(d(14) + 0.164 * (d(15) - d(14))); });
    Step([&] { s.percentile[9] = float(d(15)); });
  } else {
    // The set shown under "16%" and "84%" is taken there, as the natural grid's is.
    const double levels[5] = {0.1, 0.16, 0.5, 0.84, 0.9};
    for (int j = 0; j < 5; ++j)
      Step([&] { s.percentile[size_t(5 + j)] = PercentilePoint(g, s.cum_value, n, levels[j]); });
  }
}

void percentiles_bimodal(AnalysisState& s, SizeRoutines& routines) {
  PsdModel& g = s.psd;
  s.class_multiplier = 1;
  Step([&] { routines.calculation_psd_bimodal(); });
  const int n = std::min<int>(g.class_count, 121);
  if (n < 2) return;
  std::vector<float> m(size_t(n) + 1);
  const double sigma = g.bimodal_dev, ln10 = std::log(10.0);
  double lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
  Step([&] {
    // Three deviations in decades to either side: a sigma of 0.1 around size 1 gives 0.501 to
    // 1.995.
    lo1 = std::exp(std::log(double(g.bimodal_size1)) - 3 * sigma * ln10);
    hi1 = std::exp(std::log(double(g.bimodal_size1)) + 3 * sigma * ln10);
    lo2 = std::exp(std::log(double(g.bimodal_size2)) - 3 * sigma * ln10);
    hi2 = std::exp(std::log(double(g.bimodal_size2)) + 3 * sigma * ln10);
  });
  const auto p = [&](int c) { return double(g.class_psd[size_t(c)]); };
  if (lo2 < hi1) {
    double step = 0;
    Step([&] { step = Sng(std::log10(double(g.grid_dmax) / g.grid_dmin) / (n - 1)); });
    for (int c = 1; c <= n; ++c) Step([&] { m[size_t(c)] = Sng(step * p(c)); });
  } else {
    // With n = 121, half is 60: classes 1..60 take the first mode's step and 61..121 the second's.
    // A range spans 6 sigma decades, so a sigma of 0.1 gives a step of 0.01.
    const double half = (n - 1) / 2.0;
    const int end1 = int(rt::RoundHalfEven(half)), start2 = int(rt::RoundHalfEven((n + 1) / 2.0));
    double step1 = 0, step2 = 0;
    Step([&] { step1 = Sng(std::log10(hi1 / lo1) / half); });
    Step([&] { step2 = Sng(std::log10(hi2 / lo2) / half); });
    for (int c = 1; c <= end1; ++c) Step([&] { m[size_t(c)] = Sng(step1 * p(c)); });
    for (int c = start2; c <= n; ++c) Step([&] { m[size_t(c)] = Sng(step2 * p(c)); });
  }
  float mean = s.mean_bi;
  Sums(s, m, n, false, true, mean);
  s.mean_bi = mean;
  const double levels[5] = {0.1, 0.16, 0.5, 0.84, 0.9};
  for (int j = 0; j < 5; ++j)
    Step([&] { s.percentile[size_t(10 + j)] = PercentilePoint(g, s.cum_value, n, levels[j]); });
}

}  // namespace analysis
