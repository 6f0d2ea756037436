// The property searches: the pattern step they share, and the thermal-expansion, structure,
// microviscosity and volume-fraction searches on spectra made by the theory itself.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "analysis/engine/DispersionTheory.h"
#include "analysis/size/PatternStep.h"
#include "analysis/size/StructureSearch.h"
#include "analysis/size/ThermalExpansionSearch.h"
#include "analysis/size/VolumeFractionSearch.h"
#include "analysis/window/WaterPairTheory.h"
#include "main/DatabaseFiles.h"
#include "support/Fixture.h"

namespace {

using analysis::AnalysisState;

// ---- the pattern step ----

struct StepCase {
  const char* name;
  // Whole tenths serve as keys because 1.1f has no exact binary form: a lookup by the float itself
  // could miss, while 1.1 times 10 rounds to 11 reliably.
  std::map<int, float> errors;  // by x in tenths; a point not listed is worse than the best
  ParamRange range;
  LeaveRule rule;
  std::vector<int> shellFailsAt;  // x in tenths
  StepOutcome outcome;
  // The point, the step and the best error expected after the move. The sign of h matters, since
  // it decides which side the next move tries first.
  float x, h, best;
  std::vector<int> evaluated;  // x in tenths, in order
};

// Each row makes one move from x = 1.0 with step 0.1 and best error 5, then compares the outcome,
// the three values and the exact list of points evaluated. That list shows that a point out of
// range costs no evaluation.
TEST(PatternStep, Cases) {
  const ParamRange wide{0, 10};
  // Second row traced: 1.1 gives 6, worse than 5, so 0.9 is tried and gives 4. The move ends at x
  // = 0.9 with best 4 and h = -0.1, so a following move goes on downwards.
  const StepCase cases[] = {
      {"forward better", {{11, 4}}, wide, LeaveRule::Undo, {}, StepOutcome::Improved, 1.1f, 0.1f, 4, {11}},
      {"forward worse, backward better", {{11, 6}, {9, 4}}, wide, LeaveRule::Undo, {}, StepOutcome::Improved, 0.9f,
       -0.1f, 4, {11, 9}},
      {"both worse: back, the step reversed", {}, wide, LeaveRule::Undo, {}, StepOutcome::Kept, 1.0f, -0.1f, 5,
       {11, 9}},
      {"out of range, stop: x stays out", {{11, 1}}, {0, 1.05}, LeaveRule::Stop, {}, StepOutcome::DescentEnds, 1.1f,
       0.1f, 5, {}},
      {"out of range, undo: no evaluation there", {{9, 4}}, {0, 1.05}, LeaveRule::Undo, {}, StepOutcome::Improved,
       0.9f, -0.1f, 4, {9}},
      {"upper end open", {{11, 1}, {9, 6}}, {0, 1.1, true}, LeaveRule::Undo, {}, StepOutcome::Kept, 1.0f, -0.1f, 5,
       {9}},
      {"neither side in range", {}, {1, 1}, LeaveRule::Undo, {}, StepOutcome::Kept, 1.0f, -0.1f, 5, {}},
      {"the shell test fails forward: the move is over", {{11, 1}, {9, 1}}, wide, LeaveRule::Undo, {11},
       StepOutcome::Kept, 1.0f, 0.1f, 5, {11}},
      {"the shell test fails backward", {{9, 1}}, wide, LeaveRule::Undo, {9}, StepOutcome::Kept, 1.0f, -0.1f, 5,
       {11, 9}},
      {"a tie is rejected", {{11, 5}, {9, 5}}, wide, LeaveRule::Undo, {}, StepOutcome::Kept, 1.0f, -0.1f, 5, {11, 9}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    float x = 1.0f, h = 0.1f, best = 5;
    int changes = 0;
    std::vector<int> evaluated;
    // The shell test gets no argument and judges the point evaluated last. This works because the
    // step evaluates a point before it asks for the shell test there; in the opposite order it
    // would judge a stale point.
    int last = 0;
    // The parameter holds pointers to x and h, so the step changes these locals directly and the
    // checks below see the result.
    const PatternParam p{&x, &h, c.range, c.rule, true, [&] { ++changes; }};
    const auto evaluate = [&] {
      last = int(std::lround(x * 10));
      evaluated.push_back(last);
      const auto it = c.errors.find(last);
      // An unlisted point costs 100, far above the starting 5, and so is rejected.
      return it == c.errors.end() ? 100.0f : it->second;
    };
    const auto shell = [&] {
      for (int at : c.shellFailsAt)
        if (at == last) return false;
      return true;
    };
    EXPECT_EQ(PatternStep(p, best, evaluate, shell), c.outcome);
    // x is reached by adding and subtracting 0.1 in float, so it is compared with a tolerance. The
    // best error is taken over unchanged from the table or left at 5 and can be compared exactly.
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(h, c.h);
    EXPECT_EQ(best, c.best);
    EXPECT_EQ(evaluated, c.evaluated);
    EXPECT_GT(changes, 0);  // every change of x is announced
  }
}

TEST(PatternStep, ShellTestOnBothEndClasses) {
  PsdModel psd;
  psd.class_diameter[1] = 0.02f;   // radius 0.01
  psd.class_diameter[21] = 2.0f;   // radius 1
  EXPECT_TRUE(ShellTestPasses(psd, 0.2f, 1));    // 0.002 and 0.2
  EXPECT_FALSE(ShellTestPasses(psd, 0.05f, 1));  // 0.0005 around the smallest
  EXPECT_FALSE(ShellTestPasses(psd, -1, 1));
  psd.class_diameter[21] = 2e-3f;
  EXPECT_FALSE(ShellTestPasses(psd, 0.2f, 1));   // 0.0002 around the largest
}

// ---- the searches on theory-made spectra ----

class PropertySearch : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    const auto at = analysis_test::WaterPairState("Polystyrene", 0.1, 1, 0.1);
    ASSERT_TRUE(at);
    s = *at;
    // The rank and the positive thermal properties are preconditions of the tests below. Asserting
    // them here makes a changed material table fail at once and not as a puzzling search result.
    ASSERT_EQ(s.MaterialRank, 3);
    for (float p : {s.particle_thermal_expansion, s.particle_heat_capacity, s.particle_thermal_conductivity})
      ASSERT_GT(p, 0);
    s.freq_count = 18;
    // Eighteen points evenly spaced in the logarithm from 1 to 100: the exponent runs from 0 at k
    // = 1 to 2 at k = 18. Slot 0 of the array is not used.
    for (int k = 1; k <= 18; ++k) s.frequency[size_t(k)] = float(std::pow(10.0, 2.0 * (k - 1) / 17));
    io.dmin_box = 0.001f;
    io.dmax_box = 1000;
    // The whole history of a box is kept under a key such as "txtVirial(0)", so a test can look at
    // the first value shown as well as the last.
    io.show = [this](ResultBox b, double value, const char* format) {
      shown[QString("%1(%2)").arg(b.name).arg(b.index)].push_back(value);
      (void)format;
    };
  }
  // Tests that need the Hooke term set it in the options before they build their theory here.
  Theory th() { return Theory{s, s.psd, s, s.frequency, options}; }

