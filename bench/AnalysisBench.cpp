// The distributions and the shell coefficient run in every evaluation of every size search;
// they should take no noticeable share of one (goals: 2 us a distribution, 0.2 us a shell).
#include <benchmark/benchmark.h>

#include "analysis/size/ShellCoefficient.h"
#include "analysis/size/SizeGrid.h"

namespace {

PsdModel Model() {
  PsdModel m;
  m.class_count = 21;
  m.trial_median = 1;
  m.trial_st_dev = 0.2f;
  m.bimodal_size1 = 1;
  m.bimodal_size2 = 5;
  m.bimodal_dev = 0.2f;
  m.bimodal_fraction2 = 0.3f;
  return m;
}

void BM_LognormalPlain(benchmark::State& state) {
  PsdModel m = Model();
  for (auto _ : state) {
    PsdLognormal(m, 0.1f, 0, 1000);
    benchmark::DoNotOptimize(m.class_volume_fraction);
  }
}
BENCHMARK(BM_LognormalPlain);

void BM_LognormalBounded(benchmark::State& state) {
  PsdModel m = Model();
  for (auto _ : state) {
    PsdLognormal(m, 0.1f, 0.5f, 2);
    benchmark::DoNotOptimize(m.class_volume_fraction);
  }
}
BENCHMARK(BM_LognormalBounded);

void BM_Bimodal(benchmark::State& state) {
  PsdModel m = Model();
  for (auto _ : state) {
    PsdBimodal(m, 0.1f);
    benchmark::DoNotOptimize(m.class_volume_fraction);
  }
}
BENCHMARK(BM_Bimodal);

// A distribution evaluated at one frequency after another: the grid stays, its powers are
// reused.
void BM_ShellCoefficient(benchmark::State& state) {
  PsdModel m = Model();
  PsdLognormal(m, 0.1f, 0, 1000);
  for (auto _ : state) benchmark::DoNotOptimize(ShellCoefficient(m, 0.5f, 0.1f, 0));
}
BENCHMARK(BM_ShellCoefficient);

// Every call on a grid of its own (a search's next trial): 21 powers each time.
void BM_ShellCoefficientNewGrid(benchmark::State& state) {
  PsdModel a = Model(), b = Model();
  b.trial_median = 1.1f;
  PsdLognormal(a, 0.1f, 0, 1000);
  PsdLognormal(b, 0.1f, 0, 1000);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    benchmark::DoNotOptimize(ShellCoefficient(flip ? a : b, 0.5f, 0.1f, 0));
  }
}
BENCHMARK(BM_ShellCoefficientNewGrid);

}  // namespace
