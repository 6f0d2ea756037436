#include "reduction/LogPolynomial.h"

#include <cmath>

namespace {

float Finite(float v) {
  if (std::isinf(v)) rt::Raise(rt::ErrOverflow);
  return v;
}

}  // namespace

void EvalLogPolynomial(rt::Array<float>& result, const rt::Array<float>& freqMhz, const rt::Array<float>& coef,
                       float minimum, float maximum) {
  const int last = freqMhz.ubound();
  const int degree = coef.ubound();
  for (int i = 1; i <= last; ++i) {
    const float f = freqMhz(i);
    if (!(f > 0)) rt::Raise(rt::ErrInvalidCall);
    const float u = float(std::log(double(f)) / std::log(10.0));
    float sum = 0;
    for (int j = 0; j <= degree; ++j) {
      const float power = j == 0 ? 1.0f : Finite(float(std::pow(double(u), j)));
      sum = Finite(sum + Finite(coef(j) * power));
    }
    float value = sum;
    if (!(value >= minimum)) value = minimum;
    if (value > maximum) value = maximum;
    result(i) = value;
  }
}
