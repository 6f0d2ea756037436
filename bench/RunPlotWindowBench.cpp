// The run-plot window over 1,000 records of one day. Goals: the load and a choice of the
// label field, to the filled record list, within 200 ms; a choice of a stored query, its
// records listed again, within 150 ms.
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "plots/FrmRunPlot.h"

namespace {

constexpr int kRecords = 1000;
const QDate kDay(2026, 12, 16);

void MakeDatabase(const QTemporaryDir& dir) {
  StartBenchProgram(dir);
  clk::SetNow(QDateTime(kDay, QTime(23, 0)));
  gDatabasePath = dir.path() + "/ZQ_aco.mdb";
  db::Connection c(gDatabasePath, db::Connection::CreateNew);
  dbschema::CreateSchema(c, false);
  db::Transaction tx(c);
  const QDateTime first(kDay, QTime(1, 0));
  db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Sample id"}, {1, db::DateText(first.addDays(-1)), "Latex"});
  db::InsertRow(c, "Experiments", {"System ID", "Experiment Date", "Sample Date"},
                {1, db::DateText(first), db::DateText(first.addDays(-1))});
  for (int k = 0; k < kRecords; ++k)
    db::InsertRow(c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Temp", "pH", "Rel"},
                  {1, db::DateText(first), db::DateText(first.addSecs(60 * k)), 25 + 0.001 * k, 7.5, "001"});
  tx.commit();
}

void BM_RunPlotLoadAndFieldChoice(benchmark::State& state) {
  QTemporaryDir dir;
  MakeDatabase(dir);
  for (auto _ : state) {
    FrmRunPlot& w = ui::Forms::get<FrmRunPlot>();
    w.selectEntry(FrmRunPlot::List::Field, 1);
    if (w.lstRecordSelect()->count() != kRecords) state.SkipWithError("the record list is not filled");
    state.PauseTiming();
    ui::Forms::unloadAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RunPlotLoadAndFieldChoice)->Unit(benchmark::kMillisecond);

void BM_RunPlotQueryChoice(benchmark::State& state) {
  QTemporaryDir dir;
  MakeDatabase(dir);
  FrmRunPlot& w = ui::Forms::get<FrmRunPlot>();
  w.selectEntry(FrmRunPlot::List::Field, 2);
  const int today = w.cmbQuery()->findText(dbschema::kTodayQuery);
  for (auto _ : state) {
    w.cmbQuery()->setCurrentIndex(today);
    if (w.lstRecordSelect()->count() != kRecords) state.SkipWithError("the record list is not filled");
  }
  ui::Forms::unloadAll();
}
BENCHMARK(BM_RunPlotQueryChoice)->Unit(benchmark::kMillisecond);

}  // namespace
