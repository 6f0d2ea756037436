// Moving records between files over 100 samples, 1,000 experiments and 10,000 measurements,
// 100 experiments (1,000 measurements) marked. Goals: the export, the import into a database
// lacking the rows and the workbook of the marked rows in 1 s or less each; the update of the
// whole database to the shipped materials in 2 s or less.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/StandardDatabase.h"
#include "database/dataview/DataViewSelection.h"
#include "database/dataview/frmHFlexgrid.h"
#include "database/exchange/DatabaseExchange.h"
#include "platform/HFlexGrid.h"

namespace {

constexpr int kSamples = 100, kExperimentsPerSample = 10, kMeasurementsPerExperiment = 10;
constexpr int kMarkedSamples = 10;  // all experiments of the first ten samples

QDateTime Start() { return QDateTime(clk::Now().date(), QTime(0, 0)).addDays(-300); }
QDateTime SampleDate(int s) { return Start().addDays(s); }
QDateTime ExperimentDate(int s, int e) { return SampleDate(s).addSecs(600 * (e + 1)); }

void FillDatabase(const QString& path) {
  db::Connection c(path, db::Connection::CreateNew);
  dbschema::CreateSchema(c, false);
  db::Transaction tx(c);
  QStringList fields = {"System ID", "Experiment Date", "Measurement Date", "Temp", "pH", "K1", "C1", "PSM"};
  for (int i = 1; i <= 21; ++i) fields << QStringLiteral("A%1").arg(i);
  for (int s = 0; s < kSamples; ++s) {
    db::InsertRow(c, "Samples",
                  {"System ID", "Sample Date", "Chemical name", "wtf", "Dispersed Phase", "Medium", "Extra Dispersed Phase"},
                  {1.0, db::DateText(SampleDate(s)), QStringLiteral("Sample %1").arg(s), 10.0,
                   QStringLiteral("Phase %1").arg(s % 7), "Water", " none"});
    for (int e = 0; e < kExperimentsPerSample; ++e) {
      const QDateTime experiment = ExperimentDate(s, e);
      db::InsertRow(c, "Experiments", {"System ID", "Sample Date", "Experiment Date", "Notes"},
                    {1.0, db::DateText(SampleDate(s)), db::DateText(experiment), "=1+1"});
      for (int m = 0; m < kMeasurementsPerExperiment; ++m) {
        QVariantList values = {1.0, db::DateText(experiment), db::DateText(experiment.addSecs(30 * (m + 1))),
                               25.0 + 0.01 * m, 7.1, 1.2e-4, 2500000.0, 1.23456};
        for (int i = 1; i <= 21; ++i) values << 0.1 * i + 0.001 * m;
        db::InsertRow(c, "Measurements", fields, values);
      }
    }
  }
  for (int k = 0; k < 7; ++k) db::InsertRow(c, "Materials", {"Name", "Rank"}, {QStringLiteral("Phase %1").arg(k), 1});
  tx.commit();
}

std::vector<dataview::MarkedRow> MarkedRows() {
  std::vector<dataview::MarkedRow> rows;
  for (int s = 0; s < kMarkedSamples; ++s)
    for (int e = 0; e < kExperimentsPerSample; ++e) {
      ui::HFlexRowKeys keys;
      keys.systemId = 1;
      keys.sampleDate = SampleDate(s);
      keys.experimentDate = ExperimentDate(s, e);
      rows.push_back({keys, db::DateText(keys.experimentDate)});
    }
  return rows;
}

exchange::ExportSelection Marked() {
  const dataview::Selection s = *dataview::BuildSelection(MarkedRows());
  return {{s.samples.sql, s.samples.values}, {s.experiments.sql, s.experiments.values},
          {s.measurements.sql, s.measurements.values}};
}

struct Files {
  QTemporaryDir dir;
  QString main, standard;
  Files() {
    StartBenchProgram(dir);
    main = dir.path() + "/ZQ_aco.mdb";
    standard = dir.path() + "/ZQ_Std.mdb";
    FillDatabase(main);
    dbseed::CreateStandardDatabase(standard);
  }
};

void BM_ExportMarkedExperiments(benchmark::State& state) {
  Files f;
  const QString target = f.dir.path() + "/ZQ_export.mdb";
  const exchange::ExportSelection marked = Marked();
  for (auto _ : state) exchange::ExportDatabase(f.main, f.standard, target, marked);
  db::Connection c(target, db::Connection::ReadOnly);
  if (c.scalar("SELECT count(*) FROM \"Measurements\"").toInt() != 1000) state.SkipWithError("not every marked measurement");
}
BENCHMARK(BM_ExportMarkedExperiments)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportIntoADatabaseLackingTheRows(benchmark::State& state) {
  Files f;
  const QString exported = f.dir.path() + "/ZQ_export.mdb";
  exchange::ExportDatabase(f.main, f.standard, exported, Marked());
  const QString target = f.dir.path() + "/target.mdb";
  int added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(target);
    QFile::copy(f.standard, target);
    state.ResumeTiming();
    added = exchange::ImportDatabase(target, exported)[2].added;
  }
  if (added != 1000) state.SkipWithError("not every measurement imported");
}
BENCHMARK(BM_ImportIntoADatabaseLackingTheRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WorkbookOfTheMarkedRows(benchmark::State& state) {
  Files f;
  gDatabasePath = f.main;
  gAccessFormat = "Access 2000";
  gModelCode = "Y0";
  frmHFlexgrid& w = ui::Forms::get<frmHFlexgrid>();
  w.menu("mnuVFields(1)")->trigger();
  w.cmbQuery(1)->setCurrentIndex(0);
  w.cmdGo_Click();
  int marked = 0;
  for (int r = 1; r < w.grid()->Rows() && marked < 1000; ++r, ++marked)
    w.grid()->setCellBackColor(r, dataview::kFirstExperimentColumn, dataview::kSelected);
  for (auto _ : state) w.ExportToExcel(true);
  if (QDir(f.dir.path() + "/Excel").entryList(QDir::Files).size() != 1) state.SkipWithError("no workbook");
  ui::Forms::unloadAll();
}
BENCHMARK(BM_WorkbookOfTheMarkedRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UpdateToTheShippedMaterials(benchmark::State& state) {
  Files f;
  const QString backup = f.dir.path() + "/ZQ_Bak.mdb";
  for (auto _ : state) exchange::UpdateMainDatabase(f.main, f.standard, backup, [] { db::DropKeptConnection(); });
  db::Connection c(f.main, db::Connection::ReadOnly);
  if (c.scalar("SELECT count(*) FROM \"Measurements\"").toInt() != 10000) state.SkipWithError("rows lost");
}
BENCHMARK(BM_UpdateToTheShippedMaterials)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
