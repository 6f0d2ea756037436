/*
 * Builds a small database file with awkward values in it and checks that db::RowReader gives the
 * same rows as QSqlQuery. One test runs each statement through both readers into a Read and
 * compares names, values, cells and null flags. Another compares RowReader with itself: fields
 * fetched as a run against the same fields fetched singly. The last covers field numbers outside
 * the row and statements that fail. The fixture writes the file before each test, and the tests
 * open it read-only.
 */
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/DatabaseTestSupport.h"
#include "db/RowReader.h"
#include "platform/RuntimeError.h"

namespace {

// Every row of a statement as QSqlQuery gives it, and as the row reader does.
struct Read {
  QStringList names;
  // Outer index is the row, inner index the field. The two differ only at a Null: values keeps
  // what value() returned for it, cells holds an invalid QVariant.
  std::vector<QVariantList> values, cells;
  std::vector<std::vector<bool>> nulls;
};

// The reference side of the comparison. It never touches RowReader, so an error there cannot hide
// in both results.
Read ByQuery(db::Connection& c, const QString& sql, const QVariantList& params) {
  Read r;
  QSqlQuery q = c.exec(sql, params);
  for (int k = 0; k < q.record().count(); ++k) r.names << q.record().fieldName(k);
  while (q.next()) {
    QVariantList values, cells;
    std::vector<bool> nulls;
    for (int k = 0; k < r.names.size(); ++k) {
      values << q.value(k);
      cells << (q.isNull(k) ? QVariant() : q.value(k));
      nulls.push_back(q.isNull(k));
    }
    r.values.push_back(values);
    r.cells.push_back(cells);
    r.nulls.push_back(nulls);
  }
  return r;
}

// Kept step for step like ByQuery, so any difference between the two results comes from the
// reader. The names are taken before the first next(), which means the record has to be known even
// when no row follows.
Read ByReader(db::Connection& c, const QString& sql, const QVariantList& params) {
  Read r;
  db::RowReader q(c, sql, params);
  for (int k = 0; k < q.record().count(); ++k) r.names << q.record().fieldName(k);
  EXPECT_EQ(q.count(), r.names.size());
  while (q.next()) {
    QVariantList values, cells;
    std::vector<bool> nulls;
    for (int k = 0; k < q.count(); ++k) {
      values << q.value(k);
      cells << q.cell(k);
      nulls.push_back(q.isNull(k));
    }
    r.values.push_back(values);
    r.cells.push_back(cells);
    r.nulls.push_back(nulls);
  }
  EXPECT_FALSE(q.next()) << "stays at its end";
  return r;
}

// Equal values of equal types: a number that came as a text, or a Null as another type,
// would read the same to == yet show otherwise.
void ExpectSame(const QVariantList& a, const QVariantList& b, const QString& where) {
  // Stops this helper before the loop could index past the shorter list. The calling test goes on,
  // since a fatal assertion only leaves the function it stands in.
  ASSERT_EQ(a.size(), b.size()) << where.toStdString();
  for (qsizetype k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].metaType(), b[k].metaType()) << where.toStdString() << " field " << k;
    EXPECT_EQ(a[k].isNull(), b[k].isNull()) << where.toStdString() << " field " << k;
    EXPECT_EQ(a[k], b[k]) << where.toStdString() << " field " << k << ": " << a[k].toString().toStdString();
  }
}

