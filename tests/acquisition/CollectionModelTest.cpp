#include <gtest/gtest.h>

#include <cmath>

#include "acquisition/ProcessRF.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "platform/SpProtocol.h"
#include "state/protocol/GridRecord.h"
#include "sim/CollectionModel.h"
#include "sp/ProcessingReference.h"
#include "sp/SpState.h"

namespace {

using simtest::PhaseDifference;
using simtest::Processed;
using simtest::ProcessingConstants;

// The program's own processing of the collection: rf[0] pulses, rf[1..16] the statistics
// in volts, through attenuator 1 of `attenuationDb`, with the constants that match the
// simulated receiver.
Processed ProgramProcessing(const std::array<double, 17>& rf, double attenuationDb, int tgWidth100ns,
                  const ProcessingConstants& k) {
  ResetCalibrationState();
  ResetProcessRFState();
  ResetGridRecordState();
  ResetSpState();
  IC(3) = float(k.ic3);
  IC(4) = float(k.ic4);
  IC(19) = float(k.ic19);
  IC(23) = float(k.ic23);
  IC(24) = float(k.ic24);
  IC(173) = float(k.ic173);
  IC(174) = float(k.ic174);
  ThisGrid.SNTarget = 40;
  ThisGrid.ITMax = 5;
  RFPanel panel;
  panel.Lo1 = "150";
  panel.Mux = k.background ? "&H200C - CVI" : "&H8020 - Acoustic";
  panel.AttNo = "1";
  panel.Period = "1000";
  panel.TGWidth = QString::number(tgWidth100ns);
  const float dB = float(attenuationDb);
  panel.dBTotal = [dB](int) { return dB; };
  RFRecord record;
  record(rfslot::AttNoUsed) = 1;
  for (int i = 0; i <= 16; ++i) record(i) = float(rf[size_t(i)]);
  int failures = 0;
  SetReportErrorSink([&](const ErrorReportInfo&) { return ++failures, true; });
  processRF(record, panel);
  SetReportErrorSink(nullptr);
  EXPECT_EQ(failures, 0);
  Processed out;
  out.gainDb = GainDb;
  out.sensorLevelDbm = record(rfslot::SensorLevelDbm);
  out.phaseDeg = record(rfslot::VideoPhase);
  out.snrDb = record(rfslot::SNR);
  return out;
}

struct InversionCase {
  const char* name;
  sim::CellSignal signal;
  double pulses;
  double attenuationDb;
  int tgWidth;
  sim::ReceiverErrors errors;
  bool background;
};

void PrintTo(const InversionCase& c, std::ostream* os) { *os << c.name; }

std::array<double, 17> Slots(double pulses, const std::array<double, 16>& stats) {
  std::array<double, 17> rf{};
  rf[0] = pulses;
  for (size_t i = 0; i < 16; ++i) rf[i + 1] = stats[i];
  return rf;
}

ProcessingConstants Matching(const InversionCase& c) {
  ProcessingConstants k;
  k.ic3 = c.errors.offsetSinV;
  k.ic4 = c.errors.offsetCosV;
  k.ic23 = c.errors.gainBalance;
  k.ic24 = c.errors.phaseBalanceDeg;
  k.ic173 = c.errors.backgroundSin;
  k.ic174 = c.errors.backgroundCos;
  k.background = c.background;
  return k;
}

double ExpectedSnr(const InversionCase& c) {
  return std::min(90.0, c.signal.snrDb + 10 * std::log10(c.pulses / c.signal.pulses));
}

const InversionCase kCases[] = {
    {"Reference", {-10, 45, 50, 400}, 400, 8, 20, {}, false},
    {"MorePulsesMoreSignalToNoise", {-10, 45, 40, 400}, 1600, 8, 20, {}, false},
    {"FewerPulses", {-40, 200, 30, 100}, 100, 0, 20, {}, false},
    {"ShortTransmitGate", {-25, 300, 35, 100}, 800, 24, 5, {}, false},
    {"NearZeroPhase", {-30, 359.9, 45, 100}, 200, 16, 20, {}, false},
    {"CapAt90", {-10, 10, 89, 100}, 25600, 48, 20, {}, false},
    {"OffsetsAndCommonLevel", {-20, 120, 40, 100}, 400, 16, 20, {0.002, -0.001, 1, 0, 0, 0, 0.05, -0.03}, false},
    {"QuadratureImbalance", {-20, 75, 40, 100}, 400, 16, 20, {0, 0, 1.1, 4, 0, 0, 0, 0}, false},
    {"ElectroacousticBackground", {-60, 120, 30, 100}, 800, 0, 20, {0, 0, 1, 0, 1e-5, -2e-5, 0, 0}, true},
};

class Inversion : public ::testing::TestWithParam<InversionCase> {};

TEST_P(Inversion, ProcessingGivesBackTheCellInVolts) {
  const InversionCase& c = GetParam();
  const double gain = ReceiveGainDb(105, c.attenuationDb, c.tgWidth);
  const auto stats = sim::CollectionStatistics(c.signal, gain, c.pulses, c.errors, c.background);
  const auto p = ProgramProcessing(Slots(c.pulses, stats), c.attenuationDb, c.tgWidth, Matching(c));
  // Exact but for the single precision the processing holds its values in.
  EXPECT_NEAR(p.gainDb, gain, 1e-4);
  EXPECT_NEAR(p.sensorLevelDbm, c.signal.levelDbm, 1e-4);
  EXPECT_NEAR(PhaseDifference(p.phaseDeg, c.signal.phaseDeg), 0.0, 1e-3);
  EXPECT_NEAR(p.snrDb, ExpectedSnr(c), 1e-3);
}

TEST_P(Inversion, ProcessingGivesBackTheCellInCounts) {
  const InversionCase& c = GetParam();
  for (bool isa : {false, true}) {
    const double vpc = isa ? kIsaVoltsPerCount : kPciVoltsPerCount;
    // Attenuated as the point measurement would: about 0.9 V at the converter, within the
    // older board's 3 V.
    const double att = c.signal.levelDbm + 105 + 30 - 10 - (c.tgWidth < 10 ? 10.5 : 0.5) - 12;
    const double gain = ReceiveGainDb(105, att, c.tgWidth);
    const auto counts = sim::ToCounts(sim::CollectionStatistics(c.signal, gain, c.pulses, c.errors, c.background),
                                      vpc, isa);
    std::array<double, 16> volts{};
    const float scale = float(vpc);
    for (size_t i = 0; i < 16; ++i) volts[i] = double(scale * float(counts[i]));
    const auto p = ProgramProcessing(Slots(c.pulses, volts), att, c.tgWidth, Matching(c));
    const double levelTolerance = isa ? 0.05 : 0.01;
    EXPECT_NEAR(p.sensorLevelDbm, c.signal.levelDbm, levelTolerance) << (isa ? "ISA" : "PCI");
    EXPECT_NEAR(PhaseDifference(p.phaseDeg, c.signal.phaseDeg), 0.0, isa ? 0.3 : 0.05) << (isa ? "ISA" : "PCI");
    if (ExpectedSnr(c) < 60) EXPECT_NEAR(p.snrDb, ExpectedSnr(c), isa ? 0.5 : 0.05) << (isa ? "ISA" : "PCI");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Inversion, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CollectionModel, SetsCarryOppositeSignalsAroundTheCommonLevel) {
  sim::ReceiverErrors e;
  e.commonSinV = 0.1;
  e.commonCosV = -0.2;
  const auto s = sim::CollectionStatistics({-10, 30, 40, 100}, 20, 400, e, false);
  EXPECT_NEAR((s[0] + s[2]) / 2, 0.1, 1e-12);
  EXPECT_NEAR((s[1] + s[3]) / 2, -0.2, 1e-12);
  EXPECT_NEAR(s[0] - 0.1, -(s[2] - 0.1), 1e-12);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(s[size_t(8 + i)], s[size_t(i)]);
    EXPECT_LT(s[size_t(12 + i)], s[size_t(i)]);
    EXPECT_GE(s[size_t(4 + i)], std::fabs(s[size_t(i)]));
  }
}

TEST(CollectionModel, NoPulsesNoStatistics) {
  const auto s = sim::CollectionStatistics({-10, 30, 40, 100}, 20, 0, {}, false);
  for (double v : s) EXPECT_EQ(v, 0.0);
}

TEST(CollectionModel, OlderBoardClipsAtThreeVolts) {
  const auto c = sim::ToCounts({4.0, -4.0, 1.0}, kIsaVoltsPerCount, true);
  EXPECT_EQ(c[0], 32767);
  EXPECT_EQ(c[1], -32768);
  EXPECT_EQ(c[2], 10923);
  EXPECT_EQ(sim::ToCounts({4.0}, kPciVoltsPerCount, false)[0], 69905067);
}

TEST(CollectionModel, NoiseScattersAroundTheExactAnswer) {
  std::mt19937 rng(7);
  const sim::CellSignal sig{-20, 60, 20, 100};
  const auto exact = sim::CollectionStatistics(sig, 30, 400, {}, false);
  double sum = 0;
  const int n = 400;
  for (int i = 0; i < n; ++i) {
    const auto noisy = sim::CollectionStatistics(sig, 30, 400, {}, false, &rng);
    EXPECT_NE(noisy[0], exact[0]);
    sum += noisy[0];
  }
  EXPECT_NEAR(sum / n, exact[0], 0.01 * std::fabs(exact[0]) + 1e-3);
}

}  // namespace
