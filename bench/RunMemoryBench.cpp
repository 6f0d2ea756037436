// Resident memory over a long run: the Run button on the simulated instrument, one small
// attenuation grid a repetition, each repetition measured, reduced and stored as a record,
// on the virtual clock, 1,000 times over. Reported: resident MB after the 10th and after the
// 1,000th record and the growth between them. Target: within 5 MB.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMap>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "core/MainFace.h"
#include "db/Database.h"
#include "main/DatabaseFiles.h"
#include "main/Wiring.h"
#include "sample/SampleDefinition.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "state/protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "state/run/RunState.h"
#include "support/SimulatedInstrument.h"

namespace {

double ResidentMB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  if (fields.size() < 2) return 0;
  return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The tests' run set-up, driven by hand: the main window on a fresh database, the
// simulated boards, the experiment loop.
class LongRun : public RunControlTest {
 public:
  void TestBody() override {}
  // fnum x gnum: the small grid's ranges at that many points (0: the small grid itself);
  // analysed: the program's own wiring and the real-time analysis after every record.
  void begin(int repetitions, int fnum = 0, int gnum = 0, bool analysed = false) {
    SetUp();
    instrument.install();
    if (analysed) {
      // The shipped database, as the program starts on it: its materials name the sample.
      db::DropKeptConnection();
      dbfiles::EnsureStandardDatabase();
      dbfiles::InstallMainDatabase(dbfiles::StandardDatabasePath(), gDatabasePath);
      WireProgram();
      tick("chkRunTA");
      sample::medium_dropdown();
      sample::phase_2_DropDown();
      choose("Medium", "water");
      choose("phase_2", "Alumina");
      SetMainStatusObserver([this](const QString& text) {
        if (text.contains(QLatin1String("Doing Analysis"))) ++analyses;
      });
    }
    tick("ChkAttenuation");
    m.Snum = 1;
    GridDef(1) = SmallAttenuationGrid();
    if (fnum > 0) GridDef(1).fnum = int16_t(fnum);
    if (gnum > 0) GridDef(1).gnum = int16_t(gnum);
    m.RepeatCount = repetitions;
    quietStart();
  }
  // A material chosen as the operator chooses it: its click looks it up.
  void choose(const char* list, const QString& name) {
    auto* box = w().ctl<QComboBox>(list);
    const int at = box->findText(name, Qt::MatchFixedString);
    if (at >= 0) box->setCurrentIndex(at);
    if (QString(list) == QLatin1String("Medium")) sample::medium_click(); else sample::phase_2_Click();
  }
  void end() {
    SetMainStatusObserver(nullptr);
    if (run::Phase() != run::RunPhase::Idle) pressRun();
    for (int k = 0; k < 100 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
    TearDown();
    instrument.remove();
  }
  using RunControlTest::expectReports;
  using RunControlTest::reports;
  bool running() { return run::Phase() != run::RunPhase::Idle; }
  // Through the program's own connection: the shipped database replaced the file the
  // fixture opened.
  int records() { return db::KeptConnection(gDatabasePath).scalar("SELECT COUNT(*) FROM \"Measurements\"").toInt(); }
  SimulatedInstrument instrument;
  int analyses = 0;
};

}  // namespace

static void BM_ResidentMemoryOverRunRepetitionsWithRecords(benchmark::State& state) {
  const int total = int(state.range(0));
  double after10 = 0, after100 = 0, afterAll = 0;
  int stored = 0;
  for (auto _ : state) {
    LongRun run;
    run.begin(total);
    // The data-acquisition window's timer ticks every 2 s of program time.
    while (run.running()) {
      clk::WaitMs(2000);
      const int now = run.records();
      if (stored < 10 && now >= 10) after10 = ResidentMB();
      if (stored < 100 && now >= 100) after100 = ResidentMB();
      stored = now;
    }
    afterAll = ResidentMB();
    run.end();
  }
  state.counters["records"] = stored;
  state.counters["rss_MB_after_10"] = after10;
  state.counters["rss_MB_after_100"] = after100;
  state.counters["rss_MB_after_all"] = afterAll;
  state.counters["growth_MB"] = afterAll - after10;
}
BENCHMARK(BM_ResidentMemoryOverRunRepetitionsWithRecords)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

// The program's own path: its wiring as it starts, the boards, a run of repetitions of an
// attenuation grid of frequencies x gaps (6 x 5, 18 x 21), each stored and given a size
// analysis by the real-time analysis. Reported: the growth from the 10th record to the
// last. Goal: at most 1 MB.
static void BM_ResidentMemoryOverAnalysedRuns(benchmark::State& state) {
  const int fnum = int(state.range(0)), gnum = int(state.range(1));
  // OSTREL_BENCH_REPETITIONS shortens the run for a look at its first records.
  const int total = qEnvironmentVariableIsSet("OSTREL_BENCH_REPETITIONS")
                        ? qEnvironmentVariableIntValue("OSTREL_BENCH_REPETITIONS")
                        : int(state.range(2));
  double after10 = 0, after200 = 0, afterAll = 0;
  int stored = 0, analyses = 0, errors = 0;
  QString firstError;
  for (auto _ : state) {
    LongRun run;
    run.begin(total, fnum, gnum, true);
    while (run.running()) {
      clk::WaitMs(2000);
      const int now = run.records();
      if (stored < 10 && now >= 10) after10 = ResidentMB();
      if (stored < 200 && now >= 200) after200 = ResidentMB();
      stored = now;
    }
    afterAll = ResidentMB();
    analyses = run.analyses;
    errors = int(run.reports().size());
    // Each failing procedure once, with how often it failed.
    QMap<QString, int> failing;
    for (const ErrorReportInfo& r : run.reports())
      ++failing[r.objectName + r.procedureText + " (" + r.description + ")"];
    for (auto it = failing.cbegin(); it != failing.cend(); ++it)
      firstError += QStringLiteral("%1 x%2; ").arg(it.key()).arg(it.value());
    // The reports are the figure's to judge, not the fixture's.
    run.expectReports(errors);
    run.end();
  }
  // A repetition whose analysis failed measured no analysis: the figure would flatter.
  static std::string why;
  why = ("the run reported " + QString::number(errors) + " errors: " + firstError).toStdString();
  if (errors > 0)
    state.SkipWithError(why.c_str());
  else if (analyses < stored)
    state.SkipWithError("an analysis did not run for every record");
  state.counters["records"] = stored;
  state.counters["analyses"] = analyses;
  state.counters["errors"] = errors;
  state.counters["rss_MB_after_10"] = after10;
  state.counters["rss_MB_after_200"] = after200;
  state.counters["rss_MB_after_all"] = afterAll;
  state.counters["growth_MB"] = afterAll - after10;
  state.counters["goal_MB"] = 1;
}
BENCHMARK(BM_ResidentMemoryOverAnalysedRuns)
    ->Args({6, 5, 1000})
    ->Args({18, 21, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The tests' application: their screen, font and virtual clock.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" OSTREL_TEST_SOURCE_FOLDER "/tests/support/screen.json");
  QApplication app(argc, argv);
  ui::UseDesignFont();
  clk::UseVirtualTime(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
