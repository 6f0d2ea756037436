#include "core/MainWindow.h"

#include <QAction>
#include <QLabel>

#include "platform/Form.h"

ui::Form* MainWindow() { return ui::Forms::loadedNamed(QStringLiteral("frmExpProt")); }

void SetMainMenuChecked(const QString& item, bool checked) {
  if (ui::Form* main = MainWindow()) main->menu(item)->setChecked(checked);
}

namespace {
std::function<void(const QString&)>& StatusObserver() {
  static std::function<void(const QString&)> observer;
  return observer;
}
}  // namespace

void SetMainStatusObserver(std::function<void(const QString&)> observer) { StatusObserver() = std::move(observer); }

void SetMainStatusText(const QString& text) {
  if (StatusObserver()) StatusObserver()(text);
  if (ui::Form* main = MainWindow())
    if (auto* panel = main->findChild<QLabel*>(QStringLiteral("StatusBar.Panel1"))) panel->setText(text);
}

void SetMainMenuEnabled(const QString& item, bool enabled) {
  if (ui::Form* main = MainWindow()) main->menu(item)->setEnabled(enabled);
}

namespace {
std::function<void()>& StatusUpdatePress() {
  static std::function<void()> press;
  return press;
}
}  // namespace

void PressInstrumentStatusUpdate() {
  if (StatusUpdatePress()) StatusUpdatePress()();
}

void SetInstrumentStatusUpdate(std::function<void()> press) { StatusUpdatePress() = std::move(press); }
