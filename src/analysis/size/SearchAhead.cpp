/*
 * Hands a size search its starts one by one through StartsAhead, while owning the bimodal stages
 * that StartsAhead only points to.
 */
#include "analysis/size/SearchAhead.h"

SearchAhead::SearchAhead(const Theory& th, const SpectrumVariables& sp, const FitVariables& fit,
                         const UnimodalInput& in, const UnimodalResult& previous,
                         const std::vector<std::pair<float, float>>& starts, std::unique_ptr<BimodalAhead> bimodal)
    : bimodal_(std::move(bimodal)), starts_(th, sp, fit, in, previous, starts, bimodal_.get()) {}

UnimodalResult SearchAhead::nextStart(Theory& th, const SpectrumVariables& sp, FitVariables& fit,
                                      const UnimodalInput& in, const UnimodalResult& previous) {
  // The index advances with the call, so callers must keep the order of starts.
  return starts_.search(next_++, th, sp, fit, in, previous);
}
