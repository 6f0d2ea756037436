/*
 * Drives the instrument constants through their text file and back: WriteICFile saves the global
 * IC array to "IC.dat", RereadICFile loads it, and ReadConstantsFile parses a file without
 * touching IC. Each test works on files in the program folder and starts from a reset IC. The
 * common rule under test is that a failure changes nothing: a failed save keeps the old file, and
 * a failed reread keeps the values in memory. The last test ties the shipped default file to the
 * constants table.
 */
#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>

#include "state/calibration/InstrumentConstants.h"
#include "platform/RuntimeError.h"
#include "support/Fixture.h"
#include "support/RaisedError.h"

class ConstantsFileTest : public AppTest {
 protected:
  // IC is global, so without the reset one test's values would leak into the next; the first test
  // counts on untouched constants being 0.
  void SetUp() override {
    AppTest::SetUp();
    ResetCalibrationState();
  }
  QString icPath() const { return programFolder() + "IC.dat"; }
  static QByteArray Lines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += l.toLatin1() + "\r\n";
    return out;
  }
};

TEST_F(ConstantsFileTest, FileHolds180PrintFormLinesAndNotIC0) {
  // 123 occurs in none of the other values set here, so finding it in a line can only mean that
  // IC(0) was stored.
  IC(0) = 123;
  IC(1) = 0.0003f;
  IC(2) = -38;
  IC(3) = 2.2E-6f;
  IC(4) = 1E10f;
  IC(5) = 105;
  IC(180) = -0.5f;
  WriteICFile();
  EXPECT_EQ(gSubtask, "IC.dat");
  const QByteArray text = readProgramFile("IC.dat");
  ASSERT_TRUE(text.endsWith("\r\n"));
  // Cutting the final CR LF avoids an empty 181st piece. Splitting at LF leaves the CR on each
  // line but the last, which is why lines[179] is expected without it.
  const QList<QByteArray> lines = text.left(text.size() - 2).split('\n');
  ASSERT_EQ(lines.size(), 180);
  for (const QByteArray& l : lines) EXPECT_FALSE(l.contains("123")) << "IC(0) must not be stored";
  // lines[k - 1] holds IC(k). A number takes a leading blank unless a minus sign fills that place,
  // and a blank follows it.
  EXPECT_EQ(lines[1], "-38 \r");
  EXPECT_EQ(lines[2], " 2.2E-06 \r");
  EXPECT_EQ(lines[3], " 1E+10 \r");
  EXPECT_EQ(lines[4], " 105 \r");
  EXPECT_EQ(lines[5], " 0 \r");
  EXPECT_EQ(lines[179], "-.5 ");
  EXPECT_FALSE(QFile::exists(icPath() + ".new"));
}

TEST_F(ConstantsFileTest, WriteThenRereadKeepsSevenSignificantDigitsAndLeavesIC0) {
  rt::Array<float> written(0, 180);
  for (int k = 1; k <= 180; ++k) {
    // Signs alternate and exponents run from -9 to 7: k = 1 gives about 3.14E-8, k = 2 about
    // -6.28E-7. No value is zero, so the relative tolerance below never shrinks to nothing.
    const double v = (k % 2 ? 1 : -1) * M_PI * k * std::pow(10.0, k % 17 - 9);
    written(k) = float(v);
    IC(k) = float(v);
  }
  WriteICFile();
  const QByteArray first = readProgramFile("IC.dat");
  // Clearing memory first proves that the values come from the file and not from what was left in
  // IC.
  ResetCalibrationState();
  IC(0) = 7;
  RereadICFile();
  EXPECT_EQ(IC(0), 7.0f);
  // Rounding to seven digits costs at most 5e-7 of the value, and storing it as a float about 6e-8
  // more, which together stay under 6e-7.
  for (int k = 1; k <= 180; ++k) EXPECT_NEAR(IC(k), written(k), std::fabs(written(k)) * 6e-7) << k;
  // What was read back writes the very same text: the file is stable across saves.
  WriteICFile();
  EXPECT_EQ(readProgramFile("IC.dat"), first);
}

TEST_F(ConstantsFileTest, ReaderTakesItemsInOrderAndFindsTheFirstThatIsNotAConstant) {
  const struct {
    const char* text;
    std::vector<float> values;
    int items, badItem, badLine;
    const char* badText;
    int badError;
  } cases[] = {
      {" 1 \r\n-2 \r\n", {1, -2}, 2, 0, 0, "", 0},
      {"1\r\n2", {1, 2}, 2, 0, 0, "", 0},
      {" 1  2 ,3\r\n\r\n \t \r\n4 ", {1, 2, 3, 4}, 4, 0, 0, "", 0},
      {" 1.5E-06 \r\n.25\r\n-3.0E+02\r\n", {1.5E-6f, 0.25f, -300}, 3, 0, 0, "", 0},
      {"", {}, 0, 0, 0, "", 0},
      {" 1 \r\n\x1a 2 \r\n", {1}, 1, 0, 0, "", 0},
      {"1\r\nabc\r\n3\r\n", {1}, 3, 2, 2, "abc", rt::ErrTypeMismatch},
      {"1\r\n12x\r\n", {1}, 2, 2, 2, "12x", rt::ErrTypeMismatch},
      {"1,,2\r\n", {1}, 3, 2, 1, "", rt::ErrTypeMismatch},
      {"1\r\n2,\r\n3\r\n", {1, 2}, 4, 3, 2, "", rt::ErrTypeMismatch},
      {" 1E+39 \r\n", {}, 1, 1, 1, "1E+39", rt::ErrOverflow},
      {"NaN\r\n", {}, 1, 1, 1, "NaN", rt::ErrTypeMismatch},
  };
  for (const auto& c : cases) {
    writeProgramFile("x.dat", c.text);
    const ConstantsFileContent got = ReadConstantsFile(programFolder() + "x.dat");
    SCOPED_TRACE(c.text);
    EXPECT_EQ(got.values, c.values);
    EXPECT_EQ(got.items, c.items);
    EXPECT_EQ(got.badItem, c.badItem);
    EXPECT_EQ(got.badLine, c.badLine);
    EXPECT_EQ(got.badText, c.badText);
    EXPECT_EQ(got.badError, c.badError);
  }
}

