/*
 * Simulates measurement grids and checks what the simulation leaves in the shared arrays Freq, Gap
 * and SensorLevel, and what it reports to the host and the operator. A test builds a GridRecord
 * with grid(), runs it through simulate(), then reads those arrays, the recorded host calls and
 * the counter taken. The simulation parameters are shared state too, so SetUp puts them into a
 * known, scatter-free condition, and a test that needs other values sets them before it simulates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "main/SharedState.h"
#include "state/protocol/GridRecord.h"
#include "state/protocol/MeasurementProtocol.h"
#include "state/reduction/GridData.h"
#include "state/reduction/ReductionState.h"
#include "reduction/ReductionTestSupport.h"
#include "reduction/SimulatedData.h"
#include "state/run/GridArrays.h"
#include "support/Fixture.h"

namespace {

class SimulatedDataTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The defaults come first and the zeros after them; in the other order the defaults would
    // bring the scatter back and the exact comparisons below would fail.
    SetDefaultSimulationParams();
    for (int i = 2; i <= 8; ++i) SimulationParams(i) = 0;  // no scatter, no outlaw
  }
  // Scale 1 spaces the frequencies logarithmically and 0 linearly. The ranges stay fixed, so only
  // the type and the two counts vary between tests, and a test changes other fields on the
  // returned record.
  static GridRecord grid(int32_t param, int fnum, int gnum) {
    GridRecord g;
    g.param = param;
    g.flo = 3;
    g.fhi = 99.5f;
    g.fnum = int16_t(fnum);
    g.fscale = 1;
    g.fdir = 1;
    g.glo = 0.15f;
    g.ghi = 20;
    g.gnum = int16_t(gnum);
    g.gscale = 1;
    g.gdir = 1;
    return g;
  }
  // The callback counts in taken how often the simulation takes over a grid: a run without data
  // still counts, a refused one does not.
  SimulationResult simulate(const GridRecord& g) {
    return SimulateFirstGrid(g, [this] { ++taken; }, host);
  }
  // The typical scatter of the simulation parameters window.
  static void typicalScatter() {
    // Seven values for parameters 2 to 8, so parameter i reads element i - 2.
    const float typical[] = {0.2f, 0.1f, 0.1f, 3, 0.3f, 0.1f, 3};
    for (int i = 2; i <= 8; ++i) SimulationParams(i) = typical[i - 2];
  }
  static int mask(int f, int g) { return SensorLevel(f, g).flags & GridFlags::MaskBits; }

  RecordingHost host;
  int taken = 0;
};

TEST_F(SimulatedDataTest, AttenuationMasksSkipTheCornersOfTheGrid) {
  ASSERT_EQ(simulate(grid(1, 18, 10)), SimulationResult::Simulated);
  // The masks follow f + g at the corner of high frequency and wide gap: sums of 27 and 28 get
  // mask 0, a sum of 26 gets mask 1. Point (1, 1), at the opposite corner, is the one exception.
  const std::pair<int, int> zero[] = {{18, 10}, {18, 9}, {17, 10}};
  const std::pair<int, int> one[] = {{16, 10}, {17, 9}, {18, 8}, {1, 1}};
  for (int f = 1; f <= 18; ++f) {
    for (int g = 1; g <= 10; ++g) {
      int expected = 2;
      for (auto [zf, zg] : zero)
        if (f == zf && g == zg) expected = 0;
      for (auto [of, og] : one)
        if (f == of && g == og) expected = 1;
      const GridPoint& p = SensorLevel(f, g);
      EXPECT_EQ(mask(f, g), expected) << f << "," << g;
      EXPECT_EQ(p.status, expected == 2 ? 0 : GridStatus::NotMeasured) << f << "," << g;
      if (expected < 2) EXPECT_EQ(p.magnitude, 0) << f << "," << g;
      if (expected == 2) {
        // The number has four bits, so frequencies 16 to 18 all show 15. The flags are signed:
        // from attenuator 8 up the shift brings in sign bits, which & 0xF removes.
        EXPECT_EQ(p.flags >> 12 & 0xF, std::min(f, 15)) << f << "," << g;  // attenuator number
        // Integer division: gaps 2 and 3 both give code 1, gap 10 gives 5.
        EXPECT_EQ(p.flags >> 8 & 0xF, g / 2) << f << "," << g;            // pulse-count code
      }
    }
  }
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(host.statuses, QStringList{"Generating Simulated Attenuation data for this grid"});
  EXPECT_TRUE(host.enabled.value("mnuTCalculateArrays"));
  // Stops the test here on a wrong count, since first() and last() need a list that is not empty.
  ASSERT_EQ(host.freqTexts.size(), 18);
  EXPECT_EQ(host.freqTexts.first(), "3.");
  EXPECT_EQ(host.freqTexts.last(), "99.5");
  EXPECT_EQ(host.gapTexts.size(), 10);
}

// With no scatter, sample speed 1500 m/s and water: the reference channel as the start-up
// test expects it, and levels that fall linearly with the gap.
TEST_F(SimulatedDataTest, WithoutScatterTheReferenceChannelIsExact) {
  simulate(grid(1, 18, 10));
  for (int f = 1; f <= 18; ++f) {
    const GridPoint& ref = SensorLevel(f, 0);
    EXPECT_EQ(ref.magnitude, -10) << f;
    EXPECT_EQ(ref.phase, 45) << f;
    EXPECT_EQ(ref.SN, 60) << f;
    EXPECT_EQ(ref.CGDelayOptimum, 60) << f;
    EXPECT_EQ(ref.status, 0) << f;
    // The time-of-flight bit differs between frequencies, so it is taken out before comparing. The
    // rest is 12 << 12 | 2 = 0xC002, cast because the flags are signed 16-bit.
    EXPECT_EQ(ref.flags & ~GridFlags::TimeOfFlightNotTaken, int16_t(0xC002)) << f;  // attenuator 12, mask 2
  }
  // Level against gap at one frequency: a straight line (the outlaw error is 0).
  const int f = 5;
  // The gaps are not evenly spaced, so the slope is taken per unit of gap and not per index.
  const double slope = (SensorLevel(f, 3).magnitude - SensorLevel(f, 2).magnitude) / (Gap(3) - Gap(2));
  for (int g = 4; g <= 9; ++g)
    EXPECT_NEAR(SensorLevel(f, g).magnitude - SensorLevel(f, 2).magnitude, slope * (Gap(g) - Gap(2)), 1e-3) << g;
  EXPECT_LT(slope, 0);
}

TEST_F(SimulatedDataTest, OnlyFrequencies6_10And14CarryADelayAndNeverAtHalfAMillimetreOrLess) {
  simulate(grid(1, 18, 21));
  int withDelay = 0;
  for (int f = 1; f <= 18; ++f) {
    const bool tofFrequency = f == 6 || f == 10 || f == 14;
    EXPECT_EQ((SensorLevel(f, 0).flags & GridFlags::TimeOfFlightNotTaken) == 0, tofFrequency) << f;
    for (int g = 1; g <= 21; ++g) {
      // Skipped points carry no delay even at a time-of-flight frequency, so the rule holds for
      // mask 2 only.
      if (mask(f, g) != 2) continue;
      const GridPoint& p = SensorLevel(f, g);
      const bool delay = tofFrequency && Gap(g) > 0.5f;
      EXPECT_EQ(p.CGDelayOptimum > 0, delay) << f << "," << g;
      EXPECT_EQ((p.flags & GridFlags::TimeOfFlightNotTaken) == 0, delay) << f << "," << g;
      if (delay) {
        // 7 us and the travel time at the sample's 1500..1550 m/s.
        EXPECT_GE(p.CGDelayOptimum, 70 + 10000 * Gap(g) / 1550) << f << "," << g;
        // Delays count in tenths of a microsecond and gaps in mm: a gap of 3 mm at 1500 m/s takes
        // 2 us, so the limit is 70 + 20 = 90. The faster 1550 m/s gives the lower bound above.
        EXPECT_LE(p.CGDelayOptimum, 70 + 10000 * Gap(g) / 1500) << f << "," << g;
        ++withDelay;
      }
    }
  }
  // Keeps the loop from passing emptily if nearly every point were masked or without a delay.
  EXPECT_GT(withDelay, 30);
}

TEST_F(SimulatedDataTest, TheOutlawPointGetsItsErrorWhateverItsMask) {
  SimulationParams(simparam::OutlawError) = 3;
  simulate(grid(1, 1, 1));  // the only point, (1, 1), is one a measurement skips
  // A skipped point has magnitude 0, so the 3 is the outlaw error alone.
  EXPECT_EQ(SensorLevel(1, 1).magnitude, 3);
  EXPECT_EQ(SensorLevel(1, 1).status, GridStatus::NotMeasured);
}

TEST_F(SimulatedDataTest, NoDataRequestedReplacesOnlyTheGrid) {
  simulate(grid(1, 3, 2));
  const auto freq = Freq.items(), gap = Gap.items();
  const GridPoint before = SensorLevel(2, 1);
  host.statuses.clear();
  // Asks for 9 by 9 over the existing 3 by 2, so that a resize of the arrays would show in the
  // bounds below.
  EXPECT_EQ(simulate(grid(0, 9, 9)), SimulationResult::NoDataRequested);
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(host.statuses, QStringList{"No data requested"});
  EXPECT_EQ(Freq.items(), freq);
  EXPECT_EQ(Gap.items(), gap);
  EXPECT_EQ(SensorLevel.ubound(1), 3);
  EXPECT_EQ(SensorLevel(2, 1).magnitude, before.magnitude);
}

TEST_F(SimulatedDataTest, AGridWithoutFrequenciesOrGapsIsRefusedAndNothingChanges) {
  simulate(grid(1, 3, 2));
  const auto freq = Freq.items();
  struct Case {
    const char* what;
    GridRecord g;
  };
  GridRecord noFreq = grid(2, 0, 2), noGap = grid(3, 3, 0), zeroMhz = grid(4, 3, 2), logFromZero = grid(1, 3, 2);
  // The first frequency would be 0 MHz itself; logFromZero has the same start but keeps the
  // logarithmic scale, which cannot begin at 0.
  zeroMhz.flo = 0;
  zeroMhz.fscale = 0;  // linear: 0, 49.75, 99.5
  logFromZero.flo = 0;
  for (const Case& c : {Case{"no frequency", noFreq}, Case{"no gap", noGap}, Case{"0 MHz", zeroMhz},
                        Case{"logarithmic from 0 MHz", logFromZero}}) {
    host.statuses.clear();
    EXPECT_EQ(simulate(c.g), SimulationResult::Refused) << c.what;
    // SimulationRefusal must give the very text the simulation shows. value(0) is an empty string
    // when no status came, and the prefix check below then fails.
    EXPECT_EQ(SimulationRefusal(c.g), host.statuses.value(0)) << c.what;
    EXPECT_TRUE(host.statuses.value(0).startsWith("No data simulated: ")) << c.what;
  }
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(Freq.items(), freq);
  EXPECT_EQ(SensorLevel.ubound(1), 3);
  // An empty text means the grid is accepted.
  EXPECT_TRUE(SimulationRefusal(grid(1, 3, 2)).isEmpty());
}

// After a reset the generator starts again: the same actions give the same grid, and a
// second simulation without the reset draws on.
TEST_F(SimulatedDataTest, TheSameActionsAfterAResetGiveTheSameGrid) {
  // Sets the parameters anew on each call, so two runs can differ only by where the generator
  // stands. The scatter must be on, or the draws would not show in the points.
  auto run = [this] {
    SetDefaultSimulationParams();
    typicalScatter();
    simulate(grid(1, 18, 21));
    std::vector<GridPoint> points;
    for (int f = 1; f <= 18; ++f)
      for (int g = 0; g <= 21; ++g) points.push_back(SensorLevel(f, g));
    return points;
  };
  // Compares exactly, without a tolerance, because a restarted generator must repeat every value.
  auto same = [](const std::vector<GridPoint>& a, const std::vector<GridPoint>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].magnitude != b[i].magnitude || a[i].phase != b[i].phase || a[i].SN != b[i].SN ||
          a[i].CGDelayOptimum != b[i].CGDelayOptimum || a[i].status != b[i].status || a[i].flags != b[i].flags)
        return false;
    return true;
  };
  ResetSharedState();
  const auto first = run();
  const auto drawnOn = run();
  ResetSharedState();
  const auto again = run();
  EXPECT_TRUE(same(first, again));
  EXPECT_FALSE(same(first, drawnOn));
}

TEST_F(SimulatedDataTest, ConductivityPointsFollowTheSensorModelWithoutMasksOrDelays) {
  simulate(grid(2, 4, 2));
  for (int f = 1; f <= 4; ++f) {
    for (int g = 1; g <= 2; ++g) {
      const GridPoint& p = SensorLevel(f, g);
      EXPECT_EQ(p.flags, 0);
      EXPECT_EQ(p.status, 0);
      EXPECT_EQ(p.CGDelayOptimum, 0);
      EXPECT_EQ(p.SN, 60);
      EXPECT_FLOAT_EQ(p.phase, 45 + 38 + 10);
    }
  }
  // 30 - L(f) - 20, L = 30 - 20u^2 + 10u^3 at 3 MHz.
  const double u = std::log10(3.0);
  // With u = 0.4771, L is 30 - 4.553 + 1.086 = 26.533 and the level 30 - 26.533 - 20 = -16.533.
  EXPECT_NEAR(SensorLevel(1, 1).magnitude, 30 - (30 - 20 * u * u + 10 * u * u * u) - 20, 1e-4);
}

// The sample's echo lies 180 degrees from the reference echo when the sample is harder
// than the buffer and in phase with it when softer, so the reduction's rule gives the
// sample's impedance back.
TEST_F(SimulatedDataTest, ImpedanceEchoTurnsByHalfACycleOnlyForAHarderSample) {
  IC(icx::ImpedanceBufferImpedance) = 2.48f;
  IC(icx::ImpedanceBufferLength) = 0.015f;
  // Harder, softer and equal to the buffer's 2.48; the equal case turns like the harder one.
  for (auto [sample, turn] : {std::pair{3.0f, 180.0f}, {1.5f, 0.0f}, {2.48f, 180.0f}}) {
    SimulationParams(simparam::SampleImpedance) = sample;
    // Drops the messages of the previous sample, so the count is 1 + 4 = 5 each time and the model
    // read after the loop belongs to the last sample, 2.48.
    op->clear();
    simulate(grid(4, 2, 2));
    EXPECT_EQ(op->asked().size(), 1u + 2 * 2) << sample;  // the reflection model, then each point
    EXPECT_EQ(op->asked().front().title, "Simulation of SensorLevel");
    EXPECT_EQ(op->asked().back().title, "Simulation of SensorLevel( 2, 2)");
    for (int f = 1; f <= 2; ++f) {
      // Gap 1 holds the reference echo and gap 2 the sample's. Adding 360 before fmod brings a
      // negative difference into range: -180 becomes 180.
      const float difference = std::fmod(SensorLevel(f, 2).phase - SensorLevel(f, 1).phase + 360.0f, 360.0f);
      EXPECT_NEAR(difference, turn, 1e-3) << sample << " " << f;
    }
  }
  // A sample matched to the buffer: R raised to 1e-8, 80 dB, on top of the quartz
  // boundary's RL 2.804 dB and twice its TL 3.227 dB.
  const QString model = op->asked().front().text;
  EXPECT_TRUE(model.contains("Sample Reflection Loss, db\t80.0\n")) << model.toStdString();
  EXPECT_TRUE(model.contains("Ref Transmission Coeff\t0.476\n"));
  // The sample's echo crosses the quartz boundary twice and the reference echo only reflects from
  // it, so they lie 6.454 + 80 - 2.804 = 83.65 dB apart.
  EXPECT_NEAR(SensorLevel(1, 1).magnitude - SensorLevel(1, 2).magnitude, 2 * 3.227 + 80 - 2.804, 0.002);
}

TEST_F(SimulatedDataTest, TheModelTableShowsOnlyWithTheAttenuationMessageSwitch) {
  simulate(grid(1, 3, 2));
  // Must come before the switch is set: it shows that the same grid raises no message without it.
  EXPECT_TRUE(op->asked().empty());
  host.checked["mnuTMBAtten"] = true;
  simulate(grid(1, 3, 2));
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "Simulated Colloid");
  EXPECT_TRUE(op->asked()[0].text.startsWith("f     db/cm/MHz   m/sec\n01   0000.0477    1516.92\n"))
      << op->asked()[0].text.toStdString();
}

}  // namespace
