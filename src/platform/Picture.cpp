#include "platform/Picture.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

namespace ui {

namespace {

constexpr int kTabWidthInChars = 8;

QImage blank(QSize size) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

int px(double v) { return int(std::lround(v)); }

}  // namespace

Picture::Picture(QWidget* parent) : QWidget(parent), image_(blank(size())) {}

void Picture::Cls() {
  image_ = blank(size());
  CurrentX = 0;
  CurrentY = 0;
  update();
}

int Picture::lineHeight() const { return fontMetrics().height(); }
int Picture::tabStop() const { return kTabWidthInChars * fontMetrics().averageCharWidth(); }

void Picture::print(const QString& text) {
  QPainter p(&image_);
  p.setFont(font());
  p.setPen(Qt::black);
  const QFontMetrics fm(font());
  // Each tab moves on to the next tab stop; the pieces between are drawn as they stand.
  const QStringList pieces = text.split(QLatin1Char('\t'));
  for (int i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      const int stop = tabStop();
      CurrentX = (std::floor(CurrentX / stop) + 1) * stop;
    }
    p.drawText(QPointF(CurrentX, CurrentY + fm.ascent()), pieces[i]);
    CurrentX += fm.horizontalAdvance(pieces[i]);
  }
  update();
}

void Picture::PrintLine(const QString& text) {
  print(text);
  CurrentX = 0;
  CurrentY += lineHeight();
}

void Picture::PrintStay(const QString& text) { print(text); }

void Picture::CellBox(double x, double y, double side, const QColor& fill) {
  const int x1 = px(x), y1 = px(y), x2 = px(x + side), y2 = px(y + side);
  QPainter p(&image_);
  p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), fill);
  p.setPen(QPen(Qt::black, 0));
  p.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
  update();
}

void Picture::SolidBox(double x, double y, double side, const QColor& colour) {
  QPainter p(&image_);
  p.fillRect(QRect(QPoint(px(x), px(y)), QPoint(px(x + side), px(y + side))), colour);
  update();
}

void Picture::setImage(const QImage& image) {
  image_ = blank(size());
  QPainter p(&image_);
  p.drawImage(QPoint(0, 0), image);
  update();
}

bool Picture::SaveBmp(const QString& path) const { return image_.save(path, "BMP"); }

void Picture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(QPoint(0, 0), image_);
}

void Picture::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (image_.size() == event->size()) return;
  QImage grown = blank(event->size());
  QPainter p(&grown);
  p.drawImage(QPoint(0, 0), image_);
  p.end();
  image_ = grown;
}

}  // namespace ui
