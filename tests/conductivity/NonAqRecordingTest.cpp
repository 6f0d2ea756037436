// The recording file of non-aqueous series: names, lines, appends and the review's reader.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "conductivity/NonAqRecording.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "support/Fixture.h"

namespace {

using namespace nonaq;

// Writes recordings through the append functions or as raw bytes under the recording folder, then
// checks the exact bytes or what the reader makes of them. OpenRecording puts down a comment and a
// heading, AppendMeasurement adds one data line per call, and ReadRecording turns a whole file
// back into a list of conductivities or a failure. The fixture's fixed time keeps the expected
// lines constant.
class NonAqRecordingTest : public AppTest {
 protected:
  // A file that can't be opened gives an empty array, the same as an empty file.
  QByteArray file(const QString& name) const {
    QFile f(RecordingFolder() + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Makes the folder first, since a test may start without one. A failed open ends only this
  // helper, not the test that called it.
  void writeRecording(const QString& name, const QByteArray& text) const {
    QDir().mkpath(RecordingFolder());
    QFile f(RecordingFolder() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  const QDateTime when{QDate(2026, 12, 14), QTime(16, 5, 9)};
};

TEST_F(NonAqRecordingTest, NamesAndLinesTakeTheirForms) {
  clk::SetNow(when);
  EXPECT_EQ(NewRecordFileName(clk::Now()), "SC_261214_1605.csv");
  EXPECT_EQ(NewRecordFileName(QDateTime(QDate(2027, 1, 2), QTime(9, 7))), "SC_270102_0907.csv");
  EXPECT_EQ(CommentLine("first, second"), "Comment, first, second");
  EXPECT_EQ(HeadingLine(), "Heading,Date, Time, Elapsed, Meas#, Conductivity");
  // 16:05:09 becomes 4:05:09 PM with the hour padded to two places, hence two spaces after the
  // comma: the separator and the padding.
  EXPECT_EQ(DataLine(when, 1.5f, 3, 1.2345e-9f), "Data, 12/14/2026,  4:05:09 PM, 001.50, 3, 1.2345E-09");
  EXPECT_EQ(DataLine(when, 0, 1, 1e-13f), "Data, 12/14/2026,  4:05:09 PM, 000.00, 1, 1.0000E-13");
}

TEST_F(NonAqRecordingTest, TwoSeriesAppendToOneFileInAFolderMadeWhenMissing) {
  ASSERT_FALSE(QDir(RecordingFolder()).exists());
  OpenRecording("a.csv", "first, with commas");
  AppendMeasurement("a.csv", when, 0, 1, 2e-9f);
  AppendMeasurement("a.csv", when, 0.25f, 2, 3e-9f);
  // Opening an existing name must append: the first series stays and a second comment and heading
  // follow it.
  OpenRecording("a.csv", "second");
  AppendMeasurement("a.csv", when, 0, 1, 4e-9f);
  EXPECT_EQ(file("a.csv"),
            "Comment, first, with commas\r\n"
            "Heading,Date, Time, Elapsed, Meas#, Conductivity\r\n"
            "Data, 12/14/2026,  4:05:09 PM, 000.00, 1, 2.0000E-09\r\n"
            "Data, 12/14/2026,  4:05:09 PM, 000.25, 2, 3.0000E-09\r\n"
            "Comment, second\r\n"
            "Heading,Date, Time, Elapsed, Meas#, Conductivity\r\n"
            "Data, 12/14/2026,  4:05:09 PM, 000.00, 1, 4.0000E-09\r\n");
  const Review r = ReadRecording(RecordingFolder() + "/a.csv");
  ASSERT_FALSE(r.failure);
  ASSERT_EQ(r.conductivities.size(), 3u);
  // The values come back from the decimal text, so they equal the double 2e-9 and not the float
  // 2e-9f widened to double.
  EXPECT_DOUBLE_EQ(r.conductivities[0], 2e-9);
  EXPECT_DOUBLE_EQ(r.conductivities[1], 3e-9);
  EXPECT_DOUBLE_EQ(r.conductivities[2], 4e-9);
}

TEST_F(NonAqRecordingTest, TypedNamesAreBaseNamesInTheFolder) {
  const struct {
    const char* typed;
    const char* name;  // nullptr: refused
  } cases[] = {{"test", "test.csv"},       {"test.csv", "test.csv.csv"}, {"", ".csv"},
               {"../x", nullptr},          {"a/b", nullptr},             {"a\\b", nullptr},
               {"/etc/passwd", nullptr},   {"C:x", nullptr},             {"..", nullptr}};
  for (const auto& c : cases) {
    const TypedName t = RecordNameFromTyped(QString::fromLatin1(c.typed));
    if (c.name) {
      ASSERT_TRUE(t.fileName) << c.typed;
      EXPECT_EQ(*t.fileName, c.name);
    } else {
      EXPECT_FALSE(t.fileName) << c.typed;
      EXPECT_TRUE(t.refusal.contains(RecordingFolder())) << c.typed;
    }
  }
}

TEST_F(NonAqRecordingTest, AReviewOfACutFileOrOfNoFileGivesNothing) {
  // The first data line is whole and only the second is cut, yet the reader must drop both rather
  // than return a partial series.
  writeRecording("cut.csv",
                 "Comment, x\r\nHeading,Date, Time, Elapsed, Meas#, Conductivity\r\n"
                 "Data, 12/14/2026,  4:05:09 PM, 000.00, 1, 2.0000E-09\r\n"
                 "Data, 12/14/2026,  4:05:");
  const Review cut = ReadRecording(RecordingFolder() + "/cut.csv");
  ASSERT_TRUE(cut.failure);
  EXPECT_TRUE(cut.failure->contains("ends inside a line"));
  EXPECT_TRUE(cut.conductivities.empty());
  const Review none = ReadRecording(RecordingFolder() + "/none.csv");
  ASSERT_TRUE(none.failure);
  EXPECT_TRUE(none.conductivities.empty());
}

TEST_F(NonAqRecordingTest, KeysAreExactAndOtherItemsAreSkipped) {
  writeRecording("keys.csv",
                 "Comment, a, Data, b\r\n"  // the comment's parts after its first comma are keys
                 "data, 1, 2, 3, 4, 9\r\n"  // not a key: each item is skipped
                 "Data, d, t, 000.00, 1, 5.0000E-09\r\n");
  const Review r = ReadRecording(RecordingFolder() + "/keys.csv");
  // "Data" inside the comment reads the next five items: b, "data", 1, 2 and 3.
  ASSERT_FALSE(r.failure);
  // The fifth item after a key is the conductivity, and the count runs on across line ends: here
  // it is 3, from the second line. The leftover 4 and 9 are skipped, and the last line's own key
  // then gives 5E-09.
  ASSERT_EQ(r.conductivities.size(), 2u);
  EXPECT_DOUBLE_EQ(r.conductivities[0], 3);
  EXPECT_DOUBLE_EQ(r.conductivities[1], 5e-9);
}

}  // namespace
