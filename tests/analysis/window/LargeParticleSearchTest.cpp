// The scatter-coefficient and large-particle searches and the primary size of fractal
// aggregates, on spectra made by the theory itself.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "analysis/engine/DispersionTheory.h"
#include "analysis/size/FractalAnalysis.h"
#include "analysis/size/LargeParticleSearch.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/ScatterSearch.h"
#include "analysis/window/WaterPairTheory.h"
#include "main/DatabaseFiles.h"
#include "support/Fixture.h"

namespace {

using analysis::AnalysisState;

// Checks size searches against spectra whose answer is known, because the same theory that the
// searches fit also made them. A test writes such a spectrum into the shared state as the measured
// one, runs a search, and looks at two records kept by the hooks: the parameters at each
// evaluation and the values sent to each result box. From these it tells where a search looked, in
// what order and how often, besides what it returned. The last group scans the primary size of
// aggregates in the same way.
struct Trial {
  float S, W, C;
  int16_t N;
};

// Alumina in water at 10 wt%, 18 points 3..100 MHz.
class LargeSearches : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The state comes back as an optional; if it is empty the assertion ends the setup before it
    // is dereferenced.
    const auto at = analysis_test::WaterPairState("Alumina", 0.1, 3, 0.1);
    ASSERT_TRUE(at);
    s = *at;
    s.freq_count = 18;
    // Equal ratios from 3 MHz at k = 1 to 100 MHz at k = 18, about 1.23 from one point to the
    // next. The arrays are used from index 1.
    for (int k = 1; k <= 18; ++k) s.frequency[size_t(k)] = float(3 * std::pow(100 / 3.0, (k - 1) / 17.0));
    io.dmin_box = 0.001f;
    io.dmax_box = 1000;
    // Values are filed under the box name and index, such as "txtLogSize(-1)", in the order shown.
    io.show = [this](ResultBox b, double value, const char*) {
      shown[QString("%1(%2)").arg(b.name).arg(b.index)].push_back(value);
      ++shows;
    };
    io.evaluating = [this] {
      trials.push_back({s.psd.trial_median, s.psd.trial_st_dev, s.scatter_coefficient, s.freq_count});
    };
  }
  Theory th() { return Theory{s, s.psd, s, s.frequency, {}}; }

  // The measured spectrum is the theory's for this trial and coefficient.
  void measured(float median, float dev, float C) {
    const float C0 = s.scatter_coefficient;
    s.scatter_coefficient = C;
    s.psd.trial_median = median;
    s.psd.trial_st_dev = dev;
    Theory t = th();
    FitErrorLognormal(t, s, fit, io.dmin_box, io.dmax_box);
    s.exp_attenuation_sum = 0;
    for (int k = 1; k <= s.freq_count; ++k) {
      s.exp_attenuation[size_t(k)] = s.theory_attenuation[size_t(k)];
      s.exp_attenuation_sum += s.exp_attenuation[size_t(k)];
    }
    s.scatter_coefficient = C0;
  }
  // Gives -1 for a box that was not shown, a value the expectations here do not use.
  double last(const char* box, int index = -1) const {
    const auto it = shown.find(QString("%1(%2)").arg(box).arg(index));
    return it == shown.end() || it->second.empty() ? -1 : it->second.back();
  }

  AnalysisState s;
  FitVariables fit;
  SearchHooks io;
  std::map<QString, std::vector<double>> shown;
  std::vector<Trial> trials;
  int shows = 0;
};

// ---- the scatter-coefficient search ----

// The grid tries deviations 0.03 + 0.019 k only, so the result trades some deviation against
// the coefficient.
TEST_F(LargeSearches, AutomaticRoundTripFindsTheCoefficientAndTheMedian) {
  // ka = pi f d / c reaches the scattering table (0.3) only in the upper half of the spectrum.
  const auto ka = [&](double fMhz) { return 3.14159 * fMhz * 1e6 * 3e-6 / (double(s.medium_sound_speed) / 100); };
  // For a 3 micrometre particle in water at about 1500 m/s, ka is near 0.19 at 30 MHz and 0.38 at
  // 60 MHz, one on each side of 0.3.
  ASSERT_LT(ka(30), 0.3);
  ASSERT_GT(ka(60), 0.3);
  measured(3, 0.1f, 1.6f);
  ScatterOptions o;
  o.automatic = true;
  UnimodalResult r;
  Theory t = th();
  PsdLogScatter(t, s, fit, io, o, r);
  EXPECT_NEAR(s.scatter_coefficient, 1.6, 1.6 * 0.03);
  EXPECT_NEAR(r.lognormal_median, 3, 3 * 0.03);
  EXPECT_LT(r.lognormal_fit_error, 0.01);
  // The state must end on the best trial found, not on whichever was evaluated last.
  EXPECT_EQ(s.psd.trial_median, r.lognormal_median);
  EXPECT_NEAR(last("txtScatterAdjust"), s.scatter_coefficient, 1e-6);
  EXPECT_NEAR(last("lblLogErr"), 100 * r.lognormal_fit_error, 1e-4);
}

