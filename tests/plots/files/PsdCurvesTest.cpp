#include <cmath>
#include <gtest/gtest.h>

#include "plots/PsdCurves.h"
#include "support/Fixture.h"

namespace {

using plots::PsdArrays;
using plots::PsdDistribution;
using plots::PsdOptions;

// A record without size limits: what calculation_parameters gives for Null limits.
plots::ModelParameters OpenLimits() {
  plots::ModelParameters m;
  m.size_lo = 0.0001f;
  m.size_hi = 1000;
  m.mix_size_lo = float(0.0001f / 1.01);
  m.mix_size_hi = float(1000.0f * 1.01);
  return m;
}

PsdDistribution Lognormal(float median, float width) {
  PsdDistribution d;
  d.psd_type = 1;
  d.size_median = median;
  d.size_width = width;
  return d;
}

PsdDistribution Bimodal(int16_t type, float m1, float m2, float width, float share) {
  PsdDistribution d;
  d.psd_type = type;
  d.mode1_size = m1;
  d.mode2_size = m2;
  d.mode1_width = d.mode2_width = width;
  d.mode2_share = share;
  return d;
}

class PsdCurveTest : public AppTest {
 protected:
  PsdArrays curve(const PsdDistribution& d, const PsdOptions& o = {}) {
    plots::ModelParameters m = limits;
    return curve(d, o, m);
  }
  PsdArrays curve(const PsdDistribution& d, const PsdOptions& o, plots::ModelParameters& m) {
    PsdArrays a;
    plots::calculation_psd(a, d, m, o, abort);
    return a;
  }
  static double sumTimesStep(const PsdArrays& a) {
    double s = 0;
    for (int i = 1; i <= a.psd_points; ++i) s += a.psd_density(i) * a.log_step;
    return s;
  }
  static int peak(const PsdArrays& a) {
    int k = 1;
    for (int i = 1; i <= a.psd_points; ++i)
      if (a.psd_density(i) > a.psd_density(k)) k = i;
    return k;
  }
  plots::ModelParameters limits = OpenLimits();
  plots::PlotAbort abort;
};

TEST_F(PsdCurveTest, TheDefaultCutKeepsTheWorkedCurve) {
  const PsdArrays a = curve(Lognormal(1, 0.2f));
  ASSERT_EQ(a.psd_points, 59);
  EXPECT_NEAR(a.log_step, 0.0234114, 1e-7);
  EXPECT_NEAR(a.psd_size(1), 0.199988, 1e-6);
  EXPECT_NEAR(a.psd_size(59), 4.558929, 1e-6);
  const int k = peak(a);
  EXPECT_NEAR(a.psd_size(k), 1.007731, 1e-6);
  EXPECT_NEAR(a.psd_density(k), 1.996573, 1e-9);
  EXPECT_NEAR(a.psd_cumulative(59), 0.999378, 1e-6);
  // The point above the level at 4.811431 went with the top tail: the grid still holds it
  // where the shift did not reach.
  int dropped = 60;
  while (dropped < 300 && std::fabs(a.psd_size(dropped) - 4.811431) > 1e-6) ++dropped;
  ASSERT_LT(dropped, 300);
  EXPECT_NEAR(a.psd_density(dropped), 0.005747, 1e-9);
  EXPECT_GT(a.psd_density(dropped) * a.log_step, 0.0001);
  EXPECT_NEAR(a.psd_cumulative(1), 0.5 * a.psd_density(1) * a.log_step, 1e-15);
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(PsdCurveTest, TheCutValueDecidesTheTails) {
  const struct {
    const char* cut;
    int points;
    double first, last;
  } cases[] = {
      {"0.001", 59, 0.199988, 4.558929},
      {"0", 93, 0.079985, 11.398723},
      {"-1", 296, 0.000106, 850.679321},
      // Letters read no number: the cut is 0.
      {"none", 93, 0.079985, 11.398723},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.cut);
    PsdOptions o;
    o.cutTail = k.cut;
    const PsdArrays a = curve(Lognormal(1, 0.2f), o);
    ASSERT_EQ(a.psd_points, k.points);
    EXPECT_NEAR(a.psd_size(1), k.first, 1e-6);
    EXPECT_NEAR(a.psd_size(a.psd_points), k.last, 1e-6 * k.last);
  }
}

TEST_F(PsdCurveTest, NumberAndAreaAreNotCutAndHoldTheWholeDistribution) {
  for (const int basis : {plots::kBasisNumber, plots::kBasisArea}) {
    SCOPED_TRACE(basis);
    PsdOptions o;
    o.basis = basis;
    const PsdArrays a = curve(Lognormal(1, 0.2f), o);
    ASSERT_EQ(a.psd_points, 300);
    EXPECT_NEAR(a.psd_size(1), 0.0001, 1e-9);
    EXPECT_NEAR(a.psd_size(300), 1000, 1e-3);
    EXPECT_NEAR(sumTimesStep(a), 1, 1e-9);
    // The number curve lies below the weight curve's peak: small particles count more.
    EXPECT_LT(a.psd_size(peak(a)), 1.0);
  }
  // Volume is weight.
  PsdOptions volume;
  volume.basis = plots::kBasisVolume;
  const PsdArrays v = curve(Lognormal(1, 0.2f), volume), w = curve(Lognormal(1, 0.2f));
  ASSERT_EQ(v.psd_points, w.psd_points);
  for (int i = 1; i <= v.psd_points; ++i) EXPECT_EQ(v.psd_density(i), w.psd_density(i));
}

TEST_F(PsdCurveTest, TheHistogramGridFollowsTheBin) {
  const struct {
    const char* bin;
    bool histogram;
    int points;
  } cases[] = {
      {"10", true, 59},  // 436 bins: more than the curve's points
      {"100", true, 44},    {"0", true, 59},     {"", true, 59}, {"10000", true, 59},
      {"0.1", true, 59},  // 0.0001 micron: at the lower bound
      {"100", false, 59},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.bin);
    PsdOptions o;
    o.histogram = k.histogram;
    o.binWidth = k.bin;
    const PsdArrays a = curve(Lognormal(1, 0.2f), o);
    EXPECT_EQ(a.psd_points, k.points);
  }
  EXPECT_TRUE(op->asked().empty()) << "a bad bin is no error";
}

