#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "gridview/frmGrid.h"
#include "main/SharedState.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "protocol/MeasurementProtocol.h"
#include "state/reduction/ReductionParams.h"
#include "state/reduction/ReductionState.h"
#include "reduction/SimulatedData.h"
#include "support/RunStandInMain.h"

namespace {

// The start-up attenuation grid (18 frequencies by 21 gaps) simulated once; false when it
// was not.
bool SimulatedDefaultGrid(const QTemporaryDir& dir) {
  StartBenchProgram(dir);
  SetDefaultProtocol();
  m.CurrentGrid = 1;
  SetDefaultSimulationParams();
  ReductionHost quiet;
  const GridRecord first = GridDef(1);
  return SimulateFirstGrid(first, [] { ThisGrid = GridDef(1); }, quiet) == SimulationResult::Simulated;
}

// Everything the event loop holds: the paints the redraw asked for.
void Settle() {
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
}

void EndGridBench() {
  ui::Forms::unloadAll();
  clk::UseVirtualTime(false);
}

}  // namespace

// What the operator waits for when the grid window opens on a reduced grid: the window
// shown, its twelve graphs and eight status maps redrawn and painted, each time on a window
// of its own that has drawn nothing yet. Goal: 50 ms.
static void BM_GridFirstRedrawAfterOpening(benchmark::State& state) {
  QTemporaryDir dir;
  if (!SimulatedDefaultGrid(dir)) {
    state.SkipWithError("the default grid was not simulated");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ui::Forms::unloadAll();
    frmGrid& grid = ui::Forms::get<frmGrid>();
    grid.CalculateArrays();
    Settle();
    state.ResumeTiming();
    grid.show();
    grid.PlotArrays();
    Settle();
  }
  state.counters["goal_ms"] = 50;
  EndGridBench();
}
BENCHMARK(BM_GridFirstRedrawAfterOpening)->Unit(benchmark::kMillisecond)->Iterations(10);

// Every later redraw of the same window, painted. Goal: 50 ms.
static void BM_GridPlotArraysDefaultAttenuationGrid(benchmark::State& state) {
  QTemporaryDir dir;
  if (!SimulatedDefaultGrid(dir)) {
    state.SkipWithError("the default grid was not simulated");
    return;
  }
  frmGrid& grid = ui::Forms::get<frmGrid>();
  grid.CalculateArrays();
  grid.show();
  grid.PlotArrays();
  Settle();
  for (auto _ : state) {
    grid.PlotArrays();
    Settle();
  }
  state.counters["goal_ms"] = 50;
  grid.hide();
  EndGridBench();
}
BENCHMARK(BM_GridPlotArraysDefaultAttenuationGrid)->Unit(benchmark::kMillisecond);
