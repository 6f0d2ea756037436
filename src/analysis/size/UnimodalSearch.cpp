#include "analysis/size/UnimodalSearch.h"

#include <cmath>
#include <memory>

#include "analysis/size/OrderedTrials.h"
#include "analysis/size/PointsAhead.h"

namespace {

// The steps a line has gone before the trials after them are computed ahead: most lines are
// short, and a line's end is a trial computed for nothing.
constexpr int kLongLine = 2;

// The trials a line search asks for while each one improves: the median or the deviation
// stepped on from the last.
NextTrials LineAhead(float dP, float ds) {
  return [dP, ds](std::vector<TrialPoint>& points, size_t count) {
    TrialPoint p = points.back();
    while (points.size() < count) {
      p.median += dP;
      p.dev += ds;
      points.push_back(p);
    }
  };
}

// The refinement's trials while neither median step improves and the deviation's does, as
// its own arithmetic gives them. `stage`: the last trial was the median step out (0), the
// step to the other side (1) or the deviation step (2); dP and ds as they are after it.
NextTrials RefinementAhead(int stage, float dP, float ds) {
  return [stage, dP, ds](std::vector<TrialPoint>& points, size_t count) {
    float P = points.back().median, s = points.back().dev, d = dP;
    for (int k = stage; points.size() < count; k = (k + 1) % 3) {
      if (k == 0) {
        d = -d;
        P += 2 * d;
      } else if (k == 1) {
        P -= d;
        s += ds;
      } else {
        P += d;
      }
      points.push_back({P, s});
    }
  };
}

struct Search {
  Theory& th;
  const SpectrumVariables& sp;
  FitVariables& fit;
  const UnimodalInput& in;
  PointsAhead* ahead = nullptr;
  float P = 0, s = 0, Pmin = 0.001f;
  float E = 0;  // the last evaluation's error
  bool freeBelow = false;

  bool outOfRange() const { return P > 1000 || P < Pmin; }
  bool blocked() const { return freeBelow && in.restricted && LowerMedianLimit(s) > P; }
  bool stop() const { return outOfRange() || blocked(); }
  // `next`: the trials the search expects to ask for after this one.
  void evaluate(const NextTrials& next = {}) {
    th.psd.trial_median = P;
    th.psd.trial_st_dev = s;
    E = ahead ? ahead->evaluate(th, fit, next) : FitErrorLognormal(th, sp, fit, in.dmin_box, in.dmax_box);
    if (in.evaluated) in.evaluated();
  }
  // The cell's liquid shell around the smallest and the largest class of the last
  // evaluation is at least 0.001 micron.
  bool shellsThick() const {
    const float c = th.t.shell_coefficient, D = th.t.shell_exponent;
    for (size_t k : {size_t(1), size_t(21)}) {
      const double shell = c * std::pow(double(th.psd.class_diameter[k]) / 2, double(D));
      if (!(shell >= 0.001)) return false;
    }
    return true;
  }
  // A deviation step the limits allow, for the refinement.
  bool deviationAllowed() const {
    if (!(s >= 0.01f)) return false;
    return in.restricted ? UpperDeviationLimit(P) > s : s < 0.6f;
  }
  void yield() const {
    if (in.yield) in.yield();
  }
  void show(float err) const {
    if (in.show) in.show(P, s, err);
  }
};

}  // namespace

float LowerMedianLimit(float s) {
  const double v = -0.02417 + 0.6265 * s - 2.455 * double(s) * s + 5.152 * double(s) * s * s;
  return float(v);
}

float UpperDeviationLimit(float P) {
  const double v = 0.02239 + 4.696 * P - 18.82 * double(P) * P + 27.58 * double(P) * P * P;
  return float(v);
}

