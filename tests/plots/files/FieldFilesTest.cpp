/*
 * Checks the two writers of field values, write_xy_graph into qxy.dat and write_line_graph into
 * QLINE.DAT, by the exact bytes they leave on disk. A test adds records, queries them into
 * s.DataTitle, names the axis fields in p and then calls a writer, with p.recordSelected deciding
 * which records count. Answers to message boxes must be queued before the call, because the writer
 * asks while it runs. Afterwards the tests read the file, the boxes asked and what the writer left
 * in s. The later tests make a writer fail, to show when an earlier file survives and when it is
 * replaced.
 */
#include <sys/resource.h>

#include <csignal>

#include "plots/FieldFiles.h"
#include "plots/files/PlotFilesFixture.h"

namespace {

// A line of two items, the second at the print zone after the first.
QByteArray Line(const QByteArray& first, const QByteArray& second) {
  // Padding does not cut a longer first item, which would run straight into the second. Items over
  // 14 characters therefore need their expected text spelled out.
  return first.leftJustified(14, ' ') + second + "\r\n";
}

class FieldFilesTest : public PlotFilesTest {
 protected:
  // Records whose Temp and pH are given, the X axis on Temp and the Y axis on pH.
  void records(const std::vector<std::pair<QVariant, QVariant>>& values) {
    // Each record gets its own minute and so its own measurement date, which keeps the records
    // distinct and in the order given.
    int minute = 0;
    for (const auto& [temp, ph] : values) addRecord(minute++, {}, {{"Temp", temp}, {"pH", ph}});
    // The date has to stay the first field: a name that matches no field falls back to it.
    query("\"Measurement Date\", \"Temp\", \"pH\", \"Sample id\"");
    p.xAxisText = "Temp";
    p.yAxisText = "pH";
  }
};

TEST_F(FieldFilesTest, PrintZonesAndSigns) {
  records({{25, 3}, {-1.5, 1234.5}, {0.1, -0.25}, {QVariant(), 1}, {1e20, 2}});
  // Adds a constant wide enough to overrun a print zone. The query is otherwise over the same
  // records.
  s.DataTitle.setQuery("SELECT \"Measurement Date\", \"Temp\", 123456789012.5 AS \"Long\", \"pH\" FROM \"Data\" "
                       "WHERE \"Measurement Date\" < '2026-12-02' ORDER BY \"Measurement Date\"");
  s.DataTitle.refresh(gDatabasePath);
  plots::write_xy_graph(s, p);
  EXPECT_TRUE(op->asked().empty()) << asked().join("\n").toStdString();
  // A positive number has a space where the sign would be, each number is followed by a space, and
  // a zero before the point is dropped. The record with the Null Temp leaves no line.
  EXPECT_EQ(file("qxy.dat"), Line(" 25 ", " 3 ") + Line("-1.5 ", " 1234.5 ") + Line(" .1 ", "-.25 ") +
                                 Line(" 1E+20 ", " 2 "));
  EXPECT_EQ(file("qxy.dat").left(19), " 25 " + QByteArray(10, ' ') + " 3 \r\n") << "17 characters and the line end";
  EXPECT_EQ(s.plot_type, 4);
  EXPECT_EQ(s.record_count, 1);
  // A first item longer than its zone: the second starts at the zone after.
  p.xAxisText = "Long";
  plots::write_xy_graph(s, p);
  // The item is 16 characters and passes the 14 of its zone, so the second starts at 28, after 12
  // spaces.
  EXPECT_EQ(file("qxy.dat").left(33), " 123456789012.5 " + QByteArray(12, ' ') + " 3 \r\n");
  EXPECT_EQ(s.DataTitle.field("Measurement Date").toString(), "2026-12-01 09:00:00") << "left on the first";
}

TEST_F(FieldFilesTest, AValueIsItsTextsLeadingNumber) {
  const struct {
    const char* text;
    const char* item;
  } cases[] = {
      {"12.5 mm", " 12.5 "}, {"abc", " 0 "},      {"1,5", " 1 "},   {"  7", " 7 "},
      {"-3e2x", "-300 "},    {"4.5.6", " 4.5 "}, {"", " 0 "},      {".5", " .5 "},
  };
  int minute = 0;
  for (const auto& k : cases) addRecord(minute++, {{"Sample id", k.text}}, {{"pH", 1}});
  query("\"Measurement Date\", \"Sample id\", \"pH\"");
  p.xAxisText = "Sample id";
  p.yAxisText = "pH";
  plots::write_xy_graph(s, p);
  const QList<QByteArray> lines = file("qxy.dat").split('\n');
  // Every line ends in a line feed, so splitting leaves one empty piece after the last.
  ASSERT_EQ(lines.size(), int(std::size(cases)) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    const QByteArray item = cases[i].item;
    EXPECT_EQ(lines[int(i)] + '\n', Line(item, " 1 "));
  }
}

TEST_F(FieldFilesTest, SelectedRecordsWithBothValues) {
  records({{1, 10}, {2, 20}, {3, QVariant()}, {4, 40}, {5, 50}});
  select({0, 2, 4});
  plots::write_xy_graph(s, p);
  // The third record is selected but has no pH, so two of the three selected give a line.
  EXPECT_EQ(file("qxy.dat"), Line(" 1 ", " 10 ") + Line(" 5 ", " 50 "));
}

TEST_F(FieldFilesTest, TheLineGraphNumbersTheSelectedRecords) {
  // A Null value uses up its number; an unselected record takes none.
  records({{1, 10}, {QVariant(), 20}, {9, 90}, {3, 30}, {4, 40}});
  select({0, 1, 3, 4});
  plots::write_line_graph(s, p);
  // The numbers run over the four selected records. The Null takes number 2 and leaves a gap,
  // while the unselected record with Temp 9 takes none, so the next one is 3.
  EXPECT_EQ(file("QLINE.DAT"), Line(" 1 ", " 1 ") + Line(" 3 ", " 3 ") + Line(" 4 ", " 4 "));
  EXPECT_EQ(s.plot_type, 5);
  EXPECT_EQ(s.record_count, 1);
  // Nothing selected: an empty file, record_count 1 all the same.
  select({});
  plots::write_line_graph(s, p);
  EXPECT_EQ(file("QLINE.DAT"), "");
  EXPECT_EQ(s.record_count, 1);
  EXPECT_TRUE(op->asked().empty()) << asked().join("\n").toStdString();
}

TEST_F(FieldFilesTest, FieldsByExactNameFromTheSecondElseTheFirst) {
  records({{25, 3}});
  const struct {
    const char* x;
    const char* y;
    QByteArray line;
  } cases[] = {
      {"Temp", "pH", Line(" 25 ", " 3 ")},
      // The first field, the measurement date, reads its month.
      {"temp", "pH", Line(" 12 ", " 3 ")},
      {"", "pH", Line(" 12 ", " 3 ")},
      {"Temp", "Nothing", Line(" 25 ", " 12 ")},
      {"Measurement Date", "pH", Line(" 12 ", " 3 ")},
  };
  // The fallback gives 12, not 2026, so the date is not read from its stored text, which begins
  // with the year.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.x);
    p.xAxisText = k.x;
    p.yAxisText = k.y;
    plots::write_xy_graph(s, p);
    EXPECT_EQ(file("qxy.dat"), k.line);
  }
  // The line graph reads the X axis alone.
  p.xAxisText = "pH";
  p.yAxisText = "Nothing";
  plots::write_line_graph(s, p);
  EXPECT_EQ(file("QLINE.DAT"), Line(" 1 ", " 3 "));
}

