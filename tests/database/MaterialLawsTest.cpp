#include <gtest/gtest.h>

#include <cmath>

#include "database/materials/MaterialLaws.h"

namespace {

using materials::LawCoefficients;
using materials::OverlayLaw;
using materials::QuadraticAbout25;

TEST(OverlayLaw, EachCodeAboutTheStoredReference) {
  // Tr 20, so x = 10 at 30 °C: 1 + 0.01·10 + 0.002/2·100 + 0.0006/6·1000 = 1.3.
  const LawCoefficients c{1, 0.01f, 0.002f, 0.0006f, 20};
  struct Case {
    int code;
    float t;
    float expected;
  } cases[] = {
      {0, 30, 1.0f},
      {1, 30, 1.3f},
      {1, 20, 1.0f},                 // at its own reference the cubic is Co
      {2, 25, 0.99713f},             // water, whatever Tr says
      {2, 4, 0.99999f},
      {3, 30, -7.5f},                // no law: the previous result stands
      {-1, 30, -7.5f},
  };
  for (const Case& k : cases) EXPECT_NEAR(OverlayLaw(k.code, c, k.t, -7.5f), k.expected, 5e-6) << k.code << " " << k.t;
}

TEST(OverlayLaw, AgreesWithTheEditorsLawOnlyWhereC2MeansTheSame) {
  const LawCoefficients c{1, 0.01f, 0.002f, 0, 25};
  EXPECT_NEAR(OverlayLaw(1, c, 35, 0), 1.2f, 1e-6);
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
