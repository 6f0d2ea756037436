#include "sp/SpPointChart.h"

#include <QChart>
#include <QScatterSeries>
#include <QValueAxis>

SpPointChart::SpPointChart(const QString& name, const QString& title, QWidget* parent) : QChartView(parent) {
  setObjectName(name);
  auto* chart = new QChart();
  chart->setTitle(title);
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  series_ = new QScatterSeries(chart);
  series_->setMarkerSize(4);
  chart->addSeries(series_);
  chart->createDefaultAxes();
  setChart(chart);
}

void SpPointChart::setNumPoints(int n) {
  numPoints_ = std::max(1, n);
  if (points_.size() > size_t(numPoints_)) points_.resize(size_t(numPoints_));
}

void SpPointChart::setPoint(int n, double x, double y) {
  if (n < 1) return;
  if (points_.size() < size_t(n)) points_.resize(size_t(n));
  points_[size_t(n - 1)] = QPointF(x, y);
  redraw();
}

void SpPointChart::clearToOnePoint() {
  points_.clear();
  numPoints_ = 1;
  redraw();
}

void SpPointChart::redraw() {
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
  if (!h.isEmpty()) h.first()->setRange(x0 - 1, x1 + 1);
  if (!v.isEmpty()) v.first()->setRange(y0 - (y1 - y0) * 0.1 - 1e-6, y1 + (y1 - y0) * 0.1 + 1e-6);
}
