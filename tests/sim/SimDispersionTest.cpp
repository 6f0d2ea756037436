// The simulated cell's sample: its description file and the spectrum installed from it.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/SimCell.h"
#include "sim/SimDispersion.h"

namespace {

// Checks the path from a sample's text description to the acoustic answers of a cell. The first
// test covers parsing, defaults and the error texts; the second installs a hand-made spectrum
// function in a cell and follows its values into attenuation, speed, delay and signal. The
// spectrum there is a simple formula, so the expected numbers can be worked out by hand.
TEST(SimDispersion, TheDescriptionReadsNameValueLinesAndRefusesWhatItCannotTake) {
  const auto d = sim::ParseSampleDescription(
      "# a latex\nMedium = Ethanol\ndispersed phase=Polystyrene\n\nweight fraction=0.05\nmedian=2\nwidth=0.1\n"
      "noise=1\nseed=42\n");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->medium, "Ethanol");
  EXPECT_EQ(d->dispersedPhase, "Polystyrene");
  EXPECT_EQ(d->weightFraction, 0.05);
  EXPECT_EQ(d->medianUm, 2);
  EXPECT_EQ(d->widthDecades, 0.1);
  EXPECT_EQ(d->noise, 1);
  EXPECT_EQ(d->seed, 42u);

  const auto defaults = sim::ParseSampleDescription("median=1\n");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->medium, "water");
  EXPECT_EQ(defaults->dispersedPhase, "Silica");
  EXPECT_EQ(defaults->medianUm, 1);

  struct {
    const char* text;
    const char* why;
  } wrong[] = {
      {"median", "not a name=value line"},   {"median=abc", "not a number"},
      {"median=0", "median size"},           {"weight fraction=1", "weight fraction"},
      {"width=-0.1", "width"},               {"seed=1.5", "seed"},
      {"colour=blue", "not a name"},         {"medium=", "no name"},
  };
  for (const auto& w : wrong) {
    QString why;
    EXPECT_FALSE(sim::ParseSampleDescription(QString("medium=water\n") + w.text, &why)) << w.text;
    EXPECT_TRUE(why.contains("Line 2")) << why.toStdString();
    EXPECT_TRUE(why.contains(w.why)) << why.toStdString();
  }
}

TEST(SimDispersion, AnInstalledSpectrumTakesThePlaceOfTheParametricModel) {
  sim::SimCell cell;
  // Taken before the spectrum is installed, as the reference for the fallback at the end.
  const double parametric = cell.attenuationDbPerCm(10), parametricSpeed = cell.soundSpeedNowMs();
  double askedTemperature = 0;
  cell.spectrum = [&](double f, double t) -> std::optional<sim::SpectrumPoint> {
    askedTemperature = t;
    if (f > 50) return std::nullopt;
    return sim::SpectrumPoint{0.3 * f, 1480 + f};
  };
  cell.temperatureC = 31;
  EXPECT_EQ(cell.attenuationDbPerCm(10), 3);
  EXPECT_EQ(askedTemperature, 31);
  EXPECT_EQ(cell.phaseSpeedMs(10), 1490);
  // 1481 is the formula's speed at 1 MHz, not the 1490 of the measuring frequency.
  EXPECT_EQ(cell.soundSpeedNowMs(), 1481);  // the low-frequency speed sets the delays
  // Millimetres over metres per second give milliseconds, and 10000 turns those into units of 100
  // ns.
  EXPECT_DOUBLE_EQ(cell.arrivalDelay100ns(), cell.acousticFixedDelay100ns + 10000 * cell.gapMm / 1481);
  cell.gapMm = 2;
  const auto s = cell.signal(0x8020, 10, cell.arrivalDelay100ns());
  // The path holds 20000 / 1490 = 13.42 wavelengths; the whole turns drop out and about 152.2
  // degrees remain.
  EXPECT_NEAR(s.phaseDeg, std::fmod(360.0 * 10 * 1000 * 2 / 1490, 360.0), 1e-9);
  cell.gapMm = 4;
  const auto s4 = cell.signal(0x8020, 10, cell.arrivalDelay100ns());
  // The extra 2 mm cost 3 dB/cm * 0.2 cm = 0.6 dB. The diffraction loss is evaluated at the
  // present 4 mm gap, and half of it stands for the 2 mm gap.
  EXPECT_NEAR(s.levelDbm - s4.levelDbm, 3 * 0.2 + cell.diffractionLossDb(10) - cell.diffractionLossDb(10) / 2, 1e-9);
  // Where it has no value the parametric model answers.
  cell.temperatureC = cell.referenceTemperatureC;
  cell.spectrum = [](double, double) { return std::optional<sim::SpectrumPoint>(); };
  EXPECT_EQ(cell.attenuationDbPerCm(10), parametric);
  EXPECT_EQ(cell.soundSpeedNowMs(), parametricSpeed);
}

}  // namespace
