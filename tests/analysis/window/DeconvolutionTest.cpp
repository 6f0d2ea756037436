// The Analysis window over a small measurement database: its load, its record lists, the
// protocol each record carries, the bound controls written back and the point flags.
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include "analysis/AnalysisRecords.h"
#include "analysis/AnalysisState.h"
#include "analysis/deconvolution.h"
#include "analysis/results/AnalysisProtocol.h"
#include "platform/Events.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "db/DatabaseTestSupport.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "run/frmSetAfterMeasurement.h"
#include "analysis/AnalysisFixture.h"
#include "support/LayoutCheck.h"
#include "support/MainWindowFixture.h"

namespace {

using analysis_test::InsertMeasurement;
using analysis_test::Protocol;
using analysis_test::When;



// Drives the analysis window against a fresh database that each test fills through its own
// connection. Records go in first, because the first call of window() loads the form and analyses
// the newest record straight away. The tests then choose list rows, edit boxes or trigger menu
// items, and compare three views of the outcome: the controls, the window's state with its list of
// analysed positions, and the rows read back from the tables. A second fixture does the same
// beside the main window, for the ways in that start there. Windows are unloaded before the
// connections go, since unloading still writes pending edits.
class DeconvolutionTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    c = NewSchemaDatabase(gDatabasePath);
    // Both strings are globals that outlive a test, and saving the setup changes MyAnalysisString,
    // so each test starts again from the built-in protocol.
    DefaultAnalysisString = kBuiltInAnalysisString;
    MyAnalysisString = DefaultAnalysisString;
  }
  void TearDown() override {
    // The order matters: unloading writes pending edits back and so needs the database, the kept
    // connection goes next, and the test's own connection goes last before the base cleans up.
    ui::Forms::unloadAll();
    db::DropKeptConnection();
    c.reset();
    AppTest::TearDown();
  }
  // Measurement k of sample "S<k>", newer with k; the stored queries list the newest first.
  void addRecord(int k, const QVariant& protocol, const QVariantMap& fields = {}) {
    // Defaults come first and the caller's fields are laid over them, so a test that passes
    // Weight_Fraction or AnalysisProtocol in fields replaces the default instead of adding a
    // second value.
    QVariantMap all{{"Weight_Fraction", 0.0}, {"AnalysisProtocol", protocol}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) all[it.key()] = it.value();
    InsertMeasurement(*c, When(k), {{"Chemical name", QStringLiteral("S%1").arg(k)}}, all);
  }
  // Four records, newest first in the lists: position p is record 3 - p, whose protocol
  // sets the error threshold to 10 + its number.
  void addFour() {
    for (int k = 0; k < 4; ++k) addRecord(k, Protocol({{45, QString::number(10 + k)}}));
  }
  // Reads the table through the test's own connection, not through the window, so it shows what
  // was really stored. The measurement date serves as the key, as When(k) differs for each k.
  QVariant stored(int k, const QString& field) {
    return c->scalar("SELECT " + db::Quote(field) + " FROM \"Measurements\" WHERE \"Measurement Date\" = ?",
                     {db::DateText(When(k))});
  }
  deconvolution& window() { return ui::Forms::get<deconvolution>(); }
  QListWidget* list(const char* name) { return window().ctl<QListWidget>(name); }
  // Index -1 asks for a control that stands alone; 0 and up pick a member of a control array, as
  // in txtUserSize 0.
  QString text(const char* name, int index = -1) { return window().ctl<QLineEdit>(name, index)->text(); }
  std::unique_ptr<db::Connection> c;
};

