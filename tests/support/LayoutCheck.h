#pragma once
// What an operator sees of a window's layout: visible controls lying on one another, and
// visible controls reaching past the edge of their frame or window. A control and the
// frame that holds it are not an overlap; a frame is checked against its own siblings. A
// control stowed wholly beyond the edge is out of view, not cut off.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

#include "platform/Form.h"

namespace layoutcheck {

inline QString nameOf(const QWidget* w) {
  QString n = w->objectName();
  return n.isEmpty() ? QString(w->metaObject()->className()) : n;
}

// The controls of a container: its named children, not the toolkit's inner parts.
inline QList<QWidget*> controlsOf(const QWidget* container) {
  QList<QWidget*> out;
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow() || w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
    out << w;
  }
  return out;
}

// Frames and picture boxes hold controls of their own.
inline bool isContainer(const QWidget* w) {
  if (qobject_cast<const QGroupBox*>(w)) return true;
  const auto* f = qobject_cast<const QFrame*>(w);
  return f && !qobject_cast<const QLabel*>(w) && f->metaObject() == &QFrame::staticMetaObject;
}

// The caption of a control that its size cuts off, or an empty text.
inline QString captionCut(const QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
    const QString text = QString(b->text()).remove('&').trimmed();
    if (text.isEmpty()) return {};
    const bool push = qobject_cast<const QPushButton*>(w) != nullptr;
    const int needed = push ? fm.horizontalAdvance(text) + 6 : b->sizeHint().width();
    return needed > w->width() ? QString("%1\" needs %2 px, has %3").arg(text).arg(needed).arg(w->width()) : QString();
  }
  if (const auto* l = qobject_cast<const QLabel*>(w)) {
    const QString text = l->text().trimmed();
    if (text.isEmpty()) return {};
    const int needed = l->wordWrap() ? l->heightForWidth(w->width()) : l->sizeHint().height();
    const bool tooNarrow = !l->wordWrap() && l->sizeHint().width() > w->width();
    return needed > w->height() || tooNarrow ? text : QString();
  }
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
    const QString text = g->title().trimmed();
    return !text.isEmpty() && fm.horizontalAdvance(text) + 8 > w->width() ? text : QString();
  }
  return {};
}

inline void checkContainer(const QWidget* container, const QString& where, QStringList& faults) {
  // A control wholly beyond its container's edge is stowed there on purpose (rows that a
  // taller frame or window brings into view): the operator does not see it.
  const QRect inside(QPoint(0, 0), container->size());
  QList<QWidget*> shown;
  for (QWidget* w : controlsOf(container))
    if (!w->isHidden() && w->width() > 0 && w->height() > 0 && inside.intersects(w->geometry())) shown << w;
  for (QWidget* w : shown) {
    if (!inside.contains(w->geometry()))
      faults << QString("%1: %2 reaches past the edge (%3,%4 %5x%6 in %7x%8)")
                    .arg(where, nameOf(w))
                    .arg(w->x())
                    .arg(w->y())
                    .arg(w->width())
                    .arg(w->height())
                    .arg(inside.width())
                    .arg(inside.height());
  }
  for (QWidget* w : shown) {
    const QString cut = captionCut(w);
    if (!cut.isEmpty()) faults << QString("%1: %2 cuts its caption \"%3\"").arg(where, nameOf(w), cut);
  }
  for (int i = 0; i < shown.size(); ++i)
    for (int j = i + 1; j < shown.size(); ++j) {
      const QRect a = shown[i]->geometry(), b = shown[j]->geometry();
      if (!a.intersects(b)) continue;
      faults << QString("%1: %2 and %3 lie on one another").arg(where, nameOf(shown[i]), nameOf(shown[j]));
    }
  for (QWidget* w : shown)
    if (isContainer(w)) checkContainer(w, where + "/" + nameOf(w), faults);
}

// Every fault of a shown window; empty when the operator can read and reach every control.
inline QStringList faults(ui::Form& form) {
  QCoreApplication::processEvents();
  QStringList out;
  checkContainer(form.client(), form.objectName(), out);
  return out;
}

// A picture of the window for a person to look at, when OSTREL_WINDOW_SHOTS names a folder.
inline void shoot(QWidget& window, const QString& name) {
  const QString folder = qEnvironmentVariable("OSTREL_WINDOW_SHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  window.grab().save(folder + "/" + name + ".png");
}

}  // namespace layoutcheck
