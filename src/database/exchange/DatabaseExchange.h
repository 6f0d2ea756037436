#pragma once
// Moving records between database files: the marked experiments written to a new file made
// from the standard database, an exported file's rows added to the database in use, and the
// update of the instrument's own database to the shipped materials.
//
// Each writer builds its file beside the target under a temporary name, in one transaction,
// checks it and only then renames it over the target, so a failure leaves the target as it
// was and no half file. Failures raise rt::RuntimeError with a text for the operator.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace exchange {

// A condition appended to a FROM clause over the table of its name (" WHERE (...)"), its
// values bound in order.
struct Where {
  QString sql;
  QVariantList values;
};

struct ExportSelection {
  Where samples;
  Where experiments;
  Where measurements;
};

// "yyyyMMdd_HHmmss" after the prefix, then ".mdb".
QString StandardExportName(const QString& prefix, const QDateTime& firstExperiment);
// "ZQ_" + "yyyyMMdd_HHmm" + ".mdb", without a folder: the save dialog's proposal.
QString ProposedExportName(const QDateTime& firstExperiment);

// The folder `name` of `parent` whatever the letter case of an existing one, made when
// missing; ends in "/". Raises with the folder named when it cannot be made.
QString EnsureSubfolder(const QString& parent, const QString& name);

// The material names the exported samples give as dispersed phase, medium and extra
// dispersed phase: sorted, each once, " none", empty and Null left out. `c` has the source
// attached as "src".
QStringList ExportMaterialNames(db::Connection& c, const Where& samples);

// Writes the marked rows of `mainPath` and the materials they name into `target`, a copy of
// the standard database without "Standard Materials". An existing target is replaced.
void ExportDatabase(const QString& mainPath, const QString& standardPath, const QString& target,
                    const ExportSelection& selection);

// Rows of one table offered by a file and the rows the target took.
struct TableCount {
  QString table;
  int offered = 0;
  int added = 0;
  // Of the rows not added (an import counts them; the update does not tell them apart):
  int alreadyThere = 0;  // the database holds a row of that key
  int refused = 0;       // the table's checks refused them
  QString refusedWhy;    // the first of them, and why
  int orphans = 0;       // their experiment is neither in the database nor taken in
  int tooLarge = 0;      // a field holds more than kLargestField bytes
  QString tooLargeWhy;   // the first of them, named by its keys
  int skipped() const { return offered - added; }
};
int SkippedRows(const std::vector<TableCount>& counts);
// The most an imported field may hold: more would stall every window that shows it.
inline constexpr qint64 kLargestField = 1024 * 1024;
// "Samples: 3 of 5 added, 2 already there" lines for the tables that skipped rows; an import's
// lines also count the refused rows, the rows too large and the orphans, with the first reason of each.
QString SkippedRowsText(const std::vector<TableCount>& counts);

// Adds every row of the exported file's four tables that the main database does not hold
// yet (by key), the columns both have copied by name, in one transaction. A row the tables'
// checks refuse is counted apart from one already there, and a measurement whose experiment
// was not taken in is refused with it, as is a row with a field over kLargestField. The file is read
// through a read-only, defensive connection and must hold the four tables with their keys, no
// trigger and nothing but a table under a table's name; a folder or a pipe is refused unopened.
std::vector<TableCount> ImportDatabase(const QString& mainPath, const QString& file);

// The update: the copy of `standardPath` checked (whole, no trigger, every table a table and
// there, no stored query the program does not know; a refusal touches nothing), `mainPath`
// copied to `backupPath` (renamed into place when whole), then a new main database built from
// that copy, emptied of its own run rows and materials, with the backup's run rows, materials
// and users carried back and every material with a shipped namesake replaced by the shipped row;
// `beforeReplace` runs just before the new file takes the main database's place (the kept
// connection is dropped there). Returns what was carried back.
std::vector<TableCount> UpdateMainDatabase(const QString& mainPath, const QString& standardPath,
                                           const QString& backupPath, const std::function<void()>& beforeReplace);

// A path as SQLite's URI of a file opened read-only ("?", "#", "%" and others encoded).
QString ReadOnlyUri(const QString& path);

}  // namespace exchange
