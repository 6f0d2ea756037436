// The grid window's redraw: its switches read, the graphs worked out from the arrays and
// written into the charts, then the maps.
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <algorithm>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "gridview/GridGraphs.h"
#include "state/gridview/GridViewState.h"
#include "gridview/frmGrid.h"
#include "platform/Chart.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"

namespace {

// Only what the pass gives is set; the chart keeps the rest.
void WritePass(ui::Chart& c, const GraphPass& p) {
  if (p.bottomTitle) c.setBottomTitle(*p.bottomTitle);
  if (p.leftTitle) c.setLeftTitle(*p.leftTitle);
  // A pass that isn't drawn still gets its titles onto the chart. Data, styles and the draw mode
  // then stay as the last drawn pass left them.
  if (!p.drawn) return;
  if (p.numPoints) c.setNumPoints(*p.numPoints);
  if (p.numSets) c.setNumSets(*p.numSets);
  // Auto-increment stays off because each write below selects its own set and point, and x, value
  // and flag must all land on the same point.
  c.setAutoInc(0);
  // setThisSet is a cursor: the colour, pattern and legend calls apply to the set selected last,
  // so each pair must select before it writes.
  for (const auto& [set, code] : p.colours) c.setThisSet(set), c.setColorData(code);
  for (const auto& [set, code] : p.styles) c.setThisSet(set), c.setPatternData(code);
  for (const auto& [set, text] : p.legends) c.setThisSet(set), c.setLegendText(text);
  if (p.chartOption) c.setChartOption(*p.chartOption);
  if (p.graphType) c.setGraphType(*p.graphType);
  if (p.graphStyle) c.setGraphStyle(*p.graphStyle);
  if (p.display1) c.setDisplayCode(1, *p.display1);
  if (p.display2) c.setDisplayCode(2, *p.display2);
  if (p.overlayType) c.setOverlayType(*p.overlayType);
  if (p.xMin) c.setXAxisMin(*p.xMin);
  if (p.xMax) c.setXAxisMax(*p.xMax);
  for (const GraphPointSpec& pt : p.points) {
    c.setThisSet(pt.set);
    c.setThisPoint(pt.point);
    // An absent x or value is not written at all, while the flag is written for every point.
    if (pt.x) c.setXPosData(*pt.x);
    if (pt.value) c.setGraphData(*pt.value);
    c.setPointFlag(pt.flag);
  }
  for (const GraphOverlaySpec& o : p.overlay) {
    c.setThisPoint(o.point);
    c.setOverlayData(o.value);
    c.setOverlayFlag(o.flag);
  }
  // Comes after all the writes, so the chart is switched to this mode only once it holds the
  // complete pass.
  c.setDrawMode(3);
}

// Spectra over frequencies that span a decade read on a log axis; gaps, phases and
// wavelengths stay linear.
bool LogFrequencyAxis(const QString& graph, const GridGraphInputs& in) {
  static const QStringList overFrequency = {"graSensorLevel",     "graSensorLoss",         "GraTransducerLoss",
                                            "graTransducerPhase", "graColloidAttenuation", "graColloidSoundSpeed"};
  // graColloidLoss joins the list only for a CVI grid; for other grid types it keeps a linear
  // axis.
  if (!overFrequency.contains(graph) && !(graph == QLatin1String("graColloidLoss") && in.param == GridParam::CVI))
    return false;
  // The loop below reads elements 1 to fnum, so the array must cover that range. A single
  // frequency has no span to judge.
  if (!in.Freq || !in.Freq->dimensioned() || in.fnum < 2 || in.Freq->lbound() > 1 || in.Freq->ubound() < in.fnum)
    return false;
  float lo = (*in.Freq)(1), hi = lo;
  for (int f = 2; f <= in.fnum; ++f) lo = std::min(lo, (*in.Freq)(f)), hi = std::max(hi, (*in.Freq)(f));
  // The lowest frequency must be above zero, since a logarithm needs a positive value. From 3 to
  // 99 the axis is logarithmic, as 99 >= 30; from 10 to 99 it stays linear, as 99 < 100.
  return lo > 0 && hi >= 10 * lo;
}

}  // namespace

