/*
 * Connects Qt's signals and events to handler functions and decides which of them count as an
 * event of the program. A change of value comes through a signal connection; focus, mouse and key
 * events come through an event filter that belongs to the control and keeps its handlers. Both
 * paths end in runHandler, which drops the call for a form that is initialising or unloaded and
 * lets no exception out into Qt. Focus changes also use state shared between controls: the active
 * control of each window, the Validate in progress, and application-wide filters that delay or
 * swallow mouse events.
 */
#include "platform/Events.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Clock.h"

namespace ui {

// ---- the handler boundary ----

namespace {

// Empty until setHandlerFailureHook fills it; with an empty hook a failure goes to the warning
// log.
HandlerFailureHook& failureHook() {
  static HandlerFailureHook hook;
  return hook;
}

// A control "txt" on a form "frm" gives "frm.txt"; the form itself, or a control on no form, gives
// its bare name, and null gives "?".
QString senderName(const QObject* sender) {
  if (!sender) return QStringLiteral("?");
  const Form* form = formOf(sender);
  if (!form || form == sender) return sender->objectName();
  return form->objectName() + QLatin1Char('.') + sender->objectName();
}

// What the hook throws is swallowed here, because this runs inside the catch blocks of
// runBoundary, where a new exception would travel on into Qt's event delivery.
void handleFailure(QObject* sender, const std::exception& error) {
  if (const HandlerFailureHook& hook = failureHook()) {
    try {
      hook(sender, error);
      return;
    } catch (...) {
      // The report itself failed: fall back to the warning.
    }
  }
  qWarning("ui: handler of %s failed: %s", qPrintable(senderName(sender)), error.what());
}

// Checked when the handler is wired, so a missing control is an error of the wiring code and not a
// handler that silently fails to run.
template <class T>
T* required(T* p) {
  if (!p) rt::Raise(rt::ErrObjectVariable, QStringLiteral("a handler wired to no control"));
  return p;
}

}  // namespace

// The search starts with the object itself, so a form is its own form. Null when no parent up to
// the top is one.
Form* formOf(const QObject* o) {
  for (const QObject* p = o; p; p = p->parent())
    if (auto* f = qobject_cast<const Form*>(p)) return const_cast<Form*>(f);
  return nullptr;
}

void runBoundary(QObject* sender, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    handleFailure(sender, e);
  } catch (...) {
    // Something thrown that is no std::exception is wrapped in one, so that the hook has a single
    // type to deal with.
    handleFailure(sender, std::runtime_error("unknown exception"));
  }
}

void runHandler(QObject* sender, const std::function<void()>& fn) {
  // The test is made once, before the call, and a dropped event is not kept for later. A sender
  // that stands on no form passes it.
  if (const Form* f = formOf(sender); f && (f->initialising() || f->isUnloaded())) return;
  runBoundary(sender, fn);
}

void setHandlerFailureHook(HandlerFailureHook hook) { failureHook() = std::move(hook); }

// The form counts its guards, so they may nest: an inner one that ends does not end the outer
// one's initialisation. For an object on no form the guard does nothing.
InitGuard::InitGuard(QObject* formOrControl) : form_(formOf(formOrControl)) {
  if (form_) ++form_->initDepth_;
}

InitGuard::~InitGuard() {
  if (form_) --form_->initDepth_;
}

// ---- value events ----

void onClick(QAbstractButton* button, Handler fn) {
  required(button);
  // A check box reports each change of its state, also one made by code. An option button reports
  // its turning on only, so a choice within a group runs the handler of the newly chosen button
  // and not that of the one turned off.
  if (auto* box = qobject_cast<QCheckBox*>(button)) {
    QObject::connect(box, &QCheckBox::stateChanged, box, [box, fn](int) { runHandler(box, fn); });
  } else if (auto* option = qobject_cast<QRadioButton*>(button)) {
    QObject::connect(option, &QRadioButton::toggled, option, [option, fn](bool on) {
      if (on) runHandler(option, fn);
    });
  } else {
    QObject::connect(button, &QAbstractButton::clicked, button, [button, fn] { runHandler(button, fn); });
  }
}

