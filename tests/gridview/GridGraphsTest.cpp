// What the twelve graphs are given, worked out from hand-made arrays: legends, the rules
// of the particular graphs, and the bounds of arrays not yet or not fully dimensioned.
#include <gtest/gtest.h>

#include <algorithm>

#include "gridview/GridGraphs.h"

namespace {

// A grid of fnum frequencies by gnum gaps with every array dimensioned to it.
struct Grid {
  rt::Array<float> Freq, Gap, Fit, Online;
  Array2D<GridPoint> SL, Loss, CL;
  // Holds pointers to the arrays above, so a Grid must stay where it was built: a copy's inputs
  // would still point at the arrays of the original.
  GridGraphInputs in;

  // Frequencies count from 1 and gaps from 0. With fnum 0 the arrays still get one row, while
  // in.fnum keeps the 0 that was asked for.
  Grid(int param, int fnum, int gnum) {
    Freq.redim(1, std::max(fnum, 1));
    Gap.redim(0, gnum);
    Fit.redim(1, std::max(fnum, 1));
    Online.redim(1, std::max(fnum, 1));
    // Frequency f is 3f MHz, and gap g holds its own number. The fit (0.1f) and the on-line
    // spectrum (0.2f) differ on purpose, so a plotted value shows which of the two was read.
    for (int f = 1; f <= fnum; ++f) Freq(f) = 3.0f * f, Fit(f) = 0.1f * f, Online(f) = 0.2f * f;
    for (int g = 0; g <= gnum; ++g) Gap(g) = float(g);
    for (auto* a : {&SL, &Loss, &CL}) a->redim(1, std::max(fnum, 1), 0, gnum);
    in.param = param;
    in.fnum = fnum;
    in.gnum = gnum;
    in.Freq = &Freq;
    in.Gap = &Gap;
    in.SensorLevel = &SL;
    in.SensorLoss = &Loss;
    in.ColloidLoss = &CL;
    in.AttenuationFit = &Fit;
    in.OnlineAttenuation = &Online;
  }
  GridGraphs run() const { return ComputeGridGraphs(in); }
};

// A copy, so a pass of a temporary result stays valid.
GraphPass pass(const GridGraphs& r, const char* graph) {
  for (const GraphPass& p : r.passes)
    if (p.graph == QLatin1String(graph)) return p;
  // A missing graph fails the test without stopping it; the empty pass returned has no points, so
  // point() gives nullptr for it.
  ADD_FAILURE() << "no pass for " << graph;
  return {};
}

// Writes each legend as "set=text" in the order given, so one comparison checks set numbers, texts
// and order together.
std::vector<QString> legends(const GraphPass& p) {
  std::vector<QString> out;
  for (const auto& [set, text] : p.legends) out.push_back(QString::number(set) + "=" + text);
  return out;
}

// The result points into p.points and lives only as long as p. A temporary pass may be given
// directly, because it lasts to the end of the full expression; to keep the pointer longer, name
// the pass first. Null means that no such point was given.
const GraphPointSpec* point(const GraphPass& p, int set, int pt) {
  for (const GraphPointSpec& s : p.points)
    if (s.set == set && s.point == pt) return &s;
  return nullptr;
}

TEST(GridGraphsTest, LegendsOfTheSensorGraphsByGridType) {
  // Type 3 is the CVI grid. Sensor level starts with the reference, gap 0, as set 1, so gap g is
  // set g + 1; sensor loss has no reference and gap g is set g.
  Grid cvi(3, 2, 4);
  auto r = cvi.run();
  EXPECT_EQ(legends(pass(r, "graSensorLevel")),
            (std::vector<QString>{"1=0_Ref", "2=1_R_Q/B", "3=2_R_B/C", "4= 3_CVI", "5= 4_CVI"}));
  EXPECT_EQ(legends(pass(r, "graSensorLoss")),
            (std::vector<QString>{"1=1_R_Q/B", "2=2_R_B/C", "3= 3 CVI", "4= 4 CVI"}));
  EXPECT_EQ(pass(r, "graSensorLevel").chartOption, 1);

  Grid cond(2, 2, 3);
  cond.Gap(1) = 0.15f, cond.Gap(2) = 20, cond.Gap(3) = 2.5f;
  r = cond.run();
  // Frequency 2 is 6 in this grid, yet set 3 reads 10 MHz: on a conductivity grid these texts do
  // not follow Freq. The sensor loss legends below do follow Gap.
  EXPECT_EQ(legends(pass(r, "graSensorLevel")), (std::vector<QString>{"1=0_Ref", "2=3 MHz", "3=10 MHz"}));
  EXPECT_FALSE(pass(r, "graSensorLevel").chartOption.has_value());  // conductivity leaves it
  EXPECT_EQ(legends(pass(r, "graSensorLoss")), (std::vector<QString>{"1=0.15 mm", "2=20 mm", "3=2.5 mm"}));
  EXPECT_EQ(pass(r, "graSensorLoss").chartOption, 0);

  Grid att(1, 1, 2);
  att.Gap(1) = 0.15f, att.Gap(2) = 20;
  att.Freq(1) = 2.5f;
  r = att.run();
  // On an attenuation grid the level curves are named by gap, while the colloid loss and residual
  // curves are named by frequency.
  EXPECT_EQ(legends(pass(r, "graSensorLevel")), (std::vector<QString>{"1=0_Ref", "2=0.15 mm", "3=20 mm"}));
  EXPECT_EQ(legends(pass(r, "graColloidLoss")), (std::vector<QString>{"1=2.5 MHz"}));
  EXPECT_EQ(legends(pass(r, "graLossResidual")), (std::vector<QString>{"1=2.5 MHz"}));
}

// Each graph drawn names what its axes count, on a grid of every kind with every view
// item enabled, and a curve of one gap or frequency by it.
TEST(GridGraphsTest, DrawnGraphsTitleTheirAxes) {
  for (int param : {1, 2, 3}) {
    SCOPED_TRACE(param);
    Grid grid(param, 2, 2);
    grid.Gap(1) = 0.15f, grid.Gap(2) = 20;
    grid.Freq(1) = 3, grid.Freq(2) = 10.3f;
    GridGraphSwitches& sw = grid.in.sw;
    // With a switch off a graph may be skipped, and its titles would then escape the check below.
    sw.attenuation = sw.relativeDynamicMobility = sw.transducerLoss = sw.velocity = sw.dynMobPhase = true;
    const auto r = grid.run();
    int drawn = 0;
    for (const GraphPass& p : r.passes) {
      if (!p.drawn) continue;
      ++drawn;
      EXPECT_TRUE(p.bottomTitle && !p.bottomTitle->isEmpty()) << p.graph.toStdString();
      EXPECT_TRUE(p.leftTitle && !p.leftTitle->isEmpty()) << p.graph.toStdString();
    }
    // Guards the loop above, which would pass without checking a single title if no graph were
    // drawn.
    EXPECT_GE(drawn, 10);
    EXPECT_EQ(pass(r, "graSensorLoss").bottomTitle, "Frequency, MHz");
    EXPECT_EQ(pass(r, "graResidualPhase").leftTitle, "Phase residual, degrees") << "the phase's residual, not a delay";
    // 10.3 has no exact float value; the legend must still show the short form and not the stored
    // digits.
    if (param == 1) EXPECT_EQ(legends(pass(r, "graColloidPhase")), (std::vector<QString>{"1=3 MHz", "2=10.3 MHz"}));
  }
}

// Each point is the phase step from the gap before, taken into one turn, and gap g is plotted as
// point g + 1. Here 350 - 100 = 250, then 10 - 350 = -340, which becomes 20. Gap 1 has no measured
// gap before it, so its point carries 0 and is flagged.
TEST(GridGraphsTest, SensorLevelPhaseIncrement) {
  Grid g(1, 1, 3);
  g.SL(1, 1).phase = 100;
  g.SL(1, 2).phase = 350;
  g.SL(1, 3).phase = 10;  // across the wrap
  g.SL(1, 3).status = 0x004;
  // A sound speed of 0 counts as not given; the result then reports that a default was put in its
  // place.
  g.in.GivenSoundSpeed = 0;
  auto r = g.run();
  const GraphPass p = pass(r, "graSensorLevelPhase");
  EXPECT_EQ(p.numPoints, 4);
  EXPECT_EQ(point(p, 1, 1), nullptr);  // point 1 is never given
  EXPECT_EQ(point(p, 1, 2)->value, 0.0);
  EXPECT_EQ(point(p, 1, 2)->flag, 1);
  EXPECT_EQ(point(p, 1, 3)->value, 250.0);
  EXPECT_EQ(point(p, 1, 4)->value, 20.0);
  EXPECT_EQ(point(p, 1, 4)->flag, 1);
  EXPECT_TRUE(r.givenSoundSpeedDefaulted);

  Grid one(1, 2, 1);  // a single gap: per frequency only point 2, value 0, flagged
  one.in.GivenSoundSpeed = 0;
  r = one.run();
  const GraphPass q = pass(r, "graSensorLevelPhase");
  ASSERT_EQ(q.points.size(), 2u);
  for (const GraphPointSpec& s : q.points) EXPECT_TRUE(s.point == 2 && s.value == 0.0 && s.flag == 1);
  EXPECT_TRUE(r.givenSoundSpeedDefaulted);

  Grid none(1, 1, 0);  // no gap: the default is not given
  none.in.GivenSoundSpeed = 0;
  EXPECT_FALSE(none.run().givenSoundSpeedDefaulted);
}

TEST(GridGraphsTest, ColloidPhaseIsDrawnAgainstTheGapInWavelengths) {
  Grid g(1, 1, 1);
  g.Freq(1) = 3;
  g.Gap(1) = 1;
  g.CL(1, 1).phase = 45;
  const auto r = g.run();
  // The gap is 1 mm and x is 2, so the wavelength taken is 0.5 mm, which at 3 MHz means a sound
  // speed of 1500 m/s.
  EXPECT_DOUBLE_EQ(*point(pass(r, "graColloidPhase"), 1, 1)->x, 2.0);
  EXPECT_EQ(point(pass(r, "graColloidPhase"), 1, 1)->value, 45.0);
}

TEST(GridGraphsTest, ResidualAverageOverTheGoodFrequenciesOfEachGap) {
  // Gap 1 averages (1 + 3) / 2 = 2. At gap 2 both frequencies have a failing status, which leaves
  // nothing to average: the point is given as 0 and flagged, and its 5 and 7 are not used.
  Grid g(1, 2, 2);
  g.CL(1, 1).SN = 1, g.CL(2, 1).SN = 3;
  g.CL(1, 2).SN = 5, g.CL(2, 2).SN = 7;
  g.CL(1, 2).status = 0x010, g.CL(2, 2).status = 0x001;  // gap 2: every frequency fails
  // The switch changes the graph type only; the averages must come out the same both ways.
  for (bool vsPhase : {true, false}) {
    g.in.sw.residualVsPhase = vsPhase;
    const GraphPass p = pass(g.run(), "graLossResidual");
    ASSERT_EQ(p.overlay.size(), 2u);
    EXPECT_EQ(p.overlay[0].value, 2.0);
    EXPECT_EQ(p.overlay[0].flag, 0);
    EXPECT_EQ(p.overlay[1].value, 0.0);
    EXPECT_EQ(p.overlay[1].flag, 1);
    EXPECT_EQ(p.graphType, vsPhase ? 6 : 16);
  }
  // The loop left residualVsPhase false, which by itself gives type 16. Asking for data plus
  // average gives type 6 all the same, with the x range running over both gaps, 1 to 2.
  g.in.sw.residualDataPlusAvg = true;
  const GraphPass p = pass(g.run(), "graLossResidual");
  EXPECT_EQ(p.graphType, 6);
  EXPECT_EQ(p.overlayType, 2);
  EXPECT_EQ(p.xMin, 1.0);
  EXPECT_EQ(p.xMax, 2.0);
}

// Set 1 is the measured loss and set 3 the estimated one, both read at gap 0. Bit 0x002 flags the
// measured point, and bit 0x400 clears the flag of the estimated point; the four cases show that
// neither bit affects the other set.
TEST(GridGraphsTest, TransducerLossMeasuredOrEstimated) {
  const struct {
    int16_t status;
    int measuredFlag, estimatedFlag;
  } cases[] = {{0, 0, 1}, {0x400, 0, 0}, {0x402, 1, 0}, {0x002, 1, 1}};
  for (const auto& c : cases) {
    Grid g(1, 1, 1);
    g.Loss(1, 0).status = c.status;
    g.Loss(1, 0).magnitude = -30;
    const GraphPass p = pass(g.run(), "GraTransducerLoss");
    EXPECT_EQ(point(p, 1, 1)->flag, c.measuredFlag) << c.status;
    EXPECT_EQ(point(p, 3, 1)->flag, c.estimatedFlag) << c.status;
    EXPECT_EQ(point(p, 3, 1)->value, -30.0);
    EXPECT_FALSE(point(p, 2, 1)->value.has_value());  // the model set gets no value
  }
}

// The spectrum is read from gap 0 of the colloid loss and divided by a million, so 2e6 is drawn as
// 2. On a CVI grid set 2 gets 0 whatever SN holds (9 here) and takes its flag from set 1, while
// sets 3 and 4 are flagged out.
TEST(GridGraphsTest, AttenuationGraphOnACviGridAndOnLine) {
  Grid cvi(3, 2, 2);
  cvi.CL(1, 0).magnitude = 2e6f;
  cvi.CL(1, 0).SN = 9;
  cvi.CL(2, 0).status = 0x004;
  const GraphPass p = pass(cvi.run(), "graColloidAttenuation");
  EXPECT_EQ(point(p, 1, 1)->value, 2.0);
  for (int f = 1; f <= 2; ++f) {
    EXPECT_EQ(point(p, 2, f)->value, 0.0);
    EXPECT_EQ(point(p, 2, f)->flag, point(p, 1, f)->flag);
    EXPECT_EQ(point(p, 3, f)->flag, 1);
    EXPECT_EQ(point(p, 4, f)->flag, 1);
    EXPECT_FALSE(point(p, 4, f)->value.has_value());
  }
  EXPECT_EQ(point(p, 1, 2)->flag, 1);

  Grid att(1, 2, 2);
  att.in.sw.showPolynomialFit = true;
  EXPECT_EQ(point(pass(att.run(), "graColloidAttenuation"), 3, 1)->flag, 0);
  // Set 3 at frequency 2 is the polynomial fit, 0.1 x 2 = 0.2; with the on-line bit set below, the
  // same set carries the on-line spectrum, 0.2 x 2 = 0.4.
  EXPECT_FLOAT_EQ(float(*point(pass(att.run(), "graColloidAttenuation"), 3, 2)->value), 0.2f);
  att.in.optionsStartup = 0x4;  // on-line: the final spectrum, always left out
  const GraphPass q = pass(att.run(), "graColloidAttenuation");
  EXPECT_FLOAT_EQ(float(*point(q, 3, 2)->value), 0.4f);
  EXPECT_EQ(point(q, 3, 1)->flag, 1);
  EXPECT_EQ(point(q, 3, 2)->flag, 1);

  att.in.sw.attenuation = att.in.sw.relativeDynamicMobility = false;
  EXPECT_FALSE(pass(att.run(), "graColloidAttenuation").drawn);
}

TEST(GridGraphsTest, TimeOfFlightSetsAreNumberedWithoutGaps) {
  Grid g(1, 3, 2);
  // Flags on gap 0 drop the whole frequency, so 9 MHz moves up from frequency 3 to set 2. Flags on
  // a later gap, as for frequency 3 below, only flag that one point.
  g.CL(2, 0).flags = 0x20;  // frequency 2 has no usable time of flight
  g.SL(3, 1).CGDelayOptimum = 55;
  g.CL(3, 2).flags = 0x10;
  auto r = g.run();
  const GraphPass p = pass(r, "graTimeofFlight");
  EXPECT_EQ(p.numSets, 2);
  EXPECT_EQ(legends(p), (std::vector<QString>{"1=3 MHz", "2=9 MHz"}));
  // The optimum delay is drawn at a tenth of its stored number: 55 becomes 5.5.
  EXPECT_EQ(point(p, 2, 1)->value, 5.5);
  EXPECT_EQ(point(p, 2, 2)->flag, 1);

  for (int f = 1; f <= 3; ++f) g.CL(f, 0).flags = 0x10;
  const GraphPass none = pass(g.run(), "graTimeofFlight");
  EXPECT_TRUE(none.drawn);
  EXPECT_EQ(none.numSets, 0);  // cleared, not the previous grid's sets
  Grid cvi(3, 1, 1);
  EXPECT_FALSE(pass(cvi.run(), "graTimeofFlight").drawn);
}

TEST(GridGraphsTest, TheSoundSpeedTitleIsGivenEvenWhenTheGraphIsSkipped) {
  Grid g(1, 1, 1);
  g.in.sw.velocity = g.in.sw.dynMobPhase = false;
  const GraphPass p = pass(g.run(), "graColloidSoundSpeed");
  EXPECT_FALSE(p.drawn);
  EXPECT_EQ(p.leftTitle, "Dyn. mobility phase, deg");
}

TEST(GridGraphsTest, ArraysNotDimensionedOrShorterThanTheGrid) {
  GridGraphInputs empty;
  rt::Array<float> none;
  Array2D<GridPoint> noMatrix;
  // The grid is named as 3 by 2 while the arrays have no dimensions at all. That is not reported
  // as short arrays: all twelve passes come back, just not drawn.
  empty.fnum = 3, empty.gnum = 2;
  empty.Freq = empty.Gap = empty.AttenuationFit = empty.OnlineAttenuation = &none;
  empty.SensorLevel = empty.SensorLoss = empty.ColloidLoss = &noMatrix;
  const auto r = ComputeGridGraphs(empty);
  EXPECT_EQ(r.passes.size(), 12u);
  for (const GraphPass& p : r.passes) EXPECT_FALSE(p.drawn || p.shortArrays) << p.graph.toStdString();

  Grid g(1, 2, 2);
  g.in.fnum = 4;  // the grid names more frequencies than the arrays hold
  const auto s = g.run();
  const GraphPass level = pass(s, "graSensorLevel");
  EXPECT_TRUE(level.shortArrays);
  EXPECT_EQ(level.numPoints, 2);
  // Two frequencies, as many as the arrays hold, in three sets: the reference and two gaps. The
  // other two named frequencies are cut off and reported through shortArrays.
  EXPECT_EQ(level.points.size(), 2u * 3u);
  EXPECT_TRUE(pass(s, "graColloidLoss").shortArrays);
}

}  // namespace
