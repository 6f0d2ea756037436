#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "core/CoreState.h"
#include "db/Database.h"
#include "db/StandardDatabase.h"
#include "platform/Settings.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/ConstantsTable.h"
#include "state/calibration/InstrumentConstants.h"
#include "support/MainWindowFixture.h"

// Two programs started in the same second, each on folders of its own, never share a path:
// each reads its own constants and its own database.

namespace {

const char* kRootVariable = "OSTREL_TWO_PROGRAMS_ROOT";

}  // namespace

// One of the two programs: the whole start-up on the folders the test above it named.
class TwoProgramsChild : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    root = qEnvironmentVariable(kRootVariable);
    ASSERT_FALSE(root.isEmpty());
    qputenv("OSTREL_DATA_FOLDER", (root + "/data").toUtf8());
    qputenv("OSTREL_PROGRAM_FOLDER", (root + "/program").toUtf8());
    qputenv("OSTREL_SETTINGS_FILE", (root + "/settings.ini").toUtf8());
    gDataFolder = root + "/data/";
  }
  QString root;
};

TEST_F(TwoProgramsChild, DISABLED_StartsOnTheFoldersItIsGiven) {
  startMain();
  QString marker;
  {
    db::Connection c(gDatabasePath, db::Connection::ReadOnly);
    if (c.hasTable("InstanceMarker")) marker = c.scalar("SELECT Name FROM InstanceMarker").toString();
  }
  QFile out(root + "/result.txt");
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QStringLiteral("volume=%1\ndatabase=%2\nmarker=%3\n")
                .arg(double(IC(icx::SampleVolume)))
                .arg(gDatabasePath, marker)
                .toUtf8());
}

class TwoProgramsTest : public AppTest {};

// Both programs, started at once; each must end well. The test program's output when not.
void StartBoth(const QStringList& roots) {
  std::vector<std::unique_ptr<QProcess>> programs;
  for (const QString& root : roots) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRootVariable, root);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {"--gtest_also_run_disabled_tests", "--gtest_filter=TwoProgramsChild.DISABLED_StartsOnTheFoldersItIsGiven"});
    programs.push_back(std::move(p));
  }
  for (auto& p : programs) {
    // Real time, as a guard against a hang only.
    ASSERT_TRUE(p->waitForFinished(240000));
    ASSERT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
  }
}

TEST_F(TwoProgramsTest, StartedInTheSameSecondEachReadsItsOwnConstantsAndDatabase) {
  const QStringList roots = {dataFolder() + "one", dataFolder() + "two"};
  for (int i = 0; i < 2; ++i) {
    const QString& root = roots[i];
    QDir().mkpath(root + "/data");
    QDir().mkpath(root + "/program");
    // Constants of this instrument alone.
    const QString constants = root + "/program/IC.dat";
    CopyDefaultConstantsFile(constants);
    const ConstantsFileContent shipped = ReadConstantsFile(constants);
    rt::Array<float> values = DefaultConstants();
    for (int k = 1; k <= kICUpper && k <= int(shipped.values.size()); ++k) values(k) = shipped.values[size_t(k - 1)];
    values(icx::SampleVolume) = 150.0f + float(i);
    WriteConstantsFile(constants, values);
    QFile settings(root + "/settings.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Ostrel_meas/Configuration]\r\nDAQ=1\r\nOptions User=" +
                   QByteArray::number(3648 & ~OptionBits::User::SopMode) + "\r\n");
  }
  // The first start of each installs its database; each is then marked as its own.
  StartBoth(roots);
  for (int i = 0; i < 2; ++i) {
    db::Connection c(roots[i] + "/data/ZQ_aco.mdb");
    c.exec("CREATE TABLE InstanceMarker (Name TEXT)");
    c.exec("INSERT INTO InstanceMarker VALUES (?)", {QStringLiteral("instance %1").arg(i + 1)});
  }
  StartBoth(roots);
  for (int i = 0; i < 2; ++i) {
    QFile result(roots[i] + "/result.txt");
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()),
              QStringLiteral("volume=%1\ndatabase=%2\nmarker=instance %3\n")
                  .arg(150 + i)
                  .arg(roots[i] + "/data/ZQ_aco.mdb")
                  .arg(i + 1));
  }
}
