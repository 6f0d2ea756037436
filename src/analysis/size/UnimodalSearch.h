#pragma once
// psd_log_search: the log-normal (median, deviation) that fits the measured spectrum best
// from a start, by a coordinate search on the fitting error: up to ten cycles of a median
// line search with a fixed step and a deviation search that only grows, then a refinement
// of both with small steps until neither improves. The median stays within [Pmin, 1000]
// micron; unless released, the distribution stays off the region that would reach below
// about 0.01 micron.
#include <functional>

#include "analysis/size/FitError.h"

struct UnimodalInput {
  float dmin_box = 0, dmax_box = 0;  // the size boxes, micron
  bool restricted = true;             // Label39(1) in the window-text colour
  std::function<void()> yield;
  // The result boxes: searching (white on blue) or done, and the point shown.
  std::function<void(bool searching)> mark;
  std::function<void(float median, float dev, float error)> show;
  // For a search run ahead of its turn: after each evaluation, and when the second phase
  // starts from `previous` for want of a point of the first.
  std::function<void()> evaluated;
  std::function<void()> fromPrevious;
};

struct UnimodalResult {
  float lognormal_median = 0, lognormal_st_dev = 0;
  float lognormal_fit_error = 100;
  float reported_shell = 1;
};

// The lower median limit of a deviation and the upper deviation limit of a median.
float LowerMedianLimit(float s);
float UpperDeviationLimit(float P);

// From th.psd.trial_median and trial_st_dev; `previous` is the result the fields held
// before, the second phase's start when the first records none. Leaves the trial at the
// last point and the model at the last evaluation (possibly a rejected trial), and
// psd.bimodal_dev at 0. The result is always a point evaluated inside the range, with its
// own error. With TrialsAhead() set, the trials it expects next are computed on the free
// theory threads (PointsAhead), with the one-core results.
UnimodalResult PsdLogSearch(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const UnimodalInput& in,
                            const UnimodalResult& previous);
