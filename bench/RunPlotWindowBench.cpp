// The run-plot window over 1,000 records of one day. Goals: the load and a choice of the
// label field, to the filled record list, within 200 ms; a choice of a stored query, its
// records listed again, within 150 ms. PLOT of 500 selected records, PSD and attenuation,
// through the real data writers and the script to the plot window shown and painted: within
// 1 s (it plots the first 100, and says so once).
#include <QComboBox>
#include <QListWidget>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Chart.h"
#include "platform/PlotterLink.h"
#include "plots/FrmPlotView.h"
#include "plots/FrmRunPlot.h"

namespace {

constexpr int kRecords = 1000;
const QDate kDay(2026, 12, 16);

// The records lie one minute apart from 01:00, so the last, k = 999, comes 16 h 39 min later, at
// 17:39. They all fall on kDay and before the clock's 23:00, which the query for today relies on.
// More than 1,380 records would run past midnight and break this.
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
    // After unloadAll, get builds the window anew, so each repetition times a full load. The
    // unloading itself is kept out of the time.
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
  // Looked up once, outside the timing. The clock set in MakeDatabase makes kDay today, so this
  // query must give back all 1,000 records.
  const int today = w.cmbQuery()->findText(dbschema::kTodayQuery);
  for (auto _ : state) {
    w.cmbQuery()->setCurrentIndex(today);
    if (w.lstRecordSelect()->count() != kRecords) state.SkipWithError("the record list is not filled");
  }
  ui::Forms::unloadAll();
}
BENCHMARK(BM_RunPlotQueryChoice)->Unit(benchmark::kMillisecond);

constexpr int kPlotted = 500;

// 500 fitted records of silica in water, each with its measured spectrum of 18 frequencies.
void MakePlotDatabase(const QTemporaryDir& dir) {
  StartBenchProgram(dir);
  clk::SetNow(QDateTime(kDay, QTime(23, 0)));
  gDatabasePath = dir.path() + "/ZQ_aco.mdb";
  db::Connection c(gDatabasePath, db::Connection::CreateNew);
  dbschema::CreateSchema(c, false);
  db::Transaction tx(c);
  db::InsertRow(c, "Materials", {"Name", "Density Formula", "Viscosity Formula", "S_Speed  Co", "S_Speed Formula"},
                {"Water", 2, 3, 1497, 0});
  db::InsertRow(c, "Materials", {"Name", "Density  Co", "Density Formula", "Thermal Conductivity  Co"},
                {"Silica", 2.2, 0, 14});
  const QDateTime first(kDay, QTime(1, 0));
  db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Sample id", "Dispersed Phase", "Medium", "wtf"},
                {1, db::DateText(first.addDays(-1)), "Silica", "Silica", "Water", 10});
  db::InsertRow(c, "Experiments", {"System ID", "Experiment Date", "Sample Date"},
                {1, db::DateText(first), db::DateText(first.addDays(-1))});
  // Names and values are matched by position: 16 fixed columns, then A1, N1 up to A18, N18, 52 in
  // all. A column added here needs its value at the same place in the list below, and the 18
  // stored under N_exp must follow the number of pairs.
  QStringList names = {"System ID", "Experiment Date", "Measurement Date", "Temp", "Density", "Part_S_Speed",
                       "Weight_Fraction", "PSM", "PSW", "Shell", "F_low", "F_high", "N_exp", "F_min", "F_max", "Rel"};
  for (int f = 1; f <= 18; ++f) names << QStringLiteral("A%1").arg(f) << QStringLiteral("N%1").arg(f);
  for (int k = 0; k < kPlotted; ++k) {
    QVariantList values = {1, db::DateText(first), db::DateText(first.addSecs(60 * k)), 25, 2200, 5900, 0.1,
                           0.3 + 0.001 * k, 0.2, 1, 1, 100, 18, 1, 100, "001"};
    // A1 is 0.55 and the values rise by 0.05 to 1.4 for A18, each followed by 0.01 for its N
    // column. They are the same for all records; what differs is PSM, from 0.3 to 0.799, and the
    // date.
    for (int f = 1; f <= 18; ++f) values << 0.5 + 0.05 * f << 0.01;
    db::InsertRow(c, "Measurements", names, values);
  }
  tx.commit();
}

void BM_PlotWindowOf500Records(benchmark::State& state) {
  QTemporaryDir dir;
  MakePlotDatabase(dir);
  // No plotter answers and none is named: the program's own window shows the plot.
  plotter::Install(std::make_shared<plotter::RecordingLink>());
  FrmRunPlot& w = ui::Forms::get<FrmRunPlot>();
  w.showAt(600, 600);
  w.selectEntry(FrmRunPlot::List::Field, 1);
  // An error set before the loop keeps the loop from running, so an incomplete list gives a
  // message and no time.
  if (w.lstRecordSelect()->count() != kPlotted) state.SkipWithError("the record list is not filled");
  w.lstRecordSelect()->selectAll();
  w.selectEntry(FrmRunPlot::List::Graph, int(state.range(0)));
  w.selectEntry(FrmRunPlot::List::Legend, 1);
  for (auto _ : state) {
    w.pressPlot();
    FrmPlotView& view = ui::Forms::get<FrmPlotView>();
    // Grabbing paints the window into a pixmap at once, so the drawing is part of the time.
    // Without it the painting could wait for the event loop and go unmeasured.
    const QPixmap painted = view.grab();
    benchmark::DoNotOptimize(painted.cacheKey());
    // Of the 500 selected records the first 100 are plotted, each needing at least one set, so
    // fewer than 100 sets means that records are missing.
    if (!view.isVisible() || view.chtPlot()->NumSets() < 100) {
      // With a scripted operator installed, the text of its last prompt is added to the error, so
      // a plot stopped by a message says which one. With another kind of operator the cast gives
      // null and the text stays empty.
      const auto* op = dynamic_cast<const prompts::ScriptedOperator*>(&prompts::Current());
      const QString told = op && !op->asked().empty() ? op->asked().back().text : QString();
      state.SkipWithError(("the plot window does not show the records " + QString::number(view.chtPlot()->NumSets()) +
                           " " + told).toStdString().c_str());
    }
  }
  state.counters["goal_ms"] = 1000;
  // The windows are unloaded while the recording link is still installed, so none of them outlives
  // it.
  ui::Forms::unloadAll();
  plotter::Install(nullptr);
}
BENCHMARK(BM_PlotWindowOf500Records)->Arg(0)->Arg(1)->ArgName("graph")->Unit(benchmark::kMillisecond);

}  // namespace
