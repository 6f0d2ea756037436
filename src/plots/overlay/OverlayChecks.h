#pragma once
// The overlay's own statements raise as the runtime does before anything is stored: a
// single that overflows (6), a division by zero (11, 0/0 as 6), a root of a negative
// number (5). The step runner then shows the procedure's box.
#include <cfloat>
#include <cmath>

#include "platform/RuntimeError.h"
#include "plots/PlotErrors.h"

namespace plots::checked {

inline double Dbl(double v) {
  if (!std::isfinite(v)) rt::Raise(rt::ErrOverflow);
  return v;
}

inline float Sng(double v) {
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) rt::Raise(rt::ErrOverflow);
  return float(v);
}

inline double Div(double a, double b) {
  if (b == 0) rt::Raise(a == 0 || std::isnan(a) ? rt::ErrOverflow : rt::ErrDivisionByZero);
  return Dbl(a / b);
}

inline double Sqrt(double a) {
  if (!(a >= 0)) rt::Raise(rt::ErrInvalidCall);
  return std::sqrt(a);
}

// log10 as Ln(v) / Ln(10).
inline double Log10(double v) { return Log(v) / std::log(10.0); }

}  // namespace plots::checked
