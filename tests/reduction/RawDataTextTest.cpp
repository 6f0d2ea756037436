/*
 * Checks the comma-separated text form of a grid's raw points, both by itself and as a reduction
 * stores it. Matrix supplies points whose fields vary with frequency and gap, RawDataTextOf writes
 * them, and ParseRawDataText reads them back or refuses with a reason. The later tests run
 * CalculateArrays on the shared SensorLevel, Freq and Gap arrays, which must be filled first, and
 * then read the text from the window arrays.
 */
#include <gtest/gtest.h>

#include "reduction/CalculateArrays.h"
#include "state/reduction/GridData.h"
#include "reduction/RawDataText.h"
#include "state/reduction/ReductionParams.h"
#include "reduction/ReductionTestSupport.h"
#include "state/run/GridArrays.h"
#include "support/Fixture.h"

namespace {

// Frequencies count from 1 but gaps from 0, so a grid of 2 by 1 holds four points.
Array2D<GridPoint> Matrix(int fnum, int gnum) {
  Array2D<GridPoint> a(1, fnum, 0, gnum);
  for (int g = 0; g <= gnum; ++g)
    for (int f = 1; f <= fnum; ++f) {
      GridPoint& p = a(f, g);
      p.magnitude = -10.04f - 1.37f * float(f) + 0.61f * float(g);
      p.phase = 17.6f * float(f + g);
      p.SN = 60 - 0.123f * float(f * g);
      p.CGDelayOptimum = 70 + 0.456f * float(g);
      p.status = int16_t(0x1000 | (f + g) % 8);
      // From f = 8 to 15 the top bit is set and the value is negative as int16_t, so large grids
      // also exercise signed flags.
      p.flags = int16_t(((f % 16) << 12) | (g % 3));
    }
  return a;
}

TEST(RawDataTextForm, ItemsCountsAndFields) {
  const QString big = RawDataTextOf(Matrix(18, 10), 18, 10);
  // Two counts and six fields for each of 18 * 11 points give 2 + 1188 = 1190 items, each ended by
  // a comma.
  EXPECT_EQ(big.count(','), 1190);
  EXPECT_TRUE(big.startsWith("18,10,"));
  EXPECT_TRUE(big.endsWith(','));
  EXPECT_FALSE(big.contains(' '));
  EXPECT_TRUE(RawDataTextOf(Matrix(8, 3), 8, 3).startsWith("08,03,"));

  Array2D<GridPoint> one(1, 2, 0, 1);
  // The flags 0x8003 must appear as the signed number -32765, and the phase 359.6 rounds up to 360
  // without wrapping to 0.
  one(1, 0) = {-12.34f, 359.6f, 60, 59.874f, 0, int16_t(0x8003)};
  one(2, 0) = {0, 0.4f, 52.5f, 0, -3, 0};
  const QStringList items = RawDataTextOf(one, 2, 1).split(',');
  ASSERT_EQ(items.size(), 27);  // 26 items and the empty text after the last comma
  EXPECT_EQ(items.mid(0, 2), (QStringList{"02", "01"}));
  EXPECT_EQ(items.mid(2, 6), (QStringList{"-12.3", "360", "60.", "59.87", "0", "-32765"}));
  // Items 8 to 13 belong to frequency 2 at gap 0: frequency runs fastest, and gap 1 starts at item
  // 14.
  EXPECT_EQ(items.mid(8, 6), (QStringList{"0.0", "0", "52.5", "0.", "-3", "0"}));
  EXPECT_EQ(items.mid(14, 6), (QStringList{"0.0", "0", "0.", "0.", "0", "0"}));
}

TEST(RawDataTextForm, RoundTripToTheTextsRounding) {
  const Array2D<GridPoint> a = Matrix(5, 4);
  const ParsedRawData back = ParseRawDataText(RawDataTextOf(a, 5, 4), 5, 4);
  ASSERT_TRUE(back.ok()) << back.refusal.toStdString();
  EXPECT_EQ(back.missingItems, 0);
  EXPECT_EQ(back.level.lbound(1), 0);
  for (int g = 0; g <= 4; ++g) {
    // The parsed array has a row 0 that the text has no items for; it stays zero.
    EXPECT_EQ(back.level(0, g).magnitude, 0);
    for (int f = 1; f <= 5; ++f) {
      const GridPoint &p = a(f, g), &q = back.level(f, g);
      EXPECT_EQ(q.status, p.status);
      EXPECT_EQ(q.flags, p.flags);
      // Each tolerance is half the last written digit plus a little for float error: one decimal
      // here, none for the phase, two for S/N and delay.
      EXPECT_NEAR(q.magnitude, p.magnitude, 0.05f + 1e-5f);
      EXPECT_NEAR(q.phase, p.phase, 0.5f + 1e-4f);
      EXPECT_NEAR(q.SN, p.SN, 0.005f + 1e-5f);
      EXPECT_NEAR(q.CGDelayOptimum, p.CGDelayOptimum, 0.005f + 1e-5f);
    }
  }
}

TEST(RawDataTextForm, ShortTextsReadAsZeroAndSurplusIsIgnored) {
  const QString full = RawDataTextOf(Matrix(2, 1), 2, 1);
  // 20 whole items, then a token without its comma.
  const QString shortText = full.split(',').mid(0, 20).join(',') + ",12.5";
  // The 20 whole items are the two counts and three points. The unterminated 12.5 is not counted,
  // so 26 - 20 = 6 items are missing and point (2, 1) reads as zero.
  const ParsedRawData s = ParseRawDataText(shortText, 2, 1);
  ASSERT_TRUE(s.ok()) << s.refusal.toStdString();
  EXPECT_EQ(s.expectedItems, 26);
  EXPECT_EQ(s.missingItems, 6);
  EXPECT_NE(s.level(1, 1).flags, 0);
  EXPECT_EQ(s.level(2, 1).magnitude, 0);
  EXPECT_TRUE(MissingItemsStatus(s).contains(QString::number(s.missingItems) + " of its 26 items"));

  const ParsedRawData surplus = ParseRawDataText(full + "1,2,x,", 2, 1);
  ASSERT_TRUE(surplus.ok());
  EXPECT_EQ(surplus.missingItems, 0);
  EXPECT_TRUE(MissingItemsStatus(surplus).isEmpty());
}

TEST(RawDataTextForm, RefusalsNameTheirReason) {
  const QString good = RawDataTextOf(Matrix(2, 1), 2, 1);
  QString bad = good;
  // The counts "02,01," take the first six characters, so this damages the first magnitude,
  // turning "-11.4" into "1x.54".
  bad.replace(6, 4, "1x.5");
  // heldF and heldG are the sizes the grid window's lists hold. The row "00,1," differs from them
  // too, yet expects the range message, so a count's range is checked before it is compared with
  // the lists.
  const struct {
    QString text;
    int heldF, heldG;
    const char* says;
  } cases[] = {
      {"", 2, 1, "holds no raw data"},
      {"  ", 2, 1, "holds no raw data"},
      {"22,1,", 22, 1, "22 frequencies; a grid has 1 to 21"},
      {"00,1,", 2, 1, "0 frequencies"},
      {"2,201,", 2, 201, "201 gaps; a grid has 1 to 200"},
      {"2,0,", 2, 0, "0 gaps"},
      {good, 18, 21, "holds 2 frequencies and 1 gap, the grid window's lists hold 18 frequencies and 21 gaps"},
      {good, 2, 0, "lists hold 2 frequencies and 0 gaps"},
      {"a,1,", 2, 1, "item 1 (\"a\") is not a number"},
      {"2,,", 2, 1, "item 2 (\"\") is not a number"},
      {bad, 2, 1, "is not a number"},
      {"2,1,1,2,3,4,70000,", 2, 1, "item 7 (\"70000\") is too large"},
      {"2,", 2, 1, "frequency and gap counts"},
  };
  for (const auto& c : cases) {
    const ParsedRawData p = ParseRawDataText(c.text, c.heldF, c.heldG);
    EXPECT_FALSE(p.ok()) << c.text.toStdString();
    EXPECT_TRUE(p.refusal.contains(c.says)) << p.refusal.toStdString();
    // A refused text leaves no array at all, even when some of its items were readable.
    EXPECT_FALSE(p.level.dimensioned());
  }
}

class RawDataWriterTest : public AppTest {};

// The text is the attenuation branch's first step, after the frame's status update.
TEST_F(RawDataWriterTest, AttenuationReductionsWriteTheirText) {
  GridRecord g;
  g.param = 1;
  g.fnum = 2;
  g.gnum = 1;
  SensorLevel = Matrix(2, 1);
  SensorLevel(1, 1).magnitude = -90;
  Freq.redim(1, 2);
  Freq(1) = 3;
  Freq(2) = 5;
  Gap.redim(0, 1);
  Gap(1) = 1;
  // The level limit: the -90 set at gap 1 lies below it.
  DataReductionParams(5) = -80;
  GridWindowArrays w;
  RecordingHost host;
  CalculateArrays(g, w, host);
  const QStringList items = w.rawAttenData.text().split(',');
  ASSERT_EQ(items.size(), 27);
  // Two counts and two gap-0 points of six items come first, so item 14 is the magnitude of (1, 1)
  // and item 18 its status.
  EXPECT_EQ(items[14], "-90.0");
  EXPECT_EQ(items[18].toInt() & 0x0002, 0x0002);  // the low-level mark of this reduction

  w.rawAttenData = "kept";
  g.param = 2;  // other types leave the text alone
  CalculateArrays(g, w, host);
  EXPECT_EQ(w.rawAttenData, "kept");
}

}  // namespace

