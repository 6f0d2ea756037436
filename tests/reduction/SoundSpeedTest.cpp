#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

#include "state/calibration/InstrumentConstants.h"
#include "platform/NumberForms.h"
#include "state/protocol/GridRecord.h"
#include "protocol/MeasurementProtocol.h"
#include "reduction/AttenuationRunState.h"
#include "reduction/AttenuationSteps.h"
#include "reduction/AttenuationStepsSupport.h"
#include "reduction/LogPolynomial.h"
#include "reduction/PhaseVelocity.h"
#include "state/reduction/ReductionParams.h"
#include "reduction/SimulatedData.h"
#include "reduction/TimeOfFlight.h"
#include "support/Fixture.h"

namespace {

class SoundSpeedTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    TOFSoundSpeed = 1234;
    TOFSoundSpeedError = 999;
    IC(25) = 1.1e-5f;
    IC(26) = 1.3e-5f;
  }
  // The three passes' sound-speed steps.
  void passes(const GridRecord& g, int count = 3) {
    ReductionRun r{g, w, host};
    for (int p = 1; p <= count && !r.endedEarly; ++p) {
      r.PassNo = int16_t(p);
      AttenuationSoundSpeed(r);
    }
    endedEarly = r.endedEarly;
  }
  int16_t flags(int f, int g) const { return w.ColloidLoss(f, g).flags; }

  GridWindowArrays w;
  StepsHost host;
  bool endedEarly = false;
};

// Delays of a sample at 1500 m/s behind a zero-gap delay of 120 (100 ns).
float Delay(float gapMm, float zero = 120) { return zero + 10000.0f * gapMm / 1500.0f; }

