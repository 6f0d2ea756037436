#pragma once
// Graph2, the histogram of the extra display: data sets of points whose values count the
// collections in a cell. It keeps the occupied cells only and draws them as a map coloured
// by count, so a grid of thousands of bins on each axis costs no more than its points.
#include <QStringList>
#include <QWidget>

#include "sp/diagnostics/ResultHistogram.h"

class SpHistogramChart : public QWidget {
 public:
  explicit SpHistogramChart(const QString& name, QWidget* parent = nullptr);

  HistogramCounts counts() const { return histogram_.counts; }
  // The histogram and its labels: " n" for set n and point n.
  void setHistogram(ResultHistogram histogram);
  const ResultHistogram& histogram() const { return histogram_; }
  const QStringList& setLabels() const { return setLabels_; }
  const QStringList& pointLabels() const { return pointLabels_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ResultHistogram histogram_;
  QStringList setLabels_, pointLabels_;
  int highest_ = 0;
};
