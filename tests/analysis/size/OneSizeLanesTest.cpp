#include <gtest/gtest.h>

#include "analysis/size/OneSizeLaneCases.h"

namespace {

// One size's spectrum, a lane of frequencies at a time, leaves what the loop over the
// frequencies leaves, bit for bit: terms, drags, layer ratios, the restored phase properties,
// and on statements that fail the old values they keep.
TEST(OneSizeLanes, TheSpectrumIsTheFrequencyLoopsBits) {
  for (const int width : {2, 4}) {
    if (width > theory::LaneWidth()) continue;
    for (const onesize::OneSizeCase& c : onesize::kOneSizeCases)
      EXPECT_EQ(onesize::OneSizeDifference(c, width), "") << c.name << " at " << width << " lanes";
  }
}

}  // namespace
