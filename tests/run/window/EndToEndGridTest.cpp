// Grids measured on the noiseless simulated cell and reduced give back the sample the cell
// holds: the start-up attenuation grid its attenuation spectrum and time-of-flight sound
// speed within the errors the reduction reports for them, a conductivity grid its
// conductivity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "state/gridview/GridViewState.h"
#include "protocol/SetupPresets.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"
#include "run/DefaultGridSupport.h"
#include "run/RunTestSupport.h"

namespace {

class EndToEndGrid : public DefaultGridTest {};

TEST_F(EndToEndGrid, TheDefaultGridGivesBackTheCellsAttenuationAndSoundSpeed) {
  takeDefaultGrid();
  ASSERT_EQ(ThisGrid.MaxPolyDegree, 0);  // the start-up grid's: measured as a straight line
  measureGrid();
  expectTheCellsAttenuation();
  const sim::SimCell& cell = sp->cell();
  EXPECT_LT(TOFSoundSpeedError, 20);
  EXPECT_NEAR(TOFSoundSpeed, cell.soundSpeedNowMs(), std::max(TOFSoundSpeedError, 1.0f));
}

// The conductivity branch reports no error of its own; the signal-to-noise of the points and
// of the reference bounds the amplitude it averages, and so the conductivity.
TEST_F(EndToEndGrid, AConductivityGridGivesBackTheCellsConductivity) {
  motor();
  grid();
  m.CurrentGrid = 1;
  for (const double conductivity : {0.001, 0.1, 0.35, 1.5}) {
    SCOPED_TRACE(testing::Message() << conductivity << " S/m");
    sp->cell().conductivitySm = conductivity;
    ThisGrid = SmallAttenuationGrid();
    ThisGrid.param = GridParam::Conductivity;
    ApplyBuiltInPreset(ThisGrid, setupmode::MorePrecise);
    ThisGrid.RunLevel = 0;
    ui::press(grid().ctl<QPushButton>("cmdStart"));
    for (int f = 1; f <= ThisGrid.fnum; ++f) {
      float sn = 90;
      for (int g = 0; g <= ThisGrid.gnum; ++g) sn = std::min(sn, SensorLevel(f, g).SN);
      ASSERT_GT(sn, 20) << "frequency " << f;
      const double error = conductivity * 2 * std::pow(10.0, -sn / 20.0);
      const GridPoint& r = m.GridResults(f, 1);
      EXPECT_NEAR(r.magnitude, conductivity, error) << "frequency " << f;
      // The record shows the real part: in phase with the reference, it is the magnitude.
      EXPECT_NEAR(r.magnitude * std::cos(r.phase * M_PI / 180), conductivity, error) << "frequency " << f;
    }
  }
}

}  // namespace

namespace {

// Noise changes what the board measures, never how it answers: a noisy cell's default grid,
// to its largest gap, is collected without a box.
TEST_F(EndToEndGrid, TheDefaultGridOnANoisyCellIsCollectedWithoutABox) {
  for (const uint32_t seed : {1u, 7u}) {
    SCOPED_TRACE(seed);
    takeDefaultGrid();
    sp->randomNoise = true;
    sp->noiseSeed = seed;
    const size_t before = sp->averagesTaken().size();
    op->clear();
    measureGrid();
    EXPECT_GT(sp->averagesTaken().size(), before + size_t(ThisGrid.fnum * ThisGrid.gnum));
    for (const auto& p : op->asked()) ADD_FAILURE() << p.title.toStdString() << ": " << p.text.toStdString();
    expectTheCellsAttenuation();
  }
}

// The conductivity's phase lies near 0°, where noise scatters the points across the wrap:
// the mean over the gaps is taken across it, so the real part stays positive whatever the seed.
TEST_F(EndToEndGrid, ANoisyConductivityGridKeepsItsSign) {
  motor();
  grid();
  m.CurrentGrid = 1;
  sp->cell().conductivitySm = 0.1;
  sp->randomNoise = true;
  for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    sp->noiseSeed = seed;
    ThisGrid = SmallAttenuationGrid();
    ThisGrid.param = GridParam::Conductivity;
    ApplyBuiltInPreset(ThisGrid, setupmode::MorePrecise);
    ThisGrid.RunLevel = 0;
    ui::press(grid().ctl<QPushButton>("cmdStart"));
    for (int f = 1; f <= ThisGrid.fnum; ++f) {
      const GridPoint& r = m.GridResults(f, 1);
      EXPECT_GT(r.magnitude * std::cos(r.phase * M_PI / 180), 0) << "frequency " << f;
      EXPECT_NEAR(r.magnitude, 0.1, 0.02) << "frequency " << f;
    }
  }
}

}  // namespace
