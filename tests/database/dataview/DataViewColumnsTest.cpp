// The Data View grid as data: its columns, formats, widths, column sets and their file.
#include <gtest/gtest.h>

#include "database/dataview/DataViewColumns.h"

namespace {

using namespace dataview;

// The bands lie end to end in one flat numbering: Samples take grid columns 0 to 9, Experiments 10
// to 13 and Measurements 14 to 130. Grid column 12 is therefore index 2 of the Experiments, and
// measurement 116 is 14 + 116 = 130, the last of the 131 columns.
TEST(DataViewColumns, FlatNumbersRunAcrossTheThreeBands) {
  const auto& c = Columns();
  // Stops the test on a wrong size, since the cases below index the columns by grid number without
  // a range check.
  ASSERT_EQ(c.size(), size_t(kColumns));
  for (int k = 0; k < kColumns; ++k) EXPECT_EQ(c[size_t(k)].grid, k);
  const struct {
    int grid;
    Band band;
    int index;
    const char* heading;
    const char* field;
    bool right;
  } cases[] = {{0, Band::Samples, 0, "", "", false},
               {2, Band::Samples, 2, "wt%", "wtf", true},
               {9, Band::Samples, 9, "ID", "Chemical name", false},
               {12, Band::Experiments, 2, "T Prot", "Experiment Text", false},
               {MeasurementGridColumn(0), Band::Measurements, 0, "Measurement Date", "Measurement Date", false},
               {MeasurementGridColumn(42), Band::Measurements, 42, "w_3", "SQR(D85/D16)", true},
               {MeasurementGridColumn(55), Band::Measurements, 55, "A1", "A1", true},
               {MeasurementGridColumn(75), Band::Measurements, 75, "A21", "A21", true},
               {MeasurementGridColumn(103), Band::Measurements, 103, "WFR", "Weight_Fraction", true},
               {130, Band::Measurements, 116, "Lv_100", "VN13", true}};
  for (const auto& k : cases) {
    const Column& col = c[size_t(k.grid)];
    EXPECT_EQ(col.band, k.band) << k.grid;
    EXPECT_EQ(col.index, k.index) << k.grid;
    EXPECT_EQ(col.heading, k.heading) << k.grid;
    EXPECT_EQ(col.field, k.field) << k.grid;
    EXPECT_EQ(col.right, k.right) << k.grid;
  }
  // The header texts the heading pass writes differ from the band's headings.
  EXPECT_EQ(SamplesHeaderTexts().size(), 10);
  // The trailing blanks belong to the expected text, so trimming a header text breaks this.
  EXPECT_EQ(SamplesHeaderTexts()[3], "Disperse Phase      ");
  EXPECT_EQ(SamplesHeaderTexts()[5], "Ext Disp Phase ");
  EXPECT_EQ(c[3].heading, "Dispersed Phase");
}

// A cell's text is read as the number it starts with, then rounded to the pattern: " 2.5e-3 x"
// gives 0.0025 and shows as 0.003. Empty text stays empty, but text without a number counts as
// zero. The -1.005 case needs rounding by decimal digits, because the nearest double lies slightly
// closer to zero and would otherwise round to -1.00.
TEST(DataViewColumns, EachPatternShowsItsNumbers) {
  const struct {
    const char* heading;
    const char* text;
    const char* shown;
  } cases[] = {
      {"Temp", "12.345", "12.3"},          {"TEMP", "12.345", "12.3"},          {"PSM", "1.23456", "1.235"},
      {"Cvi", "2500000", "2,500,000"},     {"Cvi", "12", "012"},                {"V1", "5", "005.0"},
      {"K1", "0.000123", "1.23E-04"},      {"Lv_100", "123456", "1.23E+05"},    {"wt%", "10", "10.0"},
      {"d_max", "1234.56", "1234.6"},      {"Temp", "", ""},                    {"PSM", "abc", "0.000"},
      {"PSM", " 2.5e-3 x", "0.003"},       {"CviPha", "-1.005", "-1.01"},
  };
  for (const auto& k : cases) {
    // The first column with the heading is taken, ignoring case, so "Temp" and "TEMP" reach the
    // same column.
    const auto it = std::find_if(Columns().begin(), Columns().end(),
                                 [&](const Column& c) { return c.heading.compare(k.heading, Qt::CaseInsensitive) == 0; });
    ASSERT_NE(it, Columns().end()) << k.heading;
    const auto format = ColumnFormat(*it);
    // Must hold before the format is dereferenced below.
    ASSERT_TRUE(format) << k.heading;
    EXPECT_EQ(FormatCell(k.text, *format), k.shown) << k.heading << " " << k.text;
  }
  // A number column without a format of its own, a text or date column, the leading column.
  EXPECT_EQ(ColumnFormat(Columns()[size_t(MeasurementGridColumn(14))]), "##0.000");
  EXPECT_FALSE(ColumnFormat(Columns()[3]));
  EXPECT_FALSE(ColumnFormat(Columns()[size_t(MeasurementGridColumn(0))]));
  EXPECT_FALSE(ColumnFormat(Columns()[0]));
  // A heading lookup has no fallback: an unknown heading gives no format, while a number column
  // without its own pattern gets "##0.000" from ColumnFormat.
  EXPECT_EQ(HeadingFormat("compress"), "0.00E+00");
  EXPECT_FALSE(HeadingFormat("Unknown"));
}

TEST(DataViewColumns, WidthsAndColours) {
  // Columns 4 and 5, the extra dispersed phase and its weight percent, have a width only when the
  // flag is true. Width 0 means hidden.
  for (int c : {4, 5}) {
    EXPECT_EQ(FixedWidth(c, false), 0);
    EXPECT_GT(FixedWidth(c, true), 0);
  }
  EXPECT_EQ(FixedWidth(4, true), 500);
  EXPECT_EQ(FixedWidth(5, true), 600);
  EXPECT_EQ(FixedWidth(1, true), 0) << "the sample date stays hidden";
  EXPECT_EQ(FixedWidth(10, false), 1900);
  // These numbers are measurement indexes, not grid columns. The pairs stand on both sides of each
  // change of width: 49 and 50, 52 and 53, 111 and 112.
  const std::pair<int, int> widths[] = {{0, 1700}, {1, 500}, {2, 400}, {3, 800}, {4, 900}, {5, 600},
                                        {49, 600}, {50, 800}, {52, 800}, {53, 600}, {111, 600}, {112, 800}, {116, 800}};
  for (auto [n, w] : widths) EXPECT_EQ(MeasurementWidth(n), w) << n;
  // Here the numbers are grid columns. Column 0 answers -1 instead of a colour, and the neighbours
  // 9 and 10, 27 and 28, 93 and 94 pin where one group ends and the next begins.
  const std::pair<int, int> colours[] = {{0, -1},
                                         {9, Rgb(255, 255, 207)},
                                         {10, Rgb(207, 255, 207)},
                                         {27, Rgb(192, 223, 255)},
                                         {28, Rgb(239, 239, 239)},
                                         {93, Rgb(220, 220, 220)},
                                         {94, Rgb(255, 207, 207)},
                                         {118, Rgb(255, 255, 207)},
                                         {125, Rgb(207, 239, 207)},
                                         {130, Rgb(239, 239, 239)}};
  for (auto [c, rgb] : colours) EXPECT_EQ(GroupColor(c), rgb) << c;
}

// Ticks as the items ticked, for a readable table.
SetTicks Ticked(std::initializer_list<int> items) {
  // The braces clear every tick; without them the untouched entries could hold any value and the
  // comparisons would be unreliable.
  SetTicks t{};
  for (int k : items) t[size_t(k)] = true;
  return t;
}

// Item 1 is All fields, item 2 Basic, and custom sets start at item 9. Built-in sets other than
// All fields may be ticked together, while All fields and each custom set stand alone. When a
// click would leave nothing ticked, Basic is ticked instead, so some set remains active.
TEST(DataViewColumns, TickingASetFollowsWhichSetsCombine) {
  const struct {
    const char* what;
    std::initializer_list<int> before;
    int click;
    std::initializer_list<int> after;
  } cases[] = {
      {"Particle Size joins Basic", {2}, 3, {2, 3}},
      {"All fields stands alone", {2, 3}, 1, {1}},
      {"unticking All fields leaves Basic", {1}, 1, {2}},
      {"Basic cannot be unticked", {2}, 2, {2}},
      {"a built-in set unticks All fields and the custom sets", {1, 9}, 4, {4}},
      {"a custom set stands alone", {2, 3, 5}, 10, {10}},
      {"unticking a custom set leaves Basic", {10}, 10, {2}},
      {"unticking one of two built-in sets", {2, 3}, 3, {2}},
  };
  // Whole tick arrays are compared, so a tick wrongly left on fails as much as a missing one.
  for (const auto& c : cases) EXPECT_EQ(ClickSet(Ticked(c.before), c.click), Ticked(c.after)) << c.what;
}

// A column list is text with three digits and a comma for each measurement column, so its length
// divided by four is the number of columns. Basic holds columns 0 to 13, which makes 14 * 4 = 56
// characters.
TEST(DataViewColumns, TheActiveListGivesTheMeasurementsWidths) {
  const QString basic = BuiltInColumnList(Ticked({2}));
  EXPECT_TRUE(basic.startsWith("000,001,002,"));
  EXPECT_TRUE(basic.endsWith("012,013,"));
  EXPECT_EQ(basic.size(), 14 * 4);
  EXPECT_EQ(BuiltInColumnList(Ticked({2, 3})).size(), 55 * 4) << "0 to 54";
  EXPECT_EQ(BuiltInColumnList(Ticked({1})).size(), 117 * 4);
  // Custom sets count from 1, hence the extra slot. Menu item 8 + n selects custom[n], so item 10
  // below reads custom[2].
  std::array<QString, kCustomSets + 1> custom;
  custom[2] = "005,112,";
  custom[3] = "";
  EXPECT_EQ(ActiveColumnList(Ticked({2}), basic, custom), basic);
  EXPECT_EQ(ActiveColumnList(Ticked({10}), basic, custom), "005,112,");
  const auto mine = MeasurementWidths("005,112,");
  // A listed column gets its usual width and an unlisted one gets 0, which hides it.
  for (int n = 0; n < kMeasurementColumns; ++n) EXPECT_EQ(mine[size_t(n)], n == 5 ? 600 : n == 112 ? 800 : 0) << n;
  // Item 11 selects custom[3], whose list is empty. It is used as it stands, with no return to the
  // Basic list.
  const auto none = MeasurementWidths(ActiveColumnList(Ticked({11}), basic, custom));
  EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](int w) { return w == 0; })) << "an empty set hides every column";
  EXPECT_FALSE(ListHas("12,", 12)) << "three digits and a comma";
  EXPECT_FALSE(ListHas("012", 12));
  EXPECT_TRUE(ListHas("001,012,", 12));
}

