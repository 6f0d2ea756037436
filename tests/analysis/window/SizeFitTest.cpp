// The size fits on spectra made by the theory itself: the fitting error, the monodisperse
// scan and its file, and the unimodal search from the three starts back to the size given.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "analysis/engine/DispersionTheory.h"
#include "analysis/size/FitError.h"
#include "analysis/size/MonodisperseScan.h"
#include "analysis/size/SizeGrid.h"
#include "analysis/size/SizeSearch.h"
#include "analysis/size/UnimodalSearch.h"
#include "core/CoreState.h"
#include "main/DatabaseFiles.h"
#include "platform/SeqFile.h"
#include "support/Fixture.h"

namespace {

using analysis::AnalysisState;

class SizeFit : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dbfiles::EnsureStandardDatabase();
    dbfiles::InstallMainDatabase(dbfiles::StandardDatabasePath(), dbfiles::MainDatabasePath());
    gDataFolder = dataFolder();  // the scan's "amono.dat" goes to the test's own folder
  }

  // A shipped phase in a shipped medium at 25 C, and the 18 frequencies 1..100 MHz.
  bool sample(const char* dispersed, double weightFraction, const char* medium = "water") {
    const auto m = analysis::MaterialRow(dbfiles::MainDatabasePath(), medium);
    const auto d = analysis::MaterialRow(dbfiles::MainDatabasePath(), dispersed);
    if (!m || !d) return false;
    analysis::DispersionTheory theory(*m, *d, weightFraction, 1, 0.1);
    const AnalysisState* at = theory.stateAt(25);
    if (!at) return false;
    s = *at;
    s.freq_count = 18;
    for (int k = 1; k <= 18; ++k) s.frequency[size_t(k)] = float(std::pow(10.0, 2.0 * (k - 1) / 17));
    return true;
  }
  Theory th() { return Theory{s, s.psd, s, s.frequency, {}}; }

  // The measured spectrum of a log-normal, as the theory gives it.
  void measuredLognormal(float median, float dev) {
    s.psd.trial_median = median;
    s.psd.trial_st_dev = dev;
    Theory t = th();
    FitErrorLognormal(t, s, fit, 0.001f, 1000);
    measuredFromTheory();
  }
  void measuredFromTheory() {
    s.exp_attenuation_sum = 0;
    for (int k = 1; k <= s.freq_count; ++k) {
      s.exp_attenuation[size_t(k)] = s.theory_attenuation[size_t(k)];
      s.exp_attenuation_sum += s.exp_attenuation[size_t(k)];
    }
  }

  UnimodalResult search(float median, float dev, UnimodalInput in = {}) {
    if (in.dmin_box == 0) in.dmin_box = 0.001f;
    if (in.dmax_box == 0) in.dmax_box = 1000;
    s.psd.trial_median = median;
    s.psd.trial_st_dev = dev;
    Theory t = th();
    return PsdLogSearch(t, s, fit, in, {});
  }

  AnalysisState s;
  FitVariables fit;
};

TEST_F(SizeFit, FittingErrorCases) {
  ASSERT_TRUE(sample("Alumina", 0.05));
  measuredLognormal(0.5f, 0.15f);
  Theory t = th();
  // Theory equal to the measured.
  EXPECT_EQ(FitErrorLognormal(t, s, fit, 0.001f, 1000), 0.0f);
  const int64_t counted = fit.fit_evaluations;
  // Zero theory against a positive measurement.
  const auto zero = [](Theory& x) { x.t.theory_attenuation[size_t(x.t.freq_index)] = 0; };
  EXPECT_FLOAT_EQ(SpectrumFitError(t, s, fit, false, zero), 1.0f);
  EXPECT_EQ(fit.fit_evaluations, counted + 1);
  // A measured sum of 0 leaves the sum unnormalised.
  const float sum = s.exp_attenuation_sum;
  s.exp_attenuation_sum = 0;
  EXPECT_NEAR(SpectrumFitError(t, s, fit, false, zero), sum, 1e-4 * sum);
}

TEST_F(SizeFit, LayerLimitsOfTheClasses) {
  ASSERT_TRUE(sample("Alumina", 0.05));
  s.psd.trial_median = 500;  // x beyond 500 at 100 MHz for the large classes
  s.psd.trial_st_dev = 0.1f;
  Theory t = th();
  FitErrorLognormal(t, s, fit, 0.001f, 1000);
  EXPECT_EQ(s.class_drag_re[21], -1.5f);
  EXPECT_EQ(s.class_drag_im[21], 0.0f);
  // A shell ratio below -500 is the large-particle limit in the bimodal error only.
  s.psd.trial_median = 1;
  PsdLognormal(s.psd, s.volume_fraction, 0.001f, 1000);
  s.shell_coefficient = -1e6f;
  const auto none = [](Theory&) {};
  SpectrumFitError(t, s, fit, false, none);
  EXPECT_NE(s.class_drag_re[11], -1.5f);
  SpectrumFitError(t, s, fit, true, none);
  EXPECT_EQ(s.class_drag_re[11], -1.5f);
  EXPECT_EQ(s.class_drag_im[11], 0.0f);
}

