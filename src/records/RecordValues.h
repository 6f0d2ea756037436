#pragma once
// The forms in which the run's records hand values to the database.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace records {

// The number a formatted text shows ("2,480" is 2480), as a bound value: Null for a text
// that shows no number (an empty "###" form of 0). A numeric column never gets the text.
QVariant NumberShown(const QString& text);
// The value formatted with `pattern`, then the number the text shows.
QVariant Formatted(double value, const QString& pattern);
// An indexed field name: "A1", "VN15", "C10".
QString FieldName(const char* prefix, int n);
// A program-clock instant to the whole second, as the keys of the run tables hold it.
QDateTime SecondsOnly(const QDateTime& when);
// A date as the main window's date labels show it.
QString DisplayDate(const QDateTime& when);

}  // namespace records
