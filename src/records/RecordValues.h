#pragma once
// The forms in which the run's records hand values to the database.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace db {
class Connection;
class StorageError;
}

namespace records {

// The number a formatted text shows ("2,480" is 2480), as a bound value: Null for a text
// that shows no number (an empty "###" form of 0). A numeric column never gets the text.
QVariant NumberShown(const QString& text);
// The value formatted with `pattern`, then the number the text shows.
QVariant Formatted(double value, const char* pattern);
// rt::Format's text of the value.
QString FormattedText(double value, const char* pattern);
// An indexed field name: "A1", "VN15", "C10".
QString FieldName(const char* prefix, int n);
// A program-clock instant to the whole second, as the keys of the run tables hold it.
QDateTime SecondsOnly(const QDateTime& when);
// A date as the main window's date labels show it.
QString DisplayDate(const QDateTime& when);

// The whole second a new record's date key takes: now, or, while `taken` says a stored
// record holds that second, the next one, waited for on the program clock. A record is
// never stored over another nor refused for its key; the key keeps its form. After
// kKeyWaitSeconds seconds all taken the last is given, and the store then says why.
QDateTime FreeKeySecond(const std::function<bool(const QDateTime&)>& taken);
inline constexpr int kKeyWaitSeconds = 60;

// Why the database (gDatabasePath) could not take a record, as the operator is told
// ("the disk that holds the database ... is full"), and what to do before the next run.
QString StorageReason(const db::StorageError& e);
QString StorageAdvice(const db::StorageError& e);
// Whether `table` holds a row whose `fields` equal `values` (dates as their stored text).
bool KeyTaken(db::Connection& c, const QString& table, const QStringList& fields, const QVariantList& values);

}  // namespace records
