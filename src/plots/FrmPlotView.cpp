/*
 * Shows one plot script as a chart window with a title, a subtitle and an optional two-column
 * table. showPlot brings the window forward, has ReadPlot fill plot_, and then draw copies that
 * description into the controls; a script that cannot be read empties the window instead.
 * layoutToSize places the chart and table from the current client size, and runs both on resize
 * and from draw, because showing or hiding the table changes the width left for the chart.
 */
#include "plots/FrmPlotView.h"
#include "plots/GraphTypes.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "platform/Chart.h"
#include "platform/Prompts.h"

namespace {

using ui::Kind;

constexpr int kWidth = 11000, kHeight = 7600;
constexpr int kChartLeft = 120, kChartTop = 720, kChartHeight = 6300;
constexpr int kTableWidth = 2400;
// Pixels a plot still reads in, beside another window.
constexpr int kMinimumWidth = 480;

}  // namespace

FrmPlotView::FrmPlotView() : Form(QStringLiteral("FrmPlotView")) {
  build({
      {Kind::Label, "lblTitle", "", 120, 60, kWidth - 360, 330},
      {Kind::Label, "lblSubtitle", "", 120, 390, kWidth - 360, 270},
  });
  QFont big = lblTitle()->font();
  big.setBold(true);
  big.setPixelSize(ui::designPixels(10));
  lblTitle()->setFont(big);
  auto* chart = new ui::Chart;
  adopt(QStringLiteral("chtPlot"), chart);
  auto* table = new QTableWidget;
  adopt(QStringLiteral("grdPercentiles"), table);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->hide();
  ui::setTwipsGeometry(this, 600, 600, kWidth, kHeight);
  ui::setTwipsGeometry(chart, kChartLeft, kChartTop, kWidth - 360, kChartHeight);
}

FrmPlotView::~FrmPlotView() = default;

void FrmPlotView::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  layoutToSize();
}

void FrmPlotView::layoutToSize() {
  // Pending layout work is finished first, so that the client size read next is the current one.
  if (QLayout* l = layout()) l->activate();
  const int w = ui::toTwips(client()->width()), h = ui::toTwips(client()->height());
  // isHidden tests the table's own flag; isVisible would also be false while the window itself has
  // not been shown.
  const bool withTable = !grdPercentiles()->isHidden();
  ui::setTwipsWidth(lblTitle(), std::max(600, w - 240));
  ui::setTwipsWidth(lblSubtitle(), std::max(600, w - 240));
  if (withTable) ui::setTwipsLeft(grdPercentiles(), std::max(kChartLeft, w - 120 - kTableWidth));
  // With w at 11000 and the table shown, the chart is 11000 - 240 - 2520 = 8240 wide and ends at
  // 8360, which leaves a gap of 120 before the table at 8480.
  ui::setTwipsGeometry(chtPlot(), kChartLeft, kChartTop, std::max(600, w - 240 - (withTable ? kTableWidth + 120 : 0)),
                       std::max(600, h - kChartTop - 120));
}

ui::Chart* FrmPlotView::chtPlot() const { return ctl<ui::Chart>("chtPlot"); }
QLabel* FrmPlotView::lblTitle() const { return ctl<QLabel>("lblTitle"); }
QLabel* FrmPlotView::lblSubtitle() const { return ctl<QLabel>("lblSubtitle"); }
QTableWidget* FrmPlotView::grdPercentiles() const { return ctl<QTableWidget>("grdPercentiles"); }

void FrmPlotView::clearPlot() {
  ui::Chart* c = chtPlot();
  c->setNumSets(0);
  c->setNumPoints(0);
  c->setRightAxis(false);
  c->setBottomTitle({});
  c->setLeftTitle({});
  c->setRightTitle({});
  c->draw();
  lblTitle()->clear();
  lblSubtitle()->clear();
  grdPercentiles()->hide();
}

bool FrmPlotView::showPlot(const QString& scriptPath) { return showPlot(scriptPath, {}, false, nullptr); }

bool FrmPlotView::showPlot(const QString& scriptPath, const QString& graphName, bool fitX, const QWidget* beside,
                           const std::vector<QString>& curveKinds) {
  // The window comes forward before the script is read, so the message about a bad script appears
  // with its window already on the screen.
  bringToFront(beside);
  kinds_ = curveKinds;
  if (const std::optional<QString> problem = plots::ReadPlot(scriptPath, plot_)) {
    setCaption(graphName.isEmpty() ? QFileInfo(scriptPath).fileName() : graphName);
    clearPlot();
    prompts::MsgBox(*problem, prompts::OKOnly | prompts::Exclamation);
    return false;
  }
  setCaption(graphName.isEmpty() ? plot_.name : graphName);
  draw(fitX);
  return true;
}

