/*
 * Checks what the start of a run stores and how formatted numbers are read back. The window tests
 * fill the sample frame, call WriteSampleAndExperimentRecords and compare the Samples and
 * Experiments rows, the last-experiment view, the Data2 record and the run globals. Both rows and
 * the view belong together: they share the start time, and a failure must leave all of them as
 * they were. The start time comes from the program clock, so tests that start several runs either
 * move it by a second or check the clash. The SampleRecordValues tests need no window.
 */
#include <QComboBox>
#include <QDir>
#include <bit>
#include <cstring>

#include "db/Schema.h"
#include "state/gridview/GridViewState.h"
#include "records/RecordsTestSupport.h"
#include "platform/NumberForms.h"
#include "records/RecordValues.h"
#include "records/SampleRecords.h"
#include "state/reduction/ReductionState.h"

namespace {

class RunRecordsTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    twoPhase({"water", 0, 100}, {"silica", 1500, 2500});
  }
  // Reads the view's definition as SQLite keeps it. Comparing this text before and after a start
  // shows whether the view was replaced, even when it selects no rows.
  QString lastExperimentSql() {
    return database().scalar("SELECT sql FROM sqlite_master WHERE name = ?", {dbschema::kLastExperimentQuery}).toString();
  }
};

TEST_F(RunRecordsTest, NamesAreCleanedAndCutAndBothRowsJoinTheMeasurementsThroughData) {
  // Longer than the 50 characters the column takes, so the stored name and the one in the list
  // must differ.
  const QString longPhase = QString(60, 'p');
  addMaterial({longPhase, 1500, 2500});
  choose("phase_2", "Solid", longPhase);
  list("Manufacturer")->setEditText("   ");
  list("Trade_Name")->setEditText("  " + QString("abcdefghij").repeated(3));
  list("Chemical_Name")->setEditText("Ludox");
  w().ctl<QComboBox>("CmbProtoName", 4)->setEditText(QString(55, 't'));
  gUserInitials.clear();
  gProject = "P7";
  // Points the view at a time that no run of this test has, so the row found at the end proves
  // that the start replaced it.
  dbschema::ReplaceLastExperimentQuery(database(), QDateTime(QDate(2020, 1, 1), QTime(8, 0)));

  ASSERT_TRUE(records::WriteSampleAndExperimentRecords());
  const auto samples = rows("Samples");
  ASSERT_EQ(samples.size(), 1u);
  const QSqlRecord& s = samples[0];
  EXPECT_EQ(s.value("Manufacturer").toString(), " ");
  EXPECT_EQ(text("Manufacturer"), " ") << "the combo shows the stored name";
  // The two leading blanks go first and the cut comes second, so the result is 24 letters and not
  // 22.
  EXPECT_EQ(s.value("Trade Name").toString(), QString("abcdefghij").repeated(3).left(24));
  EXPECT_EQ(s.value("Dispersed Phase").toString(), longPhase.left(50));
  EXPECT_EQ(text("phase_2"), longPhase) << "the phase list keeps its full text";
  // Empty initials are stored as one blank, like a name made of blanks.
  EXPECT_EQ(s.value("Initials").toString(), " ");
  EXPECT_EQ(s.value("Project").toString(), "P7");
  EXPECT_EQ(s.value("System ID").toDouble(), 1234);
  // The row holds the time with the year first and on a 24-hour clock, while the window shows the
  // same moment in the American form.
  EXPECT_EQ(s.value("Sample Date").toString(), "2026-03-14 09:05:30");
  EXPECT_EQ(text("Sample_Date"), "03/14/2026 9:05:30 AM");

  const auto experiments = rows("Experiments");
  ASSERT_EQ(experiments.size(), 1u);
  EXPECT_EQ(experiments[0].value("Sample Date"), s.value("Sample Date"));
  EXPECT_EQ(experiments[0].value("System ID").toDouble(), 1234);
  EXPECT_EQ(experiments[0].value("Titration Protocol").toString(), QString(50, 't'));
  EXPECT_EQ(Data2.field("Chemical name").toString(), "Ludox") << "Data2 stands on the new sample";

  // A measurement of the run finds its sample through the experiment.
  setText("lblTimeExperimentStarted", text("Sample_Date"));
  w().ctl<QPushButton>("cmdWritedb")->click();
  const auto data = viewRows(dbschema::kDataQuery);
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].value("Chemical name").toString(), "Ludox");
  EXPECT_EQ(data[0].value("Medium").toString(), "water");
  EXPECT_EQ(database().views().count(dbschema::kLastExperimentQuery), 1);
  EXPECT_EQ(viewRows(dbschema::kLastExperimentQuery).size(), 1u) << "the view selects the new experiment";
}

