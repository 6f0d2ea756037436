#include "core/MainFace.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QObject>
#include <QWidget>
#include <array>

#include "platform/RuntimeError.h"

namespace {

const char* const kControlNames[] = {
#define OSTREL_MAIN_NAME(n) #n,
    OSTREL_MAIN_CONTROLS(OSTREL_MAIN_NAME)
#undef OSTREL_MAIN_NAME
};
const char* const kMenuNames[] = {
#define OSTREL_MAIN_NAME(n) #n,
    OSTREL_MAIN_MENUS(OSTREL_MAIN_NAME)
#undef OSTREL_MAIN_NAME
};

mainface::Window*& Face() {
  static mainface::Window* face = nullptr;
  return face;
}

std::function<void(const QString&)>& StatusObserver() {
  static std::function<void(const QString&)> observer;
  return observer;
}

InstrumentStatusWindow*& StatusWindow() {
  static InstrumentStatusWindow* window = nullptr;
  return window;
}

}  // namespace

namespace {

// Each name made once: a control's name goes with every look-up of it.
template <size_t N>
const QString& NameAt(const char* const (&names)[N], int i) {
  static const std::array<QString, N> made = [&] {
    std::array<QString, N> all;
    for (size_t k = 0; k < N; ++k) all[k] = QString::fromLatin1(names[k]);
    return all;
  }();
  return made[size_t(i)];
}

}  // namespace

const QString& NameOf(MainCtl c) { return NameAt(kControlNames, static_cast<int>(c)); }
const QString& NameOf(MainMenu m) { return NameAt(kMenuNames, static_cast<int>(m)); }
int MainCtlCount() { return int(std::size(kControlNames)); }

std::optional<MainCtl> MainCtlNamed(const QString& name) {
  static const QHash<QString, MainCtl> byName = [] {
    QHash<QString, MainCtl> h;
    for (int i = 0; i < int(std::size(kControlNames)); ++i) h.insert(QString::fromLatin1(kControlNames[i]), MainCtl(i));
    return h;
  }();
  const auto it = byName.constFind(name);
  if (it == byName.cend()) return std::nullopt;
  return *it;
}

std::optional<MainMenu> MainMenuNamed(const QString& name) {
  for (int i = 0; i < int(std::size(kMenuNames)); ++i)
    if (name == QLatin1String(kMenuNames[i])) return MainMenu(i);
  return std::nullopt;
}

namespace mainface {

Window* Install(Window* face) { return std::exchange(Face(), face); }
Window* Installed() { return Face(); }

}  // namespace mainface

QWidget* MainFrame() { return Face() ? Face()->frame() : nullptr; }
QObject* MainObject(MainCtl c, int index) { return Face() ? Face()->control(c, index) : nullptr; }
std::optional<QString> ControlText(QObject* o) {
  if (auto* box = qobject_cast<QLineEdit*>(o)) return box->text();
  if (auto* label = qobject_cast<QLabel*>(o)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->text();
  if (auto* list = qobject_cast<QComboBox*>(o)) return list->currentText();
  return std::nullopt;
}

bool SetControlText(QObject* o, const QString& name, const QString& text) {
  if (auto* box = qobject_cast<QLineEdit*>(o)) return box->setText(text), true;
  if (auto* label = qobject_cast<QLabel*>(o)) return label->setText(text), true;
  if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->setText(text), true;
  if (auto* list = qobject_cast<QComboBox*>(o)) {
    if (list->isEditable()) return list->setEditText(text), true;
    const int i = list->findText(text, Qt::MatchExactly);
    if (i < 0) rt::Raise(rt::ErrInvalidProperty, name + " has no entry \"" + text + "\"");
    list->setCurrentIndex(i);
    return true;
  }
  return false;
}

QString MainText(MainCtl c, int index) {
  QObject* o = MainObject(c, index);
  if (const auto text = ControlText(o)) return *text;
  return o ? o->property("text").toString() : QString();
}

void SetMainText(MainCtl c, const QString& text, int index) { SetControlText(MainObject(c, index), NameOf(c), text); }

bool MainTicked(MainCtl c, int index) {
  auto* b = qobject_cast<QAbstractButton*>(MainObject(c, index));
  return b && b->isChecked();
}

void SetMainTicked(MainCtl c, bool on, int index) {
  if (auto* b = qobject_cast<QAbstractButton*>(MainObject(c, index))) b->setChecked(on);
}

QAction* MainMenuItem(MainMenu m) { return Face() ? Face()->menu(m) : nullptr; }

bool MainMenuChecked(MainMenu m) {
  QAction* item = MainMenuItem(m);
  return item && item->isChecked();
}

void SetMainMenuChecked(MainMenu m, bool checked) {
  if (QAction* item = MainMenuItem(m)) item->setChecked(checked);
}

void SetMainMenuEnabled(MainMenu m, bool enabled) {
  if (QAction* item = MainMenuItem(m)) item->setEnabled(enabled);
}

void SetMainStatusObserver(std::function<void(const QString&)> observer) { StatusObserver() = std::move(observer); }

void SetMainStatusText(const QString& text) {
  if (StatusObserver()) StatusObserver()(text);
  if (Face()) Face()->setPanel(1, text);
}

void SetMainPanel2Text(const QString& text) {
  if (Face()) Face()->setPanel(2, text);
}

InstrumentStatusWindow* InstallInstrumentStatusWindow(InstrumentStatusWindow* window) {
  return std::exchange(StatusWindow(), window);
}

void PressInstrumentStatusUpdate() {
  static NullInstrumentStatusWindow none;
  (StatusWindow() ? *StatusWindow() : none).pressUpdate();
}

