// Export of marked experiments to a file made from the standard database, its import into a
// database lacking the rows, files that are no exported database, failures part-way, and the
// update of the own database to the shipped materials.
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <sys/stat.h>

#include "database/exchange/DatabaseExchange.h"
#include "database/exchange/ExchangeFixture.h"
#include "platform/RuntimeError.h"

namespace {

using namespace exchange;

// Builds on the fixture's main and standard databases. exported() and exportMarked() are kept
// apart so that a test can export to an unusable path as easily as to the usual one.
class DatabaseExchangeTest : public ExchangeFixture {
 protected:
  // The stamp is At(1), 14:30:05 plus one minute, the date of the first marked experiment. It is
  // written out here, so it must change together with the fixture's times.
  QString exported() const { return dataFolder() + "export/ZQ_20120801_143105.mdb"; }
  void exportMarked(const QString& target) { ExportDatabase(main(), standard(), target, Marked()); }
  // The export folder, made for the tests that write there.
  void SetUp() override {
    // The base goes first, because it makes the two databases an export reads.
    ExchangeFixture::SetUp();
    QDir().mkpath(dataFolder() + "export");
  }
};

TEST_F(DatabaseExchangeTest, NamesCarryTheFirstExperimentsDateWithAndWithoutSeconds) {
  // At(1) is 14:31:05, so the standard name ends in 143105 while the proposed one stops at the
  // minute, 1431.
  EXPECT_EQ(StandardExportName("/d/export/ZQ_", At(1)), "/d/export/ZQ_20120801_143105.mdb");
  EXPECT_EQ(ProposedExportName(At(1)), "ZQ_20120801_1431.mdb");
  // Folders are found whatever their case, made when missing.
  QDir().mkpath(dataFolder() + "IMPORT");
  // A folder found under another case keeps its spelling on disk, so asking for "Import" returns
  // "IMPORT/" rather than a second folder. The result ends in a slash, ready for a file name.
  EXPECT_EQ(EnsureSubfolder(dataFolder(), "Import"), dataFolder() + "IMPORT/");
  EXPECT_EQ(EnsureSubfolder(dataFolder(), "Excel"), dataFolder() + "Excel/");
  EXPECT_TRUE(QFileInfo(dataFolder() + "Excel").isDir());
}

// Exports once and imports twice into the same target: the first import must add each exported
// row, the second must recognise them by what is already stored and add none.
TEST_F(DatabaseExchangeTest, AnExportHoldsTheMarkedRowsAndTheirMaterialsOnceAndAnImportAddsThemOnce) {
  exportMarked(exported());
  // A finished export leaves no file under the ".exporting" name beside it.
  EXPECT_FALSE(QFile::exists(exported() + ".exporting"));
  {
    db::Connection c(exported(), db::Connection::ReadOnly);
    EXPECT_FALSE(c.hasTable("Standard Materials"));
    EXPECT_TRUE(c.hasTable("Users"));  // the standard database's other tables stay
  }
  // Two of the main database's three samples are marked. Experiment 1 has measurements at minutes
  // 2 and 3 and experiment 2 has one at minute 12, which makes three of the four measurements.
  EXPECT_EQ(Count(exported(), "Samples"), 2);
  EXPECT_EQ(Count(exported(), "Experiments"), 2);
  EXPECT_EQ(Count(exported(), "Measurements"), 3);
  // Silica named twice, " none" and Null never looked up, Rust and Unused not named.
  EXPECT_EQ(Names(exported()), QStringList({"Ethan'ol", "Silica", "Water"}));

  const QString target = emptyDatabase("other.mdb");
  // The counts come in a fixed order that the tests index by: Samples, Experiments, Measurements,
  // Materials.
  const std::vector<TableCount> first = ImportDatabase(target, exported());
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(SkippedRows(first), 0);
  EXPECT_TRUE(SkippedRowsText(first).isEmpty());
  const int expected[] = {2, 2, 3, 3};
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(first[k].added, expected[k]) << first[k].table.toStdString();
  EXPECT_EQ(Count(target, "Measurements"), 3);

  const QByteArray before = Bytes(target);
  const std::vector<TableCount> again = ImportDatabase(target, exported());
  // The ten are 2 samples, 2 experiments, 3 measurements and 3 materials.
  EXPECT_EQ(SkippedRows(again), 10);
  for (const TableCount& t : again) EXPECT_EQ(t.added, 0) << t.table.toStdString();
  // The text has one line for each table with skipped rows, parted by CR LF. Here the four tables
  // each have some, whereas the first import gave an empty text.
  EXPECT_EQ(SkippedRowsText(again).split("\r\n").size(), 4);
  EXPECT_TRUE(SkippedRowsText(again).startsWith("Samples: 0 of 2 added, 2 already there"));
  EXPECT_EQ(Count(target, "Samples"), 2);
  EXPECT_EQ(Count(target, "Materials"), 3);
  (void)before;
}

// Rows the tables' checks refuse are counted apart from rows already there, with the first
// reason; the measurements of a refused experiment are refused with it, so none is left
// without its experiment.
TEST_F(DatabaseExchangeTest, AnImportCountsRefusedRowsAndOrphansApartFromRowsAlreadyThere) {
  exportMarked(exported());
  const QString odd = dataFolder() + "odd.mdb";
  // The damage is done to a copy, written directly through SQL, so the export itself stays as it
  // was made.
  ASSERT_TRUE(QFile::copy(exported(), odd));
  QString refusedDate;
  {
    db::Connection w(odd, db::Connection::ReadWrite);
    // A file from elsewhere need not hold the checks of ours.
    w.exec("PRAGMA ignore_check_constraints = ON");
    // The date is read back as stored text, because the UPDATE below and the orphan count both
    // have to match it exactly.
    refusedDate = w.scalar("SELECT \"Experiment Date\" FROM \"Experiments\" ORDER BY rowid LIMIT 1").toString();
    // The new value has the shape of a date, but month 19, day 45 and hour 29 do not exist, so a
    // check of the digit pattern alone would let it through. The measurements keep the old date
    // and thereby lose their experiment.
    w.exec("UPDATE \"Experiments\" SET \"Experiment Date\" = '2026-19-45 29:59:59' WHERE \"Experiment Date\" = ?",
           {refusedDate});
    w.exec("UPDATE \"Samples\" SET \"Sample Date\" = 'not a date' WHERE rowid = (SELECT max(rowid) FROM \"Samples\")");
  }
  // The count depends on which experiment has the lowest rowid, two measurements for the first and
  // one for the second, so it is queried. The lambda also ends the reading connection before the
  // import starts.
  const int orphans = [&] {
    db::Connection r(odd, db::Connection::ReadOnly);
    return r.scalar("SELECT count(*) FROM \"Measurements\" WHERE \"Experiment Date\" = ?", {refusedDate}).toInt();
  }();
  // With no orphans the checks on them below would pass without testing anything.
  ASSERT_GT(orphans, 0);
  const QString target = emptyDatabase("odd_target.mdb");
  const std::vector<TableCount> counts = ImportDatabase(target, odd);
  ASSERT_EQ(counts.size(), 4u);
  EXPECT_EQ(counts[0].added, 1);
  EXPECT_EQ(counts[0].refused, 1);
  EXPECT_EQ(counts[0].alreadyThere, 0);
  EXPECT_EQ(counts[0].refusedWhy, "its \"Sample Date\" \"not a date\" is not a date");
  // One added and one refused account for both experiments, so the refused sample above takes no
  // experiment with it; only measurements follow their parent row.
  EXPECT_EQ(counts[1].added, 1);
  EXPECT_EQ(counts[1].refused, 1);
  EXPECT_EQ(counts[1].refusedWhy, "its \"Experiment Date\" \"2026-19-45 29:59:59\" is not a date");
  // Orphans have their own count and leave refused at 0, since nothing is wrong with the
  // measurements themselves. Together with the added rows they make up the three exported.
  EXPECT_EQ(counts[2].orphans, orphans);
  EXPECT_EQ(counts[2].added, 3 - orphans);
  EXPECT_EQ(counts[2].refused, 0);
  // Every measurement stored has its experiment.
  db::Connection c(target, db::Connection::ReadOnly);
  // Both keys are compared because the two marked experiments share System ID 1 and differ only in
  // their date.
  EXPECT_EQ(c.scalar("SELECT count(*) FROM \"Measurements\" AS m WHERE NOT EXISTS (SELECT 1 FROM \"Experiments\" AS e "
                     "WHERE e.\"System ID\" = m.\"System ID\" AND e.\"Experiment Date\" = m.\"Experiment Date\")")
                .toInt(),
            0);
  const QStringList lines = SkippedRowsText(counts).split("\r\n");
  // Materials lost no row and so gets no line, which puts Measurements at index 2.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "Samples: 1 of 2 added, 0 already there, 1 refused (the first: its \"Sample Date\" \"not a date\" is not a date)");
  EXPECT_EQ(lines[2], QString("Measurements: %1 of 3 added, 0 already there, %2 refused with their experiment")
                          .arg(3 - orphans)
                          .arg(orphans));
  // A second import finds what it took already there and still refuses the rest.
  const std::vector<TableCount> again = ImportDatabase(target, odd);
  EXPECT_EQ(again[1].alreadyThere, 1);
  EXPECT_EQ(again[1].refused, 1);
  EXPECT_EQ(again[2].alreadyThere, 3 - orphans);
  EXPECT_EQ(again[2].orphans, orphans);
}

// A field larger than the program shows without stalling refuses its row, named by its keys,
// and the row's measurements with it; a field at the limit is taken.
TEST_F(DatabaseExchangeTest, AnImportRefusesARowWithAFieldOverTheLimitNamingTheRow) {
  exportMarked(exported());
  const QString big = dataFolder() + "big.mdb";
  ASSERT_TRUE(QFile::copy(exported(), big));
  {
    db::Connection w(big, db::Connection::ReadWrite);
    // The letter n takes one byte in UTF-8, so the length in characters is also the size in bytes:
    // 1,048,577 here, one over the limit, and exactly 1,048,576 in the second experiment below.
    w.exec("UPDATE \"Experiments\" SET \"Notes\" = ? WHERE \"Experiment Date\" = ?",
           {QString(int(kLargestField) + 1, 'n'), db::DateText(At(1))});
    w.exec("UPDATE \"Experiments\" SET \"Notes\" = ? WHERE \"Experiment Date\" = ?",
           {QString(int(kLargestField), 'n'), db::DateText(At(11))});
  }
  const QString target = emptyDatabase("big_target.mdb");
  const std::vector<TableCount> counts = ImportDatabase(target, big);
  ASSERT_EQ(counts.size(), 4u);
  EXPECT_EQ(counts[0].added, 2);
  EXPECT_EQ(counts[1].added, 1);
  // An oversized row has its own count and reason, separate from the rows refused by a table's
  // checks.
  EXPECT_EQ(counts[1].tooLarge, 1);
  EXPECT_EQ(counts[1].refused, 0);
  EXPECT_EQ(counts[1].tooLargeWhy, "the row of \"System ID\" 1, \"Experiment Date\" 2012-08-01 14:31:05 holds 1,048,577 "
                                   "bytes in \"Notes\", more than the 1,048,576 a field may hold");
  // The refused experiment at minute 1 owns the measurements at minutes 2 and 3; the one at minute
  // 12 belongs to the other experiment and is added.
  EXPECT_EQ(counts[2].orphans, 2);
  EXPECT_EQ(counts[2].added, 1);
  const QStringList lines = SkippedRowsText(counts).split("\r\n");
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "Experiments: 1 of 2 added, 0 already there, 1 too large (the first: " + counts[1].tooLargeWhy + ")");
  EXPECT_EQ(Count(target, "Experiments"), 1);
  db::Connection c(target, db::Connection::ReadOnly);
  // The full length shows that the note at the limit was stored uncut.
  EXPECT_EQ(c.scalar("SELECT length(\"Notes\") FROM \"Experiments\"").toLongLong(), kLargestField);
}

