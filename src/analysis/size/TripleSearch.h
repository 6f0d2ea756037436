#pragma once
// psd_triple_mixture's search: two dispersed phases as three modes, the free particles of
// each phase (modes 1 and 2, sizes and widths fixed) and a mode holding the rest of both.
// The shares of modes 2 and 3 and the size and width of mode 3 are fitted, over a coarse
// grid of the shares, then by a coordinate search; with the prediction box ticked the
// typed values are evaluated instead.
#include <functional>

#include "analysis/size/FitError.h"

struct TripleInput {
  bool prediction = false;
  float D1 = 0, D2 = 0, s1 = 0, s2 = 0;  // the bimodal boxes: modes 1 and 2
  // The prediction: "%free 1", "%free 2", size 3 and st.dev 3 as typed.
  float free1 = 0, free2 = 0, size3 = 0, dev3 = 0;
  MixtureAttenuation mixture;
  std::function<void()> yield;
  // The best so far; `first` is the plain bimodal start, whose deviation shows 3 decimals.
  std::function<void(float free1, float free2, float D3, float s3, float error, bool first)> show;
};

struct TripleResult {
  float F2 = 0, F3 = 0, D3 = 0, s3 = 0;
  float error = 0;  // E_best, a fraction
  float free1 = 0, free2 = 0;  // percent
};

// "%free 1" and "%free 2" of the shares; a share with no value keeps `previous`.
float FreePercent1(float F2, float F3, float fb, float previous);
float FreePercent2(float F2, float fb, float previous);

// On th.psd (mode1/2 sizes and devs are set from `in`); fb is psd.bimodal_fraction2, the
// densities the phases'. Leaves the trial values and mode 3's density and speed in th.psd
// and th.t at the last evaluation.
TripleResult PsdTripleSearch(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const TripleInput& in);
