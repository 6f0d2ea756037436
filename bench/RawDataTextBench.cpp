#include <benchmark/benchmark.h>

#include "gridview/frmGrid.h"
#include "main/SharedState.h"
#include "protocol/MeasurementProtocol.h"
#include "state/reduction/GridData.h"
#include "reduction/RawDataText.h"
#include "state/reduction/ReductionState.h"
#include "reduction/SimulatedData.h"

namespace {

// The start-up attenuation grid (18 frequencies by 21 gaps: 2378 items), simulated once.
bool SimulateDefaultGrid(benchmark::State& state) {
  ResetSharedState();
  SetDefaultProtocol();
  SetDefaultSimulationParams();
  NullReductionHost host;
  if (SimulateFirstGrid(GridDef(1), [] { ThisGrid = GridDef(1); }, host) ==
      SimulationResult::Simulated)
    return true;
  state.SkipWithError("the default grid was not simulated");
  return false;
}

}  // namespace

// Rendering SensorLevel as the text an attenuation reduction stores. Reported per text.
static void BM_RawDataTextWriteDefaultGrid(benchmark::State& state) {
  if (!SimulateDefaultGrid(state)) return;
  for (auto _ : state) {
    QString text = RawDataTextOf(SensorLevel, 18, 21);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * 2378);
}
BENCHMARK(BM_RawDataTextWriteDefaultGrid)->Unit(benchmark::kMicrosecond);

// Checking and reading a stored text back into a matrix. Reported per text.
static void BM_RawDataTextParseDefaultGrid(benchmark::State& state) {
  if (!SimulateDefaultGrid(state)) return;
  const QString text = RawDataTextOf(SensorLevel, 18, 21);
  for (auto _ : state) {
    ParsedRawData parsed = ParseRawDataText(text, 18, 21);
    if (!parsed.ok()) {
      state.SkipWithError("the text was refused");
      return;
    }
    benchmark::DoNotOptimize(parsed.level(18, 21));
  }
  state.SetItemsProcessed(state.iterations() * 2378);
}
BENCHMARK(BM_RawDataTextParseDefaultGrid)->Unit(benchmark::kMicrosecond);
