/*
 * Decides which database the window's data control binds to and builds the SELECT its records are
 * read with. SourceSelect first asks the source for its column names, then keeps those that
 * MonitoredFields lists, a set gathered from the chart and statistic tables plus some fixed names.
 */
#include "monitoring/MonitoringRecords.h"

#include <QDir>

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "db/Database.h"
#include "monitoring/MonitoringLayout.h"
#include "monitoring/MonitoringStatistics.h"

namespace monitoring {

std::optional<Binding> BindingFor(const QString& format, const QString& databasePath, const QString& dataFolder) {
  if (format == QLatin1String("Access 2000")) return Binding{QStringLiteral("Access 2000;"), databasePath};
  if (format == QLatin1String("Access 4.3")) return Binding{QStringLiteral("Access"), databasePath};
  if (format == QLatin1String("Access"))
    return Binding{QStringLiteral("Access"), QDir(dataFolder).filePath(QStringLiteral("data_sys.mdb"))};
  return std::nullopt;
}

const QStringList& MonitoredFields() {
  static const QStringList fields = [] {
    QStringList out = {"Measurement Date", "Chemical name", "Rel", "Dispersed Phase"};
    const auto add = [&out](const QString& f) {
      // Names match without regard to case and the first spelling stays: the chart's "Temp" keeps
      // out the statistic's "temp".
      for (const QString& o : out)
        if (o.compare(f, Qt::CaseInsensitive) == 0) return;
      out << f;
    };
    for (const ChartDesign& d : Charts())
      for (const Curve& c : d.curves) add(QString::fromLatin1(c.field));
    for (const StatisticDesign& d : StatisticDesigns()) add(QString::fromLatin1(d.field));
    // The report's number fields. A report field that no part of this list holds would be dropped
    // by SourceSelect, and ReportLines raises on a column its records lack.
    for (const char* f : {"zp", "C1", "E1", "E7", "E12", "A18", "Temp", "pH", "K1", "V19", "Cont_2", "Err_log", "Err_bi",
                          "Weight_Fraction", "PSM"})
      add(QString::fromLatin1(f));
    return out;
  }();
  return fields;
}

dbaccess::RecordSource SourceSelect(db::Connection& c, const dbaccess::RecordSource& source) {
  const QString text = source.sql.trimmed();
  const bool sql = text.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive);
  const QString inner = sql ? text : dbaccess::RecordSourceSql(c, text);
  // Bound values belong to an SQL text; with a saved query's name they are dropped.
  const QVariantList values = sql ? source.values : QVariantList();
  // The source's own fields, in its order; the first of two of one name is the one read.
  QStringList kept;
  bool dated = false;
  {
    // LIMIT 0 yields the column names without fetching a record.
    const QSqlRecord columns = c.exec("SELECT * FROM (" + inner + ") LIMIT 0", values).record();
    QStringList seen;
    for (int i = 0; i < columns.count(); ++i) {
      const QString name = columns.fieldName(i);
      const QString folded = name.toCaseFolded();
      if (seen.contains(folded)) continue;
      seen << folded;
      const bool wanted = std::any_of(MonitoredFields().begin(), MonitoredFields().end(),
                                      [&](const QString& f) { return f.compare(name, Qt::CaseInsensitive) == 0; });
      if (wanted) kept << db::Quote(name);
      dated = dated || name.compare(QLatin1String("Measurement Date"), Qt::CaseInsensitive) == 0;
    }
  }
  // When no column is monitored, * keeps the statement valid. A source with the columns pH, Notes
  // and K1 is read as pH and K1 alone.
  QString select = "SELECT " + (kept.isEmpty() ? QStringLiteral("*") : kept.join(", ")) + " FROM (" + inner + ")";
  if (!sql && dated) select += " ORDER BY " + db::Quote(QStringLiteral("Measurement Date"));
  return {select, values};
}

}  // namespace monitoring