// Restored, shown, raised and active; the first time beside the window that asked for it,
// on the side with room, inside the screen's free area.
void FrmPlotView::bringToFront(const QWidget* beside) {
  // Read before show() changes it. A window that was hidden is placed anew, while a minimized one
  // still counts as visible to Qt and keeps its place.
  const bool first = !isVisible();
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  if (first && beside && beside->isVisible()) {
    const QScreen* screen = beside->screen() ? beside->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    const QRect other = beside->frameGeometry();
    const QRect inner = geometry(), outer = frameGeometry();
    // Placement is worked out with the window frame included, but setGeometry takes the inner
    // area, so the frame's margins are kept here and taken off at the end.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    QRect want(QPoint(0, 0), outer.size().boundedTo(free.size()));
    // The side with more room, the window narrowed to it where it is enough for a chart.
    const int right = free.right() - other.right(), left = other.left() - free.left();
    // On a free area from 0 to 1919, a neighbour spanning 300 to 1199 leaves 300 on the left and
    // 720 on the right; a window 900 wide is narrowed to 720 and starts at 1200.
    const int room = std::max(right, left);
    if (room < want.width() && room >= kMinimumWidth) want.setWidth(room);
    if (want.width() <= room)
      want.moveTopLeft(right >= left ? QPoint(other.right() + 1, other.top()) : QPoint(other.left() - want.width(), other.top()));
    else
      want.moveTopLeft(QPoint(free.right() + 1 - want.width(), other.top()));
    // The size was bounded by the free area, so neither upper limit can fall below its lower one,
    // as std::clamp requires.
    want.moveTop(std::clamp(want.top(), free.top(), free.bottom() + 1 - want.height()));
    want.moveLeft(std::clamp(want.left(), free.left(), free.right() + 1 - want.width()));
    if (!free.isEmpty()) setGeometry(want.marginsRemoved(frame));
  }
  raise();
  activateWindow();
}

void FrmPlotView::draw(bool fitX) {
  const plots::PlotDescription& d = plot_;
  lblTitle()->setText(d.title);
  lblSubtitle()->setText(d.subtitle);
  QTableWidget* table = grdPercentiles();
  const bool withTable = !d.table.empty();
  // The visibility has to be settled before layoutToSize, which reads it to share out the width.
  table->setVisible(withTable);
  ui::Chart* c = chtPlot();
  if (withTable) {
    // The left edge and height are provisional: layoutToSize moves the table, and the row heights
    // fix how tall it is.
    ui::setTwipsGeometry(table, kWidth - 240 - kTableWidth, kChartTop, kTableWidth, 2100);
    const QStringList& head = d.table.front();
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({head.value(0), head.value(1)});
    table->setRowCount(int(d.table.size()) - 1);
    for (size_t r = 1; r < d.table.size(); ++r)
      for (int k = 0; k < 2; ++k) table->setItem(int(r) - 1, k, new QTableWidgetItem(d.table[r].value(k)));
    table->resizeRowsToContents();
    // As tall as its rows.
    int height = table->horizontalHeader()->height() + 2 * table->frameWidth();
    for (int r = 0; r < table->rowCount(); ++r) height += table->rowHeight(r);
    table->setFixedHeight(height);
  }
  layoutToSize();
  int points = 0;
  for (const plots::PlotCurve& curve : d.curves) points = std::max(points, int(curve.points.size()));
  c->setAutoInc(0);
  c->setNumSets(int(d.curves.size()));
  // Each set has as many points as the longest curve; with curves of 50 and 30 points, points 31
  // to 50 of the second are flagged and get no coordinates.
  c->setNumPoints(points);
  c->DataReset();
  // The script's X range, widened where data lie beyond it, so that no point is hidden; or
  // the data's own range.
  double lo = fitX ? INFINITY : d.xMin.value_or(INFINITY), hi = fitX ? -INFINITY : d.xMax.value_or(-INFINITY);
  for (size_t k = 0; k < d.curves.size(); ++k) {
    const plots::PlotCurve& curve = d.curves[k];
    c->setThisSet(int(k) + 1);
    // A curve with no point the axis can show (a record without that distribution writes
    // zero diameters, which a log axis leaves out) has no entry of its own.
    const bool drawable =
        std::any_of(curve.points.begin(), curve.points.end(), [&](const QPointF& p) { return !d.logX || p.x() > 0; });
    const QString kind = size_t(curve.statement) < kinds_.size() ? kinds_[size_t(curve.statement)] : QString();
    c->setLegendText(drawable ? plots::CurveLegend(kind, curve.legend) : QString());
    c->setSetAxis(curve.axis == 2 && d.secondAxis ? 2 : 1);
    for (int i = 0; i < points; ++i) {
      c->setThisPoint(i + 1);
      if (size_t(i) >= curve.points.size()) {
        c->setPointFlag(1);
        continue;
      }
      const QPointF& p = curve.points[size_t(i)];
      c->setXPosData(p.x());
      c->setGraphData(p.y());
      if (size_t(i) < curve.errors.size()) c->setErrorData(curve.errors[size_t(i)]);
      // On a log axis, values at or below 0 stay out of the range. A script range of 1 to 100 with
      // data from 0.5 to 80 becomes 0.5 to 100.
      if (!d.logX || p.x() > 0) lo = std::min(lo, p.x()), hi = std::max(hi, p.x());
    }
  }
  c->setXAxisLog(d.logX);
  if (fitX) {
    c->clearXAxisLimits();  // the chart's own round limits over the data
  } else if (lo < hi && (!d.logX || lo > 0)) {
    // Equal or missing limits fail the test above, and so does a log range starting at or below 0,
    // which a script's own xMin could still bring in.
    c->setXAxisMin(lo);
    c->setXAxisMax(hi);
  }
  // The script names a joined column by its table, for the outside plotter; the window by its name.
  c->setBottomTitle(plots::ShownFieldName(d.xTitle));
  c->setLeftTitle(plots::ShownFieldName(d.yTitle));
  c->setRightTitle(plots::ShownFieldName(d.y2Title));
  c->setRightAxis(d.secondAxis);
  c->draw();
}