void onClick(QComboBox* box, Handler fn) {
  required(box);
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [box, fn](int index) {
    // Index -1 means nothing is chosen, as after the list is cleared, and is no click. An index
    // set by code counts like the operator's choice.
    if (index >= 0) runHandler(box, fn);
  });
}

void onClick(QListWidget* list, Handler fn) {
  required(list);
  QObject::connect(list, &QListWidget::currentRowChanged, list, [list, fn](int row) {
    if (row >= 0) runHandler(list, fn);
  });
}

// Follows the whole selection and not the current row, so in a list with multiple selection it
// also runs when an entry is deselected, even the last one.
void onSelectionClick(QListWidget* list, Handler fn) {
  required(list);
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list, fn] { runHandler(list, fn); });
}

void onClick(QTabBar* tabs, Handler fn) {
  required(tabs);
  QObject::connect(tabs, &QTabBar::currentChanged, tabs, [tabs, fn](int index) {
    if (index >= 0) runHandler(tabs, fn);
  });
}

void onClick(QAction* item, Handler fn) {
  required(item);
  // An action with a menu opens it instead of being triggered, so the handler runs just before the
  // menu shows and can still fill it. That is why emptiness is tested after the handler, and why
  // the hiding waits for the next turn: at this point the menu is not yet visible.
  if (QMenu* menu = item->menu()) {
    QObject::connect(menu, &QMenu::aboutToShow, item, [item, menu, fn] {
      runHandler(item, fn);
      // A menu-bar entry that is a command opens an empty menu. Left open it would stand,
      // unseen, until a click closed it: the operator's next click, which would be lost.
      if (menu->actions().isEmpty()) QTimer::singleShot(0, menu, [menu] { menu->hide(); });
    });
  } else {
    QObject::connect(item, &QAction::triggered, item, [item, fn] { runHandler(item, fn); });
  }
}

void onChange(QLineEdit* box, Handler fn) {
  required(box);
  // The last text seen is stored before the handler runs, so a handler that sets the text itself
  // comes back here with the newest value, and the recursion ends once it sets the same text
  // again. It is stored even when runHandler drops the call, so a text set during initialisation
  // counts as known.
  auto last = std::make_shared<QString>(box->text());
  QObject::connect(box, &QLineEdit::textChanged, box, [box, last, fn](const QString& text) {
    if (text == *last) return;
    *last = text;
    runHandler(box, fn);
  });
}

void onChange(QComboBox* box, Handler fn) {
  required(box);
  struct Seen {
    QString text;
    int index;
  };
  auto seen = std::make_shared<Seen>(Seen{box->currentText(), box->currentIndex()});
  // Qt moves the index before it writes the chosen entry's text, and reports the index
  // after the text, so a text change that comes with a new index is a choice.
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [box, seen](int index) {
    seen->index = index;
    seen->text = box->currentText();
  });
  QObject::connect(box, &QComboBox::editTextChanged, box, [box, seen, fn](const QString& text) {
    if (text == seen->text) return;
    seen->text = text;
    // With "A" at index 0 shown, choosing "B" at index 2 arrives here with the box at 2 and the
    // last seen index still 0: a choice, so no Change. Typing "A1" leaves both at 0, and the
    // handler runs.
    if (box->currentIndex() != seen->index) return;
    runHandler(box, fn);
  });
}

void onChange(QPlainTextEdit* box, Handler fn) {
  required(box);
  // setPlainText reports a change even when the text stays the same.
  auto last = std::make_shared<QString>(box->toPlainText());
  QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, last, fn] {
    QString text = box->toPlainText();
    if (text == *last) return;
    *last = std::move(text);
    runHandler(box, fn);
  });
}

void onChange(QAbstractSlider* bar, Handler fn) {
  required(bar);
  // Reports a new value from whatever source, code included; onScroll below follows only the
  // dragging of the slider.
  QObject::connect(bar, &QAbstractSlider::valueChanged, bar, [bar, fn](int) { runHandler(bar, fn); });
}

