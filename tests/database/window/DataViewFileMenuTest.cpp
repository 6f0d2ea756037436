// The Data View's File menu offscreen on the small fixture: the marked experiment of today
// (grid rows 1 and 2) exported, imported back, written to a workbook, and the folders opened.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

#include "core/CoreState.h"
#include "database/Database.h"
#include "database/StandardDatabase.h"
#include "database/dataview/DataViewSelection.h"
#include "database/dataview/frmHFlexgrid.h"
#include "dataview/window/DataViewWindowFixture.h"
#include "platform/HFlexGrid.h"

namespace {

using namespace dataview;

class DataViewFileMenuTest : public DataViewWindowFixture {
 protected:
  void SetUp() override {
    DataViewWindowFixture::SetUp();
    gUserPriviledges = UserRight::User;
    gStdDatabasePath = dataFolder() + "ZQ_Std.mdb";
    dbseed::CreateStandardDatabase(gStdDatabasePath);
    gExportPrefix = dataFolder() + "export/ZQ_";
  }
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
  static QString stamp() { return dvfixture::TodayExperiment1().toString("yyyyMMdd_HHmmss"); }
};

TEST_F(DataViewFileMenuTest, TheMenuHoldsItsItemsInOrderWithTheirCaptions) {
  frmHFlexgrid& w = open();
  QStringList captions;
  for (QAction* a : w.menu("mnuFile")->menu()->actions()) captions << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(captions, QStringList({"Export selected experiments to dbase", "Export selected experiments to dbase  as...",
                                   "View Export dbase  directory", "-", "Import selected experiments from dbase",
                                   "View Import dbase directory", "-", "Export selected experiments to Excel",
                                   "Export selected experiments to Excel as...", "View Excel experiment directory"}));
}

TEST_F(DataViewFileMenuTest, NothingMarkedOrACancelWritesNoFile) {
  frmHFlexgrid& w = open();
  op->clear();
  w.menu("mnuFExportSelectedData")->trigger();
  w.menu("mnuExportToExcel")->trigger();
  EXPECT_EQ(texts(), QStringList({kNothingSelected, kNothingSelected}));
  EXPECT_TRUE(w.FirstSelectedExperiment.isEmpty());

  w.grid()->setCellBackColor(1, kFirstExperimentColumn, kSelected);
  op->clear();
  op->answerText("").answerText("");
  w.menu("mnuFExportAs")->trigger();
  w.menu("mnuExportToExcelAs")->trigger();
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].title, "Select filename for export file");
  EXPECT_EQ(op->asked()[0].defaultText, "ZQ_" + dvfixture::TodayExperiment1().toString("yyyyMMdd_HHmm") + ".mdb");
  EXPECT_EQ(op->asked()[1].title, "Save Query to Excel");
  EXPECT_EQ(op->asked()[1].defaultText, dvfixture::TodayExperiment1().toString("yyMMdd_HHmm") + ".xls");
  EXPECT_TRUE(files("export").isEmpty());
  EXPECT_TRUE(files("Excel").isEmpty());
}

TEST_F(DataViewFileMenuTest, SaveExportsTheMarkedExperimentAndTheImportSkipsWhatIsThereWithItsCounts) {
  frmHFlexgrid& w = marked();
  op->clear();
  w.Toolbar1_ButtonClick("Save");
  const QString target = dataFolder() + "export/ZQ_" + stamp() + ".mdb";
  const QString done = "Selected data has been exported to '" + target + "'";
  EXPECT_EQ(texts(), QStringList({done}));
  EXPECT_EQ(w.statusText(), done);
  {
    db::Connection c(target, db::Connection::ReadOnly);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM \"Measurements\"").toInt(), 2);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM \"Samples\"").toInt(), 1);
  }

  // A failure says why and shows no success text; the earlier file stays.
  QFile::rename(gStdDatabasePath, gStdDatabasePath + ".away");
  const QString before = w.statusText();
  op->clear();
  w.mnuFExportSelectedData_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("The selected data could not be exported to '" + target + "'"));
  EXPECT_TRUE(op->asked()[0].text.contains("ZQ_Std.mdb"));
  EXPECT_EQ(w.statusText(), before);
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_EQ(files("export"), QStringList({"ZQ_" + stamp() + ".mdb"}));
  QFile::rename(gStdDatabasePath + ".away", gStdDatabasePath);

  gUserPriviledges = UserRight::Reader;
  op->clear();
  w.menu("mnuFImport")->trigger();
  EXPECT_EQ(texts(), QStringList({kNoRights}));

  gUserPriviledges = UserRight::User;
  op->clear();
  op->answerText(target);
  w.menu("mnuFImport")->trigger();
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].title, "Import Experiments from specified file");
  EXPECT_EQ(op->asked()[0].folder, dataFolder() + "Import/");
  EXPECT_TRUE(op->asked()[1].text.contains("Measurements: 0 of 2 added, 2 already there"));
  EXPECT_EQ(w.statusText(), "Selected data has been imported from '" + target + "'");

  // Into a database lacking the rows: no box.
  {
    db::Connection c(gDatabasePath, db::Connection::ReadWrite);
    for (const char* table : {"Samples", "Experiments", "Measurements", "Materials"})
      c.exec(QString("DELETE FROM \"%1\"").arg(table));
  }
  op->clear();
  op->answerText(target);
  w.mnuFImport_Click();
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

  QFile(dataFolder() + "Excel/.~lock." + stamp() + ".xls#").open(QIODevice::WriteOnly);
  op->clear();
  w.ExportToExcel(true);
  EXPECT_EQ(texts(), QStringList({" This Excel file is open. You must close it before writing to it"}));

  expectReports(1);
  op->clear();
  op->answerText(dataFolder() + "gone/x.xls");
  w.ExportToExcel(false);
  EXPECT_EQ(op->asked().size(), 1u);  // the dialog, no completion box
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, "ExportToExcel");
  EXPECT_EQ(reports()[0].subtask, "Saving worksheet");
  EXPECT_FALSE(QFile::exists(dataFolder() + "gone/x.xls"));
}

TEST_F(DataViewFileMenuTest, TheFolderViewsOpenTheDataFoldersAndReportAFailureByTheirHandler) {
  frmHFlexgrid& w = open();
  w.menu("mnuFViewExportDir")->trigger();
  w.menu("mnuFViewImportDir")->trigger();
  w.menu("mnuOViewExcelQueries")->trigger();
  EXPECT_EQ(desktop->opened, QStringList({dataFolder() + "export/", dataFolder() + "Import/", dataFolder() + "Excel/"}));
  desktop->openResult = 2;
  expectReports(1);
  w.mnuOViewExcelQueries_Click();
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, "mnuViewExcelQueries_click");
  EXPECT_EQ(reports()[0].description, "File not found");
}

}  // namespace
