/*
 * Fits a log-normal median and deviation and the scatter coefficient by repeated probing.
 * PsdLogScatter starts at coefficient 1, searches size, coefficient and size again, and may end
 * with the grid; with scatterOnly the two size searches are left out. All stages share the point,
 * the signed steps and the best error B of one ScatterFit, so B must belong to the current point
 * before a search compares against it.
 */
#include "analysis/size/ScatterSearch.h"

#include <cmath>

#include "platform/ScopeExit.h"

const std::vector<ResultBox> kScatterBoxes = {{"txtLogSize"}, {"txtLogDev"}, {"lblLogErr"}, {"txtScatterAdjust"}};

namespace {

// The pattern step, except that a mirror probe outside a Stop range ends the search as a
// forward one does; x then stands at its start, the point last kept.
StepOutcome ProbePair(const PatternParam& p, float& best, const std::function<float()>& evaluate,
                      const std::function<bool()>& shell) {
  const float start = *p.x, h0 = *p.h;
  const StepOutcome o = PatternStep(p, best, evaluate, shell);
  // Tests the point the changed step leads to: from a median of 0.05 with the step now -0.1 it is
  // -0.05, below 0.001, so the search ends.
  if (o == StepOutcome::Kept && p.rule == LeaveRule::Stop && *p.h != h0 && !p.range.contains(start + *p.h))
    return StepOutcome::DescentEnds;
  return o;
}

}  // namespace

float ScatterFit::evaluate() {
  th.psd.trial_median = S;
  th.psd.trial_st_dev = W;
  io.Evaluating();
  return FitErrorLognormal(th, sp, fit, io.dmin_box, io.dmax_box);
}

StepOutcome ScatterFit::medianPair() {
  const PatternParam p{&S, &hS, {0.001, 1000}, LeaveRule::Stop, true, {}};
  return ProbePair(
      p, B, [this] { return evaluate(); },
      [this] { return ShellTestPasses(th.psd, th.t.shell_coefficient, th.t.shell_exponent); });
}

StepOutcome ScatterFit::deviationPair() {
  // With Undo, ProbePair never turns a kept point into an end, so jointSearch does not test this
  // pair for one.
  const PatternParam p{&W, &hW, {0.01, 0.8, true}, LeaveRule::Undo, true, {}};
  return ProbePair(
      p, B, [this] { return evaluate(); },
      [this] { return ShellTestPasses(th.psd, th.t.shell_coefficient, th.t.shell_exponent); });
}

StepOutcome ScatterFit::coefficientPair() {
  const PatternParam p{&C(), &hC, {0, std::numeric_limits<double>::infinity()}, LeaveRule::Stop, false, {}};
  const StepOutcome o = ProbePair(p, B, [this] { return evaluate(); }, {});
  if (o == StepOutcome::DescentEnds) C() = 1;
  return o;
}

void ScatterFit::show(float error) {
  io.Show({"txtLogSize"}, S, "0.0000");
  io.Show({"txtLogDev"}, W, "0.000");
  io.Show({"lblLogErr"}, 100 * double(error), "0.0");
  io.Show({"txtScatterAdjust"}, C(), "0.000");
}

void ScatterFit::jointSearch(bool withC) {
  for (;;) {
    io.Yield();
    const StepOutcome oS = medianPair();
    if (oS == StepOutcome::DescentEnds) return;
    const StepOutcome oW = deviationPair();
    StepOutcome oC = StepOutcome::Kept;
    if (withC) {
      io.Widen();
      oC = coefficientPair();
      if (oC == StepOutcome::DescentEnds) return;
    }
    show(B);
    // Without the coefficient pair oC is still Kept, so it cannot prolong the cycle.
    if (oS != StepOutcome::Improved && oW != StepOutcome::Improved && oC != StepOutcome::Improved) return;
  }
}