void onScroll(QAbstractSlider* bar, Handler fn) {
  required(bar);
  QObject::connect(bar, &QAbstractSlider::sliderMoved, bar, [bar, fn](int) { runHandler(bar, fn); });
}

void onTimer(clk::Timer* timer, Handler fn) {
  required(timer);
  QObject::connect(timer, &clk::Timer::timeout, timer, [timer, fn] { runHandler(timer, fn); });
}

// Goes through Qt's own click, so a disabled button does nothing and a check box changes its state
// and reports that.
void press(QAbstractButton* button) { required(button)->click(); }

// ---- event-filter events: focus, mouse, keys ----

namespace {

const QString kHooksName = QStringLiteral("_uiHooks");
const QString kActiveName = QStringLiteral("_uiActiveControl");
const char* const kCausesValidation = "ui_causesValidation";

// The control of a window that had the focus when the window was last active: the focus
// that comes back to it with its window is no new GotFocus.
struct ActiveControl : QObject {
  using QObject::QObject;
  QPointer<QWidget> control;
};

// Found by its object name among the window's direct children and made at first need. The window
// owns it, so it goes when the window does.
ActiveControl* activeOf(QWidget* w) {
  QWidget* window = w->window();
  QObject* found = window->findChild<QObject*>(kActiveName, Qt::FindDirectChildrenOnly);
  if (auto* a = dynamic_cast<ActiveControl*>(found)) return a;
  auto* a = new ActiveControl(window);
  a->setObjectName(kActiveName);
  return a;
}

// A Validate in progress (or the return of the focus after its cancel): the focus events
// it causes between the two controls are no events of theirs.
struct Validation {
  QPointer<QWidget> leaving;
  QPointer<QWidget> target;
};
// Points to a local variable of the focusOut that is running the Validate handlers, so it is null
// at all other times.
Validation* gValidation = nullptr;

// After a cancelled Validate that a mouse press caused, the press and its release are
// not delivered, so the pressed button does not click.
struct PressEater : QObject {
  bool eatPress = false;
  QPointer<QObject> eatRelease;
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // A press passes through the window object before it reaches a widget. Only the delivery
        // to a widget is swallowed, and that widget is remembered so that exactly its release
        // follows.
        if (eatPress && o->isWidgetType()) {
          eatPress = false;
          eatRelease = o;
          return true;
        }
        return false;
      case QEvent::MouseButtonRelease:
        if (o == eatRelease) {
          eatRelease = nullptr;
          // The pair is complete, so the filter takes itself off the application until the next
          // cancel.
          qApp->removeEventFilter(this);
          return true;
        }
        return false;
      default: return false;
    }
  }
};

void eatPendingPress() {
  static PressEater* eater = new PressEater;
  eater->eatPress = true;
  eater->eatRelease = nullptr;
  // Taken off and put on again, so that it stands once, in front of the other application filters,
  // even if an earlier release was still awaited.
  qApp->removeEventFilter(eater);
  qApp->installEventFilter(eater);
}

