#pragma once
// The two-mode fit: psd_bi_select_start scans a coarse lattice of mode sizes and shares at
// a deviation of 0.1, psd_bi_directions refines sizes, share and deviation by a coordinate
// search from there. With an extra dispersed phase the sample fixes the share and neither
// stage touches it.
#include <functional>
#include <optional>
#include <vector>

#include "analysis/size/FitError.h"

struct BimodalInput {
  bool scatterAdjust = false;  // chkScatterAdjust(0) or (1) ticked
  bool keepMode1 = false;      // the mode-1 size is held fixed
  std::optional<float> mode2_dev;  // what fit_error_bimodal gives mode 2
  // The theory of a mixture, for mixture_kind 1 and 2. The scan runs it on several threads
  // at once, each on a Theory of its own: it may touch nothing but the Theory it is given.
  MixtureAttenuation mixture;
  std::function<void()> yield;
  // The best point so far: sizes, share, deviation and its error (a fraction).
  std::function<void(float P1, float P2, float F, float s, float error)> show;
};

struct BimodalBest {
  float P1 = 0, P2 = 0, F = 0, s = 0;
  float error = 1000;
};

// Writes the best lattice point into psd.bimodal_size1/2, bimodal_dev and (one dispersed
// phase only) bimodal_fraction2; with no admissible candidate that point is all zeros.
BimodalBest PsdBiSelectStart(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const BimodalInput& in);

// The scan's lattice in its order, from the mode-1 size and share th holds; one candidate's
// error; the scan's end from every candidate's error (the best shown and written back).
struct BimodalCandidate {
  float P1, P2, F;
};
std::vector<BimodalCandidate> BimodalLattice(const Theory& th, const BimodalInput& in);
float BimodalCandidateError(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const BimodalInput& in,
                            const BimodalCandidate& c);
BimodalBest FinishBimodalScan(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const BimodalInput& in,
                              const std::vector<BimodalCandidate>& lattice, const std::vector<float>& errors);

// From the psd's bimodal values. The entry point is scored first and stands unless a move
// beats it, so the result is never worse than the start.
BimodalBest PsdBiDirections(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const BimodalInput& in);