TEST_F(SoundSpeedTest, TimeOfFlightFitsAndTheirRejections) {
  struct Case {
    const char* name;
    std::vector<float> gaps;
    std::vector<float> delays;  // below 0: no time of flight
    int16_t minGaps;
    int16_t gapMode;
    float speed;  // 0: refused, the grid has no speed of its own
    float error;
    float ic25;   // IC(25) afterwards
    std::vector<int> rejected;  // gap indices left with 0x10
    const char* reason = nullptr;  // what lblMeasuredSoundSpeed says when refused
  };
  const float noise[] = {0.03f, -0.02f, 0.04f, -0.05f, 0.01f, -0.03f, 0.02f};
  std::vector<float> six, seven;
  const std::vector<float> gaps7 = {1, 2, 3, 4, 5, 6, 7};
  for (int i = 0; i < 7; ++i) seven.push_back(Delay(gaps7[size_t(i)]) + noise[i]);
  seven[3] += 20;  // a gross outlier at gap 4
  for (int i = 0; i < 6; ++i) six.push_back(Delay(gaps7[size_t(i)]) + noise[i]);
  const Case cases[] = {
      // The line runs through the virtual zero-gap point, here IC(26): IC(25) is not taken from it.
      {"one gap, MinGaps 1", {2, 5, 8}, {-1, Delay(5, 130), -1}, 1, 2, 1500, 1.0f, 1.1e-5f, {}},
      {"one gap, MinGaps 2", {2, 5, 8}, {-1, Delay(5), -1}, 2, 0, 0, 999, 1.1e-5f, {}, "too few gaps"},
      {"two gaps", {2, 5}, {Delay(2), Delay(5)}, 3, 0, 1500, 1.0f, 1.2e-5f, {}},
      {"six points", {1, 2, 3, 4, 5, 6}, six, 3, 0, -1, -1, -1, {}},
      {"seven with an outlier", gaps7, seven, 3, 0, -1, -1, -1, {4}},
      {"decreasing delays", {2, 5, 8}, {Delay(8), Delay(5), Delay(2)}, 3, 0, 0, 999, 1.1e-5f, {}, "delay falls"},
      // A line too scattered to trust: its error is 20 m/s or more.
      {"scattered delays", {1, 2, 3}, {120, 130, 121}, 3, 0, 0, 999, -1, {}, "err 126666.7 m/s"},
      {"intercept 100", {1, 2, 4}, {106.25f, 112.5f, 125}, 3, 0, 1600, -1, 1.1e-5f, {}},
      {"intercept 140", {1, 2, 4}, {146.25f, 152.5f, 165}, 3, 0, 1600, -1, 1.1e-5f, {}},
      {"intercept 120", {1, 2, 4}, {126.25f, 132.5f, 145}, 3, 0, 1600, -1, 1.2e-5f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOFSoundSpeed = 1234;
    TOFSoundSpeedError = 999;
    IC(25) = 1.1e-5f;
    GridRecord g = StepsGrid(w, {10}, c.gaps, c.minGaps);
    g.GapMode = c.gapMode;
    ReductionRun r{g, w, host};
    SensorLevel(1, 0).flags = 0;
    w.SensorLoss(1, 0).flags = 0;
    for (size_t i = 0; i < c.delays.size(); ++i) {
      const int gi = int(i) + 1;
      if (c.delays[i] < 0)
        w.ColloidLoss(1, gi).status = GridStatus::LoSignal;
      else
        SensorLevel(1, gi).CGDelayOptimum = c.delays[i];
    }
    passes(g, 1);
    if (c.speed == 0) {
      // The 1234 an earlier grid left is not this grid's speed.
      EXPECT_EQ(TOFSoundSpeed, 0);
      EXPECT_EQ(TOFSoundSpeedError, 999);
      WriteSoundSpeedResults(r, gSoundSpeedRun);
      EXPECT_EQ(w.ColloidLoss(1, 0).phase, 0);
      EXPECT_EQ(w.ColloidLoss(1, 0).CGDelayOptimum, 999);
      EXPECT_EQ(host.captions.value("lblMeasuredSoundSpeed"), c.reason);
    } else if (c.speed > 0) {
      EXPECT_NEAR(TOFSoundSpeed, c.speed, 0.01);
    } else {
      EXPECT_NEAR(TOFSoundSpeed, 1500, 2);
    }
    if (c.error > 0 && c.speed != 0) EXPECT_FLOAT_EQ(TOFSoundSpeedError, c.error);
    if (c.ic25 > 0) EXPECT_NEAR(IC(25), c.ic25, 1e-11);
    for (int gi = 1; gi <= g.gnum; ++gi) {
      const bool expected = std::find(c.rejected.begin(), c.rejected.end(), gi) != c.rejected.end();
      EXPECT_EQ((flags(1, gi) & GridFlags::NoTimeOfFlight) != 0, expected) << gi;
    }
  }
}

// Several time-of-flight frequencies (reprocessed or simulated data): each rejects its own
// points, a fit of fewer than two points gives no candidate, and the fitted frequency
// nearest 10 MHz gives the result.
TEST_F(SoundSpeedTest, SeveralTimeOfFlightFrequenciesKeepToThemselves) {
  const GridRecord g = StepsGrid(w, {5, 11, 20}, {1, 2, 3, 4, 5, 6, 7});
  const float noise[] = {0.01f, -0.01f, 0.01f, 0, 0.01f, -0.01f, 0.05f};
  SensorLevel(1, 0).flags = 0;
  w.SensorLoss(1, 0).flags = 0;
  for (int i = 1; i <= 7; ++i) SensorLevel(1, i).CGDelayOptimum = Delay(float(i)) + noise[i - 1] + (i == 4 ? 20 : 0);
  TimeOfFlightDelays(w, 2, {-1, -1, -1, -1, -1, -1, Delay(7)});  // one point: no fit with MinGaps 3
  // 1400 m/s, gaps 5 to 7 without a time of flight.
  TimeOfFlightDelays(w, 3, {120 + 10000.0f * 1 / 1400, 120 + 10000.0f * 2 / 1400, 120 + 10000.0f * 3 / 1400,
                            120 + 10000.0f * 4 / 1400, -1, -1, -1});
  passes(g);
  EXPECT_NEAR(TOFSoundSpeed, 1500, 2);
  EXPECT_TRUE(flags(1, 4) & GridFlags::NoTimeOfFlight);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ((flags(1, i) & GridFlags::NoTimeOfFlight) != 0, i == 4) << i;
    // The grid loop's marks stay; no take-back of another frequency reaches them.
    EXPECT_EQ((flags(3, i) & GridFlags::NoTimeOfFlight) != 0, i >= 5) << i;
  }
  EXPECT_FLOAT_EQ(w.s(0), TOFSoundSpeed);
  for (int f = 1; f <= 3; ++f) EXPECT_FLOAT_EQ(w.ModelColloidSoundSpeed(f), TOFSoundSpeed);
  EXPECT_EQ(host.captions.value("lblMeasuredSoundSpeed"), rt::Format(TOFSoundSpeed, "#000.0"));
  EXPECT_EQ(host.captions.value("lblGivenSoundSpeed"), "1500.0");
}

