#pragma once
// The cumulative curve, mean size and percentile diameters of the unimodal and bimodal
// distributions laid on the class grid. Each statement is a quiet step: one that fails is
// skipped and the next runs.
#include "analysis/engine/AnalysisHost.h"
#include "analysis/results/SizeRoutines.h"

namespace analysis {

// The natural 21-class grid's cumulative, the same for every log-normal.
extern const float kNaturalCumulative[21];

// Writes cum_value (classes 1..min(class_count, 21)), mean_log and E5..E9 from the
// distribution on the grid.
void percentiles_lognormal(AnalysisState& s);
// Lays the bimodal distribution on the grid first; writes cum_value, mean_bi, E10..E14 and
// class_multiplier.
void percentiles_bimodal(AnalysisState& s, SizeRoutines& routines);

// The diameter at which the cumulative of classes 1..n reaches `level`.
float PercentilePoint(const PsdModel& psd, const std::array<float, 122>& cum, int n, double level);

}  // namespace analysis
