// The bimodal scan and refinement computed beside the unimodal starts against the three
// starts, the scan and the refinement one after another on one core: every window step,
// result, state and count the same, bit for bit, whether what was computed ahead is taken
// or the turn finds something changed and computes it again.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/size/BimodalAhead.h"
#include "analysis/size/MixtureAttenuation.h"
#include "analysis/size/OneSizeLaneCases.h"
#include "analysis/size/OrderedTrials.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/SizeSearch.h"
#include "analysis/size/StartsAhead.h"
#include "support/Fixture.h"

namespace {

using onesize::TheoryBench;

template <class T>
bool Bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class BimodalAheadTest : public AppTest {
 protected:
  void TearDown() override {
    TheoryThreads() = threads_;
    AppTest::TearDown();
  }
  const int threads_ = TheoryThreads();
};

struct Sample : TheoryBench {
  SpectrumVariables sp;
  FitVariables fit;
};

// Two modes measured: 0.21 and 2.1 micron, 30 % of the volume in the larger.
std::unique_ptr<Sample> TwoModes() {
  auto s = std::make_unique<Sample>();
  s->sp.freq_count = 18;
  for (int i = 1; i <= 18; ++i) s->sp.frequency[size_t(i)] = s->freq[size_t(i)];
  s->psd.bimodal_size1 = 0.21f;
  s->psd.bimodal_size2 = 2.1f;
  s->psd.bimodal_fraction2 = 0.3f;
  s->psd.bimodal_dev = 0.12f;
  Theory th = s->theory();
  FitErrorBimodal(th, s->sp, s->fit, std::nullopt, AttenuationBimodalMixture);
  for (int i = 1; i <= 18; ++i) {
    s->sp.exp_attenuation[size_t(i)] = s->t.theory_attenuation[size_t(i)];
    s->sp.exp_attenuation_sum += s->sp.exp_attenuation[size_t(i)];
  }
  s->psd.bimodal_size1 = 0.5f;
  return s;
}

struct Changes {
  bool keepMode1 = false;
  bool spectrumAfterStarts = false;  // a measured point moves once the starts are done
  bool scatterAtTurn = false;        // the scatter option ticked once the starts are done
  bool refineStartMoved = false;     // the refinement begins from another deviation
  int abortAtBimodalTurn = 0;        // the n-th turn of the event loop of the bimodal stages aborts
};

struct Seen {
  std::vector<std::vector<float>> steps;
  BimodalBest scan, refined;
  bool aborted = false;
};

// The search's order: three starts, the best start's trial, the scan, the refinement.
Seen Search(Sample& s, const Changes& c, bool ahead) {
  Seen seen;
  const std::vector<std::pair<float, float>> trials = StartTrials(0.45f, false);
  UnimodalInput log;
  log.dmin_box = 0.001f;
  log.dmax_box = 1000;
  log.restricted = true;
  BimodalInput bi;
  bi.keepMode1 = c.keepMode1;
  bi.mixture = AttenuationBimodalMixture;
  const float heldSize = 0.3f;

  std::unique_ptr<BimodalAhead> bimodal;
  std::unique_ptr<StartsAhead> starts;
  if (ahead) {
    bimodal = std::make_unique<BimodalAhead>(s.theory(), s.sp, s.fit, bi, heldSize);
    starts = std::make_unique<StartsAhead>(s.theory(), s.sp, s.fit, log, UnimodalResult{}, trials, bimodal.get());
  }
  UnimodalResult previous, best;
  best.lognormal_fit_error = 1e30f;
  float bestMedian = 0, bestDev = 0;
  for (int k = 0; k < 3; ++k) {
    UnimodalInput in = log;
    in.yield = [&] { seen.steps.push_back({2}); };
    s.psd.trial_median = trials[size_t(k)].first;
    s.psd.trial_st_dev = trials[size_t(k)].second;
    Theory th = s.theory();
    previous = starts ? starts->search(k, th, s.sp, s.fit, in, previous) : PsdLogSearch(th, s.sp, s.fit, in, previous);
    if (previous.lognormal_fit_error <= best.lognormal_fit_error) {
      best = previous;
      bestMedian = s.psd.trial_median;
      bestDev = s.psd.trial_st_dev;
    }
  }
  s.psd.trial_median = bestMedian;
  s.psd.trial_st_dev = bestDev;
  if (c.spectrumAfterStarts) s.sp.exp_attenuation[5] *= 1.01f;
  if (c.keepMode1) s.psd.bimodal_size1 = heldSize;
  bi.scatterAdjust = c.scatterAtTurn;
  int turns = 0;
  bi.show = [&](float P1, float P2, float F, float sd, float e) { seen.steps.push_back({1, P1, P2, F, sd, e}); };
  bi.yield = [&] {
    seen.steps.push_back({3});
    if (++turns == c.abortAtBimodalTurn) throw RunAborted{};
  };
  try {
    Theory th = s.theory();
    seen.scan = bimodal ? bimodal->selectStart(th, s.sp, s.fit, bi) : PsdBiSelectStart(th, s.sp, s.fit, bi);
    if (c.refineStartMoved) s.psd.bimodal_dev += 0.01f;
    seen.refined = bimodal ? bimodal->directions(th, s.sp, s.fit, bi) : PsdBiDirections(th, s.sp, s.fit, bi);
  } catch (const RunAborted&) {
    seen.aborted = true;
  }
  if (bimodal) seen.steps.push_back({100, float(bimodal->taken())});
  return seen;
}

TEST_F(BimodalAheadTest, TheStagesComputedBesideTheStartsAreTheStagesInOrder) {
  struct Case {
    const char* name;
    Changes changes;
    int taken;  // stages that take what was computed ahead
  };
  Case cases[] = {{"nothing changed", {}, 2},
                  {"mode 1 held", {}, 2},
                  {"the spectrum changed after the starts", {}, 0},
                  {"the scatter option ticked after the starts", {}, 0},
                  {"the refinement begun elsewhere", {}, 1},
                  {"an abort at the scan's end", {}, 1},
                  {"an abort in the refinement", {}, 2}};
  cases[1].changes.keepMode1 = true;
  cases[2].changes.spectrumAfterStarts = true;
  cases[3].changes.scatterAtTurn = true;
  cases[4].changes.refineStartMoved = true;
  cases[5].changes.abortAtBimodalTurn = 1;
  cases[6].changes.abortAtBimodalTurn = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheoryThreads() = 1;
    auto one = TwoModes();
    Seen inOrder = Search(*one, c.changes, false);
    EXPECT_EQ(inOrder.aborted, c.changes.abortAtBimodalTurn > 0);
    if (!inOrder.aborted) EXPECT_LT(inOrder.refined.error, 1000);
    for (int threads : {1, 3, 8}) {
      SCOPED_TRACE(threads);
      TheoryThreads() = threads;
      auto many = TwoModes();
      Seen seen = Search(*many, c.changes, true);
      ASSERT_FALSE(seen.steps.empty());
      EXPECT_EQ(seen.steps.back(), (std::vector<float>{100, float(threads == 1 ? 0 : c.taken)}));
      seen.steps.pop_back();
      EXPECT_EQ(seen.steps, inOrder.steps);
      EXPECT_EQ(seen.aborted, inOrder.aborted);
      EXPECT_TRUE(Bits(seen.scan, inOrder.scan));
      EXPECT_TRUE(Bits(seen.refined, inOrder.refined));
      EXPECT_TRUE(Bits(many->psd, one->psd));
      EXPECT_TRUE(Bits(many->t, one->t));
      EXPECT_TRUE(Bits(many->fit, one->fit));
    }
  }
}

}  // namespace