TEST_F(SoundSpeedTest, TheVelocityReportGoesToItsFileWhenAsked) {
  const GridRecord g = StepsGrid(w, {10}, {2, 5});
  TimeOfFlightDelays(w, 1, {Delay(2), Delay(5)});
  host.checked["mnuFSaveVelocityData"] = true;
  writeProgramFile("velocity.txt", "old contents that are replaced");
  passes(g, 1);
  const QByteArray text = readProgramFile("velocity.txt");
  EXPECT_TRUE(text.startsWith("\nfvel \t\t\t1\nStdev  \t\t\t0.000\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("TOFSoundSpeed, m/s \t1500.00\nTOFSoundSpeedError, m/s \t1.00\n"));
  EXPECT_TRUE(text.contains("p\tg\tGap(p)\tTime(p)\tstatus\tresid\n1\t1\t02.000\t133.33\t0\t\n"));
  EXPECT_TRUE(text.endsWith("\n\n\r\n"));
  EXPECT_FALSE(text.contains("old"));
}

// The fixed-gap calibration takes the zero-gap delay from gap 1 and the water's speed.
TEST_F(SoundSpeedTest, FixedGapZeroDelayFromTheFirstGap) {
  const GridRecord g = StepsGrid(w, {10}, {2, 5, 8});
  TimeOfFlightDelays(w, 1, {Delay(2), Delay(5), Delay(8)});
  host.checked["chkCalAcousticFixedGap"] = true;
  host.mainTexts["txtTemperature"] = "35.0";
  IC(27) = 0.003f;
  passes(g, 1);
  EXPECT_NEAR(IC(26), Delay(2) * 1e-7 - 0.003 / 1521.0, 1e-10);

  // Without a number in the box: one message, and IC(26) stays.
  host.mainTexts["txtTemperature"] = "n/a";
  IC(26) = 1.3e-5f;
  passes(g);
  EXPECT_FLOAT_EQ(IC(26), 1.3e-5f);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("not a number"));
}

TEST_F(SoundSpeedTest, PhaseVelocitySwitchedOffMarksEveryPoint) {
  const GridRecord g = StepsGrid(w, {5, 10}, {1, 2, 3});
  w.s(0) = 1490;
  passes(g);
  for (int f = 1; f <= 2; ++f) {
    EXPECT_EQ(flags(f, 0) & GridFlags::PhaseVelocityNotRun, 0);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(flags(f, i) & GridFlags::PhaseVelocityNotRun);
  }
  EXPECT_FLOAT_EQ(w.s(0), 1490);
  EXPECT_FALSE(endedEarly);
}

// Three frequencies never give the extrapolation four: the reduction ends in pass 3, and
// nothing of it is left standing as accepted.
TEST_F(SoundSpeedTest, PhaseVelocityOnThreeFrequenciesEndsTheReductionRejected) {
  const GridRecord g = StepsGrid(w, {5, 10, 20}, {1, 2, 3});
  DataReductionParams(1) = 1;
  DataReductionParams(2) = 50;
  DataReductionParams(3) = 5;
  for (int f = 1; f <= 3; ++f) {
    for (int i = 1; i <= 3; ++i) w.SensorLoss(f, i).phase = WrapPhase(Freq(f) * 1000 * Gap(i) * 360 / 1500 + 40);
    w.SensorLoss(f, 0).phase = 40;
  }
  host.checked["MnuTCalculatePhaseVelocity"] = true;
  host.checked["chkCalAcousticFixedGap"] = true;
  host.mainTexts["txtTemperature"] = "22.0";
  passes(g);
  EXPECT_TRUE(endedEarly);
  for (int f = 1; f <= 3; ++f) EXPECT_TRUE(w.ColloidLoss(f, 0).status & GridStatus::NotAccepted) << f;
  EXPECT_FALSE(host.checked.value("chkCalAcousticFixedGap"));
  EXPECT_TRUE(host.statuses.last().contains("rejected"));
  EXPECT_EQ(gSoundSpeedRun.SearchLevel, -3);
  // Every frequency fitted its phases: accepted near 1500 m/s.
  for (int f = 1; f <= 3; ++f) {
    EXPECT_EQ(flags(f, 0), 0) << f;
    EXPECT_NEAR(w.ColloidLoss(f, 0).phase, 1500, 5) << f;
  }
  EXPECT_GT(host.chartValues, 0);
}

// A frequency is accepted with three good points or more, a noise of at most 40 degrees,
// and no worse than the noise it was accepted with before.
TEST_F(SoundSpeedTest, PhaseVelocityAcceptance) {
  struct Case {
    const char* name;
    float storedNoise;
    bool thirdGapGood;
    bool accepted;
  };
  const Case cases[] = {{"first time", 999, true, true},
                        {"worse than before", 0.001f, true, false},
                        {"two good points", 999, false, false}};
  DataReductionParams(1) = 1;
  DataReductionParams(2) = 50;
  DataReductionParams(3) = 5;
  host.checked["MnuTCalculatePhaseVelocity"] = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GridRecord g = StepsGrid(w, {10}, {1, 2, 3});
    const float noise[] = {2, -2, 1.5f};
    for (int i = 1; i <= 3; ++i) w.SensorLoss(1, i).phase = WrapPhase(10 * 1000 * Gap(i) * 360 / 1500 + 40 + noise[i - 1]);
    w.SensorLoss(1, 0).phase = 40;
    w.SensorLoss(1, 0).CGDelayOptimum = c.storedNoise;
    w.ColloidLoss(1, 0).phase = 1490;
    if (!c.thirdGapGood) w.ColloidLoss(1, 3).status = GridStatus::HiColloidLoss;
    w.s.redim(0, 3);
    w.s(0) = 1490;
    passes(g, 1);
    if (c.accepted) {
      EXPECT_EQ(flags(1, 0), 0);
      EXPECT_EQ(w.SensorLoss(1, 0).flags, 0);
      EXPECT_FLOAT_EQ(w.ColloidLoss(1, 0).phase, 1500);
      EXPECT_FLOAT_EQ(w.SensorLoss(1, 0).phase, 40);
      EXPECT_NEAR(w.ColloidLoss(1, 0).CGDelayOptimum, (2 + 2 + 1.5) / 3.0, 1e-3);
      EXPECT_FLOAT_EQ(w.s(0), 1500);  // one frequency: the model is its speed
      EXPECT_FLOAT_EQ(w.ModelColloidSoundSpeed(1), 1500);
    } else {
      EXPECT_EQ(flags(1, 0), GridFlags::TimeOfFlightNotTaken);
      EXPECT_FLOAT_EQ(w.ColloidLoss(1, 0).phase, 1490);
      EXPECT_FLOAT_EQ(w.SensorLoss(1, 0).CGDelayOptimum, c.storedNoise);
    }
    // Every point gets its colloid phase and residual against the frequency's speed.
    for (int i = 1; i <= 3; ++i) {
      const float colloid = WrapPhase(w.SensorLoss(1, i).phase - w.SensorLoss(1, 0).phase);
      EXPECT_FLOAT_EQ(w.ColloidLoss(1, i).phase, colloid) << i;
      EXPECT_LE(std::fabs(w.ColloidLoss(1, i).CGDelayOptimum), 180) << i;
    }
  }
}

