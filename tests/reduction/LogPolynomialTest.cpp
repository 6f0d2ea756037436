/*
 * Evaluates a polynomial in the base-10 logarithm of frequency over small lists and checks each
 * result against a known sum, its limits, or the error raised. Values builds the inputs with the
 * index base the call reads from, 1 for frequencies and 0 for coefficients, and EvalLogPolynomial
 * writes into a result array the test has already sized.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reduction/LogPolynomial.h"
#include "support/RaisedError.h"

namespace {

// The first value lands at index lower and the last at lower + size - 1, so Values(0, {1, 1}) has
// indices 0 and 1.
rt::Array<float> Values(int lower, std::initializer_list<float> v) {
  rt::Array<float> a(lower, lower + int(v.size()) - 1);
  int i = lower;
  for (float x : v) a(i++) = x;
  return a;
}

struct Case {
  const char* what;
  std::initializer_list<float> coef;
  float freqMhz, minimum, maximum, expected;
};

TEST(EvalLogPolynomial, KnownAnswersAndClamps) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"10 MHz: the sum of the coefficients", {2, 3, 5, 7}, 10, -100, 100, 17},
      {"1 MHz: the constant", {2, 3, 5, 7}, 1, -100, 100, 2},
      {"0.1 MHz: the alternating sum", {2, 3, 5, 7}, 0.1f, -100, 100, -3},
      {"one coefficient runs the loop once", {42}, 37, 0, 100, 42},
      {"sound speed inside its range", {1500, 0, 0, 0}, 20, 750, 3000, 1500},
      {"s(0) = 5000 clamps to the maximum", {5000, 0, 0, 0}, 20, 750, 3000, 3000},
      {"below the range gives the minimum", {-5, 0, 0, 0}, 20, 0, 120, 0},
      {"not a number gives the minimum", {nan, 0}, 20, 750, 3000, 750},
      {"a minimum above the maximum gives the maximum", {50}, 20, 100, 10, 10},
  };
  for (const Case& c : cases) {
    rt::Array<float> result(1, 1);
    EvalLogPolynomial(result, Values(1, {c.freqMhz}), Values(0, c.coef), c.minimum, c.maximum);
    EXPECT_FLOAT_EQ(result(1), c.expected) << c.what;
  }
}

TEST(EvalLogPolynomial, EvaluatesFromIndexOneAndLeavesTheRest) {
  rt::Array<float> result = Values(0, {-7, -7, -7});
  // With coefficients 1 and 1, 10 MHz gives 1 + 1 * 1 = 2 and 1 MHz gives 1 + 1 * 0 = 1.
  EvalLogPolynomial(result, Values(0, {10, 10, 1}), Values(0, {1, 1}), -100, 100);
  EXPECT_EQ(result(0), -7);  // a frequency list from 0 is read from index 1
  EXPECT_EQ(result(1), 2);
  EXPECT_EQ(result(2), 1);
}

TEST(EvalLogPolynomial, ANonPositiveFrequencyFailsThereAndKeepsTheEarlierEntries) {
  rt::Array<float> result = Values(1, {-7, -7, -7});
  EXPECT_EQ(RaisedError([&] { EvalLogPolynomial(result, Values(1, {10, 0, 10}), Values(0, {1, 1}), -100, 100); }),
            rt::ErrInvalidCall);
  EXPECT_EQ(result(1), 2);
  EXPECT_EQ(result(2), -7);
  EXPECT_EQ(result(3), -7);
}

TEST(EvalLogPolynomial, AnOverflowingPowerFails) {
  rt::Array<float> result(1, 1);
  // Index 9 multiplies the ninth power: log10(1e30) is 30, 30^9 is about 2e13, and times 1e37 that
  // exceeds a float. The error must come instead of a value clamped to 1.
  const rt::Array<float> coef = Values(0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1e37f});
  EXPECT_EQ(RaisedError([&] { EvalLogPolynomial(result, Values(1, {1e30f}), coef, 0, 1); }), rt::ErrOverflow);
}

}  // namespace
