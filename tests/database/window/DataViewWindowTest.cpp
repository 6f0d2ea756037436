// The Data View window offscreen: its load, its query frame, its search in both database
// formats, its formats and column sets in the grid, and the refreshes from outside.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "analysis/deconvolution.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "database/dataview/DataViewColumnSets.h"
#include "database/dataview/frmHFlexgrid.h"
#include "database/dataview/DataViewFixture.h"
#include "database/window/DataViewWindowFixture.h"
#include "main/DataViewWiring.h"
#include "platform/NumberForms.h"
#include "platform/HFlexGrid.h"
#include "platform/Paths.h"
#include "run/frmSetAfterMeasurement.h"
#include "support/Fixture.h"

namespace {

using dataview::MeasurementGridColumn;

class DataViewWindowTest : public DataViewWindowFixture {
 protected:
  // Items 1 to 8 are the built-in column sets; 9 to 14 are the places for custom sets read from
  // the format file.
  static QAction* item(frmHFlexgrid& w, int k) { return w.menu(QStringLiteral("mnuVFields(%1)").arg(k)); }
  // Runs a statement on the database the window reads.
  void change(const QString& sql, const QVariantList& values = {}) {
    // The connection closes when the function returns, so the change is stored before the window
    // searches next.
    db::Connection c(gDatabasePath);
    c.exec(sql, values);
  }
  // Positions are compared within 15 twips, which is one pixel at 96 dpi, because widgets stand on
  // whole pixels.
  static QRect twips(QWidget* w) { return ui::twipsGeometry(w); }
};

TEST_F(DataViewWindowTest, TheModelCodeHidesTheSetsItsInstrumentLacks) {
  // Each case gives the model code, the rheology option and the items that must be hidden. Item 8
  // depends on both inputs: under Q1 it shows with option 1 and hides with option 2, while R10
  // hides it even with option 1.
  const struct {
    const char* code;
    int rheology;
    std::vector<int> hidden;
  } cases[] = {{"Q1", 1, {}}, {"Q1", 2, {8}}, {"R10", 1, {3, 4, 8}}, {"S0", 1, {5}}, {"U0", 1, {3, 5}},
               {"Y0", 0, {}},  {"XX", 0, {}}};
  for (const auto& c : cases) {
    gModelCode = c.code;
    gComponentStatus[size_t(ComponentIndex::RheologyOption)] = int16_t(c.rheology);
    frmHFlexgrid& w = open();
    for (int k = 1; k <= 8; ++k) {
      const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), k) != c.hidden.end();
      EXPECT_EQ(item(w, k)->isVisible(), !hidden) << c.code << " " << c.rheology << " item " << k;
      EXPECT_EQ(item(w, k)->isChecked(), k == 2) << c.code << " item " << k;
    }
    for (int k = 9; k <= 14; ++k) EXPECT_FALSE(item(w, k)->isVisible()) << "no custom sets";
    // The next case needs a new window, since open() would return the loaded one with the former
    // code's items.
    ui::Forms::unloadAll();
  }
}

TEST_F(DataViewWindowTest, TheLoadSearchesTodayAndFillsTheListsAndTheCaption) {
  frmHFlexgrid& w = open();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.caption(), " Data View for:      Today ,");
  // The count is 1 although the rows show two experiments, because both belong to one sample.
  EXPECT_EQ(w.QRecords, 1);
  EXPECT_FALSE(w.wtfExtraIsUsed);
  EXPECT_EQ(w.grid()->Rows(), 4) << "two measurements and an experiment without any";
  // The experiment without measurements still takes a row and is counted: four grid rows less the
  // heading row give 3.
  EXPECT_EQ(w.statusText(), " 1 Experiment(s), involving altogether 3 measurement(s), are contained in this Query");
  EXPECT_TRUE(w.ctl<QWidget>("fraQuery")->isHidden()) << "today has records";
  EXPECT_NEAR(twips(w.grid()).top(), 840, 15);
  EXPECT_EQ(w.cmbQuery(1)->currentText(), "     Today");
  EXPECT_EQ(w.cmbQuery(1)->count(), 17);
  EXPECT_EQ(w.cmbQuery(2)->currentText(), dataview::kAny);
  EXPECT_EQ(w.cmbQuery(6)->count(), 3) << "  any, Ethanol, Water";
  const char* labels[] = {"", "Time period", "User Def 2", "User Def 1", "Sample ID", "Disperse phase", "Media", "User", "Project", "Sys ID"};
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(w.ctl<QLabel>("lblQuery", i)->text(), labels[i]);
  // Each combo stands its width and 140 twips right of the one before it.
  for (int i = 2; i <= 9; ++i) {
    const QRect before = twips(w.cmbQuery(i - 1)), now = twips(w.cmbQuery(i));
    EXPECT_NEAR(now.left(), before.left() + before.width() + 140, 15) << i;
    EXPECT_NEAR(twips(w.ctl<QWidget>("lblQuery", i)).width(), now.width(), 15) << i;
  }
  EXPECT_FALSE(w.cmbQuery(9)->isHidden()) << "two System IDs: three entries";
  // The load and a later refill judge this combo differently. The load shows it with three entries
  // and hides it with two, while a refill by itself hides it below seven.
  w.FillQueryBoxes();
  EXPECT_TRUE(w.cmbQuery(9)->isHidden()) << "fewer than seven entries";
  EXPECT_EQ(w.cmbQuery(1)->currentText(), "     Any") << "refilling the project list resets the period";
  // ShowDataView sets the flag; getting the form directly, as here, does not.
  EXPECT_TRUE(gDataViewOpen == false) << "the window's showing alone sets no open flag";
}

