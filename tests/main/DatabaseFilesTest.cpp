/*
 * Exercises the database work of a start: finding or installing the main database, compacting it
 * with a dated backup, and finding a spreadsheet program. The installation copies the standard
 * database and turns its standard materials into the materials of the main one; an unreadable main
 * database is first set aside. The backup is made next to the main database's folder content and
 * then copied back over it, so installation has to come first. The fixture's hooks record status
 * texts, data bindings and waits, and let a test make a chosen file replacement fail. Digests
 * taken before and after show which files stayed untouched, and full folder listings show that no
 * temporary file is left.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <functional>

#include "core/CoreState.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/StandardDatabase.h"
#include "main/DatabaseFiles.h"
#include "main/Users.h"
#include "support/Fixture.h"

namespace {

// A digest of the whole file lets a test compare contents byte for byte with little text. A file
// that cannot be opened gives an empty array.
QByteArray Digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Whether a folder without write permission refuses new files here (not so for root).
bool ReadOnlyFoldersHold(const QString& scratch) {
  // Finds out by trying: a folder is made without write permission and a file is opened in it. The
  // permission is given back before the folder is removed, since deleting its content needs it.
  QDir().mkpath(scratch);
  QFile::setPermissions(scratch, QFile::ReadOwner | QFile::ExeOwner);
  QFile probe(scratch + "/probe");
  const bool refused = !probe.open(QIODevice::WriteOnly);
  probe.close();
  QFile::setPermissions(scratch, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QDir(scratch).removeRecursively();
  return refused;
}

// The owner keeps read and execute in both cases, so a folder that takes no new files can still be
// listed and its files read.
void SetWritable(const QString& folder, bool writable) {
  QFile::setPermissions(folder, writable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                         : QFile::ReadOwner | QFile::ExeOwner);
}

// A failed ASSERT in here ends this helper, not the test that called it; the test is marked as
// failed but goes on.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(content), content.size());
}

// Hidden files are included so that no leftover escapes the comparison. The names are sorted by
// character code and not by the locale: "ZQ_Std.mdb" comes before "ZQ_aco.mdb" because capitals
// precede small letters.
QStringList FilesIn(const QString& folder) {
  QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// The hooks record what would reach the screen or take time. The fixed time now, 9:05:30 on 2
// January 2026, gives the stamp 260102_0905 found in the expected file names. The lists are not
// cleared between calls; a test that calls twice clears them itself.
class DatabaseFilesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    hooks.status = [this](const QString& s) { statuses << s; };
    hooks.bindDataControls = [this](const QString& connect, const QString& name) { bound << connect + "|" + name; };
    hooks.waitTicks = [this](double t) { waits << t; };
    hooks.sleepMs = [this](long ms) { sleeps << ms; };
  }
  QString mainPath() const { return dataFolder() + "ZQ_aco.mdb"; }
  QString stdPath() const { return dataFolder() + "ZQ_Std.mdb"; }
  QString backupFolder() const { return dataFolder() + "Backup/"; }
  // A main database with one sample of the operator's, as installed on a new instrument.
  void installWithOneSample() {
    // Also creates the standard database when there is none yet. The connection closes at the end
    // of the function, so the file can be renamed, copied or digested afterwards.
    dbfiles::DetermineDatabaseInstalled(now, hooks);
    db::Connection c(mainPath());
    db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Chemical name"}, {1234, "2026-01-02 03:04:05", "mine"});
  }
  // One visible file in the backup folder is the switch for backups; its content does not matter.
  void turnBackupsOn() {
    QDir().mkpath(backupFolder());
    QFile f(backupFolder() + "readme.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  dbfiles::Hooks hooks;
  QStringList statuses, bound;
  QList<double> waits;
  QList<long> sleeps;
  const QDateTime now{QDate(2026, 1, 2), QTime(9, 5, 30)};
};

TEST_F(DatabaseFilesTest, ANewInstallationGetsTheStandardMaterialsAsItsMaterialsAndTheStandardFileStays) {
  // Made ahead of the installation so that a digest of the untouched standard file exists to
  // compare with.
  ASSERT_TRUE(dbfiles::EnsureStandardDatabase(hooks));
  const QByteArray stdBefore = Digest(stdPath());
  dbfiles::DetermineDatabaseInstalled(now, hooks);

  EXPECT_EQ(gSubtask, "Determine if database installed");
  EXPECT_EQ(statuses, QStringList({"No database found. Installing standard database with no user data",
                                   "Using standard database file in Access 2000 format"}));
  EXPECT_EQ(waits, QList<double>({36, 72}));
  EXPECT_EQ(gDatabasePath, mainPath());
  EXPECT_EQ(gStdDatabasePath, stdPath());
  EXPECT_EQ(gAccessFormat, "Access 2000");
  EXPECT_EQ(gExportPrefix, dataFolder() + "export/ZQ_");
  // The binding is recorded as connect text, a bar and the path; the semicolon belongs to the
  // connect text.
  EXPECT_EQ(bound, QStringList({"Access 2000;|" + mainPath()}));
  EXPECT_EQ(Digest(stdPath()), stdBefore);
  // Exactly two files: the installation must clear away whatever it worked on.
  EXPECT_EQ(FilesIn(dataFolder()), QStringList({"ZQ_Std.mdb", "ZQ_aco.mdb"}));

  db::Connection main(mainPath(), db::Connection::ReadOnly);
  db::Connection standard(stdPath(), db::Connection::ReadOnly);
  // The standard table was renamed, not copied, so its old name is gone from the main database,
  // while the views stay the same as in the standard file.
  EXPECT_FALSE(main.hasTable("Standard Materials"));
  EXPECT_EQ(main.views(), standard.views());
  const auto shipped = standard.rows("SELECT * FROM \"Standard Materials\" ORDER BY rowid");
  const auto materials = main.rows("SELECT * FROM \"Materials\" ORDER BY rowid");
  // Checked against the seed list as well as the shipped table: two tables that were both empty
  // would otherwise agree.
  ASSERT_EQ(materials.size(), dbseed::StandardMaterials().size());
  ASSERT_EQ(materials.size(), shipped.size());
  for (size_t i = 0; i < materials.size(); ++i)
    for (int k = 0; k < shipped[i].count(); ++k)
      EXPECT_EQ(materials[i].value(shipped[i].fieldName(k)), shipped[i].value(k))
          << shipped[i].value("Name").toString().toStdString() << "." << shipped[i].fieldName(k).toStdString();
  // The renamed table keeps the unique name.
  db::Connection write(mainPath());
  EXPECT_THROW(db::InsertRow(write, "Materials", {"Name"}, {"water"}), rt::RuntimeError);
}

TEST_F(DatabaseFilesTest, AMainDatabaseThereIsUsedWhateverTheCaseOfItsName) {
  installWithOneSample();
  // The same name in other letters. This test needs a file system that tells the two apart, as the
  // check below that mainPath does not exist shows.
  ASSERT_TRUE(QFile::rename(mainPath(), dataFolder() + "zq_ACO.mdb"));
  const QByteArray before = Digest(dataFolder() + "zq_ACO.mdb");
  statuses.clear();
  bound.clear();
  dbfiles::DetermineDatabaseInstalled(now, hooks);
  EXPECT_EQ(statuses, QStringList({"Using combined database file in Access 2000 format"}));
  // The path keeps the spelling found on the disk. Using the usual spelling would point to no file
  // where case matters.
  EXPECT_EQ(gDatabasePath, dataFolder() + "zq_ACO.mdb");
  EXPECT_EQ(bound, QStringList({"Access 2000;|" + dataFolder() + "zq_ACO.mdb"}));
  EXPECT_EQ(Digest(gDatabasePath), before);
  EXPECT_FALSE(QFile::exists(mainPath()));
  EXPECT_EQ(FilesIn(dataFolder()), QStringList({"ZQ_Std.mdb", "zq_ACO.mdb"}));
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(DatabaseFilesTest, AnUnreadableMainDatabaseIsKeptBesideAndANewOneInstalled) {
  ASSERT_TRUE(dbfiles::EnsureStandardDatabase(hooks));
  const QByteArray stdBefore = Digest(stdPath());
  QByteArray goodInstall;  // a main database as installed on a new instrument
  {
    // A real installation supplies the bytes from which the damaged variants are made. It is
    // removed again so that the cases start without a main database.
    dbfiles::InstallMainDatabase(stdPath(), mainPath(), hooks);
    QFile f(mainPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    goodInstall = f.readAll();
    f.close();
    QFile::remove(mainPath());
  }
  // A database changed with SQL, then read back as bytes.
  auto altered = [&](const std::function<void(db::Connection&, QByteArray&)>& change) {
    // Applies a change to a scratch copy and returns the resulting bytes. A change works either by
    // SQL on the connection, after which the file is read back, or by filling bytes itself, which
    // then take the place of the file.
    const QString scratch = dataFolder() + "scratch.db";
    WriteFile(scratch, goodInstall);
    QByteArray bytes;
    {
      // The connection lives in its own block: it must be closed before the file is read, so that
      // the changes have reached the disk.
      db::Connection c(scratch);
      change(c, bytes);
    }
    QFile f(scratch);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    f.close();
    QFile::remove(scratch);
    return bytes.isEmpty() ? after : bytes;
  };
  // The schema reads, the pages of "Materials" do not: only the quick check tells.
  const QByteArray damagedTable = altered([&](db::Connection& c, QByteArray& bytes) {
    const qint64 page = c.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Materials'").toLongLong();
    const qint64 pageSize = c.scalar("PRAGMA page_size").toLongLong();
    bytes = goodInstall;
    // SQLite numbers its pages from 1, so page p covers the bytes from (p - 1) * size up to p *
    // size. Page 5 of 4096 bytes would be 16384 to 20479. The changing pattern spoils the root
    // page of this table and leaves the schema alone.
    for (qint64 i = (page - 1) * pageSize; i < page * pageSize; ++i) bytes[i] = char(0xA5 ^ (i & 0xFF));
  });
  // This file is sound as a database but lacks a table the program needs, and that too counts as
  // unreadable.
  const QByteArray noUsers = altered([](db::Connection& c, QByteArray&) { c.exec("DROP TABLE Users"); });
  // The time is the same for all cases, so the kept names collide on purpose: the first is free,
  // the later ones get _2, _3 and _4. The last case also shows that the kept name uses the usual
  // spelling whatever the name found.
  const struct {
    const char* what;
    const char* name;  // as found in the data folder
    QByteArray content;
    const char* kept;  // where it is kept; each case keeps the files of the earlier ones
  } cases[] = {
      {"zero bytes", "ZQ_aco.mdb", {}, "ZQ_aco_Bad_260102_0905.mdb"},
      {"garbage bytes", "ZQ_aco.mdb", QByteArray(8192, '\x5a'), "ZQ_aco_Bad_260102_0905_2.mdb"},
      {"a damaged table", "ZQ_aco.mdb", damagedTable, "ZQ_aco_Bad_260102_0905_3.mdb"},
      {"no Users table, the name in another case", "zq_ACO.mdb", noUsers, "ZQ_aco_Bad_260102_0905_4.mdb"},
  };
  QStringList kept;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the database the case before installed. In the last case the damaged file has a
    // different spelling, and both would otherwise lie side by side.
    QFile::remove(mainPath());
    const QString found = dataFolder() + c.name;
    WriteFile(found, c.content);
    const QByteArray before = Digest(found);
    statuses.clear();
    bound.clear();
    op->clear();

    // True means that a usable database is there in the end, even though the one found was not.
    EXPECT_TRUE(dbfiles::DetermineDatabaseInstalled(now, hooks));

    EXPECT_EQ(gSubtask, "Determine if database installed");
    // The checks open the damaged file, and each connection must be gone afterwards; one left
    // behind would still refer to a file that has been renamed.
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty()) << QSqlDatabase::connectionNames().join(",").toStdString();
    const QString keptPath = dataFolder() + c.kept;
    EXPECT_EQ(Digest(keptPath), before);
    kept << c.kept;
    // The list of kept files grows from case to case, which proves that no earlier one was
    // replaced.
    QStringList expected = QStringList({"ZQ_Std.mdb", "ZQ_aco.mdb"}) + kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(dataFolder()), expected);
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].text, QString("The database ") + c.name + " could not be read and was kept as " +
                                       keptPath + ". A new database was installed.");
    EXPECT_EQ(statuses, QStringList({"No database found. Installing standard database with no user data",
                                     "Using standard database file in Access 2000 format"}));
    EXPECT_EQ(gDatabasePath, mainPath());
    EXPECT_EQ(bound, QStringList({"Access 2000;|" + mainPath()}));
    // Readable is not enough for the first login, so the accounts are created as well: the new
    // database must have a Users table that takes rows.
    EXPECT_TRUE(dbfiles::MainDatabaseReadable(gDatabasePath));
    users::UserTable table(gDatabasePath);
    EXPECT_TRUE(table.EnsureRoleAccounts());
  }
  EXPECT_EQ(Digest(stdPath()), stdBefore);
}

TEST_F(DatabaseFilesTest, AnUnreadableMainDatabaseWithoutAStandardOneIsKeptAndNoneIsUsed) {
  // Keeps the missing standard database from being created, so there is nothing to install from.
  hooks.createStandardDatabase = false;
  WriteFile(mainPath(), "not a database");
  EXPECT_FALSE(dbfiles::DetermineDatabaseInstalled(now, hooks));
  EXPECT_EQ(statuses.last(), "Not even default database found. Can not continue!");
  // "No database" is a single blank in this global, not an empty string.
  EXPECT_EQ(gDatabasePath, " ");
  // The operator's file is set aside even when no new one can take its place, and it is not moved
  // back.
  EXPECT_EQ(FilesIn(dataFolder()), QStringList({"ZQ_aco_Bad_260102_0905.mdb"}));
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.endsWith("was kept as " + dataFolder() +
                                           "ZQ_aco_Bad_260102_0905.mdb. No new database could be installed."));
}

TEST_F(DatabaseFilesTest, AStandardDatabaseWithoutTheTablesInstallsNothing) {
  // SQLite opens a file of zero bytes as an empty database, so the failure comes when the tables
  // are missing and not on opening.
  WriteFile(stdPath(), {});
  expectReports(3);  // the two table operations, then the installation
  EXPECT_FALSE(dbfiles::DetermineDatabaseInstalled(now, hooks));
  EXPECT_TRUE(reports().back().description.contains("lacks the tables")) << reports().back().description.toStdString();
  EXPECT_EQ(statuses.last(), "Standard database could not be installed. Can not continue!");
  // The attempt leaves neither a main database nor a half-made one.
  EXPECT_EQ(FilesIn(dataFolder()), QStringList({"ZQ_Std.mdb"}));
}

TEST_F(DatabaseFilesTest, WithNoDatabaseAtAllThePathsAreOneBlank) {
  hooks.createStandardDatabase = false;
  dbfiles::DetermineDatabaseInstalled(now, hooks);
  EXPECT_EQ(statuses.last(), "Not even default database found. Can not continue!");
  EXPECT_EQ(gDatabasePath, " ");
  EXPECT_EQ(gAccessFormat, " ");
  // The data controls are bound even without a database, with a blank for both the connect text
  // and the path.
  EXPECT_EQ(bound, QStringList({" | "}));
  // These two stay empty, unlike the path and format above, which are set to one blank.
  EXPECT_TRUE(gStdDatabasePath.isEmpty());
  EXPECT_TRUE(gExportPrefix.isEmpty());
  EXPECT_TRUE(FilesIn(dataFolder()).isEmpty());
}

TEST_F(DatabaseFilesTest, AnInstallationThatCannotBeFinishedLeavesNoMainDatabase) {
  expectReports(1);
  // The installation ends by moving the finished file into place through this hook. Failing there
  // tests the latest point at which it can go wrong: everything has been built, but nothing may
  // remain.
  hooks.replaceFile = [](const QString&, const QString&, QString* why) {
    *why = "simulated failure";
    return false;
  };
  dbfiles::DetermineDatabaseInstalled(now, hooks);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].objectName, "frmExpProt");
  EXPECT_EQ(reports()[0].procedureText, ".load");
  EXPECT_EQ(reports()[0].subtask, "Determine if database installed");
  EXPECT_TRUE(reports()[0].description.contains("could not be installed")) << reports()[0].description.toStdString();
  EXPECT_EQ(FilesIn(dataFolder()), QStringList({"ZQ_Std.mdb"}));
  EXPECT_EQ(gDatabasePath, " ");
  EXPECT_EQ(statuses.last(), "Standard database could not be installed. Can not continue!");
}

TEST_F(DatabaseFilesTest, NoBackupIsMadeUnlessTheBackupFolderHoldsAFileOrInDemoMode) {
  installWithOneSample();
  const QByteArray before = Digest(mainPath());
  // The first four rows leave out the visible file in different ways; a sub-folder or a hidden
  // file does not switch backups on. The demo row has the file, so there the mode alone is what
  // prevents the backup.
  const struct {
    const char* what;
    bool makeFolder, subFolder, file, demo;
    const char* hiddenFile;
  } cases[] = {{"no folder", false, false, false, false, nullptr},
               {"empty folder", true, false, false, false, nullptr},
               {"only a sub-folder", true, true, false, false, nullptr},
               {"only a hidden file", true, false, false, false, ".keep"},
               {"demo mode", true, false, true, true, nullptr}};
  for (const auto& c : cases) {
    // Begins each case without the folder, since the files of the case before would change the
    // outcome.
    QDir(backupFolder()).removeRecursively();
    if (c.makeFolder) QDir().mkpath(backupFolder());
    if (c.subFolder) QDir().mkpath(backupFolder() + "old");
    if (c.file) turnBackupsOn();
    if (c.hiddenFile) {
      QFile f(backupFolder() + c.hiddenFile);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    statuses.clear();
    sleeps.clear();
    dbfiles::CompactDatabaseAndMakeBackup(c.demo, now, hooks);
    EXPECT_EQ(gSubtask, "Compact database and make backup");
    EXPECT_EQ(Digest(mainPath()), before) << c.what;
    QStringList expected;
    if (c.hiddenFile) expected << c.hiddenFile;
    if (c.file) expected << "readme.txt";
    EXPECT_EQ(FilesIn(backupFolder()), expected) << c.what;
    EXPECT_EQ(statuses, c.demo ? QStringList({"Not compacting database or making backup in Demo mode"}) : QStringList())
        << c.what;
    // The text for demo mode is held for 2000 ms; in the other cases the function leaves without a
    // word or a wait.
    EXPECT_EQ(sleeps, c.demo ? QList<long>({2000}) : QList<long>()) << c.what;
  }
}

TEST_F(DatabaseFilesTest, EachStartAddsADatedCompactedBackupThatBecomesTheMainDatabase) {
  EXPECT_EQ(dbfiles::BackupStamp(now), "260102_0905");
  // The stamp is year, month, day, hour and minute with two digits each. Seconds are dropped and
  // not rounded, so 23:59:59 stays 2359.
  EXPECT_EQ(dbfiles::BackupStamp(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59))), "311231_2359");
  installWithOneSample();
  turnBackupsOn();
  dbfiles::CompactDatabaseAndMakeBackup(false, now, hooks);
  // Sixty seconds later the stamp is 0906 instead of 0905, so the second run gets a file name of
  // its own.
  dbfiles::CompactDatabaseAndMakeBackup(false, now.addSecs(60), hooks);
  EXPECT_EQ(FilesIn(backupFolder()), QStringList({"ZQ_aco_260102_0905.mdb", "ZQ_aco_260102_0906.mdb", "readme.txt"}));
  // The compacted backup is copied back over the main database, so after a run the two are byte
  // for byte the same. The older backup stays beside the new one.
  EXPECT_EQ(Digest(mainPath()), Digest(backupFolder() + "ZQ_aco_260102_0906.mdb"));
  EXPECT_EQ(FilesIn(dataFolder()), QStringList({"ZQ_Std.mdb", "ZQ_aco.mdb"}));
  db::Connection c(mainPath(), db::Connection::ReadOnly);
  EXPECT_EQ(c.scalar("SELECT \"Chemical name\" FROM Samples").toString(), "mine");
  EXPECT_EQ(c.rows("SELECT * FROM Materials").size(), dbseed::StandardMaterials().size());
}

TEST_F(DatabaseFilesTest, ASecondStartWithinTheMinuteIsReportedAndChangesNothing) {
  expectReports(1);
  installWithOneSample();
  turnBackupsOn();
  dbfiles::CompactDatabaseAndMakeBackup(false, now, hooks);
  {
    // Adds a row after the first backup so that main database and backup differ. If the second run
    // overwrote either with the other, the digests below would tell. The block closes the
    // connection before the file is digested.
    db::Connection c(mainPath());
    db::InsertRow(c, "Samples", {"System ID", "Sample Date"}, {1234, "2026-01-02 09:05:40"});
  }
  const QByteArray before = Digest(mainPath());
  const QByteArray backup = Digest(backupFolder() + "ZQ_aco_260102_0905.mdb");
  // Twenty seconds after 9:05:30 it is 9:05:50, the same stamp. The existing backup is not
  // overwritten, and without a new backup the main database is not replaced either.
  dbfiles::CompactDatabaseAndMakeBackup(false, now.addSecs(20), hooks);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrFileExists);
  EXPECT_EQ(reports()[0].subtask, "Compact database and make backup");
  EXPECT_EQ(Digest(mainPath()), before);
  EXPECT_EQ(Digest(backupFolder() + "ZQ_aco_260102_0905.mdb"), backup);
  EXPECT_EQ(FilesIn(backupFolder()), QStringList({"ZQ_aco_260102_0905.mdb", "readme.txt"}));
}

TEST_F(DatabaseFilesTest, ACopyBackInterruptedBeforeItsRenameLosesNothing) {
  expectReports(1);
  installWithOneSample();
  turnBackupsOn();
  const QByteArray before = Digest(mainPath());
  QStringList renames;
  // Records each replacement and fails the one whose target is the main database; the others are
  // really carried out. That is the state after a stop just before the last rename.
  hooks.replaceFile = [&](const QString& from, const QString& to, QString* why) {
    renames << QFileInfo(from).fileName() + ">" + QFileInfo(to).fileName();
    if (to == mainPath()) {
      *why = "simulated failure";
      return false;
    }
    return db::ReplaceFile(from, to, why);
  };
  dbfiles::CompactDatabaseAndMakeBackup(false, now, hooks);
  // The order matters: the backup gets its final name before the main database is touched. Both
  // are written under a temporary name first, so a stop leaves either the old file or the complete
  // new one.
  EXPECT_EQ(renames, QStringList({"ZQ_aco_260102_0905.mdb.part>ZQ_aco_260102_0905.mdb",
                                  "ZQ_aco.mdb.restoring>ZQ_aco.mdb"}));
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_TRUE(reports()[0].description.contains("main database is unchanged")) << reports()[0].description.toStdString();
  EXPECT_EQ(Digest(mainPath()), before);
  EXPECT_TRUE(db::IntegrityCheck(mainPath()));
  // The failed copy back does not cost the backup, which is whole and holds the operator's sample,
  // and the temporary file is gone from the data folder.
  EXPECT_TRUE(db::IntegrityCheck(backupFolder() + "ZQ_aco_260102_0905.mdb"));
  EXPECT_EQ(FilesIn(dataFolder()), QStringList({"ZQ_Std.mdb", "ZQ_aco.mdb"}));
  db::Connection c(backupFolder() + "ZQ_aco_260102_0905.mdb", db::Connection::ReadOnly);
  EXPECT_EQ(c.scalar("SELECT \"Chemical name\" FROM Samples").toString(), "mine");
}

TEST_F(DatabaseFilesTest, AStandardDatabaseLackingAMaterialsTableIsStillInstalledWithTheFailureReported) {
  const struct {
    const char* what;
    const char* missing;
    const char* materialsFrom;  // the standard table whose rows the new "Materials" holds
  } cases[] = {{"no Materials", "Materials", "Standard Materials"},
               {"no Standard Materials", "Standard Materials", "Materials"}};
  // Reports add up over both cases, one for each, which is why the checks in the loop compare with
  // the number before.
  expectReports(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(mainPath());
    QFile::remove(stdPath());
    ASSERT_TRUE(dbfiles::EnsureStandardDatabase(hooks));
    QStringList expected;
    {
      db::Connection standard(stdPath());
      // The extra row tells the two tables apart. With "Materials" dropped it goes too, and the
      // new table holds the standard rows; with "Standard Materials" dropped there is nothing to
      // rename, and the existing table stays with this row in it.
      db::InsertRow(standard, "Materials", {"Name"}, {"site material"});
      standard.exec("DROP TABLE " + db::Quote(c.missing));
      // The expected names are read from the table that is left, before the installation, in the
      // order of the rows.
      for (const QSqlRecord& r : standard.rows(QString("SELECT Name FROM %1 ORDER BY rowid").arg(db::Quote(c.materialsFrom))))
        expected << r.value(0).toString();
    }
    const QByteArray stdBefore = Digest(stdPath());
    const size_t reportsBefore = reports().size();
    statuses.clear();
    bound.clear();
    dbfiles::DetermineDatabaseInstalled(now, hooks);
    ASSERT_EQ(reports().size(), reportsBefore + 1);
    EXPECT_EQ(reports().back().subtask, "Determine if database installed");
    // The report names the missing table, yet the installation goes on and ends with a bound,
    // intact database.
    EXPECT_TRUE(reports().back().description.contains(c.missing)) << reports().back().description.toStdString();
    EXPECT_EQ(statuses.last(), "Using standard database file in Access 2000 format");
    EXPECT_EQ(gDatabasePath, mainPath());
    EXPECT_EQ(bound, QStringList({"Access 2000;|" + mainPath()}));
    EXPECT_EQ(Digest(stdPath()), stdBefore);
    EXPECT_EQ(FilesIn(dataFolder()), QStringList({"ZQ_Std.mdb", "ZQ_aco.mdb"}));
    ASSERT_TRUE(db::IntegrityCheck(mainPath()));
    db::Connection main(mainPath(), db::Connection::ReadOnly);
    EXPECT_FALSE(main.hasTable("Standard Materials"));
    QStringList materials;
    for (const QSqlRecord& r : main.rows("SELECT Name FROM Materials ORDER BY rowid")) materials << r.value(0).toString();
    EXPECT_EQ(materials, expected);
  }
}

TEST_F(DatabaseFilesTest, AnInstallationIntoAReadOnlyDataFolderIsReportedAndLeavesNoDatabase) {
  // A user such as root can write in spite of the permissions, and then the failure this test
  // needs would not occur.
  if (!ReadOnlyFoldersHold(dataFolder() + "scratch")) GTEST_SKIP() << "folder permissions do not hold for this user";
  ASSERT_TRUE(dbfiles::EnsureStandardDatabase(hooks));
  const QByteArray stdBefore = Digest(stdPath());
  expectReports(1);
  SetWritable(dataFolder(), false);
  dbfiles::DetermineDatabaseInstalled(now, hooks);
  // Write permission comes back before any check, since a failed ASSERT would leave the test at
  // once and the folder could not be cleared.
  SetWritable(dataFolder(), true);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(statuses.last(), "Standard database could not be installed. Can not continue!");
  EXPECT_EQ(gDatabasePath, " ");
  EXPECT_EQ(gAccessFormat, " ");
  EXPECT_EQ(FilesIn(dataFolder()), QStringList({"ZQ_Std.mdb"}));
  EXPECT_EQ(Digest(stdPath()), stdBefore);
}

TEST_F(DatabaseFilesTest, ABackupThatFailsLeavesTheMainDatabaseAsItWas) {
  const bool permissionsHold = ReadOnlyFoldersHold(dataFolder() + "scratch");
  const auto fail = [](const QString&, const QString&, QString* why) {
    *why = "simulated failure";
    return false;
  };
  // In the first three cases no backup comes about. In the last the backup succeeds and the copy
  // back fails, so the report speaks of a kept backup and the folder holds it. In all of them the
  // main database must stay as it was.
  const struct {
    const char* what;
    bool needsPermissions;
    std::function<void()> arrange;
    const char* reported;  // part of the report's description
    QStringList backups;   // the backup folder afterwards
  } cases[] = {
      {"a main database that is not a database", false,
       [this] {
         QFile f(mainPath());
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(QByteArray(4096, 'x'));
       },
       "No backup was made", {"readme.txt"}},
      {"the backup's rename fails", false,
       [this, fail] {
         // Fails replacements that go into the backup folder and lets the rest through.
         hooks.replaceFile = [this, fail](const QString& from, const QString& to, QString* why) {
           return to.startsWith(backupFolder()) ? fail(from, to, why) : db::ReplaceFile(from, to, why);
         };
       },
       "No backup was made", {"readme.txt"}},
      {"a read-only backup folder", true, [this] { SetWritable(backupFolder(), false); },
       "No backup was made", {"readme.txt"}},
      {"a read-only data folder", true, [this] { SetWritable(dataFolder(), false); },
       "the backup is kept", {"ZQ_aco_260102_0905.mdb", "readme.txt"}},
  };
  installWithOneSample();
  turnBackupsOn();
  const QString pristine = dataFolder() + "pristine.db";
  // The cases damage or lock the main database, so each starts from a copy of this one. It lies in
  // the data folder and therefore appears in the listing below.
  ASSERT_TRUE(QFile::copy(mainPath(), pristine));
  int expected = 0;
  // Cases that depend on permissions are left out where those do not hold, and a case left out
  // sends no report, so the number is worked out first.
  for (const auto& c : cases) if (!c.needsPermissions || permissionsHold) ++expected;
  expectReports(expected);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsPermissions && !permissionsHold) continue;
    QFile::remove(mainPath());
    ASSERT_TRUE(QFile::copy(pristine, mainPath()));
    QFile::setPermissions(mainPath(), QFile::ReadOwner | QFile::WriteOwner);
    QDir(backupFolder()).removeRecursively();
    turnBackupsOn();
    // Takes back the failing hook of the second case, which would otherwise also act in the cases
    // after it.
    hooks.replaceFile = nullptr;
    c.arrange();
    // Taken after arrange, because the first case changes the main database itself: even a file
    // that is no database must be left as found.
    const QByteArray before = Digest(mainPath());
    const size_t reportsBefore = reports().size();
    dbfiles::CompactDatabaseAndMakeBackup(false, now, hooks);
    // Both folders are opened again before the checks, whichever was locked; the next case has to
    // write in them.
    SetWritable(dataFolder(), true);
    SetWritable(backupFolder(), true);
    ASSERT_EQ(reports().size(), reportsBefore + 1);
    EXPECT_EQ(reports().back().subtask, "Compact database and make backup");
    EXPECT_TRUE(reports().back().description.contains(c.reported)) << reports().back().description.toStdString();
    EXPECT_EQ(Digest(mainPath()), before);
    EXPECT_EQ(FilesIn(backupFolder()), c.backups);
    EXPECT_EQ(FilesIn(dataFolder()), QStringList({"ZQ_Std.mdb", "ZQ_aco.mdb", "pristine.db"}));
    // The readme is skipped; a backup listed as kept must also pass SQLite's check.
    for (const QString& b : c.backups)
      if (b.endsWith(".mdb")) EXPECT_TRUE(db::IntegrityCheck(backupFolder() + b));
  }
}

TEST_F(DatabaseFilesTest, TheSpreadsheetProgramIsTheFirstOfThePlatformsFoundOnThePath) {
  // The desktop's own search, as the program makes it, on a PATH of the test's.
  shell::Install(std::make_shared<shell::DesktopShell>());
  const QByteArray oldPath = qgetenv("PATH");
  // Puts PATH back in its destructor, so that it is restored even when an ASSERT leaves the test
  // early.
  struct RestorePath {
    QByteArray value;
    ~RestorePath() { qputenv("PATH", value); }
  } restore{oldPath};
  // The rows give the order of preference: soffice wins over gnumeric, and localc over soffice and
  // libreoffice. The order in which the programs are created does not count.
  const struct {
    QStringList installed;
    QString expected;
  } cases[] = {{{}, ""},
               {{"gnumeric"}, "gnumeric"},
               {{"gnumeric", "soffice"}, "soffice"},
               {{"soffice", "libreoffice", "localc"}, "localc"}};
  int n = 0;
  for (const auto& c : cases) {
    // A folder for each case, bin0 to bin3, so that programs of an earlier case are not on the
    // PATH.
    const QString bin = programFolder() + QString("bin%1/").arg(n++);
    QDir().mkpath(bin);
    for (const QString& program : c.installed) {
      QFile f(bin + program);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      // The files are empty but marked as executable, which a search for programs goes by; they
      // are not run.
      f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", bin.toLocal8Bit());
    // The old value must be replaced even when nothing is found; the first row expects an empty
    // path and not "stale".
    gExcelPath = "stale";
    dbfiles::DetermineExcelVersion();
    EXPECT_EQ(gSubtask, "Determine Excel version");
    EXPECT_EQ(gExcelPath, c.expected.isEmpty() ? QString() : bin + c.expected) << c.installed.join(",").toStdString();
  }
}

// The machine's programs are never the test's: the fixture's desktop has none unless the test
// names one, whatever the machine has installed.
TEST_F(DatabaseFilesTest, TheTestsDesktopHasOnlyTheSpreadsheetProgramsItNames) {
  gExcelPath = "stale";
  dbfiles::DetermineExcelVersion();
  EXPECT_EQ(gExcelPath, QString());
  // Both programs are named and the same preference applies: soffice is taken, with the path given
  // here. Before that, the empty list must give no program at all.
  desktop->programs["soffice"] = "/opt/office/soffice";
  desktop->programs["gnumeric"] = "/opt/gnumeric/gnumeric";
  dbfiles::DetermineExcelVersion();
  EXPECT_EQ(gExcelPath, "/opt/office/soffice");
}
