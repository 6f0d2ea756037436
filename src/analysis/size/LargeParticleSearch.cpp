/*
 * Fits the median and width of large particles by driving a ScatterFit: start values, the error at
 * the present coefficient, an optional coefficient search, then the optional joint search and grid
 * refinement, with the outcome copied to r and th.psd.
 */
#include "analysis/size/LargeParticleSearch.h"

#include <cmath>

// Metres per second over megahertz is microns: 1500 and 10 give 2/3 * 150 = 100.
std::optional<float> LargeStartMedian(float soundSpeedMs, float peakMhz) {
  if (peakMhz == 0) return std::nullopt;
  const double S = 2.0 / 3.0 * double(soundSpeedMs) / double(peakMhz);
  if (!std::isfinite(S) || std::fabs(S) > std::numeric_limits<float>::max()) return std::nullopt;
  return float(S);
}

void PsdLarge(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io, const LargeOptions& o,
              UnimodalResult& r) {
  ScatterFit f{th, sp, fit, io};
  io.Busy(kScatterBoxes, true);
  io.Yield();
  f.S = LargeStartMedian(o.sound_speed, sp.attenuation_peak_frequency).value_or(th.psd.trial_median);
  f.W = 0.1f;
  if (o.scatterOnly) {
    f.S = o.box_median;
    f.W = o.box_dev;
  }
  // The material's own coefficient sets the error the first coefficient probe must beat.
  f.B = f.evaluate();

  const bool fitC = o.automatic || th.v.scatter_fitted_flag != 1;
  if (fitC || o.scatterOnly) {
    io.Widen();
    // The search starts from 1, after f.B has been taken with the old coefficient.
    f.C() = 1.0f;
    f.coefficientSearch(false);
  }

  if (!o.scatterOnly) {
    f.jointSearch(fitC);
    f.show(f.B);
    r.lognormal_median = f.S;
    r.lognormal_st_dev = f.W;
    f.gridRefinement(fitC, r);
  }

  f.show(f.B);
  r.lognormal_median = f.S;
  r.lognormal_st_dev = f.W;
  r.lognormal_fit_error = f.B;
  th.psd.trial_median = f.S;
  th.psd.trial_st_dev = f.W;
  io.Busy(kScatterBoxes, false);
  io.Yield();
}
