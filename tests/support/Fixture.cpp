/*
 * Gives a test its own temporary data and program folders, named to the program through
 * environment variables, and swaps the operator, the shell and the clock for test doubles. Error
 * reports raised while the test runs collect in reports_, and teardown compares their number with
 * the expected count. A fixture that overrides SetUp or TearDown must call these versions too, its
 * own teardown work coming first.
 */
#include "support/Fixture.h"

#include <QDir>
#include <QFile>

#include "core/CoreState.h"
#include "db/Database.h"
#include "platform/Clock.h"
#include "support/MachineStandIns.h"
#include "support/TestedState.h"

void AppTest::SetUp() {
  dir_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(dir_->isValid());
  QDir(dir_->path()).mkpath("data");
  QDir(dir_->path()).mkpath("program");
  qputenv("OSTREL_DATA_FOLDER", (dir_->path() + "/data").toUtf8());
  qputenv("OSTREL_PROGRAM_FOLDER", (dir_->path() + "/program").toUtf8());
  qputenv("OSTREL_SETTINGS_FILE", (dir_->path() + "/settings.ini").toUtf8());
  qputenv("OSTREL_SHARE_FOLDER", QByteArray(OSTREL_TEST_SHARE_FOLDER));
  ResetTestedState();
  WireTestedHooks();
  // A locked file is one this process holds, so a longer wait would only be real time lost.
  db::SetBusyTimeoutMs(50);
  // As the start-up leaves it: files the program writes into its data folder stay in the test's.
  gDataFolder = dataFolder();
  op = std::make_shared<prompts::ScriptedOperator>();
  prompts::Install(op);
  desktop = std::make_shared<shell::RecordingShell>();
  shell::Install(desktop);
  clk::UseVirtualTime(true);
  reports_.clear();
  expectedReports_ = 0;
  // Returns true for each report after storing a copy that the test can inspect through reports().
  SetReportErrorSink([this](const ErrorReportInfo& info) {
    reports_.push_back(info);
    return true;
  });
}

void AppTest::TearDown() {
  // The sink captures this fixture, so it must be gone before the object is destroyed.
  SetReportErrorSink(nullptr);
  machine::ExpectNoStandInCalls();
  // Too few reports fail as well: with expectReports(3), two reports fail the test just as four
  // do.
  if (int(reports_.size()) != expectedReports_) {
    QString all;
    for (const auto& r : reports_) all += r.text + "\n";
    ADD_FAILURE() << "expected " << expectedReports_ << " error reports, got " << reports_.size() << ":\n"
                  << all.toStdString();
  }
  prompts::Install(nullptr);
  shell::Install(nullptr);
  ResetTestedState();
  // The variables still name folders inside dir_, so they are pointed elsewhere before its
  // removal.
  machine::RestoreProcessFolders();
  dir_.reset();
}

QString AppTest::dataFolder() const { return dir_->path() + "/data/"; }
QString AppTest::programFolder() const { return dir_->path() + "/program/"; }
QString AppTest::settingsFile() const { return dir_->path() + "/settings.ini"; }

void AppTest::writeProgramFile(const QString& name, const QByteArray& content) const {
  QFile f(programFolder() + name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

QByteArray AppTest::readProgramFile(const QString& name) const {
  QFile f(programFolder() + name);
  // A file that cannot be opened reads as empty, the same as one with no content.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}