TEST_F(PsdCurveTest, TheHistogramOfAHundredNanometresAndItsPerBinValues) {
  PsdOptions o;
  o.histogram = true;
  o.binWidth = "100";
  const PsdArrays a = curve(Lognormal(1, 0.2f), o);
  ASSERT_EQ(a.psd_points, 44);
  EXPECT_NEAR(a.psd_size(1), 0.199988, 1e-6);
  EXPECT_NEAR(a.psd_size(44), 4.599988, 1e-5);
  EXPECT_NEAR(a.grid_max, 4.599988, 1e-5);
  EXPECT_NEAR(a.log_step, 0.0316687, 1e-7);
  EXPECT_EQ(a.psd_density(1), 0) << "the first point of every grid";
  // Q belongs to the histogram grid: its last value is the grid's whole share.
  EXPECT_NEAR(a.psd_cumulative(44), sumTimesStep(a) - 0.5 * a.psd_density(1) * a.log_step, 1e-12);
  o.perBin = true;
  const PsdArrays b = curve(Lognormal(1, 0.2f), o);
  double sum = 0;
  for (int i = 1; i <= 44; ++i) sum += b.psd_density(i);
  EXPECT_NEAR(sum, 0.999359, 1e-6);
  EXPECT_NEAR(b.psd_cumulative(44), a.psd_cumulative(44), 1e-15) << "%/bin leaves the cumulative";
}

TEST_F(PsdCurveTest, ANumberHistogramIsDrawnOnTheNumberBasis) {
  PsdOptions o;
  o.basis = plots::kBasisNumber;
  o.histogram = true;
  o.binWidth = "10000";  // out of range: the first grid alone
  const PsdArrays whole = curve(Lognormal(0.01f, 0.2f), o);
  ASSERT_EQ(whole.psd_points, 300);
  o.binWidth = "5000";  // 5 micron: 200 bins over 0.0001..1000
  const PsdArrays h = curve(Lognormal(0.01f, 0.2f), o);
  ASSERT_EQ(h.psd_points, 200);
  // On its own grid the number curve still holds the whole distribution, and peaks where the
  // number curve does, not where the weight curve does.
  EXPECT_NEAR(sumTimesStep(h), 1, 1e-6);
  EXPECT_NEAR(h.psd_size(peak(h)), whole.psd_size(peak(whole)), 0.001);
  EXPECT_LT(h.psd_size(peak(h)), 0.007) << "the weight curve peaks at 0.01";
  EXPECT_NEAR(h.psd_cumulative(200), 1, 1e-3);
}

