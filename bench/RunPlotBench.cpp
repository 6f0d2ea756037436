// PLOT over 50 selected records, from the press to the drawn plot window, for the PSD and
// for Y versus X: within 300 ms each. The plot script of 100 records: within 10 ms. The data
// writers are stand-ins that write files of the real writers' size (a block of 12 columns of
// 301 rows a record for the PSD).
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Chart.h"
#include "platform/Paths.h"
#include "plots/FrmPlotView.h"
#include "plots/FrmRunPlot.h"
#include "plots/PlotCommand.h"
#include "plots/ScriptFile.h"

namespace {

constexpr int kRecords = 50;
const QDate kDay(2026, 12, 16);

// Builds one sample, one experiment and the given number of measurements in a new database. The
// rows are tied by their dates: the experiment repeats the sample's date, one day earlier, and
// each measurement repeats the experiment's, so a date changed in one row must change in the
// others.
void MakeDatabase(const QTemporaryDir& dir, int records) {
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
  // The measurements lie one minute apart, so each has its own date. Record 49 is at 01:49 with
  // Temp 25.49 and pH 7.9; record 99 is at 02:39 with pH 12.9.
  for (int k = 0; k < records; ++k)
    db::InsertRow(c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Temp", "pH", "Rel"},
                  {1, db::DateText(first), db::DateText(first.addSecs(60 * k)), 25 + 0.01 * k, 3 + 0.1 * k, "001"});
  tx.commit();
}

// Opening for writing empties an existing file, so a repeated PLOT replaces the data instead of
// adding to it.
void WriteFile(const QString& name, const QByteArray& text) {
  QFile f(paths::DataFile(name));
  if (f.open(QIODevice::WriteOnly)) f.write(text);
}

// The real writers they replace, put back when the benchmark ends.
struct KeptWriters {
  plots::DataWriter psd, xy;
};

KeptWriters InstallWriters() {
  KeptWriters kept;
  kept.psd = plots::SetDataWriter(plots::DataWriterKind::Psd, [](plots::RunPlotState& s, const plots::RunPlotPanel& p,
                                                      plots::PlotVariables& v) {
    v.plot_type = 3;
    v.record_count = int16_t(s.DataTitle.recordCount());
    int blocks = 0;
    for (bool selected : p.recordSelected) blocks += selected;
    QByteArray text;
    for (int r = 1; r <= 301; ++r) {
      // Rows 1 to 300 run evenly in the logarithm from 0.01 (r = 1) to 0.01 * 1000 = 10 (r = 300),
      // the limits given in psdSizes below. Row 301 holds just commas.
      const double d = r < 301 ? 0.01 * std::pow(1000.0, (r - 1) / 299.0) : 0;
      // In each block columns 0, 3, 6 and 9 hold d and the others a value that grows with row and
      // block: row 100 of the second block gets 0.001 * 100 * 2 = 0.2.
      for (int b = 0; b < blocks; ++b)
        for (int k = 0; k < 12; ++k)
          text += (r < 301 ? QByteArray::number(k % 3 == 0 ? d : 0.001 * r * (b + 1), 'f', 11) : QByteArray()) + ",";
      text += "\r\n";
    }
    WriteFile("qpsd.dat", text);
    v.psdSizes = {{0.01f, 10.0f}};
  });
  kept.xy = plots::SetDataWriter(plots::DataWriterKind::YVersusX, [](plots::RunPlotState&, const plots::RunPlotPanel& p,
                                                           plots::PlotVariables& v) {
    v.plot_type = 4;
    // The points of all selected records form one curve, so the benchmark expects a single set for
    // this graph.
    v.record_count = 1;
    // One line for each selected record: record 10 gives 3 + 0.1 * 10 = 4, its stored pH, and 25 +
    // 10 = 35.
    QByteArray text;
    for (size_t k = 0; k < p.recordSelected.size(); ++k)
      if (p.recordSelected[k]) text += " " + QByteArray::number(3 + 0.1 * double(k)) + "           " + QByteArray::number(25.0 + double(k)) + " \r\n";
    WriteFile("qxy.dat", text);
  });
  return kept;
}

void BM_PlotFiftyRecords(benchmark::State& state) {
  QTemporaryDir dir;
  MakeDatabase(dir, kRecords);
  KeptWriters kept = InstallWriters();
  FrmRunPlot& w = ui::Forms::get<FrmRunPlot>();
  w.selectEntry(FrmRunPlot::List::Field, 1);
  for (int i = 0; i < kRecords; ++i) w.selectEntry(FrmRunPlot::List::Record, i);
  const int graph = int(state.range(0));
  w.selectEntry(FrmRunPlot::List::Graph, graph);
  const int sets = graph == 0 ? kRecords : 1;
  for (auto _ : state) {
    w.pressPlot();
    // isLoaded is asked first because get creates a missing window, which would hide that the
    // press opened none.
    if (!ui::Forms::isLoaded<FrmPlotView>() || ui::Forms::get<FrmPlotView>().chtPlot()->NumSets() != sets)
      state.SkipWithError("the plot window does not show the records");
  }
  ui::Forms::unloadAll();
  plots::SetDataWriter(plots::DataWriterKind::Psd, std::move(kept.psd));
  plots::SetDataWriter(plots::DataWriterKind::YVersusX, std::move(kept.xy));
}
BENCHMARK(BM_PlotFiftyRecords)->Arg(0)->Arg(2)->ArgName("graph")->Unit(benchmark::kMillisecond);

void BM_ScriptOfAHundredRecords(benchmark::State& state) {
  QTemporaryDir dir;
  MakeDatabase(dir, 100);
  plots::RunPlotState s;
  // The state is filled by hand, without the run-plot window, so the loop times the script alone.
  // The query must be refreshed before fieldName below can name a column.
  s.DataTitle.setQuery("SELECT * FROM \"Data\" ORDER BY \"Measurement Date\"");
  s.DataTitle.refresh(gDatabasePath);
  s.curve_table_size = 100;
  s.selected_count = 100;
  plots::RunPlotPanel panel;
  panel.recordSelected.assign(100, true);
  panel.curveTicked = {true, false, true, false, false, false, false, false, false, false};
  panel.legend = 2;
  panel.legendText = s.DataTitle.fieldName(2);
  panel.title = "Ostrel, Attenuation Spectra";
  const std::array<QString, plots::kCurveCount> captions{"Experiment", "monodisperse", "lognormal", "bimodal"};
  plots::PlotVariables v;
  v.plot_type = 1;
  v.record_count = 100;
  for (auto _ : state) {
    plots::write_script_file(s, panel, captions, v);
    if (v.script.isEmpty()) state.SkipWithError("no script");
  }
  ui::Forms::unloadAll();
}
BENCHMARK(BM_ScriptOfAHundredRecords)->Unit(benchmark::kMillisecond);

}  // namespace
