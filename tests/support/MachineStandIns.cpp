#include "support/MachineStandIns.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "platform/SerialPort.h"

namespace machine {

namespace {

QString& ProcessFolder() {
  static QString folder;
  return folder;
}

QString CallsFolder() { return QStringLiteral(OSTREL_TEST_BINARY_FOLDER "/standin-calls"); }

void Set(const char* name, const QString& value) { qputenv(name, value.toUtf8()); }

void RemoveProcessFolder() {
  if (!ProcessFolder().isEmpty()) QDir(ProcessFolder()).removeRecursively();
}

}  // namespace

QString StandInFolder() { return QStringLiteral(OSTREL_TEST_BINARY_FOLDER "/standins"); }

void IsolateTestProgram() {
  // A folder of this process alone: two test programs started in the same second never
  // share a path.
  QByteArray base = qgetenv("TMPDIR");
  if (base.isEmpty() || !QFileInfo(QString::fromLocal8Bit(base)).isDir()) base = "/tmp";
  QByteArray pattern = base + "/ostrel-test-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  ProcessFolder() = QString::fromLocal8Bit(pattern);
  std::atexit(RemoveProcessFolder);
  const QString root = ProcessFolder();
  for (const char* sub : {"home", "config", "share", "cache", "runtime", "data", "program", "no-serial"})
    QDir(root).mkpath(sub);
  QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // The user's folders.
  Set("HOME", root + "/home");
  Set("XDG_CONFIG_HOME", root + "/config");
  Set("XDG_DATA_HOME", root + "/share");
  Set("XDG_CACHE_HOME", root + "/cache");
  Set("XDG_RUNTIME_DIR", root + "/runtime");
  RestoreProcessFolders();

  // The locale and the clock's zone: the machine's would change month names, separators and
  // the hours where summer time begins.
  Set("LC_ALL", "C.UTF-8");
  Set("LANG", "C.UTF-8");
  qunsetenv("LANGUAGE");
  Set("TZ", "UTC");
  tzset();

  // The fonts: the design font and the platform's fallback, not what the machine adds.
  Set("FONTCONFIG_FILE", QStringLiteral(OSTREL_TEST_BINARY_FOLDER "/test-fonts.conf"));

  // The desktop's programs: the stand-ins come first, whatever the machine has installed.
  const QByteArray path = qgetenv("PATH");
  const QString first = StandInFolder();
  if (!QString::fromLocal8Bit(path).startsWith(first + ":"))
    Set("PATH", first + (path.isEmpty() ? QString() : ":" + QString::fromLocal8Bit(path)));

  // Serial lines: a port no setting names leads into this folder, where no device is.
  serial::SetDefaultDeviceStem(root + "/no-serial/ttyS");
}

void RestoreProcessFolders() {
  const QString root = ProcessFolder();
  if (root.isEmpty()) return;
  Set("OSTREL_DATA_FOLDER", root + "/data");
  Set("OSTREL_PROGRAM_FOLDER", root + "/program");
  Set("OSTREL_SETTINGS_FILE", root + "/settings.ini");
}

void SetCurrentTestCase(const QString& testCase) { Set("OSTREL_TEST_CASE", testCase); }

QStringList TakeStandInCalls(const QString& testCase) {
  QStringList calls;
  const QDir dir(CallsFolder());
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
    QFile f(file.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly)) continue;
    // One line: program, test case and arguments, tab-separated.
    const QStringList fields = QString::fromUtf8(f.readAll()).trimmed().split('\t');
    f.close();
    if (fields.size() < 2 || fields[1] != testCase) continue;
    calls << (fields[0] + (fields.size() > 2 && !fields[2].isEmpty() ? " " + fields[2] : QString()));
    QFile::remove(file.absoluteFilePath());
  }
  return calls;
}

void ExpectNoStandInCalls() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return;
  const QString testCase = QString::fromUtf8(info->test_suite_name()) + "." + QString::fromUtf8(info->name());
  for (const QString& call : TakeStandInCalls(testCase))
    ADD_FAILURE() << "the test started the machine's program \"" << call.toStdString()
                  << "\"; a test names its own programs (the fixture's desktop) instead";
}

}  // namespace machine
