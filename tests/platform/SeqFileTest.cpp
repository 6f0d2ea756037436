#include "platform/SeqFile.h"
#include "platform/RuntimeError.h"
#include "support/RaisedError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

TEST(SeqFile, WriteFormItems) {
  const QDateTime stamp(QDate(2026, 12, 15), QTime(10, 5));
  const struct {
    std::vector<rt::Item> items;
    const char* expected;
  } cases[] = {
      {{"abc", 1.5, 2, true, -0.5}, "\"abc\",1.5,2,#TRUE#,-.5"},
      {{false, rt::Item::null(), rt::Item(), "x"}, "#FALSE#,#NULL#,,\"x\""},
      {{stamp}, "#2026-12-15 10:05:00#"},
      {{QDateTime(QDate(2026, 12, 15), QTime(0, 0))}, "#2026-12-15#"},
      {{QDateTime(QDate(1899, 12, 30), QTime(14, 5, 9))}, "#14:05:09#"},
      {{0.1f, 1e20, 576.0, -2}, ".1,1E+20,576,-2"},
      {{"a,b", ""}, "\"a,b\",\"\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::WriteLine(c.items), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(SeqFile, PrintFormItemsZonesAndTabs) {
  EXPECT_EQ(rt::PrintLine().item(5).item("x").text(), " 5 x");
  EXPECT_EQ(rt::PrintLine().item(-2.5).item(0.5f).text(), "-2.5  .5 ");
  EXPECT_EQ(rt::PrintLine().item(true).item(rt::Item::null()).text(), "TrueNull");
  // Two numbers in zones: 25 and 3 give 17 characters.
  EXPECT_EQ(rt::PrintLine().item(25).zone().item(3).text(), " 25 " + QString(10, u' ') + " 3 ");
  EXPECT_EQ(rt::PrintLine().item("size").zone().item("percent").text(), "size          percent");
  EXPECT_EQ(rt::PrintLine().zone().item("x").text(), QString(14, u' ') + "x");
  // Exactly one zone wide: the comma goes on to the next zone.
  EXPECT_EQ(rt::PrintLine().item(QString(14, u'a')).zone().item("x").text().indexOf(u'x'), 28);
  EXPECT_EQ(rt::PrintLine().item(QString(20, u'a')).zone().item("x").text().indexOf(u'x'), 28);
  EXPECT_EQ(rt::PrintLine().item("ab").tab(10).item("c").text(), "ab       c");
  EXPECT_EQ(rt::PrintLine().item("abcdef").tab(3).item("g").text(), "abcdefg") << "past the column: no new line";
  EXPECT_EQ(rt::PrintLine().item("abc").tab(4).item("d").text(), "abcd");
  EXPECT_EQ(rt::PrintLine().item("a").spc(3).item("b").spc(-1).text(), "a   b");
}

TEST(SeqFile, ReaderSplitsItemsAcrossLines) {
  rt::SeqReader r = rt::SeqReader::fromText("  \"a, b\" , 1.5,plain text  \r\nnext,\"q\"junk,#TRUE#\n7");
  EXPECT_EQ(r.readText(), "a, b");
  EXPECT_DOUBLE_EQ(r.readNumber(), 1.5);
  EXPECT_EQ(r.readText(), "plain text");
  EXPECT_EQ(r.readText(), "next");
  EXPECT_EQ(r.readText(), "q");
  EXPECT_TRUE(r.readBool());
  EXPECT_FALSE(r.eof());
  EXPECT_DOUBLE_EQ(r.readNumber(), 7);
  EXPECT_TRUE(r.eof());
  EXPECT_EQ(RaisedError([&] { r.readText(); }), rt::ErrInputPastEnd);
  EXPECT_EQ(RaisedError([&] { r.lineInput(); }), rt::ErrInputPastEnd);
}

TEST(SeqFile, ReaderNumbersOfThePrintFormEndAtBlanks) {
  rt::SeqReader r = rt::SeqReader::fromText(" 1             25 \r\n-2.5  .5 \r\n");
  for (double expected : {1.0, 25.0, -2.5, 0.5}) EXPECT_DOUBLE_EQ(r.readNumber(), expected);
  EXPECT_TRUE(r.eof());
}

TEST(SeqFile, ReaderEmptyItems) {
  rt::SeqReader r = rt::SeqReader::fromText("1,,3,\r\n\r\n\"x\",");
  EXPECT_DOUBLE_EQ(r.readNumber(), 1);
  EXPECT_EQ(r.readText(), "");
  EXPECT_DOUBLE_EQ(r.readNumber(), 3);
  EXPECT_EQ(r.readText(), "") << "the comma before the line end leaves an empty last item";
  EXPECT_EQ(r.readText(), "x") << "blank lines are skipped";
  EXPECT_EQ(r.readText(), "");
  EXPECT_EQ(RaisedError([&] { r.readText(); }), rt::ErrInputPastEnd);
}

TEST(SeqFile, ReaderTypedItems) {
  rt::SeqReader r = rt::SeqReader::fromText(
      "#2026-12-15 10:05:00#,\"12/15/2026\",#FALSE#,#TRUE#,\"abc\",\"12 mm\",#NULL#,0,-1,\"True\"\r\n");
  EXPECT_EQ(r.readDate(), QDateTime(QDate(2026, 12, 15), QTime(10, 5)));
  EXPECT_EQ(r.readDate(), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
  EXPECT_FALSE(r.readBool());
  EXPECT_DOUBLE_EQ(r.readNumber(), -1) << "#TRUE# into a number";
  EXPECT_DOUBLE_EQ(r.readNumber(), 0) << "a quoted text that is no number";
  EXPECT_DOUBLE_EQ(r.readNumber(), 12);
  EXPECT_FALSE(r.readDate().isValid());
  EXPECT_FALSE(r.readBool());
  EXPECT_TRUE(r.readBool());
  EXPECT_TRUE(r.readBool());
  EXPECT_TRUE(r.eof());
}

TEST(SeqFile, LineInputReturnsLinesWithoutTheirEnds) {
  rt::SeqReader r = rt::SeqReader::fromText("one, two\r\n\r\nthree\nfour\rfive");
  for (const char* expected : {"one, two", "", "three", "four", "five"}) EXPECT_EQ(r.lineInput(), expected);
  EXPECT_TRUE(r.eof());
  EXPECT_EQ(RaisedError([&] { r.lineInput(); }), rt::ErrInputPastEnd);

  // After the last item of a line, Line Input gets the next line.
  rt::SeqReader mixed = rt::SeqReader::fromText("1,2\r\nrest, of it\r\n");
  mixed.readNumber();
  mixed.readNumber();
  EXPECT_EQ(mixed.lineInput(), "rest, of it");
}

class SeqFileOnDisk : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(SeqFileOnDisk, WhatIsWrittenReadsBackItemByItem) {
  const QDateTime stamp(QDate(2026, 12, 15), QTime(14, 5, 9));
  const QString texts[] = {"plain", "with, comma", "with \"quotes\"", "", "  padded  ", "caf\u00e9", "two\r\nlines"};
  // Doubles keep their 15 significant digits.
  const double numbers[] = {0, -0.5, 576.5, 1e20, 1.5e-7, 123456789012345.0, 1.0 / 3};
  const double readBack[] = {0, -0.5, 576.5, 1e20, 1.5e-7, 123456789012345.0, 0.333333333333333};
  {
    rt::SeqWriter w(path("round.dat"));
    for (const QString& t : texts) w.write({t, 1});
    for (double v : numbers) w.write({v});
    w.write({stamp, QDateTime(QDate(2026, 1, 5), QTime(0, 0)), true, false, 0.1f});
    w.close();
  }
  rt::SeqReader r(path("round.dat"));
  for (const QString& t : texts) {
    EXPECT_EQ(r.readText(), t);
    EXPECT_DOUBLE_EQ(r.readNumber(), 1);
  }
  for (double v : readBack) EXPECT_DOUBLE_EQ(r.readNumber(), v);
  EXPECT_EQ(r.readDate(), stamp);
  EXPECT_EQ(r.readDate(), QDateTime(QDate(2026, 1, 5), QTime(0, 0)));
  EXPECT_TRUE(r.readBool());
  EXPECT_FALSE(r.readBool());
  EXPECT_FLOAT_EQ(float(r.readNumber()), 0.1f);
  EXPECT_TRUE(r.eof());
}

TEST_F(SeqFileOnDisk, LinesEndInCrLfAndTextIsLatin1) {
  {
    rt::SeqWriter w(path("bytes.dat"));
    w.write({"caf\u00e9", 2});
    w.print(rt::PrintLine().item(25).zone().item(3).text());
    w.printNoNewline("a");
    w.printNoNewline("b");
    w.print("");
  }
  EXPECT_EQ(ReadBytes(path("bytes.dat")), QByteArray("\"caf\xe9\",2\r\n 25 ") + QByteArray(10, ' ') + " 3 \r\nab\r\n");
  rt::SeqReader r(path("bytes.dat"));
  EXPECT_EQ(r.lineInput(), QString::fromUtf8("\"caf\u00e9\",2"));
}

TEST_F(SeqFileOnDisk, AWriteEndingInASeparatorLeavesTheLineOpen) {
  {
    rt::SeqWriter w(path("summary.dat"));
    w.writeNoNewline({"Measurement Summary:", 2, 1});
    w.writeNoNewline({3, 7});
    w.write({});
    w.writeNoNewline({"x"});
    w.write({5});
  }
  EXPECT_EQ(ReadBytes(path("summary.dat")), QByteArray("\"Measurement Summary:\",2,1,3,7,\r\n\"x\",5\r\n"));
  rt::SeqReader r(path("summary.dat"));
  EXPECT_EQ(r.readText(), "Measurement Summary:");
  for (double expected : {2, 1, 3, 7}) EXPECT_DOUBLE_EQ(r.readNumber(), expected);
  EXPECT_EQ(r.readText(), "") << "the comma before the line end is one empty item";
  EXPECT_EQ(r.readText(), "x");
  EXPECT_DOUBLE_EQ(r.readNumber(), 5);
  EXPECT_TRUE(r.eof());
}

TEST_F(SeqFileOnDisk, AppendKeepsWhatIsThere) {
  {
    rt::SeqWriter w(path("log.txt"));
    w.print("first");
  }
  {
    rt::SeqWriter w(path("log.txt"), rt::FileMode::Append);
    w.print("second");
  }
  {
    rt::SeqWriter w(path("new.txt"), rt::FileMode::Append);
    w.print("only");
  }
  EXPECT_EQ(ReadBytes(path("log.txt")), QByteArray("first\r\nsecond\r\n"));
  EXPECT_EQ(ReadBytes(path("new.txt")), QByteArray("only\r\n"));
  {
    rt::SeqWriter w(path("log.txt"));
    w.print("replaced");
  }
  EXPECT_EQ(ReadBytes(path("log.txt")), QByteArray("replaced\r\n"));
}

TEST_F(SeqFileOnDisk, OpeningFailuresCarryTheFileErrors) {
  EXPECT_EQ(RaisedError([&] { rt::SeqWriter w(path("missing/out.dat")); }), rt::ErrPathNotFound);
  EXPECT_EQ(RaisedError([&] { rt::SeqWriter w(dir.path()); }), rt::ErrPathFileAccess);
  EXPECT_EQ(RaisedError([&] { rt::SeqWriter w(QString{}); }), rt::ErrBadFileNameOrNumber);
  EXPECT_EQ(RaisedError([&] { rt::SeqReader r(path("absent.dat")); }), rt::ErrFileNotFound);
  EXPECT_EQ(RaisedError([&] { rt::SeqReader r(path("missing/absent.dat")); }), rt::ErrFileNotFound);
  EXPECT_EQ(RaisedError([&] { rt::SeqReader r(dir.path()); }), rt::ErrPathFileAccess);
}

TEST_F(SeqFileOnDisk, AFullDiskFailsTheStatementThatHitIt) {
  if (!QFile::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  rt::SeqWriter w("/dev/full");
  EXPECT_EQ(RaisedError([&] { w.write({"x"}); }), rt::ErrDiskFull);
}

TEST_F(SeqFileOnDisk, WritingAfterCloseIsABadFileNumber) {
  rt::SeqWriter w(path("closed.dat"));
  w.close();
  w.close();
  EXPECT_EQ(RaisedError([&] { w.print("late"); }), rt::ErrBadFileNameOrNumber);
}

TEST_F(SeqFileOnDisk, ReaderStopsAtCtrlZ) {
  QFile f(path("dos.dat"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("1,2\r\n\x1a garbage");
  f.close();
  rt::SeqReader r(path("dos.dat"));
  EXPECT_DOUBLE_EQ(r.readNumber(), 1);
  EXPECT_DOUBLE_EQ(r.readNumber(), 2);
  EXPECT_TRUE(r.eof());
}

}  // namespace