  // The measured spectrum is the theory's for this trial.
  void measured(float median, float dev) {
    s.psd.trial_median = median;
    s.psd.trial_st_dev = dev;
    Theory t = th();
    // Called for its side effect, and the returned error is dropped: it fills theory_attenuation,
    // which is then copied as the measured spectrum. A search that gets back to the same trial and
    // properties can therefore reach an error of zero.
    FitErrorLognormal(t, s, fit, io.dmin_box, io.dmax_box);
    s.exp_attenuation_sum = 0;
    for (int k = 1; k <= s.freq_count; ++k) {
      s.exp_attenuation[size_t(k)] = s.theory_attenuation[size_t(k)];
      s.exp_attenuation_sum += s.exp_attenuation[size_t(k)];
    }
  }
  void trial(float median, float dev) {
    s.psd.trial_median = median;
    s.psd.trial_st_dev = dev;
  }
  double last(const char* box, int index = -1) const {
    const auto it = shown.find(QString("%1(%2)").arg(box).arg(index));
    // A box that was never shown gives -1, so a missing report fails the comparison in the test.
    // Using find keeps the lookup from adding an empty entry.
    return it == shown.end() || it->second.empty() ? -1 : it->second.back();
  }

  // The record's attenuation (dB/cm/MHz) of the theory at phi, and a reader that brings it to
  // the reduced unit at the current phi, as the spectrum reader does.
  std::array<double, 22> raw{};
  int reads = 0;
  void measuredAtFraction(float phi, float median, float dev) {
    // The sample's own fraction is put back at the end, so the search starts from a sample that
    // does not match its spectrum. The mixture properties follow from the fraction, hence an
    // update after each of the two changes.
    const float phi0 = s.volume_fraction;
    s.volume_fraction = phi;
    VolumeFractionUpdate(s, {});
    measured(median, dev);
    for (int k = 1; k <= s.freq_count; ++k)
      raw[size_t(k)] = double(s.exp_attenuation[size_t(k)]) * 2 * 3.14159e6 * phi / s.medium_sound_speed;
    s.volume_fraction = phi0;
    VolumeFractionUpdate(s, {});
    readSpectrum();
  }
  void readSpectrum() {
    ++reads;
    // The sum restarts from zero because a search calls this again for each trial fraction.
    s.exp_attenuation_sum = 0;
    for (int k = 1; k <= s.freq_count; ++k) {
      // The inverse of the factor in measuredAtFraction, but with the current fraction. At twice
      // the true fraction the reduced values come out half as large, which is what lets the search
      // tell fractions apart.
      s.exp_attenuation[size_t(k)] =
          float(raw[size_t(k)] * s.medium_sound_speed / (2 * 3.14159e6 * s.volume_fraction));
      s.exp_attenuation_sum += s.exp_attenuation[size_t(k)];
    }
  }

