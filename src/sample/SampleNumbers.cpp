/*
 * Arithmetic and field conversions that raise runtime errors where plain C++ would give infinity,
 * NaN or a silent zero. FieldSng goes through FieldDbl and then Sng, so it can raise the errors of
 * both.
 */
#include "sample/SampleNumbers.h"

#include <cfloat>
#include <cmath>

#include "platform/RuntimeError.h"

namespace sample {

namespace {
constexpr int ErrInvalidUseOfNull = 94;
}

double Div(double a, double b) {
  // 0 / 0 and NaN / 0 raise Overflow, 5 / 0 Division by zero.
  if (b == 0) rt::Raise(a == 0 || std::isnan(a) ? rt::ErrOverflow : rt::ErrDivisionByZero);
  return a / b;
}

float Sng(double value) {
  if (!std::isfinite(value) || std::fabs(value) > double(FLT_MAX)) rt::Raise(rt::ErrOverflow);
  return float(value);
}

double Sqr(double value) {
  if (std::isnan(value) || value < 0) rt::Raise(rt::ErrInvalidCall);
  return std::sqrt(value);
}

double FieldDbl(const QVariant& v) {
  if (v.isNull()) rt::Raise(ErrInvalidUseOfNull, "Invalid use of Null");
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok) rt::Raise(rt::ErrTypeMismatch);
  return d;
}

float FieldSng(const QVariant& v) { return Sng(FieldDbl(v)); }

}  // namespace sample