// The stored percentage depends on which boxes are visible, not just on their text. With both
// shown, 10 and 5 give 15 and an extra part of 5. With a zero third phase, the given total of 20
// counts, and without a total 0 is stored.
TEST_F(RunRecordsTest, WeightPercentFollowsTheShownContentBoxes) {
  struct Case {
    const char* what;
    bool phase2Shown, phase3Shown;
    const char* w2;
    const char* w3;
    const char* total;
    double wtf;
    QVariant wtfExtra;
    const char* totalAfter;
  };
  // An empty QVariant stands for NULL in the extra column. The case of the medium alone has to
  // stay last, because the check of gWeightFraction after the loop reads what the last start left.
  const Case cases[] = {
      {"two phases", true, false, "12.5", "", "", 12.5, {}, ""},
      {"three phases", true, true, "10", "5", "", 15, 5.0, "15.0"},
      {"three phases, w3 0, total given", true, true, "10", "0", "20", 20, {}, "20"},
      {"three phases, w3 0, no total", true, true, "10", "0", "", 0, {}, ""},
      {"medium alone", false, false, "12.5", "", "", 0, {}, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w().ctl<QWidget>("Weight_P_2")->setVisible(c.phase2Shown);
    w().ctl<QWidget>("Weight_P_3")->setVisible(c.phase3Shown);
    setText("Weight_P_2", c.w2);
    setText("Weight_P_3", c.w3);
    setText("txtWeightFractionTotal", c.total);
    clk::SetNow(clk::Now().addSecs(1));  // each start in a second of its own
    ASSERT_TRUE(records::WriteSampleAndExperimentRecords());
    // The rows accumulate over the cases, so the n-th case reads the n-th row.
    const QSqlRecord s = rows("Samples").at(size_t(n++));
    EXPECT_EQ(s.value("wtf").toDouble(), c.wtf);
    EXPECT_EQ(s.value("wtf extra").isNull(), c.wtfExtra.isNull());
    if (!c.wtfExtra.isNull()) EXPECT_EQ(s.value("wtf extra").toDouble(), c.wtfExtra.toDouble());
    EXPECT_EQ(text("txtWeightFractionTotal"), c.totalAfter);
  }
  EXPECT_EQ(gWeightFraction, 0) << "medium alone";
  // SQLite types each value, not the column alone, so a whole number such as 20 could be stored as
  // an integer. The count would also include NULL, whose type is 'null'.
  EXPECT_EQ(database().scalar("SELECT count(*) FROM Samples WHERE typeof(wtf) <> 'real'").toInt(), 0);
}

TEST_F(RunRecordsTest, RunValuesComeFromTheSampleFrame) {
  setText("Weight_P_M", "80");
  setText("Density_2", "1.05");
  setText("Sound_2", "5968");
  setText("txtGivenSoundSpeed", "1512.5");
  setText("Weight_P_2", "20");
  // This and the sound speed below are leftovers of an earlier run, which the start has to reset.
  UseMeasuredModel = -1;
  TOFSoundSpeed = 1245.13f;  // the last run's
  records::SetSampleTitle();
  EXPECT_EQ(SampleTitle, "20  silica in water");
  ASSERT_TRUE(records::WriteSampleAndExperimentRecords());
  // Percentages become fractions, 20 to 0.2, and the density is multiplied by 1000, 1.05 to 1050.
  // The sound speeds are taken as they are typed.
  EXPECT_FLOAT_EQ(gWeightFraction, 0.2f);
  EXPECT_FLOAT_EQ(gParticleDensity, 1050);
  EXPECT_FLOAT_EQ(gParticleSoundSpeed, 5968);
  EXPECT_FLOAT_EQ(GivenSoundSpeed, 1512.5f);
  EXPECT_EQ(UseMeasuredModel, 0);
  // Together with a speed of 0, this is the state before a measurement has been made in the new
  // run.
  EXPECT_FLOAT_EQ(TOFSoundSpeedError, 999);
  EXPECT_EQ(TOFSoundSpeed, 0);
}

// The start time serves as the key of both tables, so a second start at 09:05:30 would collide. It
// is moved to 09:05:31, and both rows, the window and the view must all carry the moved time.
TEST_F(RunRecordsTest, TwoStartsInOneSecondBothStandTheLaterOneSecondOn) {
  ASSERT_TRUE(records::WriteSampleAndExperimentRecords());
  list("Chemical_Name")->setEditText("other");
  ASSERT_TRUE(records::WriteSampleAndExperimentRecords());  // the program clock has not moved
  const auto samples = rows("Samples");
  const auto experiments = rows("Experiments");
  ASSERT_EQ(samples.size(), 2u);
  ASSERT_EQ(experiments.size(), 2u);
  EXPECT_EQ(samples[0].value("Sample Date").toString(), "2026-03-14 09:05:30");
  EXPECT_EQ(samples[1].value("Sample Date").toString(), "2026-03-14 09:05:31") << "the key keeps its form";
  EXPECT_EQ(experiments[1].value("Experiment Date").toString(), "2026-03-14 09:05:31");
  EXPECT_EQ(experiments[1].value("Sample Date"), samples[1].value("Sample Date"));
  EXPECT_EQ(text("Sample_Date"), "03/14/2026 9:05:31 AM");
  EXPECT_TRUE(lastExperimentSql().contains("2026-03-14 09:05:31")) << "the view is on the second run";
  EXPECT_EQ(Data2.field("Chemical name").toString(), "other");
  EXPECT_TRUE(reports().empty());
}

TEST_F(RunRecordsTest, ADatabaseLockedAtTheStartIsNamedOnceAndNothingOfTheRunIsStored) {
  ASSERT_TRUE(records::WriteSampleAndExperimentRecords());
  const QString view = lastExperimentSql();
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write.
  database().exec("BEGIN IMMEDIATE");  // another program writing to the file holds it
  // A new second rules out a clash of start times, which leaves the lock as the cause of the
  // failure.
  clk::SetNow(clk::Now().addSecs(1));
  const bool started = records::WriteSampleAndExperimentRecords();
  // The lock is released before the first check, so a failed assertion cannot leave the
  // transaction open for what follows.
  database().exec("ROLLBACK");
  EXPECT_FALSE(started);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("The run was not started: its sample and experiment records could not be "
                                             "stored: the database " + QDir::toNativeSeparators(gDatabasePath) +
                                             " is locked by another program."))
      << op->asked()[0].text.toStdString();
  EXPECT_TRUE(reports().empty()) << "no software-error box";
  EXPECT_EQ(count("Samples"), 1);
  EXPECT_EQ(count("Experiments"), 1);
  EXPECT_EQ(lastExperimentSql(), view);
  EXPECT_TRUE(db::IntegrityCheck(gDatabasePath));
}