  AnalysisState s;
  FitVariables fit;
  TheoryOptions options;
  SearchHooks io;
  std::map<QString, std::vector<double>> shown;
};

TEST_F(PropertySearch, ThermalExpansionAloneRoundTrip) {
  s.particle_thermal_expansion = 4.3f;
  measured(0.3f, 0.1f);
  // The search starts from a wrong expansion and a shell exponent of 2, so 4.3 and 1 at the end
  // can come only from the search.
  s.particle_thermal_expansion = 2.1f;
  s.shell_exponent = 2;
  Theory t = th();
  const int64_t before = fit.fit_evaluations;
  PsdThexp(t, s, fit, io);
  // The count is exact because the search tries a fixed number of values. 4.3 is one of them,
  // which is why the result is compared without a tolerance.
  EXPECT_EQ(fit.fit_evaluations - before, 150);
  EXPECT_EQ(s.particle_thermal_expansion, 4.3f);
  EXPECT_EQ(s.shell_exponent, 1);
  EXPECT_NEAR(last("lblThExp"), 4.3, 1e-6);
  EXPECT_NEAR(last("lblLogErr"), 0, 1e-4);
  EXPECT_EQ(s.psd.trial_median, 0.3f);  // the distribution is the given one
}

TEST_F(PropertySearch, ThermalExpansionAloneWithNoUsableErrorEndsAtZero) {
  measured(0.3f, 0.1f);
  s.exp_attenuation.fill(1e9f);  // every error far above 10000
  s.exp_attenuation_sum = 1;
  Theory t = th();
  PsdThexp(t, s, fit, io);
  // With no trial accepted the result is 0 and not the value the sample started with.
  EXPECT_EQ(s.particle_thermal_expansion, 0);
}

TEST_F(PropertySearch, ThermalExpansionWithDistribution) {
  // T = 0 and the exact start: the first sweep changes nothing, and the refinement's T window
  // is empty; its 6000 evaluations all try T = 0.
  s.particle_thermal_expansion = 0;
  measured(0.3f, 0.1f);
  UnimodalResult r{0.3f, 0.1f, 0, 1};
  std::vector<float> Ts, medians;
  io.evaluating = [&] {
    Ts.push_back(s.particle_thermal_expansion);
    medians.push_back(s.psd.trial_median);
  };
  Theory t = th();
  PsdLogThexp(t, s, fit, io, r);
  // An assertion and not an expectation, because the iterators below reach 3007 entries into the
  // vectors. Seven evaluations belong to the first sweep and 6000 to the refinement, of which the
  // first pass takes 3000.
  ASSERT_EQ(Ts.size(), 7u + 6000u);
  for (size_t i = 7; i < Ts.size(); ++i) ASSERT_EQ(Ts[i], 0.0f) << i;
  // The first pass's median window 0.225 .. 0.375: its upper end is tried, its lower not.
  const auto pass1 = std::minmax_element(medians.begin() + 7, medians.begin() + 3007);
  // The window is 0.3 plus or minus a quarter. One tenth of its width is 0.015, so the lowest
  // median tried is 0.225 + 0.015 = 0.24.
  EXPECT_NEAR(*pass1.first, 0.24, 1e-5);
  EXPECT_NEAR(*pass1.second, 0.375, 1e-5);
  EXPECT_EQ(s.particle_thermal_expansion, 0);
  EXPECT_EQ(r.lognormal_fit_error, 0);
  EXPECT_EQ(r.lognormal_median, 0.3f);
  // The trial distribution has to be left at the result and not at the last point the refinement
  // tried.
  EXPECT_EQ(s.psd.trial_median, r.lognormal_median);
  EXPECT_EQ(s.psd.trial_st_dev, r.lognormal_st_dev);
}

