#include "main/MainWindowFace.h"

#include <QAction>
#include <QLabel>

#include "core/MainFace.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"

namespace {

class ExpProtFace : public mainface::Window {
 public:
  QObject* control(MainCtl c, int index) const override {
    ui::Form* w = form();
    const QString name = NameOf(c);
    return w && w->has(name, index) ? w->object(name, index) : nullptr;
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
  static ui::Form* form() { return ui::Forms::loadedNamed(QStringLiteral("frmExpProt")); }
};

}  // namespace

mainface::Window& MainWindowFace() {
  static ExpProtFace face;
  return face;
}
