#include "sp/diagnostics/ResultHistogram.h"

#include <cmath>


namespace {

// The bin count an axis asks for, when it may take it.
bool AcceptedBins(double low, double high, int& bins) {
  const double wanted = (high - low) / kHistogramBinVolts + 1;
  if (!(wanted > 0 && wanted < kHistogramMaxBins)) return false;
  // Halves go up, as a point's cell does: the top point's cell is then the last.
  bins = int(std::floor(wanted + 0.5));
  return true;
}

int Bin(double value, double low) { return int(std::floor((value - low) / kHistogramBinVolts + 0.5)) + 1; }

}  // namespace

int ResultHistogram::cell(int set, int point) const {
  const auto it = cells.find(int64_t(set - 1) * counts.points + (point - 1));
  return it == cells.end() ? 0 : it->second;
}

ResultHistogram BuildHistogram(const std::vector<QPointF>& points, HistogramCounts previous) {
  ResultHistogram h;
  h.counts = previous;
  for (const QPointF& p : points) {
    if (p.x() > h.xMax) h.xMax = p.x();
    if (p.x() < h.xMin) h.xMin = p.x();
    if (p.y() < h.yMin) h.yMin = p.y();
    if (p.y() > h.yMax) h.yMax = p.y();
  }
  AcceptedBins(h.yMin, h.yMax, h.counts.sets);
  AcceptedBins(h.xMin, h.xMax, h.counts.points);
  h.cells.reserve(points.size());
  for (const QPointF& p : points) {
    const int point = Bin(p.x(), h.xMin);
    const int set = Bin(p.y(), h.yMin);
    if (point < 1 || point > h.counts.points || set < 1 || set > h.counts.sets) {
      ++h.leftOut;
      continue;
    }
    ++h.cells[int64_t(set - 1) * h.counts.points + (point - 1)];
  }
  return h;
}
