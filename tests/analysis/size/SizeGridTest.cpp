/*
 * Checks the rounding helpers, the lognormal, two-mode and three-mode size grids, and the shell
 * coefficient solved from such a grid. Small builders fill a PsdModel, run one grid routine on it
 * and return it by value, so a test can alter its copy without touching another's. Class arrays
 * are used from index 1, with 21 classes on the generated grids. Expected values come from closed
 * formulas, from the text form of the rounding, or from a simpler grid that must agree. Results
 * left in a model matter too: some tests run a routine twice on one model to see what a failed or
 * changed second call keeps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/AnalysisFixture.h"
#include "analysis/size/Round6.h"
#include "analysis/size/ShellCoefficient.h"
#include "analysis/size/SizeGrid.h"
#include "platform/NumberForms.h"

namespace {

// The default limits of 0 and 1000 lie far outside the grids used here, so they leave the
// distribution uncut. PsdLognormal takes phi before the two limits, unlike this helper.
PsdModel Lognormal(float P, float s, float dmin = 0, float dmax = 1000, float phi = 0.1f) {
  PsdModel m;
  m.class_count = 21;
  m.trial_median = P;
  m.trial_st_dev = s;
  PsdLognormal(m, phi, dmin, dmax);
  return m;
}

// Adds in double so that the sum brings no single-precision error of its own; index 0 is not a
// class and is left out.
double FractionSum(const PsdModel& m) {
  double sum = 0;
  for (int i = 1; i <= 21; ++i) sum += m.class_volume_fraction[size_t(i)];
  return sum;
}

TEST(Round6, MatchesTheTextRoundTrip) {
  // The values sit on or beside half units of the sixth decimal, where binary and decimal rounding
  // can part, together with zero, a negative value and magnitudes at both extremes.
  const double table[] = {0.0000125, 0.0000135, 2.5e-6, 4.9999995e-7, double(5e-7f), 1.2345675, 0.9999996,
                          123.4567, -1.2345675, 0.5, 0, 1e-300, 1e10 + 5e-7, 3.0e20, 9.9999995e-7, 7.0000005};
  for (double x : table) EXPECT_EQ(float(R6(x)), rt::CSng(R6Text(x))) << x;
  std::mt19937_64 rng(7);
  // Drawing the exponent evenly gives every decade from 1e-8 to 1e6 the same weight, including
  // values that round to zero.
  std::uniform_real_distribution<double> exponent(-8, 6);
  for (int k = 0; k < 20000; ++k) {
    const double x = std::pow(10.0, exponent(rng));
    ASSERT_EQ(float(R6(x)), rt::CSng(R6Text(x))) << x;
  }
  EXPECT_EQ(float(R6(1.2345675)), 1.234568f);  // the 15-digit form is a tie
  // Just under half of 1e-6, so it must fall to zero and not up to 0.000001.
  EXPECT_EQ(float(R6(4.9999995e-7)), 0.0f);
}

TEST(Round5, MatchesTheTextRoundTrip) {
  // Pairs such as 1.234565 and 1.2345649999 stand at and just below a half unit of the fifth
  // decimal.
  const double table[] = {0.000005, 0.0000049999, 0.000015, 0.000025, 1.234565, 1.2345649999, 0.99999951, -1.234565,
                          123.45675, 0, 1e-300, 3.0e20, 7.000005};
  for (double x : table) EXPECT_EQ(float(R5(x)), rt::CSng(R5Text(x))) << x;
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> exponent(-7, 5);
  for (int k = 0; k < 20000; ++k) {
    const double x = std::pow(10.0, exponent(rng));
    ASSERT_EQ(float(R5(x)), rt::CSng(R5Text(x))) << x;
  }
  EXPECT_EQ(float(R5(4.9999e-6)), 0.0f);
}

// The grids' diameters are stored as singles: the ten-power must give pow's single always.
TEST(TenToThe, GivesPowsSingle) {
  // 38.5 still fits a single, -45.2 falls below its smallest nonzero value, and 400 and -400 leave
  // even the range of a double.
  const double table[] = {0, 1, -1, 0.5, 29.9, -29.9, 30, -30, 38.5, -45.2, 400, -400, NAN, INFINITY, -INFINITY};
  for (double L : table) {
    // Equal infinities pass the comparison, but NaN never equals itself and needs its own branch.
    const float want = float(std::pow(10.0, L)), got = float(TenToThe(L));
    EXPECT_TRUE(want == got || (std::isnan(want) && std::isnan(got))) << L;
  }
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> wide(-35, 35), narrow(-4, 4);
  for (int k = 0; k < 400000; ++k) {
    // Odd rounds take an exponent that is exactly a single, within four decades of 1; even rounds
    // take a full double over the wide range.
    const double L = k % 2 ? double(float(narrow(rng))) : wide(rng);
    ASSERT_EQ(float(TenToThe(L)), float(std::pow(10.0, L))) << L;
  }
}

TEST(Lognormal, ThePlainGridIsSymmetricAboutTheMedian) {
  const PsdModel m = Lognormal(1, 0.2f);
  EXPECT_EQ(m.psd_bounded, 0);
  // The plain grid reaches three deviations either side of the median: 3 * 0.2 = 0.6 decades. Its
  // 20 steps are 0.06 each, which puts the median on class 11.
  EXPECT_NEAR(m.grid_dmin, std::pow(10.0, -0.6), 1e-6);
  EXPECT_NEAR(m.grid_dmax, std::pow(10.0, 0.6), 1e-5);
  EXPECT_NEAR(m.class_diameter[11], 1.0, 1e-5);
  EXPECT_NEAR(m.class_diameter[21], m.grid_dmax, 1e-5);
  for (int k = 1; k <= 10; ++k) EXPECT_NEAR(m.class_psd[size_t(11 - k)], m.class_psd[size_t(11 + k)], 2e-6) << k;
  EXPECT_EQ(m.class_psd[1], float(LognormalDensity(m.class_log_diameter[1], 1, 0.2f)));  // unrounded
  EXPECT_NEAR(FractionSum(m), 0.998 * 0.1, 0.0005);
  // The class index is left one past the last class, as a finished loop over 1 to 21 leaves its
  // counter.
  EXPECT_EQ(m.class_index, 22);
}

TEST(Lognormal, SizeBoxesCuttingTheDistributionBoundIt) {
  const PsdModel plain = Lognormal(1, 0.2f);
  // The plain grid runs from about 0.25 to 3.98. A limit bounds it when it falls inside and the
  // box still holds the median: 0.5 and 2 do, while a dmax of 0.8 or a dmin of 1.5 shuts the
  // median 1 out and leaves the plain grid. A dmin equal to the plain start counts as bounded,
  // though neither end moves.
  struct {
    float dmin, dmax;
    bool bounded;
    float a, b;  // 0: pushed outwards
  } cases[] = {
      {0.5f, 2, true, 0.5f, 2},
      {0.5f, 1000, true, 0.5f, 0},
      {0, 2, true, 0, 2},
      {0, 0.8f, false, plain.grid_dmin, plain.grid_dmax},
      {1.5f, 1000, false, plain.grid_dmin, plain.grid_dmax},
      {plain.grid_dmin, 1000, true, plain.grid_dmin, plain.grid_dmax},
  };
  for (const auto& c : cases) {
    const PsdModel m = Lognormal(1, 0.2f, c.dmin, c.dmax);
    EXPECT_EQ(m.psd_bounded, c.bounded ? 1 : 0) << c.dmin << " " << c.dmax;
    // The step in decades: 21 classes have 20 gaps, so limits of 0.5 and 2 give log10(4) / 20,
    // about 0.03.
    const float h = (std::log10(m.grid_dmax) - std::log10(m.grid_dmin)) / 20;
    if (c.a > 0) {
      EXPECT_FLOAT_EQ(m.grid_dmin, c.a);
    } else {
      EXPECT_LT(m.grid_dmin, plain.grid_dmin);
      // Half a step times the density of the next-to-end class is the measure of how little is
      // left at a pushed end.
      EXPECT_LE(m.class_psd[2] * 0.5 * h, 0.001);
    }
    if (c.b > 0) {
      EXPECT_FLOAT_EQ(m.grid_dmax, c.b);
    } else {
      EXPECT_GT(m.grid_dmax, plain.grid_dmax);
      EXPECT_LE(m.class_psd[20] * 0.5 * h, 0.001);
    }
    if (!c.bounded) continue;
    // Density times step is the share of the first class, which may not exceed 0.0011 here.
    EXPECT_NEAR(m.class_psd[1], 0.0001 / h, 1e-3 / h);
    EXPECT_FLOAT_EQ(m.class_diameter[21], m.grid_dmax);
    // A cut distribution must still hold the whole volume fraction of 0.1, to within 2 percent.
    EXPECT_NEAR(FractionSum(m) / 0.1, 1, 0.02) << c.dmin << " " << c.dmax;
  }
}

TEST(Lognormal, StoredDensitiesBelowTheSixthDecimalAreZero) {
  PsdModel m;
  m.class_count = 21;
  m.bimodal_size1 = 1;
  m.bimodal_size2 = 10;
  m.bimodal_dev = 0.2f;
  m.bimodal_fraction2 = 0.5f;
  PsdBimodal(m, 0.1f);
  // The grid ends at 10 * 10^0.6, which is 1.6 decades or eight deviations above mode 1, so its
  // density there is far below 1e-6.
  EXPECT_EQ(m.mode1_psd[21], 0.0f);
  EXPECT_EQ(m.mode1_class_fraction[21], 0.0f);
  for (int i = 1; i <= 21; ++i)
    for (float v : {m.mode1_psd[size_t(i)], m.mode2_psd[size_t(i)], m.class_psd[size_t(i)]})
      EXPECT_TRUE(v == 0 || v >= 0.999999e-6) << i << " " << v;
}

// The grid end moves out until the next-to-end class is small; a density that cannot be
// computed never gets small, so the widening gives up.
TEST(Lognormal, AWideningThatCannotEndStopsAtItsBound) {
  // The valid first call matters: the widening is expected to start from the grid_dmax already in
  // the model, growing by 1 percent a step. Logarithms turn that product into a sum.
  PsdModel m = Lognormal(1, 0.2f);
  const float b = m.grid_dmax;
  m.trial_st_dev = NAN;
  PsdLognormal(m, 0.1f, 0.5f, 1000);
  EXPECT_NEAR(std::log(m.grid_dmax / b), kMaxWideningSteps * std::log(1.01), 0.05);
}

// The second call must leave the old densities in place but clear the volume fractions, so stale
// densities alone don't mean that the grid holds material.
TEST(Lognormal, ADeviationOfZeroKeepsTheDensitiesAndHoldsNothing) {
  PsdModel m = Lognormal(1, 0.2f);
  const float before = m.class_psd[5];
  m.trial_st_dev = 0;
  PsdLognormal(m, 0.1f, 0, 1000);
  EXPECT_EQ(m.class_psd[5], before);
  EXPECT_EQ(FractionSum(m), 0);
}

// Without s2 both modes take the deviation s.
PsdModel Bimodal(float P1, float P2, float s, float F, std::optional<float> s2 = std::nullopt) {
  PsdModel m;
  m.class_count = 21;
  m.bimodal_size1 = P1;
  m.bimodal_size2 = P2;
  m.bimodal_dev = s;
  m.bimodal_fraction2 = F;
  PsdBimodal(m, 0.1f, s2);
  return m;
}

TEST(Bimodal, EqualModesAreTheLognormal) {
  const PsdModel one = Lognormal(1, 0.2f);
  for (float F : {0.0f, 0.3f}) {
    const PsdModel two = Bimodal(1, 1, 0.2f, F);
    for (int i = 1; i <= 21; ++i) {
      EXPECT_FLOAT_EQ(two.class_diameter[size_t(i)], one.class_diameter[size_t(i)]);
      // Two separately rounded mode densities are compared with one rounded density, so three
      // errors of up to 0.5e-6 can add up.
      EXPECT_NEAR(two.class_psd[size_t(i)], one.class_psd[size_t(i)], 1.5e-6) << i;
      EXPECT_NEAR(two.class_volume_fraction[size_t(i)], one.class_volume_fraction[size_t(i)], 1e-6) << i;
    }
  }
}

// With a deviation of 0.1 each mode spans 0.3 decades either side. Classes 1 to 11 cover mode 1 in
// ten steps of 0.06, and class 12 starts afresh at the low end of mode 2.
TEST(Bimodal, ModesApartFillAGridEach) {
  const PsdModel m = Bimodal(1, 100, 0.1f, 0.4f);
  EXPECT_NEAR(m.class_diameter[1], std::pow(10.0, -0.3), 1e-6);
  EXPECT_NEAR(m.class_diameter[11], std::pow(10.0, 0.3), 1e-5);
  EXPECT_NEAR(m.class_diameter[12], 100 * std::pow(10.0, -0.3), 1e-3);
  EXPECT_NEAR(m.bimodal_log_step, 0.06, 1e-6);
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(m.mode2_psd[size_t(i)], 0) << i;
  for (int i = 12; i <= 21; ++i) EXPECT_EQ(m.mode1_psd[size_t(i)], 0) << i;
  EXPECT_EQ(m.class_psd[11], m.mode1_psd[11]);
  // Classes 6 and 17 are each five steps above their mode's start, 5 * 0.06 = 0.3, so both sit on
  // a peak and their ratio is that of the shares.
  EXPECT_NEAR(m.mode1_psd[6] / m.mode2_psd[17], 0.6 / 0.4, 1e-4);
}

TEST(Bimodal, NoShareLeavesNoSecondMode) {
  // Sizes 1 and 2 overlap on one grid, while 1 and 100 split it, so both layouts are covered.
  for (float P2 : {2.0f, 100.0f}) {
    const PsdModel m = Bimodal(1, P2, 0.2f, 0);
    for (int i = 1; i <= 21; ++i) EXPECT_EQ(m.mode2_psd[size_t(i)], 0);
    EXPECT_GT(m.mode1_psd[11], 0);
  }
}

using BimodalStep = analysis_test::EngineTest;

TEST_F(BimodalStep, ThePredictionGivesModeTwoItsOwnDeviation) {
  // The deviation 0.3 typed for mode 2 counts only when the prediction is ticked and the mixture
  // kind is 1: the grid then ends 3 * 0.3 = 0.9 decades above size 10. Otherwise the shared 0.2
  // gives 0.6.
  struct {
    bool ticked;
    int kind;
    float dmax;
  } cases[] = {{true, 1, 10 * std::pow(10.0f, 0.9f)}, {true, 0, 10 * std::pow(10.0f, 0.6f)},
               {false, 1, 10 * std::pow(10.0f, 0.6f)}};
  for (const auto& c : cases) {
    host.panel().setTicked("chkPrediction", c.ticked);
    host.panel().setText("txtMode2Dev", "0.3");
    auto& s = host.state();
    s.mixture_kind = int16_t(c.kind);
    s.psd.class_count = 21;
    s.psd.bimodal_size1 = 1;
    s.psd.bimodal_size2 = 10;
    s.psd.bimodal_dev = 0.2f;
    s.psd.bimodal_fraction2 = 0.5f;
    analysis::AnalysisEngine(host).calculation_psd_bimodal();
    EXPECT_NEAR(s.psd.grid_dmax, c.dmax, 1e-3) << c.ticked << c.kind;
  }
}

// Mode 1 has no share of its own here; it gets what F2 and F3 leave.
PsdModel Triple(float D1, float D2, float D3, float s, float F2, float F3) {
  PsdModel m;
  m.mode1_size = D1, m.mode2_size = D2, m.mode3_size = D3;
  m.mode1_dev = m.mode2_dev = m.mode3_dev = s;
  m.mode2_share = F2, m.mode3_share = F3;
  PsdTriple(m, 0.1f);
  return m;
}

TEST(Triple, ModesThatCoincideOrVanishAreOneLognormal) {
  const PsdModel one = Lognormal(1, 0.2f);
  // In the second model mode 2 lies at 0.5 with no share. The classes must still match the plain
  // grid, so a middle mode does not stretch it.
  for (const auto& m : {Triple(1, 1, 1, 0.2f, 1 / 3.0f, 1 / 3.0f), Triple(1, 0.5f, 1, 0.2f, 0, 0)}) {
    EXPECT_EQ(m.class_count, 21);
    for (int i = 1; i <= 21; ++i) {
      EXPECT_NEAR(m.class_psd[size_t(i)], one.class_psd[size_t(i)], 3e-6) << i;
      EXPECT_NEAR(m.class_volume_fraction[size_t(i)], one.class_volume_fraction[size_t(i)], 1e-6) << i;
    }
  }
  const PsdModel alone = Triple(1, 0.5f, 1, 0.2f, 0, 0);
  for (int i = 1; i <= 21; ++i) EXPECT_EQ(alone.mode2_psd[size_t(i)] + alone.mode3_psd[size_t(i)], 0);
}

// Mode 3 ending below the start of mode 1 would run the grid backwards.
TEST(Triple, ReversedEndsHoldNothing) {
  // The valid first call fills the fractions, so the zeros below prove that they are cleared. Mode
  // 1 would then start near 25 and mode 3 end near 0.04.
  PsdModel m = Triple(1, 1, 1, 0.2f, 0.3f, 0.3f);
  m.mode1_size = 100;
  m.mode3_size = 0.01f;
  PsdTriple(m, 0.1f);
  EXPECT_EQ(FractionSum(m), 0);
  for (int i = 1; i <= 21; ++i)
    EXPECT_EQ(m.mode1_class_fraction[size_t(i)] + m.mode2_class_fraction[size_t(i)] + m.mode3_class_fraction[size_t(i)], 0);
}

TEST(Shell, TheCellsFillTheDispersion) {
  PsdModel m;
  m.class_count = 3;
  for (int k = 1; k <= 3; ++k) m.class_diameter[size_t(k)] = float(k);
  m.class_volume_fraction[1] = 0.02f, m.class_volume_fraction[2] = 0.024f, m.class_volume_fraction[3] = 0.02f;
  // At exponent 1 the shell grows in proportion to the radius, so every cell is (1 + c)^3 times
  // its particle: 2.5^3 * 0.064 = 1 gives c = 1.5.
  EXPECT_NEAR(ShellCoefficient(m, 1, 0.064f, 0), 1.5f, 1e-5);
  EXPECT_EQ(m.class_index, 4);

  PsdModel spread = Lognormal(1, 0.3f);
  // Uses the sum the classes really hold, not the nominal 0.1, since the check below adds up those
  // same classes.
  const float phi = float(FractionSum(spread));
  const float c = ShellCoefficient(spread, 0.5f, phi, 0);
  double filled = 0;
  for (int k = 1; k <= 21; ++k) {
    const double r = spread.class_diameter[size_t(k)] / 2.0;
    // A cell's radius is r + c * r^0.5 at exponent 0.5, hence the power -0.5 relative to the
    // particle.
    filled += spread.class_volume_fraction[size_t(k)] * std::pow(1 + c * std::pow(r, -0.5), 3);
  }
  EXPECT_NEAR(filled, 1, 1e-5);
}

// A class whose power has no value is left out of the moments; the classes after it still count.
TEST(Shell, AClassWithoutAPowerIsSkipped) {
  const PsdModel spread = Lognormal(1, 0.3f);
  PsdModel withZero = spread;
  withZero.class_count = 22;
  // Zero to the power -0.5 has no finite value, so this class must drop out; the others move up
  // one place and must give exactly the same result.
  withZero.class_diameter[1] = 0;
  withZero.class_volume_fraction[1] = 0.01f;
  for (int k = 1; k <= 21; ++k) {
    withZero.class_diameter[size_t(k + 1)] = spread.class_diameter[size_t(k)];
    withZero.class_volume_fraction[size_t(k + 1)] = spread.class_volume_fraction[size_t(k)];
  }
  PsdModel plain = spread;
  EXPECT_EQ(ShellCoefficient(withZero, 0.5f, 0.1f, 0.7f), ShellCoefficient(plain, 0.5f, 0.1f, 0.7f));
}

TEST(Shell, ThreeRealRootsGiveOneAndNoSharesKeepThePrevious) {
  PsdModel m;
  m.class_count = 2;
  m.class_diameter[1] = 2, m.class_diameter[2] = 8;
  // The negative share is there only to shape the cubic. With relative powers 1 and 0.5 it is
  // 0.875c^3 + 2.25c^2 + 1.5c + 0.18 = 0, which changes sign three times between -2 and 0. The
  // result is then the fixed value 1, not a root.
  m.class_volume_fraction[1] = 1, m.class_volume_fraction[2] = -1;
  EXPECT_EQ(ShellCoefficient(m, 0.5f, 1.18f, 0.7f), 1.0f);
  m.class_volume_fraction[1] = m.class_volume_fraction[2] = 0;
  // With no shares there is no cubic to solve, and the last argument comes back.
  EXPECT_EQ(ShellCoefficient(m, 0.5f, 0.1f, 0.7f), 0.7f);
}

}  // namespace

// The powers of a grid are reused for the next call on the same grid only: a grid that
// changes in one class, or another exponent, gives what a first call on it gives.
TEST(Shell, AChangedGridOrExponentIsComputedAfresh) {
  const PsdModel spread = Lognormal(1, 0.3f);
  PsdModel moved = spread;
  // Moves one class by the smallest step a single can make, so a comparison with any tolerance
  // would miss it.
  moved.class_diameter[7] = std::nextafter(spread.class_diameter[7], 10.0f);
  // Takes the model by value and first runs a different grid and exponent, so that no powers kept
  // for the model's own grid can be reused.
  const auto fresh = [](PsdModel m, float D) {
    PsdModel other = Lognormal(3, 0.1f);  // some other grid in between
    ShellCoefficient(other, 0.3f, 0.1f, 0);
    return ShellCoefficient(m, D, 0.2f, 0);
  };
  const float a = fresh(spread, 0.5f), b = fresh(moved, 0.5f), c = fresh(spread, 0.6f);
  PsdModel m = spread;
  EXPECT_EQ(ShellCoefficient(m, 0.5f, 0.2f, 0), a);
  // The same object now holds another grid, so reuse must depend on the contents and not on the
  // address.
  m = moved;
  EXPECT_EQ(ShellCoefficient(m, 0.5f, 0.2f, 0), b);
  m = spread;
  EXPECT_EQ(ShellCoefficient(m, 0.6f, 0.2f, 0), c);
  // Only the exponent differs from the call before.
  EXPECT_EQ(ShellCoefficient(m, 0.5f, 0.2f, 0), a);
  EXPECT_NE(a, c);
}