TEST_F(LargeSearches, ScatterOnlySearchesTheCoefficientAloneAndTheGridOnlyWithoutAFittedOne) {
  measured(3, 0.1f, 1.6f);
  ScatterOptions o;
  o.scatterOnly = true;
  o.box_median = 2.5f;
  o.box_dev = 0.2f;
  std::map<int, size_t> count;
  // The fitted case runs first; its count is the coefficient search alone and serves as the base
  // for the other.
  for (const int F : {1, 0}) {
    SCOPED_TRACE(F);
    trials.clear();
    s.scatter_fitted_flag = int16_t(F);
    UnimodalResult r;
    Theory t = th();
    PsdLogScatter(t, s, fit, io, o, r);
    count[F] = trials.size();
    if (F == 1) {
      ASSERT_LT(trials.size(), 300u);
      for (const Trial& x : trials) {
        // With the sizes held, each trial carries the two box values exactly, although the
        // spectrum was made with 3 and 0.1.
        ASSERT_EQ(x.S, 2.5f);
        ASSERT_EQ(x.W, 0.2f);
      }
      EXPECT_EQ(r.lognormal_median, 2.5f);
      EXPECT_NEAR(last("txtLogSize"), 2.5, 1e-6);
      EXPECT_NEAR(last("txtScatterAdjust"), s.scatter_coefficient, 1e-6);
    }
  }
  // The grid adds two passes of 10 medians, 30 deviations and 10 coefficients: 2 * 3000 = 6000.
  EXPECT_EQ(count[0], count[1] + 6000);
}

TEST_F(LargeSearches, TheFirstJointSearchUsesSevenFrequenciesAndEveryWayOutRestoresTheCount) {
  // Set before the spectrum is made, so that its sum covers the same ten points the search will
  // use.
  s.freq_count = 10;
  measured(3, 0.1f, 1.6f);
  ScatterOptions o;
  UnimodalResult r;
  Theory t = th();
  PsdLogScatter(t, s, fit, io, o, r);
  ASSERT_GT(trials.size(), 3u);
  // The starting error is taken over the full ten points; the reduced count begins with the first
  // probe after it.
  EXPECT_EQ(trials[0].N, 10);
  EXPECT_EQ(trials[1].N, 7);
  const auto firstBack = std::find_if(trials.begin() + 1, trials.end(), [](const Trial& x) { return x.N == 10; });
  ASSERT_NE(firstBack, trials.end());
  // Once the count is back at 10 it must not drop again in the later searches.
  EXPECT_TRUE(std::all_of(firstBack, trials.end(), [](const Trial& x) { return x.N == 10; }));
  EXPECT_EQ(s.freq_count, 10);

  // An abort inside the first joint search.
  trials.clear();
  io.evaluating = [&] {
    trials.push_back({s.psd.trial_median, s.psd.trial_st_dev, s.scatter_coefficient, s.freq_count});
    // Throwing from the hook while the count is 7 aborts at the one moment when leaving without a
    // restore would lose points of the spectrum.
    if (s.freq_count == 7) throw RunAborted{};
  };
  EXPECT_THROW(PsdLogScatter(t, s, fit, io, o, r), RunAborted);
  ASSERT_FALSE(trials.empty());
  EXPECT_EQ(trials.back().N, 7);
  EXPECT_EQ(s.freq_count, 10);
}