TEST_F(DeconvolutionTest, LoadFallsBackToTheDemoQueryAndAnalysesTheFirstRecord) {
  addFour();
  deconvolution& w = window();
  EXPECT_EQ(w.Data1RecordSource(), "~DemoQuery");
  auto* q = w.ctl<QComboBox>("cmbQuery");
  EXPECT_EQ(q->currentText(), "~DemoQuery");
  for (const char* name : {"Data", "~Today", "~DemoQuery"}) EXPECT_GE(q->findText(name), 0) << name;
  EXPECT_EQ(list("lstMeasDate")->count(), 4);
  EXPECT_EQ(list("lstSampleID")->item(0)->text(), "S3");
  // analysed() gains one position per run, so {0} says that the load ran a single analysis, on the
  // newest record.
  EXPECT_EQ(w.analysed(), std::vector<int>({0}));
  EXPECT_EQ(w.state().ProtocolFieldPresent, 1);
  // Position 0 is record 3, whose protocol holds 10 + 3.
  EXPECT_EQ(text("txtErrorSelect"), "13");
  EXPECT_TRUE(w.ctl<QLabel>("lblGeneralInfo", 0)->text().startsWith("Version "));
  // The load disables the result-file items after the first analysis; the next enables them.
  EXPECT_FALSE(w.menu("mnuSaveAs")->isEnabled());
  list("lstMeasDate")->setCurrentRow(1);
  EXPECT_TRUE(w.menu("mnuSaveAs")->isEnabled());
}

TEST_F(DeconvolutionTest, FirstRecordIsAnalysedUnderItsOwnProtocolAndKeepsItsSetup) {
  addRecord(0, Protocol({{45, "10"}}));
  // Record 1 is the newer one and is loaded first. Its 7 stands both in protocol item 17 and in
  // the F_min field, and differs from the built-in 3.
  addRecord(1, Protocol({{17, "7"}, {45, "11"}}), {{"F_min", 7.0}});
  window();
  EXPECT_EQ(text("txtFmin"), "7");
  list("lstMeasDate")->setCurrentRow(1);
  // Leaving a record writes its bound boxes back. Had the load analysed it under the built-in
  // protocol, txtFmin would have held 3 and that 3 would now be in the table.
  EXPECT_EQ(stored(1, "F_min").toDouble(), 7.0);
}

TEST_F(DeconvolutionTest, TitleAndRheologyControlsFollowTheInstrument) {
  addFour();
  const struct {
    int rheology;
    const char* model;
    bool enabled;
    const char* title;
  } cases[] = {{1, "Q0", true, "Corvath - Model Q"},
               {0, "Q0", false, "Corvath - Model Q"},
               {2, "Q0", false, "Corvath - Model Q"},
               {3, "W0", false, "Ravello Electroacoustic Porosimeter"}};
  for (const auto& k : cases) {
    // The globals are set before window() is called, because the load is what turns them into
    // titles and enabled controls.
    gComponentStatus[size_t(ComponentIndex::RheologyOption)] = int16_t(k.rheology);
    gModelCode = k.model;
    gModelTitle = "Model Q";
    deconvolution& w = window();
    for (const auto& [name, index] :
         std::vector<std::pair<const char*, int>>{{"chkNewtonianTest", -1}, {"chkRheologyUnits", -1}, {"cmbSaveIntrinsicAttenuation", 4}})
      EXPECT_EQ(w.ctl<QWidget>(name, index)->isEnabledTo(w.ctl<QWidget>(name, index)->parentWidget()), k.enabled)
          << name << " status " << k.rheology;
    EXPECT_EQ(text("txtTitleNew"), k.title);
    EXPECT_EQ(w.ctl<QWidget>("Picture1")->isHidden(), QString(k.model) == "W0");
    // Without the unload the next case would get the same loaded window back, still set up for the
    // previous instrument.
    ui::Forms::unloadAll();
  }
}

TEST_F(DeconvolutionTest, EachListAnalysesTheChosenRecordUnderItsProtocol) {
  addFour();
  const struct {
    const char* list;
    int row;
    int record;  // position analysed
  } cases[] = {{"lstMeasDate", 2, 2}, {"lstSampleID", 1, 1}, {"lstMeasDate", 3, 3}, {"lstSampleID", 0, 0}};
  // The load leaves both lists on row 0, and each case picks a row other than the current one. Qt
  // sends no row change for the row that is already current, so a repeated row would start no
  // analysis.
  deconvolution& w = window();
  for (const auto& k : cases) {
    const size_t before = w.analysed().size();
    list(k.list)->setCurrentRow(k.row);
    // Exactly one more run: the other list is moved to the same record as well, and that move must
    // not start a second analysis.
    ASSERT_EQ(w.analysed().size(), before + 1) << k.list << " " << k.row;
    EXPECT_EQ(w.analysed().back(), k.record);
    EXPECT_EQ(w.position(), k.record);
    // Position p is record 3 - p, so the threshold reads 13 - p; position 2 gives 11.
    EXPECT_EQ(text("txtErrorSelect"), QString::number(13 - k.record));
    EXPECT_EQ(list("lstMeasDate")->currentRow(), k.record);
    EXPECT_EQ(list("lstSampleID")->currentRow(), k.record);
    EXPECT_EQ(list("lstSampleID")->currentItem()->text(), QStringLiteral("S%1").arg(3 - k.record));
  }
}

