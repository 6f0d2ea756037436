// The cumulative curves, means and percentile diameters of the two distributions.
#include <gtest/gtest.h>

#include "analysis/results/Percentiles.h"
#include "analysis/results/SizeResultsFixture.h"

using namespace analysis;
using results_test::NaturalGrid;

// A grid with psd_bounded 0 is not summed: its cumulative comes from the fixed table whatever the
// median and deviation. The percentiles are taken from set classes, since a class always lies the
// same number of deviations from the median, for example class 7 at -3 + 0.3 * 6 = -1.2.
TEST(Percentiles, NaturalGridTakesTheFixedTableAndItsFormulas) {
  for (const auto [median, dev] : {std::pair{0.5f, 0.15f}, std::pair{3.0f, 0.3f}}) {
    AnalysisState s;
    NaturalGrid(s.psd, median, dev);
    // One percent off the grid's median, so the check of percentile[7] fails if the grid's own
    // median is used instead.
    s.lognormal_median = median * 1.01f;  // E7 is the search's median, not the grid's
    percentiles_lognormal(s);
    const auto& d = s.psd.class_diameter;
    for (int c = 1; c <= 21; ++c) EXPECT_EQ(s.cum_value[size_t(c)], kNaturalCumulative[c - 1]) << c;
    EXPECT_EQ(s.percentile[5], d[7]);
    EXPECT_FLOAT_EQ(s.percentile[6], float(d[8] - 0.065 * (double(d[9]) - d[8])));
    // Together with the check of percentile[8] this pins the direction of the two corrections: the
    // 16 % point lies a little below class 8, the 84 % point a little above class 14.
    EXPECT_LT(s.percentile[6], d[8]);
    EXPECT_EQ(s.percentile[7], median * 1.01f);
    EXPECT_FLOAT_EQ(s.percentile[8], float(d[14] + 0.164 * (double(d[15]) - d[14])));
    EXPECT_GT(s.percentile[8], d[14]);
    EXPECT_EQ(s.percentile[9], d[15]);
    EXPECT_GT(s.mean_log, 0);
  }
}

// Three classes at 1, 10 and 100 micron with values 0.2, 0.5, 0.1: weights 0.5, 1, 0.5,
// masses 0.075, 0.5 and 0.1 (the ends by their neighbours' differences).
TEST(Percentiles, CutGridSumsTrapezoidMassesAndTakesTheSixteenAndEightyFourPoints) {
  AnalysisState s;
  PsdModel& g = s.psd;
  g.class_count = 3;
  // This flag selects the summed cumulative in place of the fixed table.
  g.psd_bounded = 1;
  const float d[] = {1, 10, 100}, p[] = {0.2f, 0.5f, 0.1f};
  for (int c = 1; c <= 3; ++c) {
    g.class_diameter[size_t(c)] = d[c - 1];
    // The logarithms 0, 1 and 2 make each class step one decade, so the masses need no further
    // step factor.
    g.class_log_diameter[size_t(c)] = float(c - 1);
    g.class_psd[size_t(c)] = p[c - 1];
  }
  percentiles_lognormal(s);
  EXPECT_FLOAT_EQ(s.cum_value[1], 0.075f);
  EXPECT_FLOAT_EQ(s.cum_value[2], 0.575f);
  EXPECT_FLOAT_EQ(s.cum_value[3], 0.675f);
  // The mean is the sum of mass times diameter, 0.075 * 1 + 0.5 * 10 + 0.1 * 100, and is not
  // divided by the total mass of 0.675.
  EXPECT_NEAR(s.mean_log, 15.075, 1e-4);
  // Level 0.1 lies 0.025 above class 1's cumulative, out of the 0.5 that class 2 adds. That share
  // of the 9 micron between the classes gives 1.45. The next two points work the same way with
  // 0.085 and 0.425.
  EXPECT_NEAR(s.percentile[5], 1 + 9 * 0.025 / 0.5, 1e-5);
  EXPECT_NEAR(s.percentile[6], 1 + 9 * 0.085 / 0.5, 1e-5);  // 0.16, as the caption says
  EXPECT_NEAR(s.percentile[7], 1 + 9 * 0.425 / 0.5, 1e-5);
  EXPECT_EQ(s.percentile[8], 100);  // the total stays below 0.84
  EXPECT_EQ(s.percentile[9], 100);
}

