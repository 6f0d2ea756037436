#pragma once
// What an operator sees of a window's layout: visible controls lying on one another,
// visible controls reaching past the edge of their frame or window, and values wider than
// the box that shows them. A control and the frame that holds it are not an overlap; a
// frame is checked against its own siblings. A control stowed wholly beyond the edge is out
// of view, not cut off. A frame's line must not run through a control it holds, a shown
// window must stand whole inside its screen's free area, title bar included (one too large
// for it scrolls its client area), and a scrolled page is checked as the operator scrolls it.
#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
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
    if (l->wordWrap()) {
      // A list that wraps its rows cuts a text only where a word is wider than the row or
      // the row is not as tall as its lines.
      const int pad = 2 * (l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1);
      const QFontMetrics lfm(l->font());
      for (int i = 0; i < l->count(); ++i) {
        const QListWidgetItem* item = l->item(i);
        if (item->isHidden()) continue;
        const QRect row = l->visualItemRect(item);
        const int width = std::min(row.width(), room) - pad;
        for (const QString& word : item->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
          if (lfm.horizontalAdvance(word) > width) return tooWide(item->text(), lfm.horizontalAdvance(word), width);
        const int height = lfm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, item->text()).height();
        if (height > row.height())
          return QStringLiteral("cuts its value \"%1\": its lines need %2 px, the row has %3")
              .arg(item->text())
              .arg(height)
              .arg(row.height());
      }
      return {};
    }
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

// The lines a frame draws, in its own coordinates: a group box's top line through the middle
// of its title, a framed box's along its edges. Empty for a frame that draws none.
struct FrameLines {
  bool drawn = false;
  int top = 0, left = 0, right = 0, bottom = 0;
};
inline FrameLines frameLinesOf(const QWidget* w) {
  FrameLines l;
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
    if (g->isFlat()) return l;
    l.drawn = true;
    l.top = g->title().isEmpty() ? 0 : g->fontMetrics().height() / 2;
  } else if (const auto* f = qobject_cast<const QFrame*>(w)) {
    if (f->frameShape() == QFrame::NoFrame || f->frameWidth() <= 0) return l;
    l.drawn = true;
  } else {
    return l;
  }
  l.left = 0, l.right = w->width() - 1, l.bottom = w->height() - 1;
  return l;
}

// The controls that one of the frame's lines runs through.
inline void checkFrameLines(const QWidget* container, const QList<QWidget*>& shown, const QString& where,
                            QStringList& faults) {
  const FrameLines l = frameLinesOf(container);
  if (!l.drawn) return;
  for (QWidget* w : shown) {
    const QRect r = w->geometry();
    // A control laid on the frame's edge hides the line there; only one the line crosses
    // inside the control is cut by it.
    const bool across = (r.top() < l.top && r.bottom() > l.top) || (r.top() < l.bottom && r.bottom() > l.bottom) ||
                        (r.left() < l.left && r.right() > l.left) || (r.left() < l.right && r.right() > l.right);
    if (across)
      faults << QString("%1: the frame's line runs through %2 (%3,%4 %5x%6)")
                    .arg(where, nameOf(w))
                    .arg(r.x())
                    .arg(r.y())
                    .arg(r.width())
                    .arg(r.height());
  }
}

inline void checkContainer(const QWidget* container, const QString& where, QStringList& faults);

// A scroll area's page, which the operator reaches whole by scrolling.
inline void checkScrolled(const QWidget* w, const QString& where, QStringList& faults) {
  const auto* area = qobject_cast<const QScrollArea*>(w);
  if (!area || !area->widget()) return;
  const QWidget* page = area->widget();
  if (!area->widgetResizable() && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
      page->width() > area->viewport()->width())
    faults << QString("%1: %2 is %3 px wide in a view of %4 that cannot scroll sideways")
                  .arg(where, nameOf(w))
                  .arg(page->width())
                  .arg(area->viewport()->width());
  checkContainer(page, where + "/" + nameOf(w), faults);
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
  checkFrameLines(container, shown, where, faults);
  for (QWidget* w : shown) {
    if (isContainer(w)) checkContainer(w, where + "/" + nameOf(w), faults);
    checkScrolled(w, where, faults);
  }
}

// A shown window that reaches past its screen's free area, title bar and frame included.
inline QString offScreen(const QWidget& window) {
  if (!window.isVisible() || window.isMinimized()) return {};
  const QScreen* screen = window.screen();
  if (!screen) return {};
  const QRect free = screen->availableGeometry();
  const QRect outer = window.frameGeometry();
  if (free.contains(outer)) return {};
  return QString("%1 stands outside the screen (%2,%3 %4x%5 on %6,%7 %8x%9)")
      .arg(window.objectName())
      .arg(outer.x())
      .arg(outer.y())
      .arg(outer.width())
      .arg(outer.height())
      .arg(free.x())
      .arg(free.y())
      .arg(free.width())
      .arg(free.height());
}

// On a real screen the window manager frames and places a window a moment after it is
// shown; the offscreen platform does at once.
inline void settle() {
  QCoreApplication::processEvents();
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Every fault of a shown window; empty when the operator can read and reach every control.
inline QStringList faults(ui::Form& form) {
  settle();
  QStringList out;
  checkContainer(form.client(), form.objectName(), out);
  // The client area itself within the window: a control past the window's edge. A window
  // made smaller to fit the screen shows its client area in a view that scrolls to all of it.
  const QWidget* shown = form.client();
  if (const QScrollArea* scroller = form.clientScroller(); scroller && scroller->widget() == form.client()) {
    const QSize page = form.client()->size(), view = scroller->viewport()->size();
    if ((page.width() > view.width() && scroller->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) ||
        (page.height() > view.height() && scroller->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff))
      out << QString("%1: its client area cannot scroll to its controls").arg(form.objectName());
    shown = scroller;
  }
  const QRect inWindow(shown->mapTo(&form, QPoint(0, 0)), shown->size());
  if (!QRect(QPoint(0, 0), form.size()).contains(inWindow))
    out << QString("%1: its controls reach outside the window").arg(form.objectName());
  if (const QString off = offScreen(form); !off.isEmpty()) out << off;
  return out;
}

// A picture of the window for a person to look at, when OSTREL_WINDOW_SHOTS names a folder.
inline void shoot(QWidget& window, const QString& name) {
  const QString folder = qEnvironmentVariable("OSTREL_WINDOW_SHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  window.grab().save(folder + "/" + name + ".png");
  // On a real screen, the screen too: where the window manager placed the window, frame and all.
  if (QGuiApplication::platformName() != QLatin1String("offscreen") && window.screen()) {
    settle();
    window.screen()->grabWindow(0).save(folder + "/" + name + "-screen.png");
  }
}

}  // namespace layoutcheck
