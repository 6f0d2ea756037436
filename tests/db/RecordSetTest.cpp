#include <QFile>
#include <QSqlField>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "db/DataAccess.h"
#include "db/Database.h"
#include "db/DatabaseTestSupport.h"
#include "db/RecordSet.h"
#include "db/RowsByRowid.h"
#include "platform/RuntimeError.h"

namespace {

// The error number a call raises, 0 for none.
template <class F>
int ErrorNumber(F&& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

class RecordSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.path() + "/materials.mdb";
    auto c = NewSchemaDatabase(path);
    for (const char* name : {"Water", "Oil", "~Liquid"})
      db::InsertRow(*c, "Materials", {"Name", "Freezing Tr", "Boiling  Tr"}, {name, 0, 100});
  }
  QTemporaryDir dir;
  QString path;
};

TEST_F(RecordSetTest, WalksTheRowsOfItsQueryAndNamesItsFailures) {
  db::RecordSet rs;
  const dbaccess::MaterialQuery q = dbaccess::MaterialsInStateQuery(25, dbaccess::MaterialState::Liquid, false);
  rs.setQuery(q.sql, q.params);
  rs.refresh(path);
  QStringList names;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) names << rs.field("name").toString();
  EXPECT_EQ(names, (QStringList{"Water", "Oil", "~Liquid"})) << "table order, prototypes included";
  try {
    rs.field("Name");
    ADD_FAILURE() << "read past the last row";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.number(), db::ErrNoCurrentRecord);
  }
  rs.moveFirst();
  try {
    rs.field("No such field");
    ADD_FAILURE() << "read a missing field";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.number(), db::ErrItemNotFound);
  }
  const dbaccess::MaterialQuery byName = dbaccess::MaterialByNameQuery("water");
  rs.setQuery(byName.sql, byName.params);
  rs.refresh(path);
  EXPECT_EQ(rs.recordCount(), 1) << "names compare without regard to case";
  // A refresh that fails leaves no rows of the earlier query behind.
  EXPECT_THROW(rs.refresh(dir.path() + "/missing.mdb"), rt::RuntimeError);
  EXPECT_EQ(rs.recordCount(), 0);
  EXPECT_TRUE(rs.eof() && rs.bof());
}

TEST_F(RecordSetTest, FieldsByPositionAreKnownForAnEmptyResultAndTheFirstOfANameWins) {
  db::RecordSet rs;
  rs.setQuery("SELECT \"Name\", \"Rank\" AS \"name\", \"Freezing Tr\" FROM \"Materials\" WHERE \"Name\" = ?", {"none"});
  rs.refresh(path);
  EXPECT_EQ(rs.recordCount(), 0);
  EXPECT_EQ(rs.fieldNames(), (QStringList{"Name", "name", "Freezing Tr"}));
  EXPECT_EQ(rs.fieldCount(), 3);
  EXPECT_EQ(rs.fieldIndex("FREEZING tr"), 2);
  EXPECT_EQ(rs.fieldIndex("NAME"), 0);
  EXPECT_EQ(rs.fieldIndex("Rank"), -1);
  EXPECT_EQ(ErrorNumber([&] { rs.moveLast(); }), db::ErrNoCurrentRecord);
  EXPECT_EQ(ErrorNumber([&] { rs.field(0); }), db::ErrNoCurrentRecord);
  EXPECT_EQ(ErrorNumber([&] { rs.fieldName(3); }), db::ErrItemNotFound);
  rs.setQuery("SELECT \"Name\", 7 AS \"NAME\" FROM \"Materials\" ORDER BY rowid");
  rs.refresh(path);
  rs.moveLast();
  EXPECT_EQ(rs.field("name").toString(), "~Liquid") << "the first field of a name";
  EXPECT_EQ(rs.field(1).toInt(), 7);
  EXPECT_EQ(ErrorNumber([&] { rs.field(2); }), db::ErrItemNotFound);
  EXPECT_EQ(ErrorNumber([&] { rs.field(-1); }), db::ErrItemNotFound);
  rs.moveNext();
  EXPECT_TRUE(rs.eof());
  EXPECT_EQ(rs.rowAt(0).value(0).toString(), "Water") << "a grid reads any row";
}

