// The distributions and the shell coefficient run in every evaluation of every size search;
// they should take no noticeable share of one (goals: 2 us a distribution, 0.2 us a shell).
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>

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

// The theory is the inner loop of every search: per evaluation, a 21-class log-normal with
// the thermal term on (goals: 25 us the four terms at 18 frequencies, 3 us one size, 15 us
// the phase speed).
#include "analysis/size/Monodisperse.h"
#include "analysis/size/Polydisperse.h"
#include "analysis/size/SoundSpeed.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ViscousDrag.h"
#include "analysis/size/OneSizeLaneCases.h"

namespace {

using namespace onesize;


void BM_TheoryFourTerms18(benchmark::State& state) {
  TheoryBench b;
  Theory th = b.theory();
  for (auto _ : state) {
    for (b.t.freq_index = 1; b.t.freq_index <= 18; ++b.t.freq_index) {
      FillClassDrag(th, b.freq[size_t(b.t.freq_index)], 21);
      AttenuationPolydisperse(th);
    }
    benchmark::DoNotOptimize(b.t.theory_attenuation);
  }
}
BENCHMARK(BM_TheoryFourTerms18);

void BM_TheoryOneSize18(benchmark::State& state) {
  for (const OneSizeCase& c : kOneSizeCases)
    for (const int width : {2, 4}) {
      if (width > theory::LaneWidth()) continue;
      const std::string difference = OneSizeDifference(c, width);
      if (!difference.empty()) {
        state.SkipWithError(("the lanes differ from the loop: " + difference).c_str());
        return;
      }
    }
  TheoryBench b;
  b.psd.class_index = 11;
  Theory th = b.theory();
  for (auto _ : state) {
    MonodisperseSpectrum(th, 18);
    benchmark::DoNotOptimize(b.t.theory_attenuation);
  }
}
BENCHMARK(BM_TheoryOneSize18);

// The same a frequency at a time: MonoDrag, then AttenuationMonodisperse.
void BM_TheoryOneSize18PerFrequency(benchmark::State& state) {
  TheoryBench b;
  b.psd.class_index = 11;
  Theory th = b.theory();
  for (auto _ : state) {
    for (b.t.freq_index = 1; b.t.freq_index <= 18; ++b.t.freq_index) {
      MonoDrag(th, b.freq[size_t(b.t.freq_index)]);
      AttenuationMonodisperse(th);
    }
    benchmark::DoNotOptimize(b.t.theory_attenuation);
  }
}
BENCHMARK(BM_TheoryOneSize18PerFrequency);

void BM_TheoryPhaseSpeed18(benchmark::State& state) {
  TheoryBench b;
  Theory th = b.theory();
  for (auto _ : state) {
    CalculationSoundSpeed(th, 18);
    benchmark::DoNotOptimize(b.t.theory_sound_speed);
  }
}
BENCHMARK(BM_TheoryPhaseSpeed18);

}  // namespace

// One evaluation of a size search (distribution, shell coefficient, drags, four terms and
// the error at 18 frequencies, thermal on) against the shell coefficient above: goal 8 us.
// The monodisperse scan 1000 x 18: 10 ms. psd_log_search from each of the three starts,
// with its evaluation count: 30 ms. psd_search on a record with the bimodal slots empty:
// 100 ms.
#include "analysis/engine/AnalysisEngine.h"
#include "analysis/engine/NullAnalysisHost.h"
#include "analysis/size/FitError.h"
#include "analysis/size/MonodisperseScan.h"
#include "analysis/size/OrderedTrials.h"
#include "analysis/size/PointsAhead.h"
#include "analysis/size/UnimodalSearch.h"

