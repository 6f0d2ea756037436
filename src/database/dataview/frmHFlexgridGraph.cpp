// The Data View's hand-over to the run-plot window: the marked experiments' measurements
// become its records, all of them selected, and the first record's kind chooses the graph
// that PLOT draws before the click returns.
#include <QComboBox>
#include <QListWidget>

#include "core/ErrorReport.h"
#include "database/dataview/frmHFlexgrid.h"
#include "platform/NumberForms.h"
#include "platform/Hourglass.h"
#include "platform/RuntimeError.h"
#include "plots/FrmRunPlot.h"
#include "plots/PlotErrors.h"

namespace {

// The choice by the first record's kind: the graph entry and the legend and axis entries.
struct GraphChoice {
  int graph;
  int legend, legendExt, xAxis, yAxis;
  bool tickPsd;
};

std::optional<GraphChoice> ChoiceOf(int16_t rel, const QVariant& dispersedPhase) {
  if (rel & 1) {
    if (dispersedPhase.isNull() || dispersedPhase.toString() == QLatin1String(" none")) return GraphChoice{1, 10, 1, 0, 1, false};
    return GraphChoice{0, 10, 1, 0, 1, true};
  }
  if (rel & 2) return GraphChoice{2, 10, 1, 0, 1, false};
  if (rel & 4) return GraphChoice{3, 10, 10, 199, 2, false};
  return std::nullopt;
}

}  // namespace

void frmHFlexgrid::handOverToRunPlot() {
  gSubtask = QStringLiteral("Starting zq_graph.exe");
  ui::Hourglass busy;
  QuietStep([this] { MakeExperimentQuery(); });
  if (FirstSelectedExperiment.isEmpty() || !selection_) return;
  const dbaccess::RecordSource source = dataview::AnalysisRecordSource(*selection_);
  FrmRunPlot* w = nullptr;
  QuietStep([&] {
    w = &ui::Forms::get<FrmRunPlot>();
    w->showAt(500, 500);
  });
  if (!w) return;
  using List = FrmRunPlot::List;
  QuietStep([&] { w->selectEntry(List::Field, 2); });
  QuietStep([&] { w->takeRecordSource(source.sql, source.values); });
  QuietStep([&] {
    w->setQueryText(QStringLiteral("DataView Selection"));
    w->setSubtitle(w->cmbQuery()->currentText());
  });
  QuietStep([&] { w->fillRecordLabels(QStringLiteral("measurement date")); });
  QuietStep([&] {
    for (int i = 0; i < w->lstRecordSelect()->count(); ++i) w->selectEntry(List::Record, i);
  });
  std::optional<GraphChoice> choice;
  QuietStep([&] {
    db::RecordSet& rs = w->state().DataTitle;
    rs.moveFirst();
    const QVariant rel = rs.field(QStringLiteral("Rel"));
    if (rel.isNull()) return;
    choice = ChoiceOf(rt::CInt(plots::Number(rel)), rs.field(QStringLiteral("Dispersed Phase")));
  });
  if (choice) {
    if (choice->tickPsd) QuietStep([&] { w->setCurveTicked(8, true); });
    // An entry a list lacks leaves that list as it was.
    w->selectEntry(List::Graph, choice->graph);
    w->selectEntry(List::Legend, choice->legend);
    w->selectEntry(List::LegendExt, choice->legendExt);
    w->selectEntry(List::XAxis, choice->xAxis);
    w->selectEntry(List::YAxis, choice->yAxis);
    QuietStep([&] { w->pressPlot(); });
  }
  QuietStep([&] { w->show(); });
}
