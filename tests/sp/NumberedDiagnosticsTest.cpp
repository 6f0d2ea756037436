// The numbered diagnostics' table and texts, and the continuous test's pages, as plain
// computations.
#include <gtest/gtest.h>

#include "sp/diagnostics/ContinuousPage.h"
#include "sp/diagnostics/ContinuousTests.h"
#include "sp/diagnostics/Diagnostics.h"

namespace {

TEST(DiagnosticEntries, CaptionsKindsAndTextsStandAsTheMenuShowsThem) {
  const auto& entries = DiagnosticEntries();
  for (int i = 1; i <= kDiagnosticEntries; ++i) {
    const DiagnosticEntry& e = entries[size_t(i - 1)];
    EXPECT_EQ(e.index, i);
    const QString caption = QString::fromLatin1(e.caption);
    // A starred caption repeats: the looped frame, 2, 3 and 12.
    const bool starred = caption.startsWith('*');
    EXPECT_EQ(starred, e.kind == DiagnosticKind::Looped || i == 2 || i == 3 || i == 12) << i;
    EXPECT_TRUE(caption.mid(starred ? 1 : 0).startsWith(QString::number(i) + ' ')) << e.caption;
  }
  // Blanks at the ends and the odd spellings are the menu's own.
  EXPECT_STREQ(Diagnostic(9).caption, "9 Synthesizer Setup ");
  EXPECT_STREQ(Diagnostic(15).caption, "15 Hinten_Off() ");
  EXPECT_STREQ(Diagnostic(21).caption, "21 DSP_Reset_Off()  ");
  EXPECT_STREQ(Diagnostic(22).caption, "22 DSP_Reset_On() ");
  EXPECT_STREQ(Diagnostic(25).caption, "25 WriteDSP(write_data(), DSPOffset, DSPTr");
  EXPECT_STREQ(Diagnostic(29).caption, "29 Flash LED's");
  EXPECT_EQ(Diagnostic(13).kind, DiagnosticKind::Hidden);
  for (int i : {19, 25, 26}) EXPECT_EQ(Diagnostic(i).kind, DiagnosticKind::FrameOnly) << i;
  EXPECT_STREQ(Diagnostic(12).endLine, "   Interface MUx Test now complete!");
  EXPECT_STREQ(Diagnostic(27).endLine, "   Recovery now complete!");
  EXPECT_STREQ(Diagnostic(27).logText, "Test SP Recover");
  EXPECT_STREQ(Diagnostic(2).endLine, "  SP FPGA initialize Test now complete!") << "two blanks, not three";
  EXPECT_STREQ(Diagnostic(8).passLabel, " Average  ");
}

TEST(DiagnosticEntries, PassLineJoinsLabelCountAndCodeInThePlainForm) {
  struct Case {
    int entry;
    int32_t passes;
    int16_t code;
    QString line;
  };
  const Case cases[] = {
      {1, 3, 0, " SP FPGA load tested  3 times ;  LastError  =  0"},
      {4, 1, 1, " SP DSP_BIT tested  1 times ;  LastError  =  1"},
      {8, 12, 16384, " Average   12 times ;  LastError  =  16384"},
      {2, 2, -1, " SP FPGA initialized  2 times ;  LastError  = -1"},
      {6, 2147483647, 0, " SRAM Walking 1 tested  2147483647 times ;  LastError  =  0"},
  };
  for (const Case& c : cases) EXPECT_EQ(DiagnosticPassLine(Diagnostic(c.entry), c.passes, c.code), c.line);
  EXPECT_EQ(BusWaitLine(" DSP On Bus", 8), " DSP On Bus ;  LastError  =  8");
}

TEST(DiagnosticEntries, AverageHundredsRoundHalfToEven) {
  struct Case {
    QString text;
    std::optional<int16_t> hundreds;
  };
  const Case cases[] = {
      {"800", 8},  {"250", 2},   {"350", 4},     {"50", 0},     {"150", 2},     {"149", 1},
      {"0", 0},    {" 400 ", 4}, {"1,600", 16},  {"-250", -2},  {"", std::nullopt},
      {"abc", std::nullopt},     {"12x", std::nullopt},         {"4000000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(AverageHundreds(c.text), c.hundreds) << c.text.toStdString();
}

TEST(ContinuousCaptions, StartAndLastPoint) {
  const QDateTime when(QDate(2026, 12, 16), QTime(14, 5, 9));
  const QString start = ContinuousStartCaption("Ref Channel Continuous Test", when);
  EXPECT_EQ(start, "Ref Channel Continuous Test - Started: 12/16/2026  2:05:09 PM");
  const QDateTime later(QDate(2026, 12, 16), QTime(14, 7, 0));
  const QString once = ContinuousLastPointCaption(start, later);
  EXPECT_EQ(once, start + "       Last Point: 12/16/2026  2:07:00 PM");
  // The caption keeps its first 62 characters, so it does not grow from one point to the next.
  const QString twice = ContinuousLastPointCaption(once, later.addSecs(60));
  EXPECT_EQ(twice, once.left(62) + "       Last Point: 12/16/2026  2:08:00 PM");
  EXPECT_EQ(ContinuousLastPointCaption(twice, later.addSecs(120)).size(), twice.size());
}

// A record of `count` points whose point i was taken with attenuator 1 + (i - 1) % 13 and
// has the level -i; the point at the count holds nothing yet.
std::vector<RecordPoint> Record(int count) {
  std::vector<RecordPoint> r(static_cast<size_t>(count));
  for (int i = 1; i < count; ++i) r[size_t(i - 1)] = {double(1 + (i - 1) % 13), -double(i), false};
  r[size_t(count - 1)] = {0, 0, true};
  return r;
}

TEST(ContinuousPage, FirstAndLastPointOfEachPage) {
  struct Case {
    int count;
    int page;
    int first;  // -1: "No more data!"
    int last;
  };
  const Case cases[] = {
      {1, 0, 1, 1},           // right after a start: the single empty point
      {1, 1, -1, -1},         //
      {450, 0, 1, 400},       //
      {450, 1, 401, 450},     //
      {400, 1, -1, -1},       // a page starting past the count
      {401, 1, 401, 401},     //
      {4999, 12, 4801, 4999}, // the full record's last page
      {4999, 13, -1, -1},     // 5201: always beyond
      {4999, 14, -1, -1},     // 5601
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " points, page " << c.page);
    const ContinuousPage page = BuildContinuousPage(Record(c.count), c.count, c.page);
    EXPECT_EQ(page.first, c.first);
    EXPECT_EQ(page.noMoreData(), c.first < 1);
    if (page.noMoreData()) {
      EXPECT_TRUE(page.set.empty());
      continue;
    }
    EXPECT_EQ(page.last, c.last);
    EXPECT_EQ(int(page.set.size()), c.last - c.first + 1);
    EXPECT_EQ(page.axisMin, c.first - 1);
    EXPECT_EQ(page.axisMax, c.first + 399);
    if (c.last == c.count) EXPECT_EQ(page.set.back(), 0) << "the point at the count shows in no set";
    else EXPECT_NE(page.set.back(), 0);
  }
}

TEST(ContinuousPage, EachPointInTheSetOfItsAttenuator) {
  std::vector<RecordPoint> record = Record(30);
  record[4].x = 14;    // typed beyond the list: no set
  record[5].x = 0;     // empty box: no set
  record[6].x = 2.5;   // not a whole number
  record[7].empty = true;
  const ContinuousPage page = BuildContinuousPage(record, 30, 0);
  ASSERT_EQ(page.set.size(), 30u);
  for (int i = 1; i <= 30; ++i) {
    SCOPED_TRACE(i);
    const size_t p = size_t(i - 1);
    EXPECT_EQ(page.x[p], i) << "x is the point's number in the record";
    const int expected = (i >= 5 && i <= 8) || i == 30 ? 0 : 1 + (i - 1) % 13;
    EXPECT_EQ(page.set[p], expected);
    if (expected) EXPECT_EQ(page.value[p], -i);
  }
}

}  // namespace
