/*
 * Checks the stored queries against rows the tests insert themselves: the join of measurements
 * with experiments and samples, the selections by day, and the selection of one experiment. The
 * fixture makes a new schema database with samples and experiments in place; a test then adds
 * measurements and compares the dates that come back. Reads through dbaccess::RecordSourceRows can
 * answer differently from plain SQL on the same view, so it matters which of the two a test uses.
 * Tests of the day selection set the program's clock first, because the expected rows depend on
 * it.
 */
#include <QSqlRecord>

#include "DatabaseTestSupport.h"
#include "db/DataAccess.h"
#include "platform/Clock.h"
#include "support/Fixture.h"

// A tiny fixture: two instruments' samples with the same dates, one experiment each, and
// measurements on several days.
class StoredQueriesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    c = NewSchemaDatabase(dataFolder() + "views.mdb");
    sampleDate = QDateTime(QDate(2026, 1, 10), QTime(9, 0, 0));
    experimentDate = sampleDate.addSecs(60);
    // Both instruments get the same sample and experiment dates on purpose: a join on the dates
    // alone would pair a measurement with both instruments and return too many rows.
    for (double id : {1234.0, 99.0}) {
      db::InsertRow(*c, "Samples", {"System ID", "Sample Date", "Chemical name", "Notes", "Project", "wtf"},
                    {id, db::DateText(sampleDate), id == 99 ? "Other" : "Latex A", "sample note", "P1", 12.5});
      db::InsertRow(*c, "Experiments", {"System ID", "Experiment Date", "Sample Date", "Notes", "Project"},
                    {id, db::DateText(experimentDate), db::DateText(sampleDate), "experiment note", "P2"});
    }
  }
  // Without a valid experiment date the measurement goes to the fixture's experiment. Passing
  // another date attaches it to an experiment for which SetUp inserted no row.
  void addMeasurement(double id, const QDateTime& when, double temp, const QDateTime& experiment = {}) {
    db::InsertRow(*c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Temp", "SQR(D85/D16)"},
                  {id, db::DateText(experiment.isValid() ? experiment : experimentDate), db::DateText(when), temp, 1.5});
  }
  // Returns the measurement dates in the order the record source gives them, as stored text, so
  // that expectations are written with db::DateText and check the order as well as the choice of
  // rows.
  QStringList dates(const QString& query) {
    QStringList out;
    for (const QSqlRecord& r : dbaccess::RecordSourceRows(*c, query)) out << r.value("Measurement Date").toString();
    return out;
  }
  std::unique_ptr<db::Connection> c;
  QDateTime sampleDate, experimentDate;
};

