/*
 * Feeds synthetic collections to processRF and checks what it writes back into the same record:
 * level, phase, signal-to-noise ratio, advised pulse count and attenuator. Collection() builds the
 * channel statistics and SigmaFor() chooses the scatter for a wanted ratio, so expected results
 * can be worked by hand. Settings come from the panel's texts, the grid and the IC constants,
 * which the fixture resets and then fills. A step that fails is reported and leaves its output as
 * it was while other steps go on.
 */
#include <cmath>

#include "acquisition/AcquisitionTestSupport.h"
#include "sp/SpState.h"
#include "support/Fixture.h"

namespace {

// Attenuator n engages 8 n dB; numbers outside 0..127 are not in the table.
float EightDbSteps(int n) {
  // Raises the same error as a lookup outside the table, which the failed-steps test relies on
  // with attenuator 200.
  if (n < 0 || n > 127) rt::Raise(rt::ErrSubscript);
  return float(8 * n);
}

class ProcessRF : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    acqtest::ResetAcquisition();
    ResetSpState();
    // Comes after the resets, so that the ideal constants are the ones in force during the test.
    acqtest::IdealReceiverConstants();
    ThisGrid.fn = 10;  // outside the quadrature calibration passes
    ThisGrid.SNTarget = 40;
    ThisGrid.SNAbort = 10;
    ThisGrid.ITMax = 5;
    panel.Lo1 = "150.5";
    panel.Mux = "&H8020 - Acoustic";
    panel.AttNo = "6";
    panel.Period = "1000";
    panel.TGWidth = "25";
    // Attenuator numbers turn into dB through this function, so the panel's 6 means 48 dB.
    panel.dBTotal = EightDbSteps;
  }
  void TearDown() override {
    acqtest::ResetAcquisition();
    AppTest::TearDown();
  }

  // A collection whose sets carry +-(s, c) with scatter sigma on every channel.
  static RFRecord Collection(double s, double c, double sigma, float pulses, float attNoUsed = 6) {
    RFRecord rf;
    rf(0) = pulses;
    rf(rfslot::AttNoUsed) = attNoUsed;
    // Two sets of opposite sign, sine then cosine in each. Half their difference gives the signal
    // back, while their sum cancels it.
    const double avg[4] = {s, c, -s, -c};
    for (int i = 0; i < 4; ++i) {
      rf(1 + i) = float(avg[i]);
      // Slots 5 to 8 hold the root mean square, so its square less the squared average returns
      // sigma squared. Slots 9 to 12 and 13 to 16 hold the highest and lowest values, three sigma
      // away.
      rf(5 + i) = float(std::sqrt(avg[i] * avg[i] + sigma * sigma));
      rf(9 + i) = float(avg[i] + 3 * sigma);
      rf(13 + i) = float(avg[i] - 3 * sigma);
    }
    return rf;
  }
  // The scatter that gives `snrDb` for a magnitude of 1 V at `pulses`.
  static double SigmaFor(double snrDb, double pulses) {
    // Four channels of equal scatter give a noise of 0.33 x sqrt(4) x sigma = 0.66 sigma, which
    // averaging divides by the root of the pulse count. For 40 dB at 800 pulses sigma is 28.28 /
    // 100 / 0.66 = 0.43 V.
    return std::sqrt(pulses) / std::pow(10.0, snrDb / 20.0) / 0.66;
  }

  RFPanel panel;
  RFPanelOutputs out;
};

