// The main window's database entries on a bare main window: opening the database in use,
// switching to an exported database and back, and the update to the shipped materials.
#include <QAction>
#include <QDir>
#include <QFile>

#include "core/CoreState.h"
#include "db/Database.h"
#include "db/StandardDatabase.h"
#include "main/DatabaseFiles.h"
#include "support/MainWindowFixture.h"

namespace {

// Triggers the database entries of a bare main window and checks what they leave behind: ticks,
// prompts, globals, bindings and file bytes. Each test starts with a main database holding one
// sample and one user, and a standard database beside it. The operator answers from what a test
// gave it before the trigger and records each prompt in asked(), so answers come first and checks
// last.
class DatabaseUtilitiesTest : public AppTest {
 protected:
  // The order matters: the main database is installed from the standard one, and the paths, format
  // and rights are set before the window is fetched.
  void SetUp() override {
    AppTest::SetUp();
    dbseed::CreateStandardDatabase(dataFolder() + "ZQ_Std.mdb");
    dbfiles::InstallMainDatabase(dataFolder() + "ZQ_Std.mdb", own());
    {
      // The inner block closes this connection before the window is made, so it is not open while
      // a test copies the file or compares its bytes.
      db::Connection c(own(), db::Connection::ReadWrite);
      db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Medium"}, {1, "2012-08-01 14:30:05", "Water"});
      db::InsertRow(c, "Users", {"UserName", "Initials"}, {"ann", "AN"});
    }
    gDatabasePath = own();
    gStdDatabasePath = dataFolder() + "ZQ_Std.mdb";
    gAccessFormat = "Access 2000";
    gUserPriviledges = UserRight::Service;
    main = &ui::Forms::get<BareMainWindow>();
  }
  // The windows are unloaded while what the base fixture set up still stands.
  void TearDown() override {
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
  QString own() const { return dataFolder() + "ZQ_aco.mdb"; }
  // An exported database from another instrument in the import folder.
  QString exported() const {
    const QString path = dataFolder() + "Import/ZQ_other.mdb";
    QDir().mkpath(dataFolder() + "Import");
    // Only the first call copies, so later calls return the same file with whatever was done to it
    // since. The copy holds the rows from SetUp.
    if (!QFile::exists(path)) QFile::copy(own(), path);
    return path;
  }
  bool marked(const char* item) const { return main->menu(item)->isChecked(); }
  // A file that cannot be opened reads as an empty array, the same as an empty file.
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  BareMainWindow* main = nullptr;
};

TEST_F(DatabaseUtilitiesTest, AccessDatabaseOpensTheDatabaseInUseAndShowsAFailedOpensText) {
  main->menu("mnuVDatabase")->trigger();
  EXPECT_EQ(desktop->opened, QStringList({own()}));
  EXPECT_EQ(gSubtask, "Starting Access 2000 using file  " + own());
  EXPECT_TRUE(op->asked().empty());
  // From here the desktop reports 31 for an open, and the click must turn that result into a
  // prompt with its text.
  desktop->openResult = 31;
  main->mnu_F_DATABASE_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "No association for file extension");
  // The entries of the older formats stand enabled and do nothing.
  for (const char* item : {"mnuTDConvert43", "mnuTDC20", "mnuTDCompact"}) {
    EXPECT_TRUE(main->menu(item)->isEnabled()) << item;
    main->menu(item)->trigger();
  }
  // The count is still the one from the failed open, so the three older entries added no prompt.
  EXPECT_EQ(op->asked().size(), 1u);
}

TEST_F(DatabaseUtilitiesTest, TheUtilitiesAskForTheServiceRightEvenWhenHidden) {
  // Two other rights are held together, which shows that they do not add up to the Service right.
  gUserPriviledges = UserRight::User | UserRight::Expert;
  for (const char* item : {"mnuTDViewZQ_aco", "mnuTDMinibase", "mnuTDupdate"}) main->menu(item)->trigger();
  ASSERT_EQ(op->asked().size(), 3u);
  for (const prompts::Prompt& p : op->asked()) EXPECT_TRUE(p.text.contains("Service right"));
  EXPECT_FALSE(marked("mnuTDViewZQ_aco"));
  EXPECT_FALSE(marked("mnuTDMinibase"));
  // No backup exists, so the refused update stopped before making one.
  EXPECT_FALSE(QFile::exists(dataFolder() + "ZQ_Bak.mdb"));
}

TEST_F(DatabaseUtilitiesTest, ASwitchIsRefusedWhileTheDataViewIsOpenAfterACancelAndForADamagedFile) {
  gDataViewOpen = true;
  main->menu("mnuTDMinibase")->trigger();
  // A single prompt means that the question for a file was not reached.
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "Close DataView!");
  EXPECT_EQ(op->asked()[0].style, prompts::Critical);
  EXPECT_FALSE(marked("mnuTDMinibase"));
  gDataViewOpen = false;