TEST_F(RecordSetTest, AWalkReadsTheValuesInPlaceAndACopyKeepsTheRowsItWasTaken) {
  db::RecordSet rs;
  rs.setQuery("SELECT \"Name\", \"Freezing Tr\", NULL AS \"None\" FROM \"Materials\" ORDER BY rowid");
  rs.refresh(path);
  ASSERT_EQ(rs.recordCount(), 3);
  for (int r = 0; r < 3; ++r)
    for (int f = 0; f < 3; ++f) {
      SCOPED_TRACE(QString("row %1 field %2").arg(r).arg(f).toStdString());
      EXPECT_EQ(rs.valueAt(r, f), rs.rowAt(r).value(f));
      EXPECT_EQ(rs.valueAt(r, f).isNull(), f == 2);
    }
  EXPECT_EQ(ErrorNumber([&] { rs.valueAt(3, 0); }), db::ErrNoCurrentRecord);
  EXPECT_EQ(ErrorNumber([&] { rs.valueAt(-1, 0); }), db::ErrNoCurrentRecord);
  EXPECT_EQ(ErrorNumber([&] { rs.valueAt(0, 3); }), db::ErrItemNotFound);
  const db::RecordSet taken = rs;
  rs.refresh(path);
  EXPECT_TRUE(rs.sameRows(taken)) << "a second read of the same rows";
  {
    db::Connection c(path);
    db::InsertRow(c, "Materials", {"Name", "Freezing Tr", "Boiling  Tr"}, {"Glycol", -13, 197});
  }
  rs.refresh(path);
  EXPECT_FALSE(rs.sameRows(taken));
  EXPECT_EQ(rs.recordCount(), 4);
  ASSERT_EQ(taken.recordCount(), 3) << "the copy keeps its rows";
  EXPECT_EQ(taken.valueAt(2, 0).toString(), "~Liquid");
  EXPECT_EQ(taken.rowAt(0).value("Name").toString(), "Water");
  rs.setQuery("SELECT \"Name\" AS \"Other\", \"Freezing Tr\", NULL AS \"None\" FROM \"Materials\" WHERE rowid <= 3");
  rs.refresh(path);
  EXPECT_FALSE(rs.sameRows(taken)) << "the same values under other names";
}