namespace {

// The theory's sample with a measured spectrum of its own log-normal (0.5 micron, 0.2).
struct FitBench : TheoryBench {
  SpectrumVariables sp;
  FitVariables fit;
  FitBench() {
    sp.freq_count = 18;
    for (int i = 1; i <= 18; ++i) sp.frequency[size_t(i)] = freq[size_t(i)];
    Theory th = theory();
    FitErrorLognormal(th, sp, fit, 0.001f, 1000);
    for (int i = 1; i <= 18; ++i) {
      sp.exp_attenuation[size_t(i)] = t.theory_attenuation[size_t(i)];
      sp.exp_attenuation_sum += sp.exp_attenuation[size_t(i)];
    }
  }
};

void BM_FitErrorLognormal18(benchmark::State& state) {
  FitBench b;
  Theory th = b.theory();
  bool flip = false;
  for (auto _ : state) {
    // A search's next trial: a new grid every time.
    flip = !flip;
    b.psd.trial_median = flip ? 0.52f : 0.5f;
    benchmark::DoNotOptimize(FitErrorLognormal(th, b.sp, b.fit, 0.001f, 1000));
  }
  state.counters["goal_us"] = 8;
}
BENCHMARK(BM_FitErrorLognormal18);

// The scan's lanes leave the bits of its loop a frequency at a time, at every size of the
// grid, on the samples of the one size's check.
std::string ScanDifference(const OneSizeCase& c) {
  FitBench plain, lanes;
  Apply(c, plain);
  Apply(c, lanes);
  plain.sp.freq_count = lanes.sp.freq_count = int16_t(c.count);
  Theory a = plain.theory(), z = lanes.theory();
  CalculationMonodisperse(a, plain.sp, plain.fit, {0.001f, 1000});
  lanes.psd = plain.psd;
  lanes.t = plain.t;
  lanes.v = plain.v;
  for (int i = 1; i <= 1000; ++i) {
    const double sa = MonoScanSumPlain(a, plain.sp, i), sz = MonoScanSum(z, lanes.sp, i);
    if (!Same(sa, sz) || !SameState(plain, lanes)) return std::string(c.name) + ", size " + std::to_string(i);
  }
  return {};
}

void BM_MonodisperseScan1000x18(benchmark::State& state) {
  for (const OneSizeCase& c : kOneSizeCases) {
    const std::string difference = ScanDifference(c);
    if (!difference.empty()) {
      state.SkipWithError(("the scan's lanes differ from its loop: " + difference).c_str());
      return;
    }
  }
  FitBench b;
  Theory th = b.theory();
  for (auto _ : state) benchmark::DoNotOptimize(CalculationMonodisperse(th, b.sp, b.fit, {0.001f, 1000}));
}
BENCHMARK(BM_MonodisperseScan1000x18)->Unit(benchmark::kMillisecond);

void BM_PsdLogSearch(benchmark::State& state) {
  const float starts[3][2] = {{0.45f, 0.05f}, {3.0f, 0.1f}, {0.1f, 0.3f}};
  const auto& start = starts[state.range(0)];
  FitBench b;
  Theory th = b.theory();
  int64_t evaluations = 0;
  for (auto _ : state) {
    b.psd.trial_median = start[0];
    b.psd.trial_st_dev = start[1];
    const int64_t before = b.fit.fit_evaluations;
    benchmark::DoNotOptimize(PsdLogSearch(th, b.sp, b.fit, {0.001f, 1000}, {}));
    evaluations = b.fit.fit_evaluations - before;
  }
  state.counters["evaluations"] = double(evaluations);
}
BENCHMARK(BM_PsdLogSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The serial start alone (from 0.1 micron, 435 evaluations). Arguments: the theory threads
// (1: the one-core figure) and its trials computed ahead on them (1) or not (0). Real time;
// the CPU column is every thread's.
void BM_PsdLogSearchSerialStart(benchmark::State& state) {
  const int threads = TheoryThreads();
  const bool ahead = TrialsAhead();
  TheoryThreads() = int(state.range(0));
  TrialsAhead() = state.range(1) != 0;
  FitBench b;
  Theory th = b.theory();
  int64_t evaluations = 0;
  for (auto _ : state) {
    b.psd.trial_median = 0.1f;
    b.psd.trial_st_dev = 0.3f;
    const int64_t before = b.fit.fit_evaluations;
    benchmark::DoNotOptimize(PsdLogSearch(th, b.sp, b.fit, {0.001f, 1000}, {}));
    evaluations = b.fit.fit_evaluations - before;
  }
  state.counters["evaluations"] = double(evaluations);
  TheoryThreads() = threads;
  TrialsAhead() = ahead;
}
BENCHMARK(BM_PsdLogSearchSerialStart)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({8, 1})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

class SearchOnly : public analysis::AnalysisEngine {
 public:
  using AnalysisEngine::AnalysisEngine;
  using AnalysisEngine::psd_search;

 protected:
  // The bimodal stages have benchmarks of their own.
  void psd_bi_select_start(BimodalAhead*) override {}
  void psd_bi_directions(BimodalAhead*) override {}
};

void BM_PsdSearch(benchmark::State& state) {
  FitBench b;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<analysis::NullAnalysisHost>();
    host->setRecords({QVariantMap{{"PSM", QVariant()}}});
    analysis::AnalysisState& s = host->state();
    static_cast<MaterialVariables&>(s) = b.v;
    static_cast<SpectrumVariables&>(s) = b.sp;
    static_cast<TheoryVariables&>(s) = b.t;
    s.psd = b.psd;
    s.MaterialRank = 1;
    s.thexp_fitted_flag = 1;
    s.mono_size = 0.45f;
    host->panel().setText("txtDmin", "0.001");
    host->panel().setText("txtDmax", "1000");
    SearchOnly engine(*host);
    state.ResumeTiming();
    engine.psd_search();
    benchmark::DoNotOptimize(s.lognormal_median);
  }
}
BENCHMARK(BM_PsdSearch)->Unit(benchmark::kMillisecond);

}  // namespace