// The simulation's sound speed comes back from the fitted frequency nearest 10 MHz, not
// from the last one visited.
TEST_F(SoundSpeedTest, ASimulatedDefaultGridGivesTheSimulatedSpeedNearest10Mhz) {
  SetDefaultProtocol();
  SetDefaultSimulationParams();
  for (int i = 2; i <= 8; ++i) SimulationParams(i) = 0;
  NullReductionHost quiet;
  const GridRecord grid = GridDef(1);
  ASSERT_EQ(SimulateFirstGrid(grid, [] { ThisGrid = GridDef(1); }, quiet), SimulationResult::Simulated);
  w.SensorLoss.redim(1, grid.fnum, 0, grid.gnum);
  w.ColloidLoss.redim(1, grid.fnum, 0, grid.gnum);
  w.ModelTransducerPhase.redim(1, grid.fnum);
  w.ModelColloidSoundSpeed.redim(1, grid.fnum);
  LabelAsThePassesWould(w, grid);
  passes(grid);

  int nearest = 0;
  for (int f = 1; f <= grid.fnum; ++f)
    if (!(SensorLevel(f, 0).flags & GridFlags::TimeOfFlightNotTaken) &&
        (nearest == 0 || std::fabs(Freq(f) - 10) < std::fabs(Freq(nearest) - 10)))
      nearest = f;
  ASSERT_EQ(nearest, 6);
  rt::Array<float> c(1, grid.fnum), coef(0, 5);
  coef(0) = 1500, coef(1) = 40, coef(2) = -10, coef(3) = 1;
  EvalLogPolynomial(c, Freq, coef, 1000, 2000);
  EXPECT_NEAR(TOFSoundSpeed, c(nearest), 0.01);
  EXPECT_LT(TOFSoundSpeedError, 20);
  EXPECT_GT(std::fabs(c(14) - c(nearest)), 1);  // the last one visited would differ
}

}  // namespace