TEST_F(DeconvolutionTest, FieldAndRecordListsListDatesAndChooseByPosition) {
  addFour();
  deconvolution& w = window();
  // Choosing a field fills lstRecordSelect and puts the dates into lstSampleID in place of the
  // sample names, which is why the two item texts are compared below.
  list("lstFieldSelect")->setCurrentRow(5);
  EXPECT_EQ(w.analysed().back(), 0);
  EXPECT_EQ(list("lstRecordSelect")->count(), 4);
  EXPECT_EQ(list("lstSampleID")->item(1)->text(), list("lstMeasDate")->item(1)->text());
  list("lstRecordSelect")->setCurrentRow(2);
  EXPECT_EQ(w.analysed().back(), 2);
  // Position 2 is record 1, so 10 + 1.
  EXPECT_EQ(text("txtErrorSelect"), "11");
}

TEST_F(DeconvolutionTest, NoSelectionWalksToTheEnd) {
  addFour();
  deconvolution& w = window();
  // Clearing the row leaves nothing selected; the handler is then called directly and its search
  // for a selected row runs through the whole list.
  list("lstMeasDate")->setCurrentRow(-1);
  w.lstMeasDate_Click();
  // Positions run from 0 to 3, so 4 is one past the last record. There is no record to take a
  // protocol from, and the built-in one is in force.
  EXPECT_EQ(w.position(), 4);
  EXPECT_TRUE(w.AtEnd());
  EXPECT_EQ(w.state().CurrentAnalysisString, kBuiltInAnalysisString);
}

TEST_F(DeconvolutionTest, AClickWhileARunWorksIsIgnored) {
  addFour();
  deconvolution& w = window();
  // The operator's click arrives while the run on record 1 gives the event loop a turn.
  QTimer::singleShot(0, &w, [this] { list("lstMeasDate")->setCurrentRow(3); });
  list("lstMeasDate")->setCurrentRow(1);
  // The load gave 0 and the chosen row gave 1; the click on row 3 adds nothing. The list has moved
  // to row 3 by then, so it also has to be put back on row 1 to agree with the analysed record.
  EXPECT_EQ(w.analysed(), std::vector<int>({0, 1}));
  EXPECT_EQ(w.position(), 1);
  EXPECT_EQ(list("lstMeasDate")->currentRow(), 1);
  EXPECT_EQ(text("txtErrorSelect"), "12");
}