TEST_F(RecordSetTest, NewRowCollectsItsFieldsAndIsStoredWholeOrNotAtAll) {
  db::Connection c(path);
  db::RecordSet rs;
  auto number = [](auto&& f) {
    try {
      f();
    } catch (const rt::RuntimeError& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(ErrorNumber([&] { rs.setValue("Name", "x"); }), db::ErrUpdateWithoutAddNew);
  rs.addNew(c, "materials");
  rs.setValue("Name", "Glycerol");
  rs.setValue("Rank", 4);
  rs.setValue("name", "Ethanol");  // a later write of a field replaces the earlier one
  EXPECT_EQ(rs.writtenFields(), (QStringList{"Name", "Rank"}));
  EXPECT_TRUE(rs.value("Boiling  Tr").isNull());
  EXPECT_EQ(ErrorNumber([&] { rs.setValue("No such field", 1); }), db::ErrItemNotFound);
  rs.update(c);
  EXPECT_FALSE(rs.adding());
  EXPECT_EQ(rs.field("Name").toString(), "Ethanol") << "the record set stands on the stored row";
  EXPECT_EQ(rs.field("Standard").toInt(), 0) << "as the database keeps it, defaults included";
  // A row the database refuses stays begun, and nothing of it is stored.
  rs.addNew(c, "Materials");
  rs.setValue("Name", "Water");
  EXPECT_THROW(rs.update(c), rt::RuntimeError);
  EXPECT_TRUE(rs.adding());
  EXPECT_EQ(c.scalar("SELECT count(*) FROM Materials").toInt(), 4);
  rs.cancelUpdate();
  EXPECT_EQ(ErrorNumber([&] { rs.update(c); }), db::ErrUpdateWithoutAddNew);
}

// The field look-up kept from row to row belongs to one table: a row of another table takes
// that table's fields and refuses the first one's.
TEST_F(RecordSetTest, ARowOfAnotherTableTakesThatTablesFields) {
  db::Connection c(path);
  db::RecordSet rs;
  rs.addNew(c, "Materials");
  rs.setValue("NAME", "Glycerol");
  rs.update(c);
  rs.addNew(c, "Samples");
  EXPECT_THROW(rs.setValue("Boiling  Tr", 1), rt::RuntimeError);
  rs.setValue("system id", 7);
  rs.setValue("Sample Date", "2026-03-14 09:00:00");
  rs.update(c);
  EXPECT_EQ(rs.field("System ID").toInt(), 7);
  rs.addNew(c, "Materials");
  rs.setValue("Rank", 3);  // other fields, another statement
  rs.setValue("Name", "Ethanol");
  rs.update(c);
  EXPECT_EQ(c.scalar("SELECT Rank FROM Materials WHERE Name = 'Ethanol'").toInt(), 3);
  EXPECT_EQ(c.scalar("SELECT count(*) FROM Samples").toInt(), 1);
}

// A place found once serves every later row of the same table; another table's fields move
// the version on, and the place's writes fail as the name's would.
TEST_F(RecordSetTest, AFieldWrittenByItsPlaceIsTheFieldWrittenByItsName) {
  db::Connection c(path);
  db::RecordSet rs;
  rs.addNew(c, "Materials");
  const int name = rs.tableFieldIndex("name"), none = rs.tableFieldIndex("No such field");
  const quint64 version = rs.fieldsVersion();
  ASSERT_GE(name, 0);
  EXPECT_EQ(none, -1);
  rs.setValue(name, "name", "Glycerol");
  EXPECT_EQ(rs.value("Name").toString(), "Glycerol");
  EXPECT_EQ(rs.value(name).toString(), "Glycerol");
  EXPECT_EQ(rs.writtenFields(), QStringList{"name"}) << "the field as the caller wrote it";
  EXPECT_EQ(ErrorNumber([&] { rs.setValue(none, "No such field", 1); }), db::ErrItemNotFound);
  EXPECT_EQ(ErrorNumber([&] { rs.value(1000); }), db::ErrItemNotFound);
  rs.update(c);
  EXPECT_EQ(rs.field("Name").toString(), "Glycerol");
  EXPECT_EQ(ErrorNumber([&] { rs.setValue(name, "name", "x"); }), db::ErrUpdateWithoutAddNew);
  EXPECT_EQ(ErrorNumber([&] { rs.value(name); }), db::ErrUpdateWithoutAddNew);
  rs.addNew(c, "Materials");
  EXPECT_EQ(rs.fieldsVersion(), version) << "the same table keeps its places";
  rs.addNew(c, "Samples");
  EXPECT_NE(rs.fieldsVersion(), version);
  db::RecordSet other;
  other.addNew(c, "Materials");
  EXPECT_NE(other.fieldsVersion(), version) << "a version is never another record set's";
}

// A table of plain columns takes the row whole, Null where nothing was written; a table of
// the same name with a default in another file keeps its default for what is not written.
TEST_F(RecordSetTest, ARowStoredWholeLeavesWhatTheNamedColumnsWouldLeave) {
  const QString other = dir.path() + "/other.mdb";
  {
    db::Connection c(other, db::Connection::CreateNew);
    c.exec("CREATE TABLE \"Measurements\" (\"System ID\" DOUBLE, \"Temp\" DOUBLE DEFAULT 25, \"Rel\" TEXT)");
  }
  for (const QString& file : {path, other}) {
    SCOPED_TRACE(file.toStdString());
    db::Connection c(file);
    db::RecordSet rs;
    for (int k = 1; k <= 2; ++k) {
      rs.addNew(c, "Measurements");
      rs.setValue("System ID", k);
      if (k == 2) rs.setValue("Rel", "003");
      if (file == path) {
        rs.setValue("Experiment Date", "2026-03-14 09:00:00");
        rs.setValue("Measurement Date", QString("2026-03-14 09:0%1:00").arg(k));
      }
      rs.update(c);
      EXPECT_EQ(rs.field("System ID").toInt(), k);
    }
    const QString rows = c.scalar("SELECT group_concat(quote(\"System ID\") || '/' || quote(\"Temp\") || '/' || "
                                  "quote(\"Rel\"), ';') FROM (SELECT * FROM \"Measurements\" ORDER BY rowid)")
                             .toString();
    EXPECT_EQ(rows, file == path ? "1.0/NULL/NULL;2.0/NULL/'003'" : "1.0/25.0/NULL;2.0/25.0/'003'");
  }
}

// Row after row, the record set stands on the row stored last alone: the fields it wrote as
// written and the others Null, whichever the row before wrote; a copy keeps its own row.
TEST_F(RecordSetTest, EachRowStoredIsTheOnlyRowWhateverTheRowBeforeWrote) {
  db::Connection c(path);
  db::RecordSet rs;
  const QStringList rows[] = {{"Temp", "pH"}, {"pH", "Rel"}, {"Temp"}, {"Rel", "Temp", "pH"}, {}};
  std::optional<db::RecordSet> copy;
  for (int k = 0; k < int(std::size(rows)); ++k) {
    SCOPED_TRACE(k);
    rs.addNew(c, "Measurements");
    rs.setValue("System ID", k);
    rs.setValue("Experiment Date", "2026-03-14 09:00:00");
    rs.setValue("Measurement Date", QString("2026-03-14 09:0%1:00").arg(k));
    for (const QString& f : rows[k]) rs.setValue(f, f == "Rel" ? QVariant(QString("00%1").arg(k)) : QVariant(k + 0.5));
    rs.update(c);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("System ID").toInt(), k);
    for (const char* f : {"Temp", "pH", "Rel"}) {
      const QVariant v = rs.field(f);
      if (!rows[k].contains(f)) EXPECT_TRUE(v.isNull()) << f;
      else if (QString(f) == "Rel") EXPECT_EQ(v.toString(), QString("00%1").arg(k));
      else EXPECT_EQ(v.toDouble(), k + 0.5) << f;
    }
    if (k == 1) copy = rs;
  }
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->field("Rel").toString(), "001");
  EXPECT_TRUE(copy->field("Temp").isNull());
}

