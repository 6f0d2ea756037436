#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <vector>
#ifdef __linux__
#include <sys/resource.h>
#endif

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "main/SharedState.h"
#include "main/SingleInstance.h"
#include "main/Startup.h"
#include "main/Wiring.h"
#include "main/frmExpProt.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/LocalZone.h"
#include "platform/Prompts.h"
#include "state/protocol/MeasurementProtocol.h"
#include "records/MeasurementRecord.h"
#include "records/RecordsState.h"
#include "state/run/GridArrays.h"

namespace {

// The error reports since the last reset, and the first one's words.
int gPressReports = 0;
QString gFirstReport;

// The main window after a demo start-up, on folders of its own and wired as the program
// wires itself at its start; a benchmark has no operator.
frmExpProt& StartedMainWindow(const QString& folder) {
  static int argc = 1;
  static char name[] = "ostrel_bench";
  static char* argv[] = {name, nullptr};
  if (!qApp) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    clk::PinLocalZone();  // as the program's start-up does
    new QApplication(argc, argv);
  }
  qputenv("OSTREL_DATA_FOLDER", (folder + "/data").toUtf8());
  qputenv("OSTREL_PROGRAM_FOLDER", (folder + "/program").toUtf8());
  qputenv("OSTREL_SETTINGS_FILE", (folder + "/settings.ini").toUtf8());
  ResetSharedState();
  prompts::Install(std::make_shared<prompts::ScriptedOperator>());
  SetReportErrorSink([](const ErrorReportInfo& e) {
    if (gPressReports++ == 0) gFirstReport = e.description + " (" + e.procedureText + ", " + e.subtask + ")";
    return true;
  });
  clk::UseVirtualTime(true);
  SetFreeSpaceProbe([] { return 100000.0; });
  SetEndProgramHook([] {});
  WireProgram();
  return ui::Forms::get<frmExpProt>();
}

// A main database holding `rows` measurements of earlier experiments and the running one.
void FillDatabase(const QString& path, int rows) {
  db::Connection c(path, db::Connection::CreateNew);
  dbschema::CreateSchema(c, false);
  db::Transaction tx(c);
  c.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
      "INSERT INTO \"Measurements\" (\"System ID\", \"Experiment Date\", \"Measurement Date\", \"Temp\", \"A1\", "
      "\"A10\", \"V1\", \"V10\", \"Rel\") "
      "SELECT 1234, '2020-01-01 00:00:00', strftime('%Y-%m-%d %H:%M:%S', '2020-01-01', '+' || i || ' seconds'), "
      "25, i * 0.001, i * 0.002, 1500, 1501, '001' FROM n",
      {rows});
  db::InsertRow(c, "Experiments", {"System ID", "Experiment Date"}, {1234, "2026-03-14 09:00:00"});
  tx.commit();
}

// The main window ready to store records of an attenuation grid of 18 frequencies and a
// CVI grid of 4 into a table of `rows` stored rows; its hidden "Write db".
QPushButton* RecordWriteReady(const QString& folder, int rows) {
  frmExpProt& w = StartedMainWindow(folder);
  gDatabasePath = folder + "/data/bench.mdb";
  FillDatabase(gDatabasePath, rows);
  w.ctl<QLabel>("lblTimeExperimentStarted")->setText("03/14/2026 9:00:00 AM");
  clk::SetNow(QDateTime(QDate(2026, 3, 14), QTime(9, 5)));
  m.Snum = 2;
  GridDef(1).param = GridParam::Attenuation;
  GridDef(1).fnum = 18;
  GridDef(2).param = GridParam::CVI;
  GridDef(2).fnum = 4;
  for (int n = 1; n <= 18; ++n) m.GridResults(n, 1) = GridPoint{0.1f * n, 1500, 0.01f, 0.5f, 0, 0};
  for (int n = 1; n <= 4; ++n) m.GridResults(n, 2) = GridPoint{2480, 45, 1, 2, 0, 0};
  Freq.redim(1, 4);
  return w.ctl<QPushButton>("cmdWritedb");
}

// The thread's CPU so far in the program's own code and in the system's (the file's syncs
// and locks), in milliseconds. The system splits its count between the two by samples: a
// long run of presses splits right, a press among other work does not.
struct CpuSplit {
  double userMs = 0, systemMs = 0;
  static CpuSplit now() {
    CpuSplit c;
#ifdef RUSAGE_THREAD
    rusage u{};
    if (getrusage(RUSAGE_THREAD, &u) == 0) {
      c.userMs = double(u.ru_utime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec) / 1e3;
      c.systemMs = double(u.ru_stime.tv_sec) * 1e3 + double(u.ru_stime.tv_usec) / 1e3;
    }
#endif
    return c;
  }
};

