#pragma once
// The event rules of the classic toolkit, wired the same way for every window:
// - a handler runs inside the caller, once, and only on a real change: a check box's Click
//   when its value changes, an option button's Click when it becomes checked, a list's
//   Click when its index changes to an entry, a text's Change when its text changes;
//   setting a value from code runs the handler exactly as the operator's change would;
// - "pressing" a button of another window (ui::press) is its click, synchronous;
// - when focus moves to a control that causes validation, the leaving control's Validate
//   runs first; if it cancels, focus stays there and neither LostFocus nor GotFocus
//   happens (nor the click of a button the operator pressed to move it); otherwise
//   LostFocus of the old control, then GotFocus of the new one. Activating another
//   window or opening a popup list or menu is no focus change of a control;
// - no exception leaves a handler: each runs inside ui::runHandler;
// - while a ui::InitGuard on the window lives, or once the window is unloaded, its
//   handlers do not run.
// Control arrays take one handler that receives the index; it reaches elements loaded
// later as well.
#include <QString>
#include <exception>
#include <functional>

#include "platform/Form.h"

class QAbstractButton;
class QAbstractSlider;
class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QObject;
class QPlainTextEdit;
class QTabBar;
class QWidget;
namespace clk {
class Timer;
}

namespace ui {

using Handler = std::function<void()>;
using IndexHandler = std::function<void(int index)>;

// Click: command buttons when clicked; check boxes when their value changes (also to
// and from the grey state); option buttons when they become checked.
void onClick(QAbstractButton* button, Handler fn);
// Click of a combo box or list box: its index changes to an entry (not to -1, as when
// the list is cleared).
void onClick(QComboBox* box, Handler fn);
void onClick(QListWidget* list, Handler fn);
// Click of a list box with multiple selection: every change of its selection, whether or
// not the current entry moves.
void onSelectionClick(QListWidget* list, Handler fn);
// Click of a tab strip: another tab is chosen.
void onClick(QTabBar* tabs, Handler fn);
// Click of a menu item when chosen; of a menu of the menu bar when it opens.
void onClick(QAction* item, Handler fn);
// DropDown of a combo box: its list is about to open (a click on the box, F4, Alt+Down or
// Alt+Up); the handler runs before the list shows, so it may refill it.
void onDropDown(QComboBox* box, Handler fn);
// Change: the text changes (from code too). For an editable combo box, choosing an entry
// of its list is its Click, not a Change.
void onChange(QLineEdit* box, Handler fn);
void onChange(QComboBox* box, Handler fn);
void onChange(QPlainTextEdit* box, Handler fn);
// Change of a scroll bar or slider: its value changes (once the thumb is let go).
void onChange(QAbstractSlider* bar, Handler fn);
// Scroll: the thumb is dragged.
void onScroll(QAbstractSlider* bar, Handler fn);
// The timer's interval has elapsed.
void onTimer(clk::Timer* timer, Handler fn);
// DblClick: the control is double-clicked with any button.
void onDblClick(QWidget* w, Handler fn);
// KeyPress: a key that types a character (Enter 13, Esc 27, Backspace 8 included).
// Setting keyAscii to 0 swallows the key; another value types that character instead.
void onKeyPress(QWidget* w, std::function<void(int& keyAscii)> fn);
// KeyDown: any key, with the classic key code (letters upper case, digits, 13 Enter,
// 27 Esc, 37..40 arrows, 46 Delete, 112.. F1..) and shift = 1 Shift + 2 Ctrl + 4 Alt.
// Setting keyCode to 0 swallows the key.
void onKeyDown(QWidget* w, std::function<void(int& keyCode, int shift)> fn);
// KeyUp: the key is let go (auto-repeat excluded); keyCode as for KeyDown.
void onKeyUp(QWidget* w, std::function<void(int& keyCode, int shift)> fn);
// MouseDown / MouseUp: button 1 left, 2 right, 4 middle; x, y in twips of the control.
using MouseHandler = std::function<void(int button, int shift, float x, float y)>;
void onMouseDown(QWidget* w, MouseHandler fn);
void onMouseUp(QWidget* w, MouseHandler fn);

// Focus events of the control that takes the focus.
void onGotFocus(QWidget* w, Handler fn);
void onLostFocus(QWidget* w, Handler fn);
void onValidate(QWidget* w, std::function<void(bool& cancel)> fn);
// Whether moving the focus to `w` runs the Validate of the control that leaves (default
// true; a Cancel button is usually false).
void setCausesValidation(QWidget* w, bool causes);
bool causesValidation(const QWidget* w);

// Presses a button from code: its click, synchronous, handlers included. A disabled
// button ignores the press, as it ignores the operator.
void press(QAbstractButton* button);

// Control arrays: the handler receives the element's index. The element kinds are those
// of the single-control versions above; another kind raises rt::ErrInvalidCall.
void onClick(Form* form, const QString& name, IndexHandler fn);
void onChange(Form* form, const QString& name, IndexHandler fn);
void onDblClick(Form* form, const QString& name, IndexHandler fn);
void onGotFocus(Form* form, const QString& name, IndexHandler fn);
void onLostFocus(Form* form, const QString& name, IndexHandler fn);
void onValidate(Form* form, const QString& name, std::function<void(int index, bool& cancel)> fn);
// Any other event of an array: wire each element yourself, e.g.
//   ui::forEachElement<QLabel>(this, "lblPBR", [this](QLabel* l, int i) {
//     ui::onMouseDown(l, [this, i](int b, int s, float x, float y) { lblPBR_MouseDown(i, b, s, x, y); });
//   });
template <class T>
void forEachElement(Form* form, const QString& name, std::function<void(T*, int)> wire) {
  form->onEachElement(name, [name, wire](QObject* o, int index) {
    T* t = qobject_cast<T*>(o);
    if (!t) rt::Raise(rt::ErrInvalidCall, QStringLiteral("%1(%2) is of another kind").arg(name).arg(index));
    wire(t, index);
  });
}

// Silences the handlers of one window while code fills its controls:
//   { ui::InitGuard g(this); txtTitle->setText(title); chkAuto->setChecked(on); }
class InitGuard {
 public:
  // The window of `formOrControl` (the object itself or its nearest Form ancestor).
  explicit InitGuard(QObject* formOrControl);
  explicit InitGuard(Form& form) : InitGuard(static_cast<QObject*>(&form)) {}
  ~InitGuard();
  InitGuard(const InitGuard&) = delete;
  InitGuard& operator=(const InitGuard&) = delete;

 private:
  QPointer<Form> form_;
};

// The handler boundary: runs fn unless the window of `sender` is initialising or
// unloaded, and catches whatever escapes it, handing it to the failure hook. Use it for
// any handler connected by other means than ui::on*.
void runHandler(QObject* sender, const std::function<void()>& fn);
// The same boundary without the guard check (load and unload handlers).
void runBoundary(QObject* sender, const std::function<void()>& fn);
// What happens to an exception that escapes a handler. The default writes a warning; the
// core points it at the error report. An empty hook restores the default.
using HandlerFailureHook = std::function<void(QObject* sender, const std::exception& error)>;
void setHandlerFailureHook(HandlerFailureHook hook);

// The window a control belongs to (the object itself or its nearest Form ancestor).
Form* formOf(const QObject* o);

}  // namespace ui