// The probe pairs against a best error nothing beats: where each probe goes and which ends
// the search.
TEST_F(LargeSearches, ProbePairsAtTheirBounds) {
  measured(3, 0.1f, 1.6f);
  Theory t = th();
  struct Case {
    const char* name;
    float S, W, C, hS, hW, hC;
    char pair;  // 'S', 'W', 'C', or 'J' for a whole joint search
    StepOutcome outcome;
    std::vector<float> tried;  // of the pair's parameter
    float S1, W1, C1;
  };
  // The sums behind the rows: C 0.05 - 0.1 falls below 0 and nothing is tried; C 0.05 + 0.1 = 0.15
  // is tried, then its mirror -0.05 ends the descent with C at 1. W 0.75 + 0.05 reaches 0.8, so
  // the mirror 0.7 is the one trial; W 0.05 - 0.05 is below 0.01, so the mirror 0.1 is. S 0.05 +
  // 0.1 = 0.15 is tried, and the mirror -0.05 ends the search with S back at 0.05.
  const Case cases[] = {
      {"C stepping below 0 is 1 again, unevaluated", 3, 0.1f, 0.05f, 0.1f, 0.05f, -0.1f, 'C',
       StepOutcome::DescentEnds, {}, 3, 0.1f, 1},
      {"C's mirror below 0 is 1 again", 3, 0.1f, 0.05f, 0.1f, 0.05f, 0.1f, 'C', StepOutcome::DescentEnds, {0.15f}, 3,
       0.1f, 1},
      {"C probed on both sides", 3, 0.1f, 1.6f, 0.1f, 0.05f, 0.1f, 'C', StepOutcome::Kept, {1.7f, 1.5f}, 3, 0.1f,
       1.6f},
      {"W 0.8 counts outside", 3, 0.75f, 1, 0.1f, 0.05f, 0.1f, 'W', StepOutcome::Kept, {0.7f}, 3, 0.75f, 1},
      {"W below 0.01 counts outside", 3, 0.05f, 1, 0.1f, -0.05f, 0.1f, 'W', StepOutcome::Kept, {0.1f}, 3, 0.05f, 1},
      {"S mirror below 0.001 ends the search at the start", 0.05f, 0.1f, 1, 0.1f, 0.05f, 0.1f, 'J',
       StepOutcome::DescentEnds, {0.15f}, 0.05f, 0.1f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScatterFit f{t, s, fit, io};
    f.S = c.S;
    f.W = c.W;
    f.C() = c.C;
    f.hS = c.hS;
    f.hW = c.hW;
    f.hC = c.hC;
    // An error of -1 cannot be beaten, so each probe fails and the pair goes on to its other side
    // or its bound.
    f.B = -1;
    trials.clear();
    StepOutcome o = StepOutcome::DescentEnds;
    if (c.pair == 'C') o = f.coefficientPair();
    if (c.pair == 'W') o = f.deviationPair();
    if (c.pair == 'J') f.jointSearch(true);
    // The joint search is called without taking an outcome from it, so that row is judged by its
    // trials and end values alone.
    if (c.pair != 'J') EXPECT_EQ(o, c.outcome);
    std::vector<float> tried;
    for (const Trial& x : trials) tried.push_back(c.pair == 'C' ? x.C : c.pair == 'W' ? x.W : x.S);
    ASSERT_EQ(tried.size(), c.tried.size());
    for (size_t i = 0; i < tried.size(); ++i) EXPECT_FLOAT_EQ(tried[i], c.tried[i]);
    EXPECT_FLOAT_EQ(f.S, c.S1);
    EXPECT_FLOAT_EQ(f.W, c.W1);
    EXPECT_FLOAT_EQ(f.C(), c.C1);
  }
}

TEST_F(LargeSearches, AMedianSteppingBelowTheSmallestEndsTheJointSearchAtOnce) {
  measured(3, 0.1f, 1.6f);
  Theory t = th();
  ScatterFit f{t, s, fit, io};
  f.S = 0.1f;
  // The first step takes S from 0.1 to about 0, under the limit of 0.001.
  f.hS = -0.1f;
  f.B = 1;
  f.jointSearch(false);
  EXPECT_TRUE(trials.empty());  // nor the deviation pair
  // S stays at the value it stepped to. This differs from a mirror that falls below the limit,
  // where S returns to its start.
  EXPECT_LT(f.S, 0.001f);
  EXPECT_EQ(shows, 0);
}

TEST_F(LargeSearches, GridPassesTryTheUpperEndsOnly) {
  measured(3, 0.1f, 1.6f);
  Theory t = th();
  for (const bool fitC : {true, false}) {
    SCOPED_TRACE(fitC);
    ScatterFit f{t, s, fit, io};
    f.C() = 2;
    f.B = -1;  // nothing beats it: both passes keep their start
    // The grid is laid around the 4 and 0.2 given here; S and W of the fit are not set beforehand
    // and are found at these values at the end.
    UnimodalResult r{4, 0.2f, -1, 1};
    trials.clear();
    f.gridRefinement(fitC, r);
    // Each pass has 10 medians and 30 deviations, times 10 coefficients if those are fitted: 2 *
    // 300 = 600 or 2 * 3000 = 6000.
    ASSERT_EQ(trials.size(), fitC ? 6000u : 600u);
    // The first half of the trials is the first pass. Steps of 0.2 above 3 end at 5, and 3 itself
    // is not tried.
    const auto [sLow, sHigh] = std::minmax_element(trials.begin(), trials.begin() + int(trials.size() / 2),
                                                   [](const Trial& a, const Trial& b) { return a.S < b.S; });
    EXPECT_NEAR(sLow->S, 3.2, 1e-5);  // 4 * (3/4) + the first tenth of 2
    EXPECT_NEAR(sHigh->S, 5, 1e-5);
    const auto [cLow, cHigh] = std::minmax_element(trials.begin(), trials.end(),
                                                   [](const Trial& a, const Trial& b) { return a.C < b.C; });
    // The coefficient is spread the same way around 2: from 1.5 in steps of 0.1, hence 1.6 to 2.5.
    // Held fixed, it stays at 2.
    EXPECT_NEAR(cLow->C, fitC ? 1.6 : 2, 1e-5);
    EXPECT_NEAR(cHigh->C, fitC ? 2.5 : 2, 1e-5);
    // Deviations are 0.03 + 0.019 k for k = 1 to 30, which gives 0.049 first and 0.6 last.
    EXPECT_NEAR(trials.front().W, 0.049, 1e-6);
    EXPECT_NEAR(trials.back().W, 0.6, 1e-6);
    EXPECT_EQ(f.S, 4);
    EXPECT_EQ(f.W, 0.2f);
    EXPECT_EQ(f.C(), 2);
    EXPECT_EQ(r.lognormal_median, 4);
  }
}

// ---- the large-particle search ----

TEST(LargeStart, TwoThirdsOfTheWavelengthAtThePeak) {
  // Metres per second over megahertz gives micrometres: 1480 / 20 = 74, and two thirds of that is
  // 49.333.
  EXPECT_NEAR(*LargeStartMedian(1480, 20), 49.333, 1e-3);
  EXPECT_FLOAT_EQ(*LargeStartMedian(1500, 10), 100);
  EXPECT_EQ(*LargeStartMedian(0, 10), 0);
  // A peak at 0 has no wavelength, so the result is empty; a sound speed of 0 is still a result,
  // namely 0.
  EXPECT_FALSE(LargeStartMedian(1500, 0));
}

TEST_F(LargeSearches, LargeFromNoSoundSpeedStartsAtZeroAndProbesATenth) {
  measured(3, 0.1f, 1.6f);
  s.attenuation_peak_frequency = 20;
  s.scatter_fitted_flag = 1;
  s.scatter_coefficient = 1.3f;
  LargeOptions o;
  UnimodalResult r;
  Theory t = th();
  PsdLarge(t, s, fit, io, o, r);
  ASSERT_GT(trials.size(), 2u);
  // A median of 0 is evaluated as it stands, and the first probe then goes to 0.1.
  EXPECT_EQ(trials[0].S, 0);
  EXPECT_EQ(trials[0].W, 0.1f);
  EXPECT_FLOAT_EQ(trials[1].S, 0.1f);
  // A fitted coefficient with neither box ticked is the material's throughout.
  for (const Trial& x : trials) ASSERT_EQ(x.C, 1.3f);

  // No peak: the median stays where it was.
  s.attenuation_peak_frequency = 0;
  // A value that no start rule would give, so seeing it in the first trial shows that the median
  // was left alone.
  s.psd.trial_median = 7;
  o.sound_speed = 1480;
  trials.clear();
  PsdLarge(t, s, fit, io, o, r);
  ASSERT_FALSE(trials.empty());
  EXPECT_EQ(trials[0].S, 7);
}

TEST_F(LargeSearches, LargeFitsTheCoefficientWhenAskedOrNotYetFitted) {
  measured(3, 0.1f, 1.6f);
  s.attenuation_peak_frequency = 20;
  struct Case {
    bool automatic;
    int F;
    bool fitC;
  };
  for (const Case c : {Case{true, 1, true}, Case{false, 0, true}, Case{false, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.automatic << " " << c.F);
    s.scatter_fitted_flag = int16_t(c.F);
    // Reset for each case, because a fitting run leaves its own coefficient in the state.
    s.scatter_coefficient = 1.6f;
    LargeOptions o;
    o.automatic = c.automatic;
    o.sound_speed = 1480;
    std::vector<int> evaluationsAtShow;
    // Replaces the fixture's hook: each time the median is shown, the number of evaluations so far
    // is noted, which marks the stages of the search.
    io.show = [&](ResultBox b, double, const char*) {
      if (QString(b.name) == "txtLogSize") evaluationsAtShow.push_back(int(trials.size()));
    };
    trials.clear();
    UnimodalResult r;
    Theory t = th();
    PsdLarge(t, s, fit, io, o, r);
    ASSERT_GT(trials.size(), 2u);
    EXPECT_NEAR(trials[0].S, 49.333, 1e-3);
    EXPECT_EQ(trials[0].C, 1.6f);  // the first error is the material's coefficient's
    if (c.fitC) {
      // The coefficient search sets out from 1 with a step of 0.1, not from the material's 1.6.
      EXPECT_FLOAT_EQ(trials[1].C, 1.1f);  // then the coefficient search from 1
    } else {
      EXPECT_EQ(trials[1].C, 1.6f);
    }
    // The shows: ..., before the grid, one per deviation of the grid's two passes, the last.
    ASSERT_GE(evaluationsAtShow.size(), 602u);
    // Counted from the end: the last show, 600 during the grid (2 passes of 10 medians and 30
    // deviations), and the one before the grid, 602 in all. The evaluations after that one are the
    // grid's.
    const int beforeGrid = evaluationsAtShow[evaluationsAtShow.size() - 602];
    EXPECT_EQ(int(trials.size()) - beforeGrid, c.fitC ? 6000 : 600);
  }
}

TEST_F(LargeSearches, LargeScatterOnlyFitsTheCoefficientForTheBoxesSizes) {
  measured(3, 0.1f, 1.6f);
  s.attenuation_peak_frequency = 20;
  // Marked as fitted, yet the coefficient is searched all the same, because scatterOnly asks for
  // it.
  s.scatter_fitted_flag = 1;
  s.scatter_coefficient = 0.7f;
  LargeOptions o;
  o.scatterOnly = true;
  o.sound_speed = 1480;
  o.box_median = 3;
  o.box_dev = 0.1f;
  UnimodalResult r;
  Theory t = th();
  PsdLarge(t, s, fit, io, o, r);
  // Far fewer than the grid would take, so the grid was not run.
  ASSERT_LT(trials.size(), 300u);
  EXPECT_EQ(trials[0].C, 0.7f);
  EXPECT_FLOAT_EQ(trials[1].C, 1.1f);
  for (const Trial& x : trials) {
    ASSERT_EQ(x.S, 3);
    ASSERT_EQ(x.W, 0.1f);
  }
  EXPECT_EQ(last("txtLogSize"), 3);
  EXPECT_NEAR(last("txtLogDev"), 0.1, 1e-7);
  // The boxes hold the very sizes the spectrum was made with, so the coefficient comes back almost
  // exactly.
  EXPECT_NEAR(s.scatter_coefficient, 1.6, 1e-4);
  EXPECT_EQ(r.lognormal_median, 3);
}

// ---- the primary size of fractal aggregates ----

class FractalAggregates : public LargeSearches {
 protected:
  void SetUp() override {
    LargeSearches::SetUp();
    s.fractal_dimension = 2.2f;
    in.size_min = 0.01f;
    in.size_max = 0.1f;
    in.fractal_particles = 1;
    // Notes the primary size in force at each yield, which gives the order of the scan.
    io.yield = [this] { primaries.push_back(s.primary_size); };
  }
  MonoScanResult run() {
    Theory t = th();
    return PsdFractal(t, s, fit, in, io);
  }
  MonoScanInput in;
  std::vector<float> primaries;  // two a trial
};

TEST_F(FractalAggregates, RoundTripGivesThePrimaryAndTheAggregateSizeBack) {
  // Trial 41's primary size, and the 30th aggregate size of its scan.
  const double lnMin = std::log(double(0.01f));
  // The step in powers of ten between 100 primary sizes from 0.01 to 0.1, here 1/99. The casts to
  // float matter: the result is compared for exact equality below, so the rounding has to be the
  // same.
  const double q = float((std::log(double(0.1f)) - lnMin) / (99 * std::log(10.0)));
  // Trial 41 is 40 steps up: 0.01 * 10^(40/99), about 0.0254.
  const float d0 = float(std::pow(10.0, lnMin / std::log(10.0) + q * 40));
  s.primary_size = d0;
  Theory t = th();
  CalculationMonodisperse(t, s, fit, in);
  const float d = s.psd.class_diameter[30];
  // Makes the theory's spectrum for the 30th aggregate size alone, which is then copied over as
  // the measured one.
  MonoScanSum(t, s, 30);
  s.exp_attenuation_sum = 0;
  for (int k = 1; k <= s.freq_count; ++k) {
    s.exp_attenuation[size_t(k)] = s.theory_attenuation[size_t(k)];
    s.exp_attenuation_sum += s.exp_attenuation[size_t(k)];
  }
  // Moves the state away from the answer, so that finding d0 again is the scan's doing.
  s.primary_size = 0.5f;
  const MonoScanResult r = run();
  EXPECT_EQ(s.primary_size, d0);
  EXPECT_EQ(r.mono_size, d);
  EXPECT_LT(r.mono_fit_error, 1e-5);
  EXPECT_NEAR(last("txtVirial", 2), d0, 1e-7);
  EXPECT_NEAR(last("txtDensityFractal", 2), d0, 1e-7);
  EXPECT_NEAR(last("txtSizeMono"), d, 1e-6);
  EXPECT_NEAR(last("txtDensityFractal", 0), s.aggregate_density, 1e-6);
  EXPECT_NEAR(last("txtDensityFractal", 1), s.aggregate_volume_fraction, 1e-6);
  EXPECT_GT(s.aggregate_density, 1);
}

TEST_F(FractalAggregates, TrialsRunFromTheSmallestToTheLargestSize) {
  measured(0.05f, 0.1f, 1);
  run();
  // 100 trials with two yields each; entry 198 is therefore the first yield of the last trial.
  ASSERT_EQ(primaries.size(), 200u);
  EXPECT_NEAR(primaries.front(), 0.01, 0.01 * 1e-6);
  EXPECT_NEAR(primaries[198], 0.1, 0.1 * 1e-5);
  for (size_t i = 0; i < 200; i += 2) ASSERT_EQ(primaries[i], primaries[i + 1]);
  for (size_t i = 2; i < 200; i += 2) ASSERT_GT(primaries[i], primaries[i - 2]);

  primaries.clear();
  // With equal ends the step is zero, and the scan still makes its 100 trials, all at the one
  // size.
  in.size_max = in.size_min;
  run();
  ASSERT_EQ(primaries.size(), 200u);
  for (float p : primaries) ASSERT_FLOAT_EQ(p, 0.01f);

  // No logarithm of the smallest size: every trial keeps the primary size it had.
  primaries.clear();
  in.size_min = 0;
  s.primary_size = 0.03f;
  run();
  ASSERT_EQ(primaries.size(), 200u);
  for (float p : primaries) ASSERT_EQ(p, 0.03f);
  EXPECT_EQ(s.primary_size, 0.03f);
}

TEST_F(FractalAggregates, ATieKeepsTheFirstAndNoUsableErrorLeavesNoPrimarySize) {
  // A spectrum so far above every aggregate's that every scan gives the same error.
  s.exp_attenuation.fill(1e9f);
  s.exp_attenuation_sum = 1e9f * float(s.freq_count);
  run();
  // With equal errors a later trial does not replace an earlier one, so the smallest size remains.
  EXPECT_FLOAT_EQ(s.primary_size, 0.01f);

  // A spectrum so far below that no error is under 1000.
  s.exp_attenuation.fill(1e-12f);
  s.exp_attenuation_sum = 1e-12f * float(s.freq_count);
  run();
  // The 0.01 found by the run before is not kept: without an accepted trial the primary size
  // becomes 0, and the box shows that 0 too.
  EXPECT_EQ(s.primary_size, 0);
  EXPECT_EQ(last("txtVirial", 2), 0);
}

}  // namespace