TEST_F(PropertySearch, ThermalExpansionOfAnEmulsionStartsAtOneMicronAndKeepsAboveHalf) {
  s.emulsion_flag = 1;
  measured(0.3f, 0.1f);
  // The given start of 5 and 0.3 has to be ignored for an emulsion: the first trial is expected at
  // 1.0 and 0.1.
  UnimodalResult r{5, 0.3f, 0, 1};
  std::vector<std::pair<float, float>> trials;
  io.evaluating = [&] { trials.emplace_back(s.psd.trial_median, s.psd.trial_st_dev); };
  Theory t = th();
  PsdLogThexp(t, s, fit, io, r);
  ASSERT_GT(trials.size(), 6000u);
  EXPECT_EQ(trials.front(), std::make_pair(1.0f, 0.1f));
  // The bound of 0.5 is checked for the trials before the final 6000, which belong to the
  // refinement. Adding on the left avoids subtracting from an unsigned size.
  for (size_t i = 0; i + 6000 < trials.size(); ++i) ASSERT_GE(trials[i].first, 0.5f) << i;
}

TEST_F(PropertySearch, ThermalExpansionNegativeMedianBecomesTheSmallest) {
  measured(0.3f, 0.1f);
  UnimodalResult r{-1, 0.1f, 0, 1};
  Theory t = th();
  PsdLogThexp(t, s, fit, io, r);
  // 0.001 is the lower size limit set in SetUp. Both the result and the trial distribution have to
  // carry it, so that they agree.
  EXPECT_EQ(r.lognormal_median, 0.001f);
  EXPECT_EQ(s.psd.trial_median, 0.001f);
}

TEST_F(PropertySearch, StructureAloneRoundTrip) {
  options.addHooke = true;
  s.hooke_coefficient = 2.5f;
  measured(0.3f, 0.1f);
  // Cleared after the spectrum was made with 2.5, so the search has to find the coefficient again.
  s.hooke_coefficient = 0;
  Theory t = th();
  const int64_t before = fit.fit_evaluations;
  PsdStructure(t, s, fit, io);
  EXPECT_EQ(fit.fit_evaluations - before, 100);
  EXPECT_EQ(s.hooke_coefficient, 2.5f);
  EXPECT_NEAR(last("txtVirial", 0), 2.5, 1e-6);
  EXPECT_EQ(s.shell_exponent, 1);
}

TEST_F(PropertySearch, MicroviscosityRoundTripLeavesTheViscosityOfTheResult) {
  s.medium_viscosity = s.medium_kinematic_viscosity = 0.012f;
  measured(0.3f, 0.1f);
  s.medium_viscosity = 0.0089f;
  s.medium_kinematic_viscosity = 0.0089f / s.medium_density;
  Theory t = th();
  const int64_t before = fit.fit_evaluations;
  const float mu = PsdMicroviscosity(t, s, fit, io);
  EXPECT_EQ(fit.fit_evaluations - before, 100);
  EXPECT_EQ(s.medium_kinematic_viscosity, 0.012f);
  // The returned value is 100 times the kinematic viscosity times the density: 0.012 at a density
  // of 1 gives 1.2.
  EXPECT_FLOAT_EQ(mu, 100 * 0.012f * s.medium_density);
  EXPECT_NEAR(last("txtVirial", 3), mu, 1e-5);
  // Not the last trial 0.1 P: the viscosity that goes with the result.
  EXPECT_FLOAT_EQ(s.medium_viscosity, 0.012f * s.medium_density);
}

