// A click on the last date of 1,000 records: the window's share (seek, binding, protocol,
// update) against the engine alone on that record through the null host. Goal: the window
// adds under 50 ms to the engine's time. The whole road does the same on records with a
// size analysis (alumina in water): the report, the result files, the record update and
// both graphs drawn offscreen (goal 100 ms in all), against the engine alone on that record;
// and a press of Re-calculate on the record on show, to its results and graphs drawn.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <cmath>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "analysis/size/OrderedTrials.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/AnalysisState.h"
#include "analysis/deconvolution.h"
#include "analysis/engine/DispersionTheory.h"
#include "analysis/engine/NullAnalysisHost.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "main/DatabaseFiles.h"

namespace {

constexpr int kRecords = 1000;

QDateTime When(int k) { return QDateTime(QDate(2001, 5, 3), QTime(0, 0, 0)).addSecs(60 * k); }

QVariantMap Fields(int k) {
  QVariantMap f{{"System ID", 1.0},
                {"Experiment Date", db::DateText(When(0).addSecs(-600))},
                {"Measurement Date", db::DateText(When(k))},
                {"Weight_Fraction", 0.0},
                {"AnalysisProtocol", kBuiltInAnalysisString + ","}};
  for (int i = 1; i <= 18; ++i) f.insert(QStringLiteral("A%1").arg(i), 0.1 * i);
  for (int i = 1; i <= 21; ++i) f.insert(QStringLiteral("N%1").arg(i), i % 5 == 0 ? -1.0 : 0.01);
  return f;
}

void BM_AnalysisWindowClickLastDate(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  gDatabasePath = dir.path() + "/ZQ_aco.mdb";
  {
    db::Connection c(gDatabasePath, db::Connection::CreateNew);
    dbschema::CreateSchema(c, false);
    db::Transaction tx(c);
    for (int k = 0; k < kRecords; ++k) {
      const QVariantMap f = Fields(k);
      db::InsertRow(c, "Measurements", f.keys(), f.values());
    }
    tx.commit();
  }
  deconvolution& w = ui::Forms::get<deconvolution>();
  QListWidget* dates = w.ctl<QListWidget>("lstMeasDate");
  int row = kRecords - 1;
  for (auto _ : state) {
    dates->setCurrentRow(row);
    row = row == kRecords - 1 ? kRecords - 2 : kRecords - 1;
  }
  ui::Forms::unloadAll();
  db::DropKeptConnection();
}
BENCHMARK(BM_AnalysisWindowClickLastDate)->Unit(benchmark::kMillisecond);

void BM_AnalysisEngineAloneOnThatRecord(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  analysis::NullAnalysisHost host;
  host.setRecords({Fields(kRecords - 1)});
  analysis::AnalysisEngine engine(host);
  for (auto _ : state) engine.a_main_program();
}
BENCHMARK(BM_AnalysisEngineAloneOnThatRecord)->Unit(benchmark::kMillisecond);

// Alumina of 0.5 micron / 0.15 decades in water at 5 wt%, 18 points from 1 to 100 MHz.
QVariantMap SizeFields(int k, analysis::DispersionTheory& theory) {
  QVariantMap f = Fields(k);
  f["Weight_Fraction"] = 0.05;
  f["Temp"] = 25.0;
  f["F_low"] = 1.0;
  f["F_high"] = 100.0;
  f["N_exp"] = 18;
  f["F_min"] = 1.0;
  f["F_max"] = 100.0;
  f["min_size"] = 0.01;
  f["max_size"] = 100.0;
  for (int i = 1; i <= 21; ++i) f[QStringLiteral("N%1").arg(i)] = 0.01;
  for (int i = 1; i <= 18; ++i) {
    const double mhz = std::exp(std::log(100.0) * (i - 1) / 17);
    const auto p = theory.at(mhz, 25);
    f[QStringLiteral("A%1").arg(i)] = p ? p->attenuationDbPerCm / mhz : 0.0;
  }
  return f;
}

QVariantMap RowFields(const QSqlRecord& row) {
  QVariantMap m;
  for (int i = 0; i < row.count(); ++i) m.insert(row.fieldName(i), row.value(i));
  return m;
}

struct SizeSource {
  std::optional<QSqlRecord> water, alumina;
  std::unique_ptr<analysis::DispersionTheory> theory;
  bool ok() const { return water && alumina && theory; }
};

SizeSource SizeMaterials() {
  SizeSource s;
  dbfiles::EnsureStandardDatabase();
  dbfiles::InstallMainDatabase(dbfiles::StandardDatabasePath(), gDatabasePath);
  s.water = analysis::MaterialRow(gDatabasePath, "water");
  s.alumina = analysis::MaterialRow(gDatabasePath, "Alumina");
  if (s.water && s.alumina) s.theory = std::make_unique<analysis::DispersionTheory>(*s.water, *s.alumina, 0.05, 0.5, 0.15);
  return s;
}

// The window on a database of size records, ready; false (the benchmark skipped) without
// the shipped materials.
bool SizeRecordsWindow(benchmark::State& state, const QTemporaryDir& dir) {
  StartBenchProgram(dir);
  gDatabasePath = dir.path() + "/ZQ_aco.mdb";
  const SizeSource m = SizeMaterials();
  if (!m.ok()) {
    state.SkipWithError("the shipped materials have no water or Alumina");
    return false;
  }
  db::Connection c(gDatabasePath);
  db::Transaction tx(c);
  const QString sample = db::DateText(When(0).addDays(-1)), experiment = db::DateText(When(0).addSecs(-600));
  db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Chemical name", "Dispersed Phase", "Medium"},
                {1.0, sample, "alumina 5%", "Alumina", "water"});
  db::InsertRow(c, "Experiments", {"System ID", "Experiment Date", "Sample Date"}, {1.0, experiment, sample});
  for (int k = 0; k < kRecords; ++k) {
    const QVariantMap f = SizeFields(k, *m.theory);
    db::InsertRow(c, "Measurements", f.keys(), f.values());
  }
  tx.commit();
  return true;
}