TEST_F(DeconvolutionTest, AStoredProtocolFailingItsChecksGivesTheBuiltInWhole) {
  addRecord(0, Protocol({{27, "3"}, {45, "99"}}));                 // a check box has no state 3
  addRecord(1, Protocol({{3, ""}, {17, "8"}}));                    // item 3 empty
  addRecord(2, Protocol({{45, "12"}}) + ",,,,,x");                  // a 51st item
  addRecord(3, QString(""));                                        // empty: as Null
  addRecord(4, QVariant());                                         // Null
  addRecord(5, Protocol({{3, "True"}, {4, "0.2"}, {45, "15"}}));   // valid
  deconvolution& w = window();
  // Record 5 is the newest and sits at position 0. Its values differ from the built-in ones, so
  // anything left over from it would show at the next position.
  EXPECT_EQ(text("txtErrorSelect"), "15");
  EXPECT_EQ(text("txtUserSize", 0), "0.2");
  // Positions 1 to 5 are records 4 down to 0. A protocol is taken whole or not at all: the valid
  // 99 of record 0 and the valid 8 of record 1 are dropped along with the bad item beside them.
  for (int position = 1; position <= 5; ++position) {
    list("lstMeasDate")->setCurrentRow(position);
    EXPECT_EQ(w.state().CurrentAnalysisString, kBuiltInAnalysisString) << position;
    EXPECT_EQ(text("txtErrorSelect"), "3") << position;
    EXPECT_EQ(text("txtFmin").trimmed(), "3") << position;
    EXPECT_EQ(text("txtUserCum", 0), "1") << position;
    // The built-in protocol holds a single blank here, not an empty text, so the comparison is
    // with " ".
    EXPECT_EQ(text("txtUserSize", 0), " ") << position;
  }
  // The three bad records are named in the error log; Null and empty are no fault.
  QFile log(paths::ProgramFile("zqError.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString logged = QString::fromUtf8(log.readAll());
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(logged.contains(db::DateText(When(k))), k <= 2) << k;
}

TEST_F(DeconvolutionTest, SaveAnalysisProtocolChangesOnlyTheTwoStrings) {
  const QString saved = Protocol({{45, "10"}});
  addRecord(0, saved);
  deconvolution& w = window();
  w.ctl<QLineEdit>("txtErrorSelect")->setText("4");
  w.menu("mnuSaveReportSetup")->trigger();
  // The expected string is the built-in protocol with item 45 alone changed, so the other items
  // must come back from the controls exactly as they were set.
  EXPECT_EQ(MyAnalysisString, Protocol({{45, "4"}}));
  EXPECT_EQ(w.state().CurrentAnalysisString, MyAnalysisString);
  // The record still holds its old protocol with 10; saving the setup does not touch the table.
  EXPECT_EQ(stored(0, "AnalysisProtocol").toString(), saved);
}

TEST_F(DeconvolutionTest, EditedBoundControlsAreWrittenBackWhenTheRecordIsLeft) {
  for (int k = 0; k < 2; ++k) addRecord(k, QVariant(), {{"PSM", 0.5}, {"PSW", 0.1}});
  // The sample field too, in its own table.
  deconvolution& w = window();
  w.ctl<QLineEdit>("txtLogSize")->setText("2.5");
  w.ctl<QLabel>("lblSelectSampleID")->setText("renamed");
  // Moving to another row is what stores the edits; until then they exist in the controls alone.
  list("lstMeasDate")->setCurrentRow(1);
  EXPECT_DOUBLE_EQ(stored(1, "PSM").toDouble(), 2.5);
  // PSW was not edited and keeps its value, so storing one bound box does not disturb its
  // neighbours.
  EXPECT_DOUBLE_EQ(stored(1, "PSW").toDouble(), 0.1);
  // The sample's row is found by a date one day before the measurement's.
  EXPECT_EQ(c->scalar("SELECT \"Chemical name\" FROM \"Samples\" WHERE \"Sample Date\" = ?",
                      {db::DateText(When(1).addDays(-1))}).toString(), "renamed");
  // The older record still has 0.5: the edit went to the record being left, not to the one being
  // entered.
  EXPECT_DOUBLE_EQ(stored(0, "PSM").toDouble(), 0.5);
  // Back on it, the record reads what was stored (its protocol then sets the box again).
  list("lstMeasDate")->setCurrentRow(0);
  EXPECT_DOUBLE_EQ(w.field("PSM").toDouble(), 2.5);
}

TEST_F(DeconvolutionTest, AFailedWriteBackRunsTheDataControlsErrorHandler) {
  addRecord(0, QVariant());
  addRecord(1, QVariant());
  deconvolution& w = window();
  // Shown on purpose, so that finding it hidden after the second failure proves that the handler
  // hid it.
  w.findChild<QWidget*>("grpPSD")->show();
  // The row goes from under the window, so the store finds nothing to change.
  c->exec("DELETE FROM \"Measurements\" WHERE \"Measurement Date\" = ?", {db::DateText(When(1))});
  w.ctl<QLineEdit>("txtLogSize")->setText("2.5");
  w.Update();
  // One box was edited, yet after the failure with txtLogSize among the edits the whole group of
  // six counts as changed, so the edits remain pending.
  for (const char* box : {"txtLogSize", "txtLogDev", "txtFmin", "txtFmax", "txtDmin", "txtDmax"})
    EXPECT_TRUE(w.panel().ctl(box).changed) << box;
  EXPECT_EQ(op->asked().size(), 1u);
  // An edit of another box: the six lose their edits and fmax turns red.
  w.panel().ctl("txtLogSize").changed = false;
  w.ctl<QLineEdit>("txtDmin")->setText("0.05");
  w.Update();
  for (const char* box : {"txtLogSize", "txtLogDev", "txtFmin", "txtFmax", "txtDmin", "txtDmax"})
    EXPECT_FALSE(w.panel().ctl(box).changed) << box;
  EXPECT_EQ(w.panel().ctl("txtFmax").foreColor, analysis::kRed);
  EXPECT_TRUE(w.findChild<QWidget*>("grpPSD")->isHidden());
  EXPECT_TRUE(w.ctl<QWidget>("frmUserDefinedOutput")->isHidden());
  EXPECT_FALSE(w.menu("mnuSaveAs")->isEnabled());
  // The prompts add up over the test: one for each failed store.
  EXPECT_EQ(op->asked().size(), 2u);
}

TEST_F(DeconvolutionTest, PointFlagsColourTheAttenuationLabels) {
  addRecord(0, QVariant(), {{"N1", -0.5}, {"N3", 0.2}});
  addRecord(1, QVariant(), {{"N1", 0.4}, {"N2", -1.0}});
  deconvolution& w = window();  // on record 1
  // Field N1 belongs to PointFlag[1] but to label 0, as the flags count from 1 and the labels from
  // 0. A negative flag turns its label green; here N1 is 0.4 and stays black, and N2 is -1.0 and
  // turns green.
  EXPECT_EQ(w.panel().ctl("attenuation", 0).foreColor, 0x000000u);
  EXPECT_EQ(w.panel().ctl("attenuation", 1).foreColor, 0x00FF00u);
  list("lstMeasDate")->setCurrentRow(1);
  EXPECT_FLOAT_EQ(w.state().PointFlag[1], -0.5f);
  EXPECT_FLOAT_EQ(w.state().PointFlag[2], 0.f);  // Null
  EXPECT_EQ(w.panel().ctl("attenuation", 0).foreColor, 0x00FF00u);
  // This label was green for the last record, and N2 is Null here, so it must be set back to black
  // and not just left alone.
  EXPECT_EQ(w.panel().ctl("attenuation", 1).foreColor, 0x000000u);
  EXPECT_NE(w.ctl<QLabel>("attenuation", 0)->styleSheet().indexOf("#00ff00"), -1);
  // A record source without the flag fields: no flag of the last record stays.
  w.setRecordSource("SELECT \"Measurement Date\", \"A1\" FROM \"Measurements\"");
  EXPECT_FLOAT_EQ(w.state().PointFlag[1], 0.f);
  EXPECT_EQ(w.panel().ctl("attenuation", 0).foreColor, 0x000000u);
}

class DeconvolutionRealTimeTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    c = NewSchemaDatabase(gDatabasePath);
    // A "~Today" of the test's own, so nothing depends on the day it runs.
    c->exec("DROP VIEW \"~Today\"");
    c->exec("CREATE VIEW \"~Today\" AS SELECT * FROM \"Data\" ORDER BY \"Measurement Date\" DESC");
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    db::DropKeptConnection();
    c.reset();
    MainWindowTest::TearDown();
  }
  std::unique_ptr<db::Connection> c;
};