// Rows writing the same fields one after another, then others, then the same again: each
// row stored holds its own values, and Null where it wrote nothing.
TEST_F(RecordSetTest, RowsOfTheSameFieldsStoreTheirOwnValuesAndBlanks) {
  db::Connection c(path);
  db::RecordSet rs;
  const QStringList rows[] = {{"Temp", "pH"}, {"Temp", "pH"}, {"pH", "Temp"}, {"Temp"}, {"Temp"}, {"Temp", "pH"}};
  for (int k = 0; k < int(std::size(rows)); ++k) {
    SCOPED_TRACE(k);
    rs.addNew(c, "Measurements");
    rs.setValue("System ID", 7);
    rs.setValue("Experiment Date", "2026-03-14 10:00:00");
    rs.setValue("Measurement Date", QString("2026-03-14 10:0%1:00").arg(k));
    for (const QString& f : rows[k]) rs.setValue(f, f == "pH" ? k + 0.25 : k + 0.5);
    if (k == 4) rs.setValue("Temp", QVariant());
    rs.update(c);
    EXPECT_EQ(rs.field("Measurement Date").toString(), QString("2026-03-14 10:0%1:00").arg(k));
    EXPECT_EQ(rs.field("Temp").isNull(), k == 4);
    if (k != 4) EXPECT_EQ(rs.field("Temp").toDouble(), k + 0.5);
    if (rows[k].contains("pH")) EXPECT_EQ(rs.field("pH").toDouble(), k + 0.25);
    else EXPECT_TRUE(rs.field("pH").isNull());
    EXPECT_TRUE(rs.field("Rel").isNull());
  }
}