// The electroacoustic kernel over 21 classes (goal: 15 us), and one zeta search of a
// thin-layer record with its size from the phase (goal: 10 ms).
#include "analysis/zeta/Kernels.h"

namespace {

void SilicaAt3MHz(analysis::AnalysisState& s) {
  s.particle_density = 2.2f;
  s.medium_density = 0.997f;
  s.medium_viscosity = 0.0089f;
  s.medium_kinematic_viscosity = 0.00893f;
  s.medium_permittivity = 78.5f;
  s.particle_permittivity = 4.5f;
  s.volume_fraction = 0.05f;
  s.dispersion_density = 1.057f;
  s.mixture_sound_speed = 150000;
  s.medium_sound_speed = 149700;
  s.shell_exponent = 1;
  s.cvi_frequency_low = 3;
  s.mw_frequency = 2.3f;
  s.kappa_a = 43;
  s.debye_kappa = 86;
}

void BM_ZetaKernel(benchmark::State& state) {
  analysis::AnalysisState s;
  SilicaAt3MHz(s);
  s.psd.class_count = 21;
  s.psd.trial_median = 1;
  s.psd.trial_st_dev = 0.2f;
  PsdLognormal(s.psd, s.volume_fraction, 0.01f, 1000);
  s.zeta_conducting = 40;
  s.surface_conduction_number = 0.02f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GPolySurface(s, s.psd, s, s, 0.01));
    s.surface_conduction_number = 0.02f;
  }
}
BENCHMARK(BM_ZetaKernel);

class ZetaBenchEngine : public analysis::AnalysisEngine {
 public:
  using AnalysisEngine::AnalysisEngine;
  using AnalysisEngine::zeta_search;
};

void BM_ZetaSearchThinLayer(benchmark::State& state) {
  analysis::NullAnalysisHost host;
  host.setRecords({QVariantMap{{"K1", 0.01}, {"C1", 1e6}, {"E1", 20.0}, {"a_zeta", 0.5}, {"K3", 0.2}}});
  ZetaBenchEngine engine(host);
  for (auto _ : state) {
    state.PauseTiming();
    SilicaAt3MHz(host.state());
    analysis::AnalysisPanel& p = host.panel();
    p.setText("txtDmin", "0.01");
    p.setText("txtDmax", "1000");
    p.setText("txtConductivity", "0.01");
    p.setText("txtSizeZeta", "0.5");
    p.setText("txtStDevZeta", "0.2");
    host.state().cvi_magnitude = 1e6;
    host.state().cvi_phase = 20;
    state.ResumeTiming();
    engine.zeta_search();
  }
}
BENCHMARK(BM_ZetaSearchThinLayer)->Unit(benchmark::kMillisecond);

}  // namespace

// The bimodal stages on the theory's sample with a measured bimodal spectrum: the scan of
// a default record (1386 evaluations, goal 6 ms on the machine's cores, 10 ms on one), the refinement from its best to
// convergence (20 ms), one evaluation of the two-material theory (35 us) and the
// triple-mixture search (30 ms).
#include "analysis/size/BimodalSearch.h"
#include "analysis/size/MixtureAttenuation.h"
#include "analysis/size/OrderedTrials.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/TripleSearch.h"