TEST_F(PropertySearch, StructureWithDistributionRestoresTheStartWithItsOwnError) {
  options.addHooke = true;
  measured(0.3f, 0.1f);
  // Slightly off the spectrum's 0.3, so the start has an error of its own for the result to carry.
  trial(0.31f, 0.1f);
  Theory t = th();
  // Taken before c is set to 5, because the search goes back to c = 0 and its error there is the
  // one to compare with.
  const float startError = FitErrorLognormal(t, s, fit, io.dmin_box, io.dmax_box);
  s.hooke_coefficient = 5;
  UnimodalResult r{0.31f, 0.1f, 0, 1};
  std::vector<float> cs;
  io.evaluating = [&] { cs.push_back(s.hooke_coefficient); };
  PsdLogStructure(t, s, fit, io, r);
  ASSERT_FALSE(cs.empty());
  EXPECT_EQ(cs.front(), 0);  // c starts at 0 whatever it held
  EXPECT_EQ(s.hooke_coefficient, 0);
  EXPECT_EQ(r.lognormal_median, 0.31f);
  EXPECT_EQ(r.lognormal_st_dev, 0.1f);
  EXPECT_FLOAT_EQ(r.lognormal_fit_error, startError);
  EXPECT_NEAR(last("lblLogErr"), 100 * startError, 1e-4);
  EXPECT_EQ(shown["txtVirial(0)"].front(), 0);
}

TEST_F(PropertySearch, StructureWithDistributionStopsAtTheLargestCoefficient) {
  // Particles as dense as gold, whose resonance lies beyond c = 10: from 0 every step of c
  // lowers the error on the way to the spectrum's 12.
  options.addHooke = true;
  s.particle_density = 19.3f;
  // The density was changed by hand, so the mixture values that depend on it are computed again
  // before the spectrum is made.
  VolumeFractionUpdate(s, {});
  s.hooke_coefficient = 12;
  measured(0.3f, 0.1f);
  trial(0.3f, 0.1f);
  UnimodalResult r{0.3f, 0.1f, 0, 1};
  float highest = 0;
  io.evaluating = [&] { highest = std::max(highest, s.hooke_coefficient); };
  Theory t = th();
  PsdLogStructure(t, s, fit, io, r);
  // The limit of 10 is reached by adding float steps, so both checks allow 0.001 around it.
  EXPECT_NEAR(s.hooke_coefficient, 10, 1e-3);
  EXPECT_LE(highest, 10.001f);
  EXPECT_GT(r.lognormal_median, 0);
}

TEST_F(PropertySearch, VolumeFractionUpdateWorkedExample) {
  s.volume_fraction = 0.1f;
  s.particle_density = 2.0f;
  s.medium_density = 1.0f;
  s.particle_sound_speed = 5e5f;
  s.medium_sound_speed = 1.5e5f;
  int calls = 0;
  VolumeFractionUpdate(s, [&] { ++calls; });
  // 0.1 * 2 + 0.9 * 1 = 1.1. The moduli are density times speed squared, 5e11 and 2.25e10, so the
  // mixture has 1 / (0.1 / 5e11 + 0.9 / 2.25e10) = 2.4876e10, and its speed is the root of
  // 2.4876e10 / 1.1, about 1.5038e5.
  EXPECT_FLOAT_EQ(s.dispersion_density, 1.1f);
  EXPECT_NEAR(s.mixture_bulk_modulus, 2.4876e10, 1e6);
  EXPECT_NEAR(s.mixture_sound_speed, 1.5038e5, 1);
  EXPECT_EQ(calls, 1);
  // A failing statement keeps its target.
  s.medium_density = 0;
  // With a medium density of 0 the medium's modulus is 0 and the division by it fails, so the
  // modulus from the first call has to remain.
  s.volume_fraction = 0;
  VolumeFractionUpdate(s, {});
  EXPECT_NEAR(s.mixture_bulk_modulus, 2.4876e10, 1e6);
}

