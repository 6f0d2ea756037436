#pragma once
// What psd_search decides for a record with particles: which unimodal search runs (by the
// option boxes and the material's rank), which follow-up, and which of three starts wins.
// The engine reads the boxes into SearchOptions and runs what these choose.
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "analysis/size/FitError.h"
#include "analysis/size/UnimodalSearch.h"

// The size searches' results and counters, kept with the engine's variables.
struct SearchVariables : FitVariables {
  float lognormal_median = 0, lognormal_st_dev = 0;
  float reported_shell = 1;
  float mono_dmin = 0, mono_dmax = 0;
  int16_t mono_grid_count = 0, mono_best_index = 0;
  float microviscosity = 0;  // cP, the viscosity psd_microviscosity found
};

struct SearchOptions {
  bool prediction = false;                      // chkPrediction
  bool scatterAdjust = false;                   // chkScatterAdjust(0) or (1)
  bool thExp = false, thExpLog = false;         // chkThExp, chkThExpLog
  bool virial[3] = {false, false, false};       // chkVirial(0..2)
  bool vfrSearch[3] = {false, false, false};    // chkVFRsearch(0..2)
};

enum class UnimodalRule { Prediction, Large, Scatter, AroundGiven, General };
// Rule 5.1 to 5.5, the first that applies.
UnimodalRule UnimodalRuleFor(const SearchOptions& o, int rank);

enum class AroundGiven { ThExp, Structure, Microviscosity, Vfr, None };
AroundGiven AroundGivenSearch(const SearchOptions& o);

enum class FollowUp { LogThExp, LogVfr, LogStructure, None };
// After the general search: the thermal expansion while it is asked for or not yet fitted
// (ranks 3 and 6 only, nothing else then), else the volume fraction, else the structure.
FollowUp FollowUpSearch(const SearchOptions& o, int rank, int16_t thexp_fitted_flag);

// "silica, Ludox" (exactly) at a weight fraction strictly between 0.095 and 0.11.
bool SilicaCase(const QString& dispersedPhase, float weightFraction);

// One start of the general search: the trial it was given and psd_log_search's result.
struct StartOutcome {
  float trial_median = 0, trial_st_dev = 0;
  UnimodalResult result;
};

// The three starts' (median, deviation) in their order.
std::vector<std::pair<float, float>> StartTrials(float monoSize, bool silica);

// The three starts (the monodisperse size at 0.05, 3.0 at 0.1, 0.1 at 0.3 or 0.05 for
// silica): start 2 replaces start 1 when strictly better, start 3 stands unless strictly
// worse than the best. `search` runs one start; `beforeThird` is the event-loop turn.
StartOutcome BestOfThreeStarts(float monoSize, bool silica, const std::function<StartOutcome(float, float)>& search,
                               const std::function<void()>& beforeThird);
