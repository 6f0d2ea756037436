// The Data View's File menu offscreen on the small fixture: the marked experiment of today
// (grid rows 1 and 2) exported, imported back, written to a workbook, and the folders opened.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <QMenu>
#include <gtest/gtest.h>

#include "core/CoreState.h"
#include "db/Database.h"
#include "db/StandardDatabase.h"
#include "database/dataview/DataViewSelection.h"
#include "database/dataview/frmHFlexgrid.h"
#include "database/exchange/Workbook.h"
#include "database/exchange/WorkbookReadBack.h"
#include "database/window/DataViewWindowFixture.h"
#include "platform/HFlexGrid.h"

namespace {

using namespace dataview;

// Works on the test's own data folder: SetUp adds a standard database and an export prefix there,
// and the tests then look at the files that appear. Prompts are answered and recorded by op, so a
// test queues its answers before it triggers a menu item and reads the boxes afterwards.
class DataViewFileMenuTest : public DataViewWindowFixture {
 protected:
  void SetUp() override {
    DataViewWindowFixture::SetUp();
    gUserPriviledges = UserRight::User;
    // The export cannot do without this database; a test below moves it away to make the export
    // fail.
    gStdDatabasePath = dataFolder() + "ZQ_Std.mdb";
    dbseed::CreateStandardDatabase(gStdDatabasePath);
    // The prefix holds a folder and the start of a file name. The time stamp and the ending are
    // put behind it.
    gExportPrefix = dataFolder() + "export/ZQ_";
  }
  // Paints the colour of a selected row instead of clicking it. That is enough, since the export
  // takes its selection from the cell colours.
  static frmHFlexgrid& marked() {
    frmHFlexgrid& w = open();
    w.grid()->setCellBackColor(1, kFirstExperimentColumn, kSelected);
    return w;
  }
  QStringList files(const QString& folder) const { return QDir(dataFolder() + folder).entryList(QDir::Files); }
  QStringList texts() const {
    QStringList out;
    for (const prompts::Prompt& p : op->asked()) out << p.text;
    return out;
  }
  // File names written without a dialog carry the seconds; the names suggested in the dialogs stop
  // at the minutes.
  static QString stamp() { return dvfixture::TodayExperiment1().toString("yyyyMMdd_HHmmss"); }
};

TEST_F(DataViewFileMenuTest, TheMenuHoldsItsItemsInOrderWithTheirCaptions) {
  frmHFlexgrid& w = open();
  QStringList captions;
  // A separator is listed as "-", so its place in the menu is checked along with the captions. The
  // double blanks in two captions are part of the compared text.
  for (QAction* a : w.menu("mnuFile")->menu()->actions()) captions << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(captions, QStringList({"Export selected experiments to dbase", "Export selected experiments to dbase  as...",
                                   "View Export dbase  directory", "-", "Import selected experiments from dbase",
                                   "View Import dbase directory", "-", "Export selected experiments to Excel",
                                   "Export selected experiments to Excel as...", "View Excel experiment directory"}));
}

TEST_F(DataViewFileMenuTest, NothingMarkedOrACancelWritesNoFile) {
  frmHFlexgrid& w = open();
  // Only boxes raised by the two actions below may count.
  op->clear();
  w.menu("mnuFExportSelectedData")->trigger();
  w.menu("mnuExportToExcel")->trigger();
  EXPECT_EQ(texts(), QStringList({kNothingSelected, kNothingSelected}));
  EXPECT_TRUE(w.FirstSelectedExperiment.isEmpty());

  w.grid()->setCellBackColor(1, kFirstExperimentColumn, kSelected);
  op->clear();
  // Answers are queued first and used in order, one for each of the two dialogs, both of which are
  // cancelled here.
  op->answerText("").answerText("");
  w.menu("mnuFExportAs")->trigger();
  w.menu("mnuExportToExcelAs")->trigger();
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].title, "Select filename for export file");
  // The two suggested names write the year differently. An experiment of 5 March 2024 at 14:07
  // gives ZQ_20240305_1407.mdb here and 240305_1407.xls for the workbook.
  EXPECT_EQ(op->asked()[0].defaultText, "ZQ_" + dvfixture::TodayExperiment1().toString("yyyyMMdd_HHmm") + ".mdb");
  EXPECT_EQ(op->asked()[1].title, "Save Query to Excel");
  EXPECT_EQ(op->asked()[1].defaultText, dvfixture::TodayExperiment1().toString("yyMMdd_HHmm") + ".xls");
  EXPECT_TRUE(files("export").isEmpty());
  EXPECT_TRUE(files("Excel").isEmpty());
}

