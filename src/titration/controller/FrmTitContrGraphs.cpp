// The titration window's graphs, its View, Options and Test menus and its Print item.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDynamicPropertyChangeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"
#include "titration/controller/FrmTitContr.h"

namespace {

const QString kWindow = QStringLiteral("FrmTitContr");
// Both Activate handlers tell normal from enlarged by comparing a graph's height with this exact
// figure, so the graphs' height on the form has to stay equal to it.
constexpr int kGraphHeight = 3375;
constexpr int kGraphEnlarged = 7230;

// The chart members the run writes by name on grpZetaPH (its point, its value and how to
// draw), applied to the chart as each is written.
void ApplyChartMember(ui::Chart& graph, const QByteArray& name, const QVariant& v) {
  // DataReset takes no value, but the write still needs a valid one to get through the filter. A
  // name without a branch here does nothing.
  if (name == "DataReset") graph.DataReset();
  else if (name == "NumSets") graph.setNumSets(v.toInt());
  else if (name == "NumPoints") graph.setNumPoints(v.toInt());
  else if (name == "ThisSet") graph.setThisSet(v.toInt());
  else if (name == "ThisPoint") graph.setThisPoint(v.toInt());
  else if (name == "GraphData") graph.setGraphData(v.toDouble());
  else if (name == "XPosData") graph.setXPosData(v.toDouble());
  else if (name == "OverlayGraphData") graph.setOverlayData(v.toDouble());
  else if (name == "DrawMode") graph.setDrawMode(v.toInt());
}

// Keeps other dynamic properties, such as the Tag that counts points, out of the filter's reach. A
// member added here also needs its branch in ApplyChartMember, or a write to it would be cleared
// without any effect.
bool IsChartMember(const QByteArray& name) {
  for (const char* member : {"DataReset", "NumSets", "NumPoints", "ThisSet", "ThisPoint", "GraphData", "XPosData",
                             "OverlayGraphData", "DrawMode"})
    if (name == member) return true;
  return false;
}

}  // namespace

// The run's point is written as chart members on grpZetaPH, which the filter below applies.
void FrmTitContr::StartAnalysedPoint() {
  QWidget* graph = ctl<QWidget>("grpZetaPH");
  // Tag holds the number of the point about to be drawn, and DrawAnalysedPoint raises it by one
  // afterwards. With Tag at 3 the chart gets three points and the third one is selected.
  const int drawn = graph->property("Tag").toInt();
  graph->setProperty("ThisSet", 1);
  // The point count grows before the new point is selected, so the chart already holds the point
  // when ThisPoint names it.
  graph->setProperty("NumPoints", drawn);
  graph->setProperty("ThisPoint", drawn);
}

AnalysedPointWindow::PointBoxes FrmTitContr::AnalysedPointBoxes() {
  return {txtTitMode()->text(), txtReagentVolume()->text(), txtPointNum()->text()};
}

// The position goes to the point that is selected at that moment, so StartAnalysedPoint has to run
// first.
void FrmTitContr::SetAnalysedPointPosition(double x) { ctl<QWidget>("grpZetaPH")->setProperty("XPosData", x); }

void FrmTitContr::DrawAnalysedPoint(const AnalysisResults& r) {
  QWidget* graph = ctl<QWidget>("grpZetaPH");
  // Zeta goes to the main curve and cond to the overlay, both at the selected point. DrawMode
  // follows the two values because the chart acts on each write at once and would otherwise draw
  // without them.
  graph->setProperty("GraphData", double(r.zeta));
  ctl<QLabel>("lblData", 0)->setText(rt::CStrSng(r.zeta));
  graph->setProperty("OverlayGraphData", double(r.cond));
  ctl<QLabel>("lblData", 1)->setText(rt::CStrSng(r.cond));
  graph->setProperty("DrawMode", 3);
  // Tag is not a chart member, so the filter leaves it stored and the next StartAnalysedPoint can
  // read it.
  graph->setProperty("Tag", graph->property("Tag").toInt() + 1);
  ctl<QLabel>("lblData", 2)->setText(rt::CStrSng(r.median));
  ctl<QLabel>("lblData", 3)->setText(rt::CStrSng(r.stdev));
}

void FrmTitContr::AddAnalysedLine(const QString& line) { lstData()->addItem(line); }

QString FrmTitContr::TestSampleVolumeText() { return txtTestSampleVolume()->text(); }

