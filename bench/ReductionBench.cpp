#include <benchmark/benchmark.h>

#include "main/SharedState.h"
#include "protocol/GridRecord.h"
#include "protocol/MeasurementProtocol.h"
#include "reduction/CalculateArrays.h"
#include "reduction/ReductionParams.h"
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
  const GridRecord& first = GridDef(1);
  DataReductionParams(4) = first.SNMin;
  DataReductionParams(5) = first.SignalMin;
  DataReductionParams(6) = first.SensorLossMax;

  ReductionGrid grid;
  grid.param = first.param;
  grid.flo = first.flo;
  grid.fhi = first.fhi;
  grid.fnum = first.fnum;
  grid.fscale = first.fscale;
  grid.fdir = first.fdir;
  grid.glo = first.glo;
  grid.ghi = first.ghi;
  grid.gnum = first.gnum;
  grid.gscale = first.gscale;
  grid.gdir = first.gdir;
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
