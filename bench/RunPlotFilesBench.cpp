// The size curves and the PSD data files. Goals: one curve with the window's defaults
// within 50 µs; "qpsd.dat" and "qcum.dat" of 50 selected records within 100 ms; a record's
// model parameters, with its three material look-ups, within 1 ms, on the database the
// writers hold open for their records (opening it parses the whole schema, about 1.5 ms).
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "plots/PsdCurves.h"
#include "plots/PsdFiles.h"
#include "plots/RunPlotState.h"
#include "plots/overlay/ModelParameters.h"

namespace {

constexpr int kRecords = 50;

// 50 fitted records of a silica in water with a latex as extra phase.
void MakeDatabase(const QTemporaryDir& dir) {
  StartBenchProgram(dir);
  gDatabasePath = dir.path() + "/ZQ_aco.mdb";
  db::Connection c(gDatabasePath, db::Connection::CreateNew);
  dbschema::CreateSchema(c, false);
  db::Transaction tx(c);
  // The names of the three materials must equal the phases and the medium in the sample row below,
  // since the material look-ups go by them.
  db::InsertRow(c, "Materials", {"Name", "Density Formula", "Viscosity Formula", "S_Speed  Co", "S_Speed Formula"},
                {"Water", 2, 3, 1497, 0});
  db::InsertRow(c, "Materials", {"Name", "Density  Co", "Density Formula", "Thermal Conductivity  Co"},
                {"Silica", 2.2, 0, 14});
  db::InsertRow(c, "Materials", {"Name", "Density  Co", "Density Formula"}, {"Latex", 1.05, 0});
  const QDateTime first(QDate(2026, 12, 16), QTime(1, 0));
  // The extra phase gives the mixture that BM_ModelParametersOfAMixture checks through
  // mixture_flag.
  db::InsertRow(c, "Samples",
                {"System ID", "Sample Date", "Dispersed Phase", "Medium", "Extra Dispersed Phase", "wtf", "wtf extra"},
                {1, db::DateText(first), "Silica", "Water", "Latex", 20, 5});
  db::InsertRow(c, "Experiments", {"System ID", "Experiment Date", "Sample Date"},
                {1, db::DateText(first), db::DateText(first)});
  // PSM rises from 1 to 1.49 and VN20 alternates between 0 and 1, so the records are not copies of
  // one another.
  for (int k = 0; k < kRecords; ++k)
    db::InsertRow(c, "Measurements",
                  {"System ID", "Experiment Date", "Measurement Date", "Temp", "Density", "Part_S_Speed",
                   "Weight_Fraction", "PSM", "PSW", "PSM_1", "PSM_2", "PSW_2", "Cont_2", "VN20"},
                  {1, db::DateText(first), db::DateText(first.addSecs(60 * k)), 25, 2200, 5900, 0.2, 1 + 0.01 * k, 0.2,
                   0.5, 5, 0.15, 0.3, k % 2});
  tx.commit();
}

// Reads the database named by gDatabasePath, so MakeDatabase must have run before. The order by
// date puts the record of k = 0 first.
void OpenRecords(plots::RunPlotState& s) {
  s.DataTitle.setQuery("SELECT * FROM \"Data\" ORDER BY \"Measurement Date\"");
  s.DataTitle.refresh(gDatabasePath);
}

void BM_PsdCurveWithTheDefaults(benchmark::State& state) {
  plots::PsdArrays a;
  plots::PsdDistribution d;
  d.size_median = 1;
  d.size_width = 0.2f;
  const plots::PsdOptions options;
  plots::PlotAbort abort;
  for (auto _ : state) {
    // The parameters are built afresh in each repetition, so a call cannot start from what an
    // earlier one left in them. The mixture limits lie just outside the plain ones: 0.000099 below
    // 0.0001 and 1010 above 1000.
    plots::ModelParameters m;
    m.size_lo = 0.0001f;
    m.size_hi = 1000;
    m.mix_size_lo = 0.000099f;
    m.mix_size_hi = 1010;
    plots::calculation_psd(a, d, m, options, abort);
    // Keeps the compiler from dropping the calculation, whose result is otherwise read just once,
    // after the loop.
    benchmark::DoNotOptimize(a.psd_points);
  }
  if (a.psd_points != 59) state.SkipWithError("not the worked curve");
}
BENCHMARK(BM_PsdCurveWithTheDefaults)->Unit(benchmark::kMicrosecond);

void BM_PsdFilesOfFiftyRecords(benchmark::State& state) {
  QTemporaryDir dir;
  MakeDatabase(dir);
  plots::RunPlotState s;
  OpenRecords(s);
  plots::RunPlotPanel p;
  p.recordSelected.assign(kRecords, true);
  p.cutTail = "0.001";
  p.binWidth = "10";
  p.curveTicked[8] = true;
  for (auto _ : state) {
    plots::write_psd_graph(s, p);
    // The benchmark does not set selected_count itself, so a value of 50 comes from the writer and
    // shows that no record was passed over.
    if (s.selected_count != kRecords) state.SkipWithError("not every record was written");
  }
}
BENCHMARK(BM_PsdFilesOfFiftyRecords)->Unit(benchmark::kMillisecond);

void BM_ModelParametersOfAMixture(benchmark::State& state) {
  QTemporaryDir dir;
  MakeDatabase(dir);
  plots::RunPlotState s;
  OpenRecords(s);
  db::Connection materials(gDatabasePath, db::Connection::ReadOnly);
  for (auto _ : state) {
    // Nothing in the loop moves the record set, so the repetitions work on the same record and
    // their times can be compared.
    const plots::ModelParameters m = plots::calculation_parameters(s, &materials);
    // Both checks are needed: a calculation that gave up early or took the sample for a single
    // phase could do less work and pass as a fast one.
    if (!m.theory_computable || m.mixture_flag != 1) state.SkipWithError("the record's parameters failed");
  }
}
BENCHMARK(BM_ModelParametersOfAMixture)->Unit(benchmark::kMicrosecond);

}  // namespace