  // Clearing the record lets the counts and indexes below start from zero for the next refusal.
  op->clear();
  op->answerText("");
  main->menu("mnuTDMinibase")->trigger();
  // After the cancelled choice there is only the file question itself, with no error text behind
  // it.
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "Use exported file from another instrument");
  EXPECT_EQ(op->asked()[0].folder, dataFolder() + "Import/");
  EXPECT_FALSE(marked("mnuTDMinibase"));
  EXPECT_EQ(gDatabasePath, own());

  const QString damaged = dataFolder() + "Import/damaged.mdb";
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has a plausible size but no SQLite header, so it can be chosen and still not be
    // read as a database. The block closes it, and so flushes it, before the switch.
    f.write(QByteArray(8192, 'x'));
  }
  op->clear();
  op->answerText(damaged);
  main->menu("mnuTDMinibase")->trigger();
  // Prompt 0 is the file question and prompt 1 the refusal, which names the file.
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_TRUE(op->asked()[1].text.contains(damaged));
  EXPECT_FALSE(marked("mnuTDMinibase"));
  EXPECT_FALSE(marked("mnuTDViewZQ_aco"));
  EXPECT_EQ(gDatabasePath, own());
}

TEST_F(DatabaseUtilitiesTest, ASwitchToAnExportedDatabaseAndBackMovesTheMarksStatusAndBindings) {
  const QString other = exported();
  op->answerText(other);
  main->menu("mnuTDMinibase")->trigger();
  EXPECT_TRUE(marked("mnuTDMinibase"));
  EXPECT_FALSE(marked("mnuTDViewZQ_aco"));
  EXPECT_EQ(gDatabasePath, other);
  EXPECT_EQ(main->statusPanel(1)->text(), "Database  " + other);
  EXPECT_EQ(main->dataControl("DataMeas").databaseName, other);
  // The export prefix stays in the data folder although the database in use now lies in Import.
  EXPECT_EQ(gExportPrefix, dataFolder() + "export/ZQ_");

  main->menu("mnuTDViewZQ_aco")->trigger();
  EXPECT_TRUE(marked("mnuTDViewZQ_aco"));
  EXPECT_FALSE(marked("mnuTDMinibase"));
  EXPECT_EQ(gDatabasePath, own());
  EXPECT_EQ(main->statusPanel(1)->text(), "Using standard database  " + own());
  EXPECT_EQ(main->dataControl("Data1").databaseName, own());
  // The connect string is the format from SetUp with a semicolon added: "Access 2000" gives
  // "Access 2000;".
  EXPECT_EQ(main->dataControl("Data1").connect, "Access 2000;");
}