TEST_F(ProcessRF, LevelPhaseAndSignalToNoiseOfAKnownCollection) {
  // 1 V at 30 degrees, 40 dB at 800 pulses, through attenuator 6 (48 dB).
  const double pi = std::acos(-1.0);
  RFRecord rf = Collection(std::sin(pi / 6), std::cos(pi / 6), SigmaFor(40, 800), 800);
  processRF(rf, panel, &out);
  // The terms add up to 76.5 dB. The 1 V signal is 13.0 dBm in 50 ohms, so the level at the sensor
  // is that less the gain, -63.5 dBm.
  EXPECT_FLOAT_EQ(GainDb, 105 + 30 - 48 - 10 - 0.5f);
  EXPECT_NEAR(rf(rfslot::VideoMagnitude), 1.0, 1e-6);
  EXPECT_NEAR(rf(rfslot::VideoPhase), 30.0, 1e-3);
  EXPECT_NEAR(rf(rfslot::VideoMagn), 10 * std::log10(1 / 50.0) + 30, 1e-4);
  EXPECT_NEAR(rf(rfslot::SensorLevelDbm), 10 * std::log10(1 / 50.0) + 30 - 76.5, 1e-4);
  EXPECT_NEAR(rf(rfslot::SNR), 40.0, 1e-3);
  EXPECT_EQ(out.sine, "0.5000000");
  EXPECT_TRUE(reports().empty());
}

