/*
 * Draws a sparse histogram as a coloured map, sine bins from left to right and cosine bins from
 * bottom to top. setHistogram takes the data over, finds the highest count, brings the labels into
 * line and asks for a repaint; paintEvent only reads what is stored. The cell keys are decoded
 * with the point count they were built with, so cells and counts must come from the same
 * ResultHistogram.
 */
#include "sp/diagnostics/SpHistogramChart.h"

#include <QPainter>
#include <algorithm>

#include "platform/NumberForms.h"

namespace {

QStringList NumberLabels(int count) {
  QStringList labels;
  labels.reserve(count);
  for (int n = 1; n <= count; ++n) labels << rt::StrInt(n);
  return labels;
}

}  // namespace

SpHistogramChart::SpHistogramChart(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  // The white background comes from this automatic fill, as paintEvent does not clear the area
  // itself.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  // A fresh histogram counts one set and one point, so the labels match it from the start.
  setLabels_ = pointLabels_ = NumberLabels(1);
}

void SpHistogramChart::setHistogram(ResultHistogram histogram) {
  histogram_ = std::move(histogram);
  // Without cells this stays 0, which paintEvent takes as nothing to draw.
  highest_ = 0;
  for (const auto& [key, n] : histogram_.cells) highest_ = std::max(highest_, n);
  // A label depends only on its number, so an unchanged count keeps its list and spares building
  // thousands of texts.
  if (setLabels_.size() != histogram_.counts.sets) setLabels_ = NumberLabels(histogram_.counts.sets);
  if (pointLabels_.size() != histogram_.counts.points) pointLabels_ = NumberLabels(histogram_.counts.points);
  update();
}

void SpHistogramChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The margins leave room for the turned "Cosine" on the left and for "Sine" below.
  const QRectF area = QRectF(rect()).adjusted(24, 8, -8, -20);
  p.setPen(Qt::black);
  p.drawRect(area);
  p.drawText(QRectF(area.left(), area.bottom(), area.width(), 20), Qt::AlignCenter, QStringLiteral("Sine"));
  p.save();
  p.translate(12, area.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-40, -8, 80, 16), Qt::AlignCenter, QStringLiteral("Cosine"));
  p.restore();
  const int points = histogram_.counts.points, sets = histogram_.counts.sets;
  // The frame and axis names are drawn by now; the test also keeps zero counts out of the
  // divisions below.
  if (highest_ == 0 || points < 1 || sets < 1) return;
  // Every cell at least a pixel wide, so a single collection shows on a wide grid.
  const double w = std::max(1.0, area.width() / points), h = std::max(1.0, area.height() / sets);
  p.setPen(Qt::NoPen);
  for (const auto& [key, n] : histogram_.cells) {
    // Both come out counted from 0: with 200 points per set, key 405 is point 5 of set 2.
    const int point = int(key % points), set = int(key / points);
    // Blue for one collection up to red for the fullest cell.
    const double share = highest_ > 1 ? double(n - 1) / (highest_ - 1) : 1.0;
    // With a highest count of 5, a cell of 3 has share 0.5 and hue 0.33, a green. If no cell holds
    // more than one, all are red.
    p.setBrush(QColor::fromHsvF(float(0.66 * (1 - share)), 1.0f, 0.9f));
    p.drawRect(QRectF(area.left() + point * area.width() / points, area.bottom() - (set + 1) * area.height() / sets, w, h));
  }
}
