// The Data View's clicks, marked experiments, hand-overs and editing, offscreen on the small
// fixture: today's sample has an experiment with two measurements (rows 1 and 2) and one
// without (row 3).
#include <QAction>
#include <QCoreApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

#include "analysis/deconvolution.h"
#include "core/CoreState.h"
#include "db/Database.h"
#include "database/dataview/DataViewHelp.h"
#include "database/dataview/frmHFlexgrid.h"
#include "database/dataview/DataViewFixture.h"
#include "database/window/DataViewWindowFixture.h"
#include "devices/temperature/FrmTempProt.h"
#include "main/DataViewWiring.h"
#include "platform/NumberForms.h"
#include "platform/HFlexGrid.h"
#include "platform/Paths.h"
#include "run/frmSetAfterMeasurement.h"
#include "state/run/ProtocolStrings.h"
#include "support/Fixture.h"

namespace {

using namespace dataview;

// Each test starts with the rights of a plain User, and a test that needs another right sets the
// global itself. The helpers act from outside as the operator would: press and key deliver events
// to the widgets, while stored looks past the window into the database file.
class DataViewClicksTest : public DataViewWindowFixture {
 protected:
  void SetUp() override {
    DataViewWindowFixture::SetUp();
    gUserPriviledges = UserRight::User;
  }
  // A press of a mouse button on a cell, as the grid reports it.
  static void press(frmHFlexgrid& w, int row, int col, int button = 1) {
    // Emitting the signal does not itself move the current cell, so row and column are set first
    // and a handler that reads them finds the pressed cell.
    w.grid()->setRow(row);
    w.grid()->setCol(col);
    emit w.grid()->cellPressed(row, col, button);
  }
  // sendEvent delivers the key before it returns, so the result can be checked on the next line.
  // The event goes straight to the target, whichever widget has the focus, and stays owned by this
  // function.
  static void key(QWidget* target, int k, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent e(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(target, &e);
  }
  // The menu item toggles, so call this only while editing is off; the check shows that it went
  // on. A failed ASSERT here leaves the helper only, and the calling test goes on.
  static void allowEditing(frmHFlexgrid& w) {
    w.mnuVAllowEdits_Click();
    ASSERT_TRUE(w.menu("mnuVAllowEdits")->isChecked());
  }
  // A fresh read-only connection is opened for each query, so the answer comes from the file and
  // not from what the window holds.
  QVariant stored(const QString& sql, const QVariantList& values = {}) {
    db::Connection c(gDatabasePath, db::Connection::ReadOnly);
    return c.scalar(sql, values);
  }
  int messages() const { return int(op->asked().size()); }
};

// Each case of the table gets its own window, a colour painted on one cell and a single left
// press. Colour, edit box and status text are then compared with the table, which covers plain
// clicks, editing allowed, pick mode, and both together.
TEST_F(DataViewClicksTest, AClickColoursShowsHelpAndOpensTheEditBoxByItsRules) {
  // The resting colour of an experiment column counts as not selected: the first click gives
  // kSelected, the second kUnselected, the third kSelected again. Clicking never brings the
  // resting colour back in these cases.
  const int start = GroupColor(10);
  const struct {
    int col, row;
    bool allow, pick;
    int before;          // the cell's colour before the click
    int after;           // and after
    bool box;
    const char* status;  // "help": the column's help; "edit": the edit instruction; "": unchanged
  } cases[] = {
      {10, 1, false, false, start, kSelected, false, "help"},
      {10, 1, false, false, kSelected, kUnselected, false, "help"},
      {10, 1, false, false, kUnselected, kSelected, false, "help"},
      {10, 0, false, false, -1, -1, false, "help"},
      {0, 1, false, false, -1, -1, false, ""},
      {2, 1, true, false, GroupColor(2), kEditing, true, "edit"},
      {117, 1, true, false, GroupColor(117), kEditing, true, "edit"},
      {117, 3, true, false, GroupColor(117), GroupColor(117), false, "help"},  // no measurement on the row
      {7, 1, true, false, GroupColor(7), GroupColor(7), false, "help"},
      {13, 1, true, false, GroupColor(13), GroupColor(13), false, "help"},
      {20, 1, false, true, GroupColor(20), kPicked, false, "help"},
      {20, 1, false, true, kPicked, kUnpicked, false, "help"},
      {20, 2, false, true, GroupColor(20), GroupColor(20), false, "help"},
      {5, 1, false, true, GroupColor(5), GroupColor(5), false, "help"},
      {117, 1, true, true, GroupColor(117), kPicked, true, "edit"},
  };
  for (const auto& c : cases) {
    frmHFlexgrid& w = open();
    if (c.allow) allowEditing(w);
    // With both modes on, as in the last case, the cell takes kPicked and not kEditing, yet the
    // edit box still opens with its instruction.
    w.DataViewGenerator = c.pick;
    // The header row is left unpainted; its case only expects CellBackColor to answer -1.
    if (c.row > 0) w.grid()->setCellBackColor(c.row, c.col, c.before);
    // Read after the modes are switched, since switching may change the status too. An empty
    // status in the table then means that the press alone left it as it was.
    const QString before = w.statusText();
    press(w, c.row, c.col);
    const std::string at = "col " + std::to_string(c.col) + " row " + std::to_string(c.row);
    EXPECT_EQ(w.grid()->CellBackColor(c.row, c.col), c.after) << at;
    EXPECT_EQ(w.txtDataEntry()->isVisible(), c.box) << at;
    const QString status = QString(c.status) == "help" ? ColumnHelp(c.col) : QString(c.status) == "edit" ? kEditStart : before;
    EXPECT_EQ(w.statusText(), status) << at;
    // An open box must show the text of the pressed cell, and EditRow and EditCol must name that
    // cell.
    if (c.box) {
      EXPECT_EQ(w.txtDataEntry()->text(), w.grid()->TextMatrix(c.row, c.col)) << at;
      EXPECT_EQ(w.EditRow, c.row);
      EXPECT_EQ(w.EditCol, c.col);
    }
    // The windows are unloaded so that modes, colours and an open box from one case do not reach
    // the next.
    ui::Forms::unloadAll();
  }
}

// Leaves an edit without Enter in two ways, by pressing another cell and by switching editing off;
// both drop the typed text and give the cell its colour back. Esc then has two jobs in a fixed
// order: it ends pick mode first and closes the note on the next press.
TEST_F(DataViewClicksTest, ASecondClickAbandonsTheEditAndEscEndsPickModeThenTheNotes) {
  frmHFlexgrid& w = open();
  allowEditing(w);
  // Kept before the press, which turns the cell to kEditing.
  const int wt = w.grid()->CellBackColor(1, 2);
  press(w, 1, 2);
  w.txtDataEntry()->setText("99");
  press(w, 2, 3);
  EXPECT_EQ(w.grid()->CellBackColor(1, 2), wt) << "the first cell's colour is back";
  // Rows 1 and 2 show the same sample, so column 2 must read alike in both. A "99" kept in row 1
  // alone would break this, and one stored for the whole sample is caught by the query below.
  EXPECT_EQ(w.grid()->TextMatrix(1, 2), w.grid()->TextMatrix(2, 2)) << "nothing typed was kept";
  EXPECT_EQ(w.txtDataEntry()->text(), w.grid()->TextMatrix(2, 3));
  EXPECT_EQ(stored("SELECT wtf FROM Samples WHERE \"Chemical name\" = 'Silica A'").toDouble(), 10.0);
  // The box is still open on row 2, column 3 here, so switching editing off has an edit to
  // abandon.
  w.mnuVAllowEdits_Click();
  EXPECT_EQ(w.statusText(), kNotSaved);
  EXPECT_EQ(w.grid()->CellBackColor(2, 3), GroupColor(3));

  press(w, 1, 13);  // a marked note shows
  EXPECT_TRUE(w.txtMemo()->isVisible());
  EXPECT_TRUE(w.txtMemo()->isReadOnly());
  // Pick mode is switched on while the note is open, so that one Esc could end either; the order
  // is what is tested.
  w.DataViewGenerator = true;
  key(w.grid(), Qt::Key_Escape);
  EXPECT_FALSE(w.DataViewGenerator);
  EXPECT_TRUE(w.txtMemo()->isVisible()) << "the first Esc only ends picking";
  key(w.grid(), Qt::Key_Escape);
  EXPECT_FALSE(w.txtMemo()->isVisible());
}

// The selection comes from the colours of the grid rows and is gathered when it is needed. With no
// row marked the operator gets one box and the analysis window is not loaded.
TEST_F(DataViewClicksTest, TheSelectionIsTheGreenRowsKeysAndNoneSaysSoOncePerPress) {
  frmHFlexgrid& w = open();
  w.Toolbar1_ButtonClick("Analysis");
  ASSERT_EQ(messages(), 1);
  EXPECT_EQ(op->asked()[0].text, kNothingSelected);
  EXPECT_FALSE(ui::Forms::isLoaded<deconvolution>()) << "nothing opens";
  // Row 3 is pressed before row 2 so that click order and grid order differ. The first selected
  // experiment must be the one in row 2, although it was marked last.
  press(w, 3, 10);
  press(w, 2, 10);
  w.MakeExperimentQuery();
  EXPECT_EQ(w.FirstSelectedExperiment, w.grid()->TextMatrix(2, 10)) << "the top-most green row";
  ASSERT_TRUE(w.selection());
  EXPECT_EQ(w.selection()->experiments.keys, 2) << "two experiments, one key each";
  // Still the one box from the empty selection: gathering a selection that has rows adds none.
  EXPECT_EQ(messages(), 1);
}

// Only row 2 is marked, yet two records arrive: marking works by experiment, and rows 1 and 2
// belong to the same one.
TEST_F(DataViewClicksTest, AnalyzeHandsTheMarkedMeasurementsToTheAnalysisInDateOrder) {
  frmHFlexgrid& w = open();
  press(w, 2, 10);
  w.Toolbar1_ButtonClick("Analysis");
  ASSERT_TRUE(ui::Forms::isLoaded<deconvolution>());
  deconvolution& d = ui::Forms::get<deconvolution>();
  ASSERT_EQ(d.Data1.recordCount(), 2);
  // The experiment's first measurement lies 60 seconds after the experiment date. Finding that
  // time in the first record shows that the earlier measurement leads.
  d.Data1.moveFirst();
  EXPECT_EQ(db::ParseDateText(d.Data1.current().value("Measurement Date").toString()),
            dvfixture::TodayExperiment1().addSecs(60));
  EXPECT_EQ(d.ctl<QComboBox>("cmbQuery")->currentText(), kMyDataSelection);
  // The count is a lower bound, as further analyses may start; the front of the list settles which
  // record came first.
  EXPECT_GE(d.analysesStarted(), 1);
  EXPECT_EQ(d.analysed().front(), 0) << "the first record is analysed";
}

// The slot starts with the marker text "kept", so a write to it by any press shows at once.
// Presses that must do nothing come first, then the refused protocols, and last the accepted one
// that fills the slot and opens the editor.
TEST_F(DataViewClicksTest, ARightClickOnATemperatureProtocolOpensItsEditorOnlyWhereItShould) {
  frmHFlexgrid& w = open();
  ProtocolStrings(5) = "kept";
  // Three presses that must have no effect: the right button on the header row, the left button on
  // the protocol cell, and the right button on column 9, which is not the protocol column.
  press(w, 0, 12, 2);
  press(w, 1, 12, 1);
  press(w, 1, 9, 2);
  EXPECT_EQ(ProtocolStrings(5), "kept");
  EXPECT_FALSE(ui::Forms::isLoaded<FrmTempProt>());
  allowEditing(w);
  press(w, 1, 12, 2);
  EXPECT_FALSE(ui::Forms::isLoaded<FrmTempProt>()) << "not while editing is allowed";
  w.mnuVAllowEdits_Click();
  // A stored protocol the controller would refuse stays out of the slot and the editor.
  for (const char* refused : {"", "Fixed,150,150,1,0,Lin,,1,,0.5,0.05,"}) {
    SCOPED_TRACE(refused);
    // The recorded boxes are cleared for each text, so the count of one below belongs to this
    // press alone.
    op->clear();
    w.grid()->setTextMatrix(1, 12, refused);
    press(w, 1, 12, 2);
    EXPECT_EQ(ProtocolStrings(5), "kept");
    EXPECT_FALSE(ui::Forms::isLoaded<FrmTempProt>());
    // This is an ASSERT because the next line reads the first box, which must exist.
    ASSERT_EQ(messages(), 1);
    EXPECT_TRUE(op->asked()[0].text.startsWith("This temperature protocol cannot be used: field "));
  }
  // The same text as the refused one above but with 30,30 in place of 150,150, so those values
  // alone decide between refusal and acceptance.
  w.grid()->setTextMatrix(1, 12, "Fixed,30,30,1,0,Lin,,1,,0.5,0.05,");
  press(w, 1, 12, 2);
  EXPECT_EQ(ProtocolStrings(5), w.grid()->TextMatrix(1, 12));
  EXPECT_TRUE(ui::Forms::isLoaded<FrmTempProt>());
}

// Enter writes through to the database, a refused number keeps the box open, and Esc drops the
// edit. The three parts run in one window with editing left on.
TEST_F(DataViewClicksTest, EnterStoresTheCellOnItsSampleAndEveryRowOfItShowsIt) {
  frmHFlexgrid& w = open();
  allowEditing(w);
  const int colour = w.grid()->CellBackColor(1, 3);
  press(w, 1, 3);
  // The apostrophe must survive the way through SQL and the trailing blanks must go: eleven
  // characters are typed and eight are stored.
  w.txtDataEntry()->setText("O'Neil's   ");
  // Shift does not keep Return from saving here, unlike in the note box, where it must be Ctrl
  // alone.
  key(w.txtDataEntry(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_FALSE(w.txtDataEntry()->isVisible());
  EXPECT_EQ(w.statusText(), kSaved);
  EXPECT_EQ(stored("SELECT \"Dispersed Phase\" FROM Samples WHERE \"Chemical name\" = 'Silica A'").toString(), "O'Neil's");
  // The field belongs to the sample and all three rows come from that sample, so an edit made in
  // row 1 has to show in rows 1 to 3 without a new search.
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(w.grid()->TextMatrix(r, 3), "O'Neil's") << r;
  EXPECT_EQ(w.grid()->CellBackColor(1, 3), colour);

  press(w, 1, 2);  // a number column refuses a text
  // A decimal comma is not taken as a number. The box stays open on the same cell, so the
  // corrected "12.5" is stored without another press.
  w.txtDataEntry()->setText("12,5");
  key(w.txtDataEntry(), Qt::Key_Enter);
  EXPECT_EQ(op->asked().back().text, kNotANumber);
  EXPECT_TRUE(w.txtDataEntry()->isVisible());
  w.txtDataEntry()->setText("12.5");
  key(w.txtDataEntry(), Qt::Key_Enter);
  EXPECT_EQ(stored("SELECT wtf FROM Samples WHERE \"Chemical name\" = 'Silica A'").toDouble(), 12.5);

  press(w, 2, 117);
  w.txtDataEntry()->setText("0.25");
  key(w.txtDataEntry(), Qt::Key_Escape);
  EXPECT_EQ(w.statusText(), kNotSaved);
  // The count runs over the whole table, so a value that had landed on some other measurement
  // would be found as well.
  EXPECT_EQ(stored("SELECT COUNT(*) FROM Measurements WHERE Weight_Fraction IS NOT NULL").toInt(), 0);
}

// When the write fails, the grid and the file must keep the old value while the box stays open, so
// that the operator can try again.
TEST_F(DataViewClicksTest, AWriteTheFileRefusesKeepsTheCellAndTheStoredValue) {
  frmHFlexgrid& w = open();
  allowEditing(w);
  const QString before = w.grid()->TextMatrix(1, 6);
  // Another program holds the file.
  db::SetBusyTimeoutMs(0);
  {
    // The exclusive transaction makes the window's write find the file busy. With a busy timeout
    // of 0 it fails at once instead of waiting for the lock.
    db::Connection holder(gDatabasePath);
    holder.exec("BEGIN EXCLUSIVE");
    press(w, 1, 6);
    w.txtDataEntry()->setText("Oil");
    key(w.txtDataEntry(), Qt::Key_Return);
    // The lock is given up before the checks, because stored() reads the same file.
    holder.exec("ROLLBACK");
  }
  // The timeout is a global setting, so it is put back for whatever runs later.
  db::SetBusyTimeoutMs(db::kDefaultBusyTimeoutMs);
  EXPECT_TRUE(w.txtDataEntry()->isVisible()) << "the box stays open";
  EXPECT_EQ(w.statusText(), kNotSaved);
  ASSERT_FALSE(op->asked().empty());
  EXPECT_TRUE(op->asked().back().text.startsWith(kNotSaved));
  EXPECT_EQ(w.grid()->TextMatrix(1, 6), before);
  EXPECT_EQ(stored("SELECT Medium FROM Samples WHERE \"Chemical name\" = 'Silica A'").toString(), "Water");
}

TEST_F(DataViewClicksTest, AReaderMayNotEditAndANoteLandsOnTheRowThatOpenedIt) {
  // Replaces the User right from SetUp before the window opens. The refused switch leaves the menu
  // item without its tick.
  gUserPriviledges = UserRight::Reader;
  frmHFlexgrid& w = open();
  w.mnuVAllowEdits_Click();
  EXPECT_FALSE(w.menu("mnuVAllowEdits")->isChecked());
  EXPECT_EQ(op->asked().back().text, kNoRights);
  gUserPriviledges = UserRight::Expert;

  // Editing is still off at this point: a right press on a note opens it for writing without the
  // menu switch.
  press(w, 3, 13, 2);  // the experiment without measurements
  EXPECT_EQ(w.statusText(), kNoteEdit);
  EXPECT_FALSE(w.txtMemo()->isReadOnly());
  // Makes row 1 current while the note of row 3 is open. A save that went by the grid's current
  // row would write to the wrong experiment.
  press(w, 1, 5);  // another row becomes current
  w.txtMemo()->setPlainText("late");
  key(w.txtMemo(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  key(w.txtMemo(), Qt::Key_Return, Qt::AltModifier);
  EXPECT_TRUE(w.txtMemo()->isVisible()) << "only Ctrl+Enter saves";
  key(w.txtMemo(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(w.txtMemo()->isVisible());
  // The save puts "!  " in front of the typed text, so "late" becomes "!  late" in the grid and in
  // the file, and the note of row 1 keeps its own text.
  EXPECT_EQ(w.grid()->TextMatrix(3, 13), "!  late");
  EXPECT_EQ(w.grid()->TextMatrix(1, 13), "!two records");
  EXPECT_EQ(stored("SELECT Notes FROM Experiments WHERE \"Experiment Date\" = ?",
                   {db::DateText(dvfixture::TodayExperiment2())})
                .toString(),
            "!  late");

  // Opens the note of the first experiment for writing and then moves to another cell, so the
  // refill meets an open note box.
  press(w, 1, 13, 2);
  press(w, 1, 2);
  w.cmdGo_Click();  // a refill closes the box unsaved
  EXPECT_FALSE(w.txtMemo()->isVisible());
  EXPECT_EQ(stored("SELECT Notes FROM Experiments WHERE \"Experiment Date\" = ?",
                   {db::DateText(dvfixture::TodayExperiment1())})
                .toString(),
            "!two records");
}

// Each action carries its key as data, and the order of the keys is compared too. Two of the
// twelve keys are empty; pressing an empty key must do nothing.
TEST_F(DataViewClicksTest, TheToolbarHoldsItsTwelveButtonsAndWaitsForTheWindowsItLacks) {
  frmHFlexgrid& w = open();
  const QList<QAction*> buttons = w.toolbar()->actions();
  QStringList keys;
  for (QAction* a : buttons)
    keys << a->data().toString();
  EXPECT_EQ(keys, (QStringList{"Save", "", "Contract", "Expand", "Paste", "Print", "Query", "Analysis", "Show all fields",
                               "Graph", "", "Online"}));
  EXPECT_TRUE(w.toolbar()->findChild<QAction*>("Toolbar1.Graph")->isEnabled());
  EXPECT_TRUE(w.toolbar()->findChild<QAction*>("Toolbar1.Online")->isEnabled());
  w.Toolbar1_ButtonClick("Contract");
  EXPECT_TRUE(w.grid()->collapsed());
  w.Toolbar1_ButtonClick("Expand");
  EXPECT_FALSE(w.grid()->collapsed());
  w.Toolbar1_ButtonClick("Paste");
  w.Toolbar1_ButtonClick("");
  EXPECT_EQ(messages(), 0);
}

}  // namespace
