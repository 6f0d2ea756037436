// The trials of a search on several cores against the same trials one after another: every
// result, the state left behind and the evaluation count the same, bit for bit.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>

#include "analysis/size/BimodalAhead.h"
#include "analysis/size/BimodalSearch.h"
#include "analysis/size/MixtureAttenuation.h"
#include "analysis/size/MonodisperseScan.h"
#include "analysis/size/OneSizeLaneCases.h"
#include "analysis/size/OrderedTrials.h"
#include "analysis/size/PointsAhead.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/SizeSearch.h"
#include "analysis/size/StartsAhead.h"
#include "platform/Prompts.h"
#include "support/Fixture.h"

namespace {

using onesize::TheoryBench;

using onesize::Bits;

using Sample = onesize::SearchSample;

// An aborted search on one thread and on eight: the same questions, `asked` of them, and the
// same state left, bit for bit. `run(threads, asked)` returns the sample it searched.
template <class Run>
void ExpectOneAndEightAbortAlike(Run run, size_t asked) {
  std::vector<QString> askedOne, askedMany;
  const auto one = run(1, askedOne);
  const auto many = run(8, askedMany);
  EXPECT_EQ(askedOne.size(), asked);
  EXPECT_EQ(askedMany, askedOne);
  EXPECT_TRUE(onesize::SameSearchState(*many, *one));
}

// What the sample's last evaluation left in theory_attenuation, `scale` times, measured.
void MeasureTheTheory(Sample& s, float scale = 1) {
  for (int i = 1; i <= 18; ++i) {
    s.sp.exp_attenuation[size_t(i)] = scale * s.t.theory_attenuation[size_t(i)];
    s.sp.exp_attenuation_sum += s.sp.exp_attenuation[size_t(i)];
  }
}

// One lognormal mode measured at 18 frequencies, `scale` times its theory.
std::unique_ptr<Sample> OneMode(float median, float stDev, float scale = 1) {
  auto s = std::make_unique<Sample>();
  s->sp.freq_count = 18;
  for (int i = 1; i <= 18; ++i) s->sp.frequency[size_t(i)] = s->freq[size_t(i)];
  s->psd.trial_median = median;
  s->psd.trial_st_dev = stDev;
  Theory th = s->theory();
  FitErrorLognormal(th, s->sp, s->fit, 0.001f, 1000);
  MeasureTheTheory(*s, scale);
  return s;
}

class OrderedTrialsTest : public AppTest {
 protected:
  void TearDown() override {
    TheoryThreads() = threads_;
    TrialsAhead() = trialsAhead_;
    AppTest::TearDown();
  }
  const int threads_ = TheoryThreads();
  const bool trialsAhead_ = TrialsAhead();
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
    const auto sample = [&] {
      auto s = std::make_unique<Sample>();
      s->v.medium_kinematic_viscosity = c.kinematic;
      s->v.mixture_kind = c.mixtureKind;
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
      MeasureTheTheory(*s);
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
      EXPECT_TRUE(onesize::SameSearchState(*many, *one));
    }
  }
}

// A box a trial needs (the scattering term's failure) is never shown by a trial run ahead:
// the boxes come in the order of the trials, and the operator's Abort leaves the state the
// order leaves.
TEST_F(OrderedTrialsTest, BoxesOfTrialsComeInTheirOrder) {
  const auto run = [&](int threads, std::vector<QString>& asked) {
    auto s = std::make_unique<Sample>();
    s->sp.freq_count = 18;
    for (int i = 1; i <= 18; ++i) s->sp.exp_attenuation[size_t(i)] = 0.1f * float(i);
    s->sp.exp_attenuation_sum = 17.1f;
    s->v.mixture_sound_speed = 0;  // the scattering term's wavelength fails: a box each time
    auto op = std::make_shared<prompts::ScriptedOperator>();
    for (int k = 0; k < 40; ++k) op->answer(prompts::Ignore);
    op->answer(prompts::Abort);
    prompts::Install(op);
    TheoryThreads() = threads;
    BimodalInput in;
    Theory th = s->theory();
    bool aborted = false;
    try {
      PsdBiSelectStart(th, s->sp, s->fit, in);
    } catch (const RunAborted&) {
      aborted = true;
    }
    EXPECT_TRUE(aborted);
    for (const prompts::Prompt& p : op->asked()) asked.push_back(p.text);
    prompts::Install(nullptr);
    return s;
  };
  ExpectOneAndEightAbortAlike(run, 41u);
}

