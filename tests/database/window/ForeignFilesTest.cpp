// Database files from elsewhere, each offered to the three entries that take one: the switch to
// an exported database (Tools > DataBase Utilities), the Data View's import, and the update of
// the own database, whose source is the shipped file. After each, the own database is whole,
// holds the rows it held (or those the import is meant to add) and no trigger or view of the
// file's, and the operator has had one box in his words.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <functional>
#include <map>
#include <sys/stat.h>

#include "core/CoreState.h"
#include "database/dataview/frmHFlexgrid.h"
#include "database/window/DataViewWindowFixture.h"
#include "db/Database.h"
#include "db/StandardDatabase.h"
#include "main/DatabaseFiles.h"
#include "support/MainWindowFixture.h"

namespace {

const char* const kTables[] = {"Samples", "Experiments", "Measurements", "Materials", "Users"};

// What the own database is: its check, its rows a table, and the text of its triggers and views.
struct DatabaseState {
  QString integrity;
  std::map<std::string, int> rows;
  QStringList code;
};

DatabaseState StateOf(const QString& path) {
  DatabaseState s;
  db::Connection c(path, db::Connection::ReadOnly);
  QStringList problems;
  for (const QSqlRecord& r : c.rows("PRAGMA integrity_check")) problems << r.value(0).toString();
  s.integrity = problems.join("; ");
  for (const char* t : kTables) s.rows[t] = c.scalar(QString("SELECT count(*) FROM \"%1\"").arg(t)).toInt();
  for (const QSqlRecord& r : c.rows("SELECT type, name, sql FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY name"))
    s.code << r.value(0).toString() + " " + r.value(1).toString() + ": " + r.value(2).toString();
  return s;
}

const QString kExperiment = "2011-03-04 10:01:00";

// A database as another instrument writes it: the shipped file's tables, one sample of its own
// with an experiment of two measurements, and a material.
void ForeignBase(const QString& path) {
  dbseed::CreateStandardDatabase(path);
  db::Connection c(path, db::Connection::ReadWrite);
  db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Medium"}, {7, "2011-03-04 10:00:00", "Water"});
  db::InsertRow(c, "Experiments", {"System ID", "Sample Date", "Experiment Date", "Notes"},
                {7, "2011-03-04 10:00:00", kExperiment, "from elsewhere"});
  for (const char* at : {"2011-03-04 10:02:00", "2011-03-04 10:03:00"})
    db::InsertRow(c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Rel", "Temp"},
                  {7, kExperiment, at, "001", 25.0});
  db::InsertRow(c, "Materials", {"Name", "Rank", "Standard"}, {"Foreign clay", 1, 0});
}

std::function<void(const QString&)> Altered(const QStringList& statements) {
  return [statements](const QString& path) {
    ForeignBase(path);
    db::Connection c(path, db::Connection::ReadWrite);
    // Another program's file need not hold the checks of ours.
    c.exec("PRAGMA ignore_check_constraints = ON");
    for (const QString& s : statements) c.exec(s);
  };
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void NotADatabase(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray("This is a note, not a database.\n").repeated(200));
}

void NamedPipe(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }
void Folder(const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }

class ForeignFilesTest : public DataViewWindowFixture {
 protected:
  void SetUp() override {
    DataViewWindowFixture::SetUp();
    gUserPriviledges = UserRight::Service;
    gStdDatabasePath = standard();
    dbseed::CreateStandardDatabase(standard());
    ASSERT_TRUE(QFile::copy(standard(), shipped()));
    {
      // The own database holds the shipped materials, so the update changes no count.
      db::Connection c(own(), db::Connection::ReadWrite);
      dbseed::InsertStandardMaterials(c, "Materials");
      db::InsertRow(c, "Users", {"UserName", "Initials"}, {"ann", "AN"});
    }
    ASSERT_TRUE(QFile::copy(own(), pristine()));
    QDir().mkpath(dataFolder() + "Import");
    mainWindow = &ui::Forms::get<BareMainWindow>();
  }
  QString own() const { return dataFolder() + "ZQ_aco.mdb"; }
  QString standard() const { return dataFolder() + "ZQ_Std.mdb"; }
  QString shipped() const { return dataFolder() + "shipped.mdb"; }
  QString backup() const { return dataFolder() + "ZQ_Bak.mdb"; }
  QString pristine() const { return dataFolder() + "own.mdb"; }

