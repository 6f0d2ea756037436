#pragma once
// The bimodal scan and its refinement computed on the theory threads beside the general
// search's unimodal starts, from the state before them. Neither stage reads or writes the
// lognormal trial (psd.trial_median and trial_st_dev) that the starts leave behind, so in
// its turn a stage takes what was computed, with the trial put to what it is then, when its
// inputs are the same and the state it meets gives the same first evaluation; its window
// steps then come as in order. Results are those of the two stages run in their turn.
#include <memory>

#include "analysis/size/BimodalSearch.h"

class BimodalAhead {
 public:
  // From th and fit, the scan's mode-1 size `entryP1` (what a held mode 1 is set to before
  // it) and `in`'s inputs; its hooks are not called.
  BimodalAhead(const Theory& th, const SpectrumVariables& sp, const FitVariables& fit, const BimodalInput& in,
               float entryP1);
  ~BimodalAhead();

  // The jobs it takes of a batch on the theory threads, and job k of them. A stage whose jobs
  // never ran is run in its turn as ever.
  int jobs() const;
  void run(int k);

  // psd_bi_select_start and psd_bi_directions in their turn.
  BimodalBest selectStart(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const BimodalInput& in);
  BimodalBest directions(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const BimodalInput& in);

  // How many stages took what was computed ahead (tests).
  int taken() const;

  struct Ahead;

 private:
  std::unique_ptr<Ahead> d_;
};
