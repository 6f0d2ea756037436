#include <benchmark/benchmark.h>

#include "gridview/frmGrid.h"
#include "main/SharedState.h"
#include "protocol/GridRecord.h"
#include "protocol/MeasurementProtocol.h"
#include "reduction/CalculateArrays.h"
#include "reduction/ReductionState.h"
#include "reduction/SimulatedData.h"

// The reduction of the start-up attenuation grid (18 frequencies 3.01-99.5 MHz by 21 gaps
// 0.15-20 mm, both logarithmic), simulated once with the typical scatter, on the null
// host: the computation alone, without its one-second waits. Reported per grid.
static void BM_CalculateArraysDefaultAttenuationGrid(benchmark::State& state) {
  ResetSharedState();
  SetDefaultProtocol();
  SetDefaultSimulationParams();
  const float typical[] = {0.2f, 0.1f, 0.1f, 3, 0.3f, 0.1f, 3};
  for (int i = 2; i <= 8; ++i) SimulationParams(i) = typical[i - 2];
  // The reduction settings a commit of the set-up editor leaves.
  SetReductionParams(GridDef(1), 3.0f, 20.0f, 1.0f);
  const ReductionGrid grid = ReductionGridOf(GridDef(1));
  NullReductionHost host;
  if (SimulateFirstGrid(grid, [] { ThisGrid = GridDef(1); }, host) != SimulationResult::Simulated) {
    state.SkipWithError("the default grid was not simulated");
    return;
  }
  GridWindowArrays arrays;
  for (auto _ : state) {
    CalculateArrays(grid, arrays, host);
    benchmark::DoNotOptimize(arrays.SensorLoss(18, 21).magnitude);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalculateArraysDefaultAttenuationGrid)->Unit(benchmark::kMicrosecond);
