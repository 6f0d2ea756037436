#pragma once
// The objective every size search minimises: the trial distribution's theory at each kept
// point of the measured spectrum against the measurement,
// E = sum |theory - measured| / sum measured (unnormalised when the measured sum is 0).
#include <cstdint>
#include <functional>
#include <optional>

#include "analysis/size/MeasuredSpectrum.h"
#include "analysis/size/TheoryVariables.h"

// What the searches share about their evaluations.
struct FitVariables {
  float fit_error = 0;           // of the last evaluation
  int64_t fit_evaluations = 0;   // every fitting error and scan point counted, for tests and benchmarks
};

// The theory of a mixture of materials at freq_index (the extra phase or the triple
// mixture); empty until that model exists, and the theory then stays as it was.
using MixtureAttenuation = std::function<void(Theory&)>;

// Steps 5 and 6 on the distribution already on the grid and its shell coefficient:
// `bimodal` also sends shell ratios below -500 to the large-particle limit, `model` gives
// the theory at a frequency. Leaves the error in fit.fit_error and returns it.
float SpectrumFitError(Theory& th, const SpectrumVariables& sp, FitVariables& fit, bool bimodal,
                       const std::function<void(Theory&)>& model);

// fit_error_lognormal: trial_median and trial_st_dev on 21 classes within the size boxes.
float FitErrorLognormal(Theory& th, const SpectrumVariables& sp, FitVariables& fit, float dmin_box, float dmax_box);

// fit_error_bimodal: the bimodal distribution (mixture_kind 0 or 1) or the triple one (2);
// the polydisperse theory for one dispersed phase, `mixture` for the others.
float FitErrorBimodal(Theory& th, const SpectrumVariables& sp, FitVariables& fit,
                      std::optional<float> mode2_dev, const MixtureAttenuation& mixture);