// The general search's three starts computed ahead on the cores and taken in their turn:
// each start's result, its window steps in order, the state left behind and the count are
// those of the starts one after another; a start whose inputs or first evaluation would
// differ from what was computed runs again in its turn.
TEST_F(OrderedTrialsTest, TheUnimodalStartsAheadAreTheStartsInOrder) {
  struct Case {
    const char* name;
    float scale;           // of the measured spectrum: a tiny one keeps every error above 100,
                           // so the later starts begin where the one before ended
    bool restricted;
    float laterDmin;       // the lower size box from the second start on (0: as the first's)
    bool hooke;            // the Hooke coefficient (0.1) joins the drag
    float laterHooke;      // the coefficient from the second start on (0: as before)
    int taken;             // starts that take what was computed ahead
    float bimodalDev = 0;  // left by an earlier search; each start ends with none
  };
  const Case cases[] = {
      {"a measured log-normal", 1, true, 0, false, 0, 3},
      {"the limits released", 1, false, 0, false, 0, 3},
      {"the Hooke term throughout", 1, true, 0, true, 0, 3},
      {"a bimodal deviation before the starts", 1, true, 0, false, 0, 3, 0.2f},
      {"every error above 100", 1e-6f, true, 0, false, 0, 1},
      {"the size box changed after the first start", 1, true, 0.01f, false, 0, 1},
      {"a drag term changed after the first start", 1, true, 0, true, 0.3f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sample = [&] {
      auto s = OneMode(0.5f, 0.15f, c.scale);
      s->t.hooke_coefficient = c.hooke ? 0.1f : 0;
      s->psd.bimodal_dev = c.bimodalDev;
      return s;
    };
    struct Seen {
      std::vector<std::vector<float>> steps;  // kind, values, in order
      std::vector<UnimodalResult> results;
    };
    UnimodalResult before;
    before.lognormal_median = 0.7f;
    before.lognormal_st_dev = 0.2f;
    before.lognormal_fit_error = 0.5f;
    const std::vector<std::pair<float, float>> trials = StartTrials(0.45f, false);
    // The engine's turns: each start from where the one before left off.
    const auto starts = [&](Sample& s, StartsAhead* ahead, Seen& seen) {
      UnimodalResult previous = before;
      for (int k = 0; k < 3; ++k) {
        UnimodalInput in;
        in.dmin_box = k > 0 && c.laterDmin > 0 ? c.laterDmin : 0.001f;
        in.dmax_box = 1000;
        in.restricted = c.restricted;
        in.mark = [&](bool searching) { seen.steps.push_back({0, searching ? 1.0f : 0.0f}); };
        in.show = [&](float P, float sd, float e) { seen.steps.push_back({1, P, sd, e}); };
        in.yield = [&] { seen.steps.push_back({2}); };
        s.psd.trial_median = trials[size_t(k)].first;
        s.psd.trial_st_dev = trials[size_t(k)].second;
        Theory th = s.theory();
        th.options.addHooke = c.hooke;
        if (k > 0 && c.laterHooke > 0) s.t.hooke_coefficient = c.laterHooke;
        previous = ahead ? ahead->search(k, th, s.sp, s.fit, in, previous) : PsdLogSearch(th, s.sp, s.fit, in, previous);
        seen.results.push_back(previous);
      }
    };
    TheoryThreads() = 1;
    auto one = sample();
    Seen inOrder;
    starts(*one, nullptr, inOrder);
    ASSERT_GT(inOrder.steps.size(), 30u);
    // The last pass with each start's own trials ahead too, on what the starts leave free.
    for (const auto& [threads, trialsAhead] : {std::pair{1, false}, {3, false}, {8, false}, {8, true}}) {
      SCOPED_TRACE(threads);
      SCOPED_TRACE(trialsAhead);
      TheoryThreads() = threads;
      TrialsAhead() = trialsAhead;
      auto many = sample();
      UnimodalInput in;
      in.dmin_box = 0.001f;
      in.dmax_box = 1000;
      in.restricted = c.restricted;
      Theory th = many->theory();
      th.options.addHooke = c.hooke;
      StartsAhead ahead(th, many->sp, many->fit, in, before, trials);
      Seen seen;
      starts(*many, &ahead, seen);
      EXPECT_EQ(ahead.taken(), threads == 1 ? 0 : c.taken);
      EXPECT_EQ(seen.steps, inOrder.steps);
      ASSERT_EQ(seen.results.size(), 3u);
      for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(Bits(seen.results[k], inOrder.results[k])) << k;
      EXPECT_TRUE(onesize::SameSearchState(*many, *one));
    }
  }
}

// A window step that throws while a start's steps are replayed leaves the state where the
// start in order was when that step threw.
TEST_F(OrderedTrialsTest, AStepThatThrowsInAStartTakenAheadLeavesTheOrdersState) {
  const auto sample = [] {
    auto s = std::make_unique<Sample>();
    s->sp.freq_count = 18;
    Theory th = s->theory();
    s->psd.trial_st_dev = 0.15f;
    FitErrorLognormal(th, s->sp, s->fit, 0.001f, 1000);
    MeasureTheTheory(*s);
    return s;
  };
  const std::vector<std::pair<float, float>> trials = StartTrials(0.45f, false);
  for (const int thrownAt : {1, 17, 60}) {
    SCOPED_TRACE(thrownAt);
    const auto starts = [&](Sample& s, StartsAhead* ahead) {
      int turns = 0;
      UnimodalResult previous;
      try {
        for (int k = 0; k < 3; ++k) {
          UnimodalInput in;
          in.dmin_box = 0.001f;
          in.dmax_box = 1000;
          in.yield = [&] {
            if (++turns == thrownAt) throw RunAborted{};
          };
          s.psd.trial_median = trials[size_t(k)].first;
          s.psd.trial_st_dev = trials[size_t(k)].second;
          Theory th = s.theory();
          previous = ahead ? ahead->search(k, th, s.sp, s.fit, in, previous) : PsdLogSearch(th, s.sp, s.fit, in, previous);
        }
      } catch (const RunAborted&) {
        return turns;
      }
      return -1;
    };
    TheoryThreads() = 1;
    auto one = sample();
    ASSERT_EQ(starts(*one, nullptr), thrownAt);
    TheoryThreads() = 8;
    auto many = sample();
    UnimodalInput in;
    in.dmin_box = 0.001f;
    in.dmax_box = 1000;
    StartsAhead ahead(many->theory(), many->sp, many->fit, in, {}, trials);
    EXPECT_EQ(starts(*many, &ahead), thrownAt);
    EXPECT_GE(ahead.taken(), 1);
    EXPECT_TRUE(onesize::SameSearchState(*many, *one));
  }
}

// The serial start (the longest of the three, from 0.1 micron) with its trials on the cores
// against the same start on one: the result, its window steps in order, the state left
// behind and the count, bit for bit; with the limits released, the Hooke term, a spectrum no
// trial fits within 100 %, and an emulsion, whose median starts at 1 micron.
TEST_F(OrderedTrialsTest, TheSerialStartOnTheCoresIsTheStartOnOneCore) {
  struct Case {
    const char* name;
    float scale;  // of the measured spectrum
    bool restricted;
    bool hooke;
    bool emulsion;
    int64_t leastEvaluations;
  };
  const Case cases[] = {{"a measured log-normal", 1, true, false, false, 300},
                        {"the limits released", 1, false, false, false, 300},
                        {"the Hooke term", 1, true, true, false, 300},
                        {"every error above 100", 1e-6f, true, false, false, 5},
                        {"an emulsion", 1, true, false, true, 100}};
  const std::vector<std::pair<float, float>> trials = StartTrials(0.45f, false);
  TrialsAhead() = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto search = [&](Sample& s, std::vector<std::vector<float>>& steps) {
      s.t.hooke_coefficient = c.hooke ? 0.1f : 0;
      s.v.emulsion_flag = c.emulsion ? 1 : 0;
      s.psd.trial_median = trials[2].first;
      s.psd.trial_st_dev = trials[2].second;
      UnimodalInput in;
      in.dmin_box = 0.001f;
      in.dmax_box = 1000;
      in.restricted = c.restricted;
      in.mark = [&](bool searching) { steps.push_back({0, searching ? 1.0f : 0.0f}); };
      in.show = [&](float P, float sd, float e) { steps.push_back({1, P, sd, e}); };
      in.yield = [&] { steps.push_back({2}); };
      Theory th = s.theory();
      th.options.addHooke = c.hooke;
      return PsdLogSearch(th, s.sp, s.fit, in, {});
    };
    TheoryThreads() = 1;
    auto one = OneMode(0.5f, 0.15f, c.scale);
    std::vector<std::vector<float>> inOrder;
    const UnimodalResult expected = search(*one, inOrder);
    ASSERT_GE(one->fit.fit_evaluations, c.leastEvaluations);
    for (int threads : {3, 8}) {
      SCOPED_TRACE(threads);
      TheoryThreads() = threads;
      auto many = OneMode(0.5f, 0.15f, c.scale);
      std::vector<std::vector<float>> steps;
      EXPECT_TRUE(Bits(search(*many, steps), expected));
      EXPECT_EQ(steps, inOrder);
      EXPECT_TRUE(onesize::SameSearchState(*many, *one));
    }
  }
}