TEST_F(DatabaseExchangeTest, AnExportWithoutNamedMaterialsStillCopiesTheRunRows) {
  {
    db::Connection c(main(), db::Connection::ReadWrite);
    // The three ways a sample can name no material: the text " none", Null and an empty string.
    // The keys stay as they were, so Marked() still finds its rows.
    c.exec("UPDATE \"Samples\" SET \"Dispersed Phase\" = ' none', \"Medium\" = NULL, \"Extra Dispersed Phase\" = ''");
  }
  exportMarked(exported());
  EXPECT_EQ(Count(exported(), "Materials"), 0);
  EXPECT_EQ(Count(exported(), "Samples"), 2);
  EXPECT_EQ(Count(exported(), "Measurements"), 3);
}

// Each case spoils one thing in an otherwise good export, so the reason given can only come from
// that change. The target is compared byte by byte, which would also show a change that a row
// count misses.
TEST_F(DatabaseExchangeTest, AFileThatIsNoExportedDatabaseIsRefusedWithItsReasonAndChangesNothing) {
  const struct {
    const char* name;
    const char* sql;  // run on an exported copy; nullptr: the file is text
    const char* reason;
  } cases[] = {
      {"text.mdb", nullptr, "not a database"},
      {"nomeas.mdb", "DROP TABLE \"Measurements\"", "has no table \"Measurements\""},
      {"view.mdb", "DROP TABLE \"Samples\"; CREATE VIEW \"Samples\" AS SELECT 1 AS \"System ID\"", "\"Samples\" is a view, not a table"},
      {"nokey.mdb", "DROP TABLE \"Materials\"; CREATE TABLE \"Materials\" (\"Label\" TEXT, \"Rank\" INTEGER)",
       "its table \"Materials\" has no column \"Name\""},
      {"trigger.mdb", "CREATE TRIGGER tu AFTER UPDATE ON \"Samples\" BEGIN DELETE FROM \"Measurements\";END",
       "it holds triggers (\"tu\")"},
  };
  exportMarked(exported());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dataFolder() + c.name;
    if (!c.sql) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      // A run of x lacks the header that a SQLite file starts with.
      f.write(QByteArray(4096, 'x'));
    } else {
      ASSERT_TRUE(QFile::copy(exported(), file));
      db::Connection w(file, db::Connection::ReadWrite);
      // Statements are split at a semicolon followed by a space. The trigger's body is written
      // ";END" without one, so that it reaches the database as a single statement.
      for (const QString& s : QString(c.sql).split("; ")) w.exec(s);
    }
    const QString target = emptyDatabase(QString("target_%1").arg(c.name));
    const QByteArray before = Bytes(target);
    // The exception is caught by hand because its text matters: it must name the file as well as
    // the reason.
    try {
      ImportDatabase(target, file);
      ADD_FAILURE() << "imported";
    } catch (const rt::RuntimeError& e) {
      EXPECT_TRUE(e.description().contains(file)) << e.description().toStdString();
      EXPECT_TRUE(e.description().contains(c.reason)) << e.description().toStdString();
    }
    EXPECT_EQ(Bytes(target), before);
  }
}

