// The simulated data-acquisition board as the libraries' callers rely on it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Clock.h"
#include "sim/SimDaq.h"

namespace {

using sim::SimDaq;

// Drives one simulated board through both vendors' call styles and checks the answers against
// formulas and constants written out here. The fixture switches to virtual time before each test,
// so waits of seconds pass on the program clock. Tests set the cell's state or a fault field first
// and then make the calls. Voltages from volts() serve as the reference for what scans deliver,
// while digital edges end up as entries in heaterPulses.
class SimDaqTest : public ::testing::Test {
 protected:
  void SetUp() override { clk::UseVirtualTime(true); }
  SimDaq board;
};

TEST_F(SimDaqTest, ChannelModelInvertsTheConversions) {
  board.cell().temperatureC = 30;
  board.cell().pH = 9;
  board.temperatureResponse = 0.9;
  board.temperatureOffsetC = 1.5;
  // The reading's formula is applied to the model's voltage, so the two must be exact inverses.
  // For 30 degrees the channel has to give -(30 + 1.5) * 0.9 / 264.55, about -0.107 V.
  EXPECT_DOUBLE_EQ(-264.55 * board.volts(0) / 0.9 - 1.5, 30);
  // The slope scales with absolute temperature, so pH 9 at 30 degrees needs about -1.32 V.
  EXPECT_NEAR(7 + -1.54 * board.volts(1) * 298.15 / (30 + 273.15), 9, 1e-12);
  board.channel1 = SimDaq::Channel1::ConductivityMeter;
  board.cell().conductivitySm = 0.4;
  board.conductivityFullScale = 2;
  board.conductivityResponse = 0.5;
  // Full scale times response is 1 S/m for 5 V, so 0.4 S/m appears as 2 V.
  EXPECT_DOUBLE_EQ(board.volts(1) * (0.5 * 2) / 5, 0.4);
  // A missing probe overrides the meter's 2 V with 5 V, whatever the cell's conductivity.
  board.noProbe = true;
  EXPECT_EQ(board.volts(1), 5.0);
  board.otherVolts[5] = 1.25;
  EXPECT_EQ(board.volts(5), 1.25);
  EXPECT_EQ(board.volts(3), 0.0);
}

// A pH probe of its own: the reading's linearisation with the probe's four constants gives
// the cell's pH back, across the scale.
TEST_F(SimDaqTest, ThePhProbeAnswersWithItsOwnResponseOffsetAndCurvature) {
  board.cell().temperatureC = 35;
  board.phResponse = 0.93;
  board.phOffset = 0.12;
  board.phSecond = 0.015;
  board.phThird = -0.003;
  for (double pH : {1.5, 4.0, 7.0, 9.2, 12.5}) {
    board.cell().pH = pH;
    // x is the temperature-corrected reading before linearisation. The model must solve the cubic
    // for it; at pH 9.2 it comes to about 1.90, not the 2.2 of an ideal probe.
    const double x = -1.54 * board.volts(1) * 298.15 / (35 + 273.15);
    EXPECT_NEAR(7 + x / 0.93 + 0.12 + 0.015 * x * x - 0.003 * x * x * x, pH, 1e-9) << pH;
  }
  // A straight probe reads off by its response and offset alone.
  board.phSecond = board.phThird = 0;
  board.cell().pH = 9;
  // The offset is taken off before the response is applied: 0.93 * 1.88 = 1.7484.
  EXPECT_NEAR(-1.54 * board.volts(1) * 298.15 / (35 + 273.15), 0.93 * (9 - 7 - 0.12), 1e-12);
}

TEST_F(SimDaqTest, CountsOfBothFamilies) {
  EXPECT_EQ(SimDaq::MccVolts(0), -5.0);  // count 0 is -5 V
  EXPECT_EQ(SimDaq::MccVolts(SimDaq::MccCount(0)), 0.0);
  // A count is 10/65536 V, about 0.15 mV, so a round trip may miss by up to that step.
  EXPECT_NEAR(SimDaq::MccVolts(SimDaq::MccCount(-0.1)), -0.1, 10.0 / 65536);
  // 7 V lies beyond the +-5 V range and gives the top code 65535, which reads as -1 in a signed
  // 16-bit value.
  EXPECT_EQ(SimDaq::MccCount(7), int16_t(uint16_t(65535)));  // clipped at the range
  float v = 0;
  EXPECT_EQ(board.cbToEngUnits(0, 0, SimDaq::MccCount(2.5), v), 0);
  EXPECT_NEAR(v, 2.5, 10.0 / 65536);
  // 1 V is 409.6 counts, rounded to 410.
  EXPECT_EQ(SimDaq::NiCount(1.0), 410);  // 10/4096 V a count
  // -9 V would be -3686 counts and is held at the 12-bit minimum.
  EXPECT_EQ(SimDaq::NiCount(-9), -2048);
}

TEST_F(SimDaqTest, MeasurementComputingScanRunsThenIdlesAndHoldsInterleavedSamples) {
  board.cell().temperatureC = 25;
  board.cell().pH = 8;
  const int32_t handle = board.cbWinBufAlloc(800);
  ASSERT_NE(handle, 0);
  int32_t rate = 150;
  ASSERT_EQ(board.cbAInScan(0, 0, 1, 200, rate, 0, handle, 1), 0);
  int16_t status = -1;
  int32_t count = 0, index = 0;
  ASSERT_EQ(board.cbGetIOStatus(0, status, count, index, 1), 0);
  EXPECT_EQ(status, 1);
  // A second start is refused while the first scan still runs.
  EXPECT_EQ(board.cbAInScan(0, 0, 1, 200, rate, 0, handle, 1), SimDaq::kAlreadyActive);
  // The total of 200 is shared by both channels, so each takes 100 samples and the scan lasts 667
  // ms.
  clk::WaitMs(700);  // 200 samples of two channels at 150 a second
  ASSERT_EQ(board.cbGetIOStatus(0, status, count, index, 1), 0);
  EXPECT_EQ(status, 0);
  std::array<int16_t, 40> samples{};
  ASSERT_EQ(board.cbWinBufToArray(handle, samples.data(), 0, 40), 0);
  EXPECT_EQ(samples[0], SimDaq::MccCount(board.volts(0)));
  EXPECT_EQ(samples[1], SimDaq::MccCount(board.volts(1)));
  // Even indexes belong to channel 0 and odd ones to channel 1, so sample 38 is the twentieth
  // reading of channel 0.
  EXPECT_EQ(samples[38], samples[0]);
  EXPECT_EQ(board.cbStopIOBackground(0, 1), 0);
  EXPECT_EQ(board.cbAInScan(0, 0, 1, 200, rate, 0, handle + 1, 1), SimDaq::kBadMemHandle);
}

TEST_F(SimDaqTest, MeasurementComputingFaults) {
  board.mcc.allocFails = true;
  EXPECT_EQ(board.cbWinBufAlloc(800), 0);
  board.mcc.allocFails = false;
  const int32_t handle = board.cbWinBufAlloc(800);
  int32_t rate = 150;
  board.mcc.scanNeverEnds = true;
  board.cbAInScan(0, 0, 1, 200, rate, 0, handle, 1);
  // An ordinary scan of this size would end after 667 ms; ten seconds shows that the fault holds
  // it running.
  clk::WaitMs(10000);
  EXPECT_TRUE(board.mccScanRunning());
  int16_t status = 0;
  int32_t c = 0, i = 0;
  board.mcc.statusError = 6;
  EXPECT_EQ(board.cbGetIOStatus(0, status, c, i, 1), 6);
  board.mcc.present = false;
  EXPECT_EQ(board.cbDBitOut(0, 1, 1, 1), daq::ul::BadBoard);
}

TEST_F(SimDaqTest, MeasurementComputingOneShotFromTheRisingEdge) {
  board.cbC8254Config(0, 1, 3);
  board.cbCLoad(0, 1, 1000);  // 10 ms periods of the 100 kHz clock
  board.cbC8254Config(0, 2, 1);
  board.cbCLoad(0, 2, 300);
  // The line is put low first so that the next write is a rising edge; the low level itself starts
  // no pulse.
  board.cbDBitOut(0, 1, 1, 0);
  EXPECT_TRUE(board.heaterPulses.empty());
  board.cbDBitOut(0, 1, 1, 1);
  board.cbDBitOut(0, 1, 1, 1);  // no edge
  ASSERT_EQ(board.heaterPulses.size(), 1u);
  // 300 periods of 10 ms make 3 s, and the wait below goes 1 ms past that.
  EXPECT_EQ(board.heaterPulses[0].lengthUs, 3000000);
  EXPECT_TRUE(board.heaterOn());
  clk::WaitMs(3001);
  EXPECT_FALSE(board.heaterOn());
}

TEST_F(SimDaqTest, NationalInstrumentsDevicesLoopBackAndScan) {
  int16_t code = 0;
  EXPECT_EQ(board.Init_DA_Brds(1, code), 0);
  EXPECT_EQ(code, 204);
  EXPECT_EQ(board.Init_DA_Brds(2, code), daq::ni::NoDevice);
  EXPECT_EQ(board.Init_DA_Brds(0, code), daq::ni::NoDevice);
  int32_t serial = 0;
  EXPECT_EQ(board.Get_DAQ_Device_Info(1, daq::ni::SerialNumber, serial), 0);
  EXPECT_GT(serial, 0);

  for (int16_t k : {0, 1, 0}) {
    board.DIG_Out_Line(1, 0, 7, k);
    // Starting from -1 proves that the call wrote the value.
    int16_t in = -1;
    board.DIG_In_Line(1, 1, 0, in);
    EXPECT_EQ(in, k);
  }
  board.brokenCable = true;
  // Only a driven 1 can reveal the broken loop, since a 0 would read back as 0 either way.
  board.DIG_Out_Line(1, 0, 7, 1);
  int16_t in = -1;
  board.DIG_In_Line(1, 1, 0, in);
  EXPECT_EQ(in, 0);

  board.cell().temperatureC = 20;
  board.otherVolts[2] = 1.0;
  std::vector<int16_t> buffer(300, 0);
  ASSERT_EQ(board.Lab_ISCAN_Start(1, 3, 1, buffer.data(), 300, 3, 60, 0), 0);
  EXPECT_EQ(buffer[0], SimDaq::NiCount(1.0));  // the highest channel first
  // With three channels in descending order, channel 0 is the third sample of each round.
  EXPECT_EQ(buffer[2], SimDaq::NiCount(board.volts(0)));
  board.scanStartStatus = -10609;
  EXPECT_EQ(board.Lab_ISCAN_Start(1, 3, 1, buffer.data(), 300, 3, 60, 0), -10609);
}

TEST_F(SimDaqTest, NationalInstrumentsOneShotFromCountersOfTheToolsControl) {
  board.Invoke(21, 1, 0, 3, 20000);  // 10 ms periods of the 2 MHz time base
  board.Invoke(21, 1, 2, 1, 50);
  board.DIG_Out_Line(1, 0, 1, 0);
  board.DIG_Out_Line(1, 0, 1, 1);
  ASSERT_EQ(board.heaterPulses.size(), 1u);
  // 20000 ticks at 2 MHz are 10 ms, and 50 of those are 500 ms.
  EXPECT_EQ(board.heaterPulses[0].lengthUs, 500000);
  board.toolsFail = true;
  EXPECT_ANY_THROW(board.Invoke(21, 1, 2, 1, 1));
  EXPECT_ANY_THROW(board.Invoke(20, 1, 2, 1, 1));
}

TEST_F(SimDaqTest, CallsAreLoggedAndCostProgramTime) {
  const qint64 before = clk::ElapsedUs();
  int16_t code = 0;
  board.Init_DA_Brds(1, code);
  board.cbCLoad(0, 1, 1000);
  EXPECT_EQ(board.calls, (std::vector<QString>{"Init_DA_Brds 1", "cbCLoad 0 1 1000"}));
  // Each of the two calls moves the virtual clock on by accessUs, so code that polls the board
  // also advances time.
  EXPECT_EQ(clk::ElapsedUs() - before, 2 * board.accessUs);
  EXPECT_EQ(board.callsNamed("cbCLoad").size(), 1u);
}

TEST_F(SimDaqTest, NoiseIsSeededAndRepeatable) {
  board.noiseVolts = 0.01;
  double a = 0, b = 0;
  board.AI_VRead(1, 0, 1, a);
  // Both boards start from the same default seed and make the same first read, so the noise must
  // match to the last bit.
  SimDaq other;
  other.noiseVolts = 0.01;
  other.AI_VRead(1, 0, 1, b);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, board.volts(0));
}

}  // namespace
