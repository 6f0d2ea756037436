#pragma once
// One page of the continuous-test record for "vs Time": 400 points of the record in the
// order they were taken, sorted into 13 sets by the attenuator number each was taken with.
#include <QString>
#include <vector>

constexpr int kContinuousPageSize = 400;
constexpr int kContinuousPageSets = 13;
constexpr int kContinuousPages = 15;  // the scroll bar's 0..14

// A point of the record: x the attenuator number, the level in dBm, and whether it holds
// a result at all.
struct RecordPoint {
  double x = 0;
  double value = 0;
  bool empty = false;
};

struct ContinuousPage {
  // Below 1: nothing on the page ("No more data!").
  int first = -1;
  int last = -1;
  // Per page point (first..last), the set 1..13 it shows in, 0 for none, with the record's
  // point number as x and its value.
  std::vector<int> set;
  std::vector<double> x;
  std::vector<double> value;
  // The page's fixed x axis.
  double axisMin = 0;
  double axisMax = 0;
  bool noMoreData() const { return first < 1; }
};

inline const QString kNoMoreData = QStringLiteral("No more data!");

// `record` holds points 1..pointCount (index 0 is point 1). The point at the count is the
// one the next recording writes: it shows in no set, nor does a point marked empty.
ContinuousPage BuildContinuousPage(const std::vector<RecordPoint>& record, int pointCount, int page);
