// The zeta potential calibration's arithmetic: the response, the reference phase from the
// reduction's flags, half its change taken the short way round, and the phase offset.
#include <gtest/gtest.h>

#include "calibration/wizards/ZetaCalibration.h"

namespace {

TEST(ZetaCalibration, ResponseScalesByTheStandardOverTheMeasuredValue) {
  EXPECT_FLOAT_EQ(zetacal::NewResponse(-38, -19, 2.5f), 5.0f);
  EXPECT_FLOAT_EQ(zetacal::NewResponse(-38, 19, 2.5f), 5.0f);
  EXPECT_FLOAT_EQ(zetacal::NewResponse(-38, -76, 2.5f), 1.25f);
  EXPECT_FLOAT_EQ(zetacal::ReferencePhase(-1234), 167.66f);
  EXPECT_FLOAT_EQ(zetacal::ReferencePhase(0), 180);
}

TEST(ZetaCalibration, HalfTheReferenceChangeTheShortWayRound) {
  struct Case {
    double newRef, oldRef, h;
  };
  const Case cases[] = {{350, 10, -10}, {10, 350, 10}, {190, 10, -90}, {10, 190, 90},
                        {20, 10, 5},    {10, 20, -5},  {100, 100, 0},  {10.004, 10, 0.002}};
  for (const Case& c : cases) EXPECT_NEAR(zetacal::HalfChange(c.newRef, c.oldRef), c.h, 1e-9) << c.newRef << " " << c.oldRef;
}

TEST(ZetaCalibration, PhaseOffsetForPositiveAndNegativeStandards) {
  struct Case {
    double measured, ic47, h, actual;
    float offset;
  };
  const Case cases[] = {
      {175, 10, 0, -38, 5},     {175, 10, 0, 38, 185},    {175, 10, 0, 0, 5},
      {350, 20, 0, 38, 10},     {10, 0, -20, 38, 350},    {100, 10, 5, -38, 295},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(zetacal::NewPhaseOffset(c.measured, c.ic47, c.h, c.actual), c.offset) << c.measured;
}

// The reduction of the calibration run took h with the quarter turns nearest the change the
// temperature explains; the offset must follow the same turn, or it is 90 degrees off.
TEST(ZetaCalibration, TheAppliedReflectionChangeTakesTheReductionsQuarterTurn) {
  const struct {
    double h, expected, applied;
  } cases[] = {
      {37.5, -18, -52.5},  // a half change of 75 with the probe 3 C below its last calibration
      {37.5, 0, 37.5},     {-10, -3, -10},  {0, -18, 0},   {0, -50, -90},
      {44, 0, 44},         {46, 0, -44},    {-80, 0, 10},  {10, 200, 190},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(zetacal::AppliedReflectionChange(c.h, c.expected), c.applied, 1e-4) << c.h << " " << c.expected;
}

}  // namespace
