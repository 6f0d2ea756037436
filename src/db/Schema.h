#pragma once
// The tables and stored queries of the instrument's database files, as data: every table
// and field with its exact name (blanks and all), so later work adds behaviour, not
// columns. The standard database "ZQ_Std.mdb" is built from this schema, and the main
// database "ZQ_aco.mdb" is installed from the standard one.
//
// Engine rules the readers rely on, kept here:
// - field and table names match without regard to case (SQLite's own rule);
// - text compares without regard to case (every text field is COLLATE NOCASE), as the
//   desktop engine compared;
// - dates are text in the one form "yyyy-mm-dd hh:mm:ss" (db::DateText); a key date in
//   any other form is refused, so the key joins of the three run tables match to the second.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
class Transaction;
}

namespace dbschema {

enum class Kind { Text, Memo, Single, Double, Integer, Date, YesNo };

struct Field {
  QString name;
  Kind kind = Kind::Single;
  QString defaultSql;  // SQL literal of the default, empty for none (Null)
  bool notNull = false;
};

struct Table {
  QString name;
  std::vector<Field> fields;
  QStringList primaryKey;  // empty: none
  QStringList unique;      // one unique constraint over these fields; empty: none
  QStringList index;       // one plain index over these fields; empty: none

  const Field* field(const QString& name) const;  // without regard to case
  QStringList fieldNames() const;
};

// Table names as the Parts write them.
inline constexpr const char* kSamples = "Samples";
inline constexpr const char* kExperiments = "Experiments";
inline constexpr const char* kMeasurements = "Measurements";
inline constexpr const char* kMaterials = "Materials";
inline constexpr const char* kStandardMaterials = "Standard Materials";
inline constexpr const char* kUsers = "Users";

// Stored query names.
inline constexpr const char* kDataQuery = "Data";
inline constexpr const char* kTodayQuery = "~Today";
inline constexpr const char* kDemoQuery = "~DemoQuery";
inline constexpr const char* kLastExperimentQuery = "~Last Experiment";

const Table& SamplesTable();
const Table& ExperimentsTable();
const Table& MeasurementsTable();
const Table& MaterialsTable();
const Table& StandardMaterialsTable();  // the fields of Materials under the other name
const Table& UsersTable();

// The tables of a database file, in creation order. The standard database also holds
// "Standard Materials".
std::vector<const Table*> Tables(bool withStandardMaterials);

// SQLite's declared type of a kind (chosen so the column affinity stores numbers as
// numbers, and Qt reports the field's type).
QString DeclaredType(Kind kind);
QString CreateTableSql(const Table& table);
QStringList CreateIndexSql(const Table& table);

struct StoredQuery {
  QString name;
  QString selectSql;  // the SELECT that the view holds
};
// "Data", "~Today" and "~DemoQuery", in creation order ("Data" first: the others read it).
std::vector<StoredQuery> StoredQueries();
// "~Today" for the given day. The stored view asks the database's own clock; the program
// selects by its own clock's day, the one its records are stamped with.
QString TodayQueryOn(const QDate& day);

// The names of the columns of "Data": every field of Measurements, then of Experiments,
// then of Samples; a name that more than one of the three tables has is given as
// "<table>.<field>" ("measurements.Experiment Date", "Experiments.System ID"), the way the
// desktop engine named the columns of a join, so "~Last Experiment" can say
// data.measurements.[Experiment Date].
QStringList DataQueryColumns();

// Creates every table, index and stored query in an empty database, in one transaction.
void CreateSchema(db::Connection& c, bool withStandardMaterials);

// "~Last Experiment": the rows of "Data" of one experiment, ordered by "Measurement Date".
QString LastExperimentSelectSql(const QDateTime& experimentDate);
// Replaces the stored query "~Last Experiment" (at most one exists afterwards), in a
// transaction of its own.
void ReplaceLastExperimentQuery(db::Connection& c, const QDateTime& experimentDate);
// The same inside the caller's open transaction on `c`: it stands or falls with the rows
// written beside it, and the caller commits.
void ReplaceLastExperimentQuery(db::Connection& c, db::Transaction& inside, const QDateTime& experimentDate);

}  // namespace dbschema
