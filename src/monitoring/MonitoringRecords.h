#pragma once
// Where the monitoring window's records come from: the database its data control binds by
// the database format, and the SELECT a record source (a saved query's name, or an SQL text
// with its bound values) runs as.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "db/DataAccess.h"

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

// The fields the window reads of its records: the charts', the statistics', the report's and
// the two the data view's hand-over walks ("Rel", "Dispersed Phase").
const QStringList& MonitoredFields();

// The SELECT of a record source, of the monitored fields it has (a selection of thousands of
// records is read in time only without the hundreds of others). A saved query is read oldest
// first when it has the field "Measurement Date" (the shipped "~Today" and "~DemoQuery" list
// newest first for the real-time analysis); an SQL text runs in its own order. A name the
// database lacks raises.
dbaccess::RecordSource SourceSelect(db::Connection& c, const dbaccess::RecordSource& source);

}  // namespace monitoring
