#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "reduction/CalculateArrays.h"
#include "state/reduction/GridData.h"
#include "state/reduction/ReductionParams.h"
#include "state/reduction/ReductionState.h"
#include "reduction/ReductionTestSupport.h"
#include "reduction/SimulatedData.h"
#include "state/run/GridArrays.h"
#include "support/Fixture.h"

namespace {

// The quartz-buffer boundary of a 2.48 buffer: reflection and transmission loss, dB.
constexpr float kRL = 2.803574f, kTL = 3.227360f;

class ConductivityImpedanceTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    DataReductionParams(4) = -1000;
    DataReductionParams(5) = -1000;
    DataReductionParams(6) = 1000;
    IC(icx::ImpedanceBufferImpedance) = 2.48f;
    IC(icx::ImpedanceBufferLength) = 0.015f;
    IC(icx::ImpedanceResponse) = 1;
  }
  // A grid whose raw points give these sensor losses (dB) and phases (degrees) against a
  // reference channel at 0 dBm and 0 degrees.
  GridRecord grid(int32_t param, int fnum, int gnum) {
    GridRecord g;
    g.param = param;
    g.fnum = int16_t(fnum);
    g.gnum = int16_t(gnum);
    Freq.redim(1, fnum);
    for (int f = 1; f <= fnum; ++f) Freq(f) = 3.0f * f;
    Gap.redim(0, gnum);
    SensorLevel.redim(1, fnum, 0, gnum);
    return g;
  }
  static void setPoint(int f, int g, float lossDb, float phase) {
    SensorLevel(f, g).magnitude = 40.0f - lossDb;
    SensorLevel(f, g).phase = phase;
  }

  GridWindowArrays w;
  RecordingHost host;
};

TEST_F(ConductivityImpedanceTest, ConductivityFromTheMeanAmplitudeOfEachFrequency) {
  IC(icx::AqConductivityResponse) = 1000;
  IC(icx::AqConductivityLinearity) = 0.25f;
  IC(icx::AqConductivityPhaseOffset) = 15;
  const GridRecord g = grid(2, 2, 3);
  const float phases[] = {100, 110, 150};
  for (int gap = 1; gap <= 3; ++gap) {
    setPoint(1, gap, 60, phases[gap - 1]);  // amplitude 0.001
    setPoint(2, gap, 80, 20);               // amplitude 0.0001
  }
  CalculateArrays(g, w, host);
  EXPECT_NEAR(w.SensorLoss(1, 0).magnitude, 1.0 / 0.75, 1e-4);
  EXPECT_NEAR(w.SensorLoss(1, 0).phase, 120 - 15, 1e-4);
  EXPECT_NEAR(w.SensorLoss(2, 0).magnitude, 0.1 / (1 - 0.025), 1e-5);
  EXPECT_NEAR(w.SensorLoss(2, 0).phase, 5, 1e-4);
  EXPECT_EQ(w.SensorLoss(1, 0).status, 0);
  for (int f = 1; f <= 2; ++f) {
    for (int gap = 0; gap <= 3; ++gap) {
      const GridPoint& p = w.ColloidLoss(f, gap);
      EXPECT_TRUE(p.magnitude == 0 && p.phase == 0 && p.SN == 0 && p.status == 0 && p.flags == 0) << f << gap;
    }
  }
}

// A conductivity at 0 degrees whose gaps' phases scatter about 0 lands on both sides of the
// wrap (359.8 and 0.3); their mean stays beside 0 for every scatter, so the real part the
// record stores keeps its sign.
TEST_F(ConductivityImpedanceTest, ConductivityPhasesScatteredAcrossTheWrapAverageBesideIt) {
  IC(icx::AqConductivityResponse) = 1000;
  IC(icx::AqConductivityLinearity) = 0;
  IC(icx::AqConductivityPhaseOffset) = 0;
  const GridRecord g = grid(2, 1, 3);
  std::mt19937 rng;
  std::normal_distribution<float> scatter(0, 0.3f);
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    rng.seed(seed);
    float mean = 0;
    for (int gap = 1; gap <= 3; ++gap) {
      const float phase = scatter(rng);
      mean += phase / 3;
      setPoint(1, gap, 60, phase < 0 ? phase + 360 : phase);
    }
    CalculateArrays(g, w, host);
    const float P = w.SensorLoss(1, 0).phase;
    EXPECT_GE(P, 0);
    EXPECT_LT(P, 360);
    EXPECT_NEAR(std::remainder(double(P) - mean, 360.0), 0, 1e-3);
    EXPECT_GT(std::cos(P * 3.14159 / 180), 0.999);
  }
  // Far from the wrap the mean is the plain one.
  for (int gap = 1; gap <= 3; ++gap) setPoint(1, gap, 60, 170 + 10 * gap);
  CalculateArrays(g, w, host);
  EXPECT_NEAR(w.SensorLoss(1, 0).phase, 190, 1e-4);
}

