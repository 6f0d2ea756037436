/*
 * Reads and writes the rows of the "Materials" table. Each function that takes a path opens its
 * own connection for that call, read-only for the lookups, so calls share no state. MaterialNames
 * and PrototypeRow work on rows already fetched and don't open the file. Nothing is caught here,
 * so an exception from the database layer reaches the caller.
 */
#include "database/materials/MaterialStore.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

#include "db/DataAccess.h"
#include "db/Database.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"

namespace materials {

QString MaterialsFile() { return paths::DataFile("ZQ_aco.mdb"); }

std::vector<QSqlRecord> AllMaterialRows(const QString& path) {
  db::Connection c(path, db::Connection::ReadOnly);
  return dbaccess::MaterialRows(c);
}

QStringList MaterialNames(const std::vector<QSqlRecord>& rows, bool standard) {
  QStringList names;
  for (const QSqlRecord& r : rows) {
    const QVariant name = r.value("Name");
    if (name.isNull()) continue;
    const QString n = name.toString();
    const QVariant shipped = r.value("Standard");
    if (standard || (!shipped.isNull() && shipped.toDouble() == 0 && !n.startsWith('~'))) names << n;
  }
  // Stable, so names that differ only in case keep their table order.
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

std::optional<QSqlRecord> MaterialRow(const QString& path, const QString& name) {
  db::Connection c(path, db::Connection::ReadOnly);
  return dbaccess::MaterialByName(c, name);
}

int WholeField(const QSqlRecord& row, const QString& field) {
  const QVariant v = row.value(field);
  if (v.isNull()) return 0;
  // Half goes to even, so 2.5 gives 2 and 3.5 gives 4; a result outside 16 bits gives 0 and is not
  // clamped.
  const double r = rt::RoundHalfEven(rt::Val(v.toString()));
  return std::isfinite(r) && r >= -32768 && r <= 32767 ? int(r) : 0;
}

std::optional<QSqlRecord> PrototypeRow(const std::vector<QSqlRecord>& rows, int rank) {
  // The Null test matters because WholeField reads Null as 0, which would otherwise match a rank
  // of 0.
  for (const QSqlRecord& r : rows)
    if (r.value("Name").toString().startsWith('~') && !r.value("Rank").isNull() && WholeField(r, "Rank") == rank)
      return r;
  return std::nullopt;
}

void UpdateMaterial(const QString& path, const QString& name, const QStringList& fields, const QVariantList& values) {
  if (fields.isEmpty()) return;
  QStringList sets;
  for (const QString& f : fields) sets << db::Quote(f) + " = ?";
  QVariantList params = values;
  // The name goes last because its placeholder follows those of the SET list.
  params << name;
  db::Connection c(path);
  db::Transaction t(c);
  c.exec("UPDATE \"Materials\" SET " + sets.join(", ") + " WHERE \"Name\" = ?", params);
  t.commit();
}

bool InsertMaterial(const QString& path, const QStringList& fields, const QVariantList& values) {
  db::Connection c(path);
  const int at = int(fields.indexOf("Name"));
  const QVariant name = at >= 0 ? values[at] : QVariant();
  db::Transaction t(c);
  // The check and the insert share one transaction; the early return leaves it uncommitted.
  if (c.scalar("SELECT 1 FROM \"Materials\" WHERE \"Name\" = ? COLLATE NOCASE", {name}).isValid()) return false;
  db::InsertRow(c, "Materials", fields, values);
  t.commit();
  return true;
}

}  // namespace materials
