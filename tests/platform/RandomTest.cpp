#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Random.h"

namespace {

TEST(Random, UniformInTheHalfOpenUnitIntervalAndRestartedOnlyByTheReset) {
  ResetRandomState();
  std::vector<float> first;
  double sum = 0;
  float lowest = 1, highest = 0;
  for (int i = 0; i < 200000; ++i) {
    const float r = rnd::Next();
    if (i < 10) first.push_back(r);
    sum += r;
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
  }
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LT(highest, 1.0f);
  EXPECT_GT(highest, 0.999f);
  EXPECT_NEAR(sum / 200000, 0.5, 0.005);
  ResetRandomState();
  for (float r : first) EXPECT_EQ(rnd::Next(), r);
}

}  // namespace