// Follows one export file through its life: written, kept when a second export fails, refused to a
// Reader, imported where its rows exist already, and imported again into emptied tables.
TEST_F(DataViewFileMenuTest, SaveExportsTheMarkedExperimentAndTheImportSkipsWhatIsThereWithItsCounts) {
  frmHFlexgrid& w = marked();
  op->clear();
  w.Toolbar1_ButtonClick("Save");
  const QString target = dataFolder() + "export/ZQ_" + stamp() + ".mdb";
  const QString done = "Selected data has been exported to '" + target + "'";
  EXPECT_EQ(texts(), QStringList({done}));
  EXPECT_EQ(w.statusText(), done);
  {
    // The block closes the connection before the same file becomes the target of the next export.
    // The marked experiment has two measurements, which share one sample.
    db::Connection c(target, db::Connection::ReadOnly);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM \"Measurements\"").toInt(), 2);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM \"Samples\"").toInt(), 1);
  }

  // A failure says why and shows no success text; the earlier file stays.
  QFile::rename(gStdDatabasePath, gStdDatabasePath + ".away");
  // Holds the success text of the first export, which the failed one must leave alone.
  const QString before = w.statusText();
  op->clear();
  w.mnuFExportSelectedData_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("The selected data could not be exported to '" + target + "'"));
  EXPECT_TRUE(op->asked()[0].text.contains("ZQ_Std.mdb"));
  EXPECT_EQ(w.statusText(), before);
  EXPECT_TRUE(QFile::exists(target));
  // Exactly one file may be there: the earlier export is kept and no partial one lies beside it.
  EXPECT_EQ(files("export"), QStringList({"ZQ_" + stamp() + ".mdb"}));
  QFile::rename(gStdDatabasePath + ".away", gStdDatabasePath);

  // A Reader is turned away before the file dialog, so the refusal is the only box.
  gUserPriviledges = UserRight::Reader;
  op->clear();
  w.menu("mnuFImport")->trigger();
  EXPECT_EQ(texts(), QStringList({kNoRights}));

  gUserPriviledges = UserRight::User;
  op->clear();
  op->answerText(target);
  w.menu("mnuFImport")->trigger();
  // The dialog comes first and the result box second. The exported rows are still in the database,
  // so 0 of 2 are added and 2 are counted as already there.
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].title, "Import Experiments from specified file");
  EXPECT_EQ(op->asked()[0].folder, dataFolder() + "Import/");
  EXPECT_TRUE(op->asked()[1].text.contains("Measurements: 0 of 2 added, 2 already there"));
  EXPECT_EQ(w.statusText(), "Selected data has been imported from '" + target + "'");

  // Into a database lacking the rows: no box.
  {
    // Emptying the four tables makes the rows of the file new again. The connection closes at the
    // end of the block, before the import writes.
    db::Connection c(gDatabasePath, db::Connection::ReadWrite);
    for (const char* table : {"Samples", "Experiments", "Measurements", "Materials"})
      c.exec(QString("DELETE FROM \"%1\"").arg(table));
  }
  op->clear();
  op->answerText(target);
  w.mnuFImport_Click();
  // The one prompt is the file dialog: an import that skips nothing shows no counts.
  EXPECT_EQ(op->asked().size(), 1u);
  db::Connection c(gDatabasePath, db::Connection::ReadOnly);
  EXPECT_EQ(c.scalar("SELECT count(*) FROM \"Measurements\"").toInt(), 2);
}

