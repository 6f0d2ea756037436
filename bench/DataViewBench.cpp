// The Data View over 100 samples, 1,000 experiments and 10,000 measurements, all shown, and
// over ten times as many. Goals: a search from cmdGo_Click to the grid filled, formatted and
// shown (offscreen) in 200 ms or less at 10,000 measurements and 1 s at 100,000, also in 200 ms
// at 10,000 when one note holds 60 MB; Collapse, then Expand, in 100 ms or less each; with
// every row marked, the selection and the query of the analysis's record source in 100 ms or
// less at 10,000 and 1 s at 100,000, linear; the press of the Analysis button on them, to the
// analysis window shown with its lists of records and painted, in 100 ms at 10,000 and 1 s at
// 100,000.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

#include "BenchSupport.h"
#include "analysis/deconvolution.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "db/RecordSet.h"
#include "db/Schema.h"
#include "database/dataview/DataViewSelection.h"
#include "database/dataview/frmHFlexgrid.h"
#include "platform/HFlexGrid.h"

namespace {

constexpr int kExperimentsPerSample = 10, kMeasurementsPerExperiment = 10;

void FillDatabase(const QString& path, int samples) {
  db::Connection c(path, db::Connection::CreateNew);
  dbschema::CreateSchema(c, false);
  db::Transaction tx(c);
  const QDateTime start = QDateTime(clk::Now().date(), QTime(0, 0)).addDays(-200 - samples);
  QStringList fields = {"System ID", "Experiment Date", "Measurement Date", "Temp", "pH", "K1", "C1", "PSM"};
  for (int i = 1; i <= 21; ++i) fields << QStringLiteral("A%1").arg(i);
  for (int s = 0; s < samples; ++s) {
    const QDateTime sample = start.addDays(s);
    db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Manufacturer", "Trade Name", "Chemical name", "wtf", "Medium"},
                  {1.0, db::DateText(sample), "Maker", "Trade", QStringLiteral("Sample %1").arg(s), 10.0, "Water"});
    for (int e = 0; e < kExperimentsPerSample; ++e) {
      const QDateTime experiment = sample.addSecs(600 * (e + 1));
      db::InsertRow(c, "Experiments", {"System ID", "Sample Date", "Experiment Date", "Notes"},
                    {1.0, db::DateText(sample), db::DateText(experiment), "note"});
      for (int m = 0; m < kMeasurementsPerExperiment; ++m) {
        QVariantList values = {1.0, db::DateText(experiment), db::DateText(experiment.addSecs(30 * (m + 1))),
                               25.0 + 0.01 * m, 7.1, 1.2e-4, 2500000.0, 1.23456};
        for (int i = 1; i <= 21; ++i) values << 0.1 * i + 0.001 * m;
        db::InsertRow(c, "Measurements", fields, values);
      }
    }
  }
  tx.commit();
}

// The goal printed beside the figure it bounds, in milliseconds.
void Goal(benchmark::State& state, double ms) { state.counters["goal_ms"] = ms; }

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

frmHFlexgrid& OpenAllFields(const QTemporaryDir& dir, int samples = 100) {
  StartBenchProgram(dir);
  gDatabasePath = dir.path() + "/ZQ_aco.mdb";
  gAccessFormat = "Access 2000";
  gModelCode = "Y0";
  FillDatabase(gDatabasePath, samples);
  frmHFlexgrid& w = ui::Forms::get<frmHFlexgrid>();
  w.menu("mnuVFields(1)")->trigger();
  w.cmbQuery(1)->setCurrentIndex(0);
  return w;
}

// The measurements of `samples` samples.
int Measurements(int samples) { return samples * kExperimentsPerSample * kMeasurementsPerExperiment; }