TEST_F(FieldFilesTest, AnEmptyQueryLeavesAnEmptyFile) {
  records({});
  writeFile("qxy.dat", "earlier\r\n");
  writeFile("QLINE.DAT", "earlier\r\n");
  for (const int answer : {prompts::Retry, prompts::Ignore}) {
    for (const bool xy : {true, false}) {
      SCOPED_TRACE(::testing::Message() << answer << xy);
      op->clear();
      op->answer(answer);
      // A value that neither writer would set itself, so the check below can tell "set to 0" after
      // Retry from "left alone" after Ignore.
      s.record_count = 7;
      xy ? plots::write_xy_graph(s, p) : plots::write_line_graph(s, p);
      EXPECT_EQ(asked(), QStringList{xy ? "There is no record in the querySub write_xy_graph"
                                        : "There is no record in the querySub write_line_graph"});
      EXPECT_EQ(file(xy ? "qxy.dat" : "QLINE.DAT"), "");
      EXPECT_EQ(s.record_count, answer == prompts::Retry ? 0 : 7);
      EXPECT_FALSE(s.abort.requested);
    }
  }
}

TEST_F(FieldFilesTest, AbortAndAFailedWriteLeaveTheEarlierFile) {
  records({{25, 3}, {26, 4}});
  p.recordSelected = {true};  // shorter than the records
  writeFile("qxy.dat", "earlier\r\n");
  op->answer(prompts::Abort);
  plots::write_xy_graph(s, p);
  EXPECT_EQ(asked(), QStringList{"ERROR 9 occurred.Sub write_xy_graph"});
  EXPECT_TRUE(s.abort.requested);
  EXPECT_EQ(file("qxy.dat"), "earlier\r\n");
  // Ignore: the file closes with the lines written so far.
  s.abort.requested = false;
  op->clear();
  op->answer(prompts::Ignore);
  plots::write_xy_graph(s, p);
  // The first record was written before the second hit the end of the list. Ignore keeps that line
  // and replaces the earlier file, where Abort kept it.
  EXPECT_EQ(file("qxy.dat"), Line(" 25 ", " 3 "));

  // The whole file cannot be written: reported, and the earlier one stays.
  p.recordSelected = {true, true};
  writeFile("QLINE.DAT", "earlier\r\n");
  op->clear();
  {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit l = saved;
    // The two lines come to 40 bytes. The first, 14 + 4 + 2, just fits in 20 and the second does
    // not.
    l.rlim_cur = 20;
    // By default this signal ends the process. Ignoring it turns the oversized write into an
    // ordinary error, and it has to be in place before the limit is.
    const auto old = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &l);
    op->answer(prompts::Retry);
    plots::write_line_graph(s, p);
    // Only the soft limit was lowered, so the process may raise it again. Left in place, it would
    // cut short every later file of this run.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old);
  }
  EXPECT_EQ(asked(), QStringList{"ERROR 57 occurred.Sub write_line_graph"});
  EXPECT_EQ(file("QLINE.DAT"), "earlier\r\n");
  EXPECT_EQ(s.record_count, 1);
}

