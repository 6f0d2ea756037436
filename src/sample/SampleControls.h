#pragma once
// How the sample definition's procedures reach the main window's controls.
#include <QString>
#include <cstdint>

#include "core/MainFace.h"

class QAction;
class QComboBox;
class QWidget;
namespace ui {
class Form;
}

namespace sample {

inline const QString kMainWindow = QStringLiteral("frmExpProt");

// The loaded main window; raises 91 when there is none.
QWidget* Frame();
// The control, or element `index` of a control array; raises 91 when it is not there.
QObject* Object(MainCtl c, int index = -1);
// Raises 13 when the control is of another kind.
QObject* CheckKind(QObject* o, bool ofKind, MainCtl c);
template <class T>
T* Ctl(MainCtl c, int index = -1) {
  QObject* o = Object(c, index);
  return static_cast<T*>(CheckKind(o, qobject_cast<T*>(o) != nullptr, c));
}
// The text of a text box, the caption of a label or button, the text of a list.
QString Text(MainCtl c);
// Writes a text box, a label's caption or a list's text (on a pick-only list: chooses
// the entry with that text, raising 380 when there is none).
void SetText(MainCtl c, const QString& text);
// The text by the leading-number rule.
double Number(MainCtl c);
void SetVisible(MainCtl c, bool visible);
bool IsHidden(MainCtl c);
void SetEnabled(MainCtl c, bool enabled);
QAction* MenuItem(MainMenu item);
QComboBox* List(MainCtl c);
// The classic Tag of a control, as text.
QString Tag(MainCtl c);
void SetTag(MainCtl c, const QString& text);
// The system's window-text colour, as the content procedures reset a box to it.
void SetWindowTextColour(MainCtl c);
// The red text (colour value 255) of a content box being edited.
void SetRedText(MainCtl c);
// The control's own Enabled flag, whatever its container's.
bool IsEnabled(MainCtl c);

// A check box's state as the procedure files keep it: 0 unticked, 1 ticked, 2 grey. Setting
// one runs the box's click handler when the state changes; a state outside 0..2 raises 380.
int16_t CheckValue(MainCtl c);
void SetCheckValue(MainCtl c, int16_t value);
// Paints a box's ground yellow (a value the procedure file marked as unsure) or white.
void PaintUnsure(MainCtl c, bool yellow);
// Selects the entry whose text equals `wanted` exactly (case and blanks count), stepping
// from no selection entry by entry, so that every step runs the list's click handler; ends
// on the last entry when none matches (on none when the list is empty).
void EntrySearch(QComboBox* list, const QString& wanted);
// Adds an entry where a sorted list keeps it: blanks and case sort as the list compares
// (without regard to case), an equal entry after those already there.
void AddSorted(QComboBox* list, const QString& entry);

}  // namespace sample
