#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "platform/SerialPort.h"
#include "platform/Shell.h"
#include "support/MachineStandIns.h"

namespace {

QString CurrentTest() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return QString::fromUtf8(info->test_suite_name()) + "." + QString::fromUtf8(info->name());
}

int RunProgram(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  // Real time, but only as a guard against a hang: the stand-in ends at once.
  if (!p.waitForFinished(60000)) return -1;
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void StartTheSpreadsheetAndCheck() {
  RunProgram("localc", {"report.csv"});
  machine::ExpectNoStandInCalls();
}

}  // namespace

// Whatever the machine has installed, a test that reaches one of the desktop's programs meets
// its stand-in, which fails and is told by name, once.
TEST(MachineStandIns, TheDesktopsProgramsAreStandInsThatFailAndAreTold) {
  const QStringList programs = {"localc", "libreoffice", "soffice", "gnumeric", "xdg-open", "plotit"};
  for (const QString& program : programs) {
    EXPECT_EQ(QStandardPaths::findExecutable(program), machine::StandInFolder() + "/" + program);
    EXPECT_EQ(RunProgram(program, {"--calc", "report.csv"}), 97) << program.toStdString();
  }
  QStringList calls = machine::TakeStandInCalls(CurrentTest());
  calls.sort();
  QStringList expected;
  for (const QString& program : programs) expected << program + " --calc report.csv";
  expected.sort();
  EXPECT_EQ(calls, expected);
  EXPECT_TRUE(machine::TakeStandInCalls(CurrentTest()).isEmpty());
  // The desktop's own search, which the program makes, finds the stand-in first.
  EXPECT_EQ(shell::DesktopShell().findProgram("soffice"), machine::StandInFolder() + "/soffice");

  EXPECT_NONFATAL_FAILURE(StartTheSpreadsheetAndCheck(), "the machine's program \"localc report.csv\"");
}

// The folders, locale, zone and serial lines are the test program's own.
TEST(MachineStandIns, TheFoldersLocaleAndLinesAreTheTestPrograms) {
  const QString home = QDir::homePath();
  EXPECT_TRUE(home.contains("/ostrel-test-")) << home.toStdString();
  EXPECT_TRUE(paths::DataFolder().startsWith(QFileInfo(home).path())) << paths::DataFolder().toStdString();
  EXPECT_TRUE(paths::ProgramFolder().startsWith(QFileInfo(home).path()));
  EXPECT_TRUE(qEnvironmentVariable("OSTREL_SETTINGS_FILE").startsWith(QFileInfo(home).path()));
  EXPECT_EQ(QLocale::system().name(), "C");
  EXPECT_EQ(qgetenv("TZ"), "UTC");
  EXPECT_TRUE(serial::DevicePath(2).startsWith(QFileInfo(home).path())) << serial::DevicePath(2).toStdString();
  EXPECT_TRUE(serial::DevicePath(2).endsWith("/ttyS1"));
  EXPECT_FALSE(QFile::exists(serial::DevicePath(2)));
}
