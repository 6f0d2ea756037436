/*
 * Scores a trial size distribution against the measured spectrum. The lognormal and bimodal
 * entries lay the distribution on 21 classes, renew the shell coefficient from it, and only then
 * compute theory. One dispersed phase has its drags and attenuation terms prepared for the whole
 * spectrum before the loop; mixtures fill the drags frequency by frequency and leave the theory to
 * a callback. Both routes end in the same loop, which accumulates the absolute gaps.
 */
#include "analysis/size/FitError.h"

#include <cmath>

#include "analysis/size/Polydisperse.h"
#include "analysis/size/ShellCoefficient.h"
#include "analysis/size/SizeGrid.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ViscousDrag.h"

using namespace theory;

namespace {

// At each point freq_index is set first, then `drag` runs, then `model`, whose result is read from
// theory_attenuation at that index. freq_index stays at the last point afterwards.
template <class Drag, class Model>
float FitLoop(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const Drag& drag, const Model& model) {
  ++fit.fit_evaluations;
  double E = 0;
  fit.fit_error = 0;
  const int M = std::min<int>(sp.freq_count, 21);
  for (int k = 1; k <= M; ++k) {
    th.t.freq_index = int16_t(k);
    drag(th, k);
    model(th);
    const double d = std::fabs(double(th.t.theory_attenuation[size_t(k)]) - sp.exp_attenuation[size_t(k)]);
    // A gap that is not finite adds nothing, so one failed point cannot turn the whole sum into
    // NaN.
    if (std::isfinite(d)) E += d;
  }
  // Gaps of 0.2 and 0.3 with a measured sum of 5 store 0.5 here and 0.1 after the division.
  Store(fit.fit_error, E);
  // A measured sum of 0 fails the division and leaves the sum as it is.
  if (sp.exp_attenuation_sum != 0) Store(fit.fit_error, E / sp.exp_attenuation_sum);
  return fit.fit_error;
}

// The class drags and the scattering and thermal terms of every frequency at once: the class
// set stays through the loop.
float PolydisperseFitError(Theory& th, const SpectrumVariables& sp, FitVariables& fit, bool bimodal) {
  // The same bound as the loop in FitLoop, so each k it visits has been computed ahead.
  const int count = std::min<int>(sp.freq_count, 21);
  SpectrumTerms terms;
  SpectrumTermsAhead(th, count, terms);
  ClassDragSpectrum drags;
  ClassDragsAhead(th, count, 21, bimodal, drags);
  // Takes the class drags as input, so it must follow ClassDragsAhead.
  ViscousSumsAhead(th, drags, terms);
  return FitLoop(
      th, sp, fit, [&drags](Theory& t, int k) { TakeClassDrags(t, drags, k); },
      [&terms](Theory& t) { AttenuationPolydisperseGiven(t, terms); });
}

}  // namespace

float SpectrumFitError(Theory& th, const SpectrumVariables& sp, FitVariables& fit, bool bimodal,
                       const std::function<void(Theory&)>& model) {
  return FitLoop(
      th, sp, fit,
      [bimodal](Theory& t, int k) { FillClassDragWithin(t, t.frequency[size_t(k)], 21, bimodal); },
      [&model](Theory& t) {
        if (model) model(t);
      });
}

float FitErrorLognormal(Theory& th, const SpectrumVariables& sp, FitVariables& fit, float dmin_box, float dmax_box) {
  th.psd.class_count = 21;
  PsdLognormal(th.psd, th.v.volume_fraction, dmin_box, dmax_box);
  th.t.shell_coefficient = ShellCoefficient(th.psd, th.t.shell_exponent, th.v.volume_fraction, th.t.shell_coefficient);
  return PolydisperseFitError(th, sp, fit, false);
}

float FitErrorBimodal(Theory& th, const SpectrumVariables& sp, FitVariables& fit, std::optional<float> mode2_dev,
                      const MixtureAttenuation& mixture) {
  th.psd.class_count = 21;
  if (th.v.mixture_kind == 2)
    PsdTriple(th.psd, th.v.volume_fraction);
  else
    PsdBimodal(th.psd, th.v.volume_fraction, mode2_dev);
  th.t.shell_coefficient = ShellCoefficient(th.psd, th.t.shell_exponent, th.v.volume_fraction, th.t.shell_coefficient);
  // `mixture` is not called on this path, so it may be empty for one dispersed phase.
  if (th.v.mixture_kind == 0) return PolydisperseFitError(th, sp, fit, true);
  return SpectrumFitError(th, sp, fit, true, mixture);
}