TEST_F(FieldFilesTest, AMissingDataFolderIsReported) {
  records({{25, 3}});
  // Moves the database out of the folder first, so that removing the folder does not delete it.
  QDir(dataFolder()).rename("ZQ_aco.mdb", "../ZQ_aco.mdb");
  QDir(dataFolder()).removeRecursively();
  op->answer(prompts::Ignore);
  plots::write_xy_graph(s, p);
  EXPECT_EQ(asked(), QStringList{"ERROR 76: That path doesn't exist.Sub write_xy_graph"});
  EXPECT_FALSE(exists("qxy.dat"));
  QDir().mkpath(dataFolder());
}

TEST_F(FieldFilesTest, SixteenBitCountsOverflow) {
  {
    db::Connection c(gDatabasePath);
    // Counts from 0 to 32767, which makes 32768 records, one more than a signed 16-bit count can
    // hold. The seconds added give each its own date.
    c.exec("WITH RECURSIVE k(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM k WHERE x < 32767) "
           "INSERT INTO \"Measurements\" (\"System ID\", \"Experiment Date\", \"Measurement Date\", \"Temp\") "
           "SELECT 1, '2026-11-01 00:00:00', datetime('2026-11-01', '+' || x || ' seconds'), x FROM k");
  }
  s.DataTitle.setQuery("SELECT \"Measurement Date\", \"Temp\" FROM \"Measurements\" ORDER BY \"Measurement Date\"");
  s.DataTitle.refresh(gDatabasePath);
  ASSERT_GT(s.DataTitle.recordCount(), 32767);
  op->answer(prompts::Ignore);
  plots::write_line_graph(s, p);
  EXPECT_EQ(asked(), QStringList{"OverflowSub write_line_graph"});
  EXPECT_EQ(file("QLINE.DAT"), "") << "opened before the count, closed empty";
}

}  // namespace