void ScatterFit::coefficientSearch(bool showing) {
  for (;;) {
    io.Yield();
    const StepOutcome o = coefficientPair();
    if (o == StepOutcome::DescentEnds) return;
    if (showing) show(B);
    if (o != StepOutcome::Improved) return;
  }
}

void ScatterFit::gridRefinement(bool fitC, UnimodalResult& r) {
  // The pass counter steps by two: i = 1 and 3. A window's lower end is never tried.
  for (int i = 1; i <= 3; i += 2) {
    // The half-width is 1/4 of the centre, then 1/12: a median of 3 is first tried from 2.4 to
    // 3.75 in steps of 0.15.
    const float h = 1.0f / float(4 * i);
    // The centre comes from r, so the caller must have stored its point there first.
    const float Sc = r.lognormal_median, Cc = C();
    const float sLow = Sc * (1 - h), sHigh = Sc * (1 + h);
    // Unlike the other two windows this one stays fixed in both passes, tried from 0.049 to 0.6 in
    // steps of 0.019.
    const float wLow = 0.03f, wHigh = 0.6f;
    const float cLow = Cc * (1 - h), cHigh = Cc * (1 + h);
    float bestS = Sc, bestW = r.lognormal_st_dev, bestC = Cc, bestE = B;
    const auto tryPoint = [&] {
      const float e = evaluate();
      if (e < bestE) {
        bestE = e;
        bestS = S;
        bestW = W;
        bestC = C();
      }
    };
    for (int j = 1; j <= 10; ++j) {
      S = sLow + (sHigh - sLow) * float(j) / 10;
      for (int k = 1; k <= 30; ++k) {
        W = wLow + (wHigh - wLow) * float(k) / 30;
        if (fitC) {
          for (int m = 1; m <= 10; ++m) {
            C() = cLow + (cHigh - cLow) * float(m) / 10;
            tryPoint();
          }
        } else {
          tryPoint();
        }
        // The boxes show the point just tried beside the best error so far.
        show(bestE);
        io.Yield();
      }
    }
    // The loops leave the last point tried, so the best one is put back; it is the centre when
    // nothing beat B.
    S = bestS;
    W = bestW;
    C() = bestC;
    r.lognormal_median = S;
    r.lognormal_st_dev = W;
    B = bestE;
  }
}

void PsdLogScatter(Theory& th, SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io, const ScatterOptions& o,
                   UnimodalResult& r) {
  ScatterFit f{th, sp, fit, io};
  io.Busy(kScatterBoxes, true);
  io.Yield();
  if (o.scatterOnly) {
    f.S = o.box_median;
    f.W = o.box_dev;
  }
  f.C() = 1.0f;
  f.B = f.evaluate();

  if (!o.scatterOnly) {
    // The first joint search sees the low end of the spectrum only; the record's count
    // comes back however the search is left.
    const ScopeExit restore([&sp, saved = sp.freq_count] { sp.freq_count = saved; });
    if (sp.freq_count > 7) sp.freq_count = 7;
    f.jointSearch(false);
  }

  // The error over the cut spectrum does not compare with one over the full count, so B is taken
  // afresh.
  f.B = f.evaluate();
  r.lognormal_median = f.S;
  r.lognormal_st_dev = f.W;
  f.coefficientSearch(true);

  if (!o.scatterOnly) f.jointSearch(false);
  r.lognormal_median = f.S;
  r.lognormal_st_dev = f.W;
  io.Yield();

  if (o.automatic || th.v.scatter_fitted_flag != 1) {
    io.Widen();
    f.gridRefinement(true, r);
  }

  f.show(f.B);
  r.lognormal_median = f.S;
  r.lognormal_st_dev = f.W;
  r.lognormal_fit_error = f.B;
  // evaluate left the last probe here, which need not be the point kept.
  th.psd.trial_median = f.S;
  th.psd.trial_st_dev = f.W;
  io.Busy(kScatterBoxes, false);
  io.Yield();
}
