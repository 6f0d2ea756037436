#include "monitoring/MonitoringRecords.h"

#include <QDir>

#include "database/Database.h"

namespace monitoring {

std::optional<Binding> BindingFor(const QString& format, const QString& databasePath, const QString& dataFolder) {
  if (format == QLatin1String("Access 2000")) return Binding{QStringLiteral("Access 2000;"), databasePath};
  if (format == QLatin1String("Access 4.3")) return Binding{QStringLiteral("Access"), databasePath};
  if (format == QLatin1String("Access"))
    return Binding{QStringLiteral("Access"), QDir(dataFolder).filePath(QStringLiteral("data_sys.mdb"))};
  return std::nullopt;
}

dbaccess::RecordSource SourceSelect(db::Connection& c, const dbaccess::RecordSource& source) {
  const QString text = source.sql.trimmed();
  if (text.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive)) return {text, source.values};
  const QString inner = dbaccess::RecordSourceSql(c, text);
  const QVariant stored = c.scalar(
      "SELECT name FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE", {text});
  if (!stored.isValid()) return {inner, {}};
  bool dated = false;
  for (const QString& f : c.fieldNames(stored.toString()))
    dated = dated || f.compare(QLatin1String("Measurement Date"), Qt::CaseInsensitive) == 0;
  if (!dated) return {inner, {}};
  return {"SELECT * FROM (" + inner + ") ORDER BY " + db::Quote(QStringLiteral("Measurement Date")), {}};
}

}  // namespace monitoring
