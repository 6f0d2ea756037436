#pragma once
// The theory's statements check before they assign: a value that is no finite single (an
// overflow, a division by zero, a root of a negative number) leaves the target as it was.
#include <cfloat>
#include <cmath>

namespace theory {

inline constexpr double kPi = 3.14159;    // the theory's pi, not the full one
inline constexpr double kNeperDb = 8.686;

inline bool FitsSingle(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }
inline bool Store(float& target, double v) {
  if (!FitsSingle(v)) return false;
  target = float(v);
  return true;
}
inline bool Store(double& target, double v) {
  if (!std::isfinite(v)) return false;
  target = v;
  return true;
}

// The box a failed statement of `procedure` shows when the operator asked for messages.
void ShowFailure(const char* procedure);

}  // namespace theory