  static void Remove(const QString& path) {
    if (QFileInfo(path).isDir())
      QDir(path).removeRecursively();
    else
      QFile::remove(path);
  }
  // Each file meets the same own database and the shipped file.
  void putBack() {
    Remove(standard());
    ASSERT_TRUE(QFile::copy(shipped(), standard()));
    db::DropKeptConnection();
    Remove(own());
    ASSERT_TRUE(QFile::copy(pristine(), own()));
  }
  // The boxes since the last clear, and none of them a software error's.
  QStringList boxes() const {
    QStringList out;
    for (const prompts::Prompt& p : op->asked())
      if (p.kind == prompts::Prompt::Message) out << p.text;
    for (const QString& t : out) EXPECT_FALSE(t.contains("Technical Support")) << t.toStdString();
    return out;
  }
  BareMainWindow* mainWindow = nullptr;
};

// One row a file; nullptr where the entry takes the file. `imported` is what an import adds
// (Samples, Experiments, Measurements, Materials) and `told` a line of the box it shows.
struct ForeignCase {
  const char* name;
  std::function<void(const QString&)> make;
  const char* switchRefusal;
  const char* importRefusal;
  std::array<int, 4> imported;
  const char* told;
  const char* updateRefusal;
};

TEST_F(ForeignFilesTest, EachForeignFileIsRefusedWithItsReasonOrUsedAsDataAndTheOwnDatabaseStaysWhole) {
  const QString trigger = "CREATE TRIGGER tu AFTER UPDATE ON Samples BEGIN DELETE FROM Measurements; DELETE FROM Experiments; END";
  const QString insertTrigger = "CREATE TRIGGER ti AFTER INSERT ON Experiments BEGIN DELETE FROM Experiments; END";
  const ForeignCase cases[] = {
      {"trigger", Altered({trigger, insertTrigger}),
       "cannot be used: it holds the triggers \"ti\" (on Experiments), \"tu\" (on Samples), which would change its data",
       "it holds triggers (\"ti\", \"tu\")", {}, nullptr, "cannot be used: it holds triggers (\"ti\", \"tu\")"},
      {"view", Altered({"DROP TABLE Users", "CREATE VIEW Users AS SELECT 'x' AS UserName, 'X' AS Initials"}),
       "\"Users\" in it is a view, not a table", "\"Users\" is a view, not a table", {}, nullptr,
       "cannot be used: \"Users\" is a view, not a table"},
      {"unknown query", Altered({"CREATE VIEW Everything AS SELECT * FROM Samples"}), nullptr, nullptr, {1, 1, 2, 1},
       nullptr, "cannot be used: it holds the stored queries \"Everything\", which the program does not know"},
      // The file breaks its own checks: too broken to work on, but its other rows can be imported.
      {"bad date", Altered({"UPDATE Experiments SET \"Experiment Date\" = '2026-19-45 29:59:59'"}),
       "is damaged: CHECK constraint failed in Experiments", nullptr,
       {1, 0, 0, 1},
       "Experiments: 0 of 1 added, 0 already there, 1 refused (the first: its \"Experiment Date\" \"2026-19-45 "
       "29:59:59\" is not a date)",
       nullptr},
      {"orphan", Altered({"INSERT INTO Measurements (\"System ID\", \"Experiment Date\", \"Measurement Date\", Rel) "
                          "VALUES (7, '2011-01-01 00:00:00', '2011-01-01 00:01:00', '001')"}),
       nullptr, nullptr, {1, 1, 2, 1}, "Measurements: 2 of 3 added, 0 already there, 1 refused with their experiment",
       nullptr},
      {"60 MB note", Altered({"UPDATE Experiments SET Notes = printf('%.*c', 60000000, 'n')"}), nullptr, nullptr,
       {1, 0, 0, 1},
       "Experiments: 0 of 1 added, 0 already there, 1 too large (the first: the row of \"System ID\" 7, \"Experiment "
       "Date\" 2011-03-04 10:01:00 holds 60,000,000 bytes in \"Notes\"",
       nullptr},
      {"not SQLite", NotADatabase, "is not a database", "is not a database", {}, nullptr, "is not a database"},
      {"named pipe", NamedPipe, "is not a regular file", "is not a regular file", {}, nullptr, "is not a regular file"},
      {"folder", Folder, "is a folder, not a database file", "is a folder, not a database file", {}, nullptr,
       "is a folder, not a database file"},
  };
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dataFolder() + "Import/" + QString(c.name).replace(' ', '_') + ".mdb";
    c.make(file);
    DatabaseState before = StateOf(own());
    ASSERT_EQ(before.integrity, "ok");
    const auto expectUnchanged = [&](const DatabaseState& expected) {
      const DatabaseState after = StateOf(own());
      EXPECT_EQ(after.integrity, "ok");
      EXPECT_EQ(after.rows, expected.rows);
      EXPECT_EQ(after.code, expected.code);
    };

    {
      SCOPED_TRACE("switch");
      op->clear();
      op->answerText(file);
      mainWindow->menu("mnuTDMinibase")->trigger();
      const QStringList told = boxes();
      if (c.switchRefusal) {
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith("The database in use stays " + own())) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(file)) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(c.switchRefusal)) << told[0].toStdString();
        EXPECT_EQ(gDatabasePath, own());
        EXPECT_FALSE(mainWindow->menu("mnuTDMinibase")->isChecked());
      } else {
        EXPECT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();
        EXPECT_EQ(gDatabasePath, file);
        EXPECT_TRUE(db::IsUntrusted(file));
        mainWindow->menu("mnuTDViewZQ_aco")->trigger();
        EXPECT_EQ(gDatabasePath, own());
        db::SetUntrusted(file, false);
      }
      expectUnchanged(before);
    }

    {
      SCOPED_TRACE("import");
      frmHFlexgrid& w = open();
      op->clear();
      op->answerText(file);
      w.menu("mnuFImport")->trigger();
      const QStringList told = boxes();
      DatabaseState expected = before;
      if (c.importRefusal) {
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith("No experiments were imported from '" + file + "'")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(c.importRefusal)) << told[0].toStdString();
      } else {
        for (int t = 0; t < 4; ++t) expected.rows[kTables[t]] += c.imported[size_t(t)];
        if (c.told) {
          ASSERT_EQ(told.size(), 1);
          EXPECT_TRUE(told[0].contains(c.told)) << told[0].toStdString();
        } else {
          EXPECT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();
        }
      }
      expectUnchanged(expected);
      ui::Forms::unload<frmHFlexgrid>();
      before = StateOf(own());
    }

    {
      SCOPED_TRACE("update");
      Remove(standard());
      if (QFileInfo(file).isDir())
        Folder(standard());
      else if (!QFileInfo(file).isFile())
        NamedPipe(standard());
      else
        ASSERT_TRUE(QFile::rename(file, standard()));  // not copied: the note's file is large
      Remove(backup());
      const QByteArray ownBytes = Bytes(own());
      op->clear();
      mainWindow->menu("mnuTDupdate")->trigger();
      const QStringList told = boxes();
      ASSERT_EQ(told.size(), 1);
      if (c.updateRefusal) {
        EXPECT_TRUE(told[0].contains(standard())) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(c.updateRefusal)) << told[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(backup()));
        EXPECT_EQ(Bytes(own()), ownBytes);
      } else {
        // The rows the shipped file holds are not the operator's: the counts stay.
        EXPECT_EQ(op->asked().back().title, " Update Descriptions, Captions, Standard Materials ");
      }
      expectUnchanged(before);
    }
    Remove(file);
    putBack();
  }
}

