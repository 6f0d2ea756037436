/*
 * Fits a particle thermal expansion by evaluating the log-normal fit error over and over, jointly
 * with median and deviation or alone. Both searches write each candidate straight into the
 * material record that the error function reads, so that field holds trial values until the best
 * is put back at the end. The window is kept informed through the hooks as the search runs.
 */
#include "analysis/size/ThermalExpansionSearch.h"

namespace {

const std::vector<ResultBox> kCombinedBoxes = {{"txtLogSize"}, {"txtLogDev"}, {"lblLogErr"}, {"lblThExp"}};

void ShowCombined(const SearchHooks& io, float m, float s, float b, float T) {
  io.Show({"txtLogSize"}, m, "0.0000");
  io.Show({"txtLogDev"}, s, "0.000");
  io.Show({"lblLogErr"}, 100 * double(b), "0.0");
  io.Show({"lblThExp"}, T, "0.00");
}

}  // namespace

void PsdLogThexp(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io,
                 UnimodalResult& r) {
  float& T = th.v.particle_thermal_expansion;
  float m = r.lognormal_median, s = r.lognormal_st_dev;
  // Reads m, s and T by reference, so whoever changes one of them need only call this; T needs no
  // copying because it is the material's own field.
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
  float lowerMedian = 0.001f;
  if (th.v.emulsion_flag == 1) {
    m = 1.0f;
    s = 0.1f;
    lowerMedian = 0.5f;
  }
  // Taken after the emulsion start is set, so the median's first step fits the median in use:
  // 0.005 for 1.0.
  float hm = 0.005f * m, hs = 0.005f, hT = 0.1f;
  float& b = r.lognormal_fit_error;
  b = evaluate();

  const PatternParam median{&m, &hm, {lowerMedian, 1000}, LeaveRule::Stop, true, {}};
  const PatternParam deviation{&s, &hs, {0.01, 0.8, true}, LeaveRule::Undo, true, {}};
  const PatternParam expansion{&T, &hT, {}, LeaveRule::Undo, false, {}};
  for (;;) {
    io.Yield();
    const StepOutcome om = PatternStep(median, b, evaluate, shell);
    // Leaves at once, without stepping the other two; the results are stored after the loop, so
    // either exit keeps them.
    if (om == StepOutcome::DescentEnds) break;
    const StepOutcome os = PatternStep(deviation, b, evaluate, shell);
    const StepOutcome oT = PatternStep(expansion, b, evaluate, shell);
    ShowCombined(io, m, s, b, T);
    if (om != StepOutcome::Improved && os != StepOutcome::Improved && oT != StepOutcome::Improved) break;
    io.Yield();
  }
  r.lognormal_median = m;
  r.lognormal_st_dev = s;

  // The refinement never tries a window's lower end; its upper end it does.
  for (const float n : {4.0f, 12.0f}) {
    const float M = r.lognormal_median;
    // The second pass centres on the first's best and narrows: for M = 2, 1.5 to 2.5 in steps of
    // 0.1, then about 1.83 to 2.17. The deviation's window stays the same in both.
    const float mLow = M - M / n, mHigh = M + M / n;
    const float sLow = 0.03f, sHigh = 0.6f;
    const float TLow = T - T / n, THigh = T + T / n;
    // Starting from the descent's result means a grid point replaces it only with a strictly lower
    // error.
    float bestM = M, bestS = r.lognormal_st_dev, bestT = T, bestE = b;
    for (int j = 1; j <= 10; ++j) {
      m = mLow + (mHigh - mLow) / 10 * float(j);
      for (int k = 1; k <= 30; ++k) {
        s = sLow + (sHigh - sLow) / 30 * float(k);
        for (int l = 1; l <= 10; ++l) {
          T = TLow + (THigh - TLow) / 10 * float(l);
          const float e = evaluate();
          if (e < bestE) {
            bestE = e;
            bestM = m;
            bestS = s;
            bestT = T;
          }
        }
        ShowCombined(io, m, s, bestE, T);
        io.Yield();
      }
    }
    m = r.lognormal_median = bestM;
    s = r.lognormal_st_dev = bestS;
    T = bestT;
    b = bestE;
  }
  // m follows M, so the trial left behind is the result itself.
  if (r.lognormal_median < 0) m = r.lognormal_median = 0.001f;
  // The last evaluation left the trial at the grid's final corner, not at the best point.
  th.psd.trial_median = m;
  th.psd.trial_st_dev = s;
  ShowCombined(io, m, s, b, T);
  io.Busy(kCombinedBoxes, false);
  io.Yield();
}

void PsdThexp(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io) {
  float& T = th.v.particle_thermal_expansion;
  io.Widen();
  io.Busy({{"lblThExp"}}, true);
  float bestE = 10000, bestT = 0;
  th.t.shell_exponent = 1;
  // Dividing a whole number each time keeps rounding from building up over the 150 steps.
  for (int i = 1; i <= 150; ++i) {
    T = float(i) / 10;
    io.Evaluating();
    const float e = FitErrorLognormal(th, sp, fit, io.dmin_box, io.dmax_box);
    if (e < bestE) {
      bestE = e;
      bestT = T;
      io.Show({"lblThExp"}, bestT, "0.000");
      io.Show({"lblLogErr"}, 100 * double(bestE), "0.0");
      io.Yield();
    }
  }
  // The loop ends with 15.0 in the material, whichever value was best.
  T = bestT;
  io.Busy({{"lblThExp"}}, false);
}
