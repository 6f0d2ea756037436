#pragma once
// The signal-processor window's point charts of the extra display (Graph1 polar, Graph3 and
// Graph4 against time, GraRelay): one data set of numbered points. A point is written at
// the chart's point count, which the writer then raises up to its limit, so a full chart
// overwrites its last point. The chart paints its points itself, a small square each, once
// a turn of the event loop for all points written meanwhile: a chart of thousands of points
// is redrawn at every collection.
#include <QPointF>
#include <QWidget>
#include <vector>

class SpPointChart : public QWidget {
 public:
  SpPointChart(const QString& name, const QString& xTitle, const QString& yTitle, QWidget* parent = nullptr);
  // NumPoints: the points the chart holds, 1 after a clear.
  int numPoints() const { return numPoints_; }
  void setNumPoints(int n);
  // Writes point n (from 1) and redraws.
  void setPoint(int n, double x, double y);
  // All data cleared, point count 1.
  void clearToOnePoint();
  // Points 1.. as far as any was written; a point never written stands at the origin.
  const std::vector<QPointF>& points() const { return points_; }
  // The points that were written, in their order.
  std::vector<QPointF> writtenPoints() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString xTitle_, yTitle_;
  std::vector<QPointF> points_;
  std::vector<char> written_;
  int numPoints_ = 1;
};
