// The reading's computation against numbers worked out by hand from its formulas:
// T = -264.55 V / R - O; x = -1.54 V 298.15 / (T + 273.15), pH = 7 + x/r + offset + a x^2
// + b x^3 in 0..14; conductivity = V (response x full scale) / 5.
#include <gtest/gtest.h>

#include <cmath>

#include "devices/daq/DaqReadings.h"

namespace {

// Inputs of one conversion with the value, validity and two texts it must give. A reading that is
// not valid still has a value, a fixed number that stands for the reason.
struct TemperatureCase {
  const char* name;
  double volts;
  float response, offset;
  // In the table 1 and 2 let the voltage be converted, while 0 and -2 give 22.22 whatever the
  // voltage is.
  int probeStatus;
  float value;
  bool valid;
  const char* moving;   // text while the temperature still moves
  const char* settled;  // text once it has settled
};

void PrintTo(const TemperatureCase& c, std::ostream* os) { *os << c.name; }

const TemperatureCase kTemperatures[] = {
    {"plain", -0.1, 1, 0, 2, 26.455f, true, "26.46", "26.455"},
    {"response_zero_is_one", -0.1, 0, 0, 2, 26.455f, true, "26.46", "26.455"},
    {"response_below_tenth_is_one", -0.1, 0.05f, 0, 2, 26.455f, true, "26.46", "26.455"},
    {"response_half", -0.1, 0.5f, 0, 2, 52.91f, true, "52.91", "52.910"},
    {"offset", -0.1, 1, 1.5f, 2, 24.955f, true, "24.96", "24.955"},
    {"probe_installed_only", -0.1, 1, 0, 1, 26.455f, true, "26.46", "26.455"},
    {"probe_unknown", -0.1, 1, 0, 0, 22.22f, false, "22.22", "22.220"},
    {"probe_not_installed", -0.76, 1, 0, -2, 22.22f, false, "22.22", "22.220"},
    {"above_200", -0.76, 1, 0, 2, 22.23f, false, "22.23", "22.230"},
    {"exactly_200", -200 / 264.55, 1, 0, 2, 200.0f, true, "200.00", "200.000"},
    {"just_above_200", -200.01 / 264.55, 1, 0, 2, 22.23f, false, "22.23", "22.230"},
    {"exactly_5", -5 / 264.55, 1, 0, 2, 5.0f, true, "05.00", "05.000"},
    {"just_below_5", -4.99 / 264.55, 1, 0, 2, 22.21f, false, "22.21", "22.210"},
    {"zero_volts", 0, 1, 0, 2, 22.21f, false, "22.21", "22.210"},
    {"scan_not_taken_minus_5_volts", -5, 1, 0, 2, 22.23f, false, "22.23", "22.230"},
};

class TemperatureConversion : public ::testing::TestWithParam<TemperatureCase> {};

TEST_P(TemperatureConversion, ValueSentinelAndText) {
  const TemperatureCase& c = GetParam();
  const TemperatureReading r = ConvertTemperature(c.volts, c.response, c.offset, c.probeStatus);
  EXPECT_FLOAT_EQ(r.value, c.value);
  EXPECT_EQ(r.valid, c.valid);
  // Both texts are made from the computed value: two decimals while moving, three once settled,
  // with at least two digits before the point, as in "05.00".
  EXPECT_EQ(TemperatureText(r.value, false), c.moving);
  EXPECT_EQ(TemperatureText(r.value, true), c.settled);
}

INSTANTIATE_TEST_SUITE_P(Table, TemperatureConversion, ::testing::ValuesIn(kTemperatures),
                         [](const auto& info) { return std::string(info.param.name); });

struct PhCase {
  const char* name;
  double volts, temperature;
  // The response divides x, the offset is added as it stands, and second and third multiply the
  // square and the cube of x.
  float response, offset, second, third;
  const char* text;
};

void PrintTo(const PhCase& c, std::ostream* os) { *os << c.name; }

// At 25 degrees -0.5 V gives x = 0.77 and so 7.77. A response below 0.1 is raised to 0.1, not to 1
// as for the temperature: -0.05 V with response 0 gives 0.077 / 0.1 = 0.77 again, and -0.5 V with
// 0.05 gives 7.7, which the upper limit cuts from 14.7 to 14. At the other end 5 V gives x = -7.7,
// and -0.7 is raised to 0.
const PhCase kPhs[] = {
    {"neutral", 0, 25, 1, 0, 0, 0, "7.0000"},
    {"at_25_degrees", -0.5, 25, 1, 0, 0, 0, "7.7700"},
    {"at_50_degrees", -0.5, 50, 1, 0, 0, 0, "7.7104"},    // x = 0.77 x 298.15 / 323.15
    {"at_10_degrees", -0.5, 10, 1, 0, 0, 0, "7.8108"},
    {"response", -0.5, 25, 1.1f, 0, 0, 0, "7.7000"},
    {"response_zero_is_a_tenth", -0.05, 25, 0, 0, 0, 0, "7.7700"},
    {"response_below_tenth_clipped_high", -0.5, 25, 0.05f, 0, 0, 0, "14.0000"},
    {"offset", -0.5, 25, 1, 0.2f, 0, 0, "7.9700"},
    {"second_derivative", -0.5, 25, 1, 0, 0.1f, 0, "7.8293"},   // + 0.1 x 0.77^2
    {"third_derivative", -0.5, 25, 1, 0, 0, 0.1f, "7.8157"},    // + 0.1 x 0.77^3
    {"acid", 1.0, 25, 1, 0, 0, 0, "5.4600"},
    {"clipped_low", 5.0, 25, 1, 0, 0, 0, "0.0000"},
};

class PhConversion : public ::testing::TestWithParam<PhCase> {};

TEST_P(PhConversion, ValueAndFourDecimals) {
  const PhCase& c = GetParam();
  EXPECT_EQ(PhText(ConvertPh(c.volts, c.temperature, c.response, c.offset, c.second, c.third)), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, PhConversion, ::testing::ValuesIn(kPhs),
                         [](const auto& info) { return std::string(info.param.name); });

// The third case multiplies out as 4 x (0.9 x 2) / 5 = 1.44. Zero volts must still give the full
// pattern with mantissa and exponent.
TEST(ConductivityConversion, MantissaWithThreeDecimalsAndTwoDigitExponent) {
  const struct {
    double volts;
    float response, fullScale;
    const char* text;
  } cases[] = {
      {2.5, 2, 0.5f, "5.000E-01"},
      {1, 1, 1, "2.000E-01"},
      {4, 0.9f, 2, "1.440E+00"},
      {0.001, 1, 1, "2.000E-04"},
      {0, 1, 1, "0.000E+00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConductivityText(ConvertConductivity(c.volts, c.response, c.fullScale)), c.text) << c.volts;
}

TEST(TemperatureSmoothing, FactorsFollowTheLastTemperatureAndOneMillivoltDecides) {
  const struct {
    const char* name;
    // The previous value is a voltage too, the P of the formulas below.
    double volts, previous;
    bool valid;
    float result;
    bool settled;
  } cases[] = {
      // Without a valid temperature both factors are 1: the reading itself.
      {"first_reading_moves", -0.1, 0, false, -0.1f, false},
      {"unchanged_reading_settles", -0.1, -0.1, false, -0.1f, true},
      // Valid: fast 0.33 V + 0.67 P = -0.133 differs by 33 mV: the fast value, moving.
      {"valid_step_takes_fast", -0.2, -0.1, true, -0.133f, false},
      // fast -0.100335 is within 1 mV of -0.1005: slow 0.033 V + 0.967 P = -0.1004835.
      {"valid_small_change_takes_slow", -0.1, -0.1005, true, -0.1004835f, true},
  };
  // The settled flag goes with the choice of value. In the last case the fast value lies 0.165 mV
  // from the previous one, under the limit of 1 mV, so the slow value is returned and the reading
  // counts as settled.
  for (const auto& c : cases) {
    const SmoothedTemperature s = SmoothTemperature(c.volts, c.previous, c.valid);
    EXPECT_NEAR(s.volts, c.result, 1e-7) << c.name;
    EXPECT_EQ(s.settled, c.settled) << c.name;
  }
}

// The ticks (from 1) at which the alert box shows, for a run of conditions.
std::vector<int> AlertTicks(const std::vector<bool>& conditions, int16_t start = 0) {
  std::vector<int> shown;
  // ProbeAlertDue changes this counter at each call, so one variable must live through the whole
  // run. A start of 0 makes the first bad tick show the box; a start of 1 is the state after a
  // good tick.
  int16_t count = start;
  for (size_t i = 0; i < conditions.size(); ++i)
    if (ProbeAlertDue(conditions[i], count)) shown.push_back(int(i) + 1);
  return shown;
}

TEST(ProbeAlert, AtOnceFromStartThenEverySixteenthTick) {
  // Sixteen ticks lie between two boxes: 1, 17 and 33. The next would come at 49, beyond the 40
  // ticks given.
  EXPECT_EQ(AlertTicks(std::vector<bool>(40, true)), (std::vector<int>{1, 17, 33}));
}

TEST(ProbeAlert, AfterGoodReadingsTheSixteenthConsecutiveTick) {
  std::vector<bool> c(3, false);
  c.insert(c.end(), 20, true);
  // The good ticks leave the counter at 1 instead of 0, so the first bad tick, number 4, shows
  // nothing and the box waits for tick 19.
  EXPECT_EQ(AlertTicks(c), std::vector<int>{3 + 16});
  // A good tick (tick 6) starts the count again: the box shows at tick 6 + 16.
  std::vector<bool> broken(26, true);
  broken[5] = false;
  // Starting at 1 keeps the box from showing at tick 1. Ticks 1 to 5 then count towards an alert,
  // tick 6 discards that count, and sixteen more bad ticks lead to 22.
  EXPECT_EQ(AlertTicks(broken, 1), std::vector<int>{6 + 16});
}

TEST(ProbeAlert, CounterIsSetBeforeTheBoxAndManualEntryEndsAlertsUntilAGoodTick) {
  int16_t count = 0;
  EXPECT_TRUE(ProbeAlertDue(true, count));
  EXPECT_EQ(count, 1);  // a tick while the box is open shows no second one
  EXPECT_FALSE(ProbeAlertDue(true, count));
  count = -1;  // the operator chose manual entry
  // Fifty bad ticks cover three full rounds of sixteen, so a counter that merely ran on from -1
  // would show the box within them.
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(ProbeAlertDue(true, count));
  EXPECT_EQ(count, -1);
  EXPECT_FALSE(ProbeAlertDue(false, count));
  // A good tick ends the manual state and sets 1, so alerts are possible again but only after
  // sixteen bad ticks.
  EXPECT_EQ(count, 1);
}

TEST(ChannelAveraging, MeasurementComputingTakesFortySamplesInterleavedChannelZeroFirst) {
  TickSamples samples{};
  // Even places belong to channel 0 and odd ones to channel 1, twenty samples each. The values
  // differ so widely that a mix-up of the channels would show in both averages.
  for (int i = 0; i < 40; ++i) samples[size_t(i)] = int16_t(i % 2 == 0 ? 1000 + i : -2000);
  for (size_t i = 40; i < samples.size(); ++i) samples[i] = 30000;  // beyond the copy: never read
  // The converter hands the count back unchanged, so the averages can be checked in counts.
  const auto volts = AverageMccSamples(samples, 2, [](int16_t c) -> std::optional<float> { return float(c); });
  ASSERT_TRUE(volts);
  ASSERT_EQ(volts->size(), 2u);
  EXPECT_DOUBLE_EQ((*volts)[0], 1019.0);  // mean of 1000, 1002, ..., 1038
  EXPECT_DOUBLE_EQ((*volts)[1], -2000.0);
}

TEST(ChannelAveraging, AFailedConversionFailsTheAverage) {
  TickSamples samples{};
  int calls = 0;
  EXPECT_FALSE(AverageMccSamples(samples, 2, [&](int16_t) -> std::optional<float> {
    // The failure comes after six good conversions: the result must be empty, not an average of
    // those six.
    if (++calls == 7) return std::nullopt;
    return 0.f;
  }));
  // With no channels there is nothing to divide the samples among, and the result is empty even
  // though the converter works.
  EXPECT_FALSE(AverageMccSamples(samples, 0, [](int16_t) -> std::optional<float> { return 0.f; }));
}

TEST(ChannelAveraging, NationalInstrumentsScansHoldTheHighestChannelFirst) {
  const int channels = 3, samples = 100 * channels;
  std::vector<int16_t> buffer;
  // Each scan is written as channel 2, 1, 0. Channel 0 alternates between 3 and 1, so its mean of
  // 2 comes out only if the whole buffer is averaged.
  for (int s = 0; s < samples / channels; ++s) buffer.insert(buffer.end(), {int16_t(-2048), int16_t(409), int16_t(s % 2 ? 1 : 3)});
  const std::vector<double> v = AverageNiScan(buffer, channels, samples);
  ASSERT_EQ(v.size(), 3u);
  // One count is 10 / 4096 V, so -2048 counts are -5 V. The result is in channel order, the
  // reverse of the order within a scan.
  EXPECT_NEAR(v[0], 2 * 10.0 / 4096, 1e-12);   // channel 0, last of each scan
  EXPECT_NEAR(v[1], 409 * 10.0 / 4096, 1e-12);
  EXPECT_NEAR(v[2], -5.0, 1e-12);              // channel 2, first of each scan
}

TEST(ChannelCounts, OnlyCountsTheReadingCanAverageAndNeverZero) {
  // The flag limits the offer to two channels. Zero is missing from both lists, as an average over
  // no channels fails.
  EXPECT_EQ(OfferedChannelCounts(true), std::vector<int>{2});
  EXPECT_EQ(OfferedChannelCounts(false), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ReadingTexts, ChannelAndDemoPatterns) {
  EXPECT_EQ(ChannelText(-0.0945), "-0.095");  // half away from zero
  EXPECT_EQ(ChannelText(1234.5678), "1234.568");
  EXPECT_EQ(ChannelText(0), "0.000");
  // Two decimals, rounded, with trailing zeros kept; unlike the temperature text, a single digit
  // before the point gets no leading zero.
  EXPECT_EQ(DemoText(25.0299), "25.03");
  EXPECT_EQ(DemoText(7.004), "7.00");
}

}  // namespace
