#include "reduction/LogPolynomial.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

float Finite(float v) {
  if (std::isinf(v)) rt::Raise(rt::ErrOverflow);
  return v;
}

// log10 of a frequency and its powers as single values, for the frequency it was taken of:
// the passes evaluate their models on the same frequencies dozens of times a grid, and the
// powers are the larger part of that.
struct Powers {
  float freq = 0;
  float u = 0;
  std::vector<float> power;  // power[j] = u^j, j >= 1, each as the statement rounds it
};

const Powers& PowersOf(int i, float f, int degree) {
  thread_local std::vector<Powers> memory;
  if (size_t(i) >= memory.size()) memory.resize(size_t(i) + 1);
  Powers& p = memory[size_t(i)];
  if (std::memcmp(&p.freq, &f, sizeof f) != 0 || p.power.empty()) {
    p.freq = f;
    p.u = float(std::log(double(f)) / std::log(10.0));
    p.power.assign(1, 1.0f);
  }
  for (int j = int(p.power.size()); j <= degree; ++j) p.power.push_back(float(std::pow(double(p.u), j)));
  return p;
}

}  // namespace

void EvalLogPolynomial(rt::Array<float>& result, const rt::Array<float>& freqMhz, const rt::Array<float>& coef,
                       float minimum, float maximum) {
  const int last = freqMhz.ubound();
  const int degree = coef.ubound();
  for (int i = 1; i <= last; ++i) {
    const float f = freqMhz(i);
    if (!(f > 0)) rt::Raise(rt::ErrInvalidCall);
    const Powers& p = PowersOf(i, f, degree);
    float sum = 0;
    for (int j = 0; j <= degree; ++j) {
      const float power = j == 0 ? 1.0f : Finite(p.power[size_t(j)]);
      sum = Finite(sum + Finite(coef(j) * power));
    }
    float value = sum;
    if (!(value >= minimum)) value = minimum;
    if (value > maximum) value = maximum;
    result(i) = value;
  }
}