namespace {

struct BimodalBench : FitBench {
  BimodalBench() {
    v.particle1_density = v.particle_density;
    onesize::SetExtraPhase(v);
    psd.bimodal_size1 = 0.21f;
    psd.bimodal_size2 = 2.1f;
    psd.bimodal_fraction2 = 0.3f;
    psd.bimodal_dev = 0.12f;
    Theory th = theory();
    FitErrorBimodal(th, sp, fit, std::nullopt, AttenuationBimodalMixture);
    sp.exp_attenuation_sum = 0;
    for (int i = 1; i <= 18; ++i) {
      sp.exp_attenuation[size_t(i)] = t.theory_attenuation[size_t(i)];
      sp.exp_attenuation_sum += sp.exp_attenuation[size_t(i)];
    }
  }
  BimodalInput input() const {
    BimodalInput in;
    in.mixture = AttenuationBimodalMixture;
    return in;
  }
};

// Arguments: the threads the scan's trials run on (1: the one-core figure), and the thermal
// term's kept depth functions on (1) or computed every time (0: the figure beside it).
// Real time; the CPU column is every thread's.
void BM_PsdBiSelectStart(benchmark::State& state) {
  const int threads = TheoryThreads();
  const bool cache = ThermalDepthCache();
  TheoryThreads() = int(state.range(0));
  ThermalDepthCache() = state.range(1) != 0;
  BimodalBench b;
  Theory th = b.theory();
  int64_t evaluations = 0;
  for (auto _ : state) {
    const int64_t before = b.fit.fit_evaluations;
    benchmark::DoNotOptimize(PsdBiSelectStart(th, b.sp, b.fit, b.input()));
    evaluations = b.fit.fit_evaluations - before;
  }
  state.counters["evaluations"] = double(evaluations);
  state.counters["goal_ms"] = state.range(0) > 1 ? 6 : 10;
  TheoryThreads() = threads;
  ThermalDepthCache() = cache;
}
BENCHMARK(BM_PsdBiSelectStart)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({8, 0})
    ->Args({8, 1})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_PsdBiDirections(benchmark::State& state) {
  BimodalBench b;
  Theory th = b.theory();
  PsdBiSelectStart(th, b.sp, b.fit, b.input());
  const PsdModel start = b.psd;
  int64_t evaluations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.psd = start;
    state.ResumeTiming();
    const int64_t before = b.fit.fit_evaluations;
    benchmark::DoNotOptimize(PsdBiDirections(th, b.sp, b.fit, b.input()));
    evaluations = b.fit.fit_evaluations - before;
  }
  state.counters["evaluations"] = double(evaluations);
}
BENCHMARK(BM_PsdBiDirections)->Unit(benchmark::kMillisecond);

void BM_MixtureEvaluation18(benchmark::State& state) {
  BimodalBench b;
  b.v.mixture_kind = 1;
  Theory th = b.theory();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    b.psd.bimodal_size2 = flip ? 2.2f : 2.1f;
    benchmark::DoNotOptimize(FitErrorBimodal(th, b.sp, b.fit, std::nullopt, AttenuationBimodalMixture));
  }
}
BENCHMARK(BM_MixtureEvaluation18);

void BM_PsdTripleMixture(benchmark::State& state) {
  BimodalBench b;
  b.v.mixture_kind = 2;
  // A spectrum of a third mode holding some of both phases.
  PsdModel& m = b.psd;
  m.mode1_size = 0.21f;
  m.mode2_size = 2.1f;
  m.mode1_dev = m.mode2_dev = m.mode3_dev = 0.12f;
  m.mode2_share = 0.15f;
  m.mode3_share = 0.3f;
  m.mode3_size = 3;
  m.mode3_sound_speed = b.v.extra_sound_speed;
  m.mode3_material_density = 0.5f * (b.v.particle1_density + b.v.extra_density);
  Theory th = b.theory();
  FitErrorBimodal(th, b.sp, b.fit, std::nullopt, AttenuationBimodalMixture);
  b.sp.exp_attenuation_sum = 0;
  for (int i = 1; i <= 18; ++i) {
    b.sp.exp_attenuation[size_t(i)] = b.t.theory_attenuation[size_t(i)];
    b.sp.exp_attenuation_sum += b.sp.exp_attenuation[size_t(i)];
  }
  TripleInput in;
  in.D1 = 0.21f;
  in.D2 = 2.1f;
  in.s1 = in.s2 = 0.12f;
  in.mixture = AttenuationBimodalMixture;
  const PsdModel start = b.psd;
  int64_t evaluations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.psd = start;
    state.ResumeTiming();
    const int64_t before = b.fit.fit_evaluations;
    benchmark::DoNotOptimize(PsdTripleSearch(th, b.sp, b.fit, in));
    evaluations = b.fit.fit_evaluations - before;
  }
  state.counters["evaluations"] = double(evaluations);
}
BENCHMARK(BM_PsdTripleMixture)->Unit(benchmark::kMillisecond);

}  // namespace