TEST_F(StoredQueriesTest, DataJoinsEachMeasurementToItsOwnExperimentAndSample) {
  addMeasurement(1234, experimentDate.addSecs(600), 25.0);
  addMeasurement(99, experimentDate.addSecs(900), 30.0);
  // A measurement whose experiment row is missing still shows.
  addMeasurement(1234, experimentDate.addSecs(1200), 35.0, experimentDate.addSecs(5));
  const QStringList columns = c->fieldNames("Data");
  EXPECT_EQ(columns, dbschema::DataQueryColumns());
  for (const char* name : {"measurements.Experiment Date", "measurements.System ID", "Experiments.System ID",
                           "Experiments.Sample Date", "Samples.Sample Date", "Experiments.Notes", "Samples.Notes",
                           "Experiments.Project", "Samples.Project", "Measurement Date", "Chemical name", "wtf",
                           "SQR(D85/D16)", "Titration Protocol"})
    EXPECT_TRUE(columns.contains(name)) << name;
  // The tables share this column name, so the view offers it only with the table's name in front.
  EXPECT_FALSE(columns.contains("System ID"));

  const auto rows = c->rows("SELECT * FROM \"Data\" ORDER BY \"Measurement Date\"");
  // Three measurements must give exactly three rows: more would mean a join across instruments,
  // fewer that the measurement without an experiment was dropped.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].value("Chemical name").toString(), "Latex A");
  EXPECT_EQ(rows[0].value("Experiments.Notes").toString(), "experiment note");
  EXPECT_EQ(rows[0].value("Samples.Notes").toString(), "sample note");
  EXPECT_DOUBLE_EQ(rows[0].value("wtf").toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(rows[0].value("SQR(D85/D16)").toDouble(), 1.5);
  EXPECT_EQ(rows[1].value("Chemical name").toString(), "Other");
  // No experiment was inserted five seconds after the fixture's, so the joined columns are NULL
  // while the measurement's own Temp is still there.
  EXPECT_TRUE(rows[2].value("Chemical name").isNull());
  EXPECT_DOUBLE_EQ(rows[2].value("Temp").toDouble(), 35.0);
}

TEST_F(StoredQueriesTest, TodayHoldsTheDaysMeasurementsNewestFirstAndDemoTheLastDay) {
  // The program's clock, which stamps the records, on a day the wall clock is not.
  clk::SetNow(QDateTime(QDate(2001, 5, 17), QTime(12, 0, 0)));
  const QDate today = clk::Now().date();
  const QDateTime yesterdayLate(today.addDays(-1), QTime(23, 59, 59));
  const QDateTime todayEarly(today, QTime(0, 0, 0));
  const QDateTime todayLate(today, QTime(23, 59, 59));
  const QDateTime tomorrow(today.addDays(1), QTime(0, 0, 0));
  EXPECT_TRUE(dates("~Today").isEmpty());
  EXPECT_TRUE(dates("~DemoQuery").isEmpty());
  addMeasurement(1234, yesterdayLate, 20);
  // An hour before 23:59:59 is still the same day, whereas the next measurement falls a day
  // earlier and must stay out of the demo selection.
  addMeasurement(1234, yesterdayLate.addSecs(-3600), 20);
  addMeasurement(1234, yesterdayLate.addDays(-1), 20);
  // No measurement today: the demo selection is the last day on which anything was measured.
  EXPECT_TRUE(dates("~Today").isEmpty());
  EXPECT_EQ(dates("~DemoQuery"), QStringList({db::DateText(yesterdayLate), db::DateText(yesterdayLate.addSecs(-3600))}));
  // These three probe the limits of the day: 00:00:00 and 23:59:59 belong to it, and the following
  // midnight does not.
  addMeasurement(1234, todayEarly, 21);
  addMeasurement(99, todayLate, 22);
  addMeasurement(1234, tomorrow, 23);
  // The first record is the newest: the measurement just written is the one analysed.
  EXPECT_EQ(dates("~Today"), QStringList({db::DateText(todayLate), db::DateText(todayEarly)}));
  // The name is given in lower case here, so the lookup must not depend on case.
  const auto first = dbaccess::RecordSourceRows(*c, "~today").front();
  EXPECT_EQ(first.value("Chemical name").toString(), "Other");
  EXPECT_TRUE(first.contains("AnalysisProtocol"));
  EXPECT_TRUE(first.contains("N21"));
}

// The stored view itself asks the database's clock; the record sources select by the
// program's. A view of that name defined otherwise runs as it stands.
TEST_F(StoredQueriesTest, TodayFollowsTheProgramsClockUnlessTheViewWasRedefined) {
  const QDateTime noon(QDate(2001, 5, 17), QTime(12, 0, 0));
  clk::SetNow(noon);
  addMeasurement(1234, noon.addSecs(-3600), 20);
  addMeasurement(1234, noon.addDays(-1), 20);
  EXPECT_EQ(dates("~Today"), QStringList({db::DateText(noon.addSecs(-3600))}));
  EXPECT_TRUE(c->rows("SELECT * FROM \"~Today\"").empty()) << "the view on its own reads the wall clock";
  // No row changes; moving the program's clock to the 18th is enough to empty the selection.
  clk::SetNow(noon.addDays(1));
  EXPECT_TRUE(dates("~Today").isEmpty());
  c->exec("DROP VIEW \"~Today\"");
  c->exec("CREATE VIEW \"~Today\" AS SELECT * FROM \"Data\" ORDER BY \"Measurement Date\"");
  // The new definition has no condition on the day, so both rows come back although the program's
  // clock stands a day after the later one.
  EXPECT_EQ(dates("~Today").size(), 2);
}

TEST_F(StoredQueriesTest, LastExperimentIsReplacedNotDuplicatedAndSelectsOneExperimentInOrder) {
  const QDateTime second = experimentDate.addSecs(3600);
  addMeasurement(1234, experimentDate.addSecs(120), 25);
  addMeasurement(1234, second.addSecs(300), 26, second);
  // Added after the later measurement, so the ascending order expected below must come from the
  // query and not from the order of insertion.
  addMeasurement(1234, second.addSecs(100), 27, second);
  dbschema::ReplaceLastExperimentQuery(*c, experimentDate);
  EXPECT_EQ(dates("~Last Experiment"), QStringList({db::DateText(experimentDate.addSecs(120))}));
  dbschema::ReplaceLastExperimentQuery(*c, second);
  // The second call must replace the view of the first, leaving one view under the name that
  // selects the new experiment.
  EXPECT_EQ(c->views().count("~Last Experiment"), 1);
  EXPECT_EQ(dates("~Last Experiment"), QStringList({db::DateText(second.addSecs(100)), db::DateText(second.addSecs(300))}));
  EXPECT_EQ(dbaccess::StoredQueryNames(*c), QStringList({"Data", "~Today", "~DemoQuery", "~Last Experiment"}));
}