TEST_F(DataViewWindowTest, OneSystemIdHidesItsComboAtLoad) {
  // One system is left, so the list holds "any" and a single ID, which offers no real choice.
  change(R"(DELETE FROM "Samples" WHERE "System ID" = 2)");
  frmHFlexgrid& w = open();
  EXPECT_EQ(w.cmbQuery(9)->count(), 2);
  EXPECT_TRUE(w.cmbQuery(9)->isHidden());
  EXPECT_TRUE(w.ctl<QWidget>("lblQuery", 9)->isHidden());
  EXPECT_FALSE(w.ctl<QWidget>("lblQuery", 8)->isHidden());
}

TEST_F(DataViewWindowTest, AnEmptyTodayOpensTheQueryFrame) {
  // The records go before the window is opened, because its load already searches today.
  change(R"(DELETE FROM "Samples" WHERE "Sample Date" > ?)", {db::DateText(dvfixture::Midnight())});
  frmHFlexgrid& w = open();
  EXPECT_EQ(w.QRecords, 0);
  EXPECT_EQ(w.statusText(), dataview::kNoMatch);
  EXPECT_TRUE(w.grid()->isHidden());
  EXPECT_FALSE(w.ctl<QWidget>("fraQuery")->isHidden());
  EXPECT_TRUE(w.menu("mnuVQueryDef")->isChecked());
  EXPECT_NEAR(twips(w.grid()).top(), 1800, 15);
  const int height = twips(w.grid()).height();
  // The grid fills the window from its top at 1800 down to 1200 twips above the bottom edge.
  EXPECT_NEAR(height, twips(&w).height() - 1800 - 1200, 15);
  // The first click closes the frame and the second opens it. The grid's top moves between 1800
  // and 840, so the 960 twips it gains must be given back exactly.
  w.mnuVQueryDef_Click();
  w.mnuVQueryDef_Click();
  EXPECT_NEAR(twips(w.grid()).top(), 1800, 15);
  EXPECT_NEAR(twips(w.grid()).height(), height, 15) << "toggled twice, back where it was";
}