// The natural grid spans three deviations on either side and holds nearly the whole distribution,
// so scaling it by 1.5 takes the raw sum well past 1. The percentiles must still rise strictly,
// which means each level is met before the capped part.
TEST(Percentiles, CutGridCapsTheCumulativeAtOne) {
  AnalysisState s;
  NaturalGrid(s.psd, 1.0f, 0.2f);
  s.psd.psd_bounded = 1;
  for (int c = 1; c <= 21; ++c) s.psd.class_psd[size_t(c)] *= 1.5f;
  percentiles_lognormal(s);
  EXPECT_EQ(s.cum_value[21], 1.0f);
  for (int j = 5; j < 9; ++j) EXPECT_LT(s.percentile[size_t(j)], s.percentile[size_t(j + 1)]) << j;
}

// The expected sizes follow from interpolating between the last class whose cumulative is below
// the level and the class after it. In the case that falls back, 0.5 is first passed at class 2,
// but class 3 is below it again, so the answer lies between classes 3 and 4, at 7. Below class 1
// the line starts from diameter 0 at cumulative 0. If the last class is still below the level, its
// own diameter is the answer.
TEST(Percentiles, PointAtALevel) {
  PsdModel g;
  for (int c = 1; c <= 5; ++c) g.class_diameter[size_t(c)] = float(2 * c);
  struct Case {
    const char* what;
    std::array<float, 6> cum;
    double level;
    float expected;
  } cases[] = {
      {"below class 1", {0, 0.2f, 0.4f, 0.6f, 0.8f, 1}, 0.1, 2 * 0.1f / 0.2f},
      {"between classes 2 and 3", {0, 0.2f, 0.4f, 0.6f, 0.8f, 1}, 0.5, 4 + 2 * 0.1f / 0.2f},
      {"total below the level", {0, 0.2f, 0.4f, 0.6f, 0.7f, 0.8f}, 0.9, 10},
      {"flat around the level", {0, 0.2f, 0.5f, 0.5f, 0.8f, 1}, 0.6, 6 + 2 * 0.1f / 0.3f},
      {"flat below the level", {0, 0.2f, 0.3f, 0.3f, 0.3f, 0.3f}, 0.29, 2 + 2 * 0.09f / 0.1f},
      {"equal classes at the level", {0, 0.2f, 0.4f, 0.4f, 0.9f, 1}, 0.4, 4},
      {"falls back below the level", {0, 0.2f, 0.6f, 0.3f, 0.7f, 1}, 0.5, 6 + 2 * 0.2f / 0.4f},
  };
  for (const auto& c : cases) {
    // Entries past class 5 stay zero. They are below every level, so the count of 5 passed to
    // PercentilePoint has to keep them out.
    std::array<float, 122> cum{};
    std::copy(c.cum.begin(), c.cum.end(), cum.begin());
    EXPECT_NEAR(PercentilePoint(g, cum, 5, c.level), c.expected, 1e-5) << c.what;
  }
}

