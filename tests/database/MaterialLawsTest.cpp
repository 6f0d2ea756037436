#include <gtest/gtest.h>

#include <cmath>

#include "database/materials/MaterialLaws.h"
#include "plots/overlay/ModelParameters.h"

namespace {

using materials::QuadraticAbout25;

// The overlay's law halves C2 (a Taylor series), the editor's takes it whole.
TEST(QuadraticAbout25, DiffersFromTheOverlaysLawWhereC2MeansAnotherThing) {
  EXPECT_NEAR(*plots::LawValue(plots::LawProperty::Density, 1, 35, 25, 1, 0.01f, 0.002f, 0), 1.2f, 1e-6);
  EXPECT_NEAR(*QuadraticAbout25(1, 0.01f, 0.002f, 35), 1.3f, 1e-6);
}

TEST(QuadraticAbout25, EvaluatesInDoubleThenRoundsToSingle) {
  // 5 + 1e-9·25 lies above 5 in double but is 5 in single, so a bound of 5 holds it.
  EXPECT_EQ(*QuadraticAbout25(5, 1e-9f, 0, 50), 5.0f);
  EXPECT_EQ(*QuadraticAbout25(5, 1e-9f, 0, 10), 5.0f);
  EXPECT_EQ(*QuadraticAbout25(0.1f, 0, 0, 10), 0.1f);
  // 1500 + 3·(−15) and 1500 + 3·25.
  EXPECT_EQ(*QuadraticAbout25(1500, 3, 0, 10), 1455.0f);
  EXPECT_EQ(*QuadraticAbout25(1500, 3, 0, 50), 1575.0f);
  EXPECT_FALSE(QuadraticAbout25(3e38f, 3e38f, 3e38f, 50).has_value());
}

}  // namespace
