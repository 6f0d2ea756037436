// The trials of a search on several cores against the same trials one after another: every
// result, the state left behind and the evaluation count the same, bit for bit.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/size/BimodalSearch.h"
#include "analysis/size/MixtureAttenuation.h"
#include "analysis/size/OneSizeLaneCases.h"
#include "analysis/size/OrderedTrials.h"
#include "support/Fixture.h"

namespace {

using onesize::TheoryBench;

template <class T>
bool Bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class OrderedTrialsTest : public AppTest {
 protected:
  void TearDown() override {
    TheoryThreads() = threads_;
    AppTest::TearDown();
  }
  const int threads_ = TheoryThreads();
};

// Trials that read what the one before left wherever "their statement fails": runs split
// across threads must find out and give the order's results.
TEST_F(OrderedTrialsTest, TrialsThatLeanOnTheOneBeforeGiveTheOrdersResults) {
  struct Case {
    const char* name;
    int count;
    int failEvery;  // 0: no trial leans on the one before
  };
  const Case cases[] = {{"independent", 400, 0}, {"some lean back", 400, 7}, {"most lean back", 300, 2},
                        {"too few for threads", 20, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto trial = [&](Theory& th, FitVariables& fit, int i) {
      ++fit.fit_evaluations;
      if (c.failEvery == 0 || i % c.failEvery != 0) th.t.theory_attenuation[1] = float(i) * 0.5f;
      if (c.failEvery) th.psd.class_diameter[3] += 1;  // a running count, kept across trials
      return th.t.theory_attenuation[1] + th.psd.class_diameter[3];
    };
    std::vector<float> expected;
    TheoryBench one;
    FitVariables fitOne;
    TheoryThreads() = 1;
    {
      Theory th = one.theory();
      expected = RunTrialsInOrder(th, fitOne, c.count, trial);
    }
    for (int threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      TheoryThreads() = threads;
      TheoryBench again;
      FitVariables fitAgain;
      Theory th2 = again.theory();
      const std::vector<float> got = RunTrialsInOrder(th2, fitAgain, c.count, trial);
      ASSERT_EQ(got.size(), expected.size());
      for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(Bits(got[i], expected[i])) << i;
      EXPECT_TRUE(Bits(again.psd.class_diameter, one.psd.class_diameter));
      EXPECT_TRUE(Bits(again.t.theory_attenuation, one.t.theory_attenuation));
      EXPECT_EQ(fitAgain.fit_evaluations, fitOne.fit_evaluations);
    }
  }
}

// The bimodal scan on the cores: the same best point, the same theory left behind for the
// refinement, the same count, on samples of one and two dispersed phases and measured
// spectra of one and two modes.
TEST_F(OrderedTrialsTest, TheBimodalScanOnTheCoresIsTheOneCoreScan) {
  struct Case {
    const char* name;
    float size1, size2, share, dev;  // of the measured spectrum; size2 0: one mode
    int16_t mixtureKind;
    bool keepMode1;
    float kinematic;  // medium viscosity, cm2/s: small ones take the drags past their limit
  };
  const Case cases[] = {{"one mode measured", 0.5f, 0, 0, 0.2f, 0, false, 0.00893f},
                        {"two modes measured", 0.21f, 2.1f, 0.3f, 0.12f, 0, false, 0.00893f},
                        {"mode 1 held", 0.21f, 2.1f, 0.3f, 0.12f, 0, true, 0.00893f},
                        {"an extra dispersed phase", 0.3f, 3, 0.4f, 0.1f, 1, false, 0.00893f},
                        {"drags past their limit", 0.21f, 2.1f, 0.3f, 0.12f, 0, false, 1e-7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Sample : TheoryBench {
      SpectrumVariables sp;
      FitVariables fit;
    };
    const auto sample = [&] {
      auto s = std::make_unique<Sample>();
      s->v.medium_kinematic_viscosity = c.kinematic;
      s->v.mixture_kind = c.mixtureKind;
      s->v.particle1_density = s->v.particle_density;
      s->v.extra_density = 3.9f;
      s->v.extra_sound_speed = 1.1e6f;
      s->v.extra_heat_capacity = 0.78f;
      s->v.extra_thermal_conductivity = 0.3f;
      s->v.extra_thermal_expansion = 0.002f;
      s->sp.freq_count = 18;
      for (int i = 1; i <= 18; ++i) s->sp.frequency[size_t(i)] = s->freq[size_t(i)];
      Theory th = s->theory();
      if (c.size2 > 0) {
        s->psd.bimodal_size1 = c.size1;
        s->psd.bimodal_size2 = c.size2;
        s->psd.bimodal_fraction2 = c.share;
        s->psd.bimodal_dev = c.dev;
        FitErrorBimodal(th, s->sp, s->fit, std::nullopt, AttenuationBimodalMixture);
      } else {
        s->psd.trial_median = c.size1;
        s->psd.trial_st_dev = c.dev;
        FitErrorLognormal(th, s->sp, s->fit, 0.001f, 1000);
      }
      for (int i = 1; i <= 18; ++i) {
        s->sp.exp_attenuation[size_t(i)] = s->t.theory_attenuation[size_t(i)];
        s->sp.exp_attenuation_sum += s->sp.exp_attenuation[size_t(i)];
      }
      s->psd.bimodal_size1 = 0.3f;  // the held size, when it is held
      s->psd.bimodal_fraction2 = c.share;
      return s;
    };
    BimodalInput in;
    in.keepMode1 = c.keepMode1;
    in.mixture = AttenuationBimodalMixture;

    TheoryThreads() = 1;
    auto one = sample();
    Theory th1 = one->theory();
    const BimodalBest expected = PsdBiSelectStart(th1, one->sp, one->fit, in);
    EXPECT_LT(expected.error, 1000);
    for (int threads : {2, 5, 8}) {
      SCOPED_TRACE(threads);
      TheoryThreads() = threads;
      auto many = sample();
      Theory th = many->theory();
      const BimodalBest got = PsdBiSelectStart(th, many->sp, many->fit, in);
      EXPECT_TRUE(Bits(got, expected));
      EXPECT_TRUE(Bits(many->psd, one->psd));
      EXPECT_TRUE(Bits(many->t, one->t));
      EXPECT_TRUE(Bits(many->fit, one->fit));
    }
  }
}

}  // namespace