TEST_F(SizeFit, MonodisperseScanFindsTheGridDiameterAndWritesEveryPoint) {
  ASSERT_TRUE(sample("Alumina", 0.05));
  MonoScanInput in;
  in.size_min = 0.05f;
  in.size_max = 20;
  in.path = QDir(gDataFolder).filePath("amono.dat");
  // A spectrum made by the one-size theory at grid point 400.
  Theory t = th();
  s.exp_attenuation.fill(1);
  CalculationMonodisperse(t, s, fit, in);
  const float d = s.psd.class_diameter[400];
  MonoScanSum(t, s, 400);
  measuredFromTheory();
  const int64_t before = fit.fit_evaluations;
  const MonoScanResult r = CalculationMonodisperse(t, s, fit, in);
  EXPECT_EQ(fit.fit_evaluations - before, 1000);
  EXPECT_EQ(r.mono_grid_count, 1000);
  EXPECT_NEAR(r.mono_size, d, 1e-6 * d);
  EXPECT_EQ(r.mono_best_index, 400);
  EXPECT_NEAR(r.mono_fit_error, 0, 1e-6);

  rt::SeqReader file(in.path);
  int lines = 0;
  float first = 0, last = 0, bestSum = 1e30f, secondColumnMax = 0;
  while (!file.eof()) {
    const float dia = float(file.readNumber());
    const float sum = float(file.readNumber());
    if (lines == 0) first = dia;
    last = dia;
    bestSum = std::min(bestSum, sum);
    secondColumnMax = std::max(secondColumnMax, sum);
    ++lines;
  }
  EXPECT_EQ(lines, 1000);
  EXPECT_NEAR(first, 0.05, 1e-6);
  EXPECT_NEAR(last, 20, 2e-5);
  EXPECT_NEAR(bestSum, 0, 1e-6);
  // Column 2 is the sum itself, not divided by the measured sum.
  EXPECT_GT(secondColumnMax, 1.0f);
}

TEST_F(SizeFit, MonodisperseScanGrids) {
  ASSERT_TRUE(sample("Alumina", 0.05));
  s.exp_attenuation.fill(1);
  s.exp_attenuation_sum = 18;
  Theory t = th();
  // The default boxes scan 0.01..100 micron.
  MonoScanResult r = CalculationMonodisperse(t, s, fit, {0.001f, 1000});
  EXPECT_EQ(r.mono_grid_count, 1000);
  EXPECT_NEAR(s.psd.class_diameter[1], 0.01, 1e-8);
  EXPECT_NEAR(s.psd.class_diameter[1000], 100, 1e-4);
  // Fractal aggregates: 100 points from d0.
  s.fractal_dimension = 2.5f;
  s.primary_size = 0.02f;
  r = CalculationMonodisperse(t, s, fit, {0.001f, 1000, 1});
  EXPECT_EQ(r.mono_grid_count, 100);
  EXPECT_NEAR(s.psd.class_diameter[1], 0.02, 1e-8);
  const double top = std::min(1.0, 0.02 * std::pow(0.6 / s.volume_fraction, 1 / 0.5));
  EXPECT_NEAR(s.psd.class_diameter[100], top, 1e-5 * top);
  // A tie keeps the smaller size: with no kept point every diameter sums to 0.
  s.fractal_dimension = 3;
  s.freq_count = 0;
  r = CalculationMonodisperse(t, s, fit, {0.05f, 20});
  EXPECT_EQ(r.mono_best_index, 1);
  EXPECT_NEAR(r.mono_size, 0.05, 1e-7);
}

TEST_F(SizeFit, MonodisperseScanStillScansWhenTheFileCannotBeOpened) {
  ASSERT_TRUE(sample("Alumina", 0.05));
  measuredLognormal(1, 0.05f);
  Theory t = th();
  MonoScanInput in{0.05f, 20, 0, QDir(gDataFolder).filePath("no such folder/amono.dat")};
  const MonoScanResult r = CalculationMonodisperse(t, s, fit, in);
  EXPECT_NEAR(r.mono_size, 1, 0.1);
  EXPECT_FALSE(QFile::exists(in.path));
}