// Every class holds 1 per decade and diameters are 1..21, so the cumulative is the class
// number times the step and a level L lies at L / step.
TEST(Percentiles, BimodalOverlappingModesTakeOneStepOverTheGrid) {
  AnalysisState s;
  results_test::FixedTheory theory(s);
  theory.bimodalGrid = [](PsdModel& g) {
    g.class_count = 21;
    g.grid_dmin = 0.5f;
    g.grid_dmax = 4;
    for (int c = 1; c <= 21; ++c) {
      g.class_diameter[size_t(c)] = float(c);
      g.class_psd[size_t(c)] = 1;
    }
  };
  // With a deviation of 0.1, three deviations are a factor of about 2: mode 1 reaches up to 2
  // micron and mode 2 down to 1, so the modes overlap.
  s.psd.bimodal_size1 = 1;
  s.psd.bimodal_size2 = 2;
  s.psd.bimodal_dev = 0.1f;
  percentiles_bimodal(s, theory);
  // The grid runs from 0.5 to 4 micron, a factor of 8, in 20 steps of about 0.045 decades each.
  const double step = std::log10(8.0) / 20;
  EXPECT_EQ(theory.calls, QStringList{"bimodal"});
  EXPECT_EQ(s.class_multiplier, 1);
  EXPECT_NEAR(s.cum_value[21], 21 * step, 1e-5);
  const double levels[] = {0.1, 0.16, 0.5, 0.84, 0.9};
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(s.percentile[size_t(10 + j)], levels[j] / step, 1e-4) << levels[j];
  // 231 is the sum of the diameters 1 to 21; here too the mean is not divided by the total, which
  // is about 0.948.
  EXPECT_NEAR(s.mean_bi, step * 231, 1e-3);
}

TEST(Percentiles, BimodalSeparatedModesSplitTheClassesAtTenAndEleven) {
  AnalysisState s;
  results_test::FixedTheory theory(s);
  theory.bimodalGrid = [](PsdModel& g) {
    g.class_count = 21;
    for (int c = 1; c <= 21; ++c) {
      g.class_diameter[size_t(c)] = float(c);
      g.class_psd[size_t(c)] = c <= 10 ? 1.0f : 0.1f;
    }
  };
  // The modes lie two decades apart and each spans only 0.3 decades either way, so they do not
  // overlap and each gets its own step.
  s.psd.bimodal_size1 = 0.1f;
  s.psd.bimodal_size2 = 10;
  s.psd.bimodal_dev = 0.1f;
  percentiles_bimodal(s, theory);
  // Both modes span 0.6 decades over (21 - 1) / 2 classes.
  EXPECT_NEAR(s.cum_value[10], 0.6, 1e-5);
  // Classes 1 to 10 add 0.06 each; from class 11 on each adds 0.1 * 0.06 = 0.006, so the last
  // eleven bring 0.066.
  EXPECT_NEAR(s.cum_value[11], 0.606, 1e-5);
  EXPECT_NEAR(s.cum_value[21], 0.666, 1e-5);  // not limited to 1, nor normalised
  EXPECT_NEAR(s.percentile[11], 0.16 / 0.06, 1e-4);
  // Class 8 stands at 0.48, so level 0.5 lies a third of the way to class 9. The total of 0.666
  // does not reach 0.84, and that point falls to the largest class.
  EXPECT_NEAR(s.percentile[12], 8 + 0.02 / 0.06, 1e-4);
  EXPECT_EQ(s.percentile[13], 21);
}

// With 22 classes the bounds 10.5 and 11.5 go to 10 and 12: class 11 gets no mass.
TEST(Percentiles, BimodalClassBoundsRoundHalfToEven) {
  AnalysisState s;
  results_test::FixedTheory theory(s);
  theory.bimodalGrid = [](PsdModel& g) {
    g.class_count = 22;
    for (int c = 1; c <= 22; ++c) {
      g.class_diameter[size_t(c)] = float(c);
      g.class_psd[size_t(c)] = 1;
    }
  };
  s.psd.bimodal_size1 = 0.1f;
  s.psd.bimodal_size2 = 10;
  s.psd.bimodal_dev = 0.1f;
  percentiles_bimodal(s, theory);
  // Each mode's 0.6 decades are divided by (22 - 1) / 2 = 10.5, which is not rounded, unlike the
  // class bounds.
  const double step = 0.6 / 10.5;
  EXPECT_NEAR(s.cum_value[10], 10 * step, 1e-5);
  EXPECT_EQ(s.cum_value[11], s.cum_value[10]);
  // Eleven steps at class 12, not twelve, since class 11 added nothing.
  EXPECT_NEAR(s.cum_value[12], 11 * step, 1e-5);
}