// The handlers that a mouse press sets off before the pressed control sees the press (the
// focus events it causes, the control's MouseDown) may turn the event loop. The operator's
// release, already waiting, would then reach the control before its press, and the press
// would click nothing. While such handlers run, the first release to reach a window is held
// and given back once they end, after the press. A new press (on a box the handlers opened)
// ends the hold: its own release goes through.
class ReleaseHold : public QObject {
 public:
  // The filter goes in at the first use and stays; the application object must exist by then.
  static ReleaseHold& instance() {
    static ReleaseHold* hold = [] {
      auto* h = new ReleaseHold;
      qApp->installEventFilter(h);
      return h;
    }();
    return *hold;
  }
  void begin() {
    // Only the outermost begin arms the hold. A nested one must not, or a second release could be
    // taken while one is already held or after a new press has ended the hold.
    if (depth_++ == 0) armed_ = true;
  }
  void end() {
    if (--depth_ > 0) return;
    armed_ = false;
    // Posted and not sent, so it arrives after the delivery of the press still under way has
    // finished. Qt owns the event from here. If the receiver is gone, the release is dropped by
    // the reset below.
    if (held_ && receiver_) QCoreApplication::postEvent(receiver_, held_.release());
    held_.reset();
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    // Spontaneous events come from the window system; clicks that the program itself sends pass
    // through untouched.
    if (depth_ == 0 || !e->spontaneous()) return false;
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
      armed_ = false;
      return false;
    }
    if (e->type() != QEvent::MouseButtonRelease || !armed_) return false;
    // Its first receiver: the window it came to, or the control itself.
    armed_ = false;
    // A copy is kept because the original belongs to its sender and ends with this delivery.
    held_.reset(e->clone());
    receiver_ = o;
    return true;
  }

 private:
  int depth_ = 0;
  bool armed_ = false;
  std::unique_ptr<QEvent> held_;
  QPointer<QObject> receiver_;
};

// Holds the release while the handlers of a press run.
struct PressHandlers {
  // With byPress false the object does nothing, so the focus code can use one path for mouse and
  // keyboard.
  explicit PressHandlers(bool byPress) : byPress(byPress) {
    if (byPress) ReleaseHold::instance().begin();
  }
  ~PressHandlers() {
    if (byPress) ReleaseHold::instance().end();
  }
  PressHandlers(const PressHandlers&) = delete;
  PressHandlers& operator=(const PressHandlers&) = delete;
  bool byPress;
};

// A popup or menu bar borrows the focus and gives it back, and a change of window takes it from
// the whole window; in none of these cases has the control lost it to another.
bool ignoredReason(Qt::FocusReason r) {
  return r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason || r == Qt::ActiveWindowFocusReason;
}

// Shift is 1, Ctrl 2 and Alt 4, added together: Shift with Alt gives 5.
int shiftOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int keyCodeOf(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  // The function keys follow one another in both numberings: F1 gives 112, F5 gives 112 + 4 = 116.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return key & 0xffff;
  }
}

// The character a key types, 0 for keys that type none (Tab moves the focus).
int keyAsciiOf(const QKeyEvent* k) {
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0;
    // Judged by the text of the event, so the Shift state and the keyboard layout are already
    // accounted for. Arrow and function keys have no text and give 0.
    default: return k->text().isEmpty() ? 0 : k->text().at(0).unicode();
  }
}

int buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