TEST_F(ConductivityImpedanceTest, ImpedanceFromTheReflectionAndItsPhase) {
  struct Case {
    float reflectionPhase;
    float impedance;
  };
  // D = 9.542 dB: R = 1/9, r = 1/3.
  const Case cases[] = {{45, 1.24f}, {90, 1.24f}, {90.5f, 4.96f}, {180, 4.96f}, {269.5f, 4.96f}, {270, 1.24f}, {300, 1.24f}};
  const GridRecord g = grid(4, 7, 2);
  for (int f = 1; f <= 7; ++f) {
    setPoint(f, 1, 30, 10);
    // The reference row is gap 1's loss less RL, plus twice TL: 30 - 2.804 + 6.454 dB.
    setPoint(f, 2, 30 - kRL + 2 * kTL + 9.5424f, 10 + cases[f - 1].reflectionPhase);
    SensorLevel(f, 1).flags = int16_t(0x3000);
    SensorLevel(f, 2).flags = int16_t(0xB000);
  }
  CalculateArrays(g, w, host);
  for (int f = 1; f <= 7; ++f) {
    EXPECT_NEAR(w.ColloidLoss(f, 0).phase, cases[f - 1].reflectionPhase, 1e-3) << f;
    EXPECT_NEAR(w.ColloidLoss(f, 0).magnitude, cases[f - 1].impedance, 2e-4) << f;
    EXPECT_NEAR(w.SensorLoss(f, 0).magnitude, 30 - kRL + 2 * kTL, 2e-3) << f;
    EXPECT_EQ(w.SensorLoss(f, 0).phase, 10) << f;
    EXPECT_EQ(w.SensorLoss(f, 0).status, 0) << f;
    EXPECT_EQ(w.ColloidLoss(f, 0).status, 3) << f;  // the attenuator numbers of gaps 1 and 2
    EXPECT_EQ(w.ColloidLoss(f, 0).flags, 11) << f;
  }
}

TEST_F(ConductivityImpedanceTest, AnImpedanceGridOfOneGapIsNotComputed) {
  const GridRecord g = grid(4, 2, 1);
  setPoint(1, 1, 30, 10);
  SensorLevel(1, 1).status = GridStatus::LoSN;
  CalculateArrays(g, w, host);
  for (int f = 1; f <= 2; ++f) {
    EXPECT_EQ(w.SensorLoss(f, 0).status, 0x0100);
    EXPECT_EQ(w.ColloidLoss(f, 0).status, 0x0100);
    EXPECT_EQ(w.ColloidLoss(f, 0).magnitude, 0);
    EXPECT_EQ(w.SensorLoss(f, 0).magnitude, 0);
  }
  EXPECT_EQ(w.ColloidLoss(1, 1).status, w.SensorLoss(1, 1).status);
  EXPECT_EQ(w.ColloidLoss(1, 1).magnitude, 0);
}

// Each failing computation is one report, and its entry keeps the value it had.
TEST_F(ConductivityImpedanceTest, FailuresAreReportedAndTheEntryKeepsItsValue) {
  IC(icx::AqConductivityResponse) = 1000;
  IC(icx::AqConductivityLinearity) = 1;  // 1000 x 1 x 0.001 = 1
  GridRecord g = grid(2, 1, 1);
  setPoint(1, 1, 60, 33);
  expectReports(3);
  CalculateArrays(g, w, host);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrDivisionByZero);
  EXPECT_EQ(reports()[0].subtask, "Conductivity");
  EXPECT_EQ(w.SensorLoss(1, 0).magnitude, 0);
  EXPECT_EQ(w.SensorLoss(1, 0).phase, 33);

  // Impedance: a total reflection inside 90..270 degrees (gap 2's level is set to give
  // exactly the reference row's loss), then a response of 0.
  g = grid(4, 1, 2);
  setPoint(1, 1, 30, 0);
  setPoint(1, 2, 0, 180);
  CalculateArrays(g, w, host);
  ASSERT_EQ(reports().size(), 1u);
  SensorLevel(1, 2).magnitude = 40.0f - w.SensorLoss(1, 0).magnitude;
  CalculateArrays(g, w, host);
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(reports()[1].errorNumber, rt::ErrDivisionByZero);
  EXPECT_EQ(reports()[1].subtask, "Impedance");
  EXPECT_EQ(w.ColloidLoss(1, 0).magnitude, 0);  // the new row's value
  EXPECT_NEAR(w.ColloidLoss(1, 0).phase, 180, 1e-3);

  IC(icx::ImpedanceResponse) = 0;
  CalculateArrays(g, w, host);
  ASSERT_EQ(reports().size(), 3u);
  EXPECT_EQ(reports()[2].errorNumber, rt::ErrInvalidCall);
  EXPECT_EQ(w.SensorLoss(1, 0).magnitude, 0);
  EXPECT_EQ(w.SensorLoss(1, 0).status, 0);
}

// The simulation's echoes and the reduction's mapping agree: a sample harder or softer
// than the buffer comes back as itself.
TEST_F(ConductivityImpedanceTest, SimulatedImpedanceComesBack) {
  SetDefaultSimulationParams();
  for (int i = 2; i <= 8; ++i) SimulationParams(i) = 0;
  for (float K : {4.96f, 1.24f}) {
    SimulationParams(simparam::SampleImpedance) = K;
    GridRecord g;
    g.param = 4;
    g.flo = 3;
    g.fhi = 12;
    g.fnum = 3;
    g.fscale = 1;
    g.fdir = 1;
    g.glo = 1;
    g.ghi = 2;
    g.gnum = 2;
    g.gdir = 1;
    ASSERT_EQ(SimulateFirstGrid(g, [] {}, host), SimulationResult::Simulated);
    CalculateArrays(g, w, host);
    for (int f = 1; f <= 3; ++f) EXPECT_NEAR(w.ColloidLoss(f, 0).magnitude, K, 2e-3) << K << " " << f;
  }
}

}  // namespace