// A table read ahead of its first row gives that row what addNew alone gives it: each
// field found by its name, whatever its case or a dot in it, and the row read back by name.
TEST_F(RecordSetTest, ATableReadAheadStoresAndReadsItsFirstRowAsAddNewAlone) {
  const QString other = dir.path() + "/names.mdb";
  {
    db::Connection c(other, db::Connection::CreateNew);
    c.exec("CREATE TABLE \"T\" (\"id\" INTEGER, \"T.x\" TEXT, \"Ünit\" TEXT, \"MiXed\" DOUBLE, \"x\" TEXT)");
  }
  QStringList rows;
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "read ahead" : "addNew alone");
    db::Connection c(other);
    db::RecordSet rs;
    if (ahead) rs.prepare(c, "T");
    rs.addNew(c, "T");
    rs.setValue("id", ahead ? 2 : 1);
    rs.setValue("t.X", "dotted");
    rs.setValue("üNIT", "folded");
    rs.setValue("mixed", 1.5);
    rs.setValue("X", "plain");
    rs.update(c);
    EXPECT_EQ(rs.field("T.x").toString(), "dotted");
    EXPECT_EQ(rs.field("ÜNIT").toString(), "folded");
    EXPECT_EQ(rs.field("x").toString(), "plain");
    EXPECT_EQ(rs.field("MIXED").toDouble(), 1.5);
    rows << c.scalar("SELECT quote(\"T.x\") || quote(\"Ünit\") || quote(\"MiXed\") || quote(\"x\") FROM \"T\" "
                     "WHERE \"id\" = ?",
                     {ahead ? 2 : 1})
                .toString();
  }
  EXPECT_EQ(rows, QStringList({"'dotted''folded'1.5'plain'", "'dotted''folded'1.5'plain'"}));
}

// Rows found by their rowids, over more rows than a record set reads at once.
class RowsByRowidSetTest : public ::testing::Test {
 protected:
  static constexpr int kRows = 3000;
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.path() + "/rows.mdb";
    db::Connection c(path, db::Connection::CreateNew);
    c.exec("CREATE TABLE \"A\" (\"x\" INTEGER, \"t\" TEXT, \"r\" DOUBLE, \"g\" INTEGER)");
    c.exec("CREATE TABLE \"B\" (\"g\" INTEGER PRIMARY KEY, \"y\" TEXT, \"b\" BLOB)");
    db::Transaction tx(c);
    for (int g = 0; g < 7; ++g)
      c.run("INSERT INTO \"B\" VALUES (?, ?, ?)",
            {g, g == 3 ? QVariant() : QString("group %1").arg(g), QByteArray(g, 'b')});
    // Texts that repeat down their column, and Nulls among them.
    for (int x = 0; x < kRows; ++x)
      c.run("INSERT INTO \"A\" VALUES (?, ?, ?, ?)",
            {x, x % 5 == 0 ? QVariant() : QString("text %1").arg(x / 3), x * 0.5, x % 7});
    tx.commit();
    db::RowsByRowid q;
    q.items = "\"A\".\"x\" AS \"x\", \"A\".\"t\" AS \"t\", \"A\".\"r\" AS \"r\", \"B\".\"y\" AS \"y\", "
              "\"B\".\"b\" AS \"b\", \"A\".\"x\" * 2 AS \"twice\", NULL AS \"none\"";
    q.keys = "SELECT \"A\".rowid AS \"a row\", \"B\".rowid AS \"b row\" FROM \"A\" JOIN \"B\" USING (\"g\") "
             "WHERE \"A\".\"x\" >= ? ORDER BY \"A\".\"x\" DESC LIMIT -1";
    q.joins = {{"A", "a row"}, {"B", "b row"}};
    sql = q.sql();
  }
  // The same rows read whole at the refresh: a refresh on the caller's connection.
  db::RecordSet Whole() {
    db::RecordSet rs;
    rs.setQuery(sql, {0});
    db::Connection c(path, db::Connection::ReadOnly);
    rs.refresh(c);
    return rs;
  }
  db::RecordSet ByRowid() {
    db::RecordSet rs;
    rs.setQuery(sql, {0});
    rs.refresh(path);
    return rs;
  }
  QTemporaryDir dir;
  QString path, sql;
};

// Equal values of equal types.
testing::AssertionResult Same(const QVariant& a, const QVariant& b) {
  if (a.metaType() == b.metaType() && a == b) return testing::AssertionSuccess();
  return testing::AssertionFailure() << qPrintable(a.toString()) << " (" << a.metaType().name() << ") against "
                                     << qPrintable(b.toString()) << " (" << b.metaType().name() << ")";
}

