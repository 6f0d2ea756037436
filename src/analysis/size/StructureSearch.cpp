/*
 * Three searches that minimize the log-normal fit error against the measured spectrum.
 * PsdLogStructure descends over median, deviation and Hooke coefficient together, while
 * PsdStructure and PsdMicroviscosity each scan 100 values of one quantity with the distribution
 * held. Trial values are written into the shared Theory before each evaluation, so each search
 * must put its result back there before returning. Progress goes out through the hooks, with the
 * boxes marked busy for the length of the search.
 */
#include "analysis/size/StructureSearch.h"

namespace {

const std::vector<ResultBox> kCombinedBoxes = {{"txtLogSize"}, {"txtLogDev"}, {"lblLogErr"}, {"lblThExp"}};

}  // namespace

void PsdLogStructure(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io,
                     UnimodalResult& r) {
  // A reference, so a change to c reaches the theory at once; m and s are copies that evaluate
  // writes back before each fit.
  float& c = th.t.hooke_coefficient;
  float m = th.psd.trial_median, s = th.psd.trial_st_dev;
  const auto evaluate = [&] {
    th.psd.trial_median = m;
    th.psd.trial_st_dev = s;
    io.Evaluating();
    return FitErrorLognormal(th, sp, fit, io.dmin_box, io.dmax_box);
  };
  const auto shell = [&] { return ShellTestPasses(th.psd, th.t.shell_coefficient, th.t.shell_exponent); };

  io.Widen();
  io.Busy(kCombinedBoxes, true);
  io.Yield();
  io.Show({"txtVirial", 0}, 0, "0");
  th.t.shell_exponent = 1;
  const float startM = m, startS = s;
  // The median's step is half a percent of its start, so 2.0 moves by 0.01; the other two steps
  // are absolute.
  float hm = 0.005f * m, hs = 0.005f, hc = 0.1f;
  c = 0;
  // An alias of the caller's field: lowering b updates the reported error directly.
  float& b = r.lognormal_fit_error;
  b = evaluate();

  const PatternParam median{&m, &hm, {0.001, 1000}, LeaveRule::Stop, true, {}};
  const PatternParam deviation{&s, &hs, {0.01, 0.8, true}, LeaveRule::Undo, true, {}};
  // c may not go below 0, nor past kHookeLimit: a spectrum whose loss no structure meets would
  // otherwise drive c up for minutes.
  const auto leavesRange = [&] {
    if (c < 0) {
      c = 0;
      return true;
    }
    // The margin absorbs rounding from repeated steps of 0.1, so a c that lands a shade above 10
    // is still tried. Past it the step is taken back: 10.1 returns to 10.
    if (c > kHookeLimit + 1e-3f) {
      c -= hc;
      return true;
    }
    return false;
  };
  for (;;) {
    io.Yield();
    const StepOutcome om = PatternStep(median, b, evaluate, shell);
    if (om == StepOutcome::DescentEnds) break;
    const StepOutcome os = PatternStep(deviation, b, evaluate, shell);
    bool movedC = false;
    c += hc;
    if (leavesRange()) break;
    float e = evaluate();
    if (e < b) {
      b = e;
      movedC = true;
    } else {
      // Tries the other side of the old value: from 1.0 a failed 1.1 leads to 0.9, and if that
      // fails too c returns to 1.0. The reversed sign stays, so the next round goes down first.
      hc = -hc;
      c += 2 * hc;
      // In the first round a failed 0.1 leads to -0.1, which resets c to 0 and ends the descent.
      if (leavesRange()) break;
      e = evaluate();
      if (e < b) {
        b = e;
        movedC = true;
      } else {
        c -= hc;
        if (leavesRange()) break;
      }
    }
    io.Show({"txtLogSize"}, m, "0.0000");
    io.Show({"txtLogDev"}, s, "0.000");
    io.Show({"lblLogErr"}, 100 * double(b), "0.0");
    io.Show({"txtVirial", 0}, c, "0.0");
    // The search ends after a full round in which none of the three values improved the fit.
    if (om != StepOutcome::Improved && os != StepOutcome::Improved && !movedC) break;
    io.Yield();
  }
  if (c <= 0) {
    // The start comes back with its own error, not the lowest of the descent.
    m = startM;
    s = startS;
    b = evaluate();
    io.Show({"txtLogSize"}, m, "0.0000");
    io.Show({"txtLogDev"}, s, "0.000");
    io.Show({"lblLogErr"}, 100 * double(b), "0.0");
  }
  r.lognormal_median = m;
  r.lognormal_st_dev = s;
  if (r.lognormal_median < 0) r.lognormal_median = 0.001f;
  // The last evaluation may have been a rejected trial, so the accepted pair is written back.
  th.psd.trial_median = m;
  th.psd.trial_st_dev = s;
  io.Busy(kCombinedBoxes, false);
  io.Yield();
}

void PsdStructure(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io) {
  float& c = th.t.hooke_coefficient;
  io.Widen();
  io.Busy({{"txtVirial", 0}}, true);
  th.t.shell_exponent = 1;
  float bestE = 10000, bestC = 0;
  for (int i = 1; i <= 100; ++i) {
    // Computed from the counter, so rounding does not build up over the scan: i = 37 gives 3.7.
    c = float(i) / 10;
    io.Evaluating();
    const float e = FitErrorLognormal(th, sp, fit, io.dmin_box, io.dmax_box);
    // Strictly lower, so of equal errors the smallest c wins.
    if (e < bestE) {
      bestE = e;
      bestC = c;
      io.Show({"txtVirial", 0}, bestC, "0.00");
      io.Show({"lblLogErr"}, 100 * double(bestE), "0.0");
      io.Yield();
    }
  }
  // The loop leaves c at its last trial, 10.0.
  c = bestC;
  io.Busy({{"txtVirial", 0}}, false);
}

float PsdMicroviscosity(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io) {
  io.Busy({{"txtVirial", 3}}, true);
  io.Widen();
  th.t.shell_exponent = 1;
  float bestE = 10000, bestNu = 0;
  for (int i = 1; i <= 100; ++i) {
    th.v.medium_viscosity = th.v.medium_kinematic_viscosity = float(i) / 1000;
    io.Evaluating();
    const float e = FitErrorLognormal(th, sp, fit, io.dmin_box, io.dmax_box);
    if (e < bestE) {
      bestE = e;
      bestNu = th.v.medium_kinematic_viscosity;
      // During the scan the box shows the kinematic value; the microviscosity replaces it at the
      // end.
      io.Show({"txtVirial", 3}, bestNu, "0.00");
      io.Show({"lblLogErr"}, 100 * double(bestE), "0.0");
      io.Yield();
    }
  }
  th.v.medium_kinematic_viscosity = bestNu;
  // The zeta analysis reads the dynamic viscosity later in the run: it goes with the result,
  // not with the last trial.
  th.v.medium_viscosity = bestNu * th.v.medium_density;
  // The factor 100 turns poise into centipoise: 0.01 at a density of 1 gives 1.00.
  const float mu = 100 * bestNu * th.v.medium_density;
  io.Show({"txtVirial", 3}, mu, "0.00");
  io.Busy({{"txtVirial", 3}}, false);
  return mu;
}