namespace {

// The text is built when it is read, from the points as the reduction saw them: a later
// change of SensorLevel does not reach it, and a grid larger than SensorLevel is still
// refused at the reduction, leaving the last text.
TEST_F(RawDataWriterTest, TextBuiltWhenReadFromThePointsOfItsReduction) {
  GridRecord g;
  g.param = 1;
  g.fnum = 2;
  g.gnum = 1;
  SensorLevel = Matrix(2, 1);
  Freq.redim(1, 2);
  Freq(1) = 3;
  Freq(2) = 5;
  Gap.redim(0, 1);
  Gap(1) = 1;
  GridWindowArrays w;
  RecordingHost host;
  CalculateArrays(g, w, host);
  EXPECT_TRUE(w.rawAttenData.deferred());
  // Taken after the reduction, so it includes the status bits the reduction set, and before the
  // next line changes a point.
  Array2D<GridPoint> seen = SensorLevel;
  SensorLevel(2, 1).magnitude = 55;
  // Copied while the text is still unbuilt, so that reading the copy shows whether the original
  // gets the result as well.
  const DeferredText copy = w.rawAttenData;
  EXPECT_EQ(copy.text(), RawDataTextOf(seen, 2, 1));
  EXPECT_FALSE(w.rawAttenData.deferred());  // copies share the built text
  EXPECT_EQ(w.rawAttenData, RawDataTextOf(seen, 2, 1));

  const QString before = w.rawAttenData;
  g.fnum = 3;  // one frequency more than SensorLevel holds
  CalculateArrays(g, w, host);
  EXPECT_EQ(w.rawAttenData, before);
  ASSERT_FALSE(reports().empty());  // the reduction's steps report the short arrays
  // The count comes from the reports themselves: the test requires at least one but does not fix
  // how many steps fail.
  expectReports(int(reports().size()));
}

}  // namespace
