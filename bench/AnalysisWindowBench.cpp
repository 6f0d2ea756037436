// A click on the last date of 1,000 records: the window's share (seek, binding, protocol,
// update) against the engine alone on that record through the null host. Goal: the window
// adds under 50 ms to the engine's time.
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "analysis/AnalysisState.h"
#include "analysis/deconvolution.h"
#include "analysis/engine/NullAnalysisHost.h"
#include "core/CoreState.h"
#include "database/Database.h"
#include "database/Schema.h"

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

}  // namespace