bool FrmTitContr::eventFilter(QObject* watched, QEvent* event) {
  auto* graph = qobject_cast<ui::Chart*>(watched);
  if (!graph || event->type() != QEvent::DynamicPropertyChange) return Form::eventFilter(watched, event);
  const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
  // The event carries only the member's name, so the value is read back from the widget. Clearing
  // the property below sends a second event for the same name, and the invalid value found then
  // ends that nested call.
  const QVariant value = graph->property(name);
  if (!IsChartMember(name) || !value.isValid()) return false;
  // A member is a command, not a value to keep: forgotten at once, so that writing the same
  // value again (the next point's DrawMode 3) acts again.
  graph->setProperty(name, QVariant());
  // Qt does not support exceptions that leave an event handler, so a runtime error is reported
  // here with the chart and member as its source.
  try {
    ApplyChartMember(*graph, name, value);
  } catch (const rt::RuntimeError& e) {
    // The report's procedure reads like "grpZetaPH.DrawMode", which names the write that failed.
    ReportError(kWindow, graph->objectName() + "." + QString::fromLatin1(name), e.number(), e.description(), gSubtask);
  }
  // False lets the event travel on to the chart itself.
  return false;
}

void FrmTitContr::MakeGraph() {
  // Each Step call stands alone: a statement that fails is reported and the ones after it still
  // run.
  const auto step = [](const std::function<void()>& s) { Step(kWindow, "MakeGraph", s); };
  ui::Chart* graph = chart("Graph1");
  step([] { gSubtask = ""; });
  step([graph] {
    graph->setNumSets(1);
    graph->setNumPoints(50);
    graph->setThisSet(1);
  });
  for (int i = 1; i <= graph->NumPoints(); ++i)
    step([&] {
      // The array is drawn back to front: point 1 takes PhError[49] and point 50 takes PhError[0].
      graph->setThisPoint(i);
      graph->setGraphData(double(PhError[size_t(graph->NumPoints() - i)]));
    });
  step([this, graph] {
    // The range comes from the first two set points, and the axis runs equally far below and above
    // zero, so an error of zero lies in the middle.
    const float r = titration::PhErrorRange(CmbSetPoint()->itemText(0), CmbSetPoint()->itemText(1));
    graph->setYAxisMin(-double(r));
    graph->setYAxisMax(double(r));
  });
  step([this, graph] { graph->setColorData(ChkStatusSet()->isChecked() ? 2 : 4); });
  step([graph] { graph->setDrawMode(3); });
}

void FrmTitContr::MakeTitrationGraph() {
  const auto step = [](const std::function<void()>& s) { Step(kWindow, "MakeTitrationGraph", s); };
  ui::Chart* graph = chart("Graph2");
  // Record 0 belongs to the state before the first dose, so three doses give four points, records
  // 0 to 3.
  const int count = DoseNum + 1;
  step([graph, count] {
    gSubtask = "";
    graph->setNumSets(1);
    graph->setNumPoints(count);
  });
  // Read once, so that the titles and every point of this redraw agree on which quantity lies
  // along the bottom.
  const bool vsPh = menu("mnuOPlotvsPh")->isChecked();
  step([this, graph, vsPh] {
    const QString unit = type == titration::TitrationType::Ml ? "ml" : "meq";
    if (vsPh) {
      graph->setLeftTitle(unit);
      graph->setRightTitle("Slope, Meq/pH");
      graph->setOverlayType(2);
      graph->setBottomTitle("pH");
    } else {
      graph->setBottomTitle(unit);
      graph->setRightTitle("");
      graph->setOverlayType(0);
      graph->setLeftTitle("pH");
    }
  });
  step([graph] { graph->setThisSet(1); });
  // The list is rebuilt together with the curve, so its lines match the points. A type without a
  // header starts directly with its first record.
  step([this] {
    lstTitration()->clear();
    if (const auto header = titration::TitrationListHeader(type)) lstTitration()->addItem(*header);
  });
  for (int i = 1; i <= count; ++i) {
    step([graph] { graph->setColorData(1); });
    step([graph, i] { graph->setThisPoint(i); });
    step([&] {
      // A missing record is raised inside the step, so this point is reported and skipped while
      // the loop goes on with the next.
      if (i - 1 >= int(DoseHistory.size()))
        rt::Raise(rt::ErrSubscript, QStringLiteral("The titration has no dose record %1").arg(i - 1));
      const titration::DoseRecord& r = DoseHistory[size_t(i - 1)];
      // The field named meq holds ml in an ml titration, which fits the unit chosen for the axis
      // title.
      graph->setGraphData(double(vsPh ? r.meq : r.pH));
      graph->setXPosData(double(vsPh ? r.pH : r.meq));
      const float slope = titration::TitrationSlope(DoseHistory, i, count);
      // The overlay shows the size of the slope only, while the list line below receives it with
      // its sign.
      graph->setOverlayData(std::fabs(double(slope)));
      lstTitration()->addItem(titration::TitrationListLine(i, r, slope));
    });
  }
  step([graph] { graph->setDrawMode(3); });
}

