/*
 * Turns the grid's measured arrays into descriptions of its graphs: points, legends, axis titles
 * and chart settings, with no drawing done here. ComputeGridGraphs calls one function per graph or
 * group of graphs, and each appends its passes to the shared result. Each function first asks
 * ExtentOf how far its arrays reach, then opens its pass with Start and fills it only when it is
 * to be drawn. A pass that is not drawn is still appended, so the order of passes stays fixed.
 * NameTheAxes comes last and fills the titles still open.
 */
#include "gridview/GridGraphs.h"

#include <algorithm>
#include <initializer_list>

#include "platform/NumberForms.h"
#include "state/protocol/GridRecord.h"

namespace {

// A curve of one gap or one frequency is named by it with its unit: "2.5 mm", "3 MHz".
QString GapLegend(float gap) { return rt::CStrSng(gap) + QStringLiteral(" mm"); }
QString FreqLegend(float mhz) { return rt::CStrSng(mhz) + QStringLiteral(" MHz"); }

constexpr int kPointsAlone = 6;
constexpr int kLines = 16;
constexpr int kOnline = 0x4;
// Either bit in a point's flags keeps it out of the time-of-flight graph.
constexpr int16_t kNoTimeOfFlight = 0x10 | 0x20;

// How far a graph can be drawn: the grid's counts cut to what its arrays hold. Not usable
// while any of them is not dimensioned yet (graph options clicked before a reduction).
struct Extent {
  bool usable = true;
  int f = 0;
  int g = 0;
  bool shortArrays = false;
};

// One array a graph reads, by the kind of index it has. A null member is not checked, which lets a
// caller pass an array that only some modes use.
struct Need {
  const rt::Array<float>* byFreq = nullptr;
  const rt::Array<float>* byGap = nullptr;
  const Array2D<GridPoint>* matrix = nullptr;
};

// Cuts the counts to the shortest array named in the needs. With 18 frequencies, 21 gaps and a
// matrix that ends at gap 10, the result is f = 18, g = 10 and shortArrays true. Frequencies are
// read from index 1 and gaps from index 0, so an array that starts later makes the whole extent
// unusable, with both counts 0.
Extent ExtentOf(const GridGraphInputs& in, std::initializer_list<Need> needs) {
  Extent e{true, std::max(in.fnum, 0), std::max(in.gnum, 0), false};
  for (const Need& n : needs) {
    if (n.byFreq) {
      if (!n.byFreq->dimensioned() || n.byFreq->lbound() > 1) return {false};
      e.f = std::min(e.f, n.byFreq->ubound());
    }
    if (n.byGap) {
      if (!n.byGap->dimensioned() || n.byGap->lbound() > 0) return {false};
      e.g = std::min(e.g, n.byGap->ubound());
    }
    if (n.matrix) {
      if (!n.matrix->dimensioned() || n.matrix->lbound(1) > 1 || n.matrix->lbound(2) > 0) return {false};
      e.f = std::min(e.f, n.matrix->ubound(1));
      e.g = std::min(e.g, n.matrix->ubound(2));
    }
  }
  // An upper bound below 0 would otherwise leave a negative count; at 0 the loops from 1 simply do
  // not run.
  e.f = std::max(e.f, 0);
  e.g = std::max(e.g, 0);
  e.shortArrays = e.f < in.fnum || e.g < in.gnum;
  return e;
}


// Legend of gap g on a CVI grid's sensor graphs; later gaps begin with a blank.
QString CviGapLegend(int g, const char* later) {
  if (g == 1) return QStringLiteral("1_R_Q/B");
  if (g == 2) return QStringLiteral("2_R_B/C");
  return rt::Str(g) + QString::fromLatin1(later);
}

// Opens a pass with its names. Arrays that cannot be used at all are not reported as short, only
// as not drawn.
GraphPass Start(const char* graph, const char* subtask, const Extent& e) {
  GraphPass p;
  p.graph = QString::fromLatin1(graph);
  p.subtask = QString::fromLatin1(subtask);
  p.drawn = e.usable;
  p.shortArrays = e.usable && e.shortArrays;
  return p;
}

// Adds two passes from the same matrix: the level over frequency with a curve per gap, and the
// phase increment over gap with a curve per frequency. In the first, gap g is set g + 1, because
// gap 0 is the reference curve and sets start at 1.
void SensorLevelGraph(const GridGraphInputs& in, GridGraphs& out) {
  const Extent e = ExtentOf(in, {{in.Freq}, {nullptr, in.Gap}, {nullptr, nullptr, in.SensorLevel}});
  GraphPass p = Start("graSensorLevel", "SensorLevel", e);
  if (p.drawn) {
    const auto& sl = *in.SensorLevel;
    p.numPoints = e.f;
    p.numSets = e.g + 1;
    for (int g = 0; g <= e.g; ++g) {
      if (g == 0) {
        p.legends.push_back({1, QStringLiteral("0_Ref")});
      } else if (in.param == GridParam::CVI) {
        p.legends.push_back({g + 1, CviGapLegend(g, "_CVI")});
        p.chartOption = 1;
      } else if (in.param == GridParam::Conductivity) {
        // Only gaps 1 and 2 get a legend on a conductivity grid; further gaps keep their points
        // without one.
        if (g == 1) p.legends.push_back({2, QStringLiteral("3 MHz")});
        if (g == 2) p.legends.push_back({3, QStringLiteral("10 MHz")});
      } else {
        p.legends.push_back({g + 1, GapLegend((*in.Gap)(g))});
        p.chartOption = 0;
      }
      for (int f = 1; f <= e.f; ++f)
        p.points.push_back({g + 1, f, (*in.Freq)(f), sl(f, g).magnitude, StatusFlag(sl(f, g))});
    }
  }
  out.passes.push_back(std::move(p));

  // The phase increment from one gap to the next; gap 1 has no earlier gap.
  GraphPass q = Start("graSensorLevelPhase", "SensorLevel", e);
  if (q.drawn) {
    const auto& sl = *in.SensorLevel;
    q.numPoints = e.g + 1;
    q.numSets = e.f;
    for (int f = 1; f <= e.f; ++f) {
      q.legends.push_back({f, FreqLegend((*in.Freq)(f))});
      for (int g = 1; g <= e.g; ++g) {
        // The speed takes no part in the increment; a zero is only reported to the caller, and
        // only if there is at least one frequency and one gap.
        if (in.GivenSoundSpeed == 0) out.givenSoundSpeedDefaulted = true;
        if (g == 1) {
          // The placeholder is flagged as missing, so gap 1 keeps its place in the numbering
          // without showing a false increment of 0.
          q.points.push_back({f, g + 1, (*in.Gap)(g), 0.0, 1});
          continue;
        }
        float d = sl(f, g).phase - sl(f, g - 1).phase;
        // Phases wrap at 360 degrees: from 350 to 10 the difference is -340, which becomes an
        // increment of 20.
        if (d < 0) d += 360;
        // The flag is that of the later gap; the earlier gap's status is not consulted.
        q.points.push_back({f, g + 1, (*in.Gap)(g), d, StatusFlag(sl(f, g))});
      }
    }
    q.bottomTitle = QStringLiteral("Gap, mm");
    q.leftTitle = QStringLiteral("SensorLevel Phase Increment");
  }
  out.passes.push_back(std::move(q));
}

// One curve per gap over frequency, with the set number equal to the gap. Gap 0 is left out here;
// the transducer graph draws it.
void SensorLossGraph(const GridGraphInputs& in, GridGraphs& out) {
  const Extent e = ExtentOf(in, {{in.Freq}, {nullptr, in.Gap}, {nullptr, nullptr, in.SensorLoss}});
  GraphPass p = Start("graSensorLoss", "SensorLoss", e);
  if (p.drawn) {
    const auto& loss = *in.SensorLoss;
    p.numPoints = e.f;
    p.numSets = e.g;
    for (int g = 1; g <= e.g; ++g) {
      p.legends.push_back({g, in.param == GridParam::CVI ? CviGapLegend(g, " CVI") : GapLegend((*in.Gap)(g))});
      p.chartOption = in.param == GridParam::CVI ? 1 : 0;
      for (int f = 1; f <= e.f; ++f)
        p.points.push_back({g, f, (*in.Freq)(f), loss(f, g).magnitude, StatusFlag(loss(f, g))});
    }
  }
  out.passes.push_back(std::move(p));
}

// The grid's parameter decides which way the matrix is read: a CVI grid gets a curve per gap over
// frequency, any other grid a curve per frequency over gap.
void ColloidLossGraph(const GridGraphInputs& in, GridGraphs& out) {
  const Extent e = ExtentOf(in, {{in.Freq}, {nullptr, in.Gap}, {nullptr, nullptr, in.ColloidLoss}});
  GraphPass p = Start("graColloidLoss", "ColloidLoss", e);
  if (p.drawn) {
    const auto& loss = *in.ColloidLoss;
    if (in.param == GridParam::CVI) {
      // Without an electroacoustic gap the first gap is not a colloid measurement.
      p.numSets = e.g;
      p.numPoints = e.f;
      // Set numbers stay equal to gap numbers, so when the loop starts at 2, set 1 is counted in
      // numSets but gets no legend or points.
      for (int g = in.IC6 == 0 ? 2 : 1; g <= e.g; ++g) {
        p.legends.push_back({g, QStringLiteral("CVI")});
        for (int f = 1; f <= e.f; ++f)
          p.points.push_back({g, f, (*in.Freq)(f), loss(f, g).magnitude, StatusFlag(loss(f, g))});
        // The title must be given here, since the axis table calls this graph's bottom axis a gap.
        p.bottomTitle = QStringLiteral("Frequency, MHz");
      }
    } else {
      p.numSets = e.f;
      p.numPoints = e.g;
      for (int f = 1; f <= e.f; ++f) {
        p.legends.push_back({f, FreqLegend((*in.Freq)(f))});
        for (int g = 1; g <= e.g; ++g)
          p.points.push_back({f, g, (*in.Gap)(g), loss(f, g).magnitude, StatusFlag(loss(f, g))});
        p.bottomTitle = QStringLiteral("Gap, mm");
      }
    }
  }
  out.passes.push_back(std::move(p));
}

// Draws the values at gap index 0 of the colloid loss over frequency, as attenuation or as dynamic
// mobility. Four sets are always laid out: measured, error, fit and an empty fourth.
void AttenuationGraph(const GridGraphInputs& in, GridGraphs& out) {
  const GridGraphSwitches& sw = in.sw;
  const bool online = (in.optionsStartup & kOnline) != 0;
  // Outside attenuation grids there is no fit, and the null pointer keeps ExtentOf from asking for
  // one. Online grids take their own array in its place.
  const rt::Array<float>* fit =
      in.param != GridParam::Attenuation ? nullptr : online ? in.OnlineAttenuation : in.AttenuationFit;
  const Extent e = ExtentOf(in, {{in.Freq}, {fit}, {nullptr, nullptr, in.ColloidLoss}});
  GraphPass p = Start("graColloidAttenuation", "ColloidAttenuation", e);
  p.drawn = p.drawn && (sw.attenuation || sw.relativeDynamicMobility);
  if (!p.drawn) {
    // A graph that is switched off does not report short arrays, as nothing was cut from it.
    p.shortArrays = false;
    out.passes.push_back(std::move(p));
    return;
  }
  if (sw.attenuation) p.leftTitle = QStringLiteral("Attenuation db/cm/MHz");
  // Comes second, so the mobility title wins when both switches are on.
  if (sw.relativeDynamicMobility) p.leftTitle = QStringLiteral("Dynamic mobility * 1E-6");
  p.numSets = 4;
  const int colours[] = {12, 12, 1, 1}, styles[] = {13, 3, 12, 12};
  for (int k = 1; k <= 4; ++k) p.colours.push_back({k, colours[k - 1]}), p.styles.push_back({k, styles[k - 1]});
  p.numPoints = e.f;
  p.legends = {{1, QStringLiteral("Measured")},
               {2, QStringLiteral("Estimated Error")},
               {3, sw.showPolynomialFit ? QStringLiteral("Polynomial fit") : QString()}};
  p.chartOption = 0;
  const auto& loss = *in.ColloidLoss;
  const bool att = in.param == GridParam::Attenuation;
  for (int f = 1; f <= e.f; ++f) {
    const GridPoint& r = loss(f, 0);
    const int s = StatusFlag(r);
    const double x = (*in.Freq)(f);
    // Values of other grids are divided by a million: a magnitude of 2500000 is plotted as 2.5.
    p.points.push_back({1, f, x, att ? double(r.magnitude) : double(r.magnitude) / 1000000.0, s});
    p.points.push_back({2, f, x, att ? double(r.SN) : 0.0, s});
    // Online, the fit's values are handed over but flagged as missing, whatever the polynomial
    // switch says. Otherwise the switch decides whether the fit is seen.
    if (att && online)
      p.points.push_back({3, f, x, (*fit)(f), 1});
    else if (att)
      p.points.push_back({3, f, x, (*fit)(f), sw.showPolynomialFit ? 0 : 1});
    else
      p.points.push_back({3, f, x, 0.0, 1});
    // The fourth set has neither x nor y and is flagged as missing at every frequency.
    p.points.push_back({4, f, std::nullopt, std::nullopt, 1});
  }
  p.graphType = sw.diffractionCal || sw.fixedGapCal ? kPointsAlone : kLines;
  out.passes.push_back(std::move(p));
}

// Plots each point's SN, a curve per frequency, against the gap or, with residualVsPhase, against
// the sensor level's phase. The average over the frequencies goes into the overlay.
void ResidualGraph(const GridGraphInputs& in, GridGraphs& out) {
  const GridGraphSwitches& sw = in.sw;
  // The sensor level is needed only as the phase axis; left null, an undimensioned sensor level
  // does not stop the plot against gap.
  const Array2D<GridPoint>* phases = sw.residualVsPhase ? in.SensorLevel : nullptr;
  const Extent e = ExtentOf(in, {{in.Freq}, {nullptr, in.Gap}, {nullptr, nullptr, in.ColloidLoss},
                                 {nullptr, nullptr, phases}});
  GraphPass p = Start("graLossResidual", "Residuals plot", e);
  if (p.drawn) {
    const auto& loss = *in.ColloidLoss;
    p.numPoints = e.g;
    p.numSets = e.f;
    if (sw.residualVsPhase) {
      p.graphType = kPointsAlone;
      p.graphStyle = 1;
      p.display1 = 2;
      p.display2 = 2;
      p.xMin = 0;
      p.xMax = 360;
      p.bottomTitle = QStringLiteral("Phase, degrees");
    } else {
      p.graphType = sw.residualDataPlusAvg ? kPointsAlone : kLines;
      p.overlayType = sw.residualDataPlusAvg ? 2 : 0;
      p.graphStyle = 1;
      p.display2 = 0;
      // The axis runs between the first and last gap, ordered by size because the gaps may be
      // listed from large to small. Without gaps the limits stay unset.
      if (e.g >= 1) {
        const double a = (*in.Gap)(1), b = (*in.Gap)(e.g);
        p.xMin = std::min(a, b);
        p.xMax = std::max(a, b);
      }
      p.bottomTitle = QStringLiteral("gap, mm");
    }
    for (int f = 1; f <= e.f; ++f) {
      p.legends.push_back({f, FreqLegend((*in.Freq)(f))});
      for (int g = 1; g <= e.g; ++g) {
        const double x = sw.residualVsPhase ? double((*in.SensorLevel)(f, g).phase) : double((*in.Gap)(g));
        p.points.push_back({f, g, x, loss(f, g).SN, StatusFlag(loss(f, g))});
      }
    }
    // The average residual of each gap over its good frequencies, kept even when not shown.
    for (int g = 1; g <= e.g; ++g) {
      // Only points with a flag of 0 count: residuals 0.2 and 0.4 with a third point flagged
      // average to 0.3. A gap without a good point gets 0 flagged as missing, which also avoids a
      // division by zero.
      double sum = 0;
      int count = 0;
      for (int f = 1; f <= e.f; ++f)
        if (StatusFlag(loss(f, g)) == 0) sum += loss(f, g).SN, ++count;
      p.overlay.push_back(count > 0 ? GraphOverlaySpec{g, sum / count, 0} : GraphOverlaySpec{g, 0, 1});
    }
  }
  out.passes.push_back(std::move(p));
}

// Reads the sensor loss at gap index 0 and splits it into a measured and an estimated curve by the
// point's status.
void TransducerLossGraph(const GridGraphInputs& in, GridGraphs& out) {
  const Extent e = ExtentOf(in, {{in.Freq}, {nullptr, nullptr, in.SensorLoss}});
  GraphPass p = Start("GraTransducerLoss", "TransducerLoss", e);
  p.drawn = p.drawn && in.sw.transducerLoss;
  if (p.drawn) {
    p.numSets = 3;
    p.numPoints = e.f;
    p.legends = {{1, QStringLiteral("Measured")}, {2, QStringLiteral("Model")}, {3, QStringLiteral("Estimated")}};
    for (int f = 1; f <= e.f; ++f) {
      const GridPoint& r = (*in.SensorLoss)(f, 0);
      const double x = (*in.Freq)(f);
      const bool estimated = (r.status & GridStatus::PiezoTableLoss) != 0;
      // The mask covers the low twelve status bits except 0x400, so a point with only that bit set
      // still counts as measured.
      p.points.push_back({1, f, x, r.magnitude, (r.status & 0xBFF) != 0 ? 1 : 0});
      // The model set gets its x values here but no y.
      p.points.push_back({2, f, x, std::nullopt, 0});
      // Repeats the measured magnitude, shown only where the status carries PiezoTableLoss.
      p.points.push_back({3, f, x, r.magnitude, estimated ? 0 : 1});
    }
  } else {
    p.shortArrays = false;
  }
  out.passes.push_back(std::move(p));
}

// Adds three passes. Colloid and residual phase share one extent and one loop, so they are drawn
// or left out together; transducer phase has its own extent and does not depend on them or on the
// gap list.
void PhaseGraphs(const GridGraphInputs& in, GridGraphs& out) {
  const Extent e = ExtentOf(in, {{in.Freq}, {nullptr, in.Gap}, {nullptr, nullptr, in.ColloidLoss}});
  GraphPass p = Start("graColloidPhase", "ColloidPhase", e);
  GraphPass q = Start("graResidualPhase", "ResidualPhase", e);
  if (e.usable) {
    const auto& loss = *in.ColloidLoss;
    for (GraphPass* r : {&p, &q}) r->numSets = e.f, r->numPoints = e.g;
    for (int f = 1; f <= e.f; ++f) {
      const QString legend = FreqLegend((*in.Freq)(f));
      p.legends.push_back({f, legend});
      q.legends.push_back({f, legend});
      // Millimetres times megahertz needs the factor 1000 to match metres per second: 3 mm at 5
      // MHz and 1500 m/s is 1000 * 3 * 5 / 1500 = 10 wavelengths.
      for (int g = 1; g <= e.g; ++g) {
        // The gap in wavelengths of sound at the window's phase-graph speed.
        const double waves = 1000.0 * double((*in.Gap)(g)) * double((*in.Freq)(f)) / double(in.PhaseGraphSoundSpeed);
        p.points.push_back({f, g, waves, loss(f, g).phase, StatusFlag(loss(f, g))});
        // The residual graph plots CGDelayOptimum over the gap in millimetres, with the same flag
        // as the phase point.
        q.points.push_back({f, g, (*in.Gap)(g), loss(f, g).CGDelayOptimum, StatusFlag(loss(f, g))});
      }
    }
  }
  out.passes.push_back(std::move(p));
  out.passes.push_back(std::move(q));

  const Extent t =
      ExtentOf(in, {{in.Freq}, {nullptr, nullptr, in.SensorLoss}, {nullptr, nullptr, in.SensorLevel}});
  GraphPass r = Start("graTransducerPhase", "TransducerPhase", t);
  if (r.drawn) {
    r.numSets = 1;
    r.numPoints = t.f;
    // The phase comes from the sensor loss and the flag from the sensor level, both at gap index
    // 0, which is why the extent asks for both matrices.
    for (int f = 1; f <= t.f; ++f)
      r.points.push_back({1, f, (*in.Freq)(f), (*in.SensorLoss)(f, 0).phase, StatusFlag((*in.SensorLevel)(f, 0))});
  }
  out.passes.push_back(std::move(r));
}

// One curve of the phase member at gap index 0, which the title calls sound speed or mobility
// phase. Velocity takes precedence when both switches are on.
void SoundSpeedGraph(const GridGraphInputs& in, GridGraphs& out) {
  const GridGraphSwitches& sw = in.sw;
  const Extent e = ExtentOf(in, {{in.Freq}, {nullptr, nullptr, in.ColloidLoss}});
  GraphPass p = Start("graColloidSoundSpeed", "SoundSpeed", e);
  // The title is given before the graph's condition is tested.
  p.leftTitle = sw.velocity ? QStringLiteral("Sound speed, m/s") : QStringLiteral("Dyn. mobility phase, deg");
  p.drawn = p.drawn && (sw.velocity || sw.dynMobPhase);
  if (p.drawn) {
    p.numSets = 1;
    p.numPoints = e.f;
    p.legends = {{1, QStringLiteral("Measured")}};
    for (int f = 1; f <= e.f; ++f) {
      const GridPoint& r = (*in.ColloidLoss)(f, 0);
      // Status is honoured only for sound speed; as mobility phase every point is flagged as good.
      p.points.push_back({1, f, (*in.Freq)(f), r.phase, sw.velocity ? StatusFlag(r) : 0});
    }
  } else {
    p.shortArrays = false;
  }
  out.passes.push_back(std::move(p));
}

// A curve per frequency over the gap, for attenuation grids only. The times come from the sensor
// level, while the colloid loss decides which frequencies and points are usable.
void TimeOfFlightGraph(const GridGraphInputs& in, GridGraphs& out) {
  const Extent e = ExtentOf(in, {{in.Freq}, {nullptr, in.Gap}, {nullptr, nullptr, in.SensorLevel},
                                 {nullptr, nullptr, in.ColloidLoss}});
  GraphPass p = Start("graTimeofFlight", "TOF", e);
  p.drawn = p.drawn && in.param == GridParam::Attenuation;
  if (!p.drawn) {
    p.shortArrays = false;
    out.passes.push_back(std::move(p));
    return;
  }
  const auto& loss = *in.ColloidLoss;
  p.numPoints = e.g;
  int n = 0;
  for (int f = 1; f <= e.f; ++f) {
    // The flags at gap index 0 rule out a whole frequency. Sets are numbered by n and not by f, so
    // they stay without holes: if frequency 1 of 3 is ruled out, 2 and 3 become sets 1 and 2.
    if ((loss(f, 0).flags & kNoTimeOfFlight) != 0) continue;
    ++n;
    p.legends.push_back({n, FreqLegend((*in.Freq)(f))});
    for (int g = 1; g <= e.g; ++g) {
      const bool unusable = (loss(f, g).flags & kNoTimeOfFlight) != 0 || StatusFlag(loss(f, g)) != 0;
      // The stored value is ten times the plotted one: 125 is drawn as 12.5.
      p.points.push_back({n, g, (*in.Gap)(g), double((*in.SensorLevel)(f, g).CGDelayOptimum) / 10.0, unusable ? 1 : 0});
    }
  }
  // No frequency qualifies: no sets, so the previous grid's curves do not stand under this one.
  p.numSets = n;
  out.passes.push_back(std::move(p));
}

}  // namespace

