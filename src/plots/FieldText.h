#pragma once
// The ordinary text of a record's field, one rule for the record labels, the legends and
// the data files: Null is empty, a single has 7 significant digits and a double 15, a date
// reads in the runtime's general form. SQLite hands every number back as a double, so the
// field's kind comes from the schema: a single stored as 0.1 must read "0.1", not the
// double it widens to.
#include <QString>
#include <QVariant>
#include <optional>

#include "db/Schema.h"

namespace db {
class RecordSet;
}

namespace plots {

// The kind of a field of the run tables by its column name: "Samples.Sample Date" by its
// table, a plain name by the first of Measurements, Experiments, Samples that has it; none
// for a column no table has (a computed one).
std::optional<dbschema::Kind> FieldKind(const QString& column);

QString FieldText(const QVariant& value, std::optional<dbschema::Kind> kind);
// The field `column` of the record set's current row; raises as the record set's read does.
QString FieldText(const db::RecordSet& rs, const QString& column);
QString FieldText(const db::RecordSet& rs, int index);

}  // namespace plots
