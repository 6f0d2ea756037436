#include "sp/SpPointChart.h"

#include <QChart>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

SpPointChart::SpPointChart(const QString& name, const QString& xTitle, const QString& yTitle, QWidget* parent)
    : QChartView(parent) {
  setObjectName(name);
  auto* chart = new QChart();
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  series_ = new QScatterSeries(chart);
  series_->setMarkerSize(4);
  chart->addSeries(series_);
  chart->createDefaultAxes();
  const auto h = chart->axes(Qt::Horizontal);
  const auto v = chart->axes(Qt::Vertical);
  if (!h.isEmpty()) h.first()->setTitleText(xTitle);
  if (!v.isEmpty()) v.first()->setTitleText(yTitle);
  setChart(chart);
}

void SpPointChart::setNumPoints(int n) {
  numPoints_ = std::max(1, n);
  if (points_.size() > size_t(numPoints_)) {
    points_.resize(size_t(numPoints_));
    written_.resize(size_t(numPoints_));
    changed();
  }
}

void SpPointChart::setPoint(int n, double x, double y) {
  if (n < 1) return;
  const size_t at = size_t(n - 1);
  if (at >= points_.size()) {
    points_.resize(at + 1);
    written_.resize(at + 1);
  }
  points_[at] = QPointF(x, y);
  written_[at] = 1;
  changed();
}

void SpPointChart::clearToOnePoint() {
  points_.clear();
  written_.clear();
  numPoints_ = 1;
  changed();
}

std::vector<QPointF> SpPointChart::writtenPoints() const {
  std::vector<QPointF> out;
  out.reserve(points_.size());
  for (size_t i = 0; i < points_.size(); ++i)
    if (written_[i]) out.push_back(points_[i]);
  return out;
}

void SpPointChart::changed() {
  stale_ = true;
  if (drawPending_) return;
  drawPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        drawPending_ = false;
        if (isVisible()) drawNow();
      },
      Qt::QueuedConnection);
}

void SpPointChart::showEvent(QShowEvent* event) {
  QChartView::showEvent(event);
  if (stale_) drawNow();
}

void SpPointChart::drawNow() {
  stale_ = false;
  series_->replace(QList<QPointF>(points_.begin(), points_.end()));
  if (points_.empty()) return;
  double x0 = points_[0].x(), x1 = x0, y0 = points_[0].y(), y1 = y0;
  for (const QPointF& p : points_) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  const auto h = chart()->axes(Qt::Horizontal);
  const auto v = chart()->axes(Qt::Vertical);
  const double dx = std::max((x1 - x0) * 0.1, 1e-6), dy = std::max((y1 - y0) * 0.1, 1e-6);
  if (!h.isEmpty()) h.first()->setRange(x0 - dx, x1 + dx);
  if (!v.isEmpty()) v.first()->setRange(y0 - dy, y1 + dy);
}