TEST_F(DataViewWindowTest, EachFormatKeepsItsStatusAndAnUnknownOneKeepsTheRows) {
  gAccessFormat = "Access 4.3";
  frmHFlexgrid& w = open();
  // For the same rows this format reports 4 measurements where "Access 2000" reports 3, and it
  // reports 1 when nothing matches. The two texts must not be merged.
  EXPECT_EQ(w.statusText(), " 1 Experiments, involving altogether 4 measurements, are contained in this Query");
  w.cmbQuery(9)->setCurrentIndex(2);  // System ID 2: nothing today
  w.cmdGo_Click();
  EXPECT_EQ(w.statusText(), " 0 Experiments, involving altogether 1 measurements, are contained in this Query");
  // With no match the grid stays visible in this format, whereas under "Access 2000" it is hidden.
  EXPECT_FALSE(w.grid()->isHidden());
  EXPECT_EQ(w.caption(), " Data View for:      Today , using system # 2");

  gAccessFormat = "Access 2000";
  // The period goes to its first entry while system 2 stays chosen, which finds the one record
  // with an extra dispersed phase.
  w.cmbQuery(1)->setCurrentIndex(0);
  w.cmdGo_Click();
  EXPECT_TRUE(w.wtfExtraIsUsed);
  EXPECT_EQ(w.grid()->Rows(), 2);
  EXPECT_EQ(w.grid()->ColWidth(4), 500) << "an extra dispersed phase shows its columns";
  EXPECT_EQ(w.grid()->ColWidth(5), 600);
  // The button follows the filter: it shows while a system is chosen and is hidden below, once the
  // combos are back at their first entries.
  EXPECT_FALSE(w.ctl<QWidget>("cmdClear")->isHidden());

  gAccessFormat = "";
  w.cmbQuery(9)->setCurrentIndex(0);
  // The answer is queued beforehand because the prompt opens inside cmdGo_Click.
  op->answer(prompts::OK);
  w.cmdGo_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, dataview::kNoDatabase);
  EXPECT_EQ(w.grid()->Rows(), 2) << "the former rows";
  EXPECT_FALSE(w.grid()->isHidden());
  EXPECT_EQ(w.caption(), " Data View for: ,") << "the caption is already the new one";
  EXPECT_TRUE(w.ctl<QWidget>("cmdClear")->isHidden());
}

TEST_F(DataViewWindowTest, ASearchTheOperatorStartsReportsItsFailureAndKeepsTheWindow) {
  frmHFlexgrid& w = open();
  // The file is removed after the load has succeeded, so the failure belongs to the operator's
  // search alone.
  QFile::remove(gDatabasePath);
  expectReports(1);
  w.ctl<QPushButton>("cmdGo")->click();
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].objectName, "frmHFlexgrid");
  EXPECT_TRUE(w.isLoaded());
  // The override cursor applies to the whole application, so a search that fails must restore it
  // as well.
  EXPECT_FALSE(QApplication::overrideCursor()) << "the pointer is back";
}

TEST_F(DataViewWindowTest, AnUnopenableDatabaseLeavesTheListsAtAnyAndTheLoadGoesOn) {
  gDatabasePath = dataFolder() + "/missing.mdb";
  expectReports(2);
  frmHFlexgrid& w = open();
  // The filling of the lists and today's search fail one after the other. Each reports for itself
  // and neither stops the load.
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(reports()[0].subtask, "Add items to cmbQuery controls");
  EXPECT_EQ(reports()[1].subtask, "Select today's data");
  EXPECT_EQ(reports()[1].procedureText, ".load");
  for (int i = 2; i <= 9; ++i) EXPECT_EQ(w.cmbQuery(i)->count(), 1) << i;
  EXPECT_TRUE(w.isVisible()) << "placed and shown all the same";
}

TEST_F(DataViewWindowTest, ClearAndTheProjectComboSetTheOtherCombos) {
  frmHFlexgrid& w = open();
  w.cmbQuery(2)->setCurrentIndex(1);
  w.cmbQuery(9)->setCurrentIndex(1);
  // The project is chosen last, so its change handler has something to undo: it resets the period
  // and combo 2 but leaves combo 9.
  w.cmbQuery(8)->setCurrentText("P1");
  EXPECT_EQ(w.cmbQuery(1)->currentText(), "     Any");
  EXPECT_EQ(w.cmbQuery(2)->currentIndex(), 0);
  EXPECT_EQ(w.cmbQuery(9)->currentIndex(), 1) << "the system stays";
  w.cmdGo_Click();
  EXPECT_EQ(w.caption(), " Data View for: , for project P1 using system # 1");
  w.ctl<QWidget>("fraQuery")->show();
  w.cmdClear_Click();
  EXPECT_EQ(w.cmbQuery(1)->currentText(), "     Any") << "clearing the project resets the period";
  for (int i = 2; i <= 9; ++i) EXPECT_EQ(w.cmbQuery(i)->currentIndex(), 0) << i;
  EXPECT_TRUE(w.ctl<QWidget>("cmdClear")->isHidden());
}

TEST_F(DataViewWindowTest, ResizingKeepsTheGridWhereItsSizeWouldBeNone) {
  frmHFlexgrid& w = open();
  w.setTwipsGeometry(0, 0, 12000, 6000);
  const QRect grid = twips(w.grid());
  EXPECT_NEAR(grid.width(), 12000 - 300, 15);
  EXPECT_NEAR(grid.height(), twips(&w).height() - 840 - 1200, 15);
  // The grid's height would come to 1500 - 840 - 1200 = -540 twips, so the former height has to
  // stay.
  w.setTwipsGeometry(0, 0, 12000, 1500);
  EXPECT_NEAR(twips(w.grid()).height(), grid.height(), 15) << "a height of 0 or less is not applied";
  w.Form_Resize();
  EXPECT_NEAR(twips(w.grid()).height(), grid.height(), 15);
}

