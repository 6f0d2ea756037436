// The grid window's redraw on simulated and reduced grids of the four types, its bounds,
// and the View menu.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "gridview/GridTestSupport.h"
#include "state/gridview/GridViewState.h"
#include "gridview/frmGrid.h"
#include "platform/Chart.h"
#include "protocol/ProtocolTestSupport.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"

namespace {

// Shares the simulation of a small grid of a chosen type and the search for a point among a
// chart's curves. The tests change the global arrays after that and call PlotArrays to see what
// the redraw makes of them.
class GridPlotTest : public ProtocolTest {
 protected:
  frmGrid& grid() { return ui::Forms::get<frmGrid>(); }
  // "Simulate SensorLevel() Data " on a small first grid of the type, then "Re-CalculateArrays".
  frmGrid& simulated(int32_t param, int fnum, int gnum) {
    // The type and the frequency count are checked before the reduction, so a simulation that took
    // another grid shows here and not as a puzzling curve.
    frmGrid& w = SimulatedFirstGrid(param, fnum, gnum);
    EXPECT_EQ(ThisGrid.param, param);
    EXPECT_EQ(ThisGrid.fnum, fnum);
    w.menu("mnuTCalculateArrays")->trigger();
    return w;
  }
  // Whether (x, value) stands in a drawn piece of the set.
  static bool drawn(ui::Chart* c, int set, double x, double value) {
    for (const auto& piece : c->drawnPieces(set))
      for (const QPointF& p : piece)
        if (p.x() == x && p.y() == value) return true;
    return false;
  }
};

// One point of one curve. The expected values are a function, not numbers, because the table is
// built before the arrays are filled; it is called after the grid of its type has been simulated.
struct PointCase {
  int32_t param;
  const char* graph;
  int set, point;
  // x, value and the point flag, from the arrays.
  std::function<std::tuple<double, double, int>()> expect;
};

// Gives the flag a point should have in a chart: 1 if one of the low twelve status bits is set.
// Bit 0x1000 does not count, so 0x1000 gives 0 and 0x1004 gives 1.
int rule(const GridPoint& p) { return (p.status & 0xFFF) != 0; }

TEST_F(GridPlotTest, EachGraphHoldsThePointsOfTheArrays) {
  const auto& L = frmGrid::arrays;
  // Shows how sets and points map to the arrays. The sensor level's set 2 is gap 1, because the
  // reference is set 1, while the sensor loss has no reference and its set 2 is gap 2. The colloid
  // loss of type 1 has a set for each frequency and runs over the gaps; for type 3 it is the other
  // way round. The phase graph of type 2 scales its axis: gap 0.3 and frequency 10 give 1000 * 0.3
  // * 10 / 1500 = 2.
  const PointCase cases[] = {
      {1, "graSensorLevel", 2, 3, [] { return std::tuple{double(Freq(3)), double(SensorLevel(3, 1).magnitude), rule(SensorLevel(3, 1))}; }},
      {1, "graSensorLoss", 2, 1, [&] { return std::tuple{double(Freq(1)), double(L.SensorLoss(1, 2).magnitude), rule(L.SensorLoss(1, 2))}; }},
      {1, "graColloidLoss", 2, 3, [&] { return std::tuple{double(Gap(3)), double(L.ColloidLoss(2, 3).magnitude), rule(L.ColloidLoss(2, 3))}; }},
      {1, "graColloidAttenuation", 1, 2, [&] { return std::tuple{double(Freq(2)), double(L.ColloidLoss(2, 0).magnitude), rule(L.ColloidLoss(2, 0))}; }},
      {1, "graLossResidual", 1, 2, [&] { return std::tuple{double(SensorLevel(1, 2).phase), double(L.ColloidLoss(1, 2).SN), rule(L.ColloidLoss(1, 2))}; }},
      {1, "graResidualPhase", 3, 4, [&] { return std::tuple{double(Gap(4)), double(L.ColloidLoss(3, 4).CGDelayOptimum), rule(L.ColloidLoss(3, 4))}; }},
      {1, "graTransducerPhase", 1, 1, [&] { return std::tuple{double(Freq(1)), double(L.SensorLoss(1, 0).phase), rule(SensorLevel(1, 0))}; }},
      {3, "graColloidLoss", 3, 2, [&] { return std::tuple{double(Freq(2)), double(L.ColloidLoss(2, 3).magnitude), rule(L.ColloidLoss(2, 3))}; }},
      {3, "graColloidAttenuation", 1, 1, [&] { return std::tuple{double(Freq(1)), double(L.ColloidLoss(1, 0).magnitude) / 1e6, rule(L.ColloidLoss(1, 0))}; }},
      {3, "graColloidSoundSpeed", 1, 2, [&] { return std::tuple{double(Freq(2)), double(L.ColloidLoss(2, 0).phase), 0}; }},
      {2, "graSensorLevel", 1, 2, [] { return std::tuple{double(Freq(2)), double(SensorLevel(2, 0).magnitude), rule(SensorLevel(2, 0))}; }},
      {2, "graColloidPhase", 2, 1, [&] { return std::tuple{1000.0 * Gap(1) * Freq(2) / 1500.0, double(L.ColloidLoss(2, 1).phase), rule(L.ColloidLoss(2, 1))}; }},
      {4, "graSensorLoss", 3, 2, [&] { return std::tuple{double(Freq(2)), double(L.SensorLoss(2, 3).magnitude), rule(L.SensorLoss(2, 3))}; }},
  };
  // No case has type 0, so the first one starts a simulation. The cases are grouped by type, and a
  // new grid is set up just where the type changes.
  int32_t last = 0;
  for (const PointCase& c : cases) {
    if (c.param != last) {
      ui::Forms::unloadAll();
      simulated(c.param, 3, 4);
      last = c.param;
    }
    ui::Chart* chart = grid().chart(c.graph);
    ASSERT_TRUE(chart) << c.graph;
    const auto [x, value, flag] = c.expect();
    EXPECT_EQ(chart->pointFlag(c.set, c.point), flag) << c.param << " " << c.graph;
    // A flagged point, or one whose value is not finite, must be missing from the curve though the
    // chart still holds its flag. Both directions are tested: good points have to be there and bad
    // ones must not.
    EXPECT_EQ(drawn(chart, c.set, x, value), flag == 0 && std::isfinite(value)) << c.param << " " << c.graph;
  }
}

TEST_F(GridPlotTest, BeforeAnyReductionNothingIsDrawnOrReported) {
  frmGrid& w = grid();
  // With the measured array emptied there is nothing to draw. Choosing an option would normally
  // draw the graphs again, so the draw counters are compared from before and after.
  SensorLevel.erase();
  std::vector<int> before;
  for (const QString& name : frmGrid::GraphNames()) before.push_back(w.chart(name)->draws());
  w.OptFraLR1_Click(0);
  std::vector<int> after;
  for (const QString& name : frmGrid::GraphNames()) after.push_back(w.chart(name)->draws());
  EXPECT_EQ(before, after);
}

TEST_F(GridPlotTest, ArraysShorterThanTheGridAreDrawnWithOneReport) {
  frmGrid& w = simulated(1, 3, 4);
  // The grid claims five frequencies while the arrays hold three. The curves must stop at the
  // arrays' bound, and the whole redraw gives one report that names the graph.
  ThisGrid.fnum = 5;
  expectReports(1);
  w.PlotArrays();
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, "PlotArrays");
  EXPECT_TRUE(reports()[0].description.contains("graSensorLevel"));
  // Three points, the frequencies that exist, and not the five the grid asks for.
  EXPECT_EQ(w.chart("graSensorLevel")->NumPoints(), 3);
}