TEST_F(DeconvolutionRealTimeTest, TheAnalysisBranchAnalysesTheRecordJustWritten) {
  ui::Forms::get<BareMainWindow>();
  InstallAnalysisWindow();
  // The branch goes on to the titration window, which this run has not: its steps report.
  expectReports(4);
  // The measurement dates are When(1) and When(2), so the second row is the newest and comes first
  // in the view.
  for (int k = 0; k < 2; ++k)
    db::InsertRow(*c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Weight_Fraction"},
                  {1.0, db::DateText(When(0)), db::DateText(When(k + 1)), 0.0});
  ASSERT_NE(ShowAnalysisWindow(), nullptr);
  deconvolution& w = *ui::Forms::loaded<deconvolution>();
  // Showing the window may already have run analyses, so the branch is judged by what it adds to
  // this count.
  const size_t before = w.analysed().size();
  QuietStep([] { run::AnalysisBranch(true); });
  ASSERT_GT(w.analysed().size(), before);
  // Position 0 of "~Today" is the record dated When(2), the last one written.
  EXPECT_EQ(w.analysed().back(), 0);
  EXPECT_EQ(w.Data1RecordSource(), "~Today");
  EXPECT_EQ(w.ctl<QLineEdit>("txtMeasurementDate")->text(), db::DateText(When(2)));
}

}  // namespace

