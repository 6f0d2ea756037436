// The aqueous probe's evaluations: the water references and phase offset with its wrap, the
// standards' raw readings, and the response and linearity that bring both standards to
// their references.
#include <gtest/gtest.h>

#include <cmath>

#include "conductivity/AqueousCalibration.h"
#include "platform/RuntimeError.h"

namespace {

using namespace aqcal;

TEST(AqueousCalibration, WaterReferencePhaseAndOffset) {
  struct Case {
    float T, P, ic10;
    float Kw, ew, phiW, offset;
  };
  const Case cases[] = {
      {25, -89.0f, 10, 0.0004f, 78.54f, -88.25f, 9.25f},
      // The reference conductivity is used rounded: 0.000356 reads 0.0004, 0.000312 reads 0.0003.
      {20, -89.0f, 10, 0.0004f, 80.3700f, -88.29f, 9.29f},
      {15, -89.0f, 10, 0.0003f, 82.2000f, -88.75f, 9.75f},
      // A wrap at each end: -1.75 becomes 358.25, 365.00 becomes 5.00.
      {25, -89.0f, -1.0f, 0.0004f, 78.54f, -88.25f, 358.25f},
      {25, 6.75f, 270, 0.0004f, 78.54f, -88.25f, 5.0f},
  };
  for (const Case& c : cases) {
    const WaterResult r = EvaluateWater(c.P, c.T, c.ic10);
    EXPECT_FLOAT_EQ(r.Kw, c.Kw) << c.T;
    EXPECT_NEAR(r.ew, c.ew, 1e-4) << c.T;
    EXPECT_NEAR(r.phiW, c.phiW, 0.005) << c.T;
    EXPECT_NEAR(r.offset, c.offset, 0.01) << c.T << " " << c.ic10;
  }
  EXPECT_FLOAT_EQ(WrapOffset(0), 0);
  EXPECT_FLOAT_EQ(WrapOffset(360), 360);
  EXPECT_FLOAT_EQ(WrapOffset(-1.75), 358.25f);
  EXPECT_FLOAT_EQ(WrapOffset(365), 5);
}

TEST(AqueousCalibration, WaterTooColdForAReferenceIsADivisionByZero) {
  try {
    EvaluateWater(-89, -20.45f, 0);  // a reference that rounds to 0
    FAIL() << "no error";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.number(), rt::ErrDivisionByZero);
  }
}

// Standards reduced through one probe and read back through another give that probe's
// constants: the raw reading is the same, whichever constants were in force.
TEST(AqueousCalibration, StandardsThroughAKnownProbeGiveItsConstantsBack) {
  struct Probe {
    float inForceR, inForceL, trueR, trueL;
  };
  const Probe probes[] = {{100000, 0.5f, 100000, 0.5f}, {100000, 0.5f, 130000, 0.35f}, {80000, 0.1f, 95000, 0.8f}};
  for (const Probe& p : probes) {
    const double K0 = 0.1408, K1 = 1.285;
    // The raw readings the true probe gives for the standards, reduced with the constants in force.
    auto raw = [&](double K) { return K / (p.trueR * (1 + p.trueL * K)); };
    auto reduced = [&](double X) { return X * p.inForceR / (1 - p.inForceL * p.inForceR * X); };
    const double loss0 = RawReading(reduced(raw(K0)), p.inForceR, p.inForceL);
    const double loss1 = RawReading(reduced(raw(K1)), p.inForceR, p.inForceL);
    const NewConstants c = EvaluateStandards(K0, loss0, K1, loss1, p.inForceR);
    EXPECT_TRUE(c.errors.empty());
    EXPECT_NEAR(c.response / p.trueR, 1, 1e-6) << p.trueR;
    EXPECT_NEAR(c.linearity, p.trueL, 1e-5) << p.trueL;
  }
  // Readings already at their references keep the constants: tempv 50000.
  const NewConstants same =
      EvaluateStandards(0.1408, RawReading(0.1408, 100000, 0.5f), 1.285, RawReading(1.285, 100000, 0.5f), 1);
  EXPECT_NEAR(same.tempv, 50000, 0.01);
  EXPECT_NEAR(same.response, 100000, 0.01);
  EXPECT_NEAR(same.linearity, 0.5, 1e-7);
}

// An empty conductivity box after the 0.01 M run reads 0: both divisions by its raw reading
// fail, the response keeps its value and the linearity becomes 0.
TEST(AqueousCalibration, AnEmptyConductivityAfterTheFirstStandard) {
  const double loss0 = RawReading(0, 100000, 0.5f);
  EXPECT_EQ(loss0, 0);
  const NewConstants c = EvaluateStandards(0.1408, loss0, 1.285, RawReading(1.285, 100000, 0.5f), 123456);
  ASSERT_EQ(c.errors.size(), 2u);
  EXPECT_EQ(c.errors[0], rt::ErrDivisionByZero);
  EXPECT_EQ(c.errors[1], rt::ErrDivisionByZero);
  EXPECT_FLOAT_EQ(c.response, 123456);
  EXPECT_EQ(c.linearity, 0);
  // A response at or below 0 gives a linearity of 0.
  const NewConstants negative = EvaluateStandards(1, 0.00002, 2, 0.00001, 1);
  EXPECT_LT(negative.response, 0);
  EXPECT_EQ(negative.linearity, 0);
}

}  // namespace
