// The report for the spreadsheet program, from a measurement database: the full layout on
// "~Today" and the short one on "~Last Experiment" against their golden files (bytes, CR LF),
// the order a saved query is read in, a write that fails, and the names a copy may take.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "MonitoringFixture.h"
#include "core/CoreState.h"
#include "db/RecordSet.h"
#include "monitoring/MonitoringRecords.h"
#include "monitoring/MonitoringReport.h"
#include "support/Fixture.h"

namespace {

using namespace monitoring;

// Each test gets its own new database in the test's data folder, with the clock at 11:00 on the
// day of the records, an hour after the first of them.
class MonitoringReportTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    clk::SetNow(monfixture::Morning().addSecs(3600));
    path = QDir(dataFolder()).filePath("ZQ_aco.mdb");
    monfixture::Create(path);
  }
  // Turns a source, either a saved query's name or SQL text, into its rows by the same two steps
  // for both: SourceSelect makes the statement with its values, and a record set runs it on the
  // file.
  std::vector<QSqlRecord> rowsOf(const QString& source) {
    db::Connection c(path, db::Connection::ReadOnly);
    const dbaccess::RecordSource select = SourceSelect(c, {source, {}});
    // The connection only serves to work out the statement. The record set opens the database
    // itself from the path.
    c.close();
    db::RecordSet rs;
    rs.setQuery(select.sql, select.values);
    rs.refresh(path);
    // The rows are collected by value because the record set ends with this function.
    std::vector<QSqlRecord> rows;
    for (int i = 0; i < rs.recordCount(); ++i) rows.push_back(rs.rowAt(i));
    return rows;
  }
  // EXPECT and not ASSERT, since ASSERT can only stand in a function that returns void. A file
  // that can't be opened gives empty bytes, and the comparison in the test then fails too.
  static QByteArray golden(const char* name) {
    QFile f(QStringLiteral(OSTREL_TEST_SOURCE_FOLDER "/tests/monitoring/golden/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
  }
  // Writes the lines and reads them back as raw bytes, so the line ends and the encoding on disk
  // are compared as well as the text.
  QByteArray written(const QStringList& lines) {
    const QString report = QDir(dataFolder()).filePath(kReportFile);
    WriteReportFile(report, lines);
    QFile f(report);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  QString path;
};

TEST_F(MonitoringReportTest, TheFullLayoutOnTodayMatchesItsGoldenFile) {
  const QByteArray bytes = written(ReportLines(rowsOf("~Today"), ShortReport("~Today")));
  const QByteArray expected = golden("report_today.csv");
  // The size is compared first because a difference in line ends is hard to see in the printed
  // texts.
  EXPECT_EQ(bytes.size(), expected.size());
  EXPECT_EQ(bytes.toStdString(), expected.toStdString());
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  // One heading line and five records, each ended by its own CR LF, the last one included.
  EXPECT_EQ(bytes.count("\r\n"), 6);
}

TEST_F(MonitoringReportTest, TheShortLayoutOnTheLastExperimentMatchesItsGoldenFile) {
  const QByteArray bytes = written(ReportLines(rowsOf("~Last Experiment"), ShortReport("~Last Experiment")));
  const QByteArray expected = golden("report_last_experiment.csv");
  EXPECT_EQ(bytes.size(), expected.size());
  EXPECT_EQ(bytes.toStdString(), expected.toStdString());
  // The short layout begins with the chemical name, where the full one begins with the measurement
  // date. It has 16 columns against 18.
  EXPECT_TRUE(bytes.startsWith("\"Chemical name\",\"Zeta potential, mV\""));
  EXPECT_EQ(ReportColumns(true).size(), 16);
  EXPECT_EQ(ReportColumns(false).size(), 18);
}

TEST_F(MonitoringReportTest, ElapsedSecondsRunFromTheLastRecordAndAMissingValueIsNull) {
  const QStringList lines = ReportLines(rowsOf("~Today"), false);
  ASSERT_EQ(lines.size(), 6);
  QStringList elapsed;
  // The line is cut at every comma, quoted or not: the date is piece 0, the two halves of the name
  // are pieces 1 and 2, and the elapsed time is piece 3.
  for (int i = 1; i < lines.size(); ++i) elapsed << lines[i].section(',', 3, 3);  // the name holds a comma
  // The last record, at 10:06:00, counts as 0, so 10:00:00 gives -360 and 10:05:00 gives -60.
  EXPECT_EQ(elapsed.join(' ').toStdString(), "-360 -330 -300 -60 0");
  // The record of 10:06:00 has neither pH nor PSM.
  EXPECT_TRUE(lines[5].contains(",#NULL#,")) << lines[5].toStdString();
  EXPECT_TRUE(lines[1].startsWith("#2026-03-14 10:00:00#,\"Acme, \"\"fine\"\" grade\",-360,"))
      << lines[1].toStdString();
}

// A saved query is found whatever the case of its name and gives its rows by rising measurement
// date. SQL text keeps its own ORDER BY, here the latest two in falling order. A name that isn't
// saved throws instead of giving an empty selection.
TEST_F(MonitoringReportTest, SavedQueriesAreReadOldestFirstAndSqlInItsOwnOrder) {
  const auto dates = [](const std::vector<QSqlRecord>& rows) {
    QStringList out;
    // Drops the date and the blank after it, 11 characters, and keeps the time.
    for (const QSqlRecord& r : rows) out << r.value("Measurement Date").toString().mid(11);
    return out.join(' ').toStdString();
  };
  EXPECT_EQ(dates(rowsOf("~Today")), "10:00:00 10:00:30 10:01:00 10:05:00 10:06:00");
  EXPECT_EQ(dates(rowsOf("~today")), "10:00:00 10:00:30 10:01:00 10:05:00 10:06:00");
  EXPECT_EQ(dates(rowsOf("~DemoQuery")), "10:00:00 10:00:30 10:01:00 10:05:00 10:06:00");
  EXPECT_EQ(dates(rowsOf("~Last Experiment")), "10:05:00 10:06:00");
  EXPECT_EQ(dates(rowsOf("SELECT * FROM \"Data\" ORDER BY \"Measurement Date\" DESC LIMIT 2")), "10:06:00 10:05:00");
  EXPECT_THROW(rowsOf("~Missing"), rt::RuntimeError);
}

// Nothing can be written beside the report (a folder stands in the new file's place: the tests
// run with rights that a read-only folder would not stop).
TEST_F(MonitoringReportTest, AFailedWriteKeepsTheEarlierReport) {
  const QString report = QDir(dataFolder()).filePath(kReportFile);
  WriteReportFile(report, {"\"earlier\""});
  // Takes the name the new file would have, so the second write fails before the finished report
  // can be touched.
  ASSERT_TRUE(QDir().mkpath(report + ".new"));
  EXPECT_THROW(WriteReportFile(report, ReportLines(rowsOf("~Today"), false)), rt::RuntimeError);
  QFile f(report);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "\"earlier\"\r\n");
}

// Single dots and blanks are allowed, two dots in a row are not. The other refused names hold path
// separators, control characters or characters that Windows doesn't allow in file names.
TEST(MonitoringReportNames, ACopyTakesOnlyAPlainName) {
  const std::pair<const char*, bool> names[] = {
      {"trend 1", true}, {"a.b", true},   {"..", false},     {"a..b", false}, {"a/b", false}, {"a\\b", false},
      {"a\tb", false},   {"a\nb", false}, {"a:b", false},    {"a*b", false},  {"a?b", false}, {"a\"b", false},
      {"a<b", false},    {"a>b", false},  {"a|b", false},
  };
  for (const auto& [name, plain] : names) EXPECT_EQ(IsPlainCopyName(QString::fromLatin1(name)), plain) << name;
}

// A known format gives a connect string and a database. "Access 2000" and "Access 4.3" take the
// file passed in, while "Access" takes data_sys.mdb in the given folder. Another case, another
// version or an empty text gives no binding.
TEST(MonitoringBinding, TheFormatTableIsComparedExactly) {
  const auto bound = [](const char* format) {
    const auto b = BindingFor(QString::fromLatin1(format), "/d/ZQ_aco.mdb", "/d/");
    return b ? (b->connect + "|" + b->database).toStdString() : std::string("none");
  };
  EXPECT_EQ(bound("Access 2000"), "Access 2000;|/d/ZQ_aco.mdb");
  EXPECT_EQ(bound("Access 4.3"), "Access|/d/ZQ_aco.mdb");
  EXPECT_EQ(bound("Access"), "Access|/d/data_sys.mdb");
  EXPECT_EQ(bound("access 2000"), "none");
  EXPECT_EQ(bound("Access 97"), "none");
  EXPECT_EQ(bound(""), "none");
}

}  // namespace