TEST_F(PsdCurveTest, TheModesAddUpToTheBimodalCurveInEveryBasis) {
  for (const int basis : {plots::kBasisWeight, plots::kBasisNumber, plots::kBasisVolume, plots::kBasisArea}) {
    SCOPED_TRACE(basis);
    PsdOptions o;
    o.basis = basis;
    o.cutTail = "-1";  // no point is a tail: the grids stay aligned
    const PsdArrays two = curve(Bimodal(2, 0.5f, 5, 0.15f, 0.3f), o);
    const PsdArrays one = curve(Bimodal(3, 0.5f, 5, 0.15f, 0.3f), o);
    const PsdArrays other = curve(Bimodal(4, 0.5f, 5, 0.15f, 0.3f), o);
    ASSERT_EQ(two.psd_points, one.psd_points);
    ASSERT_EQ(two.psd_points, other.psd_points);
    for (int i = 1; i <= two.psd_points; ++i)
      EXPECT_NEAR(one.psd_density(i) + other.psd_density(i), two.psd_density(i), 1.5e-6 * (1 + two.psd_density(i)))
          << i;
    EXPECT_NEAR(sumTimesStep(other) / sumTimesStep(two), basis == plots::kBasisNumber ? 0.0003 : 0.3, 0.3)
        << "mode 2 keeps its share";
  }
}

TEST_F(PsdCurveTest, TheMixtureCutsEachModeAtItsOwnLimit) {
  limits.mixture_flag = 1;
  limits.mix_size_lo = 1;
  limits.mix_size_hi = 2;
  PsdOptions o;
  o.cutTail = "-1";
  const PsdArrays m1 = curve(Bimodal(3, 0.5f, 5, 0.3f, 0.4f), o);
  const PsdArrays m2 = curve(Bimodal(4, 0.5f, 5, 0.3f, 0.4f), o);
  // The kept points start at grid point 2: point i of the curve is grid point i + 1.
  bool mode1Cut = false, mode2Cut = false;
  int lastBelowMax = 0;
  for (int i = 1; i <= m1.psd_points; ++i)
    if (m1.psd_size(i) < 2) lastBelowMax = i;
  for (int i = 1; i <= m2.psd_points; ++i) {
    const float d = m2.psd_size(i);
    if (d <= 1) {
      EXPECT_EQ(m2.psd_density(i), 0) << d;
      mode2Cut = true;
    }
    if (i >= lastBelowMax) {
      EXPECT_EQ(m1.psd_density(i), 0) << m1.psd_size(i);
      mode1Cut = true;
    }
  }
  EXPECT_TRUE(mode1Cut && mode2Cut);
  EXPECT_GT(m1.psd_density(lastBelowMax - 1), 0);
  // Without the flag both modes span the record's limits.
  limits.mixture_flag = 0;
  const PsdArrays plain = curve(Bimodal(4, 0.5f, 5, 0.3f, 0.4f), o);
  EXPECT_GT(plain.psd_density(peak(plain) - 60), 0);
  // Mixture limits outside the record's change nothing.
  limits.mixture_flag = 1;
  limits.mix_size_lo = float(0.0001f / 1.01);
  limits.mix_size_hi = 1010;
  const PsdArrays wide = curve(Bimodal(4, 0.5f, 5, 0.3f, 0.4f), o);
  for (int i = 1; i <= wide.psd_points; ++i) EXPECT_EQ(wide.psd_density(i), plain.psd_density(i));
}