UnimodalResult PsdLogSearch(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const UnimodalInput& in,
                            const UnimodalResult& previous) {
  Search q{th, sp, fit, in};
  // The trials ahead of their turn on the cores the other work leaves free.
  std::unique_ptr<PointsAhead> ahead;
  if (TrialsAhead() && RunningTheoryThreads() > 1 && !th.options.messages) {
    ahead = std::make_unique<PointsAhead>(sp, in.dmin_box, in.dmax_box);
    q.ahead = ahead.get();
  }
  q.P = th.psd.trial_median;
  q.s = th.psd.trial_st_dev;
  q.E = fit.fit_error;
  q.freeBelow = in.dmin_box < 0.002f;
  UnimodalResult r = previous;

  const bool emulsion = th.v.emulsion_flag == 1;
  q.Pmin = emulsion ? 0.5f : 0.001f;
  float dP = q.P < 0.3f ? 0.05f * q.P : 0.005f * q.P;
  th.t.shell_exponent = 1;
  r.lognormal_fit_error = 100;
  r.reported_shell = th.t.shell_exponent;
  if (emulsion) q.P = 1.0f;
  if (in.mark) in.mark(true);

  // First phase.
  for (int cycle = 0; cycle < 10; ++cycle) {
    if (q.stop()) break;
    q.P += dP;
    q.evaluate();
    const float ePrev = q.E;
    q.P += dP;
    if (q.stop()) break;
    q.evaluate();
    float eCur = q.E;
    // Once reversed, the direction stays reversed in later cycles.
    if (eCur > ePrev) dP = -dP;
    for (int steps = 0;; ++steps) {
      const float evaluated = q.P;
      q.P += dP;
      if (q.stop()) {
        // The step past a limit is never evaluated: the line search ends on the last point
        // it did evaluate, whose error e_cur is.
        q.P = evaluated;
        break;
      }
      q.evaluate(steps >= kLongLine ? LineAhead(dP, 0) : NextTrials{});
      if (q.E < eCur) {
        eCur = q.E;
      } else {
        q.P -= dP;
        break;
      }
      if (q.stop()) break;
      q.yield();
    }
    if (eCur < r.lognormal_fit_error) {
      r.lognormal_median = q.P;
      r.lognormal_st_dev = q.s;
      r.lognormal_fit_error = eCur;
    }
    for (int steps = 0;; ++steps) {
      q.s += 0.02f;
      if (q.stop()) break;
      if (in.restricted && UpperDeviationLimit(q.P) < q.s)
        q.s -= 0.02f;
      else if (!in.restricted && q.s > 0.6f)
        q.s -= 0.02f;
      q.evaluate(steps >= kLongLine ? LineAhead(0, 0.02f) : NextTrials{});
      if (q.E < eCur) {
        eCur = q.E;
      } else {
        q.s -= 0.01f;
        break;
      }
      if (q.s <= 0.02f || q.s > 0.6f) break;
      if (q.blocked()) break;
      q.yield();
    }
    q.show(r.lognormal_fit_error);
    q.yield();
  }

  // Second phase, from the best point of the first.
  if (r.lognormal_fit_error == 100 && in.fromPrevious) in.fromPrevious();
  q.P = r.lognormal_median;
  q.s = r.lognormal_st_dev;
  dP = 0.005f * q.P;
  float ds = 0.001f;
  // The last accepted point inside the range: what the result falls back on should the
  // refinement end outside it (an emulsion's other side below 0.5 micron).
  float keptP = q.P, keptS = q.s, keptE = r.lognormal_fit_error;
  // Whether the last step went as RefinementAhead expects the next to.
  bool regular = false;
  const auto accept = [&] {
    r.lognormal_fit_error = q.E;
    if (!q.stop()) {
      keptP = q.P;
      keptS = q.s;
      keptE = q.E;
    }
  };
  for (;;) {
    q.yield();
    bool movedP = false, movedS = false;
    const float current = q.P;
    q.P += dP;
    if (q.stop()) {
      q.P = current;  // not evaluated: the result stays on the best point
      break;
    }
    q.evaluate(regular ? RefinementAhead(0, dP, ds) : NextTrials{});
    if (q.stop()) break;
    if (!q.shellsThick()) {
      q.P -= dP;
    } else if (q.E < r.lognormal_fit_error) {
      accept();
      movedP = true;
    } else {
      dP = -dP;
      q.P += 2 * dP;
      // The other side keeps to the median's range (Pmin, not 0.001), so an emulsion's trials
      // stay at 0.5 micron and above too.
      if (q.outOfRange())
        q.P -= 2 * dP;
      else
        q.evaluate(regular ? RefinementAhead(1, dP, ds) : NextTrials{});
      if (!q.shellsThick())
        q.P -= dP;
      else if (q.E < r.lognormal_fit_error) {
        accept();
        movedP = true;
      } else
        q.P -= dP;
    }
    if (q.stop()) break;

    q.s += ds;
    if (q.deviationAllowed())
      q.evaluate(regular ? RefinementAhead(2, dP, ds) : NextTrials{});
    else
      q.s -= ds;
    if (!q.shellsThick()) {
      q.s -= ds;
    } else if (q.E < r.lognormal_fit_error) {
      accept();
      movedS = true;
    } else {
      ds = -ds;
      q.s += 2 * ds;
      if (q.deviationAllowed())
        q.evaluate();
      else
        q.s -= 2 * ds;
      if (!q.shellsThick())
        q.s -= ds;
      else if (q.E < r.lognormal_fit_error) {
        accept();
        movedS = true;
      } else
        q.s -= ds;
    }
    q.show(r.lognormal_fit_error);
    if (!movedP && !movedS) break;
    regular = !movedP && movedS;
    q.yield();
  }

  if (q.stop()) {
    q.P = keptP;
    q.s = keptS;
    r.lognormal_fit_error = keptE;
  }
  r.lognormal_median = q.P;
  r.lognormal_st_dev = q.s;
  q.yield();
  q.show(r.lognormal_fit_error);
  if (in.mark) in.mark(false);
  q.yield();
  th.psd.trial_median = q.P;
  th.psd.trial_st_dev = q.s;
  th.psd.bimodal_dev = 0;
  return r;
}
