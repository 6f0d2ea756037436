// The quadrature mixer's fit on tables built from known waves.
#include <gtest/gtest.h>

#include <cmath>

#include "calibration/wizards/QuadFit.h"

namespace {

using namespace quadfit;

// The fit's window as each test scripts it; what a test leaves unset does what the stand-in does.
struct ScriptedWindow final : NullFitWindow {
  std::function<void(const RowCharts&)> onRow;
  std::function<void(int)> onIteration;
  std::function<void()> onListCleared;
  std::function<void(int, double, float, float, float)> onListRow;
  std::function<bool()> onTurn;
  std::function<float()> onRandom;
  void row(const RowCharts& r) override {
    if (onRow) onRow(r);
  }
  void iteration(int k) override {
    if (onIteration) onIteration(k);
  }
  void listCleared() override {
    if (onListCleared) onListCleared();
  }
  void listRow(int f, double freq, float gain, float phase, float error) override {
    if (onListRow) onListRow(f, freq, gain, phase, error);
  }
  // With no script the answer is true, which lets the fit run on; false is the request to stop.
  bool turn() override { return onTurn ? onTurn() : true; }
  float random() override { return onRandom ? onRandom() : NullFitWindow::random(); }
};

// Rows 1..6 of s = gain sin((g + 2.4) w), c = cos((g + 2.4 - phase P / 360) w), w = 2 pi / P.
Tables KnownWaves(float gain, float phaseDeg, float period = 10) {
  Tables t;
  Simulation sim;
  sim.period = period;
  sim.ampBal = gain;
  sim.phaseBal = phaseDeg;
  // Noise is off and the draw below is constant, so the tables are exact waves, the same on each
  // call, and the tolerances of the tests measure the fit alone.
  sim.noise = 0;
  Simulate(t, sim, [] { return 0.5f; });
  return t;
}

// Frequencies are counted from 1: freqMhz has a filler in slot 0, so fnum 7 needs eight entries.
// Seven frequencies give six fitted rows, the 6 that the tests expect in Result::rows.
Input SevenByTwentyOne() {
  Input in;
  in.gnum = 21;
  in.fnum = 7;
  in.freqMhz = {0, 3.0, 3.00167, 3.00333, 3.005, 3.00667, 3.00833, 3.01};
  return in;
}

struct Known {
  float gain, phaseDeg;
};

TEST(QuadFit, GainAndPhaseOfKnownWavesComeBackPerRowAndAveraged) {
  for (const Known k : {Known{0.9f, 3}, Known{1.08f, -4}, Known{1.0f, 0}}) {
    Tables t = KnownWaves(k.gain, k.phaseDeg);
    std::vector<int> listed;
    ScriptedWindow cb;
    cb.onListRow = [&](int f, double, float, float, float) { listed.push_back(f); };
    // Dropping the earlier rows at each clear leaves the last iteration's alone in the vector.
    // Without it, a fit of several iterations would leave a longer list than the one compared
    // below.
    cb.onListCleared = [&] { listed.clear(); };
    const Result r = Fit(t, SevenByTwentyOne(), cb);
    ASSERT_EQ(r.outcome, Result::Outcome::Fitted);
    EXPECT_EQ(r.rows, 6);
    // Index 0 holds the means over the rows, so starting at 0 checks the averages with the same
    // tolerances as rows 1 to 6.
    for (int f = 0; f <= 6; ++f) {
      EXPECT_NEAR(r.GainBal[f], k.gain, 0.01) << k.gain << " row " << f;
      // The phase balance carries the sign opposite to the one the constant stores.
      EXPECT_NEAR(r.PhaseBal[f], k.phaseDeg, 0.3) << k.phaseDeg << " row " << f;
    }
    EXPECT_LT(r.FitError[0], 1.0);
    EXPECT_TRUE(r.accepted);
    // The list holds the last iteration's rows and its means.
    EXPECT_EQ(listed, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
  }
}

TEST(QuadFit, SimulatedDefaultsAreAcceptedNearTheirSettings) {
  Tables t;
  Input in = SevenByTwentyOne();
  in.sim.on = true;
  ScriptedWindow cb;
  unsigned seed = 7;
  // A fixed seed gives the same noise on each run. The shift drops the generator's weak low bits
  // and keeps 24, which a float holds exactly; divided by 2^24 they lie from 0 up to, but not at,
  // 1.
  cb.onRandom = [&] {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xFFFFFF) / 16777216.0f;
  };
  const Result r = Fit(t, in, cb);
  ASSERT_EQ(r.outcome, Result::Outcome::Fitted);
  EXPECT_NEAR(r.GainBal[0], 0.9, 0.02);
  EXPECT_NEAR(-r.PhaseBal[0], -3, 0.6);
  EXPECT_NEAR(r.FitError[0], 1.0, 0.6);
  EXPECT_TRUE(r.accepted);
  EXPECT_NE(t.s[3][7], 0.0f) << "the simulation writes the tables";
}

TEST(QuadFit, TrialCountsOfEachPassFollowTheSinglePrecisionCounters) {
  const Tables t = KnownWaves(0.9f, 3);
  // The crossing found in the sine row is handed to both fits, the cosine's as well, so the two
  // searches start from the same gap.
  const int i = UpwardCrossing(t.s[1].data(), 2, 21);
  const WaveFit sine = FitWave(Wave::Sine, t.s[1].data(), 21, i, 6.28318f / 10, 0.9f, 1, 5, nullptr, nullptr);
  ASSERT_EQ(sine.trialsPerPass.size(), 5u);
  // Counts are compared exactly because a float counter that adds up its step can run one trial
  // more or fewer than decimal arithmetic suggests. Changing the counters to double or int can
  // change the 864 trials here and the cosine's 333.
  EXPECT_EQ(sine.trialsPerPass[0], 96 * 9);
  const WaveFit cosine = FitWave(Wave::Cosine, t.c[1].data(), 21, i, 6.28318f / 10, 1, 1, 1, nullptr, nullptr);
  EXPECT_EQ(cosine.trialsPerPass, std::vector<int>{37 * 9});
  // Later passes try about 21 factors by 21 shifts.
  for (size_t p = 1; p < sine.trialsPerPass.size(); ++p) {
    // 21 by 21 is 441 trials; the bounds 400 and 484 allow one step more or fewer in each
    // direction, as rounding of the narrowed ranges may give.
    EXPECT_GE(sine.trialsPerPass[p], 20 * 20) << p;
    EXPECT_LE(sine.trialsPerPass[p], 22 * 22) << p;
  }
}

TEST(QuadFit, AnEqualErrorDoesNotReplaceTheBestTrial) {
  // With omega 0 every sine trial is the wave 0: all errors are equal, and the first stands.
  float data[22] = {};
  // The samples repeat 0, 1, -1, so the zero wave misses them by the same nonzero error in each
  // trial.
  for (int g = 1; g <= 21; ++g) data[g] = float(g % 3) - 1;
  int improvements = 0;
  const WaveFit fit = FitWave(Wave::Sine, data, 21, 4, 0, 1, 1, 3, [&](float, float) { ++improvements; }, nullptr);
  // The first trial improves on the starting value and nothing after it does, in any of the three
  // passes. A comparison that accepted equal errors would count more and move the three values
  // below away from the first trial's.
  EXPECT_EQ(improvements, 1);
  EXPECT_FLOAT_EQ(fit.k, 0.2f);
  EXPECT_FLOAT_EQ(fit.sigma, -2.0f);
  EXPECT_FLOAT_EQ(fit.offset, -6.0f);
}

TEST(QuadFit, StopRuleAndIterationLimit) {
  // The same errors go on at iteration 49 and stop at 50, which fixes the limit. At iteration 10 a
  // change of 0.005 or of 0 stops the fit and one of 0.02 does not, so the threshold lies between
  // them.
  struct Case {
    int iteration;
    float error, previous;
    bool again;
  } cases[] = {{1, 5, 1000, true}, {49, 5, 4, true}, {50, 5, 4, false}, {10, 5, 5.005f, false},
               {10, 5.02f, 5, true}, {10, 5, 5, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IterateAgain(c.iteration, c.error, c.previous), c.again) << c.iteration << " " << c.error;
  // Noise alone keeps the error moving; the fit stops at the limit all the same.
  Tables t;
  unsigned seed = 3;
  for (int f = 1; f <= 6; ++f)
    for (int g = 1; g <= 21; ++g) {
      seed = seed * 1103515245u + 12345u;
      // The remainder 0 to 2000 becomes -1.000 to 1.000 in thousandths. The cast to int must come
      // before the subtraction, or remainders below 1000 would wrap to huge unsigned values.
      t.s[f][g] = float(int((seed >> 8) % 2001) - 1000) / 1000.0f;
      seed = seed * 1103515245u + 12345u;
      t.c[f][g] = float(int((seed >> 8) % 2001) - 1000) / 1000.0f;
    }
  Input in = SevenByTwentyOne();
  in.passes = 1;
  int iterations = 0;
  ScriptedWindow cb;
  cb.onIteration = [&](int k) { iterations = k; };
  const Result r = Fit(t, in, cb);
  ASSERT_EQ(r.outcome, Result::Outcome::Fitted);
  EXPECT_LE(iterations, 50);
  EXPECT_EQ(r.iterations, iterations);
}

TEST(QuadFit, AngleRuleAndRowsFitted) {
  struct Angle {
    float s, c, last, deg;
  } angles[] = {{1, 1, 0, 45}, {1, -1, 0, 135}, {-1, -1, 0, 225}, {-1, 1, 0, 315},
                {1, 0, 30, 30}, {-1, 0, 30, 30}, {0, -1, 77, 0}, {0, 0, 12, 12}};
  // The signs of sine and cosine pick the quadrant: 1, -1 gives 135. A cosine of 0 returns the
  // last angle, so 1, 0 after 30 gives 30 and not 90.
  for (const Angle& a : angles) EXPECT_NEAR(PointAngle(a.s, a.c, a.last), a.deg, 1e-3) << a.s << "," << a.c;
  // A cosine of 0 repeats the last angle inside the fit's magnitude and phase chart.
  Tables t = KnownWaves(1, 0);
  t.c[1][5] = 0;
  std::vector<float> angle;
  ScriptedWindow cb;
  cb.onRow = [&](const RowCharts& r) {
    // Row 1 is charted again in later iterations; the test for empty keeps its first chart.
    if (r.row == 1 && angle.empty()) angle = r.angleDeg;
  };
  Input in = SevenByTwentyOne();
  in.passes = 1;
  Fit(t, in, cb);
  ASSERT_EQ(angle.size(), 22u);
  // Slot 0 is unused, hence 22 entries for 21 gaps. The expected value is built from angle[4],
  // which shows that the last angle is the one of the gap before.
  EXPECT_FLOAT_EQ(angle[5], PointAngle(t.s[1][5], 0, angle[4]));
  struct Rows {
    int fnum, rows;
  } rows[] = {{18, 6}, {7, 6}, {3, 2}, {2, 1}, {1, 0}, {8, 6}};
  // One row fewer than the frequencies, and at most 6: 3 gives 2, 7 gives 6, and 8 or 18 still
  // give 6.
  for (const Rows& r : rows) EXPECT_EQ(RowsFitted(r.fnum), r.rows) << r.fnum;
}

TEST(QuadFit, DataWithoutADefinedOutcomeAreRefused) {
  struct Case {
    const char* name;
    std::function<void(Tables&, Input&)> spoil;
    const char* words;
  } cases[] = {
      {"one frequency", [](Tables&, Input& in) { in.fnum = 1; }, "fewer than two frequencies"},
      {"no upward crossing in row 3",
       [](Tables& t, Input&) {
         for (int g = 1; g <= 21; ++g) t.s[3][g] = std::fabs(t.s[3][g]);
       },
       "row 3 do not cross zero"},
      {"a crossing only at the last gap",
       [](Tables& t, Input&) {
         // The sign changes upward just between gaps 20 and 21, which leaves no samples after the
         // crossing.
         for (int g = 1; g <= 20; ++g) t.s[1][g] = -1;
         t.s[1][21] = 1;
       },
       "row 1"},
      {"cosine never above 0",
       [](Tables& t, Input&) {
         for (int g = 1; g <= 21; ++g) t.c[1][g] = -std::fabs(t.c[1][g]);
       },
       "never rise above 0"},
  };
  for (const Case& c : cases) {
    Tables t = KnownWaves(0.9f, 3);
    Input in = SevenByTwentyOne();
    // Each case spoils one thing in tables that otherwise fit, so the refusal can have no other
    // cause.
    c.spoil(t, in);
    int turns = 0;
    ScriptedWindow cb;
    cb.onTurn = [&] { return ++turns, true; };
    const Result r = Fit(t, in, cb);
    EXPECT_EQ(r.outcome, Result::Outcome::Refused) << c.name;
    EXPECT_NE(r.refusal.find(c.words), std::string::npos) << c.name << ": " << r.refusal;
    // No turn was asked for, so the refusal came before the first trial.
    EXPECT_EQ(turns, 0) << c.name;
  }
  // More gaps than the tables hold fit the 21 they hold.
  Tables t = KnownWaves(0.9f, 3);
  Input in = SevenByTwentyOne();
  in.gnum = 40;
  EXPECT_EQ(Fit(t, in).outcome, Result::Outcome::Fitted);
}

TEST(QuadFit, AFalseTurnStopsTheFitAtThatTrial) {
  Tables t = KnownWaves(0.9f, 3);
  long long turns = 0;
  ScriptedWindow cb;
  // The first 99 answers are true and the 100th is false. A count that stays at 100 shows that the
  // fit does not ask again once it has been told to stop.
  cb.onTurn = [&] { return ++turns < 100; };
  const Result r = Fit(t, SevenByTwentyOne(), cb);
  EXPECT_EQ(r.outcome, Result::Outcome::Stopped);
  EXPECT_EQ(turns, 100);
}

}  // namespace
