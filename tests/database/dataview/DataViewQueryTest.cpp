// The Data View's search without its window: the caption and condition a search builds, the
// rows it reads, the lists of the query combos and their order.
#include <gtest/gtest.h>

#include "db/Database.h"
#include "database/dataview/DataViewColumns.h"
#include "database/dataview/DataViewQuery.h"
#include "database/dataview/DataViewFixture.h"
#include "support/Fixture.h"

namespace {

using dataview::kAny;

// The combos as a search reads them: the period's index, then the other combos' texts
// (index 1 when set, 0 at "  any").
dataview::QueryInput Input(int period, std::map<int, QString> set = {}, QStringList customSets = {},
                           QString path = dataview::MainDatabasePath()) {
  // Combo numbers start at 1, and 1 is the period. Numbers 2 to 9 are manufacturer, trade name,
  // chemical name, dispersed phase, medium, initials, project and System ID, as the conditions
  // below show.
  dataview::QueryInput in;
  in.index[1] = period;
  in.text[1] = dataview::PeriodTexts()[period];
  for (int k = 2; k <= dataview::kQueryCombos; ++k) {
    const bool used = set.count(k) > 0;
    in.index[size_t(k)] = used ? 1 : 0;
    // The map is a copy, so set[k] is allowed here, and the test on used keeps it from adding
    // empty entries.
    in.text[size_t(k)] = used ? set[k] : kAny;
  }
  in.customSets = customSets;
  // With the default path, the main database, the caption has no "Viewing Extracted file" part.
  in.databasePath = path;
  in.accessFormat = "Access 2000";
  // The fixture dates its rows by the same clock, so the period's limit and the stored samples
  // refer to the same day.
  in.now = clk::Now();
  return in;
}

// The limit a period binds, as stored date text. Today gives Since(0), two days Since(1) and a
// week Since(6), because today itself counts as one of the days.
QString Since(int days) { return db::DateText(dvfixture::Midnight().addDays(-days)); }

class DataViewQueryTest : public AppTest {};

// User texts never enter the SQL here: each becomes a ? and its value joins the list in the same
// order. That is why the apostrophe in O'Brien's needs no doubling.
TEST_F(DataViewQueryTest, TheCombosGiveTheCaptionTheBoundConditionAndTheClearButton) {
  // The period's term stands in every condition, even at index 0, where it binds 7300 days just as
  // the twenty-year period does.
  const QString period = R"(("Samples"."Sample Date" > ?))";
  const struct {
    const char* what;
    dataview::QueryInput in;
    QString caption;
    QString condition;
    QVariantList values;
    // True once a combo other than the period is set; a period, custom sets or an extracted file
    // alone leave it false.
    bool clear;
  } cases[] = {
      {"the period alone", Input(0), " Data View for: ,", "WHERE (" + period + ")", {Since(7300)}, false},
      {"today with a manufacturer", Input(1, {{2, "Acme"}}), " Data View for:      Today , Acme,",
       "WHERE (" + period + R"( AND ("Samples"."Manufacturer" = ?)))", {Since(0), "Acme"}, true},
      {"a trade name with an apostrophe, bound as it stands", Input(5, {{3, dvfixture::kApostrophe}}),
       " Data View for:     Week , O'Brien's,", "WHERE (" + period + R"( AND ("Samples"."Trade name" = ?)))",
       {Since(6), dvfixture::kApostrophe}, true},
      {"the System ID as a number", Input(1, {{9, "2"}}), " Data View for:      Today , using system # 2",
       "WHERE (" + period + R"( AND ("Samples"."System ID" = ?)))", {Since(0), 2.0}, true},
      {"after the project's reset", Input(0, {{8, "P1"}}), " Data View for: , for project P1",
       "WHERE (" + period + R"( AND ("Samples"."Project" = ?)))", {Since(7300), "P1"}, true},
      {"every sample field",
       Input(2, {{4, "Silica A"}, {5, "Silica"}, {6, "Water"}, {7, "AB"}}),
       " Data View for:     2 Days ; Silica A;  Sample defined as Silica  in Water;  Measured by AB",
       "WHERE (" + period +
           R"( AND ("Samples"."Chemical name" = ?) AND ("Samples"."dispersed phase" = ?) AND ("Samples"."medium" = ?) AND ("Samples"."Initials" = ?)))",
       {Since(1), "Silica A", "Silica", "Water", "AB"}, true},
      {"two custom sets", Input(0, {}, {"Mine", "Yours"}), " Data View for: ,; displayed with Mine; displayed with Yours",
       "WHERE (" + period + ")", {Since(7300)}, false},
      {"an extracted file", Input(16, {}, {}, "/x/ZQ_aco.mdb"),
       " Data View for: 20  Yrs ,  Viewing Extracted file  /x/ZQ_aco.mdb", "WHERE (" + period + ")", {Since(7300)}, false},
  };
  for (const auto& c : cases) {
    // Building a query needs no connection, so these cases run without a database file.
    const dataview::Query q = dataview::BuildQuery(c.in);
    EXPECT_EQ(q.caption, c.caption) << c.what;
    EXPECT_EQ(q.condition, c.condition) << c.what;
    EXPECT_EQ(q.values, c.values) << c.what;
    EXPECT_EQ(q.clearShown, c.clear) << c.what;
  }
  // The caption names a file whose name differs only in case as another file.
  QString lower = dataview::MainDatabasePath();
  // Relies on the main path containing "ZQ_aco.mdb" in this spelling. If it did not, the path
  // would stay unchanged and the expectation below would fail.
  lower.replace("ZQ_aco.mdb", "zq_aco.mdb");
  EXPECT_TRUE(dataview::BuildQuery(Input(0, {}, {}, lower)).caption.endsWith("  Viewing Extracted file  " + lower));
}

// The comparison is strictly greater than the limit, so a sample dated exactly at the limit is
// left out.
TEST_F(DataViewQueryTest, PeriodsKeepSamplesLaterThanTheirDaysBeforeTodaysMidnight) {
  const QString path = dataFolder() + "/view.mdb";
  // Create closes its connection on return, and only then is the file opened read-only.
  dvfixture::Create(path);
  db::Connection c(path, db::Connection::ReadOnly);
  // Gives the number of samples and, for each row, its chemical name (column 9) and notes (column
  // 13). One sample may fill several rows, so the two can differ in count.
  auto samples = [&](int period, std::map<int, QString> set = {}) {
    const dataview::Result r = dataview::ReadResult(c, dataview::BuildQuery(Input(period, set)));
    QStringList notes;
    for (const auto& row : r.rows) notes << row[9].toString() + "|" + row[13].toString();
    return std::make_pair(r.samples, notes.join(' '));
  };
  // The limit is today's midnight. The sample at that very moment fails the strict comparison, and
  // the one a second later passes.
  EXPECT_EQ(samples(1).first, 1) << "a sample at midnight is not today's";
  // The limit moves to yesterday's midnight, which lets in yesterday noon as well.
  EXPECT_EQ(samples(2).first, 3) << "two days: midnight, just after it, yesterday";
  EXPECT_EQ(samples(16).first, 4) << "twenty years keep two years ago, not 7300 days and a minute";
  EXPECT_EQ(samples(0).first, 4);
  // One sample gives three rows: two measurements of its first experiment, then its second
  // experiment with empty notes and no measurement.
  EXPECT_EQ(samples(0, {{3, dvfixture::kApostrophe}}), std::make_pair(1, QString("Silica A|!two records Silica A|!two records Silica A|")));
  // Two samples carry System ID 2, but the older one lies a minute before the 7300-day limit.
  EXPECT_EQ(samples(0, {{9, "2"}}).first, 1) << "System ID 2 within the period";
  EXPECT_EQ(samples(0, {{8, "P2"}}).first, 2);
}

// Six rows come from four samples: two samples without experiments give one row each, yesterday's
// gives one measurement, and today's gives two measurements and one experiment without any.
TEST_F(DataViewQueryTest, EachMeasurementIsARowUnderItsRepeatedParents) {
  const QString path = dataFolder() + "/view.mdb";
  dvfixture::Create(path);
  db::Connection c(path, db::Connection::ReadOnly);
  const dataview::Result r = dataview::ReadResult(c, dataview::BuildQuery(Input(0)));
  EXPECT_EQ(r.samples, 4);
  // Yesterday's sample has a wtf extra of 5 and lies within the period.
  EXPECT_TRUE(r.wtfExtraIsUsed);
  // Rows, keys and group run in parallel, one entry for each row, so the sizes are checked before
  // they are indexed together.
  ASSERT_EQ(r.rows.size(), 6u);
  ASSERT_EQ(r.keys.size(), 6u);
  // Samples by date, their experiments, their measurements; a lone sample or experiment is a row.
  const QString chem[] = {"Alumina", "", "   ", "Silica A", "Silica A", "Silica A"};
  const QString notes[] = {"", "yesterday's", "", "!two records", "!two records", ""};
  const QString rel1Temp[] = {"", "24.5", "", "12.345", "25", ""};
  // The group number changes with the experiment, not with the sample or the row. Rows 3 and 4
  // share an experiment and so share number 3; row 5 has the same sample but another experiment
  // and gets 4. A sample without experiments has a number of its own.
  const int group[] = {0, 1, 2, 3, 3, 4};
  for (size_t k = 0; k < 6; ++k) {
    // A row has all 131 cells even when it has no experiment or measurement to fill them.
    EXPECT_EQ(r.rows[k].size(), size_t(dataview::kColumns));
    EXPECT_EQ(r.rows[k][9].toString(), chem[k]) << k;
    EXPECT_EQ(r.rows[k][13].toString(), notes[k]) << k;
    EXPECT_EQ(r.rows[k][size_t(dataview::MeasurementGridColumn(1))].toString().left(6), rel1Temp[k]) << k;
    EXPECT_EQ(r.group[k], group[k]) << k;
  }
  EXPECT_EQ(r.keys[0].systemId, 1);
  EXPECT_EQ(r.keys[0].sampleDate, dvfixture::TwoYearsAgo());
  // An invalid date in the keys marks a level the row does not have. Here that is the experiment;
  // row 5 has an experiment but no measurement.
  EXPECT_FALSE(r.keys[0].experimentDate.isValid());
  EXPECT_EQ(r.keys[1].systemId, 2);
  EXPECT_EQ(r.keys[4].experimentDate, dvfixture::TodayExperiment1());
  EXPECT_EQ(r.keys[4].measurementDate, dvfixture::TodayExperiment1().addSecs(120));
  EXPECT_FALSE(r.keys[5].measurementDate.isValid());
  EXPECT_EQ(r.rows[3][1], r.rows[5][1]) << "the sample's cells repeat";
}

// A measurement shows under an experiment found, and only there: not when its experiment is
// missing, its experiment's sample is missing, or the condition leaves its sample out.
TEST_F(DataViewQueryTest, AMeasurementShowsOnlyUnderAnExperimentFound) {
  const QString path = dataFolder() + "/view.mdb";
  dvfixture::Create(path);
  // Both moments lie inside the period read below, so these records can stay out only because a
  // parent is missing and not because of their age.
  const QDateTime noSample = dvfixture::Midnight().addSecs(-3600), noExperiment = dvfixture::Midnight().addSecs(30);
  {
    // The block closes the writing connection before the file is opened again read-only.
    db::Connection c(path, db::Connection::ReadWrite);
    dvfixture::AddExperiment(c, 1, noSample, noSample.addSecs(60), "no sample");
    dvfixture::AddMeasurement(c, 1, noSample.addSecs(60), noSample.addSecs(120), "007", 20, 1, 1);
    dvfixture::AddMeasurement(c, 1, noExperiment, noExperiment.addSecs(60), "008", 21, 1, 1);
  }
  db::Connection c(path, db::Connection::ReadOnly);
  const struct {
    std::map<int, QString> set;
    std::vector<QDateTime> measured;  // the measurement rows' dates, in order
  } cases[] = {
      {{}, {dvfixture::Yesterday().addSecs(120), dvfixture::TodayExperiment1().addSecs(60),
            dvfixture::TodayExperiment1().addSecs(120)}},
      {{{9, "2"}}, {dvfixture::Yesterday().addSecs(120)}},
      {{{3, dvfixture::kApostrophe}}, {dvfixture::TodayExperiment1().addSecs(60), dvfixture::TodayExperiment1().addSecs(120)}},
  };
  for (const auto& k : cases) {
    const dataview::Result r = dataview::ReadResult(c, dataview::BuildQuery(Input(0, k.set)));
    std::vector<QDateTime> measured;
    // Rows without a measurement add no date, but their experiment is still checked: an experiment
    // whose sample is missing must not appear even as a row of its own.
    for (const ui::HFlexRowKeys& keys : r.keys) {
      if (keys.measurementDate.isValid()) measured.push_back(keys.measurementDate);
      EXPECT_NE(keys.experimentDate, noSample.addSecs(60)) << "an experiment without its sample";
    }
    EXPECT_EQ(measured, k.measured) << k.set.size();
  }
}

// The lists cover the whole Samples table and ignore the period: "Ancient" is offered although its
// sample is too old for any period.
TEST_F(DataViewQueryTest, TheListsSkipNullsAndBlanksAndDropLeadingBlanks) {
  const QString path = dataFolder() + "/view.mdb";
  dvfixture::Create(path);
  db::Connection c(path, db::Connection::ReadOnly);
  EXPECT_EQ(dataview::ListStatement("Trade name"), R"(SELECT DISTINCT "Trade name" FROM "Samples" ORDER BY "Trade name" ;)");
  // DISTINCT sees " Acme" and "Acme" as two values, and the leading blank is dropped only
  // afterwards, so both entries remain.
  EXPECT_EQ(dataview::ReadComboList(c, 2), QStringList({kAny, "Acme", "Acme", "Ancient", "Zeta"}))
      << "a value and its leading-blank twin give two equal entries; Null is skipped";
  EXPECT_EQ(dataview::ReadComboList(c, 3), QStringList({kAny, "A", dvfixture::kApostrophe, "Z"}));
  EXPECT_EQ(dataview::ReadComboList(c, 4), QStringList({kAny, "Alumina", "Rust", "Silica A"}));
  // The value " none" loses its blank and then takes its place between Alumina and Rust, so the
  // order follows the trimmed text without regard to case. The SQL order alone would put it first.
  EXPECT_EQ(dataview::ReadComboList(c, 5), QStringList({kAny, "Alumina", "none", "Rust", "Silica"}));
  EXPECT_EQ(dataview::ReadComboList(c, 9), QStringList({kAny, "1", "2"}));
  // The new file has no schema. A failed read throws instead of giving a list with only the "any"
  // entry.
  db::Connection empty(dataFolder() + "/empty.mdb", db::Connection::CreateNew);
  EXPECT_THROW(dataview::ReadComboList(empty, 2), rt::RuntimeError) << "no Samples table";
}

TEST_F(DataViewQueryTest, TheListsOrderBlanksThenDigitsThenLettersWithoutCase) {
  QStringList sorted;
  // Each text is inserted at the position computed for it. The period combo depends on this giving
  // back the index order, because a search uses the period's index.
  for (const QString& t : dataview::PeriodTexts()) sorted.insert(dataview::SortedPosition(sorted, t), t);
  EXPECT_EQ(sorted, dataview::PeriodTexts()) << "the period list stands in its index order";
  QStringList mixed;
  for (const QString& t : QStringList{"beta", "Alpha", "10", "2", " z", "ALPHA", "-x", kAny})
    mixed.insert(dataview::SortedPosition(mixed, t), t);
  // Digits compare character by character, so "10" precedes "2". Texts equal but for case keep
  // their order of arrival: Alpha came before ALPHA.
  EXPECT_EQ(mixed, QStringList({kAny, " z", "-x", "10", "2", "Alpha", "ALPHA", "beta"}));
}

// With the same arguments the Access 2000 wording reports one measurement fewer than the number
// passed, 6 for 7, while the Access 4.3 wording reports 7.
TEST_F(DataViewQueryTest, TheStatusKeepsEachFormatsWordingAndCount) {
  EXPECT_EQ(dataview::StatusText("Access 2000", 3, 7), " 3 Experiment(s), involving altogether 6 measurement(s), are contained in this Query");
  EXPECT_EQ(dataview::StatusText("Access 4.3", 3, 7), " 3 Experiments, involving altogether 7 measurements, are contained in this Query");
  // 40000 is above 32767, the largest signed 16-bit number, and would turn negative if it were
  // held in one.
  EXPECT_EQ(dataview::StatusText("Access 2000", 40000, 70001).left(7), " 40000 ") << "counts are not wrapped";
}

}  // namespace
