// The marked experiments as conditions, the record source handed to the analysis, the cell
// and note updates, and the column help.
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Paths.h"
#include "database/dataview/DataViewHelp.h"
#include "database/dataview/DataViewSelection.h"
#include "support/Fixture.h"

namespace {

using dataview::MarkedRow;

// A fixed day at ten o'clock plus some minutes, so the expected texts do not depend on the clock.
QDateTime At(int minutes) { return QDateTime(QDate(2026, 3, 4), QTime(10, 0)).addSecs(60 * minutes); }

// A negative experiment number makes a row of a sample without experiments: its experiment key
// stays invalid and the date cell empty.
MarkedRow Row(double id, int sample, int experiment, const QString& shown = "x") {
  MarkedRow r;
  r.keys.systemId = id;
  r.keys.sampleDate = At(sample);
  if (experiment >= 0) r.keys.experimentDate = At(experiment);
  r.shownExperimentDate = experiment >= 0 ? shown : QString();
  return r;
}

// Four marked rows reduce to three experiment keys and two sample keys. A key is the System ID
// together with the date, so equal timestamps on two systems stay apart.
TEST(DataViewSelection, OneTermADistinctKeyInRowOrderAndTheTopRowFirst) {
  // Two rows of one experiment, a second experiment of the same sample, and the same
  // timestamp on another system.
  const auto s = dataview::BuildSelection(
      {Row(1, 0, 10, "late"), Row(1, 0, 10, "late"), Row(1, 0, 5, "early"), Row(2, 0, 10, "other")});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->firstExperiment, "late") << "the top-most row, not the earliest experiment";
  // Every key in one bound text, however many are marked.
  EXPECT_EQ(s->experiments.sql, " WHERE (\"Experiments\".\"System ID\", \"Experiments\".\"Experiment Date\") IN "
                                "(SELECT value ->> 0, value ->> 1 FROM json_each(?))");
  // One key as a JSON pair, with the System ID written to one decimal: system 1 gives [1.0,"..."]
  // with the date text as stored.
  const auto key = [](double id, int minutes) {
    return "[" + QString::number(id, 'f', 1) + ",\"" + db::DateText(At(minutes)) + "\"]";
  };
  // The values hold a single text, a JSON array of all keys, so the statement keeps one ? however
  // many rows are marked. The keys follow the rows, with minute 10 before minute 5, and are not
  // sorted by date.
  EXPECT_EQ(s->experiments.values, QVariantList{"[" + key(1, 10) + "," + key(1, 5) + "," + key(2, 10) + "]"});
  EXPECT_EQ(s->experiments.keys, 3);
  EXPECT_TRUE(s->measurements.sql.contains("\"Measurements\".\"Experiment Date\") IN"));
  // Measurements carry the System ID and date of their experiment, so the same key text selects
  // from both tables.
  EXPECT_EQ(s->measurements.values, s->experiments.values);
  // Samples are keyed by Sample Date instead, and both experiments of system 1 share one sample.
  EXPECT_EQ(s->samples.values, QVariantList{"[" + key(1, 0) + "," + key(2, 0) + "]"});
}

TEST(DataViewSelection, RowsWithoutAnExperimentSelectNothing) {
  EXPECT_FALSE(dataview::BuildSelection({}));
  EXPECT_FALSE(dataview::BuildSelection({Row(1, 0, -1)})) << "a sample without experiments";
  // The key still holds a valid experiment date here. The empty cell text alone is enough to leave
  // the row out.
  MarkedRow blank = Row(1, 0, 3);
  blank.shownExperimentDate.clear();
  EXPECT_FALSE(dataview::BuildSelection({blank})) << "an empty date cell";
}

class DataViewSelectionDb : public AppTest {};