// The event handlers of one control; its event filter (and its viewport's, for a list or
// text area, whose mouse events go there).
struct Hooks : QObject {
  explicit Hooks(QWidget* owner) : QObject(owner), owner(owner) {
    setObjectName(kHooksName);
    owner->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(owner)) area->viewport()->installEventFilter(this);
  }
  QWidget* owner;
  // The handlers of each list run in the order they were added.
  std::vector<Handler> got, lost, dblClick;
  std::vector<std::function<void(bool&)>> validate;
  std::vector<std::function<void(int&)>> keyPress;
  std::vector<std::function<void(int&, int)>> keyDown, keyUp;
  std::vector<MouseHandler> mouseDown, mouseUp;
  // True while a replaced key is sent to the control, so that key() lets it pass instead of
  // running the handlers on it again.
  bool retyping = false;

  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::FocusIn:
        if (o == owner) focusIn(static_cast<QFocusEvent*>(e)->reason());
        return false;
      case QEvent::FocusOut:
        if (o == owner) focusOut(static_cast<QFocusEvent*>(e)->reason());
        return false;
      case QEvent::KeyPress:
        // True keeps the key from the control, when a handler cancelled or replaced it.
        return o == owner && key(static_cast<QKeyEvent*>(e));
      case QEvent::KeyRelease:
        // A key held down repeats its release as well; KeyUp is meant for the moment it is really
        // let go.
        if (o == owner && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) {
          auto* k = static_cast<QKeyEvent*>(e);
          int code = keyCodeOf(k->key());
          const int shift = shiftOf(k->modifiers());
          for (const auto& fn : keyUp) runHandler(owner, [&] { fn(code, shift); });
        }
        return false;
      case QEvent::MouseButtonDblClick:
        // For a list or text area this comes through the viewport's filter, so the receiver is not
        // compared with the owner.
        for (const auto& fn : dblClick) runHandler(owner, fn);
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
        mouse(o, static_cast<QMouseEvent*>(e), e->type() == QEvent::MouseButtonPress ? mouseDown : mouseUp);
        return false;
      default: return false;
    }
  }

  void focusIn(Qt::FocusReason reason) {
    if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason) return;
    const PressHandlers press(reason == Qt::MouseFocusReason);
    // The focus put back after a cancelled Validate is no new arrival.
    if (gValidation && owner == gValidation->leaving) return;
    ActiveControl* active = activeOf(owner);
    // The window came back with the same control focused. If code moved the focus while the window
    // was inactive, the remembered control differs and GotFocus does run.
    if (reason == Qt::ActiveWindowFocusReason && active->control == owner) return;
    // Stored before the handlers run, since one of them may move the focus on, and focusOut then
    // has to find this control as the active one.
    active->control = owner;
    for (const auto& fn : got) runHandler(owner, fn);
  }

  void focusOut(Qt::FocusReason reason) {
    if (reason == Qt::ActiveWindowFocusReason) {
      activeOf(owner)->control = owner;  // it gets the focus back with its window
      return;
    }
    if (ignoredReason(reason)) return;
    // While Validate handlers run, a message box or the return of the focus may take it from
    // either control; without this test Validate would start again inside itself.
    if (gValidation && (owner == gValidation->target || owner == gValidation->leaving)) return;
    const PressHandlers press(reason == Qt::MouseFocusReason);
    // Qt names the new focus widget before it sends FocusOut, so this is already the control the
    // focus goes to.
    QWidget* target = QApplication::focusWidget();
    // Validate runs only for a move to another control of the same window that causes validation.
    // A button set not to cause it skips Validate, and LostFocus still runs.
    if (!validate.empty() && target && target != owner && target->window() == owner->window() &&
        causesValidation(target)) {
      bool cancel = false;
      Validation v{owner, target};
      // The outer value is kept and restored, so that a Validate started in another window from
      // within a handler leaves this one intact.
      Validation* outer = std::exchange(gValidation, &v);
      for (const auto& fn : validate) runHandler(owner, [&] { fn(cancel); });
      // Done while gValidation is still set, so the focus events of this return are ignored on
      // both sides. Clearing it first would run GotFocus here.
      if (cancel && QApplication::focusWidget() != owner) owner->setFocus(Qt::OtherFocusReason);
      gValidation = outer;
      if (cancel) {
        // Qt moves the focus before it delivers the press to the control, so the press is still on
        // its way and can be stopped.
        if (reason == Qt::MouseFocusReason) eatPendingPress();
        // After a cancel the control has kept the focus, so no LostFocus runs and it stays the
        // active one.
        return;
      }
    }
    if (QApplication::focusWidget() == owner) return;  // the focus never left
    ActiveControl* active = activeOf(owner);
    // Forgotten only if it is still the one remembered, so the entry of a control that has become
    // active meanwhile is kept. When the focus returns to this one it counts as a new GotFocus.
    if (active->control == owner) active->control = nullptr;
    for (const auto& fn : lost) runHandler(owner, fn);
  }

  bool key(QKeyEvent* k) {
    if (retyping) return false;
    if (!keyDown.empty()) {
      const int pressed = keyCodeOf(k->key());
      int code = pressed;
      const int shift = shiftOf(k->modifiers());
      for (const auto& fn : keyDown) runHandler(owner, [&] { fn(code, shift); });
      // A KeyDown handler swallows the key by setting its code to 0, and KeyPress does not run
      // then. A key whose own code is 0 is not taken for a swallowed one.
      if (code == 0 && pressed != 0) return true;
    }
    const int typed = keyAsciiOf(k);
    if (typed == 0 || keyPress.empty()) return false;
    int ascii = typed;
    for (const auto& fn : keyPress) runHandler(owner, [&] { fn(ascii); });
    // Nothing was changed, so the original event goes on to the control.
    if (ascii == typed) return false;
    // A handler that sets 0 swallows the character. Any other value is typed in its place: "a"
    // (97) changed to "A" (65) drops the original event and sends one with key A and text "A".
    if (ascii != 0) {
      const QChar c(ascii);
      // A character that is neither a letter nor Return goes without a key code, so the control
      // has only the text to act on.
      const int qtKey = c.isLetter() ? c.toUpper().unicode() : (ascii == 13 ? int(Qt::Key_Return) : 0);
      QKeyEvent replaced(QEvent::KeyPress, qtKey, k->modifiers(), QString(c));
      retyping = true;
      QCoreApplication::sendEvent(owner, &replaced);
      retyping = false;
    }
    return true;
  }

  void mouse(QObject* o, QMouseEvent* m, const std::vector<MouseHandler>& handlers) {
    if (handlers.empty()) return;
    // Only a press needs its release held back; for a release this does nothing.
    const PressHandlers press(m->type() == QEvent::MouseButtonPress);
    QPoint at = m->position().toPoint();
    // An event of the viewport counts from the viewport's corner. It is converted to the control's
    // own coordinates, so a frame or header does not shift the position the handlers get.
    if (o != owner && o->isWidgetType()) at = static_cast<QWidget*>(o)->mapTo(owner, at);
    const int button = buttonOf(m->button());
    const int shift = shiftOf(m->modifiers());
    for (const auto& fn : handlers)
      runHandler(owner, [&] { fn(button, shift, float(toTwips(at.x())), float(toTwips(at.y()))); });
  }
};