TEST_F(DataViewWindowTest, TheGridShowsFormattedCellsColoursAndTheTickedSets) {
  frmHFlexgrid& w = open();
  ui::HFlexGrid& g = *w.grid();
  const int temp = MeasurementGridColumn(1), cvi = MeasurementGridColumn(4), k1 = MeasurementGridColumn(3);
  EXPECT_EQ(g.TextMatrix(0, temp), "Temp");
  EXPECT_EQ(g.TextMatrix(0, 3), "Disperse Phase      ");
  EXPECT_EQ(g.TextMatrix(1, temp), "12.3");
  // This column groups thousands and pads to three digits, hence "2,500,000" here and "012" in the
  // next row.
  EXPECT_EQ(g.TextMatrix(1, cvi), "2,500,000");
  EXPECT_EQ(g.TextMatrix(2, cvi), "012");
  EXPECT_EQ(g.TextMatrix(1, k1), "1.23E-04");
  EXPECT_EQ(g.TextMatrix(3, temp), "") << "an experiment without measurements";
  EXPECT_EQ(g.TextMatrix(1, 2), "10.0");
  EXPECT_EQ(g.TextMatrix(1, MeasurementGridColumn(0)), rt::FormatDate(dvfixture::TodayExperiment1().addSecs(60), "General Date"));
  EXPECT_EQ(g.TextMatrix(1, 9), "Silica A");
  // The row keeps its measurement date as a real date beside the formatted text, so it can be
  // identified without parsing a cell.
  EXPECT_EQ(g.RowKeys(2).measurementDate, dvfixture::TodayExperiment1().addSecs(120));
  EXPECT_EQ(g.CellBackColor(1, 1), dataview::Rgb(255, 255, 207));
  EXPECT_EQ(g.CellBackColor(3, 130), dataview::Rgb(239, 239, 239));
  // -1 means that the cell has no colour of its own.
  EXPECT_EQ(g.CellBackColor(1, 0), -1);
  EXPECT_EQ(g.CellBackColor(0, 5), -1) << "the header keeps the grid's own colours";
  EXPECT_TRUE(g.viewport()->rect().contains(g.visualRect(g.model()->index(2, 9)))) << "the newest row in view";
  // The search leaves the current cell in the last row: four rows with the heading make that row
  // 3.
  EXPECT_EQ(g.Row(), 3);
  EXPECT_EQ(g.Col(), 130);

  EXPECT_EQ(g.ColWidth(MeasurementGridColumn(13)), 600);
  // A width of 0 hides a column. Item 2, ticked by default, shows measurement column 13 but not
  // 14.
  EXPECT_EQ(g.ColWidth(MeasurementGridColumn(14)), 0);
  w.menu("mnuVFields(3)")->trigger();
  EXPECT_EQ(g.ColWidth(MeasurementGridColumn(54)), 600);
  // A column takes four characters, as in the "005," of the format file, so 55 columns give a
  // length of 220.
  EXPECT_EQ(dataview::CustomFormats[0].size(), 55 * 4);
  // Item 1 replaces the other ticks. Triggering it again returns to item 2 alone, so item 3,
  // ticked just before, does not come back.
  w.menu("mnuVFields(1)")->trigger();
  EXPECT_FALSE(item(w, 2)->isChecked());
  EXPECT_EQ(g.ColWidth(MeasurementGridColumn(116)), 800);
  w.menu("mnuVFields(1)")->trigger();
  EXPECT_TRUE(item(w, 2)->isChecked());
  EXPECT_EQ(g.ColWidth(MeasurementGridColumn(14)), 0);

  w.mnuVCollapse_Click();
  // The model counts only the rows shown and leaves out the heading, while Rows() includes the
  // heading and still counts rows folded away.
  EXPECT_EQ(g.model()->rowCount(), 2) << "one row an experiment";
  EXPECT_EQ(g.Rows(), 4) << "the rows stay the grid's";
  for (int n = 0; n < dataview::kMeasurementColumns; ++n) ASSERT_EQ(g.ColWidth(MeasurementGridColumn(n)), 0) << n;
  w.mnuVExpand_Click();
  EXPECT_EQ(g.model()->rowCount(), 3);
  EXPECT_EQ(g.ColWidth(MeasurementGridColumn(0)), 1700);
  EXPECT_EQ(g.ColWidth(MeasurementGridColumn(14)), 0);
}

