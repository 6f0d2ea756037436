/*
 * Serves the raw-data browser with stored query names, statements, fields and display texts,
 * checking a query name against the database's own list before a statement is made from it.
 */
#include "gridview/RawDataBrowser.h"

#include "db/DataAccess.h"
#include "db/Database.h"
#include "platform/RuntimeError.h"

QStringList SortedStoredQueryNames(db::Connection& c) {
  QStringList names = dbaccess::StoredQueryNames(c);
  names.sort(Qt::CaseInsensitive);
  return names;
}

QString StoredQuerySelect(db::Connection& c, const QString& name) {
  if (!dbaccess::StoredQueryNames(c).contains(name))
    rt::Raise(rt::ErrDatabase, "The database has no stored query " + name);
  // "~Today" by the program's clock, as the records are stamped.
  return dbaccess::RecordSourceSql(c, name);
}

QStringList OfferedFields(db::Connection& c, const QString& name) {
  // Called only for its check: an unknown name raises here, before fieldNames sees it. The
  // returned statement is dropped.
  StoredQuerySelect(c, name);
  // A query with one field or none gives an empty list.
  return c.fieldNames(name).mid(1);
}

QString FieldText(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

QString RecordListField(const QString& selected) {
  return selected.isEmpty() ? QStringLiteral("Measurement Date") : selected;
}

QString RecordBrowserConnect(const QString& accessFormat, const QString& current) {
  if (accessFormat == QLatin1String("Access 2000")) return QStringLiteral("Access 2000;");
  if (accessFormat == QLatin1String("Access 4.3") || accessFormat == QLatin1String("Access"))
    return QStringLiteral("Access");
  return current;
}
