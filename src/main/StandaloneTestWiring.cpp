/*
 * Gives the signal processor's standalone test its way to the grid window and to the main window's
 * run controls. The test calls two interfaces, and the adapters here pass each call on.
 * WireStandaloneTest installs them, as static objects because only their addresses are handed
 * over.
 */
#include "main/StandaloneTestWiring.h"

#include <QAction>

#include "gridview/frmGrid.h"
#include "platform/NumberForms.h"
#include "protocol/ExperimentDesign.h"
#include "run/RunConsole.h"
#include "sp/diagnostics/StandaloneTest.h"

namespace {

class StandaloneGridAdapter : public sp::StandaloneGrid {
 public:
  // The window is shown before its sensor-level menu handler runs.
  void showSensorLevel() override {
    frmGrid& grid = ui::Forms::get<frmGrid>();
    grid.show();
    grid.mnuVSensorLevel_Click();
  }
  // A tick from code runs no handler: the header lines stay unwritten.
  void tickCviFile() override { ui::Forms::get<frmGrid>().menu("mnuTWriteCviFile")->setChecked(true); }
};

class StandaloneMainAdapter : public sp::StandaloneMain {
 public:
  void untickRunTimeAnalysis() override { run::SetRunTimeAnalysis(false); }
  void tickCvi() override { design::SetCviMeasured(true); }
  void pressRun() override { run::PressRunButton(); }
};

}  // namespace

void WireStandaloneTest() {
  static StandaloneGridAdapter grid;
  static StandaloneMainAdapter main;
  sp::SetStandaloneGrid(&grid);
  sp::SetStandaloneMain(&main);
}
