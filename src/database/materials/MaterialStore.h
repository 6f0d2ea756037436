#pragma once
// The editor's reads and writes of "Materials" in the main database file. Every name and
// value enters a statement as a bound value; each write is one statement in one transaction.
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace materials {

// The file the editor always edits, whichever database the main window has made current.
QString MaterialsFile();

std::vector<QSqlRecord> AllMaterialRows(const QString& path);
// The names the list offers: every non-Null name with `standard`, otherwise the rows whose
// "Standard" is false (not Null) and whose name does not begin with "~"; sorted as the list
// sorts, without regard to case.
QStringList MaterialNames(const std::vector<QSqlRecord>& rows, bool standard);
std::optional<QSqlRecord> MaterialRow(const QString& path, const QString& name);
// The first row, in table order, whose name begins with "~" and whose "Rank" is `rank`.
std::optional<QSqlRecord> PrototypeRow(const std::vector<QSqlRecord>& rows, int rank);
// "Rank" and the flags as the editor reads them: a 16-bit whole number, Null and text that
// is no number 0.
int WholeField(const QSqlRecord& row, const QString& field);

// One UPDATE of the row named `name`: the fields and their values in the same order.
void UpdateMaterial(const QString& path, const QString& name, const QStringList& fields, const QVariantList& values);
// One INSERT of a new row; false, and nothing added, when a row of that name (compared
// without regard to case) exists.
bool InsertMaterial(const QString& path, const QStringList& fields, const QVariantList& values);

}  // namespace materials
