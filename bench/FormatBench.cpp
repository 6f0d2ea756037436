#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "platform/NumberForms.h"
#include "platform/NumberFormsGeneral.h"

namespace {

// The five patterns the source gives rt::Format most often, as the calls pass them.
const char* const kCommonest[] = {"##0.0", "0.000", "##0.000", "##0", "##0.00"};

std::vector<double> SampleValues() {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-2000, 2000);
  std::vector<double> v(1024);
  for (double& x : v) x = value(random);
  return v;
}

}  // namespace

// rt::Format of the five commonest patterns. Target: at most 0.15 us a call. Reported per call.
static void BM_FormatCommonestPatterns(benchmark::State& state) {
  const std::vector<double> values = SampleValues();
  size_t i = 0;
  for (auto _ : state) {
    for (const char* p : kCommonest) {
      QString s = rt::Format(values[i++ & 1023], p);
      benchmark::DoNotOptimize(s);
    }
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_FormatCommonestPatterns)->Unit(benchmark::kNanosecond);

// The same calls on the general path, the figure the fast path replaces.
static void BM_FormatCommonestPatternsGeneralPath(benchmark::State& state) {
  const std::vector<double> values = SampleValues();
  size_t i = 0;
  for (auto _ : state) {
    for (const char* p : kCommonest) {
      QString s = rt::general::Format(values[i++ & 1023], p);
      benchmark::DoNotOptimize(s);
    }
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_FormatCommonestPatternsGeneralPath)->Unit(benchmark::kNanosecond);

// snprintf of the same digits into a QString, for scale.
static void BM_FormatSnprintfForScale(benchmark::State& state) {
  const std::vector<double> values = SampleValues();
  size_t i = 0;
  for (auto _ : state) {
    for (int places : {1, 3, 3, 0, 2}) {
      char buf[64];
      const int n = std::snprintf(buf, sizeof buf, "%.*f", places, values[i++ & 1023]);
      QString s = QString::fromLatin1(buf, n);
      benchmark::DoNotOptimize(s);
    }
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_FormatSnprintfForScale)->Unit(benchmark::kNanosecond);

// The plain form and the leading-number reader. Reported per call.
static void BM_PlainFormAndLeadingNumber(benchmark::State& state) {
  const std::vector<double> values = SampleValues();
  size_t i = 0;
  for (auto _ : state) {
    const QString s = rt::Str(values[i++ & 1023]);
    benchmark::DoNotOptimize(rt::Val(s));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PlainFormAndLeadingNumber)->Unit(benchmark::kNanosecond);
