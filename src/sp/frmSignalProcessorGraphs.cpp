// The extra display of the signal-processor window: the polar plot, its histogram, the time
// plots and the attenuator steps, in the area its Test-menu item widens the window to show.
#include <QPushButton>

#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "sp/SpPointChart.h"
#include "sp/SpState.h"
#include "sp/diagnostics/SpHistogramChart.h"
#include "sp/diagnostics/TestCommand.h"
#include "sp/frmSignalProcessor.h"

namespace {

// The same growth goes into both window widths and into the left of each chart, so the charts
// always start just past the narrow window's edge. The leftmost, Graph2, begins at 6690 against a
// narrow width of 6650, and the rightmost, GraRelay, ends at 11145 + 3390 = 14535, inside the wide
// 14700.
constexpr int kGrow = frmSignalProcessor::kOutputGrowth;
constexpr int kNarrowWidth = 6650 + kGrow;
constexpr int kWideWidth = 14700 + kGrow;

// One chart's object name, axis titles and place in twips. The name is also the key by which
// pointChart finds the chart again, and a null tip means that no tooltip is set.
struct ChartPlace {
  const char* name;
  const char* xTitle;
  const char* yTitle;
  const char* tip;
  int left, top, width, height;
};
const ChartPlace kPointCharts[] = {
    {"Graph1", "Sine", "Cosine", nullptr, 6720 + kGrow, 75, 4335, 4815},
    {"Graph3", "", "Magnitude, V", "Magnitude of received signal vs time", 6735 + kGrow, 120, 4335, 2295},
    {"Graph4", "", "Phase", "Phase of received signal vs time", 6705 + kGrow, 2490, 4335, 2415},
    {"GraRelay", "att K#", "delta db", nullptr, 11145 + kGrow, 105, 3390, 4800},
};
// The four charts a new record clears, in their order.
const char* const kRecordCharts[] = {"Graph1", "Graph3", "Graph4", "GraRelay"};

}  // namespace

void frmSignalProcessor::buildResultGraphs() {
  for (const ChartPlace& c : kPointCharts) {
    auto* chart = new SpPointChart(c.name, c.xTitle, c.yTitle, client());
    ui::setTwipsGeometry(chart, c.left, c.top, c.width, c.height);
    if (c.tip) chart->setToolTip(c.tip);
  }
  // The histogram covers the same ground as the polar plot and the two time plots, so one view at
  // a time can be shown there. GraRelay starts further right, at 11145, and stays clear of them.
  auto* histogram = new SpHistogramChart("Graph2", client());
  histogram->setToolTip("Histogram of received signal");
  ui::setTwipsGeometry(histogram, 6690 + kGrow, 60, 4335, 4815);
  // Shown at load: the polar plot and the attenuator steps.
  for (const char* hidden : {"Graph2", "Graph3", "Graph4"}) findChild<QWidget*>(hidden)->hide();
  ui::onClick(button("Command1"), [this] { Command1_Click(); });
  ui::onClick(button("Command2"), [this] { Command2_Click(); });
  ui::onClick(button("Command3"), [this] { Command3_Click(); });
  ui::onClick(button("Command4"), [this] { Command4_Click(); });
}

// The lookup goes by object name and type together. A chart that is not there raises
// ErrObjectVariable, which is why callers use the result without a null check.
SpPointChart* frmSignalProcessor::pointChart(const QString& name) const {
  auto* chart = findChild<SpPointChart*>(name);
  if (!chart) rt::Raise(rt::ErrObjectVariable);
  return chart;
}

SpHistogramChart* frmSignalProcessor::histogramChart() const {
  auto* chart = findChild<SpHistogramChart*>("Graph2");
  if (!chart) rt::Raise(rt::ErrObjectVariable);
  return chart;
}

// GraRelay is not switched here, so it stays in view beside whichever of the other charts is
// chosen.
void frmSignalProcessor::setChartsShown(bool polar, bool histogram, bool magnitude, bool phase) {
  pointChart("Graph1")->setVisible(polar);
  histogramChart()->setVisible(histogram);
  pointChart("Graph3")->setVisible(magnitude);
  pointChart("Graph4")->setVisible(phase);
}

// Graph2 is not among the charts cleared. The time origin is set after the clearing, so the time
// plots and their zero start afresh together.
void frmSignalProcessor::startNewRecord(const QString& procedure) {
  for (const char* name : kRecordCharts) Step(kSpObjectName, procedure, [&] { pointChart(name)->clearToOnePoint(); });
  Step(kSpObjectName, procedure, [&] { TimePlotOrigin = clk::Now(); });
}

void frmSignalProcessor::mnuTPolarDisplay_Click() {
  const TestRun run(*this, QStringLiteral(".mnuTPolarDisplay_Click"));
  // Taken once before anything changes, so both branches alter the width alone and keep the
  // position and height found here.
  const QRect g = ui::twipsGeometry(this);
  if (ticked("mnuTPolarDisplay")) {
    // Narrowing returns before startNewRecord, so the plotted points are left alone; it is the
    // next widening that clears them.
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTPolarDisplay", false); });
    run.step([&](frmSignalProcessor& w) { w.setTwipsGeometry(g.left(), g.top(), kNarrowWidth, g.height()); });
    return;
  }
  run.step([](frmSignalProcessor& w) { w.setTicked("mnuTPolarDisplay", true); });
  run.step([&](frmSignalProcessor& w) { w.setTwipsGeometry(g.left(), g.top(), kWideWidth, g.height()); });
  // Widened where it stood, it may reach past the screen's edge.
  run.step([](frmSignalProcessor& w) { ui::keepOnScreen(&w); });
  startNewRecord(run.procedure());
}

void frmSignalProcessor::Command1_Click() {
  const TestRun run(*this, QStringLiteral(".Command1_Click"));
  ResultHistogram h;
  // The bins are computed from the points the polar plot holds now, using the bin counts the
  // histogram chart already has. The result tells whether h was filled.
  bool built = run.step([&](frmSignalProcessor& w) {
    h = BuildHistogram(w.pointChart("Graph1")->writtenPoints(), w.histogramChart()->counts());
  });
  // The view changes to the histogram even when the building failed; in that case the chart is
  // shown as it was before.
  run.step([](frmSignalProcessor& w) { w.setChartsShown(false, true, false, false); });
  if (!built) return;
  // Copied out first, because the next step moves h away and its fields should not be read after
  // that.
  const int leftOut = h.leftOut;
  run.step([&](frmSignalProcessor& w) { w.histogramChart()->setHistogram(std::move(h)); });
  if (leftOut > 0)
    run.step([&] {
      ClearSpStatusLine();
      PrintSpStatusLine(rt::StrInt(leftOut) + " points lie beyond the histogram's bins and are not counted");
    });
}

void frmSignalProcessor::Command2_Click() { setChartsShown(true, false, false, false); }
// Magnitude and phase are shown as a pair, one above the other: Graph3 ends at 120 + 2295 = 2415
// and Graph4 begins at 2490.
void frmSignalProcessor::Command3_Click() { setChartsShown(false, false, true, true); }
void frmSignalProcessor::Command4_Click() { startNewRecord(QStringLiteral(".Command4_Click")); }
