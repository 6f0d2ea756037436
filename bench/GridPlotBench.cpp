#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "gridview/frmGrid.h"
#include "main/SharedState.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "protocol/MeasurementProtocol.h"
#include "state/reduction/ReductionParams.h"
#include "state/reduction/ReductionState.h"
#include "reduction/SimulatedData.h"
#include "support/RunStandInMain.h"

// The grid window's whole redraw, the twelve graphs and the eight status maps, after a
// reduction of the start-up attenuation grid (18 frequencies by 21 gaps), simulated and
// reduced once. Target: under 50 ms a redraw.
static void BM_GridPlotArraysDefaultAttenuationGrid(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  SetDefaultProtocol();
  m.CurrentGrid = 1;
  frmGrid& grid = ui::Forms::get<frmGrid>();
  SetDefaultSimulationParams();
  ReductionHost quiet;
  const GridRecord first = GridDef(1);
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
