/*
 * Finds the main window's controls by their enum value and reads or changes them. Ctl goes through
 * Object, which needs the window from Frame, and then CheckKind. A missing window or control thus
 * raises 91 and a wrong kind 13, before anything is touched.
 */
#include "sample/SampleControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "core/MainFace.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"

namespace sample {

QWidget* Frame() {
  QWidget* w = MainFrame();
  if (!w) rt::Raise(rt::ErrObjectVariable, "The main window is not loaded");
  return w;
}

// The call to Frame comes first so that an unloaded window gets its own message. A negative index
// means a plain control; index 2 is reported as name(2).
QObject* Object(MainCtl c, int index) {
  Frame();
  if (QObject* o = MainObject(c, index)) return o;
  const QString element = index < 0 ? NameOf(c) : QStringLiteral("%1(%2)").arg(NameOf(c)).arg(index);
  rt::Raise(rt::ErrObjectVariable, QStringLiteral("frmExpProt has no control %1").arg(element));
}

// The caller has already tried the cast and passes the outcome in ofKind; raising here is what
// makes the static_cast in Ctl valid.
QObject* CheckKind(QObject* o, bool ofKind, MainCtl c) {
  if (!ofKind)
    rt::Raise(rt::ErrTypeMismatch, QStringLiteral("frmExpProt.%1 is another kind of control").arg(NameOf(c)));
  return o;
}

QString Text(MainCtl c) {
  if (const auto text = ControlText(Object(c))) return *text;
  rt::Raise(rt::ErrInvalidProperty, NameOf(c) + " has no text");
}

void SetText(MainCtl c, const QString& text) {
  if (!SetControlText(Object(c), NameOf(c), text)) rt::Raise(rt::ErrInvalidProperty, NameOf(c) + " has no text");
}

double Number(MainCtl c) { return rt::Val(Text(c)); }
void SetVisible(MainCtl c, bool visible) { Ctl<QWidget>(c)->setVisible(visible); }
// Reads the control's own hidden state: one merely inside a hidden container is not reported as
// hidden.
bool IsHidden(MainCtl c) { return Ctl<QWidget>(c)->isHidden(); }
void SetEnabled(MainCtl c, bool enabled) { Ctl<QWidget>(c)->setEnabled(enabled); }
QAction* MenuItem(MainMenu item) {
  Frame();
  return MainMenuItem(item);
}
QComboBox* List(MainCtl c) { return Ctl<QComboBox>(c); }
// The tag is a dynamic property, so a control never given one reads as empty text.
QString Tag(MainCtl c) { return Object(c)->property("Tag").toString(); }
void SetTag(MainCtl c, const QString& text) { Object(c)->setProperty("Tag", text); }

namespace {
void setTextColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Text, colour);
  w->setPalette(p);
}
}  // namespace

void SetWindowTextColour(MainCtl c) { setTextColour(Ctl<QWidget>(c), QApplication::palette().color(QPalette::Text)); }
void SetRedText(MainCtl c) { setTextColour(Ctl<QWidget>(c), QColor(255, 0, 0)); }
bool IsEnabled(MainCtl c) {
  const QWidget* w = Ctl<QWidget>(c);
  return w->isEnabledTo(w->parentWidget());
}

// Clearing the selection first makes even an already selected match count as a change. With A, B,
// C and B wanted, the index goes -1, 0, 1 and stops; with D wanted it ends at 2.
void EntrySearch(QComboBox* list, const QString& wanted) {
  list->setCurrentIndex(-1);
  while (list->currentIndex() < list->count() - 1) {
    list->setCurrentIndex(list->currentIndex() + 1);
    if (list->currentText() == wanted) return;
  }
}

int16_t CheckValue(MainCtl c) {
  switch (Ctl<QCheckBox>(c)->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
  }
  return 0;
}

void SetCheckValue(MainCtl c, int16_t value) {
  // Without this check, a value such as 3 would fall through to the grey state below.
  if (value < 0 || value > 2)
    rt::Raise(rt::ErrInvalidProperty, QStringLiteral("%1 cannot take the state %2").arg(NameOf(c)).arg(value));
  Ctl<QCheckBox>(c)->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

// Changes a copy of the box's own palette, so a text colour set earlier, such as red, is kept.
void PaintUnsure(MainCtl c, bool yellow) {
  QWidget* w = Ctl<QWidget>(c);
  QPalette p = w->palette();
  p.setColor(QPalette::Base, yellow ? QColor(255, 255, 0) : QColor(255, 255, 255));
  w->setPalette(p);
}

// Expects a list already in order and searches from the end. Adding b to a, C steps back past C
// and stops at a, giving position 1.
void AddSorted(QComboBox* list, const QString& entry) {
  int at = list->count();
  while (at > 0 && QString::compare(list->itemText(at - 1), entry, Qt::CaseInsensitive) > 0) --at;
  list->insertItem(at, entry);
}

}  // namespace sample
