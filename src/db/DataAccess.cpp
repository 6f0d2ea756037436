/*
 * Turns record source names, material states and material names into SELECT statements, and either
 * runs them on the caller's connection or hands back text and bound values for the caller to run.
 * RecordSourceSql resolves a name against the schema, and RecordSourceRows runs what it returns.
 * StateCondition writes the one WHERE clause that the name list and the full-row query share.
 * Nothing is kept between calls, and database errors pass to the caller as exceptions.
 */
#include "db/DataAccess.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"

namespace dbaccess {

namespace {

// Holds no "?", so adding it to a condition leaves the bound values in step. An empty name passes.
const char* kNotPrototype = "\"Name\" IS NOT NULL AND substr(\"Name\", 1, 1) <> '~'";

// The shipped "~Today" asks the database's clock for the day; a view of that name that
// someone defined otherwise is run as it stands.
bool IsShippedToday(db::Connection& c, const QString& view) {
  if (view.compare(dbschema::kTodayQuery, Qt::CaseInsensitive) != 0) return false;
  const QString sql = c.scalar("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?", {view}).toString();
  // Only a view whose text ends in exactly the shipped SELECT counts; a difference of one space
  // makes it a user's view.
  for (const dbschema::StoredQuery& q : dbschema::StoredQueries())
    if (q.name == dbschema::kTodayQuery) return sql.endsWith(" AS " + q.selectSql);
  return false;
}

}  // namespace

QString RecordSourceSql(db::Connection& c, const QString& recordSource) {
  const QString source = recordSource.trimmed();
  const QVariant stored = c.scalar(
      "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE", {source});
  if (stored.isValid()) {
    // Tables in stored order; a stored query keeps its own order.
    const bool isTable = c.hasTable(source);
    // The stored spelling is passed on because the look-up there compares names case-sensitively:
    // "~TODAY" has already become the name as stored.
    if (!isTable && IsShippedToday(c, stored.toString())) return dbschema::TodayQueryOn(clk::Now().date());
    return "SELECT * FROM " + db::Quote(stored.toString()) + (isTable ? " ORDER BY rowid" : "");
  }
  // Tested after the schema, so an existing table or view wins over SELECT text.
  if (source.startsWith("SELECT ", Qt::CaseInsensitive)) return source;
  rt::Raise(rt::ErrDatabase, "The record source " + recordSource + " is neither a table nor a stored query");
}

std::vector<QSqlRecord> RecordSourceRows(db::Connection& c, const QString& recordSource) {
  return c.rows(RecordSourceSql(c, recordSource));
}

std::vector<QSqlRecord> MaterialRows(db::Connection& c) {
  return c.rows("SELECT * FROM \"Materials\" ORDER BY rowid");
}

std::optional<QSqlRecord> MaterialByName(db::Connection& c, const QString& name) {
  std::vector<QSqlRecord> r = c.rows("SELECT * FROM \"Materials\" WHERE \"Name\" = ? ORDER BY rowid LIMIT 1", {name});
  if (r.empty()) return std::nullopt;
  return r.front();
}

namespace {

// The rows of a state at `temperatureC`, with the values the condition binds.
QString StateCondition(double temperatureC, MaterialState state, bool porousMode, QVariantList& params) {
  QString condition;
  // Assigning drops whatever the caller's list held, leaving one value for the first "?".
  params = {temperatureC};
  switch (state) {
    case MaterialState::Liquid:
      // Both bounds are strict: with freezing 0 and boiling 100, a temperature of 0 is neither
      // liquid nor solid. A Null bound compares as NULL and drops the row.
      condition = "CAST(\"Freezing Tr\" AS REAL) < ? AND ? < CAST(\"Boiling  Tr\" AS REAL)";
      params << temperatureC;
      break;
    case MaterialState::Solid:
      condition = "CAST(\"Freezing Tr\" AS REAL) > ?";
      if (porousMode) condition += " AND CAST(\"Rank\" AS REAL) = 7";
      break;
    case MaterialState::Gas:
      condition = "CAST(\"Boiling  Tr\" AS REAL) < ?";
      break;
  }
  return condition;
}

}  // namespace

QStringList MaterialNamesByState(db::Connection& c, double temperatureC, MaterialState state, bool porousMode) {
  QVariantList params;
  const QString condition = StateCondition(temperatureC, state, porousMode, params);
  QStringList out;
  for (const QSqlRecord& r : c.rows("SELECT \"Name\" FROM \"Materials\" WHERE " + condition + " AND " + kNotPrototype +
                                        " ORDER BY \"Name\"",
                                    params))
    out << r.value(0).toString();
  return out;
}

MaterialQuery MaterialsInStateQuery(double temperatureC, MaterialState state, bool porousMode) {
  MaterialQuery q;
  q.sql = "SELECT * FROM \"Materials\" WHERE " + StateCondition(temperatureC, state, porousMode, q.params) +
          " ORDER BY rowid";
  return q;
}

MaterialQuery MaterialByNameQuery(const QString& name) {
  // Without a LIMIT, duplicates of a name all come back, unlike MaterialByName.
  return {"SELECT * FROM \"Materials\" WHERE \"Name\" = ? ORDER BY rowid", {name}};
}

std::vector<QSqlRecord> SampleRows(db::Connection& c) { return c.rows("SELECT * FROM \"Samples\" ORDER BY rowid"); }

std::optional<QSqlRecord> LastSample(db::Connection& c) {
  // Descending rowid puts the highest first, so one row is enough.
  std::vector<QSqlRecord> r = c.rows("SELECT * FROM \"Samples\" ORDER BY rowid DESC LIMIT 1");
  if (r.empty()) return std::nullopt;
  return r.front();
}

QStringList StoredQueryNames(db::Connection& c) { return c.views(); }

}  // namespace dbaccess
