// The rules of the point measurement as plain values: the attenuator search, the merge of
// passes, the gate alignment's plan and fitted maximum, the follow-up's corrections and the
// test log row.
#include <gtest/gtest.h>

#include <optional>

#include "acquisition/PointMeasurement.h"
#include "core/LsqFit.h"
#include "platform/NumberForms.h"
#include "state/protocol/GridRecord.h"

namespace {

TEST(PointMeasurementRules, SearchStepsTheAttenuatorFromThePassBefore) {
  struct Case {
    float attErr, attNo;
    int32_t param;
    std::optional<float> next;
  };
  const Case cases[] = {
      {5, 8, 1, 7},                 // too weak: one step less attenuation
      {5, 4, 1, std::nullopt},      // at the lowest number it stays
      {5, 2, 1, 4},                 // below it, raised to it
      {0, 8, 1, 9},                 // exactly 0 counts as too strong
      {-3, 13, 1, std::nullopt},    // at 13 it stays
      {-3, 8, 3, 9},                // types 1 to 4 step by one
      {-3, 8, 0, 10},               // other types by two below 12
      {-3, 12, 0, 13},              // and by one from 12
      {-3, 13, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto next = SearchAttenuator(c.attErr, c.attNo, 4, c.param);
    EXPECT_EQ(next, c.next) << c.attErr << " at " << c.attNo << " type " << c.param;
  }
  // The acceptance window is open at both ends.
  EXPECT_FALSE(GainAcceptable(-1));
  EXPECT_TRUE(GainAcceptable(-0.99f));
  EXPECT_TRUE(GainAcceptable(29.99f));
  EXPECT_FALSE(GainAcceptable(30));
}

TEST(PointMeasurementRules, MergeWeightsEachSlotByItsPulses) {
  RFRecord total, pass;
  total(0) = 800;
  pass(0) = 1600;
  for (int k = 1; k <= 16; ++k) {
    total(k) = float(k);         // A
    pass(k) = float(10 * k);     // B
  }
  total(rfslot::SNR) = 12;       // a processed slot the merge leaves to the processing
  MergeCollection(total, pass);
  EXPECT_FLOAT_EQ(total(0), 2400);
  for (int k = 1; k <= 16; ++k) EXPECT_FLOAT_EQ(total(k), (800.0f * k + 1600.0f * 10 * k) / 2400.0f) << k;
  EXPECT_FLOAT_EQ(total(rfslot::SNR), 12);
}

TEST(PointMeasurementRules, GatePlanByMeasurementType) {
  const GateStepPlan attenuation = GateAlignPlan(GridParam::Attenuation);
  EXPECT_EQ(attenuation.settings, 5);
  EXPECT_EQ(attenuation.step, 10);
  EXPECT_EQ(attenuation.firstOffset, -20);
  for (int32_t other : {0, 2, 3, 4}) {
    const GateStepPlan p = GateAlignPlan(other);
    EXPECT_EQ(p.settings, 9);
    EXPECT_EQ(p.step, 7);
    EXPECT_EQ(p.firstOffset, -28);
  }
}

// The worked magnitudes: the symmetric case peaks at the centre; the straight line
// peaks at the last point of the fine grid, one five-hundredth of a step short of 20.
TEST(PointMeasurementRules, FittedMaximumOfTheMeasuredMagnitudes) {
  struct Case {
    std::vector<double> magnitudes;
    QString shown;
  };
  const Case cases[] = {
      {{1, 2, 3, 2, 1}, "0.00"},
      {{1, 2, 3, 4, 5}, "19.98"},
      {{5, 4, 3, 2, 1}, "-20.00"},
      {{1, 1, 1, 1, 1}, "-20.00"},  // a flat answer: the first of equal values
  };
  const GateStepPlan plan = GateAlignPlan(GridParam::Attenuation);
  for (const Case& c : cases) {
    rt::Array<double> x(0, 5), y(0, 5), coef(1, 5);
    for (int i = 1; i <= 5; ++i) {
      x(i) = plan.firstOffset + plan.step * (i - 1);
      y(i) = c.magnitudes[size_t(i - 1)];
    }
    int16_t degree = 4;
    double sigma = 0;
    LsqPolyFit(5, x, y, degree, sigma, coef);
    EXPECT_EQ(rt::Format(FittedMaximumOffset(coef, plan), "#0.00"), c.shown) << c.shown.toStdString();
  }
}

TEST(PointMeasurementRules, VideoDelayCorrection) {
  struct Case {
    float ic12, gateErr, after;
    bool repeat;
  };
  const Case cases[] = {
      {2e-7f, 0.8f, 2e-7f, false},          // within 1 unit: unchanged
      {0, 15, 4.5e-7f, true},               // 0.3 of the error, and a repetition
      {9e-7f, 15, 1e-6f, true},             // limited
      {-9e-7f, -15, -1e-6f, true},
      {0, -10, -3e-7f, false},              // 10 is no repetition yet
  };
  for (const Case& c : cases) {
    const VideoDelayCorrection v = CorrectVideoDelay(c.ic12, c.gateErr);
    EXPECT_NEAR(v.ic12, c.after, 1e-12) << c.gateErr;
    EXPECT_EQ(v.repeat, c.repeat) << c.gateErr;
  }
}

TEST(PointMeasurementRules, SoundVelocityCorrection) {
  PointComputation p;
  p.soundvelocity = 1500;
  p.SampleDelay = 10;  // us
  p.CGDelay = 200;
  // 0.1 us of error against 10 us of sample delay is 1 % of the speed: -15 m/s.
  EXPECT_DOUBLE_EQ(VelocityResidual(p, 1), -15.0);
  SoundVelocityCorrection c = CorrectSoundVelocity(p, 1, 1510, VelocityResidual(p, 1));
  EXPECT_FLOAT_EQ(c.soundVelocityError, 10 - 3);
  EXPECT_FLOAT_EQ(c.cgDelayOptimum, 201);
  EXPECT_FALSE(c.repeat);
  // What would come out as 650 m/s is stored as 500; an error over 20 asks for a repetition.
  c = CorrectSoundVelocity(p, 21, 2150, 0);
  EXPECT_FLOAT_EQ(c.soundVelocityError, 500);
  EXPECT_TRUE(c.repeat);
  c = CorrectSoundVelocity(p, -21, 850, 0);
  EXPECT_FLOAT_EQ(c.soundVelocityError, -500);
  p.SampleDelay = 0;
  EXPECT_THROW(VelocityResidual(p, 1), rt::RuntimeError);
}

TEST(PointMeasurementRules, TestLogRowFields) {
  TestLogValues v;
  v.start = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 0));
  v.now = QDateTime(QDate(2027, 1, 1), QTime(0, 1, 2));
  v.lo1 = "143";
  v.mux = "&H2000 - Reference";
  v.attNo = "7";
  v.cgDelay = "88";
  v.level = "-10.123";
  v.magnitude = "0.123456";
  v.phase = "45.000";
  v.snr = "52.000";
  v.agc = ".500";
  v.attenErr = "1.250";
  v.pulsesRequired = "0";
  v.videoDelay = 1.5e-7f;
  const QStringList fields = TestLogRow(v).split(',');
  ASSERT_EQ(fields.size(), 15);
  EXPECT_EQ(fields[0], "27-01-01");
  EXPECT_EQ(fields[1], "00:01:02");
  EXPECT_EQ(fields[2], " 122") << "whole seconds, across the year's end";
  EXPECT_EQ(fields[3], "03.0");
  EXPECT_EQ(fields[4], "&H2000 - Reference");
  EXPECT_EQ(fields[13], "000");
  EXPECT_EQ(fields[14], "1.500E-07");
  // A part second does not count; thousands separators of the pulse count are ignored.
  v.now = v.start.addMSecs(999);
  v.pulsesRequired = "12,800";
  const QStringList again = TestLogRow(v).split(',');
  EXPECT_EQ(again[2], " 0");
  EXPECT_EQ(again[13], "12800");
}

}  // namespace