namespace {

struct Titles {
  const char* graph;
  const char* bottom;
  const char* left;
};
// The names must match those given to Start letter for letter, including the capital in
// "GraTransducerLoss"; a graph not found here gets no titles from the table.
const Titles kAxes[] = {
    {"graSensorLevel", "Frequency, MHz", "Sensor level, dBm"},
    {"graSensorLevelPhase", "Gap, mm", "SensorLevel Phase Increment"},
    {"graSensorLoss", "Frequency, MHz", "Sensor loss, dB"},
    {"graColloidLoss", "Gap, mm", "Colloid loss, dB"},
    {"graColloidAttenuation", "Frequency, MHz", "Attenuation db/cm/MHz"},
    {"graLossResidual", "gap, mm", "Residual, dB"},
    {"GraTransducerLoss", "Frequency, MHz", "Transducer loss, dB"},
    {"graColloidPhase", "Gap, wavelengths", "Phase, degrees"},
    {"graResidualPhase", "Gap, mm", "Phase residual, degrees"},
    {"graTransducerPhase", "Frequency, MHz", "Transducer phase, degrees"},
    {"graColloidSoundSpeed", "Frequency, MHz", "Sound speed, m/s"},
    {"graTimeofFlight", "Gap, mm", "Time of flight, \u00b5s"},
};

// Every graph drawn says what its axes count; the graphs whose rules title them keep theirs.
void NameTheAxes(GridGraphs& out) {
  for (GraphPass& p : out.passes) {
    if (!p.drawn) continue;
    const GraphAxisTitles t = AxisTitlesOf(p.graph);
    // A title set by the graph's own function is kept, so the CVI form of the colloid loss graph
    // still reads as frequency.
    if (!p.bottomTitle) p.bottomTitle = t.bottom;
    if (!p.leftTitle) p.leftTitle = t.left;
  }
}

}  // namespace

// The titles are read as UTF-8 because of the micro sign in the last entry. A name that is not in
// the table returns empty titles.
GraphAxisTitles AxisTitlesOf(const QString& graph) {
  for (const Titles& a : kAxes)
    if (graph == QLatin1String(a.graph)) return {QString::fromUtf8(a.bottom), QString::fromUtf8(a.left)};
  return {};
}

// The calls fix the order of the passes in the result, so a new graph put between them shifts
// those after it.
GridGraphs ComputeGridGraphs(const GridGraphInputs& in) {
  GridGraphs out;
  SensorLevelGraph(in, out);
  SensorLossGraph(in, out);
  ColloidLossGraph(in, out);
  AttenuationGraph(in, out);
  ResidualGraph(in, out);
  TransducerLossGraph(in, out);
  // Colloid phase, residual phase and transducer phase, in the table's order.
  PhaseGraphs(in, out);
  SoundSpeedGraph(in, out);
  TimeOfFlightGraph(in, out);
  // Has to follow the graph functions, since it goes through the passes they have added.
  NameTheAxes(out);
  return out;
}
