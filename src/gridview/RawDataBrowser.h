#pragma once
// What the grid window's browser of stored raw data asks of the database: the stored
// queries by name, and the fields and values it lists. The record source is only ever a
// name the database itself lists among its stored queries, quoted; typed text never
// becomes part of a statement.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Connection;
}

// The stored queries' names, sorted.
QStringList SortedStoredQueryNames(db::Connection& c);
// The SELECT of the stored query `name`; raises (database error) when the database lists
// no stored query of exactly that name.
QString StoredQuerySelect(db::Connection& c, const QString& name);
// The field names of a stored query, from the second on (the first is not offered).
QStringList OfferedFields(db::Connection& c, const QString& name);
// A field's value as a list shows it; Null is empty.
QString FieldText(const QVariant& value);

// The field the record list shows: the one selected, or "Measurement Date" when none is.
QString RecordListField(const QString& selected);

// The record browser's Connect for the database format `accessFormat`, compared exactly:
// "Access 2000" gives "Access 2000;", "Access 4.3" and "Access" give "Access"; any other
// text keeps `current`.
QString RecordBrowserConnect(const QString& accessFormat, const QString& current);