TEST_F(DatabaseExchangeTest, APathWithQuotesQuestionMarksAndHashesWorksLikeAnyOther) {
  // The quote would end an SQL string literal, and the question mark, hash and percent sign have a
  // meaning in a URI, so a path pasted in unescaped would fail or open another file.
  const QString folder = dataFolder() + "it's a ?#% folder/";
  QDir().mkpath(folder);
  const QString odd = folder + "ZQ_o'dd?#.mdb";
  ASSERT_TRUE(QFile::copy(main(), folder + "main's?#.mdb"));
  ExportDatabase(folder + "main's?#.mdb", standard(), odd, Marked());
  EXPECT_EQ(Count(odd, "Samples"), 2);
  const QString target = emptyDatabase("odd target.mdb");
  EXPECT_EQ(SkippedRows(ImportDatabase(target, odd)), 0);
  EXPECT_EQ(Count(target, "Experiments"), 2);
  // The special characters become %3F, %23, %25 and %27 while the slashes stay. The one bare
  // question mark left is the one that starts the parameters.
  EXPECT_TRUE(ReadOnlyUri("/a/b?#%'.mdb").startsWith("file:/a/b%3F%23%25%27.mdb?mode=ro"));
}

TEST_F(DatabaseExchangeTest, AFailedExportLeavesNoFileAndTheEarlierExportWhole) {
  exportMarked(exported());
  const QByteArray earlier = Bytes(exported());
  {
    db::Connection c(main(), db::Connection::ReadWrite);
    // Each measurement now holds 200,000 bytes, about 49 pages of 4096.
    c.exec("UPDATE \"Measurements\" SET \"RawData\" = printf('%.*c', 200000, 'x')");
  }
  // A disk that fills part-way: the copy's pages are there, the rows do not fit.
  db::SetPageLimit(int(QFileInfo(standard()).size() / 4096) + 4);
  EXPECT_THROW(exportMarked(exported()), rt::RuntimeError);
  // The limit is not tied to one connection, so it is lifted before anything else is written.
  db::SetPageLimit(0);
  EXPECT_EQ(Bytes(exported()), earlier);
  EXPECT_FALSE(QFile::exists(exported() + ".exporting"));

  // A folder that cannot be there: its name is taken by a file.
  QFile(dataFolder() + "taken").open(QIODevice::WriteOnly);
  EXPECT_THROW(exportMarked(dataFolder() + "taken/ZQ.mdb"), rt::RuntimeError);
  EXPECT_THROW(EnsureSubfolder(dataFolder() + "taken", "export"), rt::RuntimeError);

  // A folder the program may not write to (a test with rights over every folder cannot see it).
  const QString locked = dataFolder() + "locked";
  QDir().mkpath(locked);
  ::chmod(QFile::encodeName(locked).constData(), 0555);
  if (!QFileInfo(locked).isWritable()) EXPECT_THROW(exportMarked(locked + "/ZQ.mdb"), rt::RuntimeError);
  ::chmod(QFile::encodeName(locked).constData(), 0755);
  // Listing any file here catches a leftover under the target's name or a working name alike.
  EXPECT_TRUE(QDir(locked).entryList(QDir::Files).isEmpty());

  // No standard database to start from.
  QFile::remove(standard());
  EXPECT_THROW(exportMarked(dataFolder() + "export/none.mdb"), rt::RuntimeError);
  EXPECT_FALSE(QFile::exists(dataFolder() + "export/none.mdb"));

}

