// The non-aqueous probe's signal processing on synthetic waveforms, and the set-up arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "conductivity/NonAqMeasurement.h"
#include "conductivity/NonAqProcessing.h"
#include "support/RaisedError.h"

namespace {

using namespace nonaq;

#define EXPECT_RAISES(expr, number) EXPECT_EQ(RaisedError([&] { (void)(expr); }), number)

rt::Array<double> Sine(double amplitude, double offset, double phaseRad, int p, int cycles) {
  rt::Array<double> w(1, cycles * p + 1);
  for (int i = 1; i <= w.ubound(); ++i) w(i) = offset + amplitude * std::sin(2 * M_PI * (i - 1) / p + phaseRad);
  return w;
}

// The sums run over M = (cycles - 1) P + 1 samples, one beyond whole periods, and divide by
// M: a sine's amplitude comes out (M - 1) / M of itself.
double EndSampleShare(int p, int cycles) { return double((cycles - 1) * p) / ((cycles - 1) * p + 1); }

TEST(NonAqFourier, PureSineGivesItsAmplitudeAndNoPhase) {
  const struct {
    double amplitude;
    int p;
    int cycles;
  } cases[] = {{5, 32, 16}, {2.5, 256, 4}, {0.01, 64, 16}, {5, 667, 3}};
  for (const auto& c : cases) {
    const double expected = c.amplitude * EndSampleShare(c.p, c.cycles);
    const Component v = DriveComponent(Sine(c.amplitude, 0, 0, c.p, c.cycles), int16_t(c.p));
    EXPECT_NEAR(v.mag, expected, 1e-5 * c.amplitude) << c.p;
    EXPECT_NEAR(v.phase, 0, 1e-4) << c.p;
    EXPECT_NEAR(v.real, expected, 1e-5 * c.amplitude);
    EXPECT_NEAR(v.imag, 0, 1e-4 * c.amplitude);
  }
  // The drive's magnitude is its amplitude less its mean; the current's takes no mean off.
  EXPECT_NEAR(DriveComponent(Sine(5, 0.5, 0, 32, 16), 32).mag, 5 * EndSampleShare(32, 16) - 0.5, 1e-4);
  EXPECT_NEAR(CurrentComponent(Sine(5, 0.5, 0, 32, 16), 32).mag, 5 * EndSampleShare(32, 16), 1e-4);
}

TEST(NonAqFourier, FirstPeriodIsSkipped) {
  rt::Array<double> w = Sine(1, 0, 0, 32, 4);
  for (int i = 1; i <= 32; ++i) w(i) = 100;  // whatever the first period holds
  EXPECT_NEAR(DriveComponent(w, 32).mag, EndSampleShare(32, 4), 1e-5);
}

// A current leading the drive by a known angle.
TEST(NonAqAdmittance, LeadingCurrentGivesItsAngleSusceptanceAndCapacitance) {
  const struct {
    double degrees;
    bool capacitive;
  } cases[] = {{30, true}, {60, true}, {85, true}, {-20, false}};
  for (const auto& c : cases) {
    const double theta = c.degrees * M_PI / 180, volts = 5, amps = 2e-9;
    PressValues v;
    v.voltage[0] = DriveComponent(Sine(volts, 0, 0, 32, 16), 32);
    v.current[0] = CurrentComponent(Sine(amps, 0, theta, 32, 16), 32);
    float leakage = 0;
    EXPECT_FALSE(MeasurementAdmittance(v, false, leakage, 10));
    const double y = amps / volts, omega = 2 * kPi * 10;
    // The sample beyond whole periods bends the angle and the magnitudes by about 1 / M.
    const double tol = 2.0 / 481;
    EXPECT_NEAR(v.admittancePhase, theta, tol) << c.degrees;
    EXPECT_NEAR(v.admittance, y, tol * y);
    EXPECT_NEAR(v.admittanceImag, y * std::sin(theta), tol * y);
    EXPECT_NEAR(v.admittanceReal, std::max(0.0, y * std::cos(theta)), tol * y);
    EXPECT_NEAR(v.resistance, 1 / (y * std::cos(theta)), tol / (y * std::cos(theta)));
    if (c.capacitive)
      EXPECT_NEAR(v.capacitancePf, y * std::sin(theta) / omega * 1e12, tol * y / omega * 1e12);
    else
      EXPECT_EQ(v.capacitancePf, 0);  // a lagging current has no capacitance to show
  }
}

TEST(NonAqAdmittance, OpenCellHasNoConductanceLeftAfterTheLeakage) {
  PressValues v;
  v.voltage[0] = DriveComponent(Sine(5, 0, 0, 32, 16), 32);
  v.current[0] = CurrentComponent(Sine(5e-12, 0, 1.5, 32, 16), 32);  // G about 7E-14 S
  float leakage = 1e-12f;
  MeasurementAdmittance(v, false, leakage, 10);
  EXPECT_EQ(v.admittanceReal, 0);
  EXPECT_EQ(v.resistance, 1e15f);
  EXPECT_EQ(Conductivity(v.admittanceReal, 3), 0);
  EXPECT_GT(v.admittanceImag, 0);
}

TEST(NonAqAdmittance, AutoZeroTakesTheMeasurementsOwnConductanceAsLeakage) {
  PressValues v;
  v.voltage[0] = DriveComponent(Sine(5, 0, 0, 256, 4), 256);
  v.current[0] = CurrentComponent(Sine(3e-10, 0, 1.2, 256, 4), 256);
  float leakage = 0;
  EXPECT_TRUE(MeasurementAdmittance(v, true, leakage, 1));
  EXPECT_NEAR(leakage, 3e-10 / 5 * std::cos(1.2), 1e-4 * 6e-11);
  EXPECT_EQ(v.admittanceReal, 0);
  EXPECT_EQ(v.resistance, 1e15f);
}

TEST(NonAqAdmittance, UnmeasurableDivisionsRaiseInsteadOfStoringStaleValues) {
  PressValues v;
  v.voltage[0] = DriveComponent(Sine(5, 0, 0, 32, 16), 32);
  v.current[0] = CurrentComponent(Sine(1e-9, 0, 0.3, 32, 16), 32);
  float leakage = 0;
  EXPECT_RAISES(MeasurementAdmittance(v, false, leakage, 0), rt::ErrDivisionByZero);
  PressValues flat;  // no drive at all
  flat.voltage[1].real = 1;  // ... though a difference to an earlier pass
  EXPECT_RAISES(MeasurementAdmittance(flat, false, leakage, 10), rt::ErrDivisionByZero);
  EXPECT_RAISES(PassAdmittanceOf(PressValues{}, 0), rt::ErrDivisionByZero);
}

TEST(NonAqBias, UpdateIsClampedToTwoHundredPicoamps) {
  const struct {
    float currentFull, currentHalf, bias, expected;
  } cases[] = {
      // Incremental Y 2E-10 S: the current at 5 V should be 1E-9 A.
      {1.0e-9f, 0.5e-9f, 0, 0},                     // exact: no change
      {1.1e-9f, 0.5e-9f, 0, -1e-10f},               // Y 2.4E-10: 1.1E-9 - 1.2E-9
      {1.0e-9f, 0.5e-9f, 1.5e-10f, 1.5e-10f},       // kept
      {1.0e-9f, 0.5e-9f, 3e-10f, kBiasLimitA},      // above the limit
      {1.0e-9f, 0.5e-9f, -3e-10f, -kBiasLimitA},    // below
  };
  for (const auto& c : cases) {
    PressValues v;
    v.voltage[0].mag = 5;
    v.voltage[1].mag = 2.5;
    v.current[0].mag = c.currentFull;
    v.current[1].mag = c.currentHalf;
    float incr = 0;
    const float bias = UpdatedBiasCurrent(v, c.bias, incr);
    if (std::fabs(c.expected) == kBiasLimitA)
      EXPECT_EQ(bias, c.expected);  // exactly the single-precision limit
    else
      EXPECT_NEAR(bias, c.expected, 1e-15) << c.currentFull << " " << c.bias;
  }
  PressValues same;
  same.voltage[0].mag = same.voltage[1].mag = 5;
  float incr = 0;
  EXPECT_RAISES(UpdatedBiasCurrent(same, 0, incr), rt::ErrDivisionByZero);
}

// The log amplifier's output for a current.
float LogAmpVolts(double current, const LogAmp& a) {
  return current > 0 ? float(a.c0 + a.scale * std::log10(current / a.i0)) : float(a.c0 - 10 * a.scale);
}

TEST(NonAqLinearise, MeasuredHalfWaveAndTheOtherRebuiltHalfAPeriodLater) {
  for (float scale : {0.375f, -0.3f}) {
    const LogAmp amp{0.05f, scale, 1e-6f};
    const int p = 32;
    // The first half period negative: nothing measured, nothing to rebuild from.
    const rt::Array<double> current = Sine(-1e-9, 0, 0, p, 4);
    rt::Array<float> volts(1, current.ubound());
    for (int i = 1; i <= volts.ubound(); ++i) volts(i) = LogAmpVolts(current(i), amp);
    rt::Array<double> out;
    Linearise(volts, amp, 0, p, out);
    ASSERT_EQ(out.ubound(), current.ubound());
    for (int i = 2; i <= p / 2; ++i) EXPECT_EQ(out(i), 0) << i;
    for (int i = p / 2 + 2; i <= out.ubound(); ++i) {
      if (i == p + 1 || i == 2 * p + 1 || i == 3 * p + 1) continue;  // the zero crossings
      EXPECT_NEAR(out(i), current(i), 1e-5 * 1e-9) << scale << " " << i;
    }
  }
}

TEST(NonAqLinearise, BiasIsTakenOffAndTheHalfPeriodRoundsHalfToEven) {
  const LogAmp amp{0, 0.375f, 1e-6f};
  rt::Array<float> volts(1, 40);
  for (int i = 1; i <= 40; ++i) volts(i) = -5;  // all below the floor
  volts(4) = 0;      // 1E-6 A
  volts(5) = 0.375f; // 1E-5 A
  rt::Array<double> out;
  Linearise(volts, amp, 1e-7f, 33, out);
  EXPECT_NEAR(out(4), 1e-6 - 1e-7, 1e-12);
  EXPECT_NEAR(out(5), 1e-5 - 1e-7, 1e-11);
  // i - 16.5: 20 takes 3.5 -> 4, 21 takes 4.5 -> 4, 22 takes 5.5 -> 6.
  EXPECT_EQ(out(20), -out(4));
  EXPECT_EQ(out(21), -out(4));
  EXPECT_EQ(out(22), -out(6));
  EXPECT_EQ(out(16), 0);  // 16 - 16.5 is not after the start
  EXPECT_EQ(out(17), 0);  // 0.5 rounds to 0, before the first sample
  EXPECT_NEAR(PeakOf(out, 0), 1e-5 - 1e-7, 1e-11);
}

TEST(NonAqLinearise, ScaleOfZeroAndPowersOutOfRangeRaise) {
  rt::Array<float> volts(1, 4);
  rt::Array<double> out;
  EXPECT_RAISES(Linearise(volts, {0, 0, 1e-6f}, 0, 2, out), rt::ErrDivisionByZero);
  volts(2) = 5;
  EXPECT_RAISES(Linearise(volts, {0, 0.001f, 1e-6f}, 0, 2, out), rt::ErrOverflow);
}

TEST(NonAqCalibration, TolueneAfterAirGivesCellConstantAndStrayCapacitance) {
  const double omega = 2 * kPi * 20;
  const struct {
    double cellConstant, strayPf;
  } cases[] = {{3, 3}, {0.5, 10}, {8, 0}};
  for (const auto& c : cases) {
    const float air = float(omega * (kEpsilon0 / c.cellConstant + c.strayPf * 1e-12));
    const float toluene = float(omega * (2.38 * kEpsilon0 / c.cellConstant + c.strayPf * 1e-12));
    const ProbeCalibration cal = CalibrateInToluene(air, toluene);
    EXPECT_NEAR(cal.cellConstant, c.cellConstant, 1e-4 * c.cellConstant);
    EXPECT_NEAR(cal.strayCapacitanceF * 1e12, c.strayPf, 1e-3);
    // And the permittivity of toluene comes back with them.
    EXPECT_NEAR(Permittivity(toluene, cal.cellConstant, 20, float(cal.strayCapacitanceF * 1e12)), 2.38, 1e-3);
  }
  EXPECT_RAISES(CalibrateInToluene(1e-9f, 1e-9f), rt::ErrDivisionByZero);
}

TEST(NonAqSetups, BuiltInSetupsRecordAsTheTableSays) {
  const struct {
    int setup;
    int16_t rate, count, passes;
  } cases[] = {{1, 320, 513, 1}, {2, 320, 1025, 1}, {3, 256, 1025, 2}, {4, 256, 1025, 1}, {5, 640, 1025, 1}};
  for (const auto& c : cases) {
    const nonaq::Setup s = BuiltInSetup(c.setup);
    const ScanPlan p = PlanScan(s);
    EXPECT_EQ(p.scanRate, c.rate) << c.setup;
    EXPECT_EQ(p.sampleCount, c.count) << c.setup;
    EXPECT_EQ(s.passes, c.passes) << c.setup;
    EXPECT_EQ(s.driveLevelV, 5);
  }
}

TEST(NonAqSetups, SetupZeroFromTheBoxesWithTheRateCap) {
  const struct {
    const char *level, *cycles, *frequency, *period;
    int16_t frequencyHz, samplesPerCycle, rate, count;
  } cases[] = {
      {"5", "4", "3", "1000", 3, 667, 2001, 2669},   // 2000 / 3 rounded
      {"2.5", "16", "10", "32", 10, 32, 320, 513},   // under the cap
      {"5", "16", "160", "64", 160, 12, 1920, 193},  // 12.5 to even
      {"5", "16", "800", "64", 800, 2, 1600, 33},    // 2.5 to even
      {"5", "2.5", "7.9", "3.5", 7, 4, 28, 9},       // cycles 2 and 4 conversions, 7 Hz
      {"1", "16", "128", "64", 128, 16, 2048, 257},  // 15.625
  };
  for (const auto& c : cases) {
    const nonaq::Setup s = SetupFromTexts(c.level, c.cycles, c.frequency, c.period);
    EXPECT_EQ(s.frequencyHz, c.frequencyHz) << c.frequency;
    const ScanPlan p = PlanScan(s);
    EXPECT_EQ(p.samplesPerCycle, c.samplesPerCycle) << c.frequency;
    EXPECT_EQ(p.scanRate, c.rate) << c.frequency;
    EXPECT_EQ(p.sampleCount, c.count) << c.frequency;
  }
  EXPECT_EQ(SetupFromTexts("", "x", "0.1", "").frequencyHz, 0);
  EXPECT_RAISES(PlanScan(SetupFromTexts("5", "4", "0.1", "100")), rt::ErrDivisionByZero);
  EXPECT_RAISES(PlanScan(SetupFromTexts("5", "100", "1", "200")), rt::ErrOverflow);   // 2N = 40002
  EXPECT_RAISES(PlanScan(SetupFromTexts("5", "16384", "1", "2")), rt::ErrOverflow);   // N = 32769
  EXPECT_RAISES(SetupFromTexts("5", "40000", "1", "10"), rt::ErrOverflow);
  EXPECT_NO_THROW(PlanScan(SetupFromTexts("5", "8191", "1", "2")));  // 2N = 32766
}

TEST(NonAqAutoRange, TableOfMeasuredSetupConductivityAndStep) {
  const struct {
    int measured;
    float sigma;
    int16_t step;
    int lastChosen;
    int next;
    bool repeat;
  } cases[] = {
      {1, 1e-8f, -2, 0, 3, true},  {1, 1e-6f, -2, 0, 2, true},  {1, 1e-4f, -2, 0, 1, false},
      {1, 1e-5f, -2, 0, 1, false},  // at the limit: not below it
      {2, 1e-4f, -2, 0, 1, true},  {2, 1e-8f, -2, 0, 3, true},  {2, 1e-6f, -2, 0, 2, false},
      {3, 1e-4f, 7, 0, 1, true},   {3, 1e-6f, 7, 0, 2, true},   {3, 1e-9f, 7, 0, 5, true},
      {3, 1e-9f, -2, 0, 4, false}, {3, 1e-7f, 9, 0, 4, false},  // 1E-7 is not above itself
      {4, 1e-4f, -2, 0, 1, true},  {4, 1e-6f, -2, 0, 2, true},  {4, 1e-9f, -2, 0, 4, false},
      {5, 1e-3f, 7, 5, 5, false},  {5, 1e-9f, 9, 0, 0, false},  {5, 1e-9f, -2, 4, 4, false},
      {0, 1e-9f, -2, 3, 0, false}, {0, 1e-3f, -2, 0, 0, false},
  };
  for (const auto& c : cases) {
    const AutoRangeStep s = AutoRange(c.measured, c.sigma, c.step, c.lastChosen);
    EXPECT_EQ(s.next, c.next) << c.measured << " " << c.sigma << " " << c.step;
    EXPECT_EQ(s.repeat, c.repeat) << c.measured << " " << c.sigma << " " << c.step;
  }
}

TEST(NonAqTrend, LabelSpacingByPointCount) {
  const int cases[][2] = {{1, 1}, {20, 1}, {21, 2}, {50, 2}, {51, 5}, {100, 5}, {101, 10}, {1000, 10}};
  for (const auto& c : cases) EXPECT_EQ(TrendLabelSpacing(c[0]), c[1]) << c[0];
}

}  // namespace

// A nearly insulating liquid: the current leads the drive by about 90 degrees, and noise
// can put it just past. Its susceptance stays capacitive and its angle whole.
TEST(NonAqAdmittance, ACurrentAtOrPastAQuarterPeriodStaysCapacitive) {
  for (const double degrees : {89.9, 90.0, 90.1, 95.0}) {
    const double theta = degrees * M_PI / 180, volts = 5, amps = 2e-9;
    PressValues v;
    v.voltage[0] = DriveComponent(Sine(volts, 0, 0, 32, 16), 32);
    v.current[0] = CurrentComponent(Sine(amps, 0, theta, 32, 16), 32);
    float leakage = 0;
    MeasurementAdmittance(v, false, leakage, 10);
    EXPECT_NEAR(v.admittancePhase, theta, 2.0 / 481) << degrees;
    EXPECT_GT(v.admittanceImag, 0) << degrees;
    EXPECT_GT(v.capacitancePf, 0) << degrees;
  }
}
