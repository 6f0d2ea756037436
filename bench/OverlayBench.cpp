// The theory beside the measured spectrum. Goals: the three theory spectra of one record at
// 21 frequencies, its parameters already read, within 1 ms; "Qatt.dat" for 50 records with
// all three fits, within 300 ms; PLOT of "Attenuation Spectra" for 50 records, each with its
// own parameters read, from the press to the drawn plot window, within 300 ms.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/StandardDatabase.h"
#include "platform/Chart.h"
#include "plots/AttenuationFile.h"
#include "plots/FrmPlotView.h"
#include "plots/FrmRunPlot.h"

namespace {

using namespace plots;

// The record number also serves as the minute of the measurement date, 10:00 to 10:49, so more
// than 60 records would give invalid times.
constexpr int kRecords = 50;

// Sets the material properties, mixture values and frequency range, but no particle sizes; those
// come from the caller or the record.
void Phases(OverlayInputs& p) {
  p.rho_m = 0.997f;
  p.rho_p = 2.2f;
  p.c_m = 1.497e5f;
  p.c_p = 5.9e5f;
  p.nu_m = 0.00893f;
  p.tc_m = 0.6f;
  p.tc_p = 1.4f;
  p.cp_m = 4.18f;
  p.cp_p = 0.74f;
  p.te_m = 2.57f;
  p.te_p = 0.015f;
  p.att_a0_m = 0.0002f;
  p.att_a1_m = 0.00002f;
  p.sample_temp = 25;
  p.vol_fraction = 0.05f;
  // Density of the mixture by volume: 0.05 * 2.2 + 0.95 * 0.997 = 1.057. The shares 0.05 and 0.95
  // repeat vol_fraction, so all of them must change together.
  p.rho_s = 0.05f * p.rho_p + 0.95f * p.rho_m;
  // The compressibilities of the two phases, 1 / (density * speed squared), are averaged by volume
  // and inverted to the modulus K. Here K is about 2.348e10, and the square root of K / rho_s
  // gives c_s of about 1.490e5, slightly below the medium's 1.497e5.
  const double K = 1 / (0.05 / (double(p.rho_p) * p.c_p * p.c_p) + 0.95 / (double(p.rho_m) * p.c_m * p.c_m));
  p.c_s = float(std::sqrt(K / p.rho_s));
  p.f_min = 1;
  p.f_max = 100;
  p.plot_type = 1;
}

void BM_OverlayThreeSpectra(benchmark::State& state) {
  BenchApp();
  OverlayInputs p;
  OverlayState s;
  PlotAbort abort;
  Overlay o{p, s, abort};
  Phases(p);
  // Done once, outside the timing, because the range f_min to f_max stays the same for all three
  // spectra.
  calculation_frequencies(o);
  for (auto _ : state) {
    p.mono_size = 0.5f;
    calculation_att_spe_mono(o);
    p.size_median = 0.4f;
    p.size_width = 0.2f;
    p.shell_coefficient = 1;
    // The same function computes both distributions: psd_type 1 goes with size_median and
    // size_width, psd_type 2 with the two modes set below. The type must therefore be set before
    // each call, as the previous iteration leaves it at 2.
    p.psd_type = 1;
    calculation_att_spe(o);
    p.mode1_size = 0.3f;
    p.mode2_size = 2;
    p.mode1_width = p.mode2_width = 0.15f;
    p.mode2_share = 0.3f;
    p.psd_type = 2;
    calculation_att_spe(o);
    benchmark::DoNotOptimize(s.theory_att);
  }
  // Written as a negated comparison so that a NaN at the last of the 21 frequencies fails as well
  // as a zero or negative value.
  if (abort.requested || !(s.theory_att[21] > 0)) state.SkipWithError("no spectrum");
}
BENCHMARK(BM_OverlayThreeSpectra)->Unit(benchmark::kMicrosecond);

void BM_OverlayAttenuationFile(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  gDatabasePath = dir.path() + "/ZQ_aco.mdb";
  {
    // The enclosing block closes this connection before the records are read back through the
    // path.
    db::Connection c(gDatabasePath, db::Connection::CreateNew);
    dbschema::CreateSchema(c, false);
    db::Transaction tx(c);
    QStringList names = {"System ID",
                         "Experiment Date",
                         "Measurement Date",
                         "F_low",
                         "F_high",
                         "N_exp",
                         "F_min",
                         "F_max",
                         "PSMM",
                         "PSM",
                         "PSW",
                         "SHELL",
                         "PSM_1",
                         "PSM_2",
                         "PSW_2",
                         "Cont_2",
                         "SHELLbi"};
    // Names run A1, N1, A2, N2 and so on, and the values below are appended in the same pairs, so
    // both lists must keep this order. With the 17 leading columns that makes 53.
    for (int k = 1; k <= 18; ++k) names << "A" + QString::number(k) << "N" + QString::number(k);
    for (int r = 0; r < kRecords; ++r) {
      QVariantList values = {1,
                             "2026-12-16 09:00:00",
                             QString("2026-12-16 10:%1:00").arg(r, 2, 10, QChar('0')),
                             1.0,
                             100.0,
                             18,
                             1.0,
                             100.0,
                             0.5,
                             0.4 + 0.001 * r,
                             0.2,
                             1.0,
                             0.3,
                             2.0,
                             0.15,
                             0.3,
                             1.0};
      // The measured attenuation rises from 2.01 in A1 to 2.18 in A18, the same in each record;
      // only the date and PSM, 0.400 to 0.449, differ between records.
      for (int k = 1; k <= 18; ++k) values << 2.0 + 0.01 * k << 0.1;
      db::InsertRow(c, "Measurements", names, values);
    }
    tx.commit();
  }
  RunPlotState s;
  s.DataTitle.setQuery("SELECT * FROM \"Measurements\" ORDER BY \"Measurement Date\"");
  s.DataTitle.refresh(gDatabasePath);
  RunPlotPanel panel;
  // One flag for each row of the query, all set, so the file covers all 50 records.
  panel.recordSelected.assign(kRecords, true);
  // Stands in for reading the parameters from the database, so that cost stays out of this
  // benchmark. Phases runs first because it sets f_min and f_max itself and would otherwise
  // overwrite the record's own range.
  const AttParameters parameters = [](RunPlotState& rs, OverlayInputs& p) {
    Phases(p);
    p.f_min = rs.DataTitle.field("F_min").toFloat();
    p.f_max = rs.DataTitle.field("F_max").toFloat();
    return true;
  };
  for (auto _ : state) write_att_graph(s, panel, parameters);
  if (s.abort.requested) state.SkipWithError("the plot was aborted");
}
BENCHMARK(BM_OverlayAttenuationFile)->Unit(benchmark::kMillisecond);

void BM_PlotFiftyAttenuationSpectra(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  // Program time is set to the day of the data, after the last measurement at 10:49.
  clk::SetNow(QDateTime(QDate(2026, 12, 16), QTime(23, 0)));
  gDatabasePath = dir.path() + "/ZQ_aco.mdb";
  {
    db::Connection c(gDatabasePath, db::Connection::CreateNew);
    dbschema::CreateSchema(c, false);
    db::Transaction tx(c);
    dbseed::InsertStandardMaterials(c, "Materials");
    // The sample row names the dispersed phase and the medium; measurements lead to it through
    // Experiment Date and then Sample Date, so these dates must match exactly across the three
    // inserts.
    db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Sample id", "Dispersed Phase", "Medium"},
                  {1, "2026-12-16 08:00:00", "Silica", "Silica", "water"});
    db::InsertRow(c, "Experiments", {"System ID", "Experiment Date", "Sample Date"},
                  {1, "2026-12-16 09:00:00", "2026-12-16 08:00:00"});
    QStringList names = {"System ID", "Experiment Date", "Measurement Date", "Temp", "Density", "Part_S_Speed",
                         "Weight_Fraction", "F_low", "F_high", "N_exp", "F_min", "F_max", "PSMM", "PSM", "PSW",
                         "SHELL", "PSM_1", "PSM_2", "PSW_2", "Cont_2", "SHELLbi"};
    for (int k = 1; k <= 18; ++k) names << "A" + QString::number(k) << "N" + QString::number(k);
    for (int r = 0; r < kRecords; ++r) {
      // The density 2200 and sound speed 5900 describe the same silica as Phases does with 2.2 and
      // 5.9e5, but in SI units instead of grams and centimetres.
      QVariantList values = {1,   "2026-12-16 09:00:00", QString("2026-12-16 10:%1:00").arg(r, 2, 10, QChar('0')),
                             25,  2200,  5900, 0.1, 1.0, 100.0, 18, 1.0, 100.0, 0.5, 0.4 + 0.001 * r, 0.2, 1.0, 0.3, 2.0,
                             0.15, 0.3, 1.0};
      for (int k = 1; k <= 18; ++k) values << 2.0 + 0.01 * k << 0.1;
      db::InsertRow(c, "Measurements", names, values);
    }
    tx.commit();
  }
  FrmRunPlot& w = ui::Forms::get<FrmRunPlot>();
  // The field, the records and the graph are selected once before the loop, so only the press and
  // the check of its result are timed.
  w.selectEntry(FrmRunPlot::List::Field, 1);
  for (int i = 0; i < kRecords; ++i) w.selectEntry(FrmRunPlot::List::Record, i);
  w.selectEntry(FrmRunPlot::List::Graph, 1);
  for (auto _ : state) {
    w.pressPlot();
    // Testing isLoaded first means get is called only for a window that is already open. More sets
    // than records are accepted, fewer are not.
    if (!ui::Forms::isLoaded<FrmPlotView>() || ui::Forms::get<FrmPlotView>().chtPlot()->NumSets() < kRecords)
      state.SkipWithError("the plot window does not show the records");
  }
  // The records' own parameters gave the theory: the first block's lognormal column is filled.
  QFile f(dir.path() + "/Qatt.dat");
  // Only the first line of the file left by the last press is examined. value(5) is its sixth
  // field and gives an empty string when the line is shorter, so a missing column fails the check
  // too.
  if (!f.open(QIODevice::ReadOnly) || f.readLine().split(',').value(5).trimmed().isEmpty())
    state.SkipWithError("no theory beside the spectra");
  // Windows are unloaded before dir goes out of scope and removes the folder holding their
  // database and Qatt.dat.
  ui::Forms::unloadAll();
}
BENCHMARK(BM_PlotFiftyAttenuationSpectra)->Unit(benchmark::kMillisecond);

}  // namespace