// The property searches on the silica sample above: the refinement of psd_log_thexp (6000
// evaluations, from a start the descent keeps): goal 200 ms; psd_vfr with the record's
// spectrum read again for each of its 600 fractions: 25 ms; psd_structure and
// psd_microviscosity (100 evaluations each): 5 ms each; psd_log_vfr with its march, and the
// descent of psd_log_structure from beside the spectrum's size, with their evaluation
// counts: 50 ms each.
#include "analysis/size/StructureSearch.h"
#include "analysis/size/ThermalExpansionSearch.h"
#include "analysis/size/VolumeFractionSearch.h"

namespace {

// A search's window with only its size boxes: 0.001 to 1000 um.
SearchHooks BenchHooks() {
  SearchHooks io;
  io.dmin_box = 0.001f;
  io.dmax_box = 1000;
  return io;
}

void BM_PsdLogThexpRefinement(benchmark::State& state) {
  FitBench b;
  const SearchHooks io = BenchHooks();
  int64_t evaluations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.v.particle_thermal_expansion = 0.0165f;
    UnimodalResult r{0.5f, 0.2f, 0, 1};
    Theory th = b.theory();
    state.ResumeTiming();
    const int64_t before = b.fit.fit_evaluations;
    PsdLogThexp(th, b.sp, b.fit, io, r);
    evaluations = b.fit.fit_evaluations - before;
    benchmark::DoNotOptimize(r);
  }
  state.counters["evaluations"] = double(evaluations);
}
BENCHMARK(BM_PsdLogThexpRefinement)->Unit(benchmark::kMillisecond);

void BM_PsdStructure(benchmark::State& state) {
  FitBench b;
  const SearchHooks io = BenchHooks();
  for (auto _ : state) {
    Theory th = b.theory();
    th.options.addHooke = true;
    PsdStructure(th, b.sp, b.fit, io);
    benchmark::DoNotOptimize(b.t.hooke_coefficient);
  }
}
BENCHMARK(BM_PsdStructure)->Unit(benchmark::kMillisecond);

void BM_PsdMicroviscosity(benchmark::State& state) {
  FitBench b;
  const SearchHooks io = BenchHooks();
  for (auto _ : state) {
    Theory th = b.theory();
    benchmark::DoNotOptimize(PsdMicroviscosity(th, b.sp, b.fit, io));
  }
}
BENCHMARK(BM_PsdMicroviscosity)->Unit(benchmark::kMillisecond);

void BM_PsdLogStructure(benchmark::State& state) {
  FitBench b;
  const SearchHooks io = BenchHooks();
  int64_t evaluations = 0;
  for (auto _ : state) {
    b.psd.trial_median = 0.45f;
    b.psd.trial_st_dev = 0.18f;
    UnimodalResult r{0.45f, 0.18f, 0, 1};
    Theory th = b.theory();
    th.options.addHooke = true;
    const int64_t before = b.fit.fit_evaluations;
    PsdLogStructure(th, b.sp, b.fit, io, r);
    evaluations = b.fit.fit_evaluations - before;
    benchmark::DoNotOptimize(r);
  }
  state.counters["evaluations"] = double(evaluations);
}
BENCHMARK(BM_PsdLogStructure)->Unit(benchmark::kMillisecond);

class VfrEngine : public analysis::AnalysisEngine {
 public:
  using AnalysisEngine::AnalysisEngine;
  using AnalysisEngine::psd_log_vfr;
  using AnalysisEngine::psd_vfr;
  using AnalysisEngine::read_experiment_spectrum;
};

// A record whose 18 points (3.16 .. 100 MHz) hold the sample's own spectrum in dB/cm/MHz,
// read by the engine as a run reads it.
struct VfrBench {
  FitBench b;
  analysis::NullAnalysisHost host;
  VfrEngine engine{host};
  analysis::AnalysisState start;
  VfrBench() {
    QVariantMap r{{"F_low", b.freq[1]}, {"F_high", b.freq[18]}, {"N_exp", 18.0}, {"V7", QVariant()}};
    for (int i = 1; i <= 18; ++i)
      r[QStringLiteral("A%1").arg(i)] =
          double(b.sp.exp_attenuation[size_t(i)]) * 2 * 3.14159e6 * b.v.volume_fraction / b.v.medium_sound_speed;
    for (int i = 1; i <= 21; ++i) r[QStringLiteral("N%1").arg(i)] = QVariant();
    host.setRecords({r});
    analysis::AnalysisState& s = host.state();
    static_cast<MaterialVariables&>(s) = b.v;
    static_cast<TheoryVariables&>(s) = b.t;
    s.psd = b.psd;
    s.saved_volume_fraction = s.volume_fraction;
    host.panel().setText("txtDmin", "0.001");
    host.panel().setText("txtDmax", "1000");
    host.panel().setText("txtFmin", "1");
    host.panel().setText("txtFmax", "200");
    engine.read_experiment_spectrum();
    s.lognormal_median = s.psd.trial_median = 0.5f;
    s.lognormal_st_dev = s.psd.trial_st_dev = 0.2f;
    start = s;
  }
};

