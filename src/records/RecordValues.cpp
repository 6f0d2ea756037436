#include "records/RecordValues.h"

#include "platform/Forms.h"

namespace records {

QVariant NumberShown(const QString& text) {
  if (text.trimmed().isEmpty()) return QVariant(QMetaType::fromType<double>());
  return rt::CDblText(text);
}

QVariant Formatted(double value, const QString& pattern) { return NumberShown(rt::Format(value, pattern)); }

QString FieldName(const char* prefix, int n) { return QString::fromUtf8(prefix) + QString::number(n); }

QDateTime SecondsOnly(const QDateTime& when) {
  QDateTime t = when;
  t.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
  return t;
}

QString DisplayDate(const QDateTime& when) { return rt::FormatDate(when, QStringLiteral("General Date")); }

}  // namespace records