// Each turn also pays the window's pending paints: the graphs drawn.
void BM_AnalysisWindowWholeRoadOfASizeRecord(benchmark::State& state) {
  QTemporaryDir dir;
  if (!SizeRecordsWindow(state, dir)) return;
  deconvolution& w = ui::Forms::get<deconvolution>();
  QListWidget* dates = w.ctl<QListWidget>("lstMeasDate");
  int row = kRecords - 1;
  for (auto _ : state) {
    dates->setCurrentRow(row);
    QCoreApplication::processEvents();
    row = row == kRecords - 1 ? kRecords - 2 : kRecords - 1;
  }
  if (!QFileInfo::exists(QDir(gDataFolder).filePath("report.csv"))) state.SkipWithError("no report was written");
  state.counters["goal_ms"] = 100;
  ui::Forms::unloadAll();
  db::DropKeptConnection();
}
BENCHMARK(BM_AnalysisWindowWholeRoadOfASizeRecord)->Unit(benchmark::kMillisecond);

// Re-calculate pressed on the record on show in the window on screen, in real time as the
// operator meets it, to the last paint of its results and graphs: goal 60 ms in all,
// engine included. Also the window's hand-overs to the event loop and its paints a press.
void BM_AnalysisWindowRecalculateASizeRecord(benchmark::State& state) {
  QTemporaryDir dir;
  if (!SizeRecordsWindow(state, dir)) return;
  clk::UseVirtualTime(false);
  deconvolution& w = ui::Forms::get<deconvolution>();
  w.show();
  PaintCount count;
  QCoreApplication::instance()->installEventFilter(&count);
  w.ctl<QListWidget>("lstMeasDate")->setCurrentRow(kRecords - 1);
  ToLastPaint(count);
  const int handOvers = w.handOvers(), paints = count.paints, started = w.analysesStarted();
  for (auto _ : state) {
    w.Recalculate();
    ToLastPaint(count);
  }
  if (w.analysesStarted() - started != int(state.iterations())) state.SkipWithError("a press ran no analysis");
  if (count.paints == paints) state.SkipWithError("the window painted nothing");
  const double presses = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["hand_overs"] = (w.handOvers() - handOvers) / presses;
  state.counters["paints"] = (count.paints - paints) / presses;
  state.counters["goal_ms"] = 60;
  QCoreApplication::instance()->removeEventFilter(&count);
  ui::Forms::unloadAll();
  clk::UseVirtualTime(true);
  db::DropKeptConnection();
}
BENCHMARK(BM_AnalysisWindowRecalculateASizeRecord)->Unit(benchmark::kMillisecond);

void BM_AnalysisEngineAloneOnASizeRecord(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  gDatabasePath = dir.path() + "/ZQ_aco.mdb";
  const SizeSource m = SizeMaterials();
  if (!m.ok()) {
    state.SkipWithError("the shipped materials have no water or Alumina");
    return;
  }
  analysis::NullAnalysisHost host;
  host.addMaterial(RowFields(*m.water));
  host.addMaterial(RowFields(*m.alumina));
  QVariantMap record = SizeFields(kRecords - 1, *m.theory);
  record["Dispersed Phase"] = "Alumina";
  record["Medium"] = "water";
  host.setRecords({record});
  analysis::AnalysisEngine engine(host);
  const int threads = TheoryThreads();
  const bool cache = ThermalDepthCache();
  TheoryThreads() = int(state.range(0));
  ThermalDepthCache() = state.range(1) != 0;
  for (auto _ : state) engine.a_main_program();
  TheoryThreads() = threads;
  ThermalDepthCache() = cache;
  state.counters["goal_ms"] = state.range(0) > 1 ? 15 : 40;
  db::DropKeptConnection();
}
// Arguments: the threads the searches' trials run on (1: the one-core figure; 8: this
// machine's cores), and the thermal term's kept depth functions on (1) or computed every
// time (0). Goal: 15 ms on the machine's cores, 40 ms on one. Real time; the CPU column is
// every thread's.
BENCHMARK(BM_AnalysisEngineAloneOnASizeRecord)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({8, 0})
    ->Args({8, 1})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
