#pragma once
// What an operator sees of a window's layout: visible controls lying on one another,
// visible controls reaching past the edge of their frame or window, and values wider than
// the box that shows them. A control and the frame that holds it are not an overlap; a
// frame is checked against its own siblings. A control stowed wholly beyond the edge is out
// of view, not cut off.
#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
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

// The value a text box, combo box, list or table shows wider than the room it has, or an
// empty text. The room is what the control's own style leaves for text.
inline QString valueCut(const QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  const auto tooWide = [](const QString& text, int needed, int room) {
    return QString("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(room);
  };
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
    if (e->echoMode() != QLineEdit::Normal) return {};
    const QString text = e->text().isEmpty() ? e->placeholderText() : e->text();
    if (text.trimmed().isEmpty()) return {};
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    const QMargins m = e->textMargins();
    const int room = e->width() - 2 * frame - 4 - m.left() - m.right();
    const int needed = fm.horizontalAdvance(text);
    return needed > room ? tooWide(text, needed, room) : QString();
  }
  if (const auto* c = qobject_cast<const QComboBox*>(w)) {
    const QString text = c->currentText();
    if (text.trimmed().isEmpty()) return {};
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    const int room = field.width() - (c->isEditable() ? 4 : 0);
    const int needed = fm.horizontalAdvance(text);
    return needed > room ? tooWide(text, needed, room) : QString();
  }
  if (const auto* l = qobject_cast<const QListWidget*>(w)) {
    if (l->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && l->horizontalScrollBar()->isVisible()) return {};
    // A list that draws its rows itself (in columns, say) tells their width through its
    // item delegate; the plain one answers the text's width and its margins.
    const int room = l->viewport()->width() - 2 * l->spacing();
    for (int i = 0; i < l->count(); ++i) {
      const QListWidgetItem* item = l->item(i);
      if (item->isHidden()) continue;
      const int needed = l->sizeHintForIndex(l->model()->index(i, 0)).width();
      if (needed > room) return tooWide(item->text(), needed, room);
    }
    return {};
  }
  if (const auto* t = qobject_cast<const QTableWidget*>(w)) {
    const int pad = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    for (int c = 0; c < t->columnCount(); ++c) {
      if (t->isColumnHidden(c) || t->columnWidth(c) <= 0) continue;
      const int room = t->columnWidth(c) - pad;
      if (t->horizontalHeader()->isVisible())
        if (const QTableWidgetItem* head = t->horizontalHeaderItem(c)) {
          const int needed = t->horizontalHeader()->fontMetrics().horizontalAdvance(head->text()) + 2 * pad;
          if (needed > t->columnWidth(c)) return tooWide(head->text(), needed, t->columnWidth(c));
        }
      for (int r = 0; r < t->rowCount(); ++r) {
        const QTableWidgetItem* item = t->item(r, c);
        if (!item || t->isRowHidden(r) || item->text().isEmpty()) continue;
        if (t->rowSpan(r, c) != 1 || t->columnSpan(r, c) != 1) continue;
        const int needed = QFontMetrics(item->font()).horizontalAdvance(item->text());
        if (needed > room) return tooWide(item->text(), needed, room);
      }
    }
    return {};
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
    const QString value = valueCut(w);
    if (!value.isEmpty()) faults << QString("%1: %2 cuts its value %3").arg(where, nameOf(w), value);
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
