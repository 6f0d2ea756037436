#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "gridview/frmGrid.h"
#include "main/SharedState.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "protocol/MeasurementProtocol.h"
#include "reduction/ReductionParams.h"
#include "reduction/ReductionState.h"
#include "reduction/SimulatedData.h"
#include "support/RunStandInMain.h"

namespace {

QApplication& PlotApp() {
  static int argc = 1;
  static char name[] = "ostrel_bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

}  // namespace

// The grid window's whole redraw, the twelve graphs and the eight status maps, after a
// reduction of the start-up attenuation grid (18 frequencies by 21 gaps), simulated and
// reduced once. Target: under 50 ms a redraw.
static void BM_GridPlotArraysDefaultAttenuationGrid(benchmark::State& state) {
  PlotApp();
  QTemporaryDir dir;
  qputenv("OSTREL_DATA_FOLDER", dir.path().toUtf8());
  qputenv("OSTREL_PROGRAM_FOLDER", dir.path().toUtf8());
  qputenv("OSTREL_SETTINGS_FILE", (dir.path() + "/settings.ini").toUtf8());
  ResetSharedState();
  prompts::Install(std::make_shared<prompts::ScriptedOperator>());
  clk::UseVirtualTime(true);
  ui::Forms::get<RunStandInMain>();
  SetDefaultProtocol();
  m.CurrentGrid = 1;
  frmGrid& grid = ui::Forms::get<frmGrid>();
  SetDefaultSimulationParams();
  ReductionHost quiet;
  const ReductionGrid first = ReductionGridOf(GridDef(1));
  if (SimulateFirstGrid(first, [] { ThisGrid = GridDef(1); }, quiet) != SimulationResult::Simulated) {
    state.SkipWithError("the default grid was not simulated");
    return;
  }
  grid.CalculateArrays();
  grid.show();
  for (auto _ : state) grid.PlotArrays();
  state.SetLabel("ms per redraw");
  grid.hide();
  ui::Forms::unloadAll();
  clk::UseVirtualTime(false);
}
BENCHMARK(BM_GridPlotArraysDefaultAttenuationGrid)->Unit(benchmark::kMillisecond);