// The selection's conditions are turned into one joined record source, which is then run against a
// real file to check its rows, its order and its composed texts.
TEST_F(DataViewSelectionDb, TheAnalysisSourceReadsTheMarkedMeasurementsInDateOrder) {
  const QString path = paths::DataFolder() + "sel.mdb";
  db::Connection c(path, db::Connection::CreateNew);
  dbschema::CreateSchema(c, false);
  // Both systems get the same timestamps throughout, so only the System ID can tell their records
  // apart.
  for (double id : {1.0, 2.0}) {
    db::InsertRow(c, "Samples", {"System ID", "Sample Date", "wtf", "Dispersed Phase", "Medium"},
                  {id, db::DateText(At(0)), 10.0, "Silica", "Water"});
    db::InsertRow(c, "Experiments", {"System ID", "Sample Date", "Experiment Date"},
                  {id, db::DateText(At(0)), db::DateText(At(10))});
    // Stored out of order, so the date order checked below has to come from the query.
    for (int m : {3, 1, 2})
      db::InsertRow(c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "pH"},
                    {id, db::DateText(At(10)), db::DateText(At(10 + m)), 7.25});
  }
  const auto s = dataview::BuildSelection({Row(1, 0, 10)});
  ASSERT_TRUE(s);
  const dbaccess::RecordSource source = dataview::AnalysisRecordSource(*s);
  const auto rows = c.rows(source.sql, source.values);
  ASSERT_EQ(rows.size(), 3u) << "the other system's equal timestamp is not taken";
  QStringList names;
  for (int k = 0; k < rows[0].count(); ++k) names << rows[0].fieldName(k);
  // removeDuplicates returns how many names it removed. A fifth repeated name would make a lookup
  // by field name ambiguous, since QSqlRecord answers with the first match.
  EXPECT_EQ(names.removeDuplicates(), 4) << "only wtf, Dispersed Phase, Medium and Sample id repeat the leading items";
  // Composed from wtf, Dispersed Phase and Medium; the stored 10.0 appears without decimals.
  EXPECT_EQ(rows[0].value("SampleTxt").toString(), "10% Silica in Water");
  EXPECT_EQ(rows[0].value("MeasTxt").toString(), "pH = 7.25");
  EXPECT_EQ(rows[0].value("ExpTxt").toString(), "pH Titration");
  // The measurements lie 1, 2 and 3 minutes after the experiment at minute 10, hence 11 + k.
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(db::ParseDateText(rows[size_t(k)].value("Measurement Date").toString()), At(11 + k));
  // Both systems, a system id that is no whole number among them, and a key of neither.
  db::InsertRow(c, "Samples", {"System ID", "Sample Date"}, {2.5, db::DateText(At(0))});
  db::InsertRow(c, "Experiments", {"System ID", "Sample Date", "Experiment Date"}, {2.5, db::DateText(At(0)), db::DateText(At(10))});
  db::InsertRow(c, "Measurements", {"System ID", "Experiment Date", "Measurement Date"},
                {2.5, db::DateText(At(10)), db::DateText(At(20))});
  // System 3 has no records, so its key matches nothing and does no harm to the others.
  const auto all = dataview::BuildSelection({Row(1, 0, 10), Row(2, 0, 10), Row(2.5, 0, 10), Row(3, 0, 10)});
  ASSERT_TRUE(all);
  const dbaccess::RecordSource both = dataview::AnalysisRecordSource(*all);
  // Three measurements each for systems 1 and 2 and one for system 2.5 make seven.
  EXPECT_EQ(c.rows(both.sql, both.values).size(), 7u);
  // The condition starts with a blank and WHERE, so it can be appended directly to a plain SELECT.
  EXPECT_EQ(c.rows("SELECT * FROM \"Samples\"" + all->samples.sql, all->samples.values).size(), 3u);
}

// Measurements of one moment on several systems come in the order of their keys, whatever
// order they were stored in, and each row carries its own experiment's and sample's fields.
TEST_F(DataViewSelectionDb, EqualMeasurementDatesComeInKeyOrderWithTheirOwnParents) {
  const QString path = paths::DataFolder() + "ties.mdb";
  db::Connection c(path, db::Connection::CreateNew);
  dbschema::CreateSchema(c, false);
  // Medium holds the system's own number as text, which lets each joined row show whether it
  // received the right sample.
  for (double id : {3.0, 1.0, 2.0}) {
    db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Medium"}, {id, db::DateText(At(0)), QString::number(id)});
    // The measurement falls at minute 30 - e, so the later experiment has the earlier measurement:
    // experiment 20 is measured at minute 10 and experiment 10 at minute 20. Sorting by experiment
    // date would give another order.
    for (int e : {20, 10}) {
      db::InsertRow(c, "Experiments", {"System ID", "Sample Date", "Experiment Date"},
                    {id, db::DateText(At(0)), db::DateText(At(e))});
      db::InsertRow(c, "Measurements", {"System ID", "Experiment Date", "Measurement Date"},
                    {id, db::DateText(At(e)), db::DateText(At(30 - e))});
    }
  }
  // The marking order differs from both the storing order and the expected order, so neither can
  // produce the result by chance.
  std::vector<MarkedRow> marked;
  for (double id : {2.0, 3.0, 1.0})
    for (int e : {10, 20}) marked.push_back(Row(id, 0, e));
  const auto s = dataview::BuildSelection(marked);
  ASSERT_TRUE(s);
  const dbaccess::RecordSource source = dataview::AnalysisRecordSource(*s);
  const auto rows = c.rows(source.sql, source.values);
  ASSERT_EQ(rows.size(), 6u);
  QStringList got;
  for (const QSqlRecord& r : rows) {
    // System ID occurs in more than one of the joined tables, so the measurement's own is read
    // under its qualified name.
    EXPECT_EQ(r.value("Medium").toString(), QString::number(r.value("measurements.System ID").toDouble()));
    got << QString::number(r.value("measurements.System ID").toDouble()) + "@" +
               QString::number(db::ParseDateText(r.value("Measurement Date").toString()).time().minute());
  }
  // The measurement date decides first and the System ID breaks ties: all three systems at minute
  // 10, then all three at minute 20.
  EXPECT_EQ(got, QStringList({"1@10", "2@10", "3@10", "1@20", "2@20", "3@20"}));
}

