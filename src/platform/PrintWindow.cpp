#include "platform/PrintWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QWidget>

#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace ui {

void PaintWindowPage(QWidget& window, QPaintDevice& device) {
  const QPixmap image = window.grab();
  QPainter p(&device);
  if (!p.isActive()) rt::Raise(rt::ErrPathFileAccess, "The page could not be painted");
  const QRect page(0, 0, device.width(), device.height());
  p.fillRect(page, Qt::white);
  if (image.isNull()) return;
  QSize fitted = image.size();
  fitted.scale(page.size(), Qt::KeepAspectRatio);
  const QRect target(page.center().x() - fitted.width() / 2, page.center().y() - fitted.height() / 2, fitted.width(),
                     fitted.height());
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(target, image);
}

QString PrintWindow(QWidget& window) {
  const QString folder = paths::DataFolder() + "Prints";
  if (!QDir().mkpath(folder)) rt::Raise(rt::ErrPathNotFound, "The folder " + folder + " could not be made");
  const QString file = folder + "/" + rt::FormatDate(clk::Now(), "yymmddHhmm") + ".pdf";
  if (QFile::exists(file) && !QFile::remove(file)) rt::Raise(rt::ErrPathFileAccess, "The file " + file + " could not be replaced");
  {
    QPdfWriter pdf(file);
    pdf.setTitle(window.windowTitle());
    pdf.setResolution(150);
    const QSize size = window.size();
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                  size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                  QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    PaintWindowPage(window, pdf);
  }
  if (QFileInfo(file).size() <= 0) rt::Raise(rt::ErrPathFileAccess, "The file " + file + " could not be written");
  return file;
}

}  // namespace ui