// The caption runs to the first comma and the rest must be groups of three digits and a comma, or
// nothing. A line whose rest breaks that rule counts as skipped and takes no slot, whereas lines
// that are too short and a seventh good line are not counted anywhere.
TEST(DataViewColumns, TheCustomSetsFileGivesAtMostSixNamedLists) {
  const struct {
    const char* what;
    QStringList lines;
    int counted;
    QStringList captions;
    QStringList lists;
    int skipped;
  } cases[] = {
      {"short lines take no slot", {"Mine,000,001,", "", "abc,", "Yours,002,"}, 2, {"Mine", "Yours"}, {"000,001,", "002,"}, 0},
      {"a comma in a name leaves no list of numbers", {"Sizes, fine,000,", "Mine,003,"}, 1, {"Mine"}, {"003,"}, 1},
      {"an empty list", {"Nothing at all,"}, 1, {"Nothing at all"}, {""}, 0},
      {"seven lines", {"set 1,000,", "set 2,000,", "set 3,000,", "set 4,000,", "set 5,000,", "set 6,000,", "set 7,000,"},
       6, {"set 1", "set 2", "set 3", "set 4", "set 5", "set 6"}, {"000,", "000,", "000,", "000,", "000,", "000,"}, 0},
      {"a line without a comma ends the reading", {"set 1,000,", "no comma here", "set 3,000,"}, 1, {"set 1"}, {"000,"}, 0},
      {"stray bytes are passed over", {QString::fromLatin1("\x01\xff\x7f junk,\x02\x03,zz"), "Mine,000,"}, 1, {"Mine"}, {"000,"}, 1},
      {"a list that is no column numbers", {"Mine,12,abc,", "Yours,0001,"}, 0, {}, {}, 2},
      {"no lines", {}, 0, {}, {}, 0},
  };
  for (const auto& c : cases) {
    const CustomSets sets = ReadCustomSets(c.lines);
    EXPECT_EQ(sets.counted, c.counted) << c.what;
    EXPECT_EQ(sets.captions, c.captions) << c.what;
    EXPECT_EQ(sets.lists, c.lists) << c.what;
    // Only lines with a malformed list add to this number: "12," has too few digits and "0001,"
    // too many.
    EXPECT_EQ(sets.skipped, c.skipped) << c.what;
  }
  // A name is written before the first comma of its line, so a comma inside it would cut the
  // caption short and spoil the list. Control characters, blank names and a null string are
  // refused as well.
  EXPECT_TRUE(CustomSetNameFits("Sizes and zeta"));
  for (const QString bad : {QString("Sizes, fine"), QString("tab\there"), QString("  "), QString()})
    EXPECT_FALSE(CustomSetNameFits(bad)) << bad.toStdString();
}

}  // namespace
