#include <benchmark/benchmark.h>

#include "gridview/frmGrid.h"
#include "main/SharedState.h"
#include "protocol/GridRecord.h"
#include "protocol/MeasurementProtocol.h"
#include "reduction/AttenuationPasses.h"
#include "reduction/AttenuationPrelude.h"
#include "reduction/CalculateArrays.h"
#include "reduction/ReductionState.h"
#include "reduction/SimulatedData.h"

namespace {

// The start-up attenuation grid simulated with the typical scatter; false when it was not.
bool SimulateDefaultGrid(ReductionGrid& grid, NullReductionHost& host) {
  ResetSharedState();
  SetDefaultProtocol();
  SetDefaultSimulationParams();
  const float typical[] = {0.2f, 0.1f, 0.1f, 3, 0.3f, 0.1f, 3};
  for (int i = 2; i <= 8; ++i) SimulationParams(i) = typical[i - 2];
  // The reduction settings a commit of the set-up editor leaves.
  SetReductionParams(GridDef(1), 3.0f, 20.0f, 1.0f);
  grid = ReductionGridOf(GridDef(1));
  return SimulateFirstGrid(grid, [] { ThisGrid = GridDef(1); }, host) == SimulationResult::Simulated;
}

}  // namespace

// The reduction of the start-up attenuation grid (18 frequencies 3.01-99.5 MHz by 21 gaps
// 0.15-20 mm, both logarithmic), simulated once with the typical scatter, on the null
// host: the computation alone, without its one-second waits. Reported per grid.
static void BM_CalculateArraysDefaultAttenuationGrid(benchmark::State& state) {
  ReductionGrid grid;
  NullReductionHost host;
  if (!SimulateDefaultGrid(grid, host)) {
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

// The attenuation prelude and the three passes alone on the same grid, with the sound-speed
// and closing steps as they stand. Reported per grid.
static void BM_AttenuationPreludeAndPasses(benchmark::State& state) {
  ReductionGrid grid;
  NullReductionHost host;
  if (!SimulateDefaultGrid(grid, host)) {
    state.SkipWithError("the default grid was not simulated");
    return;
  }
  GridWindowArrays arrays;
  CalculateArrays(grid, arrays, host);  // the sensor loss the passes start from
  for (auto _ : state) {
    ReductionRun r{grid, arrays, host};
    AttenuationPrelude(r);
    AttenuationPassLoop(r);
    benchmark::DoNotOptimize(arrays.ColloidLoss(18, 0).magnitude);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AttenuationPreludeAndPasses)->Unit(benchmark::kMicrosecond);