// The main database is given a changed row under a shipped name and a user of its own, then
// updated. What is compared afterwards is which rows were renewed, which were carried over, and
// the backup against the bytes from before.
TEST_F(DatabaseExchangeTest, AnUpdateKeepsRunRowsOwnMaterialsAndUsersRenewsShippedRowsAndLeavesAByteEqualBackup) {
  const dbseed::MaterialSeed* found = nullptr;
  // Looks for a shipped material that the main database lacks, so that inserting it below cannot
  // collide with a fixture row. The loop does not stop at a match, so the last suitable one is
  // taken.
  for (const dbseed::MaterialSeed& m : dbseed::StandardMaterials())
    if (!Names(main()).contains(QString::fromUtf8(m.name), Qt::CaseInsensitive) && m.name[0] != '~') found = &m;
  ASSERT_TRUE(found);
  const dbseed::MaterialSeed& shipped = *found;
  {
    db::Connection c(main(), db::Connection::ReadWrite);
    db::InsertRow(c, "Materials", {"Name", "Rank", "Sub Name", "Standard"}, {shipped.name, 4, "changed here", 0});
    db::InsertRow(c, "Users", {"UserName", "Initials", "Preferences"}, {"ann", "AN", " 7"});
  }
  // Read after the inserting connection has closed, so that the backup is compared with a file
  // that includes the two new rows.
  const QByteArray before = Bytes(main());
  const QString backup = dataFolder() + "ZQ_Bak.mdb";
  bool dropped = false;
  const std::vector<TableCount> carried = UpdateMainDatabase(main(), standard(), backup, [&] { dropped = true; });
  EXPECT_TRUE(dropped);
  EXPECT_EQ(Bytes(backup), before);
  EXPECT_EQ(SkippedRows(carried), 0);
  // Unlike an export, an update carries over unmarked rows too: all three samples and all four
  // measurements.
  EXPECT_EQ(Count(main(), "Samples"), 3);
  EXPECT_EQ(Count(main(), "Measurements"), 4);
  EXPECT_EQ(Count(main(), "Users"), 1);
  db::Connection c(main(), db::Connection::ReadOnly);
  EXPECT_FALSE(c.hasTable("Standard Materials"));
  EXPECT_EQ(c.scalar("SELECT count(*) FROM \"Materials\" WHERE \"Name\" IN ('Ethan''ol', 'Rust', 'Unused')").toInt(), 3);
  // The own rows without a shipped namesake stay beside every shipped row.
  int own = 0;
  // Whether a fixture material has a shipped namesake is looked up, ignoring case, so the expected
  // total follows the shipped list when that changes.
  for (const char* name : {"Silica", "Water", "Ethan'ol", "Rust", "Unused"}) {
    bool isShipped = false;
    for (const dbseed::MaterialSeed& m : dbseed::StandardMaterials()) isShipped |= QString(name).compare(m.name, Qt::CaseInsensitive) == 0;
    own += isShipped ? 0 : 1;
  }
  EXPECT_GE(own, 3);
  // A row with a shipped namesake is replaced, not doubled, so the total is the own rows plus the
  // shipped list.
  EXPECT_EQ(c.scalar("SELECT count(*) FROM \"Materials\"").toInt(), own + int(dbseed::StandardMaterials().size()));
  // The text "changed here" has given way to the shipped one.
  EXPECT_EQ(c.scalar("SELECT \"Sub Name\" FROM \"Materials\" WHERE \"Name\" = ?", {shipped.name}).toString(),
            QString::fromUtf8(shipped.subName));
  EXPECT_EQ(c.scalar("SELECT \"Initials\" FROM \"Users\"").toString(), "AN");
}

TEST_F(DatabaseExchangeTest, AnUpdateWithoutTheStandardDatabaseLeavesTheMainDatabaseUntouched) {
  QFile::remove(standard());
  const QByteArray before = Bytes(main());
  bool dropped = false;
  try {
    UpdateMainDatabase(main(), standard(), dataFolder() + "ZQ_Bak.mdb", [&] { dropped = true; });
    ADD_FAILURE() << "updated";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.number(), rt::ErrFileNotFound);
    EXPECT_TRUE(e.description().contains("ZQ_Std.mdb"));
  }
  // The missing source is noticed before the callback runs, so a caller has given nothing up when
  // the update fails this way.
  EXPECT_FALSE(dropped);
  EXPECT_EQ(Bytes(main()), before);
  // Nor is the backup touched for a source that cannot be used.
  EXPECT_FALSE(QFile::exists(dataFolder() + "ZQ_Bak.mdb"));
  EXPECT_FALSE(QFile::exists(main() + ".updating"));
}

}  // namespace
