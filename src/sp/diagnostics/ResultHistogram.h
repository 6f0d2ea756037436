#pragma once
// The two-dimensional histogram of the polar plot's points: cells of 50 microvolts on
// both axes, a data set per cosine bin and a point per sine bin.
#include <QPointF>
#include <cstdint>
#include <unordered_map>
#include <vector>

constexpr double kHistogramBinVolts = 0.00005;
// An axis takes a new bin count only above 0 and below this.
constexpr int kHistogramMaxBins = 6000;

struct HistogramCounts {
  int sets = 1;    // cosine bins
  int points = 1;  // sine bins
};

struct ResultHistogram {
  HistogramCounts counts;
  // The range the scan found; it stays at 100 and -100 without points.
  double xMin = 100, xMax = -100, yMin = 100, yMax = -100;
  // Occupied cells only: key (set - 1) * counts.points + (point - 1), value the points in it.
  std::unordered_map<int64_t, int> cells;
  // Points whose cell lies beyond an axis that kept its previous count.
  int leftOut = 0;

  int cell(int set, int point) const;
};

// `points` are the points the polar plot holds; `previous` the counts the histogram had,
// kept on an axis whose new count is refused.
ResultHistogram BuildHistogram(const std::vector<QPointF>& points, HistogramCounts previous);
