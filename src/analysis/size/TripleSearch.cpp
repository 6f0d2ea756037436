#include "analysis/size/TripleSearch.h"

#include <cmath>

#include "analysis/size/TheoryNumbers.h"

using namespace theory;

namespace {

// A search that keeps improving could in principle go on for a long time on the window's
// thread; no real fit comes near this many passes.
constexpr int kMaxPasses = 5000;

struct Triple {
  Theory& th;
  const SpectrumVariables& sp;
  FitVariables& fit;
  const TripleInput& in;
  float fb = 0;
  float E = 0;
  TripleResult best;

  PsdModel& m() { return th.psd; }
  void fitOnly() { E = FitErrorBimodal(th, sp, fit, std::nullopt, in.mixture); }
  void evaluate() {
    PsdModel& p = m();
    const double F2 = p.mode2_share, F3 = p.mode3_share;
    Store(p.mode3_material_density,
          (1 / F3) * ((F3 + F2 - fb) * th.v.particle1_density + (fb - F2) * th.v.extra_density));
    fitOnly();
  }
  bool shellTest() const {
    const double c = th.t.shell_coefficient, D = th.t.shell_exponent;
    for (size_t k : {size_t(1), size_t(21)})
      if (!(c * std::pow(double(th.psd.class_diameter[k]) / 2, D) >= 0.001)) return false;
    return true;
  }
  void keepCurrent() {
    const PsdModel& p = th.psd;
    best.F2 = p.mode2_share;
    best.F3 = p.mode3_share;
    best.D3 = p.mode3_size;
    best.s3 = p.mode3_dev;
  }
  void restoreBest() {
    PsdModel& p = m();
    p.mode2_share = best.F2;
    p.mode3_share = best.F3;
    p.mode3_size = best.D3;
    p.mode3_dev = best.s3;
  }
  void show(bool first = false) {
    best.free1 = FreePercent1(best.F2, best.F3, fb, best.free1);
    best.free2 = FreePercent2(best.F2, fb, best.free2);
    if (in.show) in.show(best.free1, best.free2, best.D3, best.s3, best.error, first);
  }
  void yield() const {
    if (in.yield) in.yield();
  }
  void accept() {
    best.error = E;
    keepCurrent();
    show();
    yield();
  }
};

}  // namespace

float FreePercent1(float F2, float F3, float fb, float previous) {
  float v = previous;
  Store(v, (1 - double(F2) - F3) * 100 / (1 - double(fb)));
  return v;
}

float FreePercent2(float F2, float fb, float previous) {
  float v = previous;
  Store(v, double(F2) * 100 / fb);
  return v;
}

TripleResult PsdTripleSearch(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const TripleInput& in) {
  Triple q{th, sp, fit, in, 0, 0, {}};
  PsdModel& p = th.psd;
  q.fb = p.bimodal_fraction2;
  const float fb = q.fb;
  th.t.shell_exponent = 1.0f;
  p.mode1_size = in.D1;
  p.mode2_size = in.D2;
  p.mode1_dev = in.s1;
  p.mode2_dev = in.s2;
  p.mode3_dev = in.s2;
  p.mode3_sound_speed = th.v.extra_sound_speed;
  float& F2 = p.mode2_share;
  float& F3 = p.mode3_share;
  float& D3 = p.mode3_size;
  float& s3 = p.mode3_dev;
  const float D2 = in.D2;

  if (in.prediction) {
    Store(F2, double(in.free2) * fb / 100);
    Store(F3, (1 - double(F2)) - (1 - double(fb)) * in.free1 / 100);
    D3 = in.size3;
    s3 = in.dev3;
    q.best.error = 0;
    if (F3 > 0) {
      q.evaluate();
      q.best.error = q.E;
    }
    q.keepCurrent();
    q.best.free1 = FreePercent1(F2, F3, fb, 0);
    q.best.free2 = FreePercent2(F2, fb, 0);
    return q.best;
  }

  // The plain bimodal result, mode 3 empty.
  F2 = fb;
  F3 = 0;
  D3 = D2;
  q.fitOnly();
  q.best.error = q.E;
  q.keepCurrent();
  q.show(true);

  // Phase 1: a grid over the shares, mode 3 as large as its share of phase 2 makes it.
  float hF2 = 0.03f, hF3 = 0.03f, hD3 = 0.1f * D2, hs3 = 0.01f;
  for (;;) {
    F2 = F2 - hF2;
    F3 = fb - F2;
    if (F2 < 0.01f) break;
    for (;;) {
      F3 = F3 + hF3;
      if (1 - F2 <= F3 || F3 <= 0) {
        F3 = F3 - hF3;
        break;
      }
      Store(D3, D2 * std::pow(double(F3) / float(fb - F2), 1.0 / 3));
      q.evaluate();
      if (q.E < q.best.error) q.accept();
    }
  }
  q.restoreBest();
  q.yield();

  // Phase 2: one parameter at a time, the steps' signs kept from pass to pass.
  hF2 = 0.01f;
  hF3 = 0.01f;
  hD3 = 0.1f * D2;
  hs3 = 0.01f;
  const auto block = [&](float& X, float& h, const std::function<bool()>& admit,
                         const std::function<bool()>& admitReversed, bool isF2) {
    X = X + h;
    if (admit()) q.evaluate();
    if (!q.shellTest()) {
      X = X - h;
      return false;
    }
    if (q.E < q.best.error) {
      q.accept();
      return true;
    }
    h = -h;
    X = X + 2 * h;
    if (admitReversed()) q.evaluate();
    if (isF2) {
      // Unless half of mode 3's span reaches the upper ends of modes 1 and 2, the share
      // steps back unevaluated and the block goes on with the error of the trial before.
      const float half = 0.5f * p.mode3_dmax - 0.5f * p.mode3_dmin;
      if (!(half >= p.mode1_dmax && half >= p.mode2_dmax && in.D1 > 0)) X = X - h;
    }
    if (!q.shellTest()) {
      X = X - h;
      return false;
    }
    if (q.E < q.best.error) {
      q.accept();
      return true;
    }
    X = X - h;
    return false;
  };
  const auto admitD3 = [&] { return F3 > 0 && D3 > D2 && F2 > 0; };
  const auto admitF2 = [&] {
    return float(1 - F3) > F2 && F2 < fb && float(fb - F3) < F2 && F3 > 0 && F2 > 0;
  };
  const auto admitF3 = [&] { return float(fb - F2) < F3 && float(1 - F2) > F3 && F3 > 0 && F2 > 0; };
  const auto admitF3Reversed = [&] {
    return float(fb - q.best.F2) < F3 && float(1 - F2) > F3 && F3 > 0 && F2 > 0;
  };
  const auto admitS3 = [&] { return s3 > 0 && s3 < 0.8f && F3 > 0 && F2 > 0; };
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool moved = false;
    moved |= block(D3, hD3, admitD3, admitD3, false);
    moved |= block(F2, hF2, admitF2, admitF2, true);
    moved |= block(F3, hF3, admitF3, admitF3Reversed, false);
    moved |= block(s3, hs3, admitS3, admitS3, false);
    if (!moved) break;
    q.yield();
  }

  // The best is evaluated once more also when the last trial left mode 3 empty, so the
  // spectrum and the distribution reported are the result's, not a rejected trial's.
  q.restoreBest();
  if (F3 > 0)
    q.evaluate();
  else
    q.fitOnly();
  q.best.error = q.E;
  q.best.free1 = FreePercent1(q.best.F2, q.best.F3, fb, q.best.free1);
  q.best.free2 = FreePercent2(q.best.F2, fb, q.best.free2);
  return q.best;
}
