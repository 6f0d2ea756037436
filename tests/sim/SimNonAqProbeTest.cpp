// The non-aqueous probe behind the simulated board's output 0 and inputs 6 and 7.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/Clock.h"
#include "sim/SimDaq.h"

namespace {

using sim::SimDaq;
using sim::SimNonAqProbe;

// Tests the probe model both directly and through the board's analog scans. The helper converts a
// drive to codes, loads them into a buffer, starts the output and then the input scan, waits on
// the virtual clock and splits the recording into drive and log-amplifier volts. The direct tests
// check conductance, capacitance, amplifier voltage and current against short formulas, which the
// scan test then relies on. The remaining tests cover scan progress and error returns.
class SimNonAqProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { clk::UseVirtualTime(true); }

  // Drives `volts` on output 0 at `rate` and records inputs 6 and 7; returns the volts read.
  std::vector<std::array<double, 2>> driveAndRecord(const std::vector<double>& volts, int32_t rate) {
    const int32_t n = int32_t(volts.size());
    // The input buffer is twice as long because two channels share it.
    const int32_t out = board.cbWinBufAlloc(n), in = board.cbWinBufAlloc(2 * n);
    std::vector<int16_t> codes(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(board.cbFromEngUnits(0, 1, float(volts[size_t(i)]), codes[size_t(i)]), 0);
    EXPECT_EQ(board.cbWinArrayToBuf(codes.data(), out, 0, n), 0);
    // The scans take the rate by reference, so they get a copy and the wait below uses the
    // requested value.
    int32_t r = rate;
    EXPECT_EQ(board.cbAOutScan(0, 0, 0, n, r, 1, out, 1), 0);
    EXPECT_EQ(board.cbAInScan(0, 6, 7, 2 * n, r, 0, in, 4097), 0);
    // Lasts as long as the n samples of one channel, plus 10 ms of margin; reading earlier would
    // find an unfinished recording.
    clk::WaitMs(qint64(1000.0 * n / rate) + 10);
    std::vector<int16_t> raw(static_cast<size_t>(2 * n));
    EXPECT_EQ(board.cbWinBufToArray(in, raw.data(), 0, 2 * n), 0);
    std::vector<std::array<double, 2>> read(static_cast<size_t>(n));
    // Input 6 sits at the even places and input 7 at the odd ones.
    for (int32_t i = 0; i < n; ++i) read[size_t(i)] = {SimDaq::MccVolts(raw[size_t(2 * i)]), SimDaq::MccVolts(raw[size_t(2 * i + 1)])};
    return read;
  }

  SimDaq board;
};

TEST_F(SimNonAqProbeTest, LoadsGiveTheirConductanceAndCapacitance) {
  SimNonAqProbe& p = *board.nonAqProbe;
  p.cellConstantPerM = 2;
  p.strayCapacitanceF = 4e-12;
  p.leakageS = 1e-12;
  p.liquidConductivitySm = 1e-8;
  p.liquidPermittivity = 5;
  // The conductivity is divided by the cell constant and the leakage added: 1e-8 / 2 + 1e-12 S.
  EXPECT_DOUBLE_EQ(p.conductanceS(), 0.5e-8 + 1e-12);
  // About 22.1 pF from the liquid and 4 pF stray.
  EXPECT_DOUBLE_EQ(p.capacitanceF(), 5 * SimNonAqProbe::kEpsilon0 / 2 + 4e-12);
  p.load = SimNonAqProbe::Load::Toluene;
  // The named load brings its own permittivity, so the 5 set for the liquid no longer counts.
  EXPECT_DOUBLE_EQ(p.capacitanceF(), 2.38 * SimNonAqProbe::kEpsilon0 / 2 + 4e-12);
  p.load = SimNonAqProbe::Load::Air;
  EXPECT_GT(p.conductanceS(), 1e-12);  // a trace above the leakage keeps B's sign
  const struct {
    SimNonAqProbe::Load load;
    double ohms;
  } fixture[] = {{SimNonAqProbe::Load::Fixture1M, 1e6}, {SimNonAqProbe::Load::Fixture10M, 1e7},
                 {SimNonAqProbe::Load::Fixture100M, 1e8}};
  for (const auto& f : fixture) {
    p.load = f.load;
    // The fixture's resistance comes back exactly, without the leakage set above.
    EXPECT_DOUBLE_EQ(1 / p.conductanceS(), f.ohms);
  }
}

TEST_F(SimNonAqProbeTest, LogAmplifierFollowsTheCurrentDownToItsFloor) {
  SimNonAqProbe& p = *board.nonAqProbe;
  p.logAmpC0V = 0.1;
  p.logAmpScaleVPerDecade = 0.3;
  p.logAmpI0A = 1e-6;
  EXPECT_NEAR(p.logAmpVolts(1e-6), 0.1, 1e-12);
  // Three decades below the reference current at 0.3 V a decade take 0.9 V off.
  EXPECT_NEAR(p.logAmpVolts(1e-9), 0.1 - 0.9, 1e-12);
  p.logAmpBiasA = 1e-9;
  EXPECT_NEAR(p.logAmpVolts(0), 0.1 - 0.9, 1e-12);  // the bias alone
  // No positive current: below the floor nine decades under the reference current.
  EXPECT_LT(p.logAmpVolts(-2e-9), 0.1 - 9 * 0.3);
  p.logAmpScaleVPerDecade = -0.3;
  // A negative scale turns the output over, so the same floor now lies above 2.8 V.
  EXPECT_GT(p.logAmpVolts(-2e-9), 0.1 + 9 * 0.3);
}

TEST_F(SimNonAqProbeTest, OutputScanDrivesTheCellWhileInputsSixAndSevenRecordIt) {
  SimNonAqProbe& p = *board.nonAqProbe;
  p.load = SimNonAqProbe::Load::Fixture1M;
  // Without capacitance the current is just the drive over 1 megohm and in phase with it, which
  // the check below needs.
  p.fixtureCapacitanceF = 0;
  const int n = 65, per = 32;
  std::vector<double> drive(n);
  for (int i = 0; i < n; ++i) drive[size_t(i)] = 2 * std::sin(2 * M_PI * i / per);
  const auto read = driveAndRecord(drive, 320);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(read[size_t(i)][0], drive[size_t(i)], 2e-3) << i;  // the drive read back
    const double current = drive[size_t(i)] * 1e-6;
    // Samples at the drive's zero crossings fit neither branch: rounding in the sine leaves
    // currents there that are zero or far too small to compare.
    if (current > 1e-12) {
      EXPECT_NEAR(read[size_t(i)][1], p.logAmpVolts(current), 3e-4) << i;
    } else if (current < 0) {
      EXPECT_LT(read[size_t(i)][1], p.logAmpC0V - 9 * p.logAmpScaleVPerDecade) << i;
    }
  }
  // The 65 samples take only 203 ms, yet the output still counts as running after the wait; it
  // ends when it is stopped.
  EXPECT_TRUE(board.mccOutputRunning());
  // The last argument picks the direction, 1 for input and 2 for output, and each stops without
  // touching the other.
  EXPECT_EQ(board.cbStopIOBackground(0, 1), 0);
  EXPECT_TRUE(board.mccOutputRunning());  // the input alone
  EXPECT_EQ(board.cbStopIOBackground(0, 2), 0);
  EXPECT_FALSE(board.mccOutputRunning());
  ASSERT_EQ(board.mccOutputVolts().size(), size_t(n));
  // Sample 8 is a quarter of the 32-sample period, the 2 V peak.
  EXPECT_NEAR(board.mccOutputVolts()[8], 2, 1e-3);
}

