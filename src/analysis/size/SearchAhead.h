#pragma once
// What the general size search computes ahead on the theory threads, owned for the length of
// the search: its unimodal starts, each taken in its turn, and the bimodal stages that follow
// them, when nothing in between changes what those start from.
#include <memory>
#include <utility>
#include <vector>

#include "analysis/size/BimodalAhead.h"
#include "analysis/size/StartsAhead.h"

class SearchAhead {
 public:
  // The starts from th and fit (see StartsAhead); `bimodal` the stages computed beside them,
  // or none.
  SearchAhead(const Theory& th, const SpectrumVariables& sp, const FitVariables& fit, const UnimodalInput& in,
              const UnimodalResult& previous, const std::vector<std::pair<float, float>>& starts,
              std::unique_ptr<BimodalAhead> bimodal);

  // psd_log_search of the next start, in its turn.
  UnimodalResult nextStart(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const UnimodalInput& in,
                           const UnimodalResult& previous);
  // The bimodal stages computed ahead, or nullptr.
  BimodalAhead* bimodal() const { return bimodal_.get(); }

 private:
  std::unique_ptr<BimodalAhead> bimodal_;  // before the starts, which run its jobs
  StartsAhead starts_;
  int next_ = 0;
};
