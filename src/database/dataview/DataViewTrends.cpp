/*
 * Composes the joined SELECT for a selection's experiments and reduces fetched records to chart
 * flags. The first function only builds text and passes the selection's values on; the second
 * reads records by field name and keeps no state.
 */
#include "database/dataview/DataViewTrends.h"

#include <QSqlRecord>

#include "db/Database.h"
#include "db/Schema.h"
#include "platform/NumberForms.h"

namespace dataview {

dbaccess::RecordSource MonitoringRecordSource(const Selection& s) {
  const auto q = [](const QString& table, const QString& field) { return db::Quote(table) + "." + db::Quote(field); };
  // The names of "Data" list the measurements, experiments and samples in that order.
  const QStringList names = dbschema::DataQueryColumns();
  const dbschema::Table* tables[] = {&dbschema::MeasurementsTable(), &dbschema::ExperimentsTable(),
                                     &dbschema::SamplesTable()};
  // The aliases are consumed in measurements, experiments, samples order but selected in reverse,
  // so each table's items are collected apart. `at` runs on across the tables: a schema field
  // added without its name in the list would shift every later alias.
  std::vector<QStringList> items(3);
  int at = 0;
  for (int t = 0; t < 3; ++t)
    for (const dbschema::Field& f : tables[t]->fields)
      items[size_t(t)] << q(tables[t]->name, f.name) + " AS " + db::Quote(names[at++]);
  const QStringList select = items[2] + items[1] + items[0];
  // Both joins are inner and compare date and system, so an experiment without measurements gives
  // no row and equal dates on two systems stay apart.
  const QString from = " FROM (" + db::Quote("Samples") + " JOIN " + db::Quote("Experiments") + " ON " +
                       q("Samples", "Sample Date") + " = " + q("Experiments", "Sample Date") + " AND " +
                       q("Samples", "System ID") + " = " + q("Experiments", "System ID") + ") JOIN " +
                       db::Quote("Measurements") + " ON " + q("Experiments", "Experiment Date") + " = " +
                       q("Measurements", "Experiment Date") + " AND " + q("Experiments", "System ID") + " = " +
                       q("Measurements", "System ID");
  return {"SELECT " + select.join(", ") + from + s.experiments.sql + " ORDER BY " + q("Measurements", "Measurement Date"),
          s.experiments.values};
}

TrendTicks TicksFromRel(const std::vector<QSqlRecord>& rows) {
  // Flags are never cleared again, so the result is the union over the rows; no rows gives all
  // false.
  TrendTicks t;
  for (const QSqlRecord& r : rows) {
    const QVariant rel = r.value(QStringLiteral("Rel"));
    if (rel.isNull()) continue;
    const int16_t bits = rt::CInt(rt::Val(rel.toString()));
    // Rel 5 is 1 + 4: attenuation and zeta, without conductivity.
    if (bits & 1) {
      t.attenuation = true;
      const QVariant phase = r.value(QStringLiteral("Dispersed Phase"));
      if (!phase.isNull() && phase.toString() != QLatin1String(" none")) t.size = true;
    }
    if (bits & 2) t.conductivity = true;
    if (bits & 4) t.zeta = true;
  }
  return t;
}

}  // namespace dataview
