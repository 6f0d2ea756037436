#include "main/MainWindowFace.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <vector>

#include "core/MainFace.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"

namespace {

class ExpProtFace : public mainface::Window {
 public:
  QObject* control(MainCtl c, int index) const override {
    ui::Form* w = form();
    if (!w) return nullptr;
    // A control found stays the window's under its name while it lives: a press of "Write
    // db" reaches a dozen of them.
    if (w != found_.data()) {
      found_ = w;
      controls_.assign(size_t(MainCtlCount()), nullptr);
    }
    if (index < 0)
      if (QObject* o = controls_[size_t(c)]) return o;
    const QString& name = NameOf(c);
    QObject* o = w->has(name, index) ? w->object(name, index) : nullptr;
    if (index < 0) controls_[size_t(c)] = o;
    return o;
  }
  QAction* menu(MainMenu m) const override {
    ui::Form* w = form();
    return w ? w->menu(NameOf(m)) : nullptr;  // a loaded window lacking the item raises, as a misnamed item would
  }
  QWidget* frame() const override { return form(); }
  void setPanel(int panel, const QString& text) override {
    if (ui::Form* w = form())
      if (auto* label = w->findChild<QLabel*>(QStringLiteral("StatusBar.Panel%1").arg(panel))) label->setText(text);
  }

 private:
  static ui::Form* form() {
    static const QString name = QStringLiteral("frmExpProt");
    return ui::Forms::loadedNamed(name);
  }
  mutable QPointer<ui::Form> found_;
  mutable std::vector<QPointer<QObject>> controls_;
};

}  // namespace

mainface::Window& MainWindowFace() {
  static ExpProtFace face;
  return face;
}
