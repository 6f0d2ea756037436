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
    rebuildSeries();
  }
}

void SpPointChart::setPoint(int n, double x, double y) {
  if (n < 1) return;
  const QPointF p(x, y);
  const size_t at = size_t(n - 1);
  // A chart of thousands of points takes one point at a time: only the point written
  // changes in the series.
  if (at < points_.size()) {
    points_[at] = p;
    written_[at] = 1;
    series_->replace(int(at), p);
  } else if (at == points_.size()) {
    points_.push_back(p);
    written_.push_back(1);
    series_->append(p);
  } else {
    points_.resize(at + 1);
    written_.resize(at + 1);
    points_[at] = p;
    written_[at] = 1;
    rebuildSeries();
  }
  widenRange(p);
}

void SpPointChart::clearToOnePoint() {
  points_.clear();
  written_.clear();
  numPoints_ = 1;
  hasRange_ = false;
  series_->clear();
}

std::vector<QPointF> SpPointChart::writtenPoints() const {
  std::vector<QPointF> out;
  out.reserve(points_.size());
  for (size_t i = 0; i < points_.size(); ++i)
    if (written_[i]) out.push_back(points_[i]);
  return out;
}

void SpPointChart::rebuildSeries() {
  series_->replace(QList<QPointF>(points_.begin(), points_.end()));
  hasRange_ = false;
  for (const QPointF& p : points_) widenRange(p);
}

void SpPointChart::widenRange(const QPointF& p) {
  if (!hasRange_) {
    x0_ = x1_ = p.x();
    y0_ = y1_ = p.y();
    hasRange_ = true;
  } else {
    if (p.x() >= x0_ && p.x() <= x1_ && p.y() >= y0_ && p.y() <= y1_) return;
    x0_ = std::min(x0_, p.x());
    x1_ = std::max(x1_, p.x());
    y0_ = std::min(y0_, p.y());
    y1_ = std::max(y1_, p.y());
  }
  const auto h = chart()->axes(Qt::Horizontal);
  const auto v = chart()->axes(Qt::Vertical);
  const double dx = std::max((x1_ - x0_) * 0.1, 1e-6), dy = std::max((y1_ - y0_) * 0.1, 1e-6);
  if (!h.isEmpty()) h.first()->setRange(x0_ - dx, x1_ + dx);
  if (!v.isEmpty()) v.first()->setRange(y0_ - dy, y1_ + dy);
}