void BM_PsdVfr(benchmark::State& state) {
  VfrBench v;
  for (auto _ : state) {
    state.PauseTiming();
    v.host.state() = v.start;
    state.ResumeTiming();
    v.engine.psd_vfr();
  }
  state.counters["evaluations"] = double(v.host.state().fit_evaluations - v.start.fit_evaluations);
}
BENCHMARK(BM_PsdVfr)->Unit(benchmark::kMillisecond);

void BM_PsdLogVfr(benchmark::State& state) {
  VfrBench v;
  for (auto _ : state) {
    state.PauseTiming();
    v.host.state() = v.start;
    state.ResumeTiming();
    v.engine.psd_log_vfr();
  }
  state.counters["evaluations"] = double(v.host.state().fit_evaluations - v.start.fit_evaluations);
}
BENCHMARK(BM_PsdLogVfr)->Unit(benchmark::kMillisecond);

}  // namespace

// The searches for large, strongly scattering and fractal particles on the theory's sample:
// the grid of psd_log_scatter (6000 evaluations) 200 ms, psd_large with a fitted coefficient
// 250 ms, psd_fractal (101 scans of 100 sizes at 18 frequencies) 60 ms.
#include "analysis/size/FractalAnalysis.h"
#include "analysis/size/LargeParticleSearch.h"
#include "analysis/size/ScatterSearch.h"

namespace {

void BM_PsdLogScatterGrid(benchmark::State& state) {
  FitBench b;
  Theory th = b.theory();
  const SearchHooks io = BenchHooks();
  int64_t evaluations = 0;
  for (auto _ : state) {
    b.v.scatter_coefficient = 1;
    ScatterFit f{th, b.sp, b.fit, io};
    f.B = 1;
    UnimodalResult r{0.5f, 0.2f, 1, 1};
    const int64_t before = b.fit.fit_evaluations;
    f.gridRefinement(true, r);
    evaluations = b.fit.fit_evaluations - before;
    benchmark::DoNotOptimize(r);
  }
  state.counters["evaluations"] = double(evaluations);
}
BENCHMARK(BM_PsdLogScatterGrid)->Unit(benchmark::kMillisecond);

void BM_PsdLargeFittedCoefficient(benchmark::State& state) {
  FitBench b;
  Theory th = b.theory();
  b.v.scatter_fitted_flag = 1;
  b.sp.attenuation_peak_frequency = b.freq[18];
  const SearchHooks io = BenchHooks();
  LargeOptions o;
  o.sound_speed = 1480;
  int64_t evaluations = 0;
  for (auto _ : state) {
    UnimodalResult r;
    const int64_t before = b.fit.fit_evaluations;
    PsdLarge(th, b.sp, b.fit, io, o, r);
    evaluations = b.fit.fit_evaluations - before;
    benchmark::DoNotOptimize(r);
  }
  state.counters["evaluations"] = double(evaluations);
}
BENCHMARK(BM_PsdLargeFittedCoefficient)->Unit(benchmark::kMillisecond);

void BM_PsdFractal(benchmark::State& state) {
  FitBench b;
  b.v.fractal_dimension = 2.2f;
  Theory th = b.theory();
  MonoScanInput in;
  in.size_min = 0.01f;
  in.size_max = 0.1f;
  in.fractal_particles = 1;
  int64_t evaluations = 0;
  for (auto _ : state) {
    const int64_t before = b.fit.fit_evaluations;
    benchmark::DoNotOptimize(PsdFractal(th, b.sp, b.fit, in, {}));
    evaluations = b.fit.fit_evaluations - before;
  }
  state.counters["evaluations"] = double(evaluations);
}
BENCHMARK(BM_PsdFractal)->Unit(benchmark::kMillisecond);

}  // namespace