void FrmTitContr::Graph2_Activate() {
  ui::Chart* graph = chart("Graph2");
  // Any height other than the normal one counts as enlarged, so activating the graph then brings
  // the normal layout back. The enlarged graph starts near the top of the form, so grpZetaPH is
  // hidden while it is there.
  if (ui::twipsGeometry(graph).height() == kGraphHeight) {
    ui::setTwipsTop(graph, 360);
    ui::setTwipsHeight(graph, kGraphEnlarged);
    chart("grpZetaPH")->hide();
  } else {
    ui::setTwipsTop(graph, 3960);
    ui::setTwipsHeight(graph, kGraphHeight);
    chart("grpZetaPH")->show();
  }
}

void FrmTitContr::grpZetaPH_Activate() {
  ui::Chart* graph = chart("grpZetaPH");
  // Decided before the height changes, because the same answer also sets whether Graph2 can be
  // seen. Only the height changes here; the top edge stays.
  const bool enlarge = ui::twipsGeometry(graph).height() == kGraphHeight;
  ui::setTwipsHeight(graph, enlarge ? kGraphEnlarged : kGraphHeight);
  chart("Graph2")->setVisible(!enlarge);
}

// The three View items act as one choice, each showing its right-hand panel.
void FrmTitContr::chooseView(const char* item) {
  struct View {
    const char* item;
    const char* panel;
  };
  // Each row ties a menu item to its panel. A new view needs a row here, or choosing another view
  // would leave its panel on show.
  static const View views[] = {
      {"mnuVData", "lstData"}, {"mnuVSurfaceTitration", "lstTitration"}, {"mnuVDynamicResponse", "FraState"}};
  if (menu(item)->isChecked()) return;
  for (const View& v : views) {
    // The names are compared by their text, since equal literals need not share one address.
    const bool chosen = qstrcmp(v.item, item) == 0;
    menu(v.item)->setChecked(chosen);
    // The chosen item is disabled, so it cannot be clicked again until another view takes over.
    menu(v.item)->setEnabled(!chosen);
    ctl<QWidget>(v.panel)->setVisible(chosen);
  }
}

void FrmTitContr::mnuVData_Click() { chooseView("mnuVData"); }
void FrmTitContr::mnuVSurfaceTitration_Click() { chooseView("mnuVSurfaceTitration"); }
void FrmTitContr::mnuVDynamicResponse_Click() { chooseView("mnuVDynamicResponse"); }

void FrmTitContr::mnuOTestDetails_Click() {
  QAction* item = menu("mnuOTestDetails");
  item->setChecked(!item->isChecked());
  // The width follows the new check state, so the item is toggled first: checked gives the
  // narrower frame.
  ui::setTwipsWidth(ctl<QWidget>("FraState"), item->isChecked() ? 2415 : 4015);
}

void FrmTitContr::mnuOverlay_Click() {
  QAction* item = menu("mnuOverlay");
  item->setChecked(!item->isChecked());
  ui::Chart* graph = chart("Graph2");
  // Only the overlay's title and type change. MakeTitrationGraph has already stored a slope for
  // each point it drew, so a redraw is enough.
  graph->setRightTitle(item->isChecked() ? "Slope, Meq/pH" : "");
  graph->setOverlayType(item->isChecked() ? 2 : 0);
  graph->setDrawMode(3);
}

void FrmTitContr::mnuOPlotvsPh_Click() {
  QAction* item = menu("mnuOPlotvsPh");
  QAction* overlay = menu("mnuOverlay");
  if (item->isChecked()) {
    // The overlay item can be used only while the curve is plotted against pH, so leaving that
    // plot unchecks and disables it.
    item->setChecked(false);
    overlay->setChecked(false);
    overlay->setEnabled(false);
  } else {
    item->setChecked(true);
    overlay->setChecked(true);
    overlay->setEnabled(true);
    chart("Graph2")->setRightTitle("Slope, Meq/pH");
  }
  // Comes after the menu changes because the redraw reads mnuOPlotvsPh to choose its axes.
  MakeTitrationGraph();
}

// Returns the path of the PDF, or an empty string when the folder, the file or the drawing fails.
// The name carries the time to the second, so two prints within one second share a file.
QString FrmTitContr::frmPrintForm_Click() {
  const QString folder = QDir(gDataFolder).filePath("Prints");
  const QString path =
      QDir(folder).filePath("Titration Control " + clk::Now().toString("yyyyMMdd-HHmmss") + ".pdf");
  if (!QDir().mkpath(folder)) return {};
  const QPixmap image = grab();
  QPdfWriter pdf(path);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(QPageLayout::Landscape);
  QPainter painter;
  // Opening the painter opens the PDF file, so a file that cannot be written shows up here.
  if (!painter.begin(&pdf)) return {};
  const QRect page = painter.viewport();
  // The picture is scaled to the page without distortion: 1000 by 500 on a page of 3000 by 2000
  // becomes 3000 by 1500, placed at the top left.
  const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(page.topLeft(), fitted), image);
  // Ended explicitly, so that a failure to finish the document is seen before the path is
  // returned.
  if (!painter.end()) return {};
  return path;
}