TEST_F(RowsByRowidSetTest, ReadsAsTheWholeReadWhateverTheWayItIsAsked) {
  const db::RecordSet whole = Whole();
  ASSERT_EQ(whole.recordCount(), kRows);
  {
    SCOPED_TRACE("a walk down two fields");
    db::RecordSet rs = ByRowid();
    EXPECT_EQ(rs.recordCount(), kRows);
    EXPECT_EQ(rs.fieldNames(), whole.fieldNames());
    int r = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++r) {
      EXPECT_TRUE(Same(rs.field("t"), whole.valueAt(r, 1)));
      EXPECT_TRUE(Same(rs.field("y"), whole.valueAt(r, 3)));
    }
    EXPECT_EQ(r, kRows);
    EXPECT_TRUE(rs.sameRows(whole));
  }
  {
    SCOPED_TRACE("whole rows, last first");
    db::RecordSet rs = ByRowid();
    for (int r = kRows - 1; r >= 0; --r)
      for (int f = 0; f < rs.fieldCount(); ++f) {
        EXPECT_TRUE(Same(rs.rowAt(r).value(f), whole.rowAt(r).value(f)));
        EXPECT_EQ(rs.rowAt(r).field(f).metaType(), whole.rowAt(r).field(f).metaType()) << f;
      }
  }
  {
    SCOPED_TRACE("every field of every row");
    db::RecordSet rs = ByRowid();
    for (int r = 0; r < kRows; ++r)
      for (int f = 0; f < rs.fieldCount(); ++f) EXPECT_TRUE(Same(rs.valueAt(r, f), whole.valueAt(r, f)));
  }
  db::RecordSet none;
  none.setQuery(sql, {kRows});
  none.refresh(path);
  EXPECT_EQ(none.recordCount(), 0);
  EXPECT_EQ(none.fieldNames(), whole.fieldNames());
}

// A row's fields are read when first asked for: a change stored before then shows, a row
// deleted by then raises, and the rows read before stay as they were read.
TEST_F(RowsByRowidSetTest, ARowReadAfterTheDatabaseChangedIsTheRowAsStoredThen) {
  db::RecordSet rs = ByRowid();
  const db::RecordSet copy = rs;
  EXPECT_EQ(rs.valueAt(0, 1).toString(), "text 999") << "x = 2999, read at the refresh";
  {
    db::Connection c(path);
    c.exec("UPDATE \"A\" SET \"t\" = 'changed' WHERE \"x\" IN (2999, 500)");
    c.exec("DELETE FROM \"A\" WHERE \"x\" = 400");
  }
  EXPECT_EQ(rs.valueAt(0, 1).toString(), "text 999");
  EXPECT_EQ(rs.valueAt(kRows - 1 - 500, 1).toString(), "changed");
  EXPECT_EQ(copy.valueAt(kRows - 1 - 500, 1).toString(), "changed") << "a copy reads the same rows";
  EXPECT_EQ(ErrorNumber([&] { rs.valueAt(kRows - 1 - 400, 0); }), db::ErrRecordDeleted);
  EXPECT_EQ(ErrorNumber([&] { rs.rowAt(kRows - 1 - 400); }), db::ErrRecordDeleted);
  EXPECT_EQ(rs.valueAt(kRows - 1 - 401, 0).toInt(), 401);
  EXPECT_EQ(rs.recordCount(), kRows);
  rs.refresh(path);
  EXPECT_EQ(rs.recordCount(), kRows - 1);
  EXPECT_EQ(rs.valueAt(0, 1).toString(), "changed");
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_THROW(rs.valueAt(kRows - 2, 0), rt::RuntimeError) << "a row not read before its file went";
  EXPECT_EQ(rs.valueAt(1, 0).toInt(), 2998);
}

