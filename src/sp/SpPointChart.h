#pragma once
// The signal-processor window's point charts of the extra display (Graph1 polar, Graph3 and
// Graph4 against time, GraRelay): one data set of numbered points. A point is written at
// the chart's point count, which the writer then raises up to its limit, so a full chart
// overwrites its last point.
#include <QChartView>
#include <QPointF>
#include <vector>

class QScatterSeries;

class SpPointChart : public QChartView {
 public:
  explicit SpPointChart(const QString& name, const QString& title, QWidget* parent = nullptr);
  // NumPoints: the points the chart holds, 1 after a clear.
  int numPoints() const { return numPoints_; }
  void setNumPoints(int n);
  // Writes point n (from 1) and redraws.
  void setPoint(int n, double x, double y);
  // All data cleared, point count 1.
  void clearToOnePoint();
  const std::vector<QPointF>& points() const { return points_; }

 private:
  void redraw();
  QScatterSeries* series_ = nullptr;
  std::vector<QPointF> points_;
  int numPoints_ = 1;
};
