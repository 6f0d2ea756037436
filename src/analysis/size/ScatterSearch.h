#pragma once
// The scatter coefficient of large or strongly scattering particles, fitted with their
// log-normal distribution (psd_log_scatter), and what the large-particle search shares with
// it: the probe pairs of median, deviation and coefficient, their cycles and the grid
// refinement of 10 x 30 x 10 points in two passes.
#include "analysis/size/FitError.h"
#include "analysis/size/PatternStep.h"
#include "analysis/size/UnimodalSearch.h"

// The boxes a scatter search fits, coloured while it runs.
extern const std::vector<ResultBox> kScatterBoxes;

// One fit of median S, deviation W and the dispersed phase's scatter coefficient C
// (th.v.scatter_coefficient). Every evaluation is one fitting error at (S, W, C); B is the
// best error so far.
struct ScatterFit {
  Theory& th;
  const SpectrumVariables& sp;
  FitVariables& fit;
  const SearchHooks& io;
  float S = 3, W = 0.1f;
  float hS = 0.1f, hW = 0.05f, hC = 0.1f;  // signs carry over from phase to phase
  float B = 0;

  float& C() { return th.v.scatter_coefficient; }
  float evaluate();
  // The probe pairs. DescentEnds: the median left 0.001..1000 (at either probe), or the
  // coefficient would turn negative and is 1 again.
  StepOutcome medianPair();
  StepOutcome deviationPair();
  StepOutcome coefficientPair();
  void show(float error);

  // Cycles of the median and deviation pairs (and the coefficient pair when `withC`, on a
  // widened window) until one improves nothing or a pair ends the search.
  void jointSearch(bool withC);
  // Cycles of the coefficient pair alone.
  void coefficientSearch(bool showing);
  // The two grid passes around (r's median and deviation, the current C); `fitC` false
  // keeps C and tries 10 x 30 points a pass instead of 10 x 30 x 10. Leaves S, W, C and B at
  // the best point and r's median and deviation on it.
  void gridRefinement(bool fitC, UnimodalResult& r);
};

struct ScatterOptions {
  bool automatic = false;             // chkScatterAdjust(0)
  bool scatterOnly = false;           // chkScatterAdjust(1): the size is the boxes'
  float box_median = 0, box_dev = 0;  // txtLogSize, txtLogDev
};

// psd_log_scatter. sp.freq_count is cut to 7 for the first joint search and is what it was
// on every way out. Leaves r (median, deviation, error), the trial on it and the coefficient.
void PsdLogScatter(Theory& th, SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io, const ScatterOptions& o,
                   UnimodalResult& r);