TEST_F(ConstantsFileTest, AFailedWriteLeavesTheOldFileWhole) {
  const QByteArray old = Lines({" 1 ", " 2 "});
  writeProgramFile("IC.dat", old);
  // The bad value sits in row 7, after rows that can be written, so a writer that worked directly
  // on the old file would already have damaged it.
  IC(7) = std::numeric_limits<float>::quiet_NaN();
  try {
    WriteICFile();
    FAIL() << "a constant that is not a number must not be saved";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.number(), rt::ErrOverflow);
    EXPECT_TRUE(e.description().contains("IC(7)"));
  }
  EXPECT_EQ(readProgramFile("IC.dat"), old);

  // Into a folder that is not there: nothing is left behind anywhere.
  const QString missing = programFolder() + "gone/IC.dat";
  // A finite value again, so that the missing folder is the only cause of the next failure.
  IC(7) = 1;
  EXPECT_THROW(WriteConstantsFile(missing, IC), rt::RuntimeError);
  EXPECT_FALSE(QFile::exists(missing + ".new"));
}

TEST_F(ConstantsFileTest, RereadChangesNothingWhenTheFileCannotBeUsed) {
  for (int k = 1; k <= 180; ++k) IC(k) = float(k);
  const struct {
    const char* name;
    QByteArray content;
    int error;
  } cases[] = {
      {"not a number in line 3", Lines({" 9 ", " 9 ", " x9 "}), rt::ErrTypeMismatch},
      {"missing", {}, rt::ErrFileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file from the previous case must go, or the "missing" case would find it.
    QFile::remove(icPath());
    if (c.error != rt::ErrFileNotFound) writeProgramFile("IC.dat", c.content);
    EXPECT_EQ(RaisedError(RereadICFile), c.error);
    for (int k = 1; k <= 180; ++k) ASSERT_EQ(IC(k), float(k)) << k;
  }
  // A short file sets the constants it holds; the rest keep theirs.
  writeProgramFile("IC.dat", Lines({"-1", "-2"}));
  RereadICFile();
  EXPECT_EQ(IC(1), -1.0f);
  EXPECT_EQ(IC(2), -2.0f);
  EXPECT_EQ(IC(3), 3.0f);
}

TEST_F(ConstantsFileTest, CopyOfAReadOnlyDefaultFileCanBeSavedOver) {
  const QString share = programFolder() + "share/";
  QDir().mkpath(share);
  writeProgramFile("share/IC_Def.dat", Lines({" 5 "}));
  // A plain file copy carries the permissions along, so the copy has to be made writable for its
  // owner before a later save.
  QFile::setPermissions(share + "IC_Def.dat", QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  qputenv("OSTREL_SHARE_FOLDER", share.toUtf8());
  CopyDefaultConstantsFile(icPath());
  EXPECT_EQ(readProgramFile("IC.dat"), Lines({" 5 "}));
  EXPECT_TRUE(QFile::permissions(icPath()) & QFileDevice::WriteOwner);

  QFile::remove(icPath());
  QFile::remove(share + "IC_Def.dat");
  EXPECT_EQ(RaisedError([&] { CopyDefaultConstantsFile(icPath()); }), rt::ErrFileNotFound)
      << "copy of a missing default file";
  EXPECT_FALSE(QFile::exists(icPath()));
}

// share/IC_Def.dat is generated from the table. To regenerate it after a change of the table:
//   OSTREL_REGENERATE_IC_DEF=1 test_calibration --gtest_filter='*ShareDefaultFile*'
TEST_F(ConstantsFileTest, ShareDefaultFileIsTheTablesDefaults) {
  const QString generated = programFolder() + "IC_Def.dat";
  WriteConstantsFile(generated, DefaultConstants());
  QFile g(generated);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  const QByteArray expected = g.readAll();
  ASSERT_EQ(expected.count('\n'), 180);

  const QString shared = QString(OSTREL_TEST_SHARE_FOLDER) + "/IC_Def.dat";
  if (qEnvironmentVariableIsSet("OSTREL_REGENERATE_IC_DEF")) {
    // QFile::copy refuses to overwrite, so the old file is removed first. The comparison below
    // still runs after regenerating.
    QFile::remove(shared);
    ASSERT_TRUE(QFile::copy(generated, shared));
  }
  QFile s(shared);
  ASSERT_TRUE(s.open(QIODevice::ReadOnly)) << shared.toStdString();
  EXPECT_EQ(s.readAll(), expected) << "share/IC_Def.dat differs from the constants table; regenerate it";

  // The defaults are short decimals, so the file gives back exactly the table's values.
  const ConstantsFileContent back = ReadConstantsFile(shared);
  ASSERT_EQ(back.items, 180);
  ASSERT_EQ(back.badItem, 0);
  const rt::Array<float> def = DefaultConstants();
  for (int k = 1; k <= 180; ++k) EXPECT_EQ(back.values[size_t(k - 1)], def(k)) << k;
}
