/*
 * Checks the helpers that turn analysis results into titration output: a quoted file row, a
 * comma-separated message, a fixed-width line, the choice of x value and the rolling list of sets.
 * One shared set of analysis values feeds both the row and the message test, so a change to it
 * shifts the expected texts of both. Each test builds its own input and compares what the helper
 * returns.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "run/TitrationResults.h"

namespace {


// The values carry more digits than the outputs keep, so rounding shows: 1234.6 becomes 1235,
// 0.3456 becomes 0.346 and -35.26 becomes -35.3.
AnalysisResults Results() {
  AnalysisResults r;
  r.CVI = 1234.6f;
  r.median = 0.3456f;
  r.stdev = 0.25f;
  r.phase = 12.34f;
  r.zeta = -35.26f;
  r.cond = 0.123456f;
  r.pH = 7.0f;
  r.speed = 1497.31f;
  return r;
}

// The items of one row line: each quoted item is followed by a comma.
QStringList Items(const QString& line) {
  QStringList items;
  int at = 0;
  while (at < line.size()) {
    EXPECT_EQ(line[at], '"') << "at " << at << " of " << line.toStdString();
    const int close = int(line.indexOf('"', at + 1));
    items << line.mid(at + 1, close - at - 1);
    EXPECT_EQ(line.mid(close + 1, 1), ",");
    // Steps over the closing quote and its comma to the next opening quote: in "a","b", the first
    // item closes at 2 and the next opens at 4.
    at = close + 2;
  }
  return items;
}

TEST(TitDataRow, ThirtyThreeQuotedItemsEachFollowedByAComma) {
  rt::Array<QString> row(0, 50);
  // Each item starts as its own number, so a column the analysis leaves alone still reads r4 or
  // r8, while an overwritten one shows a figure.
  for (int i = 1; i <= 50; ++i) row(i) = "r" + QString::number(i);
  row(7).clear();  // nobody writes "Mean size"
  run::FillAnalysisItems(row, Results());
  EXPECT_EQ(row(7), "") << "the analysis leaves the mean size alone";
  const QString line = run::TitDataLine(row);
  EXPECT_TRUE(line.endsWith("\","));
  const QStringList items = Items(line);
  ASSERT_EQ(items.size(), 33);
  const struct {
    int column;
    const char* text;
  } cases[] = {{1, "r1"},     {4, "r4"},      {5, "-35.3"},  {6, "0.12346"}, {7, ""},      {8, "r8"},
               {11, "12.3"},  {12, "1235"},   {13, "0.346"}, {14, "0.250"},  {15, "1497.3"}, {16, "r16"},
               {33, "r33"}};
  for (const auto& c : cases) EXPECT_EQ(items[c.column - 1], c.text) << "column " << c.column;
  EXPECT_FALSE(line.contains("r34")) << "items past 33 stay out of the file";
}

QStringList Fields(const run::ResultMessageInputs& in) { return run::ResultMessage(in).split(", "); }

TEST(ResultMessage, ThirtyFiveFieldsWhateverWasMeasured) {
  run::ResultMessageInputs in;
  in.now = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 30));
  in.temp = 25.5;
  in.pH = 7.125;
  in.results = Results();
  in.results.weightFraction = 1.5f;
  for (int i = 0; i < 5; ++i) in.results.cumDecades[size_t(i)] = 0.1f * float(i + 1);
  in.results.mean = 0.25f;
  for (int i = 0; i < 18; ++i) in.results.attenuation[size_t(i)] = float(i);

  in.cviMeasured = true;
  QStringList f = Fields(in);
  ASSERT_EQ(f.size(), 35);
  EXPECT_EQ(f.mid(0, 6), QStringList({"1", "2", "03/14/2026 9:05:30 AM", "Data", "25.5", "7.125"}));
  EXPECT_EQ(f[6], "-35.3");
  EXPECT_EQ(f[7], "12.3");
  EXPECT_EQ(f[8], "") << "the weight fraction only with its option";
  EXPECT_EQ(f[9], "") << "conductivity not measured";
  // Ten leading fields and 25 empty ones make 35; split keeps empty parts, so trailing blanks
  // count too.
  EXPECT_EQ(f.mid(10), QStringList(25, QString())) << "no attenuation: 25 empty fields";

  in.weightFractionFromZeta = true;
  f = Fields(in);
  ASSERT_EQ(f.size(), 35);
  EXPECT_EQ(f[8], "1.500");

  // The weight fraction option is still on, yet f[8] is now empty and the value stands in f[16].
  // The 18 attenuation values fill f[17] to f[34].
  in.cviMeasured = false;
  in.attenuationMeasured = true;
  f = Fields(in);
  ASSERT_EQ(f.size(), 35);
  EXPECT_EQ(f.mid(6, 4), QStringList(4, QString())) << "only attenuation: fields 7 to 10 empty";
  EXPECT_EQ(f[10], "0.1000");
  EXPECT_EQ(f[14], "0.5000");
  EXPECT_EQ(f[15], "0.25000");
  EXPECT_EQ(f[16], "1.500");
  EXPECT_EQ(f[17], "0.000");
  EXPECT_EQ(f[34], "17.000");
}

TEST(LstData, FieldsOfSevenSevenNineSevenRightAligned) {
  EXPECT_EQ(run::LstDataLine(7.0f, -35.26f, 0.123456f, "1.5"), "  7.000 -35.26  0.12346    1.5");
  EXPECT_EQ(run::LstDataLine(7.0f, -35.26f, 0.123456f, "123.456789"), "  7.000 -35.26  0.12346123.456")
      << "a longer text keeps its leftmost characters";
  EXPECT_EQ(run::RightAligned("-1234.567", 7), "-1234.5");
  EXPECT_EQ(run::RightAligned("", 3), "   ");
}

// Each input has a different value, so the result shows which one was picked; an unlisted mode
// such as "Other" gets the same 2.25 as "ml".
TEST(XPosData, TheTitrationModeChoosesTheAxis) {
  const run::XPosInputs in{12, 6.5, 2.25, 4};
  const struct {
    const char* mode;
    double x;
  } cases[] = {{"time", 4},    {"pH ramp", 6.5}, {"none", 12}, {"None", 12},  {"pH Stat", 12},
               {"ml", 2.25},   {"meq", 2.25},    {"Other", 2.25}};
  for (const auto& c : cases) EXPECT_EQ(run::XPosData(c.mode, in), c.x) << c.mode;
}

// 299 sets are left untouched; adding one more drops set 0 and leaves 1 to 299.
TEST(OnlineRollOver, DropsTheFirstOfThreeHundredSetsAndKeepsTheOrder) {
  std::vector<int> sets(299);
  for (int i = 0; i < 299; ++i) sets[size_t(i)] = i;
  EXPECT_FALSE(run::RollOver(sets));
  EXPECT_EQ(sets.size(), 299u);
  sets.push_back(299);
  EXPECT_TRUE(run::RollOver(sets));
  ASSERT_EQ(sets.size(), 299u);
  EXPECT_EQ(sets.front(), 1);
  for (size_t i = 1; i < sets.size(); ++i) EXPECT_EQ(sets[i], sets[i - 1] + 1);
}

}  // namespace
