// The quadrature mixer's fit: six rows of 21 gaps, 5 passes, each trial followed by the turn
// that moves no program time, and the one-second pause after each iteration. Goal: under
// 40 ms real per iteration, so a fit that runs to its 50 iterations stays under 2 s; program
// time moves only by the pauses.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.h"
#include "calibration/wizards/QuadFit.h"
#include "core/Services.h"
#include "platform/Clock.h"

namespace {

// The window's turns and pauses, counted, with nothing drawn.
class TurningWindow final : public quadfit::NullFitWindow {
 public:
  explicit TurningWindow(long long& turns) : turns_(turns) {}
  bool turn() override {
    ++turns_;
    clk::DoEventsDueNow();
    return true;
  }
  bool pause() override {
    WaitTicks(18);
    return true;
  }

 private:
  long long& turns_;
};

}  // namespace

static void BM_QuadFitIteration(benchmark::State& state) {
  BenchApp();
  clk::UseVirtualTime(true);
  quadfit::Input in;
  in.gnum = 21;
  in.fnum = 7;
  in.passes = 5;
  long long turns = 0, trials = 0, iterations = 0;
  qint64 programMs = 0;
  double realMs = 0;
  for (auto _ : state) {
    quadfit::Tables tables;
    quadfit::Simulation sim;
    quadfit::Simulate(tables, sim, [] { return 0.5f; });
    TurningWindow cb(turns);
    const qint64 programStart = clk::ElapsedMs();
    const auto start = std::chrono::steady_clock::now();
    const quadfit::Result r = quadfit::Fit(tables, in, cb);
    realMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    programMs += clk::ElapsedMs() - programStart;
    trials += r.trials;
    iterations += r.iterations;
    benchmark::DoNotOptimize(r.GainBal[0]);
  }
  const double perIteration = iterations > 0 ? 1.0 / double(iterations) : 0;
  state.counters["real_ms_per_iteration"] = realMs * perIteration;
  state.counters["trials_per_iteration"] = double(trials) * perIteration;
  state.counters["turns_per_iteration"] = double(turns) * perIteration;
  state.counters["program_ms_per_iteration"] = double(programMs) * perIteration;
}
BENCHMARK(BM_QuadFitIteration)->Unit(benchmark::kMillisecond)->Iterations(3);
