/*
 * Switches the standalone test on or off from its menu item. Switching on runs a fixed list of
 * steps that ends with pressing run; the first step that fails breaks off the list and takes the
 * tick back. The grid and main windows are reached through pointers that must be registered
 * beforehand.
 */
#include "sp/diagnostics/StandaloneTest.h"

#include <QAction>
#include <QComboBox>

#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "platform/Events.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "sp/SpState.h"
#include "sp/frmSignalProcessor.h"

namespace sp {
namespace {

const char* const kItem = "mnuTSignalProcessorStandaloneTest";

// Returns the pointer by reference, so the setter and the readers share one slot, null until a
// grid is registered. The slot does not own the window.
StandaloneGrid*& Grid() {
  static StandaloneGrid* grid = nullptr;
  return grid;
}

// Raises an error instead of following a null pointer; as it is called inside a step, the error
// belongs to that step.
StandaloneGrid& RequiredGrid() {
  if (!Grid()) rt::Raise(rt::ErrObjectVariable, QStringLiteral("The grid raw-data window is not there"));
  return *Grid();
}

StandaloneMain*& Main() {
  static StandaloneMain* main = nullptr;
  return main;
}

StandaloneMain& RequiredMain() {
  if (!Main()) rt::Raise(rt::ErrObjectVariable, QStringLiteral("The main window is not there"));
  return *Main();
}

}  // namespace

// Passing null withdraws the window, after which the steps that need it raise their error.
void SetStandaloneGrid(StandaloneGrid* grid) { Grid() = grid; }
void SetStandaloneMain(StandaloneMain* main) { Main() = main; }

void StandaloneTest_Click(frmSignalProcessor& w) {
  QAction* item = w.menu(kItem);
  // A second click only clears the tick; what the steps changed elsewhere stays.
  if (item->isChecked()) {
    item->setChecked(false);
    return;
  }
  // Separate functions let the loop stop between any two of them. The order counts: the prompt
  // comes before any change, and run is pressed last, on the finished set-up.
  const std::function<void()> steps[] = {
      [] { prompts::MsgBox("Remove Connector cable and plug in test connector on top of Signal Processor card"); },
      [item] { item->setChecked(true); },
      [&w] {
        ui::InitGuard quiet(w);  // a selection from code runs no handler
        w.ctl<QComboBox>("cmbSoundSpeed")->setCurrentIndex(0);
      },
      [] { RequiredGrid().showSensorLevel(); },
      [] { RequiredGrid().tickCviFile(); },
      [] { SetMainMenuEnabled(MainMenu::mnuVAnalysis, true); },
      [] { RequiredMain().untickRunTimeAnalysis(); },
      [] { RequiredMain().tickCvi(); },
      [] { RequiredMain().pressRun(); },
  };
  for (const auto& statement : steps)
    // A run without its set-up is no standalone test.
    if (!Step(kSpObjectName, QStringLiteral(".mnuTSignalProcessorStandaloneTest_Click"), statement)) {
      // Only the tick is taken back; the effects of the steps already done remain.
      item->setChecked(false);
      return;
    }
}

}  // namespace sp