TEST_F(RunRecordsTest, FailedExperimentRowTakesTheSampleRowAndTheViewBack) {
  // The experiment row is refused: the new sample must not stay behind without its
  // experiment, nor the view point at an experiment that is not this run's.
  dbschema::ReplaceLastExperimentQuery(database(), QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
  const QString view = lastExperimentSql();
  // An earlier experiment that must survive. It has to go in before the trigger exists, which
  // would refuse it as well, and its time differs from the clock's, so the coming failure is not a
  // key clash.
  db::InsertRow(database(), "Experiments", {"System ID", "Experiment Date"}, {1234, "2026-03-14 09:05:20"});
  database().exec("CREATE TRIGGER refuse BEFORE INSERT ON Experiments BEGIN SELECT RAISE(ABORT, 'refused'); END");
  expectReports(1);
  EXPECT_FALSE(records::WriteSampleAndExperimentRecords());
  EXPECT_EQ(count("Samples"), 0);
  EXPECT_EQ(count("Experiments"), 1);
  EXPECT_EQ(lastExperimentSql(), view);
  // The record set must not stand on the sample that was taken back.
  EXPECT_EQ(Data2.recordCount(), 0);
}

TEST(SampleRecordValues, NamesAreStoredWithoutLeadingBlanksAndAtMost24Characters) {
  EXPECT_EQ(records::CleanName(""), " ");
  EXPECT_EQ(records::CleanName("    "), " ");
  // Blanks at the front are removed, but the one at the end stays.
  EXPECT_EQ(records::CleanName("  x y "), "x y ");
  EXPECT_EQ(records::CleanName(QString(30, 'n')), QString(24, 'n'));
}

// The number a formatted text shows, as the general number reader reads it: the texts of
// the writer's patterns, the grouped ones, and the texts that show no number.
TEST(SampleRecordValues, TheNumberATextShowsIsTheNumberReadersOne) {
  for (const char* text : {"12.50", " 12.50", "-12.50 ", "+5", "5.", ".5", "-.5", "2,480", "1,234,567.25", "-2,480",
                           "1,", "0.00", "-0.00", "000.000", "0.1", "0.30000000000000004", "123456789012345678901",
                           "1e5", "1.5E+03", "&H1F", "\t7"}) {
    const QString t = QString::fromLatin1(text);
    const QVariant shown = records::NumberShown(t);
    ASSERT_FALSE(shown.isNull()) << text;
    const double expected = rt::CDblText(t);
    // The bits are compared because == treats -0.0 and 0.0 as equal, and the sign of "-0.00" would
    // go unchecked.
    EXPECT_EQ(std::bit_cast<quint64>(shown.toDouble()), std::bit_cast<quint64>(expected)) << text;
  }
  // A blank text gives NULL, while a text that has characters but no readable number throws.
  for (const char* text : {"", "   "}) EXPECT_TRUE(records::NumberShown(QString::fromLatin1(text)).isNull()) << text;
  for (const char* text : {".", "1,2x", ",5"})
    EXPECT_THROW(records::NumberShown(QString::fromLatin1(text)), rt::RuntimeError) << text;
}

// A form kept from the press before serves only the same value and the same pattern: a
// buffer that holds another pattern at the same place is formatted anew, and so is -0.
TEST(SampleRecordValues, AKeptFormIsTheOneOfTheValueAndThePatternItHoldsNow) {
  // The address stays the same while the content changes, so a cache that compares pointers alone
  // would return the form of the previous pattern. The last round goes back to the first pattern.
  char pattern[16];
  for (const char* now : {"0.00", "###,###", "#0.0000", "0.00"}) {
    std::strcpy(pattern, now);
    // The repeated 2.5 and 0.0 allow a kept form to be used, and 2.505 is close enough to 2.5 to
    // reveal a loose comparison. -0.0 stands before 0.0 because the two are equal under == but
    // differ in their bits.
    for (const double v : {2.5, 2.5, 2.505, -0.0, 0.0, 0.0, 2480.0, -1.25}) {
      EXPECT_EQ(records::FormattedText(v, pattern), rt::Format(v, now)) << now << " " << v;
      const QVariant shown = records::Formatted(v, pattern);
      const QVariant expected = records::NumberShown(rt::Format(v, now));
      // A pattern can produce a text without a number, in which case both sides must be NULL and
      // there are no bits to compare.
      ASSERT_EQ(shown.isNull(), expected.isNull()) << now << " " << v;
      if (!expected.isNull())
        EXPECT_EQ(std::bit_cast<quint64>(shown.toDouble()), std::bit_cast<quint64>(expected.toDouble()))
            << now << " " << v;
    }
  }
}

}  // namespace