// Trials computed ahead and taken in turn, against each evaluated in order: a walk along a
// line that turns back where the line was expected to go on, one whose trials all come as
// expected, and one that changes the drag between two trials (nothing computed before it is
// taken after).
TEST_F(OrderedTrialsTest, TrialsComputedAheadAreTakenOnlyFromTheStateTheyWereComputedFrom) {
  struct Case {
    const char* name;
    int turnAt;    // the walk turns back after this many trials (0: never)
    int changeAt;  // the Hooke coefficient changes before this trial (0: never)
  };
  const Case cases[] = {{"straight on", 0, 0}, {"turning back", 9, 0}, {"the drag changed midway", 0, 11}};
  const float step = 0.01f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto walk = [&](Sample& s, PointsAhead* ahead) {
      std::vector<float> errors;
      Theory th = s.theory();
      th.options.addHooke = true;
      float P = 0.3f, d = step;
      for (int i = 0; i < 40; ++i) {
        if (i == c.turnAt) d = -d;
        if (c.changeAt && i == c.changeAt) s.t.hooke_coefficient = 0.2f;
        P += d;
        th.psd.trial_median = P;
        th.psd.trial_st_dev = 0.2f;
        const float dP = d;
        errors.push_back(ahead ? ahead->evaluate(th, s.fit,
                                                 [dP](std::vector<TrialPoint>& points, size_t count) {
                                                   while (points.size() < count)
                                                     points.push_back({points.back().median + dP, 0.2f});
                                                 })
                               : FitErrorLognormal(th, s.sp, s.fit, 0.001f, 1000));
      }
      return errors;
    };
    TheoryThreads() = 1;
    auto one = OneMode(0.5f, 0.15f);
    const std::vector<float> expected = walk(*one, nullptr);
    for (int threads : {3, 8}) {
      SCOPED_TRACE(threads);
      TheoryThreads() = threads;
      auto many = OneMode(0.5f, 0.15f);
      PointsAhead ahead(many->sp, 0.001f, 1000);
      const std::vector<float> got = walk(*many, &ahead);
      ASSERT_EQ(got.size(), expected.size());
      for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Bits(got[i], expected[i])) << i;
      EXPECT_GT(ahead.taken(), 20);
      EXPECT_TRUE(onesize::SameSearchState(*many, *one));
    }
  }
}

