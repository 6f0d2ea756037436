/*
 * Brings the database files into a usable state at start-up and sets the globals that name them.
 * DetermineDatabaseInstalled makes the standard file if needed, then ChooseMainDatabase uses,
 * installs or replaces the main one. CompactDatabaseAndMakeBackup is a separate stage that works
 * on whatever file stands under the main path. New main databases and backups go through
 * BuildBeside, which raises on failure; the stages run such calls inside Step, which reports the
 * error and returns false, so the caller picks its next move from that result.
 */
#include "main/DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/Services.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/StandardDatabase.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "platform/Shell.h"

namespace dbfiles {

namespace {

const char* kWindow = "frmExpProt";
const char* kProcedure = ".load";

void Status(const Hooks& h, const QString& text) {
  if (h.status) h.status(text);
}

void Bind(const Hooks& h, const QString& connect, const QString& databaseName) {
  if (h.bindDataControls) h.bindDataControls(connect, databaseName);
}

void Wait(const Hooks& h, double ticks) {
  if (h.waitTicks)
    h.waitTicks(ticks);
  else
    WaitTicks(ticks);
}

bool Replace(const Hooks& h, const QString& from, const QString& to, QString* why) {
  return h.replaceFile ? h.replaceFile(from, to, why) : db::ReplaceFile(from, to, why);
}

// Builds `target` through `build(temporary)`, checks the result and renames it over the
// target; on any failure the temporary file goes and the target stays as it was.
void BuildBeside(const Hooks& h, const QString& target, const QString& suffix,
                 const std::function<void(const QString&)>& build, const QString& failureText) {
  // The suffix keeps the temporary file in the target's own folder, ZQ_aco.mdb.installing beside
  // ZQ_aco.mdb, so the final rename stays within one folder.
  const QString temporary = target + suffix;
  QFile::remove(temporary);  // a leftover of an interrupted start
  try {
    // build must have closed its own connection when it returns, since the file is checked and
    // renamed next.
    build(temporary);
    QString why;
    if (!db::IntegrityCheck(temporary, &why)) rt::Raise(rt::ErrDatabase, why);
    if (!Replace(h, temporary, target, &why)) rt::Raise(rt::ErrPathFileAccess, why);
  } catch (const rt::RuntimeError& e) {
    // The replace is the last thing that can fail, so the target is still the old one here. The
    // error number is kept and the cause goes in brackets after the caller's text.
    QFile::remove(temporary);
    rt::Raise(e.number(), failureText + " (" + e.description() + ")");
  }
}

// A folder that does not exist gives false, so backups stay off until the folder is there and
// holds a file.
bool HoldsOrdinaryFile(const QString& folder) {
  const QDir dir(folder);
  // Hidden and system files (dot files, pipes, sockets, devices) do not count.
  return dir.exists() && !dir.entryList(QDir::Files).isEmpty();
}

void UseMainDatabase(const Hooks& h) {
  gAccessFormat = kAccessFormat;
  gExportPrefix = paths::DataFolder() + "export/ZQ_";
  gDatabasePath = MainDatabasePath();
  gStdDatabasePath = StandardDatabasePath();
  // Bound last, when gDatabasePath already holds the path that is passed on.
  Bind(h, kDataControlConnect, gDatabasePath);
}

void UseNoDatabase(const Hooks& h) {
  // A single space, not an empty string, stands for no database here. gStdDatabasePath and
  // gExportPrefix keep what they had.
  gDatabasePath = " ";
  gAccessFormat = " ";
  Bind(h, " ", " ");
}

// Keeps an unreadable main database as BadDatabasePath(now); returns where. Raises when
// it cannot be moved, and then it stays where it was.
QString SetAside(const QString& path, const QDateTime& now, const QString& unreadable) {
  const QString kept = BadDatabasePath(now);
  QFile file(path);
  // QFile::rename never replaces a file.
  if (!file.rename(kept)) {
    const QString why = file.errorString();
    rt::Raise(rt::ErrPathFileAccess, "The database " + path + " could not be read (" + unreadable +
                                         ") and could not be kept as " + kept + " (" + why +
                                         "). No database is used; make the data folder writable and start the "
                                         "program again, or call service");
  }
  return kept;
}

void TellKept(const QString& path, const QString& kept, bool installed) {
  prompts::MsgBox("The database " + QFileInfo(path).fileName() + " could not be read and was kept as " + kept + ". " +
                      (installed ? "A new database was installed." : "No new database could be installed."),
                  prompts::Exclamation | prompts::OKOnly, "Start-up Tests, Database");
}

// The first start's way: the standard database copied in as the main database.
bool InstallFromStandard(const Hooks& h) {
  // An unreadable main database must have been set aside before this runs, because the
  // installation renames over whatever file stands at mainPath.
  const QString mainPath = MainDatabasePath();
  Status(h, kStatusInstalling);
  Wait(h, 36);
  const QString standardPath = StandardDatabasePath();
  // isFile is also false for a folder of that name, which therefore ends the same way as a missing
  // file.
  if (!QFileInfo(standardPath).isFile()) {
    Status(h, kStatusNoDefault);
    UseNoDatabase(h);
    return false;
  }
  if (!Step(kWindow, kProcedure, [&] { InstallMainDatabase(standardPath, mainPath, h); })) {
    // The paths name no database rather than a file that is not there.
    Status(h, kStatusInstallFailed);
    UseNoDatabase(h);
    return false;
  }
  Status(h, kStatusUsingStandard);
  Step(kWindow, kProcedure, [&] { UseMainDatabase(h); });
  return true;
}

bool ChooseMainDatabase(const QDateTime& now, const Hooks& h) {
  const QString mainPath = MainDatabasePath();
  if (!QFileInfo(mainPath).isFile()) return InstallFromStandard(h);
  QString unreadable;
  if (MainDatabaseReadable(mainPath, &unreadable)) {
    Status(h, kStatusUsingCombined);
    Step(kWindow, kProcedure, [&] { UseMainDatabase(h); });
    return true;
  }
  QString kept;
  // The old file has to leave before InstallFromStandard runs, which would otherwise replace it.
  // If it cannot be moved, nothing is installed and the paths name no database.
  if (!Step(kWindow, kProcedure, [&] { kept = SetAside(mainPath, now, unreadable); })) {
    Status(h, kStatusInstallFailed);
    UseNoDatabase(h);
    return false;
  }
  const bool installed = InstallFromStandard(h);
  // Shown after the attempt, so that one box tells both where the old file went and whether a new
  // one came.
  TellKept(mainPath, kept, installed);
  return installed;
}

}  // namespace

QString MainDatabasePath() { return paths::DataFile(kMainDatabaseName); }
QString StandardDatabasePath() { return paths::DataFile(kStandardDatabaseName); }
QString BackupFolder() { return paths::DataFile(kBackupFolderName) + "/"; }

// 14 March 2026, 09:05 gives 260314_0905. Seconds are dropped, so two calls within a minute give
// the same stamp: BadDatabasePath then adds a number, while the backup stage refuses.
QString BackupStamp(const QDateTime& when) { return when.toString("yyMMdd_HHmm"); }

QString BackupPath(const QDateTime& when) {
  return BackupFolder() + "ZQ_aco_" + BackupStamp(when) + ".mdb";
}

QString BadDatabasePath(const QDateTime& when) {
  const QString stem = kBadDatabasePrefix + BackupStamp(when);
  QString path = paths::DataFile(stem + ".mdb");
  for (int n = 2; QFileInfo::exists(path); ++n) path = paths::DataFile(stem + QString("_%1.mdb").arg(n));
  return path;
}

bool MainDatabaseReadable(const QString& path, QString* why) {
  QString reason;
  try {
    // Opened for writing, so that SQLite rolls back a journal left by a crash rather than
    // calling a whole database unreadable.
    db::Connection c(path, db::Connection::ReadWrite);
    // quick_check answers a sound file with the single row "ok" and otherwise lists the problems
    // in rows, so both the row count and the text are tested.
    const std::vector<QSqlRecord> result = c.rows("PRAGMA quick_check");
    if (result.size() != 1 || result[0].value(0).toString() != "ok") {
      QStringList problems;
      for (const QSqlRecord& r : result) problems << r.value(0).toString();
      reason = "The database file " + path + " is damaged: " + problems.join("; ");
    } else {
      QStringList missing;
      // Goes through the whole schema and does not stop at the first gap, so the message names
      // every missing table.
      for (const dbschema::Table* t : dbschema::Tables(false))
        if (!c.hasTable(t->name)) missing << "\"" + t->name + "\"";
      if (!missing.isEmpty()) reason = "The database file " + path + " lacks the tables " + missing.join(", ");
    }
  } catch (const rt::RuntimeError& e) {
    reason = e.description();
  }
  // Written on success too, which clears whatever the caller's string held.
  if (why) *why = reason;
  return reason.isEmpty();
}

QString ForeignDatabaseProblem(const QString& path, bool* read) {
  const QString intro = "The file " + path + " cannot be used: ";
  if (read) *read = true;
  try {
    // Read-only, so that the inspection does not change a file made elsewhere. An open or query
    // that raises lands in the catch, the one place where read becomes false; the other refusals
    // leave it true.
    db::Connection c(path, db::Connection::ReadOnly);
    QStringList triggers;
    for (const QSqlRecord& r : c.rows("SELECT name, tbl_name FROM sqlite_master WHERE type = 'trigger' ORDER BY name"))
      triggers << "\"" + r.value(0).toString() + "\" (on " + r.value(1).toString() + ")";
    if (!triggers.isEmpty())
      return intro + (triggers.size() == 1 ? "it holds the trigger " : "it holds the triggers ") + triggers.join(", ") +
             ", which would change its data by itself when a row is edited. A database exported by an instrument "
             "holds only tables and stored queries.";
    for (const dbschema::Table* t : dbschema::Tables(false)) {
      // SQLite matches table names without regard to ASCII case, so the lookup does too. A view
      // under a table's name is refused; a table that is simply absent passes here, though
      // MainDatabaseReadable would reject the file for it.
      const QVariant type =
          c.scalar("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE AND type <> 'index'", {t->name});
      if (type.isValid() && type.toString() != QLatin1String("table"))
        return intro + "\"" + t->name + "\" in it is a " + type.toString() + ", not a table.";
    }
  } catch (const rt::RuntimeError& e) {
    if (read) *read = false;
    return intro + e.description();
  }
  return {};
}

QString DatabasePlaceProblem() {
  const QString folder = paths::DataFolder();
  const QFileInfo dir(folder);
  // The order matters: a missing folder would fail the later tests as well, and the text is to
  // name the first cause.
  if (!dir.exists()) return "The data folder " + folder + " does not exist and could not be made.";
  if (!dir.isDir()) return "The data folder " + folder + " is not a folder.";
  if (!dir.isWritable()) return "The data folder " + folder + " cannot be written (the program has no write permission there).";
  for (const QString& path : {StandardDatabasePath(), MainDatabasePath()}) {
    const QFileInfo f(path);
    // An absent file is no problem. exists is also false for a link that leads nowhere, so the
    // link test lets such a link through to the isFile check below.
    if (!f.exists() && !f.isSymLink()) continue;
    const QString name = "\"" + f.fileName() + "\"";
    if (f.isDir())
      return "A folder named " + name + " stands in the data folder " + folder + " where the database file should be.";
    if (!f.isFile()) return name + " in the data folder " + folder + " is not a regular file (a link that leads nowhere, a pipe or a device).";
    if (!f.isReadable()) return "The database file " + path + " cannot be read (the program has no read permission).";
  }
  return {};
}

bool EnsureStandardDatabase(const Hooks& hooks) {
  const QString path = StandardDatabasePath();
  // An existing file is neither checked nor rebuilt, so calling this again changes nothing.
  if (QFileInfo(path).isFile()) return true;
  if (!hooks.createStandardDatabase) return false;
  paths::EnsureFolder(paths::DataFolder());
  dbseed::CreateStandardDatabase(path);
  return QFileInfo(path).isFile();
}

void InstallMainDatabase(const QString& standardPath, const QString& mainPath, const Hooks& hooks) {
  BuildBeside(
      hooks, mainPath, ".installing",
      [&](const QString& temporary) {
        QString why;
        if (!db::CopyFileSynced(standardPath, temporary, &why)) rt::Raise(rt::ErrPathFileAccess, why);
        {
          // The inner block closes this connection before the file is opened again for the checks
          // and then renamed.
          db::Connection c(temporary, db::Connection::ReadWrite);
          // A failing table operation is reported and the installation goes on; the old
          // "Materials" only goes when "Standard Materials" has taken its name.
          auto tableStep = [&](const QString& sql, const QString& what) {
            // Gives whether the statement ran. The inner catch puts the operator's text in front
            // before Step reports the error, and since Step ends the exception, BuildBeside does
            // not abandon the copy.
            return Step(kWindow, kProcedure, [&] {
              try {
                c.exec(sql);
              } catch (const rt::RuntimeError& e) {
                rt::Raise(e.number(), what + " (" + e.description() + ")");
              }
            });
          };
          // Drop and rename are kept or undone together. Without "Standard Materials" the rename
          // fails, nothing is committed and the dropped "Materials" is back; without "Materials"
          // the failed drop is reported, but the rename still runs and is committed.
          db::Transaction tx(c);
          tableStep("DROP TABLE " + db::Quote(dbschema::kMaterials),
                    "The table \"Materials\" of the new main database could not be deleted");
          if (tableStep("ALTER TABLE " + db::Quote(dbschema::kStandardMaterials) + " RENAME TO " +
                            db::Quote(dbschema::kMaterials),
                        "The table \"Standard Materials\" of the new main database could not be renamed "
                        "\"Materials\"; the main database keeps the tables of the standard database"))
            tx.commit();
        }
        // Else a damaged standard database would make a new unreadable main database at
        // every start.
        if (!MainDatabaseReadable(temporary, &why)) rt::Raise(rt::ErrDatabase, why);
      },
      "The standard database " + standardPath + " could not be installed as " + mainPath +
          ". No main database was made; start the program again or call service");
}

bool DetermineDatabaseInstalled(const QDateTime& now, const Hooks& h) {
  gSubtask = kStepDetermineInstalled;
  // The result is ignored: a readable main database is used without the standard file, and
  // InstallFromStandard looks for that file itself.
  Step(kWindow, kProcedure, [&] { EnsureStandardDatabase(h); });
  const bool inUse = ChooseMainDatabase(now, h);
  // 72 ticks of 1/18 s keep the last status text up for four seconds.
  Wait(h, 72);
  return inUse;
}

void CompactDatabaseAndMakeBackup(bool demoMode, const QDateTime& now, const Hooks& h) {
  gSubtask = kStepCompactAndBackup;
  if (demoMode) {
    Status(h, kStatusDemoNoBackup);
    if (h.sleepMs)
      h.sleepMs(2000);
    else
      SleepMs(2000);
    return;
  }
  // A site turns backups on by placing any file in the backup folder.
  if (!HoldsOrdinaryFile(BackupFolder())) return;
  const QString mainPath = MainDatabasePath();
  const QString backupPath = BackupPath(now);
  const bool backedUp = Step(kWindow, kProcedure, [&] {
    if (!QFileInfo(mainPath).isFile())
      rt::Raise(rt::ErrFileNotFound, "There is no main database " + mainPath + " to back up");
    // BuildBeside would rename over an existing backup, so the clash has to be caught before it
    // starts.
    if (QFileInfo::exists(backupPath))
      rt::Raise(rt::ErrFileExists, "The backup " + backupPath +
                                       " already exists (the program was started twice within a minute). No new "
                                       "backup was made; the main database is unchanged");
    BuildBeside(
        h, backupPath, ".part",
        [&](const QString& temporary) {
          {
            db::Connection c(mainPath, db::Connection::ReadWrite);
            // VACUUM INTO writes a compacted copy and leaves the source in place. SQLite refuses a
            // target that already holds data, which is why BuildBeside's removal of leftovers has
            // to come first.
            c.exec("VACUUM INTO ?", {temporary});
          }
          QString why;
          // Needed here because SQLite wrote the file; the builds that copy use CopyFileSynced.
          if (!db::SyncFile(temporary, &why)) rt::Raise(rt::ErrPathFileAccess, why);
        },
        "The main database could not be compacted into the backup " + backupPath +
            ". No backup was made; the main database is unchanged");
  });
  // The replacement is copied from the backup, so without a finished one the main database must
  // stay untouched.
  if (!backedUp) return;
  Step(kWindow, kProcedure, [&] {
    BuildBeside(
        h, mainPath, ".restoring",
        [&](const QString& temporary) {
          QString why;
          // Copied and not moved, so the dated backup stays in its folder after the main database
          // is replaced.
          if (!db::CopyFileSynced(backupPath, temporary, &why)) rt::Raise(rt::ErrPathFileAccess, why);
        },
        "The compacted backup " + backupPath +
            " could not replace the main database. The main database is unchanged and the backup is kept");
  });
}

}  // namespace dbfiles

const QStringList& dbfiles::SpreadsheetPrograms() {
  // The order is the preference: DetermineExcelVersion takes the first hit, so with localc and
  // gnumeric both installed localc is used.
  static const QStringList programs = {"localc", "libreoffice", "soffice", "gnumeric"};
  return programs;
}

void dbfiles::DetermineExcelVersion() {
  Step("frmExpProt", ".load", [] { gSubtask = "Determine Excel version"; });
  Step("frmExpProt", ".load", [] {
    // Cleared first, so that the path is empty when none of the programs is found.
    gExcelPath.clear();
    for (const QString& program : SpreadsheetPrograms()) {
      const QString found = shell::Current().findProgram(program);
      if (!found.isEmpty()) {
        gExcelPath = found;
        break;
      }
    }
  });
}

// Empties these two only; gDatabasePath, gStdDatabasePath and gAccessFormat stay as the stages
// left them.
void ResetDatabaseFilesState() {
  gExportPrefix.clear();
  gExcelPath.clear();
}
