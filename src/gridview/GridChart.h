#pragma once
// The grid window's chart control as far as its shell needs it: data sets of points, each
// with a value and a point flag (1: treated as missing, left out of the curve), and the
// draws asked of it. The drawing itself comes with the graphs.
#include <QFrame>
#include <map>
#include <utility>

class GridChart : public QFrame {
  Q_OBJECT
 public:
  explicit GridChart(QWidget* parent = nullptr);

  // Set and point are 1-based; an unset point reads value 0 and flag 0.
  void setPointValue(int set, int point, float value);
  float pointValue(int set, int point) const;
  void setPointFlag(int set, int point, int flag);
  int pointFlag(int set, int point) const;
  // Every value and flag back to none.
  void clearData();
  // Draw now; counted, so a caller can see that the chart was redrawn.
  void draw();
  int draws() const { return draws_; }

 private:
  struct Point {
    float value = 0;
    int flag = 0;
  };
  std::map<std::pair<int, int>, Point> points_;
  int draws_ = 0;
};
