// The simulated cell set up with the size engine's theory of a sample of shipped materials:
// it answers the theory's attenuation and speed, and the default grid measured on it and
// reduced gives that attenuation back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/engine/DispersionTheory.h"
#include "state/gridview/GridViewState.h"
#include "main/DatabaseFiles.h"
#include "protocol/SetupPresets.h"
#include "state/reduction/ReductionState.h"
#include "run/DefaultGridSupport.h"
#include "run/RunTestSupport.h"
#include "state/run/GridArrays.h"
#include "sim/SimDispersion.h"

namespace {

class TheoryCell : public DefaultGridTest {
 protected:
  // The default sample (silica in water) of the shipped materials, as the program installs it.
  std::shared_ptr<analysis::DispersionTheory> installTheory() {
    dbfiles::EnsureStandardDatabase();
    dbfiles::InstallMainDatabase(dbfiles::StandardDatabasePath(), dbfiles::MainDatabasePath());
    const sim::SampleDescription sample;
    const auto medium = analysis::MaterialRow(dbfiles::MainDatabasePath(), sample.medium);
    const auto dispersed = analysis::MaterialRow(dbfiles::MainDatabasePath(), sample.dispersedPhase);
    EXPECT_TRUE(medium && dispersed);
    if (!medium || !dispersed) return nullptr;
    auto theory = std::make_shared<analysis::DispersionTheory>(*medium, *dispersed, sample.weightFraction,
                                                               sample.medianUm, sample.widthDecades);
    sp->cell().spectrum = [theory](double f, double t) -> std::optional<sim::SpectrumPoint> {
      const auto p = theory->at(f, t);
      if (!p) return std::nullopt;
      return sim::SpectrumPoint{p->attenuationDbPerCm, p->soundSpeedMs};
    };
    return theory;
  }
};

TEST_F(TheoryCell, TheCellAnswersTheTheorysAttenuationAndSpeed) {
  const auto theory = installTheory();
  ASSERT_TRUE(theory);
  const sim::SimCell& cell = sp->cell();
  const analysis::AnalysisState* s = theory->stateAt(cell.temperatureC);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->volume_fraction, 0.1 / 2.2 / (0.1 / 2.2 + 0.9 / 0.997), 1e-3);
  double previous = 0;
  for (const double f : {1.0, 3.0, 10.0, 30.0, 100.0}) {
    const auto p = theory->at(f, cell.temperatureC);
    ASSERT_TRUE(p) << f;
    EXPECT_EQ(cell.attenuationDbPerCm(f), p->attenuationDbPerCm) << f;
    EXPECT_EQ(cell.phaseSpeedMs(f), p->soundSpeedMs) << f;
    EXPECT_GT(p->attenuationDbPerCm, previous) << f;
    previous = p->attenuationDbPerCm;
    // From the dispersion's low-frequency speed up, as the particles leave the medium's motion.
    EXPECT_GE(p->soundSpeedMs, s->mixture_sound_speed / 100 - 0.01) << f;
    EXPECT_LT(p->soundSpeedMs, s->mixture_sound_speed / 100 * 1.01) << f;
  }
  // The phases follow the cell's temperature.
  EXPECT_NE(theory->at(10, 35)->soundSpeedMs, theory->at(10, 25)->soundSpeedMs);
}

TEST_F(TheoryCell, TheDefaultGridGivesBackTheTheorysAttenuation) {
  ASSERT_TRUE(installTheory());
  takeDefaultGrid();
  measureGrid();
  expectTheCellsAttenuation();
}

}  // namespace
