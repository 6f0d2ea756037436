#pragma once
// The reads behind the main window's data controls (Data1 on "Materials", Data2 and Data3
// on "Samples", DataMeas on "measurements") and the material look-ups of the sample
// definition, in plain C++ on a db::Connection. Field names in the returned records match
// without regard to case (QSqlRecord::indexOf), as the readers expect.
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace dbaccess {

// A record source that one window builds for another: a SELECT and its bound values.
struct RecordSource {
  QString sql;
  QVariantList values;
};

// The SELECT of a record source: a table or stored query named without regard to case
// ("measurements", "~Today"), or a SELECT text built by the program. Anything else raises.
QString RecordSourceSql(db::Connection& c, const QString& recordSource);
std::vector<QSqlRecord> RecordSourceRows(db::Connection& c, const QString& recordSource);

// Every row of "Materials" in the table's order (the order that decides which prototype of
// a type serves).
std::vector<QSqlRecord> MaterialRows(db::Connection& c);
// The first row whose "Name" equals `name`; none when no material has that name.
std::optional<QSqlRecord> MaterialByName(db::Connection& c, const QString& name);

enum class MaterialState { Liquid, Solid, Gas };
// Names of the materials in that state at `temperatureC`, sorted, prototypes ("~...") and
// Null names left out: liquid Freezing Tr < T < Boiling Tr, solid Freezing Tr > T (in porous
// mode only porous particles, Rank 7), gas Boiling Tr < T.
QStringList MaterialNamesByState(db::Connection& c, double temperatureC, MaterialState state, bool porousMode);

// The same selections as queries of every field for a record set, in the table's order,
// prototypes included; the temperature and the name are bound values.
struct MaterialQuery {
  QString sql;
  QVariantList params;
};
MaterialQuery MaterialsInStateQuery(double temperatureC, MaterialState state, bool porousMode);
MaterialQuery MaterialByNameQuery(const QString& name);

// "Samples" in stored order, and its newest row (the last stored).
std::vector<QSqlRecord> SampleRows(db::Connection& c);
std::optional<QSqlRecord> LastSample(db::Connection& c);

// The names of the stored queries, in the database's order.
QStringList StoredQueryNames(db::Connection& c);

}  // namespace dbaccess