// googletest makes a new fixture for each test, so every test gets its own folder and a freshly
// filled file.
class RowReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.path() + "/rows.mdb";
    auto c = NewSchemaDatabase(path);
    const QDateTime when(QDate(2024, 3, 31), QTime(2, 30, 0));
    // Covers quotes and a non-ASCII letter inside a text, an empty text beside a Null, and a real
    // with a fraction.
    db::InsertRow(*c, "Samples", {"System ID", "Sample Date", "Manufacturer", "Trade Name", "wtf", "wtf extra"},
                  {1.0, db::DateText(when), "Zoë's \"lab\"", "", 10.5, QVariant()});
    db::InsertRow(*c, "Samples", {"System ID", "Sample Date", "Manufacturer", "wtf"},
                  {2.0, db::DateText(when.addDays(1)), "  lead", 1e-300});
    db::InsertRow(*c, "Experiments", {"System ID", "Sample Date", "Experiment Date", "Notes"},
                  {1.0, db::DateText(when), db::DateText(when.addSecs(60)), QString(3000, u'n')});
    // Five rows one second apart, from 02:32:00 to 02:32:04. Row 2 has no Temp, and the others
    // mostly have thirds, which show any loss of digits. The byte array needs its length of 3, as
    // its first byte is zero and would otherwise end it.
    for (int m = 0; m < 5; ++m)
      db::InsertRow(*c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Rel", "Temp", "RawData"},
                    {1.0, db::DateText(when.addSecs(60)), db::DateText(when.addSecs(120 + m)), "00" + QString::number(m),
                     m == 2 ? QVariant() : QVariant(25.0 + m / 3.0), QByteArray("\0\1\2", 3)});
    // The column has no declared type, so SQLite stores each value in the class it came with
    // instead of converting it. One column can then change type from row to row.
    c->exec("CREATE TABLE \"Kinds\" (\"a\")");
    // The smallest 64-bit integer is written as a subtraction because its digits without the sign
    // do not fit a long long.
    for (const QVariant& v : QVariantList{qlonglong(-9223372036854775807LL - 1), 7, 0.1, QString(), QString("7"),
                                          QByteArray(), QByteArray("x"), QVariant()})
      c->exec("INSERT INTO \"Kinds\" VALUES (?)", {v});
  }
  // Deletes the folder when the fixture is destroyed, which is after the test's own connections
  // and readers have gone.
  QTemporaryDir dir;
  QString path;
};

TEST_F(RowReaderTest, GivesEveryFieldOfEveryRowAsTheDriverDoes) {
  db::Connection c(path, db::Connection::ReadOnly);
  const struct {
    QString sql;
    QVariantList params;
    // The expected count is spelled out because two readers that both returned nothing would
    // otherwise agree. For the bound date 02:32:02 the strict comparison leaves the rows at :03
    // and :04, hence 2.
    int rows;
  } cases[] = {
      {"SELECT * FROM \"Samples\" ORDER BY \"Sample Date\"", {}, 2},
      {"SELECT * FROM \"Experiments\"", {}, 1},
      {"SELECT * FROM \"Measurements\" ORDER BY \"Measurement Date\"", {}, 5},
      {"SELECT \"a\", typeof(\"a\"), \"a\" || '' FROM \"Kinds\" ORDER BY rowid", {}, 8},
      {"SELECT \"Measurements\".\"Temp\" * 2 AS \"T\", ? AS \"bound\", ? AS \"text\" FROM \"Measurements\" WHERE "
       "\"Measurement Date\" > ?",
       {2.5, QString("it's"), "2024-03-31 02:32:02"},
       2},
      {"SELECT * FROM \"Samples\" WHERE \"System ID\" = ?", {9.0}, 0},
      {"SELECT 1 AS \"one\"", {}, 1},
  };
  for (const auto& k : cases) {
    const Read a = ByQuery(c, k.sql, k.params), b = ByReader(c, k.sql, k.params);
    EXPECT_EQ(a.names, b.names) << k.sql.toStdString();
    ASSERT_EQ(int(b.values.size()), k.rows) << k.sql.toStdString();
    ASSERT_EQ(a.values.size(), b.values.size()) << k.sql.toStdString();
    for (size_t r = 0; r < a.values.size(); ++r) {
      const QString where = k.sql + " row " + QString::number(r);
      ExpectSame(a.values[r], b.values[r], where);
      ExpectSame(a.cells[r], b.cells[r], where + " (cells)");
      EXPECT_EQ(a.nulls[r], b.nulls[r]) << where.toStdString();
    }
  }
}