TEST_F(GridPlotTest, TimeOfFlightWithoutAQualifyingFrequencyIsCleared) {
  frmGrid& w = simulated(1, 3, 4);
  // Row 0 of the reduced array decides whether a frequency qualifies. With the bits of 0x30
  // cleared the three frequencies do, and the graph gets its three sets.
  for (int f = 1; f <= 3; ++f) frmGrid::arrays.ColloidLoss(f, 0).flags &= ~0x30;
  w.PlotArrays();
  EXPECT_EQ(w.chart("graTimeofFlight")->NumSets(), 3);
  // Setting 0x10 again rules the three frequencies out. The graph was just drawn with data, so
  // this checks that the old curves are removed and not left standing.
  for (int f = 1; f <= 3; ++f) frmGrid::arrays.ColloidLoss(f, 0).flags |= 0x10;
  w.PlotArrays();
  EXPECT_EQ(w.chart("graTimeofFlight")->NumSets(), 0);
  EXPECT_TRUE(w.chart("graTimeofFlight")->drawnPieces(1).isEmpty());
}

TEST_F(GridPlotTest, EachViewItemShowsItsViewAndPanel) {
  frmGrid& w = grid();
  // Lists the graphs, maps and side panels that are not hidden. It asks isHidden and not isVisible
  // because the window itself is not shown in this test, and isVisible is false for a child of a
  // hidden window.
  auto shown = [&] {
    QStringList out;
    for (const QStringList* views : {&frmGrid::GraphNames(), &frmGrid::MapNames()})
      for (const QString& name : *views)
        if (!w.view(name)->isHidden()) out << name;
    for (const char* panel : {"chkCalibrateCviSpectra", "FraSoundSpeedSearch", "FraLossResidual"})
      if (!w.ctl<QWidget>(panel)->isHidden()) out << panel;
    return out;
  };
  EXPECT_EQ(shown(), QStringList{"graColloidAttenuation"});
  // Some items share a chart and differ in the panel beside it, such as velocity and the dynamic
  // mobility phase. The last case, attenuation, shares its chart with the relative mobility, so it
  // finds the calibration box hidden again.
  const struct {
    const char* item;
    QStringList shown;
  } cases[] = {{"mnuVSensorLevel", {"graSensorLevel"}},
               {"mnuVResidualLoss", {"graLossResidual", "FraLossResidual"}},
               {"mnuVTransducerLoss", {"GraTransducerLoss"}},
               {"mnuVRelativeDynamicMobility", {"graColloidAttenuation", "chkCalibrateCviSpectra"}},
               {"mnuVSensorPhase", {"graSensorLevelPhase"}},
               {"mnuVVelocity", {"graColloidSoundSpeed", "FraSoundSpeedSearch"}},
               {"mnuVDynMobPhase", {"graColloidSoundSpeed"}},
               {"mnuVTimeofFlight", {"graTimeofFlight"}},
               {"mnuVResiduals", {"picResidual"}},
               {"mnuVStausVelocity", {"picStatusVelocity"}},
               {"mnuVAttenuation", {"graColloidAttenuation"}}};
  // The draw counts are taken before the round through the menu, since changing the view should
  // just show and hide what is already drawn.
  std::vector<int> draws;
  for (const QString& name : frmGrid::GraphNames()) draws.push_back(w.chart(name)->draws());
  for (const auto& c : cases)
    for (int twice = 0; twice < 2; ++twice) {
      w.menu(c.item)->trigger();
      EXPECT_EQ(shown(), c.shown) << c.item;
      EXPECT_FALSE(w.menu(c.item)->isChecked());
    }
  std::vector<int> after;
  for (const QString& name : frmGrid::GraphNames()) after.push_back(w.chart(name)->draws());
  EXPECT_EQ(draws, after);  // nothing redrawn
}