TEST_F(PropertySearch, VolumeFractionAloneRoundTripRestoresTheSample) {
  s.saved_volume_fraction = s.volume_fraction;
  const AnalysisState before = s;
  measuredAtFraction(0.043f, 0.3f, 0.1f);
  const auto spectrum = s.exp_attenuation;
  trial(0.3f, 0.1f);
  Theory t = th();
  const int64_t evaluations = fit.fit_evaluations;
  // Reset because making the spectrum has already read it once. The search then reads once for
  // each of its 600 trials and once more to give back the sample's own spectrum.
  reads = 0;
  PsdVfr(t, s, fit, io, [&] { readSpectrum(); });
  EXPECT_EQ(fit.fit_evaluations - evaluations, 600);
  EXPECT_EQ(reads, 601);
  EXPECT_NEAR(last("txtVFRsearch"), 0.043, 1e-6);
  EXPECT_EQ(s.volume_fraction, before.volume_fraction);
  EXPECT_EQ(s.dispersion_density, before.dispersion_density);
  EXPECT_EQ(s.mixture_bulk_modulus, before.mixture_bulk_modulus);
  EXPECT_EQ(s.mixture_sound_speed, before.mixture_sound_speed);
  EXPECT_EQ(s.exp_attenuation, spectrum);
  EXPECT_EQ(s.psd.trial_median, 0.3f);
}

TEST_F(PropertySearch, VolumeFractionWithDistribution) {
  // Zero on purpose: the search has to save the sample's fraction itself, which the check on
  // saved_volume_fraction confirms.
  s.saved_volume_fraction = 0;
  const AnalysisState before = s;
  measuredAtFraction(0.043f, 0.3f, 0.1f);
  const auto spectrum = s.exp_attenuation;
  std::vector<float> phis;
  io.evaluating = [&] { phis.push_back(s.volume_fraction); };
  UnimodalResult r{0.3f, 0.1f, 0, 1};
  Theory t = th();
  PsdLogVfr(t, s, fit, io, [&] { readSpectrum(); }, r);
  ASSERT_GE(phis.size(), 2u);
  EXPECT_FLOAT_EQ(phis[0], 0.002f);  // the march starts above 0.001
  EXPECT_FLOAT_EQ(phis[1], 0.003f);
  // The march moves in steps of 0.001, so the fraction found is allowed one and a half steps of
  // distance.
  EXPECT_NEAR(last("txtVFRsearch"), 0.043, 1.5e-3);
  EXPECT_NEAR(r.lognormal_median, 0.3, 0.01);
  EXPECT_LT(r.lognormal_fit_error, 0.01);
  EXPECT_EQ(s.saved_volume_fraction, before.volume_fraction);
  EXPECT_EQ(s.volume_fraction, before.volume_fraction);
  EXPECT_EQ(s.dispersion_density, before.dispersion_density);
  EXPECT_EQ(s.mixture_bulk_modulus, before.mixture_bulk_modulus);
  EXPECT_EQ(s.mixture_sound_speed, before.mixture_sound_speed);
  EXPECT_EQ(s.exp_attenuation, spectrum);
  EXPECT_EQ(s.shell_exponent, 1);
}

TEST_F(PropertySearch, VolumeFractionWithDistributionNeverEvaluatesFromSixTenths) {
  // 0.599 lies just under the limit, which draws the search right up to it; the checks want trials
  // above 0.59 but none at 0.6.
  measuredAtFraction(0.599f, 0.3f, 0.1f);
  float highest = 0;
  io.evaluating = [&] { highest = std::max(highest, s.volume_fraction); };
  UnimodalResult r{0.3f, 0.1f, 0, 1};
  Theory t = th();
  PsdLogVfr(t, s, fit, io, [&] { readSpectrum(); }, r);
  EXPECT_GT(highest, 0.59f);
  EXPECT_LT(highest, 0.6f);
  EXPECT_GT(last("txtVFRsearch"), 0.59);
}

TEST_F(PropertySearch, VolumeFractionFromTheSoundSpeed) {
  const AnalysisState before = s;
  s.volume_fraction = 0.12f;
  VolumeFractionUpdate(s, {});
  // The state holds the speed in cm/s and the search takes m/s: 1.5e5 becomes 1500.
  const float speedMs = 0.01f * s.mixture_sound_speed;
  s = before;
  PsdVfrSspeed(s, fit, speedMs, io);
  // Unlike the spectrum searches, this one leaves the fraction it found in the state, while the
  // density and speed of the mixture go back to the sample's.
  EXPECT_FLOAT_EQ(s.volume_fraction, 0.12f);
  EXPECT_NEAR(last("txtVFRsearch"), 0.12, 1e-6);
  EXPECT_EQ(s.dispersion_density, before.dispersion_density);
  EXPECT_EQ(s.mixture_sound_speed, before.mixture_sound_speed);

  PsdVfrSspeed(s, fit, 1e9f, io);  // nothing within 10000 m/s
  EXPECT_EQ(s.volume_fraction, 0);
}

}  // namespace