// The numbers are grid columns and the field is the database name, not the heading: column 2 shows
// "wt%" but writes "wtf". Column 117 is measurement 14 + 103, the only editable one among the
// measurements tried here.
TEST(DataViewEditing, TheEditableCellsAndWhatTheyTake) {
  const struct {
    int col;
    const char* field;
    bool number;
    int length;
  } cases[] = {{2, "wtf", true, 24},           {3, "Dispersed Phase", false, 50},        {4, "wtf extra", true, 24},
               {5, "Extra Dispersed Phase", false, 50}, {6, "Medium", false, 50}, {9, "Chemical name", false, 24},
               {117, "Weight_Fraction", true, 24}};
  for (const auto& c : cases) {
    const auto f = dataview::EditableField(c.col);
    ASSERT_TRUE(f) << c.col;
    EXPECT_EQ(f->field, c.field);
    EXPECT_EQ(f->number, c.number) << c.col;
    EXPECT_EQ(f->maxLength, c.length) << c.col;
  }
  // Includes both neighbours of column 117, so a shift of the numbering by one is caught.
  for (int col : {0, 1, 7, 8, 10, 13, 14, 116, 118, 130}) EXPECT_FALSE(dataview::EditableField(col)) << col;
  const struct {
    const char* text;
    std::optional<double> value;
  } numbers[] = {{"12.5", 12.5}, {" 3 ", 3.0}, {"1e-3", 0.001}, {"12,5", std::nullopt}, {"12.5x", std::nullopt},
                 {"", std::nullopt}, {"abc", std::nullopt}, {"inf", std::nullopt}};
  // The entire text must be a number, apart from blanks around it; fractions are allowed. This is
  // stricter than FormatCell, which accepts trailing text: "12.5x" is refused here. A decimal
  // comma, empty text and infinity give no value.
  for (const auto& n : numbers) EXPECT_EQ(dataview::WholeNumber(n.text), n.value) << n.text;
  // An emptied note is stored as a single blank, not as an empty text.
  EXPECT_EQ(dataview::StoredNote(""), " ");
  // A note gets the mark "!" and two blanks in front unless it already starts with "!", so saving
  // a marked note again does not add a second mark.
  EXPECT_EQ(dataview::StoredNote("late"), "!  late");
  EXPECT_EQ(dataview::StoredNote("!marked"), "!marked");
}

// Help is looked up by grid column. The heading comes first, padded with blanks, and the field
// name follows in brackets where it differs: Cvi is stored as C1, while A1 has the same name in
// both and shows no brackets.
TEST(DataViewHelp, FixedTextsWordForWordAndEveryColumnKeyed) {
  EXPECT_EQ(dataview::ColumnHelp(1), "Sample date for this sample");
  EXPECT_EQ(dataview::ColumnHelp(10), "Experiment Date     Date and time at which this experiment was started.");
  EXPECT_EQ(dataview::ColumnHelp(18), "Cvi         [C1]   Measured Colloid Vibration Current for this measurement");
  EXPECT_EQ(dataview::ColumnHelp(119), "aStrat [E16]     Analysis Strategy");
  // The attenuation columns start at grid column 69, which is measurement 55. Their ordinals need
  // the right ending, including 21st for A21 at column 89.
  EXPECT_EQ(dataview::ColumnHelp(69), "A1             Attenuation at 1st frequency, db/cm/MHz");
  EXPECT_EQ(dataview::ColumnHelp(70), "A2             Attenuation at 2nd frequency, db/cm/MHz");
  EXPECT_EQ(dataview::ColumnHelp(71), "A3             Attenuation at 3rd frequency, db/cm/MHz");
  EXPECT_EQ(dataview::ColumnHelp(72), "A4             Attenuation at 4th frequency, db/cm/MHz");
  EXPECT_EQ(dataview::ColumnHelp(89), "A21            Attenuation at 21st frequency, db/cm/MHz");
  // The leading column and a number past the last column, 130, both give an empty text and no
  // error.
  EXPECT_EQ(dataview::ColumnHelp(0), "");
  EXPECT_EQ(dataview::ColumnHelp(131), "");
  EXPECT_TRUE(dataview::ColumnHelp(21).startsWith("zpMW        [K15]  ")) << dataview::ColumnHelp(21).toStdString();
  EXPECT_TRUE(dataview::ColumnHelp(56).startsWith("w_3         [SQR(D85/D16)] "));
  for (int col = 1; col <= 130; ++col) {
    const QString h = dataview::ColumnHelp(col);
    // A column without a text of its own would give an empty or very short help and fail here.
    EXPECT_GT(h.size(), 20) << col;
    // Two blanks before a full stop would betray a text joined around an empty part.
    EXPECT_FALSE(h.contains("  .")) << col;
  }
}

}  // namespace
