// The thermal term with the depth functions of grids it has seen against the same term
// computed every time: the searches that revisit grids (the bimodal scan under each share,
// its refinement, a unimodal descent) give the same bits, at every lane width, on one
// thread and on several, and a grid seen under other phases is never taken for theirs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "analysis/size/BimodalSearch.h"
#include "analysis/size/MixtureAttenuation.h"
#include "analysis/size/OneSizeLaneCases.h"
#include "analysis/size/OrderedTrials.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/UnimodalSearch.h"
#include "support/Fixture.h"

namespace {

using onesize::TheoryBench;

using onesize::Bits;

struct Case {
  const char* name;
  float size1, size2, share, dev;  // of the measured spectrum; size2 0: one mode
  int16_t mixtureKind;
  float kinematic;              // medium viscosity, cm2/s
  float particleConductivity;   // 0: the thermal term is off
  float particleHeatCapacity;
};

const Case kCases[] = {
    {"one mode measured", 0.5f, 0, 0, 0.2f, 0, 0.00893f, 13.8f, 0.74f},
    {"two modes measured", 0.21f, 2.1f, 0.3f, 0.12f, 0, 0.00893f, 13.8f, 0.74f},
    {"an extra dispersed phase", 0.3f, 3, 0.4f, 0.1f, 1, 0.00893f, 13.8f, 0.74f},
    {"drags past their limit", 0.21f, 2.1f, 0.3f, 0.12f, 0, 1e-7f, 13.8f, 0.74f},
    {"a poor conductor", 0.21f, 2.1f, 0.3f, 0.12f, 0, 0.00893f, 0.02f, 2.5f},
    {"no particle conductivity", 0.21f, 2.1f, 0.3f, 0.12f, 0, 0.00893f, 0, 0.74f},
};

using Sample = onesize::SearchSample;

std::unique_ptr<Sample> MakeSample(const Case& c) {
  auto s = std::make_unique<Sample>();
  s->v.medium_kinematic_viscosity = c.kinematic;
  s->v.mixture_kind = c.mixtureKind;
  s->v.particle_thermal_conductivity = c.particleConductivity;
  s->v.particle_heat_capacity = c.particleHeatCapacity;
  s->v.particle1_density = s->v.particle_density;
  onesize::SetExtraPhase(s->v);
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
  s->psd.bimodal_fraction2 = c.share;
  return s;
}

// What a search leaves: its best point, the theory and the distribution behind it.
struct Outcome {
  BimodalBest start, refined;
  UnimodalResult unimodal;
  std::unique_ptr<Sample> bimodal, descent;
};

Outcome RunSearches(const Case& c) {
  Outcome o;
  BimodalInput in;
  in.mixture = AttenuationBimodalMixture;
  o.bimodal = MakeSample(c);
  Theory th = o.bimodal->theory();
  o.start = PsdBiSelectStart(th, o.bimodal->sp, o.bimodal->fit, in);
  o.refined = PsdBiDirections(th, o.bimodal->sp, o.bimodal->fit, in);
  o.descent = MakeSample(c);
  o.descent->v.mixture_kind = 0;
  Theory one = o.descent->theory();
  o.descent->psd.trial_median = 0.1f;
  o.descent->psd.trial_st_dev = 0.3f;
  o.unimodal = PsdLogSearch(one, o.descent->sp, o.descent->fit, {0.001f, 1000}, {});
  return o;
}

void ExpectSame(const Outcome& got, const Outcome& expected) {
  EXPECT_TRUE(Bits(got.start, expected.start));
  EXPECT_TRUE(Bits(got.refined, expected.refined));
  EXPECT_TRUE(Bits(got.unimodal, expected.unimodal));
  for (const auto& [a, b] : {std::pair{got.bimodal.get(), expected.bimodal.get()},
                             std::pair{got.descent.get(), expected.descent.get()}}) {
    EXPECT_TRUE(onesize::SameSearchState(*a, *b));
  }
}

class ThermalDepthCacheTest : public AppTest {
 protected:
  void TearDown() override {
    ThermalDepthCache() = cache_;
    TheoryThreads() = threads_;
    theory::LaneWidth() = width_;
    AppTest::TearDown();
  }
  const bool cache_ = ThermalDepthCache();
  const int threads_ = TheoryThreads();
  const int width_ = theory::LaneWidth();
};

TEST_F(ThermalDepthCacheTest, SearchesGiveTheBitsOfTheTermComputedEveryTime) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const int width : {2, 4, 8}) {
      if (width > width_) continue;
      SCOPED_TRACE(width);
      theory::LaneWidth() = width;
      TheoryThreads() = 1;
      ThermalDepthCache() = false;
      const Outcome expected = RunSearches(c);
      EXPECT_LT(expected.start.error, 1000);
      ThermalDepthCache() = true;
      for (const int threads : {1, 5}) {
        SCOPED_TRACE(threads);
        TheoryThreads() = threads;
        // Twice: the second run finds every grid of the first one kept.
        ExpectSame(RunSearches(c), expected);
        ExpectSame(RunSearches(c), expected);
      }
    }
  }
}

// One grid under phases that differ in a single constant: each keeps its own depths.
TEST_F(ThermalDepthCacheTest, AGridUnderOtherPhasesIsWorkedOutAgain) {
  struct Change {
    const char* name;
    void (*apply)(MaterialVariables&);
  };
  const Change changes[] = {
      {"particle conductivity", [](MaterialVariables& v) { v.particle_thermal_conductivity *= 1.5f; }},
      {"medium conductivity", [](MaterialVariables& v) { v.medium_thermal_conductivity *= 0.75f; }},
      {"particle heat capacity", [](MaterialVariables& v) { v.particle_heat_capacity *= 1.25f; }},
      {"medium density", [](MaterialVariables& v) { v.medium_density *= 1.01f; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    const auto spectrum = [&](bool cache, bool changed) {
      ThermalDepthCache() = cache;
      TheoryBench b;
      Theory th = b.theory();
      FitVariables fit;
      SpectrumVariables sp;
      sp.freq_count = 18;
      FitErrorLognormal(th, sp, fit, 0.001f, 1000);  // the grid seen unchanged first
      if (changed) change.apply(b.v);
      FitErrorLognormal(th, sp, fit, 0.001f, 1000);
      return b.t.thermal_attenuation;
    };
    const auto expected = spectrum(false, true);
    EXPECT_FALSE(Bits(expected, spectrum(false, false)));
    EXPECT_TRUE(Bits(spectrum(true, true), expected));
  }
}

}  // namespace
