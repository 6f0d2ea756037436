/*
 * Connects Test-menu items to their commands and carries a test through the loss of its window. A
 * click must find the window alive and the user holding the Service right before the command runs;
 * diagnostics add a save and restore of the panel around it. TestRun checks the window again
 * before each step that uses it.
 */
#include "sp/diagnostics/TestCommand.h"

#include <QAction>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Events.h"
#include "sp/SpState.h"
#include "sp/frmSignalProcessor.h"

bool HasServiceRight() { return (gUserPriviledges & UserRight::Service) != 0; }

void WireTestCommand(frmSignalProcessor& window, const QString& item, std::function<void(frmSignalProcessor&)> command) {
  QAction* action = window.menu(item);
  // Qt flips a checkable action before it emits triggered, so flipping it back gives the command
  // the earlier mark.
  if (action->isCheckable())
    QObject::connect(action, &QAction::triggered, action, [action](bool checked) { action->setChecked(!checked); });
  ui::onClick(action, [guard = QPointer<frmSignalProcessor>(&window), command = std::move(command)] {
    if (guard && HasServiceRight()) command(*guard);
  });
}

void WireDiagnostic(frmSignalProcessor& window, const QString& item, std::function<void(frmSignalProcessor&)> command) {
  WireTestCommand(window, item, [command = std::move(command)](frmSignalProcessor& w) {
    const frmSignalProcessor::PanelSetUp found = w.panelSetUp();
    const QPointer<frmSignalProcessor> guard(&w);
    command(w);
    // The operator may have closed the window during the command.
    if (guard && !guard->isUnloaded()) guard->restorePanelSetUp(found);
  });
}

TestRun::TestRun(frmSignalProcessor& window, QString procedure) : window_(&window), procedure_(std::move(procedure)) {}

frmSignalProcessor* TestRun::window() const {
  frmSignalProcessor* w = window_.data();
  return w && !w->isUnloaded() ? w : nullptr;
}

bool TestRun::step(const std::function<void(frmSignalProcessor&)>& statement) const {
  frmSignalProcessor* w = window();
  if (!w) return false;
  return Step(kSpObjectName, procedure_, [&] { statement(*w); });
}

bool TestRun::step(const std::function<void()>& statement) const { return Step(kSpObjectName, procedure_, statement); }
