#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "gridview/frmGrid.h"
#include "main/SharedState.h"
#include "state/protocol/GridRecord.h"
#include "protocol/MeasurementProtocol.h"
#include "reduction/AttenuationSteps.h"
#include "reduction/AttenuationPasses.h"
#include "reduction/AttenuationPrelude.h"
#include "reduction/CalculateArrays.h"
#include "state/reduction/GridData.h"
#include "state/reduction/ReductionParams.h"
#include "state/reduction/ReductionState.h"
#include "reduction/SimulatedData.h"
#include "state/run/GridArrays.h"

namespace {

// The start-up attenuation grid simulated with the typical scatter, with fnum frequencies
// and gnum gaps over its ranges when given; false when it was not.
bool SimulateDefaultGrid(GridRecord& grid, ReductionHost& host, int fnum = 0, int gnum = 0) {
  ResetSharedState();
  SetDefaultProtocol();
  SetDefaultSimulationParams();
  if (fnum > 0) GridDef(1).fnum = int16_t(fnum);
  if (gnum > 0) GridDef(1).gnum = int16_t(gnum);
  const float typical[] = {0.2f, 0.1f, 0.1f, 3, 0.3f, 0.1f, 3};
  for (int i = 2; i <= 8; ++i) SimulationParams(i) = typical[i - 2];
  // The reduction settings a commit of the set-up editor leaves, as its presets give them.
  GridDef(1).MinGaps = 3;
  GridDef(1).MaxPolyDegree = 1;
  SetReductionParams(GridDef(1), 3.0f, 20.0f, 1.0f);
  grid = GridDef(1);
  const bool simulated = SimulateFirstGrid(grid, [] { ThisGrid = GridDef(1); }, host) == SimulationResult::Simulated;
  // The grid loop's settings of the sound-speed search.
  DataReductionParams(1) = 1;
  DataReductionParams(2) = 50;
  DataReductionParams(3) = 5;
  return simulated;
}

// A quiet host whose only ticked switch may be the phase-velocity search.
class PhaseVelocitySwitch final : public ReductionHost {
 public:
  bool pv = false;
  bool IsChecked(const QString& control) const override {
    return pv && control == QLatin1String("MnuTCalculatePhaseVelocity");
  }
};

// The thread's CPU so far, ms: on a loaded machine the wall clock also counts the others.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

// The reduction of the start-up attenuation grid (18 frequencies 3.01-99.5 MHz by 21 gaps
// 0.15-20 mm, both logarithmic), simulated once with the typical scatter, on the null
// host: the computation alone, without its one-second waits. Argument: the phase-velocity
// search off (0; target at most 5 ms a grid on one core) or on (1). Reported per grid.
static void BM_CalculateArraysDefaultAttenuationGrid(benchmark::State& state) {
  GridRecord grid;
  PhaseVelocitySwitch host;
  if (!SimulateDefaultGrid(grid, host)) {
    state.SkipWithError("the default grid was not simulated");
    return;
  }
  host.pv = state.range(0) != 0;
  GridWindowArrays arrays;
  for (auto _ : state) {
    CalculateArrays(grid, arrays, host);
    benchmark::DoNotOptimize(arrays.SensorLoss(18, 21).magnitude);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalculateArraysDefaultAttenuationGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole reduction with the phase-velocity search on, on the start-up grid's ranges with
// frequencies x gaps as the arguments; goal_ms is what one grid may take on one core (2 ms at
// 18 x 21, 5 ms at 18 x 81, where the vectorised reference takes 19.8 and 23.2 ms).
static void BM_ReductionWithPhaseVelocity(benchmark::State& state) {
  const int fnum = int(state.range(0)), gnum = int(state.range(1));
  GridRecord grid;
  PhaseVelocitySwitch host;
  if (!SimulateDefaultGrid(grid, host, fnum, gnum) || grid.fnum != fnum || grid.gnum != gnum) {
    state.SkipWithError("the grid was not simulated");
    return;
  }
  host.pv = true;
  GridWindowArrays arrays;
  for (auto _ : state) {
    CalculateArrays(grid, arrays, host);
    benchmark::DoNotOptimize(arrays.SensorLoss(fnum, gnum).magnitude);
  }
  state.counters["goal_ms"] = gnum <= 21 ? 2 : 5;
}
BENCHMARK(BM_ReductionWithPhaseVelocity)
    ->Args({6, 21})
    ->Args({18, 21})
    ->Args({18, 41})
    ->Args({18, 81})
    ->Unit(benchmark::kMicrosecond);

// What one more gap costs the reduction with the phase velocity on at 18 frequencies: the
// larger grid and the 18 x 21 grid reduced in turn, their difference over the gaps between,
// by the wall clock (ms_per_gap) and the thread's CPU (cpu_ms_per_gap). Argument: the larger
// grid's gaps, 81 (goal 0.06 ms a gap) or 641, whose goal is a quarter of what the numpy
// transcription of the same reduction, bench/reference/reduction_numpy.py, costs a gap on
// the same machine: run it beside this one, both pinned to one core, e.g.
//   taskset -c 3 /usr/bin/python3 bench/reference/reduction_numpy.py 641
// goal_ms is a quarter of its 0.069 ms a gap on the machine the goals were set on; on a
// 2.0 GHz Xeon, 2.5-3 times slower, it took 0.17-0.19 ms a gap of CPU (numpy 1.24), so
// there the goal is 0.045 ms.
static void BM_ReductionCostOfOneGap(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  PhaseVelocitySwitch host;
  GridWindowArrays arrays;
  Clock::duration time[2]{};
  double cpuMs[2]{};
  const int gaps[2] = {21, int(state.range(0))};
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      GridRecord grid;
      host.pv = false;
      if (!SimulateDefaultGrid(grid, host, 18, gaps[i]) || grid.gnum != gaps[i]) {
        state.SkipWithError("the grid was not simulated");
        return;
      }
      host.pv = true;
      const double c0 = ThreadCpuMs();
      const auto t0 = Clock::now();
      CalculateArrays(grid, arrays, host);
      time[i] += Clock::now() - t0;
      cpuMs[i] += ThreadCpuMs() - c0;
    }
  }
  const double perGap = std::chrono::duration<double, std::milli>(time[1] - time[0]).count() /
                        double(gaps[1] - gaps[0]) / double(state.iterations());
  state.counters["ms_per_gap"] = perGap;
  state.counters["cpu_ms_per_gap"] = (cpuMs[1] - cpuMs[0]) / double(gaps[1] - gaps[0]) / double(state.iterations());
  state.counters["goal_ms"] = gaps[1] > 81 ? 0.069 / 4 : 0.06;
}
BENCHMARK(BM_ReductionCostOfOneGap)->Arg(81)->Arg(641)->Iterations(30)->Unit(benchmark::kMillisecond);

// The sound-speed steps of the three passes and the closing steps, on the same grid with
// its points labelled as the passes leave them and its reference rows as the prelude
// starts them: the part of an attenuation reduction after the loss regressions. Argument:
// phase velocity off (0) or on (1). Reported per grid.
static void BM_AttenuationSoundSpeedAndTail(benchmark::State& state) {
  GridRecord grid;
  NullReductionHost quiet;
  if (!SimulateDefaultGrid(grid, quiet)) {
    state.SkipWithError("the default grid was not simulated");
    return;
  }
  const int fnum = grid.fnum, gnum = grid.gnum;
  GridWindowArrays start;
  start.SensorLoss.redim(1, fnum, 0, gnum);
  start.ColloidLoss.redim(1, fnum, 0, gnum);
  start.TransducerPhaseCoef(0) = 36.5f;
  start.TransducerPhaseCoef(1) = 30;
  start.ModelTransducerPhase.redim(1, fnum);
  start.ModelColloidSoundSpeed.redim(1, fnum);
  for (int f = 1; f <= fnum; ++f) {
    const float model = 36.5f + 30 * std::log10(Freq(f));
    start.ModelColloidSoundSpeed(f) = 1500;
    GridPoint& loss = start.SensorLoss(f, 0);
    loss.phase = model;
    loss.CGDelayOptimum = 999;
    loss.flags = SensorLevel(f, 0).flags;
    GridPoint& colloid = start.ColloidLoss(f, 0);
    colloid.magnitude = 0.05f * f;
    colloid.phase = 1500;
    colloid.CGDelayOptimum = 999;
    colloid.flags = loss.flags;
    for (int g = 1; g <= gnum; ++g) {
      const GridPoint& raw = SensorLevel(f, g);
      float phase = raw.phase - SensorLevel(f, 0).phase;
      if (phase < 0) phase += 360;
      start.SensorLoss(f, g) = {raw.magnitude, phase, raw.SN, 0, raw.status, raw.flags};
      start.ColloidLoss(f, g) = {raw.magnitude, phase - model, 0.01f, 0, raw.status, raw.flags};
    }
  }
  PhaseVelocitySwitch host;
  host.pv = state.range(0) != 0;
  GridWindowArrays arrays;
  for (auto _ : state) {
    arrays = start;
    OnlineAttenuation.redim(1, fnum);
    ReductionRun r{grid, arrays, host};
    for (int pass = 1; pass <= 3 && !r.endedEarly; ++pass) {
      r.PassNo = int16_t(pass);
      AttenuationSoundSpeed(r);
    }
    AttenuationTail(r);
    benchmark::DoNotOptimize(arrays.ColloidLoss(1, 0).phase);
    state.counters["ended_early"] = r.endedEarly ? 1 : 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AttenuationSoundSpeedAndTail)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The attenuation prelude and the three passes alone on the same grid, with the sound-speed
// and closing steps as they stand. Reported per grid.
static void BM_AttenuationPreludeAndPasses(benchmark::State& state) {
  GridRecord grid;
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