// One Hooks object serves each control, whatever number of handlers it has. Its constructor makes
// it a child of the control, so the two are deleted together.
Hooks* hooksOf(QWidget* w) {
  required(w);
  QObject* found = w->findChild<QObject*>(kHooksName, Qt::FindDirectChildrenOnly);
  if (auto* h = dynamic_cast<Hooks*>(found)) return h;
  return new Hooks(w);
}

}  // namespace

namespace {

struct DropDownHook : QObject {
  DropDownHook(QComboBox* box, Handler fn) : QObject(box), box(box), fn(std::move(fn)) {
    box->installEventFilter(this);
  }
  QComboBox* box;
  Handler fn;

  // The filter sees the press or key before the box does, so the handler can fill the list before
  // it opens. Returning false then lets the box open as usual.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != box) return false;
    bool opens = false;
    if (e->type() == QEvent::MouseButtonPress) {
      opens = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    } else if (e->type() == QEvent::KeyPress) {
      const auto* k = static_cast<QKeyEvent*>(e);
      opens = k->key() == Qt::Key_F4 ||
              ((k->modifiers() & Qt::AltModifier) && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up));
    }
    if (opens) runHandler(box, fn);
    return false;
  }
};

}  // namespace

void onDropDown(QComboBox* box, Handler fn) {
  required(box);
  new DropDownHook(box, std::move(fn));
}

void onGotFocus(QWidget* w, Handler fn) { hooksOf(w)->got.push_back(std::move(fn)); }
void onLostFocus(QWidget* w, Handler fn) { hooksOf(w)->lost.push_back(std::move(fn)); }
void onValidate(QWidget* w, std::function<void(bool&)> fn) { hooksOf(w)->validate.push_back(std::move(fn)); }
void onDblClick(QWidget* w, Handler fn) { hooksOf(w)->dblClick.push_back(std::move(fn)); }
void onKeyPress(QWidget* w, std::function<void(int&)> fn) { hooksOf(w)->keyPress.push_back(std::move(fn)); }
void onKeyDown(QWidget* w, std::function<void(int&, int)> fn) { hooksOf(w)->keyDown.push_back(std::move(fn)); }
void onKeyUp(QWidget* w, std::function<void(int&, int)> fn) { hooksOf(w)->keyUp.push_back(std::move(fn)); }
void onMouseDown(QWidget* w, MouseHandler fn) { hooksOf(w)->mouseDown.push_back(std::move(fn)); }
void onMouseUp(QWidget* w, MouseHandler fn) { hooksOf(w)->mouseUp.push_back(std::move(fn)); }