// Fields read ahead are read once for every row not read yet, as stored then: a change after
// it does not show in them, and a row read before keeps what it was read with.
TEST_F(RowsByRowidSetTest, FieldsReadAheadAreTheFieldsAsStoredThen) {
  const db::RecordSet whole = Whole();
  db::RecordSet rs = ByRowid();
  {
    db::Connection c(path);
    c.exec("UPDATE \"A\" SET \"t\" = 'before' WHERE \"x\" = 1000");
  }
  EXPECT_EQ(rs.valueAt(kRows - 1 - 1000, 1).toString(), "before") << "its block read whole now";
  rs.readAhead({1, 3, 1, -1, 99});
  {
    db::Connection c(path);
    c.exec("UPDATE \"A\" SET \"t\" = 'after', \"x\" = -\"x\"");
    c.exec("DELETE FROM \"A\" WHERE \"x\" = -400");
  }
  for (int r = 0; r < kRows; ++r) {
    if (r == kRows - 1 - 1000) continue;
    ASSERT_TRUE(Same(rs.valueAt(r, 1), whole.valueAt(r, 1))) << r;
    ASSERT_TRUE(Same(rs.valueAt(r, 3), whole.valueAt(r, 3))) << r;
  }
  EXPECT_EQ(rs.valueAt(kRows - 1 - 1000, 1).toString(), "before");
  EXPECT_EQ(rs.valueAt(kRows - 1 - 1000, 0).toInt(), 1000) << "read with its block";
  EXPECT_EQ(rs.valueAt(kRows - 1 - 401, 0).toInt(), -401) << "a field not read ahead is read as stored when asked";
  EXPECT_EQ(ErrorNumber([&] { rs.valueAt(kRows - 1 - 400, 0); }), db::ErrRecordDeleted);
}

// Fields read with the keys at the refresh are the fields as the refresh found them, whatever
// the name asks for: one the keys' query cannot give is read later, as it was.
TEST_F(RowsByRowidSetTest, FieldsReadWithTheKeysAreTheFieldsAsTheRefreshFoundThem) {
  const db::RecordSet whole = Whole();
  db::RecordSet rs;
  rs.setQuery(sql, {0});
  rs.readAheadAtRefresh({"X", "y", "twice", "b", "none", "t", "no such field", ""});
  rs.refresh(path);
  {
    db::Connection c(path);
    c.exec("UPDATE \"A\" SET \"x\" = -\"x\"");
    c.exec("UPDATE \"B\" SET \"y\" = 'after'");
    c.exec("DELETE FROM \"A\" WHERE \"x\" = -400");
  }
  ASSERT_EQ(rs.recordCount(), kRows);
  EXPECT_EQ(rs.fieldNames(), whole.fieldNames());
  for (int r = 0; r < kRows; ++r)
    for (int f : {0, 5, 6}) ASSERT_TRUE(Same(rs.valueAt(r, f), whole.valueAt(r, f))) << r << " " << f;
  EXPECT_EQ(ErrorNumber([&] { rs.valueAt(kRows - 1 - 400, 1); }), db::ErrRecordDeleted) << "a field read when asked";
  EXPECT_EQ(rs.valueAt(kRows - 1 - 401, 2).toDouble(), 200.5);
  EXPECT_EQ(rs.valueAt(kRows - 1 - 401, 3).toString(), "after") << "a name the keys' text holds (in ORDER BY)";
}

// The stored date form is read on a short way; it gives what the general reader gives,
// invalid dates and times included.
TEST(DateText, TheStoredFormReadsAsTheGeneralReaderReadsIt) {
  for (const char* text : {"2026-03-14 09:00:00", "2000-02-29 23:59:59", "1999-12-31 00:00:00", "2026-02-29 10:00:00",
                           "2026-13-01 10:00:00", "2026-03-14 24:00:00", "2026-03-14 10:60:00", "2026-03-14 10:00:61",
                           "2026-3-14 10:00:00x", "20a6-03-14 10:00:00", " 2026-03-14 09:00:00 ", "0000-01-01 00:00:00"}) {
    const QDateTime general = QDateTime::fromString(QString::fromLatin1(text).trimmed(), "yyyy-MM-dd hh:mm:ss");
    const QDateTime read = db::ParseDateText(QString::fromLatin1(text));
    EXPECT_EQ(read.isValid(), general.isValid()) << text;
    if (general.isValid()) EXPECT_EQ(read, general) << text;
  }
}

// The stored form as Qt's own format writes it, across the widths of every part.
TEST(DateText, IsTheFormQtsFormatWrites) {
  for (const QDateTime& when :
       {QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7)), QDateTime(QDate(1000, 1, 1), QTime(0, 0)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)), QDateTime(QDate(999, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 14), QTime(9, 5), Qt::UTC)})
    EXPECT_EQ(db::DateText(when), when.toString("yyyy-MM-dd hh:mm:ss")) << qPrintable(when.toString());
  EXPECT_TRUE(db::DateText(QDateTime()).isNull());
}

}  // namespace