void frmGrid::PlotArrays() {
  const QString procedure = QStringLiteral("PlotArrays");
  gSubtask = QStringLiteral("Begin routine");
  GridGraphInputs in;
  Step(objectName(), procedure, [&] {
    in.param = ThisGrid.param;
    in.fnum = ThisGrid.fnum;
    in.gnum = ThisGrid.gnum;
    // The inputs point at the live arrays instead of copying them, so these must not change until
    // ComputeGridGraphs and LogFrequencyAxis have read them.
    in.Freq = &Freq;
    in.Gap = &Gap;
    in.SensorLevel = &SensorLevel;
    in.SensorLoss = &arrays.SensorLoss;
    in.ColloidLoss = &arrays.ColloidLoss;
    in.AttenuationFit = &arrays.ModelColloidAttenuation;
    in.OnlineAttenuation = &OnlineAttenuation;
    in.PhaseGraphSoundSpeed = PhaseGraphSoundSpeed;
    in.GivenSoundSpeed = GivenSoundSpeed;
    in.optionsStartup = gOptionsStartup;
    GridGraphSwitches& sw = in.sw;
    // The View menu items act as switches through their enabled state, not their check marks; only
    // the polynomial fit goes by a check mark.
    sw.attenuation = menu("mnuVAttenuation")->isEnabled();
    sw.relativeDynamicMobility = menu("mnuVRelativeDynamicMobility")->isEnabled();
    sw.transducerLoss = menu("mnuVTransducerLoss")->isEnabled();
    sw.velocity = menu("mnuVVelocity")->isEnabled();
    sw.dynMobPhase = menu("mnuVDynMobPhase")->isEnabled();
    sw.showPolynomialFit = menu("mnuTShowPolynomialFit")->isChecked();
    sw.residualVsPhase = ctl<QRadioButton>("OptFraLR1", 1)->isChecked();
    sw.residualDataPlusAvg = ctl<QRadioButton>("OptFraLR2", 1)->isChecked();
    sw.diffractionCal = ctl<QCheckBox>("chkDoDiffractionCal")->isChecked();
    // A partially checked box counts as on here, unlike isChecked() on the line above.
    sw.fixedGapCal = ctl<QCheckBox>("chkCalAcousticFixedGap")->checkState() != Qt::Unchecked;
  });
  Step(objectName(), procedure, [&] { in.IC6 = IC(icx::ElectroAcousticGap); });
  GridGraphs graphs;
  Step(objectName(), procedure, [&] { graphs = ComputeGridGraphs(in); });
  // The computation works on the copy in the inputs and reports through this flag that it fell
  // back to a default. Writing 1500 back keeps the shared value in line with what was drawn.
  if (graphs.givenSoundSpeedDefaulted) GivenSoundSpeed = 1500;
  QStringList shortGraphs;
  QString firstShortStep;
  for (const GraphPass& p : graphs.passes) {
    gSubtask = p.subtask;
    // Must run before the append below, because an empty list is what marks this pass as the first
    // short one.
    if (p.shortArrays && shortGraphs.isEmpty()) firstShortStep = p.subtask;
    if (p.shortArrays) shortGraphs << p.graph;
    Step(objectName(), procedure, [&] {
      ui::Chart* c = chart(p.graph);
      if (!c) rt::Raise(rt::ErrObjectVariable);
      // The axis scale is chosen before WritePass, which ends by setting the draw mode.
      if (p.drawn) c->setXAxisLog(LogFrequencyAxis(p.graph, in));
      WritePass(*c, p);
    });
  }
  QStringList shortMaps;
  QString firstShortMapStep;
  PlotMaps(shortMaps, firstShortMapStep);
  // Arrays shorter than the grid: one report for the whole redraw, not one per point.
  if (shortGraphs.isEmpty() && !shortMaps.isEmpty()) firstShortStep = firstShortMapStep;
  // Graphs come first in the list, and the step of the first short graph is the one reported; a
  // map's step is used only when no graph was short.
  shortGraphs << shortMaps;
  if (!shortGraphs.isEmpty()) {
    gSubtask = firstShortStep;
    ReportError(objectName(), procedure, rt::ErrSubscript,
                QStringLiteral("Subscript out of range: the arrays hold fewer points than the grid; drawn over the "
                               "points they hold: ") +
                    shortGraphs.join(QStringLiteral(", ")),
                gSubtask);
  }
}
