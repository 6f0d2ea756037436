#pragma once
// The log-normal trials a search expects to ask for next, computed on the free theory
// threads before it asks: in runs, each trial of a run from the state the one before it left,
// and each run's first again from the end of the run before. In its turn an evaluation takes
// what was computed only from the very state it meets, so results, the state left behind and
// the evaluation count are those of the evaluations one after another; a trial the search
// does not ask for is dropped, and one not computed is evaluated as ever.
#include <functional>
#include <memory>
#include <vector>

#include "analysis/size/FitError.h"

// Whether the unimodal search computes its trials ahead (off unless set). Off, as it ships:
// on a machine whose cores other work keeps busy, handing a few trials at a time to the
// helper threads costs more than the trials; on, for benchmarks and tests, the results are
// the same.
bool& TrialsAhead();

struct TrialPoint {
  float median = 0, dev = 0;
};

// Appends to `points` the trials expected after the last of them, until it holds `count`.
using NextTrials = std::function<void(std::vector<TrialPoint>& points, size_t count)>;

class PointsAhead {
 public:
  PointsAhead(const SpectrumVariables& sp, float dmin_box, float dmax_box);
  ~PointsAhead();

  // FitErrorLognormal(th, sp, fit, dmin_box, dmax_box) at th.psd's trial, in its turn; `next`
  // gives the trials expected after it (empty: none is computed ahead).
  float evaluate(Theory& th, FitVariables& fit, const NextTrials& next);

  // How many evaluations took what was computed ahead (tests).
  int taken() const { return taken_; }

  struct Computed;

 private:
  bool take(Theory& th, FitVariables& fit, float& error);
  void compute(const Theory& th, const FitVariables& fit, const NextTrials& next, int runs);

  const SpectrumVariables& sp_;
  const float dmin_, dmax_;
  // Reused from batch to batch: a run's trials, then each run's first from the run before.
  std::vector<std::unique_ptr<Computed>> slots_;
  struct Inputs;
  std::unique_ptr<Inputs> inputs_;
  int taken_ = 0;
};