// A disk that fills part-way through an import, or through the update, leaves the own database
// as it was, byte for byte: each is one transaction, the update's on a copy.
TEST_F(ForeignFilesTest, AWriteThatFailsPartWayLeavesTheOwnDatabaseAsItWas) {
  const QString file = dataFolder() + "Import/many.mdb";
  ForeignBase(file);
  {
    db::Connection c(file, db::Connection::ReadWrite);
    db::Transaction t(c);
    for (int i = 0; i < 40; ++i) {
      const QString at = QString("2011-03-05 10:%1:00").arg(i, 2, 10, QChar('0'));
      db::InsertRow(c, "Experiments", {"System ID", "Sample Date", "Experiment Date", "Notes"},
                    {7, "2011-03-04 10:00:00", at, QString(200000, 'n')});
      db::InsertRow(c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Rel", "Temp"},
                    {7, at, at, "001", 25.0});
    }
    t.commit();
  }
  const QByteArray before = Bytes(own());
  // Room for the first experiments, not for all of them.
  db::SetPageLimit(int(before.size() / 4096) + 200);
  frmHFlexgrid& w = open();
  op->clear();
  op->answerText(file);
  w.mnuFImport_Click();
  QStringList told = boxes();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].startsWith("No experiments were imported from '" + file + "'")) << told[0].toStdString();
  EXPECT_TRUE(told[0].contains("full")) << told[0].toStdString();
  ui::Forms::unload<frmHFlexgrid>();
  EXPECT_EQ(Bytes(own()), before);

  // The update's new file cannot even take the shipped file's tables.
  db::SetPageLimit(2);
  op->clear();
  mainWindow->mnuTDupdate_Click();
  told = boxes();
  db::SetPageLimit(0);
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains("full")) << told[0].toStdString();
  EXPECT_EQ(Bytes(own()), before);
  EXPECT_FALSE(QFileInfo::exists(own() + ".updating"));
  EXPECT_EQ(StateOf(own()).integrity, "ok");
}

}  // namespace
