#pragma once
// The picture box the maps draw on: a persistent image that keeps everything drawn until
// it is cleared, and a text cursor in pixels. The image always covers the whole control
// (white where nothing was drawn); a change of size keeps what was drawn at its place.
#include <QImage>
#include <QString>
#include <QWidget>

namespace ui {

class Picture : public QWidget {
  Q_OBJECT
 public:
  explicit Picture(QWidget* parent = nullptr);

  // The text cursor, pixels from the top left corner.
  double CurrentX = 0;
  double CurrentY = 0;

  // The whole picture white, the cursor at (0, 0).
  void Cls();
  // Draws the text with its top left corner at the cursor, then puts the cursor at the
  // left edge of the next text line.
  void PrintLine(const QString& text);
  // Draws the text at the cursor and leaves the cursor just after it, on the same line.
  void PrintStay(const QString& text);
  // The square (x, y)-(x + side, y + side), both edges included, so that neighbouring boxes
  // share their edges: outlined in black and filled with `fill`.
  void CellBox(double x, double y, double side, const QColor& fill);
  // The same square filled, outline included, with one colour.
  void SolidBox(double x, double y, double side, const QColor& colour);

  // The height of a text line and the distance between tab stops, pixels.
  int lineHeight() const;
  int tabStop() const;

  // A copy of the persistent image.
  QImage image() const { return image_; }
  // Replaces the persistent image (a copy of another picture), drawn at the top left.
  void setImage(const QImage& image);
  // Writes the persistent image as a Windows bitmap; false when it cannot be written.
  bool SaveBmp(const QString& path) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void print(const QString& text);
  QImage image_;
};

}  // namespace ui