// itMax and period together set the time limit in pulses, itMax x 10^7 / period: 17 and 200000
// give 850.
struct CountCase {
  const char* name;
  double snrDb;
  int16_t itMax;
  const char* period;
  float pulsesToTarget;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// RF(0) = 800 throughout, target 40 dB, abort 10 dB.
const CountCase kCountCases[] = {
    {"ThreeDbShortGives3184ThenBinary3200", 37, 5, "1000", 3200},
    {"TimeLimit850Gives1600", 37, 17, "200000", 1600},
    {"TimeLimit810Gives1600", 37, 81, "1000000", 1600},
    {"TimeLimit800KeepsThePresentCount", 37, 8, "100000", 800},
    {"AboveTargetKeepsThePresentCount", 45, 5, "1000", 800},
    {"BelowAbortKeepsThePresentCount", 5, 5, "1000", 800},
    {"JustAboveTargetSuffices", 40.01, 5, "1000", 800},
};

class PulsesToTarget : public ProcessRF, public ::testing::WithParamInterface<CountCase> {};

// A shortfall is raised by 3 dB before it scales the count: 37 dB against 40 gives 800 x 10^0.6 =
// 3184. The time limit cuts that, and the result then goes up to the next 100 x 2^k, so a limit of
// 850 still ends at 1600. At 800 the limit is already such a number and the count stays.
TEST_P(PulsesToTarget, FollowTheTargetMarginLimitAndBinaryCount) {
  const CountCase& c = GetParam();
  ThisGrid.ITMax = c.itMax;
  panel.Period = c.period;
  RFRecord rf = Collection(1, 0, SigmaFor(c.snrDb, 800), 800);
  processRF(rf, panel);
  EXPECT_FLOAT_EQ(rf(rfslot::NoPulsestoTarget), c.pulsesToTarget);
  EXPECT_TRUE(reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PulsesToTarget, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessRF, EqualToTargetIsNotEnough) {
  // 1 V over noise 0.1 V at 100 pulses: exactly 40 dB. The variance sits on the cosine
  // channels, whose averages are 0, so that it survives single precision.
  RFRecord rf;
  rf(0) = 100;
  rf(rfslot::AttNoUsed) = 6;
  rf(1) = rf(5) = rf(9) = rf(13) = 1;
  rf(3) = rf(15) = -1;
  rf(7) = 1;
  // Two noisy channels give 0.33 x sqrt(2) x r = 0.1 V. With 100 pulses the ratio is 1 / 0.1 x 10
  // = 100, or 40 dB.
  const float r = float(0.1 / (0.33 * std::sqrt(2.0)));
  rf(6) = rf(8) = r;
  processRF(rf, panel);
  // The case means something just when the ratio is exactly on target, so the test stops here if
  // rounding moved it.
  ASSERT_EQ(rf(rfslot::SNR), 40.0f);
  EXPECT_FLOAT_EQ(rf(rfslot::NoPulsestoTarget), 200);  // 10^2.3 = 199.5, then binary 200
}

TEST_F(ProcessRF, HugeShortfallAsksForTheLargestBinaryCount) {
  // Signal-to-noise is -60 dB here, so the abort level has to lie below that, and the time limit
  // has to be too long to matter, for the cap of 2 000 000 to decide.
  ThisGrid.SNAbort = -100;
  ThisGrid.ITMax = 32767;
  panel.Period = "1";
  RFRecord rf = Collection(1, 0, SigmaFor(-60, 800), 800);
  processRF(rf, panel);
  EXPECT_FLOAT_EQ(rf(rfslot::NoPulsestoTarget), 3276800);  // 2 000 000 to the next 100 x 2^k
}

// Phase is counted from the cosine axis towards sine, in the half-open range 0 to 360. In the last
// case the angle is about -6e-6 degrees, and 360 less that is nearer to 360 than to the next lower
// single.
TEST_F(ProcessRF, PhaseQuadrants) {
  const struct {
    double s, c, phase;
  } cases[] = {{0.001, 0.001, 45}, {0.001, -0.001, 135}, {-0.001, -0.001, 225}, {-0.001, 0.001, 315},
               {0.001, 0, 90},     {-0.001, 0, 270},     {0, 0.001, 0},
               // Just below 0: the turn to 0..360 rounds to 360 in single, which is 0.
               {-1e-10, 0.001, 0}};
  for (const auto& c : cases) {
    RFRecord rf = Collection(c.s, c.c, 1e-6, 800);
    processRF(rf, panel);
    EXPECT_NEAR(rf(rfslot::VideoPhase), c.phase, 1e-3) << c.s << " " << c.c;
    EXPECT_GE(rf(rfslot::VideoPhase), 0);
    EXPECT_LT(rf(rfslot::VideoPhase), 360);
  }
}

TEST_F(ProcessRF, DisabledDemodulationAddsTheSets) {
  // Adding the sets cancels the opposite signs, 0.5 - 0.5 and -0.2 + 0.2. The magnitude is then
  // held at 1e-6, which keeps its logarithm finite.
  panel.disablePhaseDemodulation = true;
  RFRecord rf = Collection(0.5, -0.2, 0.01, 800);
  processRF(rf, panel, &out);
  EXPECT_FLOAT_EQ(rf(rfslot::VideoSin), 0);
  EXPECT_FLOAT_EQ(rf(rfslot::VideoCos), 0);
  EXPECT_FLOAT_EQ(rf(rfslot::VideoMagnitude), 0.000001f);
}

// Each case changes one correction of a 0.11 V sine. The corrected value appears in the output
// text, while the record keeps the uncorrected 0.11.
TEST_F(ProcessRF, CorrectionsOfOffsetsQuadratureAndBackground) {
  const struct {
    const char* name;
    float ic3, ic23, ic24, ic173;
    const char* mux;
    const char* sine;
  } cases[] = {
      {"None", 0, 1, 0, 0, "&H8020 - Acoustic", "0.1100000"},
      {"SineOffset", 0.01f, 1, 0, 0, "&H8020 - Acoustic", "0.1000000"},
      {"GainBalanceDivides", 0, 1.1f, 0, 0, "&H8020 - Acoustic", "0.1000000"},
      {"PhaseBalanceAddsCosine", 0, 1, 45, 0, "&H8020 - Acoustic", "0.2555635"},  // 0.11 / cos 45 + 0.1 tan 45
      {"BackgroundOnTheElectroacousticChannel", 0, 1, 0, 1e-3f, "&H200C - CVI", "0.1000000"},
      {"NoBackgroundElsewhere", 0, 1, 0, 1e-3f, "&H8020 - Acoustic", "0.1100000"},
      {"BackgroundTestKeepsLetterCase", 0, 1, 0, 1e-3f, "&h200C - CVI", "0.1100000"},
  };
  for (const auto& c : cases) {
    // All four constants are written each time so that nothing carries over from the case before.
    IC(3) = c.ic3;
    IC(23) = c.ic23;
    IC(24) = c.ic24;
    IC(173) = c.ic173;
    panel.Mux = c.mux;
    // Receive gain 20 dB: the background counts ten times.
    IC(19) = 96.5f;
    // Attenuator 12 is 96 dB: 96.5 + 30 - 96 - 10 - 0.5 = 20 dB, so a background of 1e-3 V takes
    // 0.01 V off the sine.
    panel.AttNo = "12";
    RFRecord rf = Collection(0.11, 0.1, 1e-4, 800);
    processRF(rf, panel, &out);
    EXPECT_EQ(out.sine, c.sine) << c.name;
    EXPECT_FLOAT_EQ(rf(rfslot::VideoSin), 0.11f) << c.name;
  }
}

TEST_F(ProcessRF, QuadratureDataOfTheCalibrationPasses) {
  // The cosine offset is removed before the value is stored: 0.1 - 0.02 = 0.08.
  IC(4) = 0.02f;
  ThisGrid.fn = 3;
  ThisGrid.gn = 21;
  RFRecord rf = Collection(0.11, 0.1, 1e-4, 800);
  processRF(rf, panel);
  EXPECT_FLOAT_EQ(QuadSineData(3, 21), 0.11f);
  EXPECT_FLOAT_EQ(QuadCosineData(3, 21), 0.08f);
  // Outside the calibration passes. The new 0.5 V signal must not replace what pass 3 stored.
  ThisGrid.fn = 7;
  rf = Collection(0.5, 0.5, 1e-4, 800);
  processRF(rf, panel);
  EXPECT_FLOAT_EQ(QuadSineData(3, 21), 0.11f);
}

TEST_F(ProcessRF, QuietCollectionIsCappedAt90Db) {
  // Zero scatter would give an unbounded ratio. The noise is held at 1e-20 and the ratio at 90 dB.
  RFRecord rf = Collection(1e-4, 0, 0, 100);
  processRF(rf, panel);
  EXPECT_FLOAT_EQ(rf(rfslot::SNR), 90);
  EXPECT_FLOAT_EQ(rf(rfslot::NoiseMagn), 1e-20f);
}

TEST_F(ProcessRF, AttenuationErrorAndTheAttenuatorAdvised) {
  // Peak 0.9 V: 3 x 0.3 V below 145 MHz, 3 x 0.5 V from 145 MHz.
  const struct {
    const char* lo1;
    double attErr;
  } refs[] = {{"143", 0.0}, {"145", -20 * std::log10(0.9 / 1.5)}};
  for (const auto& r : refs) {
    // The last value, 145, stays on the panel for the walks below, so they are measured against
    // 1.5 V.
    panel.Lo1 = r.lo1;
    RFRecord rf = Collection(0.9, 0, 0, 800);
    processRF(rf, panel);
    EXPECT_NEAR(rf(rfslot::AGCSignal), 0.9, 1e-6) << r.lo1;
    EXPECT_NEAR(rf(rfslot::AttErr), r.attErr, 1e-4) << r.lo1;
  }
  // The walk from attenuator 6 (48 dB): 4.4 dB weak stays (within 10 dB), 24.4 dB weak goes
  // to 4, 6 dB strong to 7; far too weak stops at 1, far too strong at 12.
  const struct {
    double peak;
    float attNoUsed;
    float optimum;
  } walks[] = {{0.9, 6, 6}, {0.09, 6, 4}, {1e-5, 6, 1}, {1e-6, 1, 1}, {3, 6, 7}, {1e3, 6, 12}, {1e3, 12, 12}};
  for (const auto& w : walks) {
    RFRecord rf = Collection(w.peak, 0, 0, 800, w.attNoUsed);
    processRF(rf, panel);
    EXPECT_FLOAT_EQ(rf(rfslot::OptimumAttNo), w.optimum) << w.peak << " from " << w.attNoUsed;
  }
}

TEST_F(ProcessRF, PhaseNoiseNeedsAPlusSetSignal) {
  RFRecord rf = Collection(0.3, 0.4, 0.01, 800);
  rf(9) = 0.35f;
  rf(13) = 0.25f;
  rf(10) = 0.43f;
  rf(14) = 0.37f;
  processRF(rf, panel);
  // The extremes spread 0.1 V on sine and 0.06 V on cosine; the root of the difference of squares
  // is 0.08, so the result is 50 x 0.08 / 0.5 = 8.
  EXPECT_NEAR(rf(rfslot::PhaseNoise), 50 * std::sqrt(0.1 * 0.1 - 0.06 * 0.06) / 0.5, 1e-4);
  rf = Collection(0, 0, 0.01, 800);
  // With a plus set of zero there is no magnitude to divide by, so the planted 7 must remain.
  rf(rfslot::PhaseNoise) = 7;
  processRF(rf, panel);
  EXPECT_FLOAT_EQ(rf(rfslot::PhaseNoise), 7);
}

TEST_F(ProcessRF, NoPulsesCollectedIsShownAndReplaced) {
  RFRecord rf = Collection(0.5, 0.5, 0.01, 0);
  // Planted to show that the ratio is actively set to 0. The count itself becomes 0.1, so later
  // steps do not divide by zero.
  rf(rfslot::SNR) = 33;
  processRF(rf, panel);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "trf(0) = 0  Can not be less than zero!");
  EXPECT_FLOAT_EQ(rf(0), 0.1f);
  EXPECT_FLOAT_EQ(rf(rfslot::SNR), 0);
}

TEST_F(ProcessRF, FailedStepsAreReportedAndKeepTheirValues) {
  RFRecord rf = Collection(0.5, 0.5, 0.5, 800, 200);
  // This value and GainDb below are planted in outputs whose steps are made to fail, so a step
  // that wrote anyway would show.
  rf(rfslot::OptimumAttNo) = 5;
  GainDb = 12.5f;
  panel.TGWidth = "wide";
  panel.Period = "0";
  expectReports(3);
  processRF(rf, panel);
  ASSERT_EQ(reports().size(), 3u);
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrTypeMismatch);  // TG Width
  EXPECT_EQ(reports()[1].errorNumber, rt::ErrDivisionByZero);  // Period
  EXPECT_EQ(reports()[2].errorNumber, rt::ErrSubscript);  // attenuator 200
  for (const auto& r : reports()) EXPECT_EQ(r.procedureText, ".processRF");
  EXPECT_FLOAT_EQ(GainDb, 12.5f);
  EXPECT_FLOAT_EQ(rf(rfslot::OptimumAttNo), 5);
  // The other steps ran.
  EXPECT_NEAR(rf(rfslot::VideoPhase), 45, 1e-3);
  // The ratio is about 35.6 dB, below target, so more pulses are still advised although the time
  // limit could not be worked out from a period of 0.
  EXPECT_GT(rf(rfslot::NoPulsestoTarget), 800);
}

TEST_F(ProcessRF, EngineeringBoxCancelSwitchesTheBoxesOff) {
  SpMessageBoxes = true;
  // Cancel clears the global switch, so later calls show no box until something sets it again.
  op->answer(prompts::Cancel);
  RFRecord rf = Collection(0.5, 0.5, 0.01, 800);
  processRF(rf, panel);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "ProcessRF - Outputs");
  EXPECT_EQ(op->asked()[0].style, prompts::OKCancel | prompts::Information);
  EXPECT_TRUE(op->asked()[0].text.startsWith("OptimumAttNo\t"));
  EXPECT_FALSE(SpMessageBoxes);
}

}  // namespace
