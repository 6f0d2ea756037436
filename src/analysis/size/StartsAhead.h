#pragma once
// The general search's unimodal starts computed at once on the theory threads, each from the
// state before the first with its own trial, their window steps (marks, points shown, turns
// of the event loop) kept. In its turn a start takes what was computed when it is what the
// start would compute from where the ones before it left off (the same inputs, and the same
// state after its first evaluation), and replays its window steps through the window's own
// hooks; otherwise it runs as ever. Results are those of the starts one after another.
#include <memory>
#include <utility>
#include <vector>

#include "analysis/size/UnimodalSearch.h"

class BimodalAhead;

class StartsAhead {
 public:
  // From th and fit with each start's (median, deviation) as the trial; `in` gives the size
  // boxes and the limit (its hooks are not called), `previous` what the fields hold now.
  // `alongside`: the bimodal stages computed on the threads the starts leave.
  StartsAhead(const Theory& th, const SpectrumVariables& sp, const FitVariables& fit, const UnimodalInput& in,
              const UnimodalResult& previous, const std::vector<std::pair<float, float>>& starts,
              BimodalAhead* alongside = nullptr);
  ~StartsAhead();

  // psd_log_search of start k in its turn: th and fit as the starts before it left them,
  // `in` read of the window now with the window's hooks.
  UnimodalResult search(int k, Theory& th, const SpectrumVariables& sp, FitVariables& fit, const UnimodalInput& in,
                        const UnimodalResult& previous);

  // How many starts took what was computed ahead (tests).
  int taken() const { return taken_; }

  struct Start;

 private:
  std::vector<std::unique_ptr<Start>> starts_;
  int taken_ = 0;
};
