#include "sp/SpPointChart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kTicks = 4;

// The axis range around [low, high], with a margin, never empty.
void Widen(double& low, double& high) {
  const double span = high - low;
  const double margin = span > 0 ? span * 0.05 : std::max(std::fabs(low) * 0.05, 1e-6);
  low -= margin;
  high += margin;
}

QString TickText(double v, double span) {
  // Enough digits to tell the ticks apart.
  const int digits = std::clamp(int(std::ceil(-std::log10(span / kTicks))) + 1, 0, 7);
  return QString::number(v, 'f', digits);
}

}  // namespace

SpPointChart::SpPointChart(const QString& name, const QString& xTitle, const QString& yTitle, QWidget* parent)
    : QWidget(parent), xTitle_(xTitle), yTitle_(yTitle) {
  setObjectName(name);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
}

void SpPointChart::setNumPoints(int n) {
  numPoints_ = std::max(1, n);
  if (points_.size() > size_t(numPoints_)) {
    points_.resize(size_t(numPoints_));
    written_.resize(size_t(numPoints_));
    update();
  }
}

void SpPointChart::setPoint(int n, double x, double y) {
  if (n < 1) return;
  const size_t at = size_t(n - 1);
  if (at >= points_.size()) {
    points_.resize(at + 1);
    written_.resize(at + 1);
  }
  points_[at] = QPointF(x, y);
  written_[at] = 1;
  update();
}

void SpPointChart::clearToOnePoint() {
  points_.clear();
  written_.clear();
  numPoints_ = 1;
  update();
}

std::vector<QPointF> SpPointChart::writtenPoints() const {
  std::vector<QPointF> out;
  out.reserve(points_.size());
  for (size_t i = 0; i < points_.size(); ++i)
    if (written_[i]) out.push_back(points_[i]);
  return out;
}

void SpPointChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm = p.fontMetrics();
  const int left = fm.horizontalAdvance(QStringLiteral("-0.00000")) + fm.height() + 6;
  const int bottom = 2 * fm.height() + 6;
  // Room on the right for half of the last tick's text.
  const int right = fm.horizontalAdvance(QStringLiteral("0.0000")) / 2 + 4;
  const QRectF area(left, 6, std::max(10, width() - left - right), std::max(10, height() - bottom - 6));
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
  bool any = false;
  for (size_t i = 0; i < points_.size(); ++i) {
    if (!written_[i]) continue;
    const QPointF& q = points_[i];
    if (!any) {
      x0 = x1 = q.x();
      y0 = y1 = q.y();
      any = true;
    }
    x0 = std::min(x0, q.x());
    x1 = std::max(x1, q.x());
    y0 = std::min(y0, q.y());
    y1 = std::max(y1, q.y());
  }
  if (any) {
    Widen(x0, x1);
    Widen(y0, y1);
  }
  p.setPen(QColor(220, 220, 220));
  for (int t = 0; t <= kTicks; ++t) {
    const double fx = area.left() + area.width() * t / kTicks, fy = area.bottom() - area.height() * t / kTicks;
    p.drawLine(QPointF(fx, area.top()), QPointF(fx, area.bottom()));
    p.drawLine(QPointF(area.left(), fy), QPointF(area.right(), fy));
  }
  p.setPen(Qt::black);
  p.drawRect(area);
  for (int t = 0; t <= kTicks; ++t) {
    const double fx = area.left() + area.width() * t / kTicks, fy = area.bottom() - area.height() * t / kTicks;
    const QString xs = TickText(x0 + (x1 - x0) * t / kTicks, x1 - x0);
    const QString ys = TickText(y0 + (y1 - y0) * t / kTicks, y1 - y0);
    p.drawText(QRectF(fx - 40, area.bottom() + 2, 80, fm.height()), Qt::AlignHCenter | Qt::AlignTop, xs);
    p.drawText(QRectF(0, fy - fm.height() / 2.0, left - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter, ys);
  }
  p.drawText(QRectF(area.left(), area.bottom() + fm.height() + 2, area.width(), fm.height()), Qt::AlignCenter,
             xTitle_);
  p.save();
  p.translate(fm.height() / 2.0 + 1, area.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-area.height() / 2, -fm.height() / 2.0, area.height(), fm.height()), Qt::AlignCenter, yTitle_);
  p.restore();
  const double sx = area.width() / (x1 - x0), sy = area.height() / (y1 - y0);
  const QColor marker(0, 110, 180);
  for (size_t i = 0; i < points_.size(); ++i) {
    if (!written_[i]) continue;
    const QPointF& q = points_[i];
    p.fillRect(QRectF(area.left() + (q.x() - x0) * sx - 1.5, area.bottom() - (q.y() - y0) * sy - 1.5, 3, 3), marker);
  }
}
