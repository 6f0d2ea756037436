/*
 * Cuts one page out of a 1-based record and sorts its points into sets; page 2 of 1000 points
 * gives 801 to 1000 on an axis from 800 to 1200.
 */
#include "sp/diagnostics/ContinuousPage.h"

ContinuousPage BuildContinuousPage(const std::vector<RecordPoint>& record, int pointCount, int page) {
  ContinuousPage out;
  int first = page * kContinuousPageSize + 1;
  // last is still computed from -1 here, so only first tells whether the page holds anything.
  if (first > pointCount) first = -1;
  int last = first + kContinuousPageSize - 1;
  if (last > pointCount) last = pointCount;
  out.first = first;
  out.last = last;
  if (first < 1) return out;
  const size_t n = size_t(last - first + 1);
  out.set.assign(n, 0);
  out.x.assign(n, 0);
  out.value.assign(n, 0);
  for (int i = first; i <= last; ++i) {
    const size_t p = size_t(i - first);
    out.x[p] = i;
    if (i == pointCount || size_t(i) > record.size()) continue;
    const RecordPoint& r = record[size_t(i - 1)];
    if (r.empty) continue;
    for (int k = 1; k <= kContinuousPageSets; ++k) {
      // The comparison is exact: a fractional x, or one outside 1 to 13, keeps set 0 and value 0.
      if (r.x == double(k)) {
        out.set[p] = k;
        out.value[p] = r.value;
        break;
      }
    }
  }
  out.axisMin = first - 1;
  out.axisMax = first + kContinuousPageSize - 1;
  return out;
}
