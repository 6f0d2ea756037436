// The cell's chemistry against answers worked out independently: strong acid in water,
// the Henderson-Hasselbalch point of a half-neutralised buffer, dilution, the probe's
// first-order settling, conductivity from molar conductivities, and the zeta potential's
// sign around the isoelectric point.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Clock.h"
#include "platform/SpProtocol.h"
#include "sim/SimChemistry.h"
#include "sim/SimDaq.h"

namespace {

using sim::CellContent;
using sim::Reagent;
using sim::SimChemistry;

// 100 ml of water with nothing in it.
std::shared_ptr<SimChemistry> Water(std::shared_ptr<sim::SimCell> cell = std::make_shared<sim::SimCell>()) {
  auto c = std::make_shared<SimChemistry>(cell);
  c->bufferMolar = 0;
  c->backgroundSaltMolar = 0;
  c->startPh = 7;
  c->reset();
  return c;
}

// Brings the chemistry to a program time well after everything went in.
void Settle(SimChemistry& c, qint64& us, double seconds = 120) {
  us += qint64(seconds * 1e6);
  c.advance(us);
}

TEST(SimChemistryTest, StrongAcidIntoWaterWithTheVolumesAdding) {
  struct Case {
    double volumeUl, normality;
  } cases[] = {{1000, 0.1}, {10000, 0.01}, {100, 1}, {50000, 0.001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volumeUl << " ul of " << c.normality << " N");
    auto chem = Water();
    qint64 us = 0;
    chem->advance(us);
    EXPECT_NEAR(chem->probePh(), 7, 1e-6);
    chem->add(us, us + 2'000'000, c.volumeUl, Reagent::StrongAcid(c.normality));
    Settle(*chem, us);
    const double litres = 0.1 + c.volumeUl * 1e-6;
    const double h = c.normality * c.volumeUl * 1e-6 / litres;
    // With water's own ions: h = Ca + Kw/h.
    const double exact = (h + std::sqrt(h * h + 4e-14)) / 2;
    EXPECT_NEAR(chem->equilibriumPh(), -std::log10(exact), 1e-6);
    EXPECT_NEAR(chem->probePh(), -std::log10(exact), 1e-6);
    EXPECT_NEAR(chem->content().volumeL, litres, 1e-12);
    EXPECT_NEAR(chem->addedMl(), c.volumeUl / 1000, 1e-9);
  }
  // The same amount in more water: the dilution shows.
  auto concentrated = Water(), dilute = Water();
  concentrated->add(0, 1, 100, Reagent::StrongAcid(1));
  dilute->add(0, 1, 50000, Reagent::StrongAcid(0.002));
  qint64 a = 0, b = 0;
  Settle(*concentrated, a);
  Settle(*dilute, b);
  EXPECT_NEAR(dilute->equilibriumPh() - concentrated->equilibriumPh(), std::log10(0.15 / 0.1001), 1e-6);
}

TEST(SimChemistryTest, HalfNeutralisedBufferReadsItsPka) {
  for (double pKa : {4.76, 7.2, 9.25}) {
    SCOPED_TRACE(pKa);
    // 10 mmol/l of the weak acid with half of it neutralised by a strong base (a stronger
    // acid at this strength dissociates beyond the half and reads above its pKa).
    CellContent c;
    c.volumeL = 0.1;
    c.bufferMol = 1e-3;
    c.cationMol = 5e-4;
    EXPECT_NEAR(SimChemistry::EquilibriumPh(c, pKa), pKa, 0.02);
  }
  // The same through the burette: the acid's own pH to start, then half of it in base.
  auto chem = std::make_shared<SimChemistry>();
  chem->bufferMolar = 0.01;
  chem->bufferPka = 4.76;
  chem->backgroundSaltMolar = 0;
  const double ka = std::pow(10.0, -4.76);
  chem->startPh = -std::log10((-ka + std::sqrt(ka * ka + 4 * ka * 0.01)) / 2);
  chem->reset();
  qint64 us = 0;
  chem->add(us, us + 1'000'000, 500, Reagent::StrongBase(1));
  Settle(*chem, us);
  EXPECT_NEAR(chem->probePh(), 4.76, 0.02);
}

TEST(SimChemistryTest, TheProbeFollowsWithItsTimeConstant) {
  auto chem = Water();
  chem->probeTimeConstantS = 5;
  qint64 us = 0;
  chem->advance(us);
  chem->add(us, us + 1000, 1000, Reagent::StrongAcid(0.1));  // all but at once
  us += 1000;
  chem->advance(us);
  const double target = chem->equilibriumPh();
  const double step = 7 - target;
  struct Point {
    double seconds, remaining;
  } points[] = {{5, std::exp(-1.0)}, {10, std::exp(-2.0)}, {25, std::exp(-5.0)}};
  double at = 0;
  for (const Point& p : points) {
    SCOPED_TRACE(p.seconds);
    // Read every 2 s as the acquisition does; the answer does not depend on the steps.
    while (at < p.seconds) {
      at = std::min(p.seconds, at + 2);
      chem->advance(1000 + qint64(at * 1e6));
    }
    EXPECT_NEAR((chem->probePh() - target) / step, p.remaining, 1e-3);
  }
  EXPECT_NEAR(chem->probePh(), target, 0.01 * step);
}

TEST(SimChemistryTest, ADoseGoesInOverItsMove) {
  auto chem = Water();
  qint64 us = 0;
  chem->advance(us);
  chem->add(1'000'000, 5'000'000, 2000, Reagent::NeutralSalt(1));
  chem->advance(3'000'000);
  EXPECT_NEAR(chem->addedMl(), 1.0, 1e-9);
  EXPECT_TRUE(chem->pending());
  chem->advance(6'000'000);
  EXPECT_NEAR(chem->addedMl(), 2.0, 1e-9);
  EXPECT_FALSE(chem->pending());
}

TEST(SimChemistryTest, ConductivityFollowsTheIons) {
  using namespace sim::lambda;
  // Pure water: only its own ions, 5.5 uS/m.
  EXPECT_NEAR(Water()->conductivitySm(), 0.1 * (H + OH) * 1e-7, 1e-9);
  struct Case {
    const char* name;
    Reagent reagent;
    double perMolar;  // S/m for each mol/l added
  } cases[] = {
      {"KCl", Reagent::NeutralSalt(1), 0.1 * (K + Cl)},
      {"HCl", Reagent::StrongAcid(1), 0.1 * (H + Cl)},
      {"KOH", Reagent::StrongBase(1), 0.1 * (K + OH)},
      {"NaNO3", Reagent::NeutralSalt(1, Na, NO3), 0.1 * (Na + NO3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double last = Water()->conductivitySm();
    for (double ul : {100.0, 200.0, 400.0}) {
      auto chem = Water();
      chem->add(0, 1, ul, c.reagent);
      qint64 us = 0;
      Settle(*chem, us);
      const double molar = ul * 1e-6 / (0.1 + ul * 1e-6);
      EXPECT_NEAR(chem->conductivitySm(), c.perMolar * molar, 0.002 * c.perMolar * molar);
      EXPECT_GT(chem->conductivitySm(), last);
      last = chem->conductivitySm();
    }
  }
}

TEST(SimChemistryTest, ZetaChangesSignAtTheIsoelectricPoint) {
  auto cell = std::make_shared<sim::SimCell>();
  auto chem = Water(cell);
  chem->isoelectricPh = 5;
  EXPECT_GT(chem->zetaMv(4), 0);
  EXPECT_NEAR(chem->zetaMv(5), 0, 1e-12);
  EXPECT_LT(chem->zetaMv(6), 0);
  EXPECT_NEAR(chem->zetaMv(2), -chem->zetaMv(8), 1e-9);
  // The electroacoustic channel follows the cell's zeta: its size, and its sign in the phase.
  qint64 us = 0;
  chem->advance(us);
  const double above = cell->zetaMv;
  EXPECT_LT(above, 0);
  const sim::CellSignal before = cell->signal(MuxCode::CVI, 3, cell->electroacoustic.arrival100ns);
  chem->add(us, us + 1, 1000, Reagent::StrongAcid(1));
  Settle(*chem, us);
  EXPECT_GT(cell->zetaMv, 0);
  const sim::CellSignal after = cell->signal(MuxCode::CVI, 3, cell->electroacoustic.arrival100ns);
  EXPECT_NEAR(std::fmod(after.phaseDeg - before.phaseDeg + 360, 360), 180, 1e-9);
  EXPECT_NEAR(after.levelDbm - before.levelDbm, 20 * std::log10(cell->zetaMv / -above), 1e-9);
}

// The program's cell has its chemistry from the start: the sample as it is filled carries
// the zeta the cell's own default gives, so the first zeta measured is that one.
TEST(SimChemistryTest, TheStartSampleCarriesTheCellsDefaultZeta) {
  const double zeta = sim::SimCell().zetaMv;
  auto cell = std::make_shared<sim::SimCell>();
  sim::SimChemistry chem(cell);
  chem.advance(0);
  EXPECT_NEAR(cell->pH, chem.startPh, 1e-6);
  EXPECT_NEAR(cell->zetaMv, zeta, 0.05);
}

TEST(SimChemistryTest, TheCellReadsTheProbeWithSeededNoise) {
  auto cell = std::make_shared<sim::SimCell>();
  auto chem = Water(cell);
  qint64 us = 0;
  chem->advance(us);
  EXPECT_EQ(cell->pH, chem->probePh());
  EXPECT_DOUBLE_EQ(cell->conductivitySm, chem->conductivitySm());
  const auto readings = [](uint32_t seed) {
    auto c = std::make_shared<sim::SimCell>();
    auto ch = std::make_shared<SimChemistry>(c);
    ch->probeNoisePh = 0.01;
    ch->noiseSeed = seed;
    ch->reset();
    std::vector<double> out;
    for (int k = 1; k <= 5; ++k) {
      ch->advance(qint64(k) * 2'000'000);
      out.push_back(c->pH);
    }
    return out;
  };
  EXPECT_EQ(readings(7), readings(7));
  EXPECT_NE(readings(7), readings(8));
  for (double pH : readings(7)) EXPECT_NEAR(pH, 7, 0.05);
}

// The acquisition board's pH and conductivity channels read the chemistry as it stands when
// they are read.
TEST(SimChemistryTest, TheAcquisitionChannelsReadIt) {
  clk::UseVirtualTime(true);
  auto cell = std::make_shared<sim::SimCell>();
  sim::SimDaq daq(cell);
  daq.chemistry = Water(cell);
  const qint64 now = clk::ElapsedUs();
  daq.chemistry->add(now, now + 1'000'000, 1000, Reagent::StrongAcid(0.1));
  clk::WaitMs(60000);
  double v = 0;
  ASSERT_EQ(daq.AI_VRead(1, 1, 1, v), 0);
  const double pH = daq.chemistry->equilibriumPh();
  EXPECT_NEAR(pH, -std::log10(1e-4 / 0.101), 1e-4);
  EXPECT_NEAR(v, -(pH - 7.0) * (cell->temperatureC + 273.15) / (1.54 * 298.15), 1e-9);
  daq.channel1 = sim::SimDaq::Channel1::ConductivityMeter;
  ASSERT_EQ(daq.AI_VRead(1, 1, 1, v), 0);
  EXPECT_NEAR(v, 5.0 * daq.chemistry->conductivitySm(), 1e-12);
}

}  // namespace