TEST_F(PsdCurveTest, ALimitOnTheWrongSideOfTheMedianIsReplacedForTheRestOfTheRecord) {
  plots::ModelParameters m = limits;
  m.size_lo = 2;
  m.size_hi = 0.5f;
  const PsdArrays a = curve(Lognormal(1, 0.2f), {}, m);
  EXPECT_EQ(m.size_lo, 0.0001f);
  EXPECT_EQ(m.size_hi, 1000.0f);
  EXPECT_EQ(a.psd_points, 59);
  // Limits inside the grid bound the curve.
  m.size_lo = 0.5f;
  m.size_hi = 2;
  PsdOptions o;
  o.cutTail = "-1";
  const PsdArrays b = curve(Lognormal(1, 0.2f), o, m);
  EXPECT_EQ(m.size_lo, 0.5f);
  for (int i = 1; i <= b.psd_points; ++i)
    if (b.psd_size(i) <= 0.5f || b.psd_size(i) >= 2) EXPECT_EQ(b.psd_density(i), 0) << b.psd_size(i);
  // For two modes the upper limit is tested against mode 2, the lower against mode 1.
  m.size_lo = 0.7f;
  m.size_hi = 3;
  curve(Bimodal(2, 0.5f, 5, 0.2f, 0.5f), o, m);
  EXPECT_EQ(m.size_lo, 0.0001f);
  EXPECT_EQ(m.size_hi, 1000.0f);
}

TEST_F(PsdCurveTest, TheLinearAxisTurnsDensitiesPerMicronButTheFirst) {
  PsdOptions o;
  o.linear = true;
  const PsdArrays lin = curve(Lognormal(1, 0.2f), o), log = curve(Lognormal(1, 0.2f));
  ASSERT_EQ(lin.psd_points, log.psd_points);
  EXPECT_EQ(lin.psd_density(1), log.psd_density(1));
  for (int i = 2; i <= lin.psd_points; ++i) {
    EXPECT_DOUBLE_EQ(lin.psd_density(i),
                     log.psd_density(i) * log.log_step / (double(log.psd_size(i)) - double(log.psd_size(i - 1))));
    EXPECT_EQ(lin.psd_cumulative(i), log.psd_cumulative(i));
  }
}

TEST_F(PsdCurveTest, NothingAboveTheCutLeavesAnEmptyCurve) {
  // A distribution far below the grid: every density rounds to 0.
  PsdOptions o;
  o.histogram = true;
  o.linear = true;
  o.binWidth = "100";
  PsdArrays a = curve(Lognormal(1e-9f, 0.01f), o);
  EXPECT_EQ(a.psd_points, 0);
  // One point above the level.
  o.cutTail = "0.001";
  a = curve(Lognormal(1, 0.001f), o);
  EXPECT_EQ(a.psd_points, 0);
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(PsdCurveTest, TheBoundedDensityAndItsFaults) {
  float J = 0;
  // Far from both ends B is the plain lognormal.
  const double mid = plots::BoundedLognormal(1, 1e-9, 1e9, 1, 0.2, 1, J);
  EXPECT_DOUBLE_EQ(mid, std::round(1e6 / (0.2 * std::sqrt(2 * 3.14159))) / 1e6);
  EXPECT_NEAR(J, 1, 1e-5);
  // Near an end J grows and the density with it.
  plots::BoundedLognormal(1.9, 0.0001, 2, 1, 0.2, 1, J);
  EXPECT_GT(J, 19);
  const auto number = [&](double d, double a, double b, double m, double s) {
    try {
      plots::BoundedLognormal(d, a, b, m, s, 1, J);
    } catch (const rt::RuntimeError& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(number(1, 0.1, 10, 1, 0), 11);
  EXPECT_EQ(number(1, 0.1, 10, 0, 0.2), 11);
  EXPECT_EQ(number(1, 0.1, 10, -1, 0.2), 5);
  EXPECT_EQ(number(10, 0.1, 10, 1, 0.2), 11);
  // A width of 0 reaches the curve as its box; Ignore leaves the curve as far as it came.
  op->answer(prompts::Ignore);
  curve(Lognormal(1, 0));
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Division by zero Sub calculation_psd");
  EXPECT_EQ(op->asked()[0].title, "Graph Error");
}

}  // namespace
