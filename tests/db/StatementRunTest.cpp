// A statement run with values on the engine's own statement stores what Qt's own binding
// stores, kind for kind, and fails as Qt's run fails.
#include <QDate>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include "db/Database.h"
#include "platform/RuntimeError.h"

namespace {

class StatementRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.path() + "/run.mdb";
    c = std::make_unique<db::Connection>(path, db::Connection::CreateNew);
    c->exec("CREATE TABLE \"Kept\" (\"k\" INTEGER, \"a\", \"r\" REAL, \"t\" TEXT, \"n\" NUMERIC)");
  }
  // How the engine holds row k's four values.
  QStringList Stored(int k) {
    QStringList out;
    for (const char* col : {"a", "r", "t", "n"}) {
      const QString sql = QStringLiteral("SELECT typeof(\"%1\") || ':' || quote(\"%1\") FROM \"Kept\" WHERE \"k\" = ?").arg(col);
      out << c->scalarOf(sql, {k}).toString();
    }
    return out;
  }
  QTemporaryDir dir;
  QString path;
  std::unique_ptr<db::Connection> c;
};

TEST_F(StatementRunTest, EveryKindIsStoredAsQtStoresIt) {
  const QVariantList values = {QVariant(),
                               QVariant(QMetaType::fromType<double>()),
                               QVariant(QMetaType::fromType<QString>()),
                               QString(),
                               QString(""),
                               QString("Zoë's \"lab\" ✓"),
                               QString("0012"),
                               7,
                               -1,
                               true,
                               0.1,
                               1e-300,
                               -0.0,
                               qlonglong(-9223372036854775807LL - 1),
                               uint(4294967295u),
                               QByteArray(),
                               QByteArray("\0\1\2", 3),
                               QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7)),
                               QDate(2026, 3, 14),
                               qulonglong(18446744073709551615ull),
                               float(0.1f)};
  const QString insert = "INSERT INTO \"Kept\" (\"k\", \"a\", \"r\", \"t\", \"n\") VALUES (?, ?, ?, ?, ?)";
  int k = 0;
  for (const QVariant& v : values) {
    SCOPED_TRACE(v.metaType().name() ? v.metaType().name() : "invalid");
    SCOPED_TRACE(v.toString().toStdString());
    const int byQt = ++k, byRun = ++k;
    c->exec(insert, {byQt, v, v, v, v});
    c->run(insert, {byRun, v, v, v, v});
    EXPECT_EQ(Stored(byRun), Stored(byQt));
  }
}

// The first row's values read on the engine's statement are Qt's own, kind for kind, under
// each real-number policy; no row is none, and a failing read raises as Qt's read does.
TEST_F(StatementRunTest, FirstValuesAreTheOnesQtReads) {
  const QVariantList values = {QVariant(), QString(""), QString("Zoë's \"lab\" ✓"), 7, qlonglong(-9223372036854775807LL - 1),
                               0.1, -2.5, 1e-300, QByteArray(), QByteArray("\0\1\2", 3)};
  const QString insert = "INSERT INTO \"Kept\" (\"k\", \"a\", \"r\", \"t\", \"n\") VALUES (?, ?, ?, ?, ?)";
  int k = 0;
  for (const QVariant& v : values) c->run(insert, {++k, v, v, v, v});
  const QString select = "SELECT \"a\", \"r\", \"t\", \"n\", ? FROM \"Kept\" WHERE \"k\" = ?";
  for (const QSql::NumericalPrecisionPolicy policy :
       {QSql::LowPrecisionDouble, QSql::HighPrecision, QSql::LowPrecisionInt32, QSql::LowPrecisionInt64}) {
    SCOPED_TRACE(int(policy));
    c->handle().setNumericalPrecisionPolicy(policy);
    for (int row = 1; row <= k; ++row) {
      SCOPED_TRACE(row);
      const std::optional<QSqlRecord> byQt = c->firstRowOf(select, {row * 10, row});
      const std::optional<QVariantList> read = c->firstValuesOf(select, {row * 10, row});
      ASSERT_TRUE(byQt && read);
      ASSERT_EQ(read->size(), byQt->count());
      for (int i = 0; i < byQt->count(); ++i) {
        EXPECT_EQ(read->at(i).metaType(), byQt->value(i).metaType()) << i;
        EXPECT_EQ(read->at(i).isNull(), byQt->value(i).isNull()) << i;
        EXPECT_EQ(read->at(i), byQt->value(i)) << i;
      }
    }
    EXPECT_FALSE(c->firstValuesOf(select, {0, k + 1}));
  }
  c->handle().setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  EXPECT_THROW(c->firstValuesOf("SELECT 1 FROM \"Nowhere\"", {}), rt::RuntimeError);
}

TEST_F(StatementRunTest, AFailingRunRaisesAsQtsRunDoesAndTheStatementStaysUsable) {
  c->exec("CREATE UNIQUE INDEX \"one\" ON \"Kept\" (\"k\")");
  const QString insert = "INSERT INTO \"Kept\" (\"k\", \"t\") VALUES (?, ?)";
  c->run(insert, {1, QString("first")});
  QString byQt, byRun;
  try {
    c->exec(insert, {1, QString("again")});
  } catch (const rt::RuntimeError& e) {
    byQt = e.description();
  }
  try {
    c->run(insert, {1, QString("again")});
  } catch (const rt::RuntimeError& e) {
    byRun = e.description();
  }
  EXPECT_FALSE(byRun.isEmpty());
  EXPECT_EQ(byRun, byQt);
  // Too few values: Qt's own way says so.
  EXPECT_THROW(c->run(insert, {2}), rt::RuntimeError);
  c->run(insert, {2, QString("second")});
  EXPECT_EQ(c->scalarOf("SELECT group_concat(\"t\", ',') FROM \"Kept\" ORDER BY \"k\"", {}).toString(), "first,second");

  // A file the program may not write: the storage's own error.
  c.reset();
  db::Connection readOnly(path, db::Connection::ReadOnly);
  EXPECT_THROW(readOnly.run(insert, {3, QString("third")}), db::StorageError);
}

