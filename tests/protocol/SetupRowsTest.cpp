/*
 * Checks how a set-up row's text becomes a stored number and back, and where its limits lie.
 * CheckRowLimits works on the text alone, while StoreRowText, RowValue and RowText go through a
 * GridRecord, with the row number selecting the field.
 */
#include <gtest/gtest.h>

#include "platform/NumberForms.h"
#include "protocol/SetupRows.h"

namespace {

// Every row's limits, crossed on both sides: the text put back and the message.
TEST(SetupRows, EachRowRefusesEntriesBeyondItsLimits) {
  // The position in this array is the row number, so the entries must keep the order of the rows.
  // An entry left out at the end would compile and be filled with zeros and null texts.
  const struct {
    double lowest, highest;
    const char *lowText, *highText;
  } limits[kSetupRowCount] = {
      {1, 100, "1", "100"},       {1, 100, "1", "100"},     {1, 21, "1", "21"},       {0, 1, "0", "1"},
      {0, 1, "0", "1"},           {0.15, 20, "0.15", "20"}, {0.5, 20, "0.5", "20"},   {1, 200, "1", "200"},
      {0, 2, "0", "2"},           {0, 1, "0", "1"},         {0, 64, "0", "64"},       {0, 10, "0", "10"},
      {0, 15000, "0", "15000"},   {-40, 60, "-40", "60"},   {-60, 60, "-60", "60"},   {0.1, 600, "0.1", "600"},
      {0, 2, "0", "2"},           {1, 10, "1", "10"},       {0, 10, "0", "10"},       {-1E-38, 2147483647, "-1E-38", "2147483647"},
      {-1E-38, 100, "-1E-38", "100"}, {-100, 100, "-100", "100"}, {-100, 100, "-100", "100"}, {0, 100, "0", "100"},
      {-200, 0, "-200", "0"},     {1, 200, "1", "200"},     {0, 180, "0", "180"},     {0, 10, "0", "10"},
      {0, 10, "0", "10"},         {0, 100, "0", "100"},     {0, 10, "0", "10"},       {1, 21, "1", "21"},
      {1, 3, "1", "3"},           {-100, 100, "-100", "100"},
  };
  for (int row = 0; row < kSetupRowCount; ++row) {
    SCOPED_TRACE(row);
    const auto& l = limits[row];
    // Rows with the tiny negative limit still accept zero and are probed with -1. The others are
    // probed 0.01 under their limit, for example 0.14 for 0.15.
    const double below = l.lowest == -1E-38 ? -1 : l.lowest - 0.01;
    LimitCheck c = CheckRowLimits(row, rt::CStr(below));
    EXPECT_TRUE(c.crossed);
    EXPECT_EQ(rt::CStr(c.limit), l.lowText);
    EXPECT_EQ(c.message, QString("must be => than ") + l.lowText);
    // The sum is a double, so 2147483647 + 1 does not overflow.
    c = CheckRowLimits(row, rt::CStr(l.highest + 1));
    EXPECT_TRUE(c.crossed);
    EXPECT_EQ(rt::CStr(c.limit), l.highText);
    EXPECT_EQ(c.message, QString("must be =< than ") + l.highText);
    // Both limits belong to the range: an entry equal to one of them passes.
    EXPECT_FALSE(CheckRowLimits(row, rt::CStr(l.lowest)).crossed);
    EXPECT_FALSE(CheckRowLimits(row, rt::CStr(l.highest)).crossed);
  }
}

TEST(SetupRows, TextsAreReadFromTheirLeadingNumber) {
  GridRecord g;
  // Blanks inside a number are skipped, so "1 5" is 15, and a text without a leading number gives
  // 0. Row 2 holds whole numbers and rounds halves to the even neighbour: 2.5 becomes 2 and 3.5
  // becomes 4.
  const struct {
    int row;
    const char* text;
    double stored;
  } cases[] = {{16, "2 - Fixed", 2}, {21, "1 -Yes", 1}, {7, "12ab", 12}, {7, "ab", 0}, {7, "1 5", 15},
               {2, "2.5", 2},        {2, "3.5", 4},    {0, " 3.012346", 3.012346f}, {30, ".95", 0.95f}};
  for (const auto& c : cases) {
    // The record is shared by the cases, but row 7 goes through 12, 0 and 15, so a store that did
    // nothing would be noticed.
    StoreRowText(g, c.row, c.text);
    EXPECT_EQ(RowValue(g, c.row), c.stored) << c.text;
  }
  g.SignalMin = -140;
  g.glo = 0.15f;
  // A negative number starts with its sign, a positive one with a blank, and a fraction has no
  // zero before the point.
  EXPECT_EQ(RowText(g, 24), "-140");
  EXPECT_EQ(RowText(g, 5), " .15");
  // A float of more digits is shown with 7 and becomes the value of that text once stored.
  g.flo = 3.0123456789f;
  EXPECT_EQ(RowText(g, 0), " 3.012346");
}

}  // namespace