TEST_F(GridPlotTest, TheViewMenuInItsOrder) {
  frmGrid& w = grid();
  // Hidden items are left out, so the list is what the user sees. Separators appear as "-", which
  // fixes the grouping as well as the order; the & marks the access key and is part of the text.
  QStringList captions;
  for (QAction* a : w.menu("mnuView")->menu()->actions())
    if (a->isVisible()) captions << (a->isSeparator() ? QString("-") : a->text());
  EXPECT_EQ(captions, (QStringList{"All Graphs", "Save  Word file \"Allgraphs.doc\"", "-", "Sensor &Level",
                                   "&Sensor Loss", "&Colloid Loss", "&ResidualLoss", "&Transducer Loss",
                                   "&Attenuation", "Relative &Dynamic Mobility", "-", "Sensor &Level Phase",
                                   "&SensorPhase", "&ColloidPhase", "&Velocity", "Time of Flight Analysis",
                                   "Dynamic Mobility Phase", "-", "Signal to &Noise Ratio", "Stat&us Magnitude",
                                   "Status Velocity", "&This Mask", "&NextMask", "&Attenuation number",
                                   "Number &Pulses Collected", "Residuals"}));
  EXPECT_TRUE(w.menu("mnuVAllGraphs")->isEnabled());
  EXPECT_TRUE(w.menu("mnuVSavetoWord")->isEnabled());
}

}  // namespace