// The serial start's boxes (the scattering term's failure, Ignore each time) come in the
// order of its trials with its trials on the cores, and the operator's Abort leaves the
// state the order leaves.
TEST_F(OrderedTrialsTest, TheSerialStartsBoxesComeInTheOrderOfItsTrials) {
  const auto run = [&](int threads, std::vector<QString>& asked) {
    auto s = OneMode(0.5f, 0.15f);
    s->v.mixture_sound_speed = 0;  // the scattering term's wavelength fails: a box each time
    auto op = std::make_shared<prompts::ScriptedOperator>();
    for (int k = 0; k < 60; ++k) op->answer(prompts::Ignore);
    op->answer(prompts::Abort);
    prompts::Install(op);
    TheoryThreads() = threads;
    TrialsAhead() = true;
    s->psd.trial_median = 0.1f;
    s->psd.trial_st_dev = 0.3f;
    UnimodalInput in;
    in.dmin_box = 0.001f;
    in.dmax_box = 1000;
    Theory th = s->theory();
    bool aborted = false;
    try {
      PsdLogSearch(th, s->sp, s->fit, in, {});
    } catch (const RunAborted&) {
      aborted = true;
    }
    EXPECT_TRUE(aborted);
    for (const prompts::Prompt& p : op->asked()) asked.push_back(p.text);
    prompts::Install(nullptr);
    return s;
  };
  ExpectOneAndEightAbortAlike(run, 61u);
}