// Through the three starts, as the dispatcher runs them.
TEST_F(SizeFit, UnimodalRoundTrips) {
  struct {
    const char* dispersed;
    float median, dev;
    bool emulsion;
  } cases[] = {
      {"Alumina", 0.5f, 0.15f, false},
      {"Alumina", 2.0f, 0.3f, false},
      {"Hexadecane", 1.5f, 0.1f, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(sample(c.dispersed, 0.05)) << c.dispersed;
    s.emulsion_flag = c.emulsion ? 1 : 0;
    measuredLognormal(c.median, c.dev);
    Theory t = th();
    const MonoScanResult mono = CalculationMonodisperse(t, s, fit, {0.001f, 1000});
    const auto start = [&](float P, float sd) {
      StartOutcome o;
      o.result = search(P, sd);
      o.trial_median = s.psd.trial_median;
      o.trial_st_dev = s.psd.trial_st_dev;
      return o;
    };
    const StartOutcome best = BestOfThreeStarts(mono.mono_size, false, start, {});
    EXPECT_NEAR(best.result.lognormal_median, c.median, 0.01 * c.median) << c.dispersed << " " << c.median;
    EXPECT_NEAR(best.result.lognormal_st_dev, c.dev, 0.01) << c.dispersed << " " << c.median;
    EXPECT_LT(best.result.lognormal_fit_error, 0.01) << c.dispersed << " " << c.median;
  }
}

TEST_F(SizeFit, UnimodalLimits) {
  ASSERT_TRUE(sample("Hexadecane", 0.05));
  // An emulsion starts at 1 micron and stays at 0.5 or above, even for a finer spectrum.
  s.emulsion_flag = 1;
  measuredLognormal(0.2f, 0.1f);
  std::vector<float> medians, trials;
  UnimodalInput watch;
  watch.show = [&](float P, float, float) { medians.push_back(P); };
  watch.yield = [&] { trials.push_back(s.psd.trial_median); };
  UnimodalResult r = search(0.05f, 0.1f, watch);
  ASSERT_FALSE(medians.empty());
  EXPECT_GE(r.lognormal_median, 0.5f);
  for (float P : medians) EXPECT_GE(P, 0.5f);
  ASSERT_FALSE(trials.empty());
  EXPECT_NEAR(trials.front(), 1.0, 0.05);
  // A cycle's first step is evaluated before the range is looked at: one step below at most.
  for (float P : trials) EXPECT_GE(P, 0.5f - 0.0025f);

  ASSERT_TRUE(sample("Alumina", 0.05));
  // A start out of range skips the first phase: the refinement starts from the previous result.
  measuredLognormal(0.5f, 0.15f);
  s.psd.trial_median = 2000;
  s.psd.trial_st_dev = 0.1f;
  Theory t = th();
  UnimodalInput in{0.001f, 1000};
  UnimodalResult previous;
  previous.lognormal_median = 0.45f;
  previous.lognormal_st_dev = 0.15f;
  const int64_t before = fit.fit_evaluations;
  r = PsdLogSearch(t, s, fit, in, previous);
  EXPECT_NEAR(r.lognormal_median, 0.5, 0.01);
  // Refinement only: steps of 0.5 %, far fewer than ten cycles would take.
  EXPECT_GT(fit.fit_evaluations - before, 10);

  // The restriction: a fine, wide distribution. Restricted, s stays under u(P); released by
  // a red label, it may pass u(P) but never 0.6.
  measuredLognormal(0.05f, 0.5f);
  const UnimodalResult held = search(0.05f, 0.1f);
  EXPECT_LE(held.lognormal_st_dev, UpperDeviationLimit(held.lognormal_median) + 0.001f);
  UnimodalInput red;
  red.restricted = false;
  const UnimodalResult freed = search(0.05f, 0.1f, red);
  EXPECT_GT(freed.lognormal_st_dev, UpperDeviationLimit(freed.lognormal_median));
  EXPECT_LT(freed.lognormal_st_dev, 0.6f);
  EXPECT_LT(freed.lognormal_fit_error, held.lognormal_fit_error);

  // Blocking: with no lower size box a start below c(s) does not move in the first phase;
  // a box of 0.002 or more ends the blocking.
  measuredLognormal(0.5f, 0.15f);
  EXPECT_GT(LowerMedianLimit(0.3f), 0.05f);
  std::vector<float> blockedShown, freeShown;
  UnimodalInput blocking;
  blocking.show = [&](float P, float, float) { blockedShown.push_back(P); };
  search(0.05f, 0.3f, blocking);
  UnimodalInput boxed;
  boxed.dmin_box = 0.002f;
  boxed.show = [&](float P, float, float) { freeShown.push_back(P); };
  const UnimodalResult unblocked = search(0.05f, 0.3f, boxed);
  EXPECT_GT(freeShown.size(), blockedShown.size());
  EXPECT_GT(unblocked.lognormal_median, 0.1f);
}

// A spectrum whose best lies beyond 1000 micron: the median line search stops at the upper
// limit, and the result is a point inside the range with its own error.
TEST_F(SizeFit, MedianSearchStopsInsideTheRangeWithItsOwnError) {
  ASSERT_TRUE(sample("Alumina", 0.05));
  // The error falls all the way up to 2000 micron; the upper end of the median line search is
  // reached in the first cycle and the refinement adds its 0.5 % to that.
  measuredLognormal(2000, 0.3f);
  const UnimodalResult r = search(900, 0.3f);
  EXPECT_LE(r.lognormal_median, 1000);
  s.psd.trial_median = r.lognormal_median;
  s.psd.trial_st_dev = r.lognormal_st_dev;
  Theory t = th();
  EXPECT_FLOAT_EQ(FitErrorLognormal(t, s, fit, 0.001f, 1000), r.lognormal_fit_error);
}

}  // namespace