void BM_DataViewSearchAllFields(benchmark::State& state) {
  QTemporaryDir dir;
  const int kSamples = int(state.range(0));
  frmHFlexgrid& w = OpenAllFields(dir, kSamples);
  for (auto _ : state) {
    w.cmdGo_Click();
    QCoreApplication::processEvents();
  }
  if (w.grid()->Rows() != Measurements(kSamples) + 1) state.SkipWithError("not every measurement is a row");
  state.counters["measurements"] = Measurements(kSamples);
  Goal(state, kSamples > 100 ? 1000 : 200);
  ui::Forms::unloadAll();
}
BENCHMARK(BM_DataViewSearchAllFields)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same search with one experiment's note of 60 MB: a note costs the search its start only.
void BM_DataViewSearchWithALongNote(benchmark::State& state) {
  QTemporaryDir dir;
  frmHFlexgrid& w = OpenAllFields(dir);
  {
    db::Connection c(gDatabasePath, db::Connection::ReadWrite);
    c.exec("UPDATE Experiments SET Notes = ? WHERE rowid = 1", {QString(60 * 1024 * 1024, 'n')});
  }
  for (auto _ : state) {
    w.cmdGo_Click();
    QCoreApplication::processEvents();
  }
  if (w.grid()->Rows() != Measurements(100) + 1) state.SkipWithError("not every measurement is a row");
  Goal(state, 200);
  ui::Forms::unloadAll();
}
BENCHMARK(BM_DataViewSearchWithALongNote)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DataViewCollapseThenExpand(benchmark::State& state) {
  QTemporaryDir dir;
  frmHFlexgrid& w = OpenAllFields(dir);
  w.cmdGo_Click();
  double collapse = 0, expand = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    w.mnuVCollapse_Click();
    QCoreApplication::processEvents();
    collapse += MsSince(start);
    start = std::chrono::steady_clock::now();
    w.mnuVExpand_Click();
    QCoreApplication::processEvents();
    expand += MsSince(start);
  }
  // Each of the two against the goal; the time of the pair is both.
  state.counters["collapse_ms"] = benchmark::Counter(collapse, benchmark::Counter::kAvgIterations);
  state.counters["expand_ms"] = benchmark::Counter(expand, benchmark::Counter::kAvgIterations);
  Goal(state, 100);
  ui::Forms::unloadAll();
}
BENCHMARK(BM_DataViewCollapseThenExpand)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every field of every measurement on show, and every row marked, as the operator marks them.
frmHFlexgrid& EveryRowMarked(const QTemporaryDir& dir, int samples) {
  frmHFlexgrid& w = OpenAllFields(dir, samples);
  w.cmdGo_Click();
  for (int r = 1; r < w.grid()->Rows(); ++r) w.grid()->setCellBackColor(r, 10, dataview::kSelected);
  return w;
}

void BM_DataViewEveryRowMarked(benchmark::State& state) {
  QTemporaryDir dir;
  const int kSamples = int(state.range(0));
  frmHFlexgrid& w = EveryRowMarked(dir, kSamples);
  int records = 0;
  // What the operator waits for: the selection, then the analysis's own read of its record
  // source (on a connection of its own, as the analysis refreshes).
  for (auto _ : state) {
    w.MakeExperimentQuery();
    if (!w.selection()) break;
    const dbaccess::RecordSource source = dataview::AnalysisRecordSource(*w.selection());
    db::RecordSet rs;
    rs.setQuery(source.sql, source.values);
    rs.refresh(gDatabasePath);
    records = rs.recordCount();
  }
  if (records != Measurements(kSamples)) state.SkipWithError("not every measurement is in the record source");
  state.counters["measurements"] = Measurements(kSamples);
  Goal(state, kSamples > 100 ? 1000 : 100);
  ui::Forms::unloadAll();
}
BENCHMARK(BM_DataViewEveryRowMarked)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The operator's press of the Analysis button with every row marked, in real time as the
// operator meets it: the analysis window opened on the selection, its lists filled and the
// first record analysed, to the window's last paint. Offscreen, or on a display when the run
// names its platform (QT_QPA_PLATFORM=xcb).
void BM_DataViewAnalysisOfEveryRowMarked(benchmark::State& state) {
  QTemporaryDir dir;
  const int kSamples = int(state.range(0));
  frmHFlexgrid& w = EveryRowMarked(dir, kSamples);
  clk::UseVirtualTime(false);
  PaintCount count;
  count.list = QStringLiteral("lstMeasDate");
  count.window = &deconvolution::staticMetaObject;
  QCoreApplication::instance()->installEventFilter(&count);
  w.show();
  ToLastPaint(count);
  int listed = 0, painted = 0;
  for (auto _ : state) {
    count.listPaints = 0;
    count.waitForList = true;
    w.Toolbar1_ButtonClick("Analysis");
    const deconvolution* d = ui::Forms::loaded<deconvolution>();
    if (!d) break;
    ToLastPaint(count);
    state.PauseTiming();
    count.waitForList = false;
    listed = d->ctl<QListWidget>("lstMeasDate")->count();
    painted = count.listPaints;
    // Each press opens the window anew, on a Data View with nothing left to paint.
    ui::Forms::unload<deconvolution>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ToLastPaint(count);
    state.ResumeTiming();
  }
  if (listed != Measurements(kSamples)) state.SkipWithError("not every measurement is in the date list");
  if (painted == 0) state.SkipWithError("the date list painted nothing");
  state.counters["measurements"] = Measurements(kSamples);
  Goal(state, kSamples > 100 ? 1000 : 100);
  QCoreApplication::instance()->removeEventFilter(&count);
  ui::Forms::unloadAll();
  clk::UseVirtualTime(true);
  db::DropKeptConnection();
}
BENCHMARK(BM_DataViewAnalysisOfEveryRowMarked)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
