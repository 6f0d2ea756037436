#pragma once
// The signal-processor window's point charts of the extra display (Graph1 polar, Graph3 and
// Graph4 against time, GraRelay): one data set of numbered points. A point is written at
// the chart's point count, which the writer then raises up to its limit, so a full chart
// overwrites its last point. The drawing follows at the next turn of the event loop, once
// for all points written meanwhile, and not at all while the chart is hidden: the series
// redraws every marker at each change, which a chart of thousands could not afford for
// every point.
#include <QChartView>
#include <QPointF>
#include <vector>

class QScatterSeries;

class SpPointChart : public QChartView {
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
  // Draws what the chart holds now (the next turn of the event loop would).
  void drawNow();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void changed();
  QScatterSeries* series_ = nullptr;
  std::vector<QPointF> points_;
  std::vector<char> written_;
  int numPoints_ = 1;
  bool drawPending_ = false;
  bool stale_ = false;
};