// The counter read through the connection's own file is the header's, after its own
// commits and another connection's alike.
TEST_F(StatementRunTest, TheChangeCounterReadThroughTheConnectionIsTheFilesOwn) {
  const QString insert = "INSERT INTO \"Kept\" (\"k\") VALUES (?)";
  c->run(insert, {1});
  ASSERT_TRUE(db::FileChangeCounter(path).has_value());
  EXPECT_EQ(c->changeCounter(), db::FileChangeCounter(path));
  const quint32 before = *c->changeCounter();
  {
    db::Connection other(path);
    other.run(insert, {2});
  }
  EXPECT_EQ(c->changeCounter(), std::optional<quint32>(before + 1));
  c->run(insert, {3});
  EXPECT_EQ(c->changeCounter(), std::optional<quint32>(before + 2));
  EXPECT_EQ(c->changeCounter(), db::FileChangeCounter(path));
}

// Inside a read transaction the counter the connection's own commit left is known without the
// file; a commit of another program, or one the connection was not told of, is read.
TEST_F(StatementRunTest, TheChangeCounterKnownAfterTheConnectionsOwnCommitIsTheFilesOwn) {
  const QString insert = "INSERT INTO \"Kept\" (\"k\") VALUES (?)";
  const QString read = "SELECT COUNT(*) FROM \"Kept\"";
  const auto inReads = [&] {
    c->run("BEGIN", {});
    c->firstValuesOf(read, {});
    const std::optional<quint32> counter = c->changeCounter();
    c->run("COMMIT", {});
    return counter;
  };
  struct Case {
    const char* what;
    bool told, otherCommits;
  } cases[] = {{"own commit told", true, false}, {"another program's commit after it", true, true},
               {"own commit not told", false, false}};
  int k = 0;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    c->run("BEGIN", {});
    c->firstValuesOf(read, {});
    ASSERT_EQ(c->changeCounter(), db::FileChangeCounter(path));
    c->run(insert, {++k});
    c->run("COMMIT", {});
    if (cs.told) c->noteOwnCommit();
    if (cs.otherCommits) db::Connection(path).run(insert, {++k});
    EXPECT_EQ(inReads(), db::FileChangeCounter(path));
    EXPECT_EQ(inReads(), db::FileChangeCounter(path)) << "read again in a second transaction";
  }
}

// A statement given some of its values stores the row Qt stores with NULL at the other
// places, a value of a kind the engine's binding leaves to Qt too.
TEST_F(StatementRunTest, ARowGivenInPartIsTheWholeRowWithNullsElsewhere) {
  const QString insert = "INSERT INTO \"Kept\" VALUES (?, ?, ?, ?, ?)";
  const struct {
    std::vector<int> at;
    std::vector<QVariant> values;
  } cases[] = {
      {{0, 2}, {QVariant(1), QVariant(2.5)}},
      {{3, 0, 1}, {QVariant(QString("x")), QVariant(2), QVariant()}},
      {{0, 4}, {QVariant(3), QVariant(QDate(2026, 3, 14))}},
      {{0}, {QVariant(4)}},
  };
  for (const auto& cs : cases) {
    c->runSome(insert, 5, cs.at, cs.values);
    QVariantList whole(5);
    for (size_t i = 0; i < cs.at.size(); ++i) whole[cs.at[i]] = cs.values[i];
    const int k = whole[0].toInt();
    whole[0] = k + 100;
    c->exec(insert, whole);
    EXPECT_EQ(Stored(k), Stored(k + 100)) << "row " << k;
  }
}

// Rows given at the same places one after another, a value of one row Null in the next, a
// whole row run on the same statement between them and rows of another statement: each is
// the row Qt stores.
TEST_F(StatementRunTest, RowsGivenAtTheSamePlacesKeepNothingOfTheRowBefore) {
  const QString insert = "INSERT INTO \"Kept\" VALUES (?, ?, ?, ?, ?)";
  const QString other = "INSERT INTO \"Kept\" (\"k\", \"a\", \"r\", \"t\", \"n\") VALUES (?, ?, ?, ?, ?)";
  const QVariant none;
  const struct {
    const QString& sql;
    bool whole;
    std::vector<int> at;
    std::vector<QVariant> values;
  } cases[] = {
      {insert, false, {0, 2, 3}, {1, 2.5, QString("x")}},
      {insert, false, {0, 2, 3}, {2, none, QString("y")}},
      {insert, false, {0, 2, 3}, {3, 1.5, QVariant(QString())}},
      {insert, true, {0, 1}, {4, 7}},
      {insert, false, {0, 2, 3}, {5, none, none}},
      {insert, false, {0, 4}, {6, QByteArray("b")}},
      {other, false, {0, 1}, {7, 8}},
      {insert, false, {0, 2, 3}, {8, 3.5, QString("z")}},
      {insert, false, {0, 2, 3}, {9, none, QString("w")}},
  };
  for (const auto& cs : cases) {
    QVariantList whole(5);
    for (size_t i = 0; i < cs.at.size(); ++i) whole[cs.at[i]] = cs.values[i];
    if (cs.whole) c->run(cs.sql, whole);
    else c->runSome(cs.sql, 5, cs.at, cs.values);
    const int k = whole[0].toInt();
    whole[0] = k + 100;
    c->exec(insert, whole);
    EXPECT_EQ(Stored(k), Stored(k + 100)) << "row " << k;
  }
}

}  // namespace