TEST_F(SimNonAqProbeTest, CapacitiveCurrentLeadsTheDriveByAQuarterPeriod) {
  SimNonAqProbe& p = *board.nonAqProbe;
  p.load = SimNonAqProbe::Load::Air;
  const int per = 32, rate = 640;
  std::vector<double> drive(4 * per);
  for (size_t i = 0; i < drive.size(); ++i) drive[i] = 5 * std::sin(2 * M_PI * double(i) / per);
  const std::vector<double> i = p.current(drive, rate);
  const double omega = 2 * M_PI * rate / per;
  // At a zero crossing of the drive the current is the capacitance's alone, at its peak.
  EXPECT_NEAR(i[size_t(2 * per)], 5 * omega * p.capacitanceF(), 1e-4 * 5 * omega * p.capacitanceF());
  // A quarter period later the drive peaks and the capacitive part vanishes. The tolerance is
  // scaled to the capacitive peak because the conductive current is tiny beside it.
  EXPECT_NEAR(i[size_t(2 * per + per / 4)], 5 * p.conductanceS(), 1e-3 * 5 * omega * p.capacitanceF());
}

TEST_F(SimNonAqProbeTest, ScanCountAndIndexAdvanceOnTheProgramClock) {
  const int32_t in = board.cbWinBufAlloc(2000);
  int32_t rate = 500;
  // 2000 samples over two channels at 500 a second each.
  ASSERT_EQ(board.cbAInScan(0, 6, 7, 2000, rate, 0, in, 4097), 0);  // 2 s
  int16_t status = 0;
  int32_t count = -1, index = -1;
  clk::WaitMs(1000);
  ASSERT_EQ(board.cbGetIOStatus(0, status, count, index, 1), 0);
  EXPECT_EQ(status, 1);
  EXPECT_NEAR(count, 1000, 20);
  // The index points at the latest sample, one less than the count.
  EXPECT_EQ(index, count - 1);
  clk::WaitMs(1100);
  ASSERT_EQ(board.cbGetIOStatus(0, status, count, index, 1), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 2000);
  EXPECT_EQ(index, 1999);
}

