#pragma once
// A made-up main window ("frmExpProt") with only the controls a test builds on it. It is the
// face the subsystems see while it lives, so a test that links no main window still reaches
// these controls by their typed names.
#include <QAction>
#include <QLabel>

#include "core/MainFace.h"
#include "platform/Form.h"

class MainStandIn : public ui::Form, public mainface::Window {
 public:
  MainStandIn() : Form("frmExpProt") { replaced_ = mainface::Install(this); }
  ~MainStandIn() override { mainface::Install(replaced_); }

  QObject* control(MainCtl c, int index) const override {
    return isLoaded() && has(NameOf(c), index) ? object(NameOf(c), index) : nullptr;
  }
  using Form::menu;
  QAction* menu(MainMenu m) const override { return isLoaded() ? Form::menu(NameOf(m)) : nullptr; }
  QWidget* frame() const override { return isLoaded() ? const_cast<MainStandIn*>(this) : nullptr; }
  // A label named "StatusBar.Panel<n>", where the test built one.
  void setPanel(int n, const QString& text) override {
    if (!isLoaded()) return;
    if (auto* label = findChild<QLabel*>(QStringLiteral("StatusBar.Panel%1").arg(n))) label->setText(text);
  }

 private:
  mainface::Window* replaced_ = nullptr;
};
