#pragma once
// A test of the theory at each lane width it is given: the wider lanes only where the
// processor has them, two everywhere; the width is put back after.
#include <gtest/gtest.h>

#include "analysis/size/TheoryNumbers.h"

namespace onesize {

class LaneWidthTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    kept_ = theory::LaneWidth();
    if (GetParam() > kept_) GTEST_SKIP() << "no " << GetParam() << " lanes here";
    theory::LaneWidth() = GetParam();
  }
  void TearDown() override { theory::LaneWidth() = kept_; }
  int kept_ = 2;
};

}  // namespace onesize