TEST_F(SimNonAqProbeTest, OutputCallsFailWithoutTheBoardOrAValidBuffer) {
  int16_t code = 0;
  EXPECT_EQ(board.cbFromEngUnits(0, 1, 10.0f, code), 0);
  // The code is unsigned in a signed variable, so it is cast before comparing.
  EXPECT_EQ(uint16_t(code), 65535);  // the top of the +-10 V range
  EXPECT_EQ(board.cbFromEngUnits(0, 1, -10.0f, code), 0);
  EXPECT_EQ(code, 0);
  const int16_t codes[4] = {};
  int32_t rate = 100;
  // Handle 99 was not handed out by cbWinBufAlloc.
  EXPECT_EQ(board.cbWinArrayToBuf(codes, 99, 0, 4), SimDaq::kBadMemHandle);
  EXPECT_EQ(board.cbAOutScan(0, 0, 0, 4, rate, 1, 99, 1), SimDaq::kBadMemHandle);
  board.mcc.present = false;
  EXPECT_EQ(board.cbFromEngUnits(0, 1, 1.0f, code), daq::ul::BadBoard);
  // No buffer was allocated here either, so BadBoard shows that the missing board is reported
  // ahead of the bad handle.
  EXPECT_EQ(board.cbWinArrayToBuf(codes, 1, 0, 4), daq::ul::BadBoard);
  EXPECT_EQ(board.cbAOutScan(0, 0, 0, 4, rate, 1, 1, 1), daq::ul::BadBoard);
  daq::AbsentUniversalLibrary absent;
  EXPECT_EQ(absent.cbFromEngUnits(0, 1, 1.0f, code), daq::ul::BadBoard);
  EXPECT_EQ(absent.cbWinArrayToBuf(codes, 1, 0, 4), daq::ul::BadBoard);
  EXPECT_EQ(absent.cbAOutScan(0, 0, 0, 4, rate, 1, 1, 1), daq::ul::BadBoard);
}

}  // namespace