TEST_F(DataViewFileMenuTest, TheWorkbookIsSavedOrAHeldOrFailedTargetGetsItsBoxAndNoCompletion) {
  frmHFlexgrid& w = marked();
  op->clear();
  w.menu("mnuExportToExcel")->trigger();
  const QString name = dataFolder() + "Excel/" + stamp() + ".xls";
  EXPECT_EQ(texts(), QStringList({" Your selected experiments have been saved as Excel file named " + name}));
  EXPECT_EQ(w.statusText(), name + " has been saved to Excel");
  EXPECT_EQ(files("Excel"), QStringList({stamp() + ".xls"}));

  // A lock file beside the workbook, with this pattern of name, makes the export treat it as open
  // in another program. The temporary QFile creates it empty and closes it at the end of the
  // statement.
  QFile(dataFolder() + "Excel/.~lock." + stamp() + ".xls#").open(QIODevice::WriteOnly);
  op->clear();
  // With true the name is made from the experiment's time stamp; with false, as used further down,
  // the operator is asked for one.
  w.ExportToExcel(true);
  EXPECT_EQ(texts(), QStringList({" This Excel file is open. You must close it before writing to it"}));

  // A target the operator can put right gets one plain box naming it and why, no completion
  // box and no software-error box; nothing is written and a file there stays as it was.
  QFile::remove(dataFolder() + "Excel/.~lock." + stamp() + ".xls#");
  const QString readOnly = dataFolder() + "read-only.xls";
  QFile(readOnly).open(QIODevice::WriteOnly);
  // The write permission is taken away after the file has been created, as creating it needs to
  // open it for writing.
  QFile::setPermissions(readOnly, QFile::ReadOwner);
  QDir().mkpath(dataFolder() + "folder.xls");
  const QString pipe = dataFolder() + "pipe.xls";
  // Opening a pipe for writing waits until a reader comes, so the export has to find out what kind
  // of file it is before it opens it.
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const struct {
    QString path;
    const char* reason;
  } cases[] = {
      {dataFolder() + "gone/x.xls", "its folder does not exist"},
      {readOnly, "the file is read-only and cannot be replaced"},
      {dataFolder() + "folder.xls", "a folder of that name stands where the file should be"},
      {pipe, "it is not a regular file (a device, a pipe or a link to one)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    op->clear();
    op->answerText(c.path);
    w.ExportToExcel(false);
    ASSERT_EQ(op->asked().size(), 2u);  // the dialog and the one box
    EXPECT_EQ(op->asked()[1].text, exchange::WorkbookNotWrittenText(c.path, c.reason));
    // The line above compares with the function that builds the text, so a change there would pass
    // unseen; this line holds the words themselves.
    EXPECT_TRUE(op->asked()[1].text.startsWith("The workbook '" + c.path + "' could not be written: " + QString(c.reason)));
    EXPECT_FALSE(op->asked()[1].text.contains("Technical Support"));
    // No file with the added ending ".writing" may stay beside the target after a refusal.
    EXPECT_FALSE(QFile::exists(c.path + ".writing"));
  }
  EXPECT_TRUE(reports().empty());
  EXPECT_FALSE(QFile::exists(dataFolder() + "gone/x.xls"));
  // The file was created empty, so a size of 0 shows that nothing was written into it.
  EXPECT_EQ(QFileInfo(readOnly).size(), 0);
  EXPECT_TRUE(QFileInfo(dataFolder() + "folder.xls").isDir());
}

// A full disk, as the system reports it to the writer, and the other causes it may give.
TEST_F(DataViewFileMenuTest, AFailedWriteIsToldInTheOperatorsWords) {
  // The error codes are handed in directly, so no disk has to be filled. A used-up quota reads
  // like a full disk, and the two codes for a denied access share one text as well.
  EXPECT_EQ(exchange::WriteFailureReason(ENOSPC), "the disk is full");
  EXPECT_EQ(exchange::WriteFailureReason(EDQUOT), "the disk is full");
  EXPECT_EQ(exchange::WriteFailureReason(EROFS), "the disk is read-only");
  EXPECT_EQ(exchange::WriteFailureReason(EACCES), "the file or its folder is read-only and cannot be replaced");
  EXPECT_EQ(exchange::WriteFailureReason(EPERM), "the file or its folder is read-only and cannot be replaced");
  EXPECT_EQ(exchange::WriteFailureReason(EISDIR), "a folder of that name stands where the file should be");
  const QString full = exchange::WorkbookNotWrittenText("/d/Excel/x.xls", exchange::WriteFailureReason(ENOSPC));
  // Compared word for word: the text names the file and the cause, says what became of the data
  // and gives the way out.
  EXPECT_EQ(full, "The workbook '/d/Excel/x.xls' could not be written: the disk is full.\r\n\r\nNo workbook was written "
                  "there; the experiments stay in the database as they are. Free some room on the disk, or choose "
                  "another name or folder with \"Export selected experiments to Excel as...\", and export again.");
}

// The workbook holds the stored values, not the grid's rounded texts, and its dates are dates.
TEST_F(DataViewFileMenuTest, TheWorkbookHoldsTheStoredNumbersWholeAndTheDatesAsDateCells) {
  frmHFlexgrid& w = marked();
  // Both rows of the experiment are painted, and its two measurements become rows 3 and 4 of the
  // sheet.
  w.grid()->setCellBackColor(2, kFirstExperimentColumn, kSelected);
  // A precondition of the test: the grid shows 12.3 where 12.345 is stored. If both were the same,
  // the sheet could not show which of them it was filled from.
  ASSERT_EQ(w.grid()->TextMatrix(1, kFirstMeasurementColumn + 1), "12.3");  // Temp as the grid shows it
  op->clear();
  w.ExportToExcel(true);
  const workbooktest::ReadBack r = workbooktest::Read(dataFolder() + "Excel/" + stamp() + ".xls");
  // Finds a column by its field name, so the table below does not depend on positions. The result
  // serves as the sheet's column and as the index into Columns(), which are in the same order.
  const auto column = [](const char* field) {
    for (const Column& c : Columns())
      if (c.field == QLatin1String(field)) return c.grid;
    return -1;
  };
  // Includes a very small and a very large value, 0.000123 and 2500000, which a rounded text would
  // easily spoil.
  const struct {
    const char* field;
    int row;  // of the sheet
    double value;
  } numbers[] = {{"Temp", 3, 12.345}, {"PSM", 3, 1.23456}, {"K1", 3, 0.000123}, {"C1", 3, 2500000}, {"Temp", 4, 25.0}};
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.field);
    const workbooktest::Cell& cell = r.cells.at(workbooktest::Ref(column(n.field), n.row));
    EXPECT_EQ(cell.type, "");
    EXPECT_DOUBLE_EQ(cell.value.toDouble(), n.value);
    // A column without a format of its own is expected to have an empty one in the sheet.
    EXPECT_EQ(r.numberFormats.value(cell.style), ColumnFormat(Columns()[size_t(column(n.field))]).value_or(""));
  }
  // The measurement lies 60 seconds after its experiment, so two date columns mixed up would show.
  const struct {
    int column;
    QDateTime when;
  } dates[] = {{1, dvfixture::Today()},
               {kFirstExperimentColumn, dvfixture::TodayExperiment1()},
               {kFirstMeasurementColumn, dvfixture::TodayExperiment1().addSecs(60)}};
  for (const auto& d : dates) {
    SCOPED_TRACE(d.column);
    const workbooktest::Cell& cell = r.cells.at(workbooktest::Ref(d.column, 3));
    // Dates have the same empty type as numbers; only the number format checked below makes the
    // cell a date.
    EXPECT_EQ(cell.type, "");
    // The date is a floating-point number, so it is compared within a small tolerance.
    EXPECT_NEAR(cell.value.toDouble(), exchange::SheetDate(d.when), 1e-9);
    EXPECT_EQ(r.numberFormats.value(cell.style), exchange::kSheetDateFormat);
  }
}

TEST_F(DataViewFileMenuTest, TheFolderViewsOpenTheDataFoldersAndReportAFailureByTheirHandler) {
  frmHFlexgrid& w = open();
  w.menu("mnuFViewExportDir")->trigger();
  w.menu("mnuFViewImportDir")->trigger();
  w.menu("mnuOViewExcelQueries")->trigger();
  // The desktop object of the fixture records each folder it is asked to open, in order.
  EXPECT_EQ(desktop->opened, QStringList({dataFolder() + "export/", dataFolder() + "Import/", dataFolder() + "Excel/"}));
  // From here on the opening fails with code 2, which the report turns into "File not found". One
  // report is announced to the fixture before the failing call.
  desktop->openResult = 2;
  expectReports(1);
  w.mnuOViewExcelQueries_Click();
  ASSERT_EQ(reports().size(), 1u);
  // The reported name is a fixed text that differs from the method's own name, so renaming the
  // method does not change it.
  EXPECT_EQ(reports()[0].procedureText, "mnuViewExcelQueries_click");
  EXPECT_EQ(reports()[0].description, "File not found");
}

}  // namespace
