/*
 * Pure choices made from the option flags, the rank and the trial sizes, with no state kept
 * between calls. UnimodalRuleFor picks the first search; when it answers AroundGiven,
 * AroundGivenSearch settles which quantity is searched, and FollowUpSearch names the stage after a
 * general search. BestOfThreeStarts runs the general search itself through a callback and returns
 * the winning outcome.
 */
#include "analysis/size/SizeSearch.h"

UnimodalRule UnimodalRuleFor(const SearchOptions& o, int rank) {
  if (o.prediction) return UnimodalRule::Prediction;
  // Tested before the scatter flag, so scatterAdjust has no effect at ranks 2 and 7.
  if (rank == 2 || rank == 7) return UnimodalRule::Large;
  // The scatter boxes serve ranks 1, 3 and 6 only; any other rank gets the general search.
  if (o.scatterAdjust) return (rank == 1 || rank == 3 || rank == 6) ? UnimodalRule::Scatter : UnimodalRule::General;
  if (o.thExp || o.virial[1] || o.virial[2] || o.vfrSearch[1] || o.vfrSearch[2]) return UnimodalRule::AroundGiven;
  return UnimodalRule::General;
}

AroundGiven AroundGivenSearch(const SearchOptions& o) {
  if (o.thExp) return AroundGiven::ThExp;
  if (o.virial[1]) return AroundGiven::Structure;
  if (o.virial[2]) return AroundGiven::Microviscosity;
  if (o.vfrSearch[1]) return AroundGiven::Vfr;
  return AroundGiven::None;
}

FollowUp FollowUpSearch(const SearchOptions& o, int rank, int16_t thexp_fitted_flag) {
  // A flag of 0 ends the choice here at every rank: rank 1 with vfrSearch[0] set still gets None.
  if (o.thExpLog || thexp_fitted_flag == 0) return (rank == 3 || rank == 6) ? FollowUp::LogThExp : FollowUp::None;
  if (o.vfrSearch[0]) return FollowUp::LogVfr;
  if (o.virial[0]) return FollowUp::LogStructure;
  return FollowUp::None;
}

bool SilicaCase(const QString& dispersedPhase, float weightFraction) {
  return dispersedPhase == QStringLiteral("silica, Ludox") && 0.095f < weightFraction && weightFraction < 0.11f;
}

std::vector<std::pair<float, float>> StartTrials(float monoSize, bool silica) {
  return {{monoSize, 0.05f}, {3.0f, 0.1f}, {0.1f, silica ? 0.05f : 0.3f}};
}

StartOutcome BestOfThreeStarts(float monoSize, bool silica, const std::function<StartOutcome(float, float)>& search,
                               const std::function<void()>& beforeThird) {
  const std::vector<std::pair<float, float>> trials = StartTrials(monoSize, silica);
  // The starts run one after another in this order, since search may carry state from one to the
  // next.
  StartOutcome best = search(trials[0].first, trials[0].second);
  const StartOutcome second = search(trials[1].first, trials[1].second);
  // With errors 0.04, 0.03 and 0.05 the second start is returned.
  if (second.result.lognormal_fit_error < best.result.lognormal_fit_error) best = second;
  if (beforeThird) beforeThird();
  const StartOutcome third = search(trials[2].first, trials[2].second);
  // A tie goes to the third start.
  if (third.result.lognormal_fit_error > best.result.lognormal_fit_error) return best;
  return third;
}
