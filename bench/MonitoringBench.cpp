// The monitoring window over 10,000 of today's records, all ten charts shown, offscreen.
// Goals: picking a saved query (re-query, every chart drawn, the statistics) 300 ms or less;
// the report file 300 ms or less; the run's re-query after a repetition 150 ms or less.
#include <QComboBox>
#include <cmath>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "monitoring/MonitoringLayout.h"
#include "monitoring/frmzp.h"
#include "platform/Chart.h"
#include "run/frmSetAfterMeasurement.h"

namespace {

constexpr int kRecords = 10000;

// One sample, one experiment and kRecords measurements go in under a single transaction, so the
// rows are not committed one by one. Equal dates link the three tables: Sample Date and Experiment
// Date are both start.
void FillDatabase(const QString& path) {
  db::Connection c(path, db::Connection::CreateNew);
  dbschema::CreateSchema(c, false);
  db::Transaction tx(c);
  const QDateTime start = QDateTime(clk::Now().date(), QTime(0, 0, 1));
  db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Chemical name", "Dispersed Phase", "wtf"},
                {1.0, db::DateText(start), "Silica, fine", "Silica", 10.0});
  db::InsertRow(c, "Experiments", {"System ID", "Sample Date", "Experiment Date"},
                {1.0, db::DateText(start), db::DateText(start)});
  const QStringList fields = {"System ID", "Experiment Date", "Measurement Date", "Rel", "Temp", "pH", "zp", "PSM",
                              "E12", "A3", "A10", "A17", "A18", "K1", "V1", "V4", "V5", "V19", "C1", "E1", "E7",
                              "Cont_2", "ERR_LOG", "ERR_BI", "Weight_Fraction"};
  for (int r = 0; r < kRecords; ++r) {
    const double w = std::sin(r * 0.01);
    // Records lie 8 seconds apart from 00:00:01, so the last, r = 9999, falls 79,993 seconds into
    // the day, at 22:13:13. A step of 9 seconds would run past midnight and out of today.
    QVariantList values = {1.0, db::DateText(start), db::DateText(start.addSecs(r * 8)), "007", 25 + w, 7 + w};
    // Rows 0, 97, 194 and so on, 104 in all, have a null zp.
    values << (r % 97 == 0 ? QVariant() : QVariant(-30 + 5 * w));
    // These 18 values fill PSM to Weight_Fraction in the order of fields, so a field added there
    // needs a value here.
    for (int k = 0; k < 18; ++k) values << 1.0 + k + 0.1 * w;
    db::InsertRow(c, "Measurements", fields, values);
  }
  tx.commit();
}

// The global paths are set and the database filled before the window is fetched. Callers may use
// the returned reference only until unloadAll, which they call while dir still exists.
frmzp& OpenAllCharts(const QTemporaryDir& dir) {
  StartBenchProgram(dir);
  gDatabasePath = dir.path() + "/ZQ_aco.mdb";
  gDataFolder = dir.path() + "/";
  gAccessFormat = "Access 2000";
  gModelCode = "Y0";
  FillDatabase(gDatabasePath);
  frmzp& w = ui::Forms::get<frmzp>();
  w.show();
  for (int c = 0; c < monitoring::kCharts; ++c) w.setViewTicked(c, true);
  w.ReformatGraphs();
  return w;
}

void BM_MonitoringPickQuery(benchmark::State& state) {
  QTemporaryDir dir;
  frmzp& w = OpenAllCharts(dir);
  const int today = w.cmbQueryName()->findText("~Today");
  for (auto _ : state) {
    // Qt signals a changed index only when it differs from the current one, so without clearing
    // the selection first, later passes would pick the same entry and trigger nothing.
    w.cmbQueryName()->setCurrentIndex(-1);
    w.cmbQueryName()->setCurrentIndex(today);
    QCoreApplication::processEvents();
  }
  if (w.Data1.recordCount() != kRecords || w.chart(monitoring::kAtten)->NumPoints() != kRecords)
    state.SkipWithError("not every record is a point");
  ui::Forms::unloadAll();
}
BENCHMARK(BM_MonitoringPickQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MonitoringWriteReport(benchmark::State& state) {
  QTemporaryDir dir;
  frmzp& w = OpenAllCharts(dir);
  for (auto _ : state) w.WriteExcelFiles();
  ui::Forms::unloadAll();
}
BENCHMARK(BM_MonitoringWriteReport)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MonitoringRunRequery(benchmark::State& state) {
  QTemporaryDir dir;
  frmzp& w = OpenAllCharts(dir);
  for (auto _ : state) {
    run::RequeryMonitoring();
    // Events the re-query leaves posted, such as repaints, count towards the time.
    QCoreApplication::processEvents();
  }
  if (w.Data1.recordCount() != kRecords) state.SkipWithError("the re-query lost records");
  ui::Forms::unloadAll();
}
BENCHMARK(BM_MonitoringRunRequery)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
