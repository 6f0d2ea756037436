#include "database/dataview/DataViewSelection.h"

#include <QLocale>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>
#include <QStringList>

#include "database/DataViewColumnTable.h"
#include "db/Database.h"
#include "db/RowsByRowid.h"
#include "db/Schema.h"

namespace dataview {

namespace {

using Key = std::pair<double, QDateTime>;

// Distinct valid keys in their first order. They compare by the wall-clock day and second
// the stored text holds, so that a thousand rows of one experiment cost neither date texts
// nor time-zone look-ups.
std::vector<Key> DistinctKeys(const std::vector<Key>& keys) {
  std::set<std::tuple<double, qint64, int>> seen;
  std::vector<Key> out;
  // The rows of one experiment follow each other: a key the same as the one before is no
  // new key, and is not looked for among the others.
  std::optional<std::tuple<double, qint64, int>> before;
  for (const Key& k : keys) {
    if (!k.second.isValid()) continue;
    const QDate day = k.second.date();
    const QTime time = k.second.time();
    const std::tuple<double, qint64, int> key(k.first, day.toJulianDay(), time.msecsSinceStartOfDay() / 1000);
    if (before && *before == key) continue;
    before = key;
    if (seen.insert(key).second) out.push_back(k);
  }
  return out;
}

// A key's number as JSON gives it back: a real, as the column holds it.
QString JsonNumber(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(v, 'f', 1);
  return QString::number(v, 'g', 17);
}

// " WHERE (t.id, t.date) IN (SELECT ... FROM json_each(?))" over distinct keys: every key in
// one bound text, so that binding costs one parameter however many experiments are marked,
// and no count of them meets the engine's limit of parameters or of depth.
Condition KeyCondition(const QString& table, const QString& dateField, const std::vector<Key>& distinct) {
  Condition c;
  QString keys;
  keys.reserve(qsizetype(distinct.size()) * 32 + 2);
  keys += QLatin1Char('[');
  for (const auto& [id, date] : distinct) {
    if (keys.size() > 1) keys += QLatin1Char(',');
    // A date text holds digits, blanks, dashes and colons only: nothing to escape.
    keys += QLatin1Char('[');
    keys += JsonNumber(id);
    keys += QLatin1String(",\"");
    keys += db::DateText(date);
    keys += QLatin1String("\"]");
  }
  keys += QLatin1Char(']');
  c.values << keys;
  c.keys = int(distinct.size());
  c.sql = " WHERE (" + db::Quote(table) + "." + db::Quote("System ID") + ", " + db::Quote(table) + "." +
          db::Quote(dateField) + ") IN (SELECT value ->> 0, value ->> 1 FROM json_each(?))";
  return c;
}

}  // namespace

std::optional<Selection> BuildSelection(const std::vector<MarkedRow>& rows) {
  std::vector<Key> experiments, samples;
  Selection s;
  for (const MarkedRow& r : rows) {
    if (r.keys.experimentDate.isValid() && !r.shownExperimentDate.isEmpty()) {
      if (s.firstExperiment.isEmpty()) s.firstExperiment = r.shownExperimentDate;
      experiments.emplace_back(r.keys.systemId, r.keys.experimentDate);
    }
    if (r.keys.sampleDate.isValid()) samples.emplace_back(r.keys.systemId, r.keys.sampleDate);
  }
  if (experiments.empty()) return std::nullopt;
  const std::vector<Key> distinct = DistinctKeys(experiments);
  s.experiments = KeyCondition("Experiments", "Experiment Date", distinct);
  s.measurements = KeyCondition("Measurements", "Experiment Date", distinct);
  s.samples = KeyCondition("Samples", "Sample Date", DistinctKeys(samples));
  return s;
}

dbaccess::RecordSource AnalysisRecordSource(const Selection& s) {
  const auto q = [](const QString& table, const QString& field) { return db::Quote(table) + "." + db::Quote(field); };
  // Null reads as an empty text, as the texts join; numbers as their shortest digits.
  const auto text = [](const QString& ref) { return "ifnull(" + ref + ", '')"; };
  const auto number = [](const QString& ref) { return "CASE WHEN " + ref + " IS NULL THEN '' ELSE printf('%.7g', " + ref + ") END"; };
  QStringList items = {
      q("Experiments", "Sample Date") + " AS " + db::Quote("Sample Date"),
      number(q("Samples", "wtf")) + " || '% ' || " + text(q("Samples", "Dispersed Phase")) + " || ' in ' || " +
          text(q("Samples", "Medium")) + " AS " + db::Quote("SampleTxt"),
      q("Samples", "wtf") + " AS " + db::Quote("wtf"),
      q("Samples", "Dispersed Phase") + " AS " + db::Quote("Dispersed Phase"),
      q("Samples", "Medium") + " AS " + db::Quote("Medium"),
      q("Samples", "Sample id") + " AS " + db::Quote("Sample id"),
      "'pH Titration' AS " + db::Quote("ExpTxt"),
      "'pH = ' || " + number(q("Measurements", "pH")) + " AS " + db::Quote("MeasTxt")};
  for (const QString& name : dbschema::DataQueryColumns()) {
    const qsizetype dot = name.indexOf('.');
    if (dot < 0) {
      items << db::Quote(name);
    } else {
      const QString table = name.left(dot);
      items << q(table.compare("measurements", Qt::CaseInsensitive) == 0 ? QStringLiteral("Measurements") : table,
                 name.mid(dot + 1)) +
                   " AS " + db::Quote(name);
    }
  }
  const QString from = " FROM (" + db::Quote("Samples") + " JOIN " + db::Quote("Experiments") + " ON " +
                       q("Samples", "Sample Date") + " = " + q("Experiments", "Sample Date") + " AND " +
                       q("Samples", "System ID") + " = " + q("Experiments", "System ID") + ") JOIN " +
                       db::Quote("Measurements") + " ON " + q("Experiments", "Experiment Date") + " = " +
                       q("Measurements", "Experiment Date") + " AND " + q("Experiments", "System ID") + " = " +
                       q("Measurements", "System ID");
  // The rows are put in order by their dates and places alone, and their fields read after
  // in that order: sorting every field of a hundred thousand rows costs the engine more than
  // reading them. Equal dates keep the order of the keys, as the engine's own sort gave them.
  // The limit keeps the inner order, which the engine would drop from a joined subquery.
  const auto rowid = [](const QString& table) { return db::Quote(table) + ".rowid"; };
  db::RowsByRowid rows;
  rows.items = items.join(", ");
  rows.keys = "SELECT " + rowid("Measurements") + " AS " + db::Quote("measurement row") + ", " + rowid("Experiments") +
              " AS " + db::Quote("experiment row") + ", " + rowid("Samples") + " AS " + db::Quote("sample row") + from +
              s.experiments.sql + " ORDER BY " + q("Measurements", "Measurement Date") + ", " +
              q("Measurements", "System ID") + ", " + q("Measurements", "Experiment Date") + " LIMIT -1";
  rows.joins = {{"Measurements", "measurement row"}, {"Experiments", "experiment row"}, {"Samples", "sample row"}};
  // Found by their rowids, the rows are a record set's to read as it is asked for them.
  return {rows.sql(), s.experiments.values};
}

std::optional<EditField> EditableField(int col) {
  if (col < 0 || col >= kColumns || kColumnTable[col].editLength == 0) return std::nullopt;
  const ColumnRow& row = kColumnTable[col];
  // Only the Samples and Measurements rows have keys to update by.
  const QString table = row.band == Band::Samples ? QStringLiteral("Samples") : QStringLiteral("Measurements");
  return EditField{col, table, QString::fromLatin1(row.field), row.kind == Kind::Number, row.editLength};
}

std::optional<double> WholeNumber(const QString& text) {
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

Update CellUpdate(const EditField& f, const QVariant& value, const ui::HFlexRowKeys& keys) {
  const bool samples = f.table == QLatin1String("Samples");
  const QString date = samples ? "Sample Date" : "Measurement Date";
  return {"UPDATE " + db::Quote(f.table) + " SET " + db::Quote(f.field) + " = ? WHERE " + db::Quote("System ID") +
              " = ? AND " + db::Quote(date) + " = ?",
          {value, keys.systemId, db::DateText(samples ? keys.sampleDate : keys.measurementDate)}};
}

QString StoredNote(const QString& typed) {
  if (typed.isEmpty()) return QStringLiteral(" ");
  return typed.startsWith('!') ? typed : "!  " + typed;
}

Update NoteUpdate(const QString& note, const ui::HFlexRowKeys& keys) {
  return {"UPDATE " + db::Quote("Experiments") + " SET " + db::Quote("Notes") + " = ? WHERE " + db::Quote("System ID") +
              " = ? AND " + db::Quote("Experiment Date") + " = ?",
          {note, keys.systemId, db::DateText(keys.experimentDate)}};
}

}  // namespace dataview
