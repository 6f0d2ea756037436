#pragma once
// Where the monitoring window's records come from: the database its data control binds by
// the database format, and the SELECT a record source (a saved query's name, or an SQL text
// with its bound values) runs as.
#include <QString>
#include <QVariantList>
#include <optional>

#include "database/DataAccess.h"

namespace db {
class Connection;
}

namespace monitoring {

struct Binding {
  QString connect;
  QString database;
};
// The data control's connect text and database for a format text, compared exactly: "Access
// 2000" and "Access 4.3" the current database, "Access" the file "data_sys.mdb" in the data
// folder. None for any other text.
std::optional<Binding> BindingFor(const QString& accessFormat, const QString& databasePath, const QString& dataFolder);

// The SELECT of a record source. A saved query is read oldest first when it has the field
// "Measurement Date" (the shipped "~Today" and "~DemoQuery" list newest first for the
// real-time analysis); an SQL text runs as it stands, in its own order. A name the
// database lacks raises.
dbaccess::RecordSource SourceSelect(db::Connection& c, const dbaccess::RecordSource& source);

}  // namespace monitoring
