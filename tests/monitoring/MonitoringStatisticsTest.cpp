// The statistic boxes' texts from a selection's records: the worked examples, a field without
// a value in some records (taken over the records that hold one), and an empty selection.
#include <QSqlField>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "monitoring/MonitoringStatistics.h"

namespace {

using namespace monitoring;

// Records of the given fields; an invalid QVariant is a field without a value.
std::vector<QSqlRecord> Rows(const QStringList& fields, const std::vector<QVariantList>& values) {
  std::vector<QSqlRecord> rows;
  for (const QVariantList& v : values) {
    QSqlRecord r;
    for (int i = 0; i < fields.size(); ++i) {
      // The type is fixed to double, so a field without a value still has its name and type in the
      // record and is only null. Each list of values must be as long as `fields`.
      QSqlField f(fields[i], QMetaType(QMetaType::Double));
      f.setValue(v[i]);
      r.append(f);
    }
    rows.push_back(r);
  }
  return rows;
}

// Finds a row of the statistics table by the name of either of its boxes, so the cases don't
// depend on the table's order. An unknown name gives -1, which the caller must check before
// indexing.
int Index(const char* box) {
  for (int i = 0; i < kStatistics; ++i)
    if (QLatin1String(StatisticDesigns()[size_t(i)].averageBox) == QLatin1String(box) ||
        QLatin1String(StatisticDesigns()[size_t(i)].deviationBox) == QLatin1String(box))
      return i;
  return -1;
}

TEST(MonitoringStatisticsTest, AveragesAndDeviationsOfTheWorkedExamples) {
  const QVariant none;
  struct Case {
    const char* what;
    std::vector<QSqlRecord> rows;
    std::vector<std::tuple<const char*, const char*, const char*>> boxes;  // average box, average, deviation
    const char* count;
  };
  // The deviation is the mean distance from the average, not the standard deviation: 10, 20 and 30
  // give (10 + 0 + 10) / 3 = 6.67. Each box has its own decimals, so for 0.5 and 0.25 the average
  // 0.375 shows as 0.38 and the deviation as 0.125. The count text takes in all records, also
  // those without the value, and starts with a blank.
  const Case cases[] = {
      {"three zetas", Rows({"zp"}, {{10.0}, {20.0}, {30.0}}), {{"txtZetaAve", "20.0", "6.67"}}, " 3"},
      // Taken over the two records with a value: not 40 / 3.
      {"a zeta missing", Rows({"zp"}, {{10.0}, {30.0}, {none}}), {{"txtZetaAve", "20.0", "10.00"}}, " 3"},
      {"sizes in both rows", Rows({"PSM"}, {{1.2345}, {1.2347}}),
       {{"txtSizeAve", "1.2346", "0.0001"}, {"txtPoreSizeAve", "1.2346", "0.0001"}}, " 2"},
      {"field names without case", Rows({"TEMP", "err_log", "k1"}, {{20.0, 1.0, 0.5}, {22.0, 3.0, 0.25}}),
       {{"txtTemperatureAve", "21.0", "1.00"}, {"txtFitAve", "2.0", "1.00"}, {"txtConductivityAve", "0.38", "0.125"}},
       " 2"},
      {"a field no record holds", Rows({"zp", "pH"}, {{5.0, none}, {7.0, none}}),
       {{"txtpHAve", "0.0", "0.0"}, {"txtZetaAve", "6.0", "1.00"}}, " 2"},
      {"a field the selection lacks", Rows({"zp"}, {{5.0}}), {{"txtSSpeedAve", "0.00", "0.00"}}, " 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Statistics s = ComputeStatistics(c.rows);
    EXPECT_EQ(s.countText.toStdString(), c.count);
    for (const auto& [box, average, deviation] : c.boxes) {
      const int i = Index(box);
      ASSERT_GE(i, 0) << box;
      EXPECT_EQ(s.averageText[size_t(i)].toStdString(), average) << box;
      EXPECT_EQ(s.deviationText[size_t(i)].toStdString(), deviation) << box;
    }
  }
}

// Without records nothing is divided by zero: each box shows 0 with its own number of decimals.
// The texts go in pairs, average then deviation, so pair 5 is "0.0 0.00", the format of the
// temperature.
TEST(MonitoringStatisticsTest, AnEmptySelectionShowsZerosInEachFormat) {
  const Statistics s = ComputeStatistics({});
  EXPECT_EQ(s.countText, " 0");
  EXPECT_EQ(s.count, 0);
  const auto& d = StatisticDesigns();
  QStringList texts;
  for (int i = 0; i < kStatistics; ++i) texts << s.averageText[size_t(i)] << s.deviationText[size_t(i)];
  EXPECT_EQ(texts.join(' ').toStdString(),
            "0.0000 0.0000 0.0000 0.0000 0.00 0.00 0.00 0.00 0.00 0.00 0.0 0.00 0.0 0.0 0.0 0.00 0.00 0.000 0.00 0.00 "
            "0.0 0.0 0.0 0.00 0.0 0.00 0.00 0.00 0.0000 0.0000");
  // Pins two places in the table, as the texts above are compared by position.
  EXPECT_STREQ(d[5].field, "temp");
  EXPECT_STREQ(d[9].field, "V1");
}

// The records are gone through twice, since a deviation needs the finished average. Of 250 records
// the 100th and the 200th turn the loop in each pass, which makes 4; the remaining 50 add none.
TEST(MonitoringStatisticsTest, TheEventLoopTurnsEveryHundredRecordsOfEachPass) {
  std::vector<QVariantList> values(250, QVariantList{1.0});
  int turns = 0;
  ComputeStatistics(Rows({"zp"}, values), [&] { ++turns; });
  EXPECT_EQ(turns, 4);
}

// For "~Last Experiment" the label is a fixed text even though a record with a date is at hand.
// Other selections show the first record's date as month/day/year with a 12-hour time, and give no
// label at all when there is no record.
TEST(MonitoringStatisticsTest, TheStartLabelReadsTheFirstRecordOrNamesTheLastExperiment) {
  QSqlRecord r;
  QSqlField f(QStringLiteral("Measurement Date"), QMetaType(QMetaType::QString));
  f.setValue(QStringLiteral("2026-03-14 10:00:30"));
  r.append(f);
  EXPECT_EQ(StartLabel("~Last Experiment", {r}).value_or("none").toStdString(), "last expoeriment");
  EXPECT_EQ(StartLabel("~Today", {r}).value_or("none").toStdString(), "03/14/2026 10:00:30 AM");
  EXPECT_FALSE(StartLabel("~Today", {}).has_value());
}

}  // namespace