namespace {

TEST_F(DeconvolutionTest, TheProtocolSetsTheWidgetsAndTheirClicksRun) {
  // Record 0 differs from the built-in protocol in both things tested: item 3 set to True selects
  // optSize 0, and item 30 set to 2 greys the first scatter box.
  addRecord(0, Protocol({{3, "True"}, {30, "2"}, {45, "10"}}));
  addRecord(1, Protocol({{45, "11"}}));
  deconvolution& w = window();  // on record 1: cumulative mode
  int clicks = 0;
  // Hooked up after the load, so the count covers the clicks caused by applying record 0's
  // protocol; no click is sent by the test.
  ui::onClick(w.ctl<QAbstractButton>("chkScatterAdjust", 0), [&] { ++clicks; });
  EXPECT_TRUE(w.ctl<QRadioButton>("optSize", 1)->isChecked());
  list("lstMeasDate")->setCurrentRow(1);
  EXPECT_TRUE(w.ctl<QRadioButton>("optSize", 0)->isChecked());
  EXPECT_FALSE(w.ctl<QRadioButton>("optSize", 1)->isChecked());
  EXPECT_EQ(w.ctl<QCheckBox>("chkScatterAdjust", 0)->checkState(), Qt::PartiallyChecked);
  EXPECT_GE(clicks, 1);
  EXPECT_EQ(text("txtUserSize", 2), "5");
  // A greyed box is written back as greyed.
  w.AnalysisProtocolSave();
  // The split list counts from 0, so item 30 is at 29. A plain checked or unchecked test would
  // have turned the 2 into 1 or 0.
  EXPECT_EQ(analysis::SplitAnalysisProtocol(w.state().CurrentAnalysisString)->at(29), "2");
  // Back again, to show that the mode follows the record in both directions.
  list("lstMeasDate")->setCurrentRow(0);
  EXPECT_TRUE(w.ctl<QRadioButton>("optSize", 1)->isChecked());
  EXPECT_FALSE(w.ctl<QRadioButton>("optSize", 0)->isChecked());
}

}  // namespace

namespace {

TEST_F(DeconvolutionTest, ClosingTheWindowWritesThePendingEditsBack) {
  addRecord(0, QVariant(), {{"PSW", 0.1}});
  window().ctl<QLineEdit>("txtLogDev")->setText("0.35");
  // No row change comes before this, so the unload itself has to store the edit.
  ASSERT_TRUE(ui::Forms::unload<deconvolution>());
  EXPECT_DOUBLE_EQ(stored(0, "PSW").toDouble(), 0.35);
}

}  // namespace

namespace {

TEST_F(DeconvolutionTest, OnARecordTheOperatorReadsAndReachesEveryControl) {
  addFour();
  deconvolution& w = window();
  w.show();
  list("lstSampleID")->setCurrentRow(2);
  layoutcheck::shoot(w, "deconvolution-record");
  const QStringList faults = layoutcheck::faults(w);
  // The faults come back as one text each and are joined, so a failure prints the whole list at
  // once.
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

}  // namespace

namespace {

TEST_F(DeconvolutionRealTimeTest, ViewAnalysisShowsTheWindowAtTheScreensRight) {
  frmExpProt& main = ui::Forms::get<BareMainWindow>();
  QAction* item = main.menu("mnuVAnalysis");
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  deconvolution* w = ui::Forms::loaded<deconvolution>();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isHidden());
  const QRect g = ui::twipsGeometry(w);
  EXPECT_EQ(g.top(), 0);
  // At 15 twips a pixel 10900 is 726.67 pixels; rounded to 727 that gives 10905.
  EXPECT_EQ(g.width(), 10905);  // 10900 twips, as whole pixels
  const int screen = ui::toTwips(w->screen()->geometry().width());
  // The window keeps 2100 twips free on its right, and 15 allows for one pixel of rounding.
  EXPECT_NEAR(g.left(), screen - g.width() - 2100, 15);
}

}  // namespace