// The monodisperse scan's diameters on the cores: the same best size, state, count and file,
// and a turn of the event loop that aborts leaves the state and the file the order leaves.
TEST_F(OrderedTrialsTest, TheMonodisperseScanOnTheCoresIsTheOneCoreScan) {
  const auto sample = [] { return OneMode(0.4f, 0.1f); };
  const auto file = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  for (const int abortAt : {0, 1, 5}) {
    SCOPED_TRACE(abortAt);
    const auto scan = [&](Sample& s, const QString& name, MonoScanResult& r) {
      MonoScanInput in{0.01f, 100, 0, QDir(dataFolder()).filePath(name)};
      int turns = 0;
      in.yield = [&] {
        if (++turns == abortAt) throw RunAborted{};
      };
      Theory th = s.theory();
      try {
        r = CalculationMonodisperse(th, s.sp, s.fit, in);
      } catch (const RunAborted&) {
        return false;
      }
      return true;
    };
    TheoryThreads() = 1;
    auto one = sample();
    MonoScanResult expected;
    const bool whole = scan(*one, "one.dat", expected);
    EXPECT_EQ(whole, abortAt == 0);
    for (int threads : {3, 8}) {
      SCOPED_TRACE(threads);
      TheoryThreads() = threads;
      auto many = sample();
      MonoScanResult got;
      EXPECT_EQ(scan(*many, "many.dat", got), whole);
      EXPECT_TRUE(Bits(got, expected));
      EXPECT_TRUE(onesize::SameSearchState(*many, *one));
      const QByteArray written = file(QDir(dataFolder()).filePath("many.dat"));
      EXPECT_EQ(written, file(QDir(dataFolder()).filePath("one.dat")));
      if (whole) EXPECT_EQ(written.count('\n'), 1000);
    }
  }
}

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
  MeasureTheTheory(*s);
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

struct StagesSeen {
  std::vector<std::vector<float>> steps;
  BimodalBest scan, refined;
  bool aborted = false;
};

// The search's order: three starts, the best start's trial, the scan, the refinement.
StagesSeen Search(Sample& s, const Changes& c, bool ahead) {
  StagesSeen seen;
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

// The bimodal scan and refinement computed beside the unimodal starts against the starts,
// the scan and the refinement one after another: whether what was computed ahead is taken or
// the turn finds something changed and computes it again.
TEST_F(OrderedTrialsTest, TheBimodalStagesComputedBesideTheStartsAreTheStagesInOrder) {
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
    StagesSeen inOrder = Search(*one, c.changes, false);
    EXPECT_EQ(inOrder.aborted, c.changes.abortAtBimodalTurn > 0);
    if (!inOrder.aborted) EXPECT_LT(inOrder.refined.error, 1000);
    for (int threads : {1, 3, 8}) {
      SCOPED_TRACE(threads);
      TheoryThreads() = threads;
      auto many = TwoModes();
      StagesSeen seen = Search(*many, c.changes, true);
      ASSERT_FALSE(seen.steps.empty());
      EXPECT_EQ(seen.steps.back(), (std::vector<float>{100, float(threads == 1 ? 0 : c.taken)}));
      seen.steps.pop_back();
      EXPECT_EQ(seen.steps, inOrder.steps);
      EXPECT_EQ(seen.aborted, inOrder.aborted);
      EXPECT_TRUE(Bits(seen.scan, inOrder.scan));
      EXPECT_TRUE(Bits(seen.refined, inOrder.refined));
      EXPECT_TRUE(onesize::SameSearchState(*many, *one));
    }
  }
}

}  // namespace
