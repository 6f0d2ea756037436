// The View menu's toggles of the boards' windows. The decision follows the item's mark, which
// the toolkit has already flipped when the handler runs: marked now means show.
#include <QAction>
#include <QApplication>
#include <QScreen>

#include "analysis/deconvolution.h"
#include "core/ErrorReport.h"
#include "devices/daq/frmDAQ.h"
#include "devices/motion/frmMotor.h"
#include "main/frmExpProt.h"
#include "platform/Forms.h"
#include "sp/frmSignalProcessor.h"

namespace {

// `extra` runs after the window is shown and may be null. Window is named explicitly at each call,
// which lets a lambda without captures convert to the function pointer.
template <class Window>
void ToggleWindow(frmExpProt& main, const char* item, const char* handler, void (*extra)(Window&)) {
  const QString procedure = QStringLiteral("frmExpProt.") + QLatin1String(handler);
  auto step = [&](const std::function<void()>& statement) { Step(main.objectName(), procedure, statement); };
  // Starts as false, so if the mark cannot be read and the step returns, the hide branch is taken.
  bool marked = false;
  step([&] { marked = main.menu(item)->isChecked(); });
  if (!marked) {
    // Hidden, it stays loaded and keeps its contents.
    step([] {
      if (Window* w = ui::Forms::loaded<Window>()) w->hide();
    });
    return;
  }
  // showNormal also brings a minimised or maximised window back to its normal size.
  step([] { ui::Forms::get<Window>().showNormal(); });
  if (extra) step([&] { extra(ui::Forms::get<Window>()); });
}

}  // namespace

void frmExpProt::mnuVMotorControl_Click() {
  ToggleWindow<frmMotor>(*this, "mnuVMotorControl", "mnuVMotorControl_Click", [](frmMotor& w) { w.configureForm(); });
}

void frmExpProt::mnuVSignalProcessor_Click() {
  ToggleWindow<frmSignalProcessor>(*this, "mnuVSignalProcessor", "mnuVSignalProcessor_Click",
                                   [](frmSignalProcessor& w) { w.configureForm(); });
}

// This window needs no further set-up after showing, hence the null `extra`.
void frmExpProt::mnuVDAQ_Click() { ToggleWindow<frmDAQ>(*this, "mnuVDAQ", "mnuVDAQ_Click", nullptr); }

void frmExpProt::mnuVAnalysis_Click() {
  const QString procedure = QStringLiteral("frmExpProt.mnuVAnalysis_Click");
  auto step = [&](const std::function<void()>& statement) { Step(objectName(), procedure, statement); };
  step([] { gSubtask = "Starting Analysis"; });
  step([] { QApplication::setOverrideCursor(Qt::WaitCursor); });
  step([] {
    deconvolution& w = ui::Forms::get<deconvolution>();
    w.show();
    // Clears just these two state bits and keeps the others, so that the geometry set below
    // applies to a normal window.
    w.setWindowState(w.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    const int screenTwips = screen ? ui::toTwips(screen->geometry().width()) : 0;
    const QRect g = ui::twipsGeometry(&w);
    // Sits at the top, 2100 twips short of the right edge: a screen 28800 wide and a window 12000
    // wide give a left of 14700.
    ui::setTwipsGeometry(&w, screenTwips - g.width() - 2100, 0, g.width(), g.height());
  });
  // Qt stacks override cursors, so the one set above needs exactly one restore.
  QApplication::restoreOverrideCursor();
}
