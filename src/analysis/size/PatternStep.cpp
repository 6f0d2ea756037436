/*
 * Moves one search parameter a step forward or, failing that, back, and keeps only a strictly
 * lower error; a separate check rejects distributions whose shell gets too thin.
 */
#include "analysis/size/PatternStep.h"

#include <cmath>

bool ShellTestPasses(const PsdModel& psd, float shell_coefficient, float shell_exponent) {
  for (size_t k : {size_t(1), size_t(21)}) {
    const double shell = shell_coefficient * std::pow(double(psd.class_diameter[k]) / 2, double(shell_exponent));
    // Written as a negated comparison so that a NaN shell fails too.
    if (!(shell >= 0.001)) return false;
  }
  return true;
}

StepOutcome PatternStep(const PatternParam& p, float& best, const std::function<float()>& evaluate,
                        const std::function<bool()>& shellPasses) {
  float& x = *p.x;
  float& h = *p.h;
  const float start = x;
  const auto moveTo = [&](float to) {
    x = to;
    if (p.changed) p.changed();
  };
  enum class Tried { Better, Worse, ShellFails };
  // A tie keeps the point found first.
  const auto tryHere = [&] {
    const float e = evaluate();
    if (p.shellTest && shellPasses && !shellPasses()) return Tried::ShellFails;
    if (!(e < best)) return Tried::Worse;
    best = e;
    return Tried::Better;
  };
  const auto back = [&] {
    if (x != start) moveTo(start);
    return StepOutcome::Kept;
  };

  moveTo(start + h);
  if (!p.range.contains(x)) {
    if (p.rule == LeaveRule::Stop) return StepOutcome::DescentEnds;
    moveTo(start);
  } else {
    const Tried t = tryHere();
    if (t == Tried::Better) return StepOutcome::Improved;
    if (t == Tried::ShellFails) return back();
  }
  // The flip stays even when neither side helps: from x = 1, h = 0.5 the tries are 1.5, then 0.5,
  // and the next sweep starts with 0.5.
  h = -h;
  const float other = start + h;
  if (p.range.contains(other)) {
    moveTo(other);
    if (tryHere() == Tried::Better) return StepOutcome::Improved;
  }
  return back();
}