// The thread's CPU so far, in milliseconds, to the nanosecond the system counts it.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The engine alone storing a row as the writer stores one: a statement of every column kept
// prepared, one INSERT in autocommit, rollback journal and full syncs, on a file of its own
// that holds as many rows. The row is the last one the writer stored, its measurement date
// moved on at each commit to keep the key free.
class BareCommit {
 public:
  BareCommit(const QString& path, const QString& writerFile) {
    sqlite3* from = nullptr;
    sqlite3_open_v2(qPrintable(writerFile), &from, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* last = nullptr;
    sqlite3_prepare_v2(from, "SELECT * FROM \"Measurements\" ORDER BY rowid DESC LIMIT 1", -1, &last, nullptr);
    if (last && sqlite3_step(last) == SQLITE_ROW)
      for (int i = 0; i < sqlite3_column_count(last); ++i) {
        if (QByteArray(sqlite3_column_name(last, i)) == "Measurement Date") date_ = i + 1;
        row_.push_back(sqlite3_value_dup(sqlite3_column_value(last, i)));
      }
    sqlite3_finalize(last);
    sqlite3_close(from);
    sqlite3_open_v2(qPrintable(path), &db_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    QByteArray sql = "INSERT INTO \"Measurements\" VALUES (?";
    for (size_t i = 1; i < row_.size(); ++i) sql += ", ?";
    sql += ")";
    sqlite3_prepare_v3(db_, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr);
  }
  ~BareCommit() {
    for (sqlite3_value* v : row_) sqlite3_value_free(v);
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }
  bool ready() const { return insert_ && date_ > 0; }
  // One row stored and synced, at a measurement date of its own; false when the engine refused it.
  static QByteArray DateOf(int n) {
    return QDateTime(QDate(2030, 1, 1), QTime(0, 0)).addSecs(n).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
  }
  bool commit(const QByteArray& date) {
    for (size_t i = 0; i < row_.size(); ++i) sqlite3_bind_value(insert_, int(i) + 1, row_[i]);
    sqlite3_bind_text(insert_, date_, date.constData(), int(date.size()), SQLITE_TRANSIENT);
    const bool done = sqlite3_step(insert_) == SQLITE_DONE;
    sqlite3_reset(insert_);
    return done;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  std::vector<sqlite3_value*> row_;
  int date_ = 0;
};

// The journal mode and sync level of the writer's own connection: what the bare commit copies.
bool WriterDurability(const QString& path) {
  db::Connection& c = db::KeptConnection(path);
  return c.scalar("PRAGMA journal_mode").toString().compare("delete", Qt::CaseInsensitive) == 0 &&
         c.scalar("PRAGMA synchronous").toInt() == 2;
}

void EndRecordWrites() {
  ui::Forms::unloadAll();
  ReleaseInstanceLock();
  SetFreeSpaceProbe(nullptr);
  SetEndProgramHook(nullptr);
  SetReportErrorSink(nullptr);
  prompts::Install(nullptr);
}

}  // namespace

// One press of the hidden "Write db" for an attenuation grid of 18 frequencies and a CVI
// grid of 4, against a table of 1,000 and of 100,000 stored rows. Reported per write.
static void BM_WriteMeasurementRecord(benchmark::State& state) {
  QTemporaryDir dir;
  QPushButton* press = RecordWriteReady(dir.path(), int(state.range(0)));
  gPressReports = 0;
  const CpuSplit start = CpuSplit::now();
  for (auto _ : state) {
    clk::SpendUs(1000 * 1000);  // each row a measurement second of its own
    press->click();
  }
  const CpuSplit end = CpuSplit::now();
  if (state.iterations() > 0) {  // a press's share of each
    state.counters["user_ms"] = (end.userMs - start.userMs) / double(state.iterations());
    state.counters["system_ms"] = (end.systemMs - start.systemMs) / double(state.iterations());
  }
  if (gPressReports > 0) state.SkipWithError(qPrintable("a press failed: " + gFirstReport));
  state.counters["goal_cpu_ms"] = 1;
  state.SetItemsProcessed(state.iterations());
  EndRecordWrites();
}
BENCHMARK(BM_WriteMeasurementRecord)->Arg(1000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

// A press against a bare commit of the same row by the engine, in turn, so that both meet the
// same machine: the CPU of each (the thread's own, user and system) and the press's share of
// the commit's. Goal: at most 1.2 times the commit, with every core busy.
static void BM_WriteAgainstBareCommit(benchmark::State& state) {
  QTemporaryDir dir;
  const int rows = int(state.range(0));
  QPushButton* press = RecordWriteReady(dir.path(), rows);
  press->click();  // the program's first press of all, and the row the engine repeats
  FillDatabase(dir.path() + "/bare.mdb", rows);
  BareCommit bare(dir.path() + "/bare.mdb", gDatabasePath);
  if (!bare.ready() || !WriterDurability(gDatabasePath)) {
    state.SkipWithError("the bare commit is not the writer's");
    EndRecordWrites();
    return;
  }
  gPressReports = 0;
  double pressMs = 0, bareMs = 0;
  int n = 0;
  bool stored = true;
  for (auto _ : state) {
    clk::SpendUs(1000 * 1000);
    const QByteArray date = BareCommit::DateOf(++n);
    const double t0 = ThreadCpuMs();
    press->click();
    const double t1 = ThreadCpuMs();
    stored = bare.commit(date) && stored;
    pressMs += t1 - t0;
    bareMs += ThreadCpuMs() - t1;
  }
  if (gPressReports > 0) state.SkipWithError(qPrintable("a press failed: " + gFirstReport));
  if (!stored) state.SkipWithError("the bare commit failed");
  if (state.iterations() > 0) {
    state.counters["press_cpu_ms"] = pressMs / double(state.iterations());
    state.counters["bare_cpu_ms"] = bareMs / double(state.iterations());
    state.counters["ratio"] = bareMs > 0 ? pressMs / bareMs : 0;
  }
  state.counters["goal_ratio"] = 1.2;
  EndRecordWrites();
}
BENCHMARK(BM_WriteAgainstBareCommit)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first press of each new run: before each press, the run start's own commit (an
// experiment row stored, no measurement), then the press. Against 1,000 and 300,000 rows;
// target flat within 10 %. Reported per first press; the run start's commit is not timed.
static void BM_WriteMeasurementRecordFirstPressOfRun(benchmark::State& state) {
  QTemporaryDir dir;
  QPushButton* press = RecordWriteReady(dir.path(), int(state.range(0)));
  press->click();  // the program's first press of all
  gPressReports = 0;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      db::Connection c(gDatabasePath);
      const std::optional<quint32> before = db::FileChangeCounter(gDatabasePath);
      db::Transaction tx(c);
      db::InsertRow(c, "Experiments", {"System ID", "Experiment Date"},
                    {4321, QDateTime(QDate(2026, 3, 15), QTime(0, 0)).addSecs(++run).toString("yyyy-MM-dd HH:mm:ss")});
      tx.commit();
      records::NoteCommitWithoutMeasurements(gDatabasePath, before, db::FileChangeCounter(gDatabasePath));
    }
    clk::SetNow(clk::Now().addSecs(1));
    state.ResumeTiming();
    press->click();
  }
  if (gPressReports > 0) state.SkipWithError(qPrintable("a press failed: " + gFirstReport));
  state.SetItemsProcessed(state.iterations());
  EndRecordWrites();
}
BENCHMARK(BM_WriteMeasurementRecordFirstPressOfRun)->Arg(1000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The first press after the program starts: before each press (not timed) the program's
// record state as a start leaves it and the run start's commit; then the press. Against
// 1,000 and 300,000 rows: goal, as cheap as a later press (at most 1 ms CPU).
static void BM_WriteMeasurementRecordFirstPressAfterStart(benchmark::State& state) {
  QTemporaryDir dir;
  QPushButton* press = RecordWriteReady(dir.path(), int(state.range(0)));
  gPressReports = 0;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    records::ResetMeasurementRecordState();
    DataMeas = {};
    db::DropKeptConnection();
    {
      db::Connection c(gDatabasePath);
      const std::optional<quint32> before = db::FileChangeCounter(gDatabasePath);
      db::Transaction tx(c);
      db::InsertRow(c, "Experiments", {"System ID", "Experiment Date"},
                    {4321, QDateTime(QDate(2026, 3, 16), QTime(0, 0)).addSecs(++run).toString("yyyy-MM-dd HH:mm:ss")});
      tx.commit();
      records::NoteCommitWithoutMeasurements(gDatabasePath, before, db::FileChangeCounter(gDatabasePath));
    }
    clk::SetNow(clk::Now().addSecs(1));
    state.ResumeTiming();
    press->click();
  }
  if (gPressReports > 0) state.SkipWithError(qPrintable("a press failed: " + gFirstReport));
  state.counters["goal_cpu_ms"] = 1;
  state.SetItemsProcessed(state.iterations());
  EndRecordWrites();
}
BENCHMARK(BM_WriteMeasurementRecordFirstPressAfterStart)->Arg(1000)->Arg(300000)->Unit(benchmark::kMillisecond);
