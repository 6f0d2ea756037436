/*
 * Turns a stored field value into display text in two stages: the column name is looked up in the
 * schema to find the field's kind, and the kind then picks the formatting. The two overloads that
 * take a record set read the value and find the kind themselves, then hand both to the one that
 * formats.
 */
#include "plots/FieldText.h"

#include "db/Database.h"
#include "db/RecordSet.h"
#include "platform/NumberForms.h"

namespace plots {

std::optional<dbschema::Kind> FieldKind(const QString& column) {
  const dbschema::Table* tables[] = {&dbschema::MeasurementsTable(), &dbschema::ExperimentsTable(),
                                     &dbschema::SamplesTable()};
  const qsizetype dot = column.indexOf('.');
  // A name with no match under its table prefix is looked up again, whole, in the three tables.
  if (dot > 0) {
    const QString prefix = column.left(dot), name = column.mid(dot + 1);
    for (const dbschema::Table* t : tables)
      if (t->name.compare(prefix, Qt::CaseInsensitive) == 0)
        if (const dbschema::Field* f = t->field(name)) return f->kind;
  }
  for (const dbschema::Table* t : tables)
    if (const dbschema::Field* f = t->field(column)) return f->kind;
  return std::nullopt;
}

namespace {

bool IsNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

}  // namespace

QString FieldText(const QVariant& value, std::optional<dbschema::Kind> kind) {
  if (!value.isValid() || value.isNull()) return {};
  using K = dbschema::Kind;
  // A column outside the schema is formatted by its value: as a double if numeric, else as text.
  const K k = kind.value_or(IsNumber(value) ? K::Double : K::Text);
  switch (k) {
    case K::Single:
      // Narrowing comes first: a single 0.1 widened to a double is about 0.10000000149, and only
      // as a float does it print as 0.1.
      if (IsNumber(value)) return rt::CStrSng(float(value.toDouble()));
      break;
    case K::Double:
      if (IsNumber(value)) return rt::CStr(value.toDouble());
      break;
    case K::Integer:
      if (IsNumber(value)) return QString::number(value.toLongLong());
      break;
    case K::YesNo:
      if (IsNumber(value)) return value.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
      break;
    case K::Date: {
      const QDateTime d = db::ParseDateText(value.toString());
      if (d.isValid()) return rt::FormatDate(d, QStringLiteral("General Date"));
      break;
    }
    default:
      break;
  }
  // A value its field's kind does not describe shows as it is stored.
  return value.toString();
}

QString FieldText(const db::RecordSet& rs, const QString& column) {
  const QVariant value = rs.field(column);
  // When the column is found, the set's own spelling of its name goes to the schema lookup.
  const int i = rs.fieldIndex(column);
  return FieldText(value, FieldKind(i >= 0 ? rs.fieldName(i) : column));
}

QString FieldText(const db::RecordSet& rs, int index) { return FieldText(rs.field(index), FieldKind(rs.fieldName(index))); }

}  // namespace plots
