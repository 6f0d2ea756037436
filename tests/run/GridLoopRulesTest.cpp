// The grid loop's rules as tables: pulse codes, the time-of-flight frequency, the
// multiplexer code by type and gap, the first measured gap and the break decisions.
#include <gtest/gtest.h>

#include "run/GridLoop.h"

namespace {

TEST(GridLoopRules, PulseCountCodes) {
  const struct {
    int32_t count;
    int code;
  } cases[] = {{0, 0}, {1, 0}, {100, 0}, {101, 1}, {200, 1}, {201, 2}, {25600, 8}, {25601, 9},
               {100 * 32768, 15}, {100 * 32768 + 1, 15}, {2000000000, 15}};
  for (const auto& c : cases) EXPECT_EQ(run::PulseCountCode(c.count), c.code) << c.count;
}

TEST(GridLoopRules, TimeOfFlightFrequencyIsNearestTenMhzLowerIndexOnATie) {
  rt::Array<float> f(1, 4);
  f(1) = 3, f(2) = 9, f(3) = 11, f(4) = 20;
  EXPECT_EQ(run::TimeOfFlightFrequencyIndex(f), 2);
  f(2) = 8.5f;  // 11 is nearer now
  EXPECT_EQ(run::TimeOfFlightFrequencyIndex(f), 3);
  rt::Array<float> one(1, 1);
  one(1) = 100;
  EXPECT_EQ(run::TimeOfFlightFrequencyIndex(one), 1);
}

TEST(GridLoopRules, MultiplexerCodeByTypeAndGap) {
  const struct {
    int32_t param;
    int gap;
    float ic6;
    bool useCvp;
    uint16_t mux;
  } cases[] = {
      {1, 0, 0, false, 0x2000}, {2, 0, 0, true, 0x2000}, {3, 0, 0, true, 0x2000},  // the reference channel
      {0, 3, 0, false, 0x2000}, {1, 1, 0, false, 0x8020}, {2, 4, 0, false, 0x4048},
      {3, 1, 0, false, 0x100C}, {3, 2, 0, true, 0x100C},  // no electroacoustic gap: first two gaps
      {3, 3, 0, true, 0x800C},  {3, 3, 0, false, 0x200C}, {3, 1, 0.003f, true, 0x800C},
      {3, 2, 0.003f, false, 0x200C}, {4, 2, 0, false, 0x101C},
  };
  for (const auto& c : cases)
    EXPECT_EQ(uint16_t(run::GridMuxCode(c.param, c.gap, c.ic6, c.useCvp)), c.mux)
        << "type " << c.param << " gap " << c.gap << " IC(6) " << c.ic6 << " cvp " << c.useCvp;
}

TEST(GridLoopRules, FirstMeasuredGapIsTheFirstWithAMaskAtTheRunLevel) {
  Array2D<GridPoint> sl(1, 2, 0, 4);
  sl(1, 0).flags = 0xF;  // the reference row does not count
  sl(2, 3).flags = 0x1002;  // mask 2 under an attenuator number
  EXPECT_EQ(run::FirstMeasuredGap(sl, 2, 4, 2), 3);
  EXPECT_EQ(run::FirstMeasuredGap(sl, 2, 4, 0), 1);
  EXPECT_EQ(run::FirstMeasuredGap(sl, 2, 4, 3), 4);  // none reaches it: the last gap
}

TEST(GridLoopRules, BreakChecks) {
  // level, RunMode, Continue enabled -> acts
  const struct {
    int level;
    int16_t mode;
    bool cont;
    bool acts;
  } checks[] = {{1, 5, true, false}, {3, 5, true, false}, {1, 1, true, true},  {2, 1, true, true},
                {1, 2, true, false}, {2, 2, true, true},  {2, 3, true, false}, {3, 3, true, true},
                {1, 0, true, true},  {1, 0, false, false}, {1, -1, true, true}};
  for (const auto& c : checks)
    EXPECT_EQ(run::BreakCheckActs(c.level, c.mode, c.cont), c.acts) << c.level << " " << c.mode << " " << c.cont;
  EXPECT_TRUE(run::BreakWaitGoesOn(0, true, false));
  EXPECT_FALSE(run::BreakWaitGoesOn(1, true, false));   // Break or a Single item
  EXPECT_FALSE(run::BreakWaitGoesOn(-1, false, false)); // Restart disables Continue
  EXPECT_FALSE(run::BreakWaitGoesOn(0, true, true));    // Stop ends the wait
}

TEST(GridLoopRules, TypeStatusTexts) {
  EXPECT_EQ(run::GridTypeStatusText(1, false), " Measuring Acoustic Attenuation Spectra");
  EXPECT_EQ(run::GridTypeStatusText(3, false), " Measuring Colloid Vibration Current");
  EXPECT_EQ(run::GridTypeStatusText(3, true), " Measuring Streaming Current");
  EXPECT_EQ(run::GridTypeStatusText(0, false), "");
}

}  // namespace
