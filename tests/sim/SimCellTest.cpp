#include <gtest/gtest.h>

#include <cmath>

#include "sim/SimCell.h"

namespace {

TEST(SimCell, ReferenceChannelPassesTheStartUpTest) {
  sim::SimCell cell;
  for (double f : {3.0, 99.5}) {
    const auto s = cell.signal(0x2000, f, cell.reference.arrival100ns);
    EXPECT_NEAR(s.levelDbm, -10, 1);
    EXPECT_NEAR(s.phaseDeg, 45, 1e-9);
    EXPECT_GE(s.snrDb + 10 * std::log10(400 / s.pulses), 40);
  }
}

TEST(SimCell, AcousticPhaseAndLevelFollowTheGap) {
  sim::SimCell cell;
  cell.soundSpeedMs = 1500;
  cell.gapMm = 1.5;
  const double arrival = cell.arrivalDelay100ns();
  EXPECT_DOUBLE_EQ(arrival, 106.5 + 10000 * 1.5 / 1500);
  const auto a = cell.signal(0x8020, 10, arrival);
  EXPECT_NEAR(a.phaseDeg, std::fmod(360.0 * 10 * 1000 * 1.5 / 1500, 360.0), 1e-9);
  cell.gapMm = 3.0;
  const auto b = cell.signal(0x8020, 10, cell.arrivalDelay100ns());
  EXPECT_NEAR(a.levelDbm - b.levelDbm, (cell.attenuationDbPerCm(10) + 2.0 / 10) * 0.15, 1e-9);
  EXPECT_NEAR(a.snrDb - b.snrDb, a.levelDbm - b.levelDbm, 1e-9) << "the noise stays";
}

// The beam's spreading costs 2 dB per cm at 1 MHz in water at 1500 m/s, in proportion to
// the gap and to the wavelength, as the reduction's default diffraction correction has it.
TEST(SimCell, DiffractionLossGrowsWithGapAndWavelength) {
  sim::SimCell cell;
  cell.attenuationLinearDbPerCmMhz = 0;
  cell.attenuationQuadraticDbPerCmMhz2 = 0;
  struct Case {
    double speedMs, freqMhz, gapMm, lossDb;
  } cases[] = {{1500, 1, 10, 2}, {1500, 4, 10, 0.5}, {1500, 4, 25, 1.25}, {1500, 4, 0, 0}, {3000, 4, 10, 1}};
  for (const Case& c : cases) {
    cell.soundSpeedMs = c.speedMs;
    cell.gapMm = c.gapMm;
    EXPECT_NEAR(cell.diffractionLossDb(c.freqMhz), c.lossDb, 1e-12) << c.speedMs << " m/s " << c.freqMhz << " MHz";
    const auto s = cell.signal(0x8020, c.freqMhz, cell.arrivalDelay100ns());
    EXPECT_NEAR(s.levelDbm, cell.acousticLevelDbm - cell.transducerLossDbPerMhz * c.freqMhz - c.lossDb, 1e-12);
  }
}

TEST(SimCell, GateEnvelopeFindsTheArrival) {
  sim::SimCell cell;
  const double arrival = cell.arrivalDelay100ns();
  EXPECT_DOUBLE_EQ(cell.gateEnvelope(arrival), 1.0);
  EXPECT_DOUBLE_EQ(cell.gateEnvelope(arrival + 15), 0.75);
  EXPECT_DOUBLE_EQ(cell.gateEnvelope(arrival - 30), 0.0);
  const double peak = cell.signal(0x8020, 10, arrival).levelDbm;
  EXPECT_NEAR(cell.signal(0x8020, 10, arrival + 15).levelDbm, peak + 20 * std::log10(0.75), 1e-9);
  EXPECT_LE(cell.signal(0x8020, 10, arrival + 40).levelDbm, -200);
}

// Each code's channel at its own arrival; the short gap and the impedance probe hear two
// echoes, a gate between them less.
TEST(SimCell, ChannelsByMultiplexerCode) {
  sim::SimCell cell;
  cell.gapMm = 3;
  const double ea = cell.electroacousticChannel(10).levelDbm, echoes = cell.cviShortGapEchoes.levelDbm;
  const struct {
    uint16_t mux;
    double cg;
    double levelDbm;
  } cases[] = {{0x200C, 130.5, ea},
               {0x800C, 130.5, ea},
               {0x100C, 106.5, echoes},
               {0x100C, 198.5, echoes},
               {0x8008, 152.5 + 10000 * 3 / cell.soundSpeedNowMs(), ea},
               {0x4048, 70, cell.conductivityChannel().levelDbm},
               {0x101C, 99, cell.impedance.levelDbm},
               {0x101C, 159, cell.impedance.levelDbm},
               {0x1024, 80, cell.unrouted.levelDbm},
               // Bits outside the multiplexer fields do not change the channel.
               {0x2F03, 62.5, cell.reference.levelDbm}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(cell.signal(c.mux, 10, c.cg).levelDbm, c.levelDbm) << std::hex << c.mux << " at " << c.cg;
  EXPECT_LT(cell.signal(0x100C, 10, 152.5).levelDbm, echoes - 6);
  EXPECT_LT(cell.signal(0x101C, 10, 129).levelDbm, cell.impedance.levelDbm - 2);
}

// The reference carries the burst of the grid that measures it: its arrival is the
// processing plus the burst's centre (a conductivity grid's 4 us, an impedance grid's 1 us).
TEST(SimCell, ReferenceArrivalFollowsTheBurst) {
  sim::SimCell cell;
  const struct {
    double burst100ns, arrival100ns;
  } cases[] = {{0, 62.5}, {25, 62.5}, {40, 70}, {10, 55}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(cell.signal(0x2000, 10, c.arrival100ns, c.burst100ns).levelDbm, cell.reference.levelDbm)
        << c.burst100ns;
    EXPECT_LT(cell.signal(0x2000, 10, c.arrival100ns + 15, c.burst100ns).levelDbm, cell.reference.levelDbm);
  }
}

// The probe answers the sample's conductivity the way the default calibration reads it back
// (response 100000, linearity 0.5): 2 S/m lies 100 dB below the reference plus its 40-dB
// offset, and the phase is the reference's.
TEST(SimCell, ConductivityChannelAnswersTheSamplesConductivity) {
  sim::SimCell cell;
  const struct {
    double conductivitySm, belowReferenceDb;
  } cases[] = {{2.0, 60}, {0.1, 80 + 20 * std::log10(1.05)}, {1e-3, 120 + 20 * std::log10(1.0005)}};
  for (const auto& c : cases) {
    cell.conductivitySm = c.conductivitySm;
    const auto s = cell.signal(0x4048, 3, cell.conductivity.arrival100ns);
    EXPECT_NEAR(cell.reference.levelDbm - s.levelDbm, c.belowReferenceDb, 1e-9) << c.conductivitySm << " S/m";
    EXPECT_DOUBLE_EQ(s.phaseDeg, cell.reference.phaseDeg);
    EXPECT_DOUBLE_EQ(s.snrDb, cell.conductivity.snrDb);
  }
  cell.conductivitySm = 0;
  EXPECT_LE(cell.signal(0x4048, 3, cell.conductivity.arrival100ns).levelDbm, -200);
}

// Each fixed channel has a gate envelope around its own arrival, the reference included,
// and the noise does not follow the envelope.
TEST(SimCell, FixedChannelsHaveTheirOwnGateEnvelope) {
  sim::SimCell cell;
  cell.reference.arrival100ns = 70;
  cell.reference.gateHalfWidth100ns = 30;
  const auto peak = cell.signal(0x2000, 10, 70);
  const auto off = cell.signal(0x2000, 10, 85);
  EXPECT_DOUBLE_EQ(peak.levelDbm, cell.reference.levelDbm);
  EXPECT_NEAR(off.levelDbm - peak.levelDbm, 20 * std::log10(0.75), 1e-9);
  EXPECT_NEAR(off.snrDb - peak.snrDb, off.levelDbm - peak.levelDbm, 1e-9);
  EXPECT_LE(cell.signal(0x2000, 10, 101).levelDbm, -200);
}

// The sound speed, and with it the acoustic arrival, follows the cell's temperature.
TEST(SimCell, SoundSpeedFollowsTheTemperature) {
  sim::SimCell cell;
  cell.gapMm = 10;
  const double at25 = cell.arrivalDelay100ns();
  EXPECT_DOUBLE_EQ(cell.soundSpeedNowMs(), cell.soundSpeedMs);
  cell.temperatureC = 35;
  EXPECT_DOUBLE_EQ(cell.soundSpeedNowMs(), cell.soundSpeedMs + 10 * cell.soundSpeedPerDegC);
  EXPECT_NEAR(cell.arrivalDelay100ns(), cell.acousticFixedDelay100ns + 100000.0 / cell.soundSpeedNowMs(), 1e-9);
  EXPECT_LT(cell.arrivalDelay100ns(), at25);
}

}  // namespace
