#pragma once
// The database files at start-up: the standard database made from the schema when the
// data folder lacks it, the main database used or installed from the standard one, and the
// dated, compacted backup put back in the main database's place.
//
// The main database is never removed before its replacement is whole: every new file is
// built beside its target under a temporary name, checked (opened, integrity check), and
// only then renamed over the target in one step. A failure leaves the old file and is
// reported with a text for the operator. A main database that cannot be read is never
// deleted either: it is renamed beside, under a dated name of its own, before a new one
// takes its place.
//
// The stages talk to the main window (status bar, data controls) only through the hooks,
// so they run and are tested without a window.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/CoreState.h"  // gExportPrefix, gExcelPath

namespace dbfiles {

inline constexpr const char* kMainDatabaseName = "ZQ_aco.mdb";
inline constexpr const char* kStandardDatabaseName = "ZQ_Std.mdb";
inline constexpr const char* kBackupFolderName = "Backup";
inline constexpr const char* kBadDatabasePrefix = "ZQ_aco_Bad_";
inline constexpr const char* kAccessFormat = "Access 2000";
inline constexpr const char* kDataControlConnect = "Access 2000;";

// Step texts (`gSubtask`).
inline constexpr const char* kStepDetermineInstalled = "Determine if database installed";
inline constexpr const char* kStepCompactAndBackup = "Compact database and make backup";

// Status texts (panel 1 of the main window's status bar).
inline constexpr const char* kStatusUsingCombined = "Using combined database file in Access 2000 format";
inline constexpr const char* kStatusInstalling = "No database found. Installing standard database with no user data";
inline constexpr const char* kStatusUsingStandard = "Using standard database file in Access 2000 format";
inline constexpr const char* kStatusNoDefault = "Not even default database found. Can not continue!";
inline constexpr const char* kStatusInstallFailed = "Standard database could not be installed. Can not continue!";
inline constexpr const char* kStatusDemoNoBackup = "Not compacting database or making backup in Demo mode";

// The files, as found in the data folder whatever the letter case of their names.
QString MainDatabasePath();
QString StandardDatabasePath();
QString BackupFolder();  // ends in "/"
// "yymmdd_Hhmm": two-digit year, month, day, "_", hour 00-23, minute.
QString BackupStamp(const QDateTime& when);
QString BackupPath(const QDateTime& when);  // Backup/ZQ_aco_<stamp>.mdb
// Where an unreadable main database is kept: ZQ_aco_Bad_<stamp>.mdb beside it, or, when a
// file of that name exists already, ZQ_aco_Bad_<stamp>_2.mdb, _3 and so on.
QString BadDatabasePath(const QDateTime& when);

// Whether the file is a main database the windows can read: SQLite's quick check passes and
// every table of the schema is there. `why` gets the reason otherwise. The check's
// connection is closed when this returns.
bool MainDatabaseReadable(const QString& path, QString* why = nullptr);
// Why a database made elsewhere cannot be worked on: a trigger, which would change its data
// by itself when a row changes, or something other than a table under a table's name. Empty
// when it holds only tables and stored queries. `read` tells whether the file could be read
// at all (the text then gives why not).
QString ForeignDatabaseProblem(const QString& path, bool* read = nullptr);
// Why the database files cannot even be made or opened where they belong, in the operator's
// words and naming the path: a data folder that cannot be written, or something other than a
// regular file (a folder, a pipe, a device) or an unreadable file under a database's name.
// Empty when the place is fit.
QString DatabasePlaceProblem();

struct Hooks {
  // Replaces the text of the main window's status bar panel 1.
  std::function<void(const QString&)> status;
  // Binds the main window's data controls (Data1, Data2, Data3, DataMeas): connection text
  // and database file name.
  std::function<void(const QString& connect, const QString& databaseName)> bindDataControls;
  // The waits of the stages (default: WaitTicks and SleepMs).
  std::function<void(double ticks)> waitTicks;
  std::function<void(long ms)> sleepMs;
  // Renames a finished file over its target in one step (default db::ReplaceFile).
  std::function<bool(const QString& from, const QString& to, QString* why)> replaceFile;
  // Make "ZQ_Std.mdb" from the schema when the data folder lacks it.
  bool createStandardDatabase = true;
};

// Makes "ZQ_Std.mdb" when it is missing; true when it exists afterwards. Raises on failure.
bool EnsureStandardDatabase(const Hooks& hooks = {});

// Installs the main database from the standard one at `mainPath`: a copy of the standard
// database whose "Materials" is the standard "Standard Materials" and which holds no
// "Standard Materials" table. The standard file is not changed. A failing table operation
// (a standard database without one of the two tables) is reported and the copy is still
// installed. Raises when no whole copy can be put in place (nor one that lacks a table of
// the schema); the target then does not exist.
void InstallMainDatabase(const QString& standardPath, const QString& mainPath, const Hooks& hooks = {});

// Stage "Determine if database installed": sets gDatabasePath, gStdDatabasePath,
// gAccessFormat and gExportPrefix and binds the data controls. A main database that fails
// MainDatabaseReadable is kept as BadDatabasePath(now), a new one is installed as on a
// first start, and the operator is told where the old file is. Failures are reported
// (frmExpProt, ".load") and the stage goes on. True when a main database is in use; false
// when the paths name no database, and the last status text says why.
bool DetermineDatabaseInstalled(const QDateTime& now, const Hooks& hooks = {});

// Stage "Compact database and make backup": when the backup folder holds at least one
// ordinary file, not hidden (and not in demo mode), the main database is compacted into
// BackupPath(now) and the compacted copy replaces the main database.
void CompactDatabaseAndMakeBackup(bool demoMode, const QDateTime& now, const Hooks& hooks = {});

// Stage "Determine Excel version": the spreadsheet program other windows start on result
// files. This platform's spreadsheet programs are looked up on the program path, in order.
void DetermineExcelVersion();
const QStringList& SpreadsheetPrograms();

}  // namespace dbfiles

void ResetDatabaseFilesState();