// A database from another instrument is data, never code: a file that carries a trigger, or
// a view in place of a table, is refused with what was found, and a file that is switched to
// is worked on through connections that trust nothing of its schema.
TEST_F(DatabaseUtilitiesTest, ASwitchedDatabaseIsDataNeverCode) {
  const struct {
    const char* name;
    const char* sql;
    const char* found;
  } refused[] = {
      {"trigger.mdb",
       "CREATE TRIGGER tu AFTER UPDATE ON Samples BEGIN DELETE FROM Measurements; DELETE FROM Experiments; END",
       "it holds the trigger \"tu\" (on Samples), which would change its data by itself"},
      {"view.mdb", "DROP TABLE Users\nCREATE VIEW Users AS SELECT 'x' AS UserName", "\"Users\" in it is a view, not a table"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const QString file = dataFolder() + "Import/" + c.name;
    // Each case spoils a copy of its own, so the exported file stays fit for the accepted switch
    // after the loop.
    ASSERT_TRUE(QFile::copy(exported(), file));
    {
      db::Connection w(file, db::Connection::ReadWrite);
      // Statements are split at line breaks, not semicolons, because the trigger's body has
      // semicolons of its own. The trigger case runs one statement, the view case two: the drop,
      // then the view under the freed name.
      for (const QString& statement : QString(c.sql).split("\n")) w.exec(statement);
    }
    // Taken after the file was altered and closed, so equal bytes later show that the refused
    // switch wrote nothing to it.
    const QByteArray before = Bytes(file);
    op->clear();
    op->answerText(file);
    main->menu("mnuTDMinibase")->trigger();
    ASSERT_EQ(op->asked().size(), 2u);
    EXPECT_TRUE(op->asked()[1].text.startsWith("The database in use stays " + own()));
    EXPECT_TRUE(op->asked()[1].text.contains("The file " + file + " cannot be used: " + c.found))
        << op->asked()[1].text.toStdString();
    EXPECT_EQ(gDatabasePath, own());
    EXPECT_FALSE(marked("mnuTDMinibase"));
    // A refused file must not keep the untrusted mark, which belongs to a file that is switched
    // to.
    EXPECT_FALSE(db::IsUntrusted(file));
    EXPECT_EQ(Bytes(file), before);
  }
  const QString other = exported();
  op->clear();
  op->answerText(other);
  main->menu("mnuTDMinibase")->trigger();
  EXPECT_EQ(gDatabasePath, other);
  EXPECT_TRUE(db::IsUntrusted(other));
  EXPECT_FALSE(db::IsUntrusted(own()));
  // Its rows are still edited as any other: only what the file carries as code is refused.
  db::Connection c(other, db::Connection::ReadWrite);
  c.exec("UPDATE Samples SET Medium = 'oil'");
  EXPECT_EQ(c.scalar("SELECT Medium FROM Samples").toString(), "oil");
  // The connection is defensive: the file's own schema cannot be rewritten through it.
  c.exec("PRAGMA writable_schema = ON");
  EXPECT_THROW(c.exec("UPDATE sqlite_master SET sql = sql WHERE name = 'Samples'"), rt::RuntimeError);
  // The mark is kept by db and not by the window, so the test takes it off itself.
  db::SetUntrusted(other, false);
}

TEST_F(DatabaseUtilitiesTest, AnUpdateKeepsTheRowsAndUsersAndLeavesAByteEqualBackup) {
  // The backup must match the file as it was before the update, so the bytes are read first.
  const QByteArray before = Bytes(own());
  db::KeptConnection(own());  // the program's own connection stays open meanwhile
  main->menu("mnuTDupdate")->trigger();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, " Update Descriptions, Captions, Standard Materials ");
  EXPECT_EQ(op->asked()[0].style, prompts::Information);
  EXPECT_EQ(Bytes(dataFolder() + "ZQ_Bak.mdb"), before);
  db::Connection c(own(), db::Connection::ReadOnly);
  EXPECT_EQ(c.scalar("SELECT count(*) FROM \"Samples\"").toInt(), 1);
  EXPECT_EQ(c.scalar("SELECT \"Initials\" FROM \"Users\"").toString(), "AN");
  // The shipped materials arrive in "Materials", and no table named "Standard Materials" is left
  // behind. The equal count below also rules out rows added twice.
  EXPECT_FALSE(c.hasTable("Standard Materials"));
  EXPECT_EQ(c.scalar("SELECT count(*) FROM \"Materials\"").toInt(), int(dbseed::StandardMaterials().size()));
  EXPECT_EQ(main->dataControl("Data2").databaseName, own());
}

TEST_F(DatabaseUtilitiesTest, AnUpdateWithoutTheStandardDatabaseLeavesTheMainDatabaseUntouched) {
  // The file is removed only now because SetUp needs it to install the main database.
  QFile::remove(dataFolder() + "ZQ_Std.mdb");
  const QByteArray before = Bytes(own());
  main->mnuTDupdate_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("53\tThe standard database ")) << op->asked()[0].text.toStdString();
  EXPECT_EQ(Bytes(own()), before);
  // The missing standard database ends the update without leaving a backup behind.
  EXPECT_FALSE(QFile::exists(dataFolder() + "ZQ_Bak.mdb"));
}

}  // namespace