// A run of fields read at once is each field as read alone: whole rows and parts of them,
// rows of a compound statement (each arm's row lies elsewhere in the engine) among them.
TEST_F(RowReaderTest, ARunOfFieldsIsEachFieldReadAlone) {
  db::Connection c(path, db::Connection::ReadOnly);
  const QString cases[] = {
      "SELECT * FROM \"Measurements\" ORDER BY \"Measurement Date\"",
      "SELECT * FROM \"Samples\" ORDER BY \"Sample Date\"",
      "SELECT \"a\", typeof(\"a\"), 'constant', \"a\" || '' FROM \"Kinds\" ORDER BY rowid",
      "SELECT \"Rel\", \"Temp\", 1, NULL FROM \"Measurements\" UNION ALL SELECT 'x', 2.5, \"a\", \"a\" FROM "
      "\"Kinds\" UNION ALL SELECT \"Manufacturer\", \"wtf\", NULL, 'y' FROM \"Samples\"",
      "SELECT 1 AS \"one\"",
  };
  // Compares just the members that belong to the kind. Reals are compared exactly, since both
  // sides come from the same stored value.
  const auto same = [](const db::RowReader::Field& a, const db::RowReader::Field& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case db::RowReader::Field::Null: return true;
      case db::RowReader::Field::Int:
      case db::RowReader::Field::Int32: return a.whole == b.whole;
      case db::RowReader::Field::Real: return a.real == b.real;
      case db::RowReader::Field::Text: return a.text == b.text && a.bytes == b.bytes;
      case db::RowReader::Field::Blob: return a.bytes == b.bytes;
    }
    return false;
  };
  for (const QString& sql : cases) {
    db::RowReader q(c, sql);
    const int n = q.count();
    int rows = 0;
    while (q.next()) {
      ASSERT_TRUE(q.direct()) << sql.toStdString();
      for (const auto form : {db::RowReader::TextAsUtf16, db::RowReader::TextBytes}) {
        std::vector<db::RowReader::Field> alone;
        for (int k = 0; k < n; ++k) alone.push_back(q.field(k, form));
        // With n = 4 the runs are fields 0-3, 0, 3, 1-3 and 2-3. With n = 1 the fourth becomes {1,
        // 0}, an empty run, and is skipped below.
        const std::pair<int, int> runs[] = {{0, n}, {0, 1}, {n - 1, 1}, {1, n - 1}, {n / 2, n - n / 2}};
        for (const auto& [first, count] : runs) {
          if (count < 1 || first + count > n) continue;
          std::vector<db::RowReader::Field> run(static_cast<size_t>(count));
          q.fields(first, count, run.data(), form);
          for (int k = 0; k < count; ++k)
            EXPECT_TRUE(same(run[size_t(k)], alone[size_t(first + k)]))
                << sql.toStdString() << " row " << rows << " field " << first + k << " of a run from " << first;
        }
      }
      ++rows;
    }
    // Without a row the loop above compares nothing, and the statement would pass unseen.
    EXPECT_GT(rows, 0) << sql.toStdString();
  }
}

TEST_F(RowReaderTest, AFieldOutsideTheRowIsNoValueAndAFailingStepRaises) {
  db::Connection c(path, db::Connection::ReadOnly);
  {
    db::RowReader q(c, "SELECT \"Rel\" FROM \"Measurements\"");
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(1).isValid());
    EXPECT_FALSE(q.cell(-1).isValid());
  }
  // The smallest whole number has no absolute value: its row fails, after the rows before it.
  db::RowReader q(c, "SELECT abs(\"a\") FROM \"Kinds\" WHERE typeof(\"a\") = 'integer' ORDER BY rowid DESC");
  // Kinds holds two integers, and descending rowid puts 7 before the smallest one. The first step
  // therefore succeeds and the second makes abs() overflow.
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0), QVariant(qlonglong(7)));
  try {
    q.next();
    ADD_FAILURE() << "a failing row read as the end";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.number(), rt::ErrDatabase);
    EXPECT_TRUE(e.description().contains("overflow")) << e.description().toStdString();
  }
  // After the error the reader stays at its end and does not raise again.
  EXPECT_FALSE(q.next());
  EXPECT_THROW(db::RowReader(c, "SELECT * FROM \"No such table\""), rt::RuntimeError) << "its statement fails to run";
}

}  // namespace