TEST_F(DataViewWindowTest, TheCustomSetsComeFromTheFileWhateverItsNamesCase) {
  // The blank line and "short" take no place, so "Empty" follows directly as item 10 and the count
  // is 2. A set may name no columns at all.
  writeProgramFile("dataviewformat.TXT", "Two columns,005,112,\r\n\r\nshort\r\nEmpty,\r\n");
  frmHFlexgrid& w = open();
  EXPECT_EQ(w.LastUsedCustomFormat, 2);
  EXPECT_EQ(item(w, 9)->text(), "Two columns");
  EXPECT_TRUE(item(w, 9)->isVisible());
  EXPECT_EQ(item(w, 10)->text(), "Empty");
  EXPECT_FALSE(item(w, 11)->isVisible());
  item(w, 9)->trigger();
  EXPECT_FALSE(item(w, 2)->isChecked());
  // The file's 005 and 112 are measurement column numbers counted from 0; the other columns, item
  // 2's among them, must be closed.
  for (int n = 0; n < dataview::kMeasurementColumns; ++n)
    EXPECT_EQ(w.grid()->ColWidth(MeasurementGridColumn(n)), n == 5 ? 600 : n == 112 ? 800 : 0) << n;
  w.cmdGo_Click();
  EXPECT_EQ(w.caption(), " Data View for:      Today ,; displayed with Two columns");
  EXPECT_EQ(gSubtask, "DataViewFormat.txt") << "the load's last stage named";
}

TEST_F(DataViewWindowTest, TheLoopRefreshesTheOpenWindowOnlyAndTheAnalysisSearchesAgain) {
  // This sets the open flag that the loop's refresh depends on; open() below then returns the same
  // window.
  ShowDataView();
  frmHFlexgrid& w = open();
  EXPECT_TRUE(gDataViewOpen);
  w.cmbQuery(1)->setCurrentIndex(0);
  w.cmdGo_Click();
  ASSERT_EQ(w.QRecords, 4);
  // A new record of today's second experiment, then the loop's refresh: today's records again.
  const QDateTime record = dvfixture::TodayExperiment2().addSecs(30);
  // The second experiment had no measurement and stood as one empty row. The new record fills that
  // row, so the grid still has 4 rows after the refresh.
  change(R"(INSERT INTO "Measurements" ("System ID", "Experiment Date", "Measurement Date", "Temp") VALUES (1, ?, ?, 30))",
         {db::DateText(dvfixture::TodayExperiment2()), db::DateText(record)});
  // The loop's refresh drops the period "any" chosen above and goes back to today, which takes
  // QRecords from 4 to 1.
  run::DataViewBranch();
  EXPECT_EQ(w.QRecords, 1);
  EXPECT_EQ(w.grid()->Rows(), 4);
  EXPECT_EQ(w.grid()->TextMatrix(3, MeasurementGridColumn(1)), "30.0");
  EXPECT_TRUE(w.ctl<QWidget>("fraQuery")->isHidden());

  // The analysis's end: the query as the operator left it.
  w.cmbQuery(1)->setCurrentIndex(0);
  // The searcher is taken off and wired anew while the window is open, so the analysis must reach
  // the existing window through the new wiring.
  deconvolution::InstallDataViewSearcher(nullptr);
  WireDataView();
  change(R"(DELETE FROM "Measurements" WHERE "Measurement Date" = ?)", {db::DateText(record)});
  ui::Forms::get<deconvolution>().DataViewSearch();
  EXPECT_EQ(w.QRecords, 4);
  EXPECT_EQ(w.grid()->Rows(), 7);

  // Closed: neither the loop nor the analysis reaches it.
  w.unload();
  EXPECT_FALSE(gDataViewOpen);
  run::DataViewBranch();
  ui::Forms::get<deconvolution>().DataViewSearch();
  // Getting a form loads it, so both calls must check that the window is open before touching it;
  // otherwise it would reappear here.
  EXPECT_FALSE(ui::Forms::isLoaded<frmHFlexgrid>());
}

}  // namespace