void setCausesValidation(QWidget* w, bool causes) { required(w)->setProperty(kCausesValidation, causes); }

bool causesValidation(const QWidget* w) {
  // A control's inner parts (a combo box's text field) answer for the control.
  for (const QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget()) {
    const QVariant v = p->property(kCausesValidation);
    if (v.isValid()) return v.toBool();
  }
  return true;
}

// ---- control arrays ----

namespace {

// Raised while the element is being wired, so a wrong kind of control shows up there and not as an
// event that fails to come.
[[noreturn]] void raiseKind(const QString& name, int index, const char* event) {
  rt::Raise(rt::ErrInvalidCall, QStringLiteral("%1(%2) has no %3 event").arg(name).arg(index).arg(QLatin1String(event)));
}

QWidget* widgetElement(QObject* o, const QString& name, int index, const char* event) {
  auto* w = qobject_cast<QWidget*>(o);
  if (!w) raiseKind(name, index, event);
  return w;
}

}  // namespace

void onClick(Form* form, const QString& name, IndexHandler fn) {
  required(form)->onEachElement(name, [name, fn](QObject* o, int index) {
    // The index is copied into the handler, so one function serves the whole array and knows which
    // element called. The element itself is the sender, so a failure is reported under its name.
    Handler h = [fn, index] { fn(index); };
    if (auto* b = qobject_cast<QAbstractButton*>(o)) onClick(b, h);
    else if (auto* c = qobject_cast<QComboBox*>(o)) onClick(c, h);
    else if (auto* l = qobject_cast<QListWidget*>(o)) onClick(l, h);
    else if (auto* t = qobject_cast<QTabBar*>(o)) onClick(t, h);
    else raiseKind(name, index, "Click");
  });
}

void onChange(Form* form, const QString& name, IndexHandler fn) {
  required(form)->onEachElement(name, [name, fn](QObject* o, int index) {
    Handler h = [fn, index] { fn(index); };
    // The kinds with a Change event are text fields, combo boxes, text areas and sliders; another
    // kind in the array, such as a check box, raises.
    if (auto* e = qobject_cast<QLineEdit*>(o)) onChange(e, h);
    else if (auto* c = qobject_cast<QComboBox*>(o)) onChange(c, h);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(o)) onChange(p, h);
    else if (auto* s = qobject_cast<QAbstractSlider*>(o)) onChange(s, h);
    else raiseKind(name, index, "Change");
  });
}

void onDblClick(Form* form, const QString& name, IndexHandler fn) {
  required(form)->onEachElement(name, [name, fn](QObject* o, int index) {
    onDblClick(widgetElement(o, name, index, "DblClick"), [fn, index] { fn(index); });
  });
}

void onGotFocus(Form* form, const QString& name, IndexHandler fn) {
  required(form)->onEachElement(name, [name, fn](QObject* o, int index) {
    onGotFocus(widgetElement(o, name, index, "GotFocus"), [fn, index] { fn(index); });
  });
}

void onLostFocus(Form* form, const QString& name, IndexHandler fn) {
  required(form)->onEachElement(name, [name, fn](QObject* o, int index) {
    onLostFocus(widgetElement(o, name, index, "LostFocus"), [fn, index] { fn(index); });
  });
}

void onValidate(Form* form, const QString& name, std::function<void(int, bool&)> fn) {
  required(form)->onEachElement(name, [name, fn](QObject* o, int index) {
    // The cancel flag is passed on by reference, so a handler that sets it keeps the focus on that
    // element just as for a single control.
    onValidate(widgetElement(o, name, index, "Validate"), [fn, index](bool& cancel) { fn(index, cancel); });
  });
}

}  // namespace ui