TEST_F(DeconvolutionTest, TheCumulativesOfTheViewReachTheBoxes) {
  addRecord(0, Protocol({{45, "10"}}));
  deconvolution& w = window();
  analysis::AnalysisState& s = w.state();
  for (int c = 1; c <= 21; ++c) {
    s.dlog[size_t(c)] = float(c);
    // Classes count from 1. The cumulative climbs by 0.04 a class, from 0.06 in class 1 to 0.86 in
    // class 21.
    s.cumlog[size_t(c)] = 0.06f + 0.04f * float(c - 1);
  }
  s.psd.class_count = 21;
  s.percentile[5] = 1.23456f;
  s.mean_log = 4.5f;
  w.menu("mnulognormalonly")->setChecked(true);
  w.menu("mnubimodalonly")->setChecked(false);
  // In this mode the operator enters the percentage and the size is worked out from it.
  w.ctl<QRadioButton>("optSize", 1)->setChecked(true);
  w.ctl<QLineEdit>("txtUserCum", 0)->setText("16");
  w.calculation_cumulatives();
  EXPECT_EQ(text("txtCumDecades", 0), "1.235");
  EXPECT_EQ(w.ctl<QLabel>("lblMean")->text(), "4.500");
  // 16% lies halfway between class 3 (0.14) and class 4 (0.18), and the sizes there are 3 and 4,
  // so interpolation gives 3.5.
  EXPECT_EQ(text("txtUserSize", 0), "3.500");
  EXPECT_EQ(w.state().psd.class_count, 21);
  EXPECT_TRUE(QFile::exists(dataFolder() + "acum.dat"));
}

namespace {

// Text in a protocol box stops Re-calculate with one box naming it by its caption: nothing is
// analysed and the record keeps its protocol. Emptied or a number again, the box is taken.
TEST_F(DeconvolutionTest, ReCalculateRefusesABoxThatHoldsNoNumber) {
  addRecord(0, Protocol({{45, "10"}}));
  deconvolution& w = window();
  const QString protocol = stored(0, "AnalysisProtocol").toString();
  const struct {
    const char* name;
    int index;
    const char* text;
    const char* box;
  } cases[] = {{"txtUserCum", 4, "abc", "box 5 of \"cum%\" (Cumulatives)"},
               {"txtFmax", -1, "1OO", "\"highest frequency [MHz]\" (Setup parameters)"},
               {"txtErrorSelect", -1, "ten", "\"error threshold\" (Setup parameters)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QLineEdit* box = w.ctl<QLineEdit>(c.name, c.index);
    const QString before = box->text();
    box->setText(c.text);
    const std::vector<int> analysed = w.analysed();
    // Drops earlier prompts, so the one counted below belongs to this click.
    op->clear();
    w.ctl<QPushButton>("CommandPSD")->click();
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_TRUE(op->asked()[0].text.startsWith("\"" + QString(c.text) + "\" in " + c.box + " is not a number."));
    EXPECT_EQ(w.analysed(), analysed);
    EXPECT_EQ(stored(0, "AnalysisProtocol").toString(), protocol);
    // Puts the good value back; otherwise the next case would find two bad boxes and could be
    // stopped by the wrong one.
    box->setText(before);
  }
  w.ctl<QLineEdit>("txtUserCum", 4)->setText("");
  const size_t analyses = w.analysed().size();
  op->clear();
  w.ctl<QPushButton>("CommandPSD")->click();
  // Other prompts may appear during a real run, so just the refusal is ruled out here.
  for (const prompts::Prompt& p : op->asked()) EXPECT_FALSE(p.text.contains("is not a number")) << p.text.toStdString();
  EXPECT_EQ(w.analysed().size(), analyses + 1);
}

}  // namespace
