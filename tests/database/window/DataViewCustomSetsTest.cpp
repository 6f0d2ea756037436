// The operator's own column sets, offscreen on the small fixture: the window that adds,
// modifies and deletes them, the picks in the grid's top data row, the file they are
// written to and the View menu read back from it.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "core/ErrorReport.h"
#include "database/dataview/CustomSets.h"
#include "database/dataview/DataViewColumnSets.h"
#include "database/dataview/DataViewSelection.h"
#include "database/dataview/frmCreateDataView.h"
#include "database/dataview/frmHFlexgrid.h"
#include "database/window/DataViewWindowFixture.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/HFlexGrid.h"
#include "support/LayoutCheck.h"

namespace {

using namespace dataview;

// Each line is a name followed by the set's measurement columns, in three digits with a comma
// after each. The second line thus names columns 6 and 7, and the position of a line gives its
// slot, counted from 1.
const QByteArray kThreeSets = "Alpha set,005,\r\nBeta set,006,007,\r\nGamma set,112,\r\n";

// Two windows work together here: the small one holds the names, the options and OK, while the
// grid takes the picks and its View menu lists the stored sets. The helpers press real buttons and
// menu items, so a test follows the operator's order of option, name, OK, picks, OK.
class DataViewCustomSetsTest : public DataViewWindowFixture {
 protected:
  // Custom sets follow the fixed items of the View menu: slot n is item 8 + n, so the first set is
  // item 9 and the fourth item 12.
  static QAction* item(frmHFlexgrid& w, int k) { return w.menu(QStringLiteral("mnuVFields(%1)").arg(k)); }
  // Tools > "Add/ Modify/ Delete a Custom View of your data".
  static frmCreateDataView& tools(frmHFlexgrid& w) {
    w.menu("mnuTCreateDataView")->trigger();
    return *ui::Forms::loaded<frmCreateDataView>();
  }
  static void choose(frmCreateDataView& d, int option) { ui::press(d.Option1(option)); }
  // Button 1 is OK in every step. What it does depends on the chosen option and on whether picking
  // is under way.
  static void ok(frmCreateDataView& d) { ui::press(d.ctl<QPushButton>("cmdDataView", 1)); }
  // A left press on a cell, as the grid reports it.
  static void press(frmHFlexgrid& w, int row, int col) {
    w.grid()->setRow(row);
    w.grid()->setCol(col);
    emit w.grid()->cellPressed(row, col, 1);
  }
  static void pick(frmHFlexgrid& w, std::initializer_list<int> measurementColumns, int row = 1) {
    // Takes column numbers as the file has them and converts them to grid columns. Naming a column
    // twice presses it twice, which takes the pick back.
    for (int n : measurementColumns) press(w, row, MeasurementGridColumn(n));
  }
  static void escInGrid(frmHFlexgrid& w) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w.grid(), &e);
  }
  static QStringList names(frmCreateDataView& d) {
    QStringList out;
    for (int k = 0; k < d.cmbDataViewName()->count(); ++k) out << d.cmbDataViewName()->itemText(k);
    return out;
  }
  static QStringList shownSets(frmHFlexgrid& w) {
    QStringList out;
    // Visibility is the item's own flag, so it can be read while the menu is closed. Hidden items
    // are unused slots and are left out.
    for (int k = kFirstCustomItem; k <= kSetItems; ++k)
      if (item(w, k)->isVisible()) out << item(w, k)->text();
    return out;
  }
  static bool optionsEnabled(frmCreateDataView& d) {
    for (int k = 1; k <= 3; ++k)
      if (!d.Option1(k)->isEnabled()) return false;
    return true;
  }
  static bool noneChosen(frmCreateDataView& d) {
    return !d.Option1(1)->isChecked() && !d.Option1(2)->isChecked() && !d.Option1(3)->isChecked();
  }
  // Reads from the disk on each call, so a comparison sees what was written and not what the
  // window remembers.
  QByteArray file() const { return readProgramFile(kCustomSetsFile); }
  // A step's instruction as the box holds it (its CR LF a line break).
  static QString shown(int step) { return SetStepText(step).replace("\r\n", "\n"); }
};

// Adds, modifies, deletes and closes in one session, each part starting from the file the last one
// left. The instruction box shows the path: 1 when idle, then 2, 5, 8 for an Add, 3, 6, 9 for a
// Modify, and 4, 10 for a Delete, which needs no picks and so a single OK.
TEST_F(DataViewCustomSetsTest, AddModifyAndDeleteRewriteTheFileWithThePicksOfTheTopRow) {
  writeProgramFile(kCustomSetsFile, kThreeSets);
  frmHFlexgrid& w = open();
  frmCreateDataView& d = tools(w);
  EXPECT_EQ(d.caption(), kCustomSetsCaption);
  EXPECT_EQ(d.Text1()->toPlainText(), shown(1));
  EXPECT_EQ(names(d), QStringList({"Alpha set", "Beta set", "Gamma set"}));
  EXPECT_EQ(d.cmbDataViewName()->currentIndex(), 0);
  EXPECT_TRUE(noneChosen(d));
  EXPECT_TRUE(d.ctl<QPushButton>("cmdDataView", 3)->isHidden()) << "Cancel is never shown";

  // Add: the name box, then picking with every column shown.
  choose(d, 1);
  EXPECT_EQ(d.Text1()->toPlainText(), shown(2));
  EXPECT_FALSE(d.txtDataViewName()->isHidden());
  EXPECT_TRUE(d.cmbDataViewName()->isHidden());
  d.txtDataViewName()->setText("Delta set");
  // The first OK takes the name and starts the picking; the second, after the picks, writes the
  // file.
  ok(d);
  EXPECT_EQ(d.Text1()->toPlainText(), shown(5));
  EXPECT_TRUE(w.DataViewGenerator);
  EXPECT_FALSE(optionsEnabled(d));
  EXPECT_TRUE(item(w, 1)->isChecked()) << "All fields";
  EXPECT_FALSE(item(w, 2)->isChecked());
  EXPECT_EQ(names(d).last(), "Delta set");
  EXPECT_EQ(d.cmbDataViewName()->currentIndex(), 3);
  // Slots count from 1 and the combo box from 0, so the fourth set is 4 here and 3 in the line
  // above.
  EXPECT_EQ(d.CustomFormatIndex, 4);
  pick(w, {0, 1, 102, 30, 30});   // the second click on column 30 takes its pick back
  pick(w, {50}, 2);               // a cell of another row is no pick, and the picks stay current
  EXPECT_EQ(w.grid()->Row(), 1);
  // A pick taken back gets a colour of its own and not the resting one. Column 30 is missing from
  // the line written below, so that colour does not count as picked.
  EXPECT_EQ(w.grid()->CellBackColor(1, MeasurementGridColumn(30)), kUnpicked);
  ok(d);
  EXPECT_EQ(d.Text1()->toPlainText(), shown(8));
  EXPECT_EQ(file(), kThreeSets + "Delta set,000,001,102,\r\n");
  EXPECT_FALSE(w.DataViewGenerator);
  EXPECT_TRUE(optionsEnabled(d));
  EXPECT_TRUE(noneChosen(d));
  EXPECT_EQ(shownSets(w), QStringList({"Alpha set", "Beta set", "Gamma set", "Delta set"}));
  EXPECT_FALSE(item(w, 12)->isChecked()) << "the new set is not ticked";
  // The list in memory is indexed by slot and holds the columns without the name.
  EXPECT_EQ(CustomFormats[4], "000,001,102,");
  EXPECT_EQ(gSubtask, kCustomSetsFile);

  // Modify the second set: only its line changes.
  choose(d, 2);
  EXPECT_EQ(d.Text1()->toPlainText(), shown(3));
  d.cmbDataViewName()->setCurrentIndex(1);
  ok(d);
  EXPECT_EQ(d.Text1()->toPlainText(), shown(6));
  EXPECT_EQ(w.grid()->CellBackColor(1, MeasurementGridColumn(0)), GroupColor(MeasurementGridColumn(0)))
      << "the search wiped the marks of the last pick";
  // The picks replace the old columns 006 and 007 and are not added to them. Column 116 is pressed
  // before 3 but the line reads 003,116: the file follows the column order, not the clicks.
  pick(w, {116, 3});
  ok(d);
  EXPECT_EQ(d.Text1()->toPlainText(), shown(9));
  EXPECT_EQ(file(), "Alpha set,005,\r\nBeta set,003,116,\r\nGamma set,112,\r\nDelta set,000,001,102,\r\n");

  // Delete the first: its successors move up a slot, in the menu and in the name list.
  choose(d, 3);
  EXPECT_EQ(d.Text1()->toPlainText(), shown(4));
  // Removing slot 1 moves Beta set from 2 to 1 and Delta set from 4 to 3, so item 12, the fourth
  // slot, must disappear from the menu.
  d.cmbDataViewName()->setCurrentIndex(0);
  ok(d);
  EXPECT_EQ(d.Text1()->toPlainText(), shown(10));
  EXPECT_EQ(file(), "Beta set,003,116,\r\nGamma set,112,\r\nDelta set,000,001,102,\r\n");
  EXPECT_EQ(shownSets(w), QStringList({"Beta set", "Gamma set", "Delta set"}));
  EXPECT_FALSE(item(w, 12)->isVisible());
  EXPECT_EQ(names(d), shownSets(w)) << "the name list follows the slots";
  EXPECT_TRUE(noneChosen(d));

  // OK with no option chosen closes the window and searches again.
  ok(d);
  EXPECT_FALSE(ui::Forms::isLoaded<frmCreateDataView>());
  EXPECT_FALSE(w.DataViewGenerator);
  EXPECT_TRUE(item(w, 1)->isChecked()) << "still All fields";
}

// A set without columns is valid and must not be taken for a missing one: choosing it hides all
// measurement columns.
TEST_F(DataViewCustomSetsTest, ASetWithoutPicksIsStoredEmptyAndHidesEveryMeasurementColumn) {
  frmHFlexgrid& w = open();
  frmCreateDataView& d = tools(w);
  EXPECT_TRUE(names(d).isEmpty());
  choose(d, 1);
  d.txtDataViewName()->setText("Nothing picked");
  // The first OK accepts the name and the second stores the set with no pick made in between. The
  // empty list is written as a lone comma after the comma that ends the name.
  ok(d);
  ok(d);
  EXPECT_EQ(file(), "Nothing picked,,\r\n");
  ASSERT_EQ(shownSets(w), QStringList({"Nothing picked"}));
  item(w, 9)->trigger();
  for (int n = 0; n < kMeasurementColumns; ++n) EXPECT_EQ(w.grid()->ColWidth(MeasurementGridColumn(n)), 0) << n;
}

TEST_F(DataViewCustomSetsTest, AShortNameAndASeventhSetAreRefusedAndStoreNothing) {
  QByteArray six;
  // Builds lines from "Stored set 1,001," to "Stored set 6,006,"; the number is padded with zeros
  // to the three digits the file uses.
  for (int k = 1; k <= 6; ++k) six += QStringLiteral("Stored set %1,%2,\r\n").arg(k).arg(k, 3, 10, QChar('0')).toLatin1();
  writeProgramFile(kCustomSetsFile, six);
  frmHFlexgrid& w = open();
  frmCreateDataView& d = tools(w);
  choose(d, 1);
  // Five characters are too few, while the six of "Sixth6" below pass the length check and only
  // then meet the full list.
  d.txtDataViewName()->setText("Five5");
  ok(d);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, kShortSetName);
  EXPECT_EQ(op->asked()[0].style, prompts::OKOnly);
  EXPECT_TRUE(d.Option1(1)->isChecked()) << "still naming";
  EXPECT_EQ(d.Text1()->toPlainText(), shown(2));
  EXPECT_FALSE(w.DataViewGenerator);

  d.txtDataViewName()->setText("Sixth6");
  ok(d);
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[1].text, kSixSetsOnly);
  // The two refusals end differently: a short name leaves the naming open to be corrected, but a
  // full list takes the window back to its idle state.
  EXPECT_TRUE(noneChosen(d)) << "back to idle";
  EXPECT_TRUE(optionsEnabled(d));
  EXPECT_FALSE(w.DataViewGenerator);
  EXPECT_EQ(names(d).size(), 6);
  EXPECT_EQ(file(), six);
}

// Esc in the grid stops the picking but does not finish the Add. The next OK therefore begins it
// again with the same name and slot and with the old marks gone.
TEST_F(DataViewCustomSetsTest, EscWhilePickingThenOkStartsTheAddAgainOnTheSameSlot) {
  writeProgramFile(kCustomSetsFile, "Alpha set,005,\r\n");
  frmHFlexgrid& w = open();
  frmCreateDataView& d = tools(w);
  choose(d, 1);
  d.txtDataViewName()->setText("Second set");
  ok(d);
  pick(w, {5});
  escInGrid(w);
  EXPECT_FALSE(w.DataViewGenerator);
  pick(w, {6});
  EXPECT_NE(w.grid()->CellBackColor(1, MeasurementGridColumn(6)), kPicked) << "no pick after Esc";

  ok(d);  // the Add starts again
  EXPECT_TRUE(w.DataViewGenerator);
  EXPECT_EQ(d.Text1()->toPlainText(), shown(5));
  // Still slot 2, because the abandoned attempt stored nothing. A restart that took a new slot
  // would give 3 and list the name twice.
  EXPECT_EQ(d.CustomFormatIndex, 2);
  EXPECT_EQ(names(d), QStringList({"Alpha set", "Second set"})) << "the name once";
  EXPECT_NE(w.grid()->CellBackColor(1, MeasurementGridColumn(5)), kPicked) << "the earlier marks are wiped";
  pick(w, {7});
  ok(d);
  EXPECT_EQ(file(), "Alpha set,005,\r\nSecond set,007,\r\n");

  // With the slots filled up to six by Adds, the refusal counts the stored sets.
  for (int k = 3; k <= 6; ++k) {
    choose(d, 1);
    d.txtDataViewName()->setText(QStringLiteral("Further %1").arg(k));
    ok(d);
    escInGrid(w);  // abandoned: no slot is used up
  }
  // Two sets are stored and four Adds follow, each dropped before its second OK. If abandoned
  // names counted, the later ones could run into the limit of six.
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(file(), "Alpha set,005,\r\nSecond set,007,\r\n");
}

TEST_F(DataViewCustomSetsTest, WithNoSetStoredModifyAndDeleteLeaveTheFileEmpty) {
  frmHFlexgrid& w = open();
  frmCreateDataView& d = tools(w);
  choose(d, 2);
  ok(d);
  // With no name to choose the index is 0, which is no slot since slots count from 1. The pick
  // made next has no line to go to.
  EXPECT_EQ(d.CustomFormatIndex, 0);
  pick(w, {4});
  ok(d);
  EXPECT_EQ(file(), "");
  choose(d, 3);
  ok(d);
  EXPECT_EQ(file(), "");
  EXPECT_TRUE(shownSets(w).isEmpty());
}

// A delete whose write fails must leave the file, the menu, the name list and the formats in
// memory as they were, and the operator must read why.
TEST_F(DataViewCustomSetsTest, AFailedWriteIsReportedAndKeepsTheStoredSets) {
  writeProgramFile(kCustomSetsFile, kThreeSets);
  frmHFlexgrid& w = open();
  frmCreateDataView& d = tools(w);
  choose(d, 3);
  d.cmbDataViewName()->setCurrentIndex(1);
  {
    // No file may grow beyond a few bytes, whoever runs the test.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // With the soft limit at 8 bytes the rewritten list cannot be stored. SIGXFSZ is ignored
    // because its default action ends the process; ignored, it lets the write return an error.
    // Only the soft limit changes, so it can be raised again without special rights.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &tiny);
    ok(d);
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // may go to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
  }
  ASSERT_EQ(op->asked().size(), 1u);
  const QString message = op->asked()[0].text;
  EXPECT_TRUE(message.contains(programFolder())) << message.toStdString();
  EXPECT_TRUE(message.contains(kCustomSetsFile)) << message.toStdString();
  // The cause stands between the first two blank lines of the message. It is cut out and the
  // message built again around it, so the test does not depend on how the system words the error.
  EXPECT_EQ(message, CustomSetsNotSaved(paths::ProgramFile(kCustomSetsFile), message.section("\r\n\r\n", 1, 1)));
  EXPECT_FALSE(message.section("\r\n\r\n", 1, 1).isEmpty()) << "why";
  EXPECT_EQ(file(), kThreeSets);
  EXPECT_EQ(shownSets(w), QStringList({"Alpha set", "Beta set", "Gamma set"}));
  EXPECT_EQ(names(d), shownSets(w));
  // Had the set been removed from memory before the write, Gamma set would have moved up and slot
  // 2 would hold "112,".
  EXPECT_EQ(CustomFormats[2], "006,007,");
  EXPECT_EQ(d.Text1()->toPlainText(), shown(1)) << "no word of a deletion";
  EXPECT_TRUE(optionsEnabled(d));
}

// Checks the layout in three states: the small window idle, the same window while picking, and the
// grid with picks made.
TEST_F(DataViewCustomSetsTest, TheWindowAndThePicksStandWhole) {
  writeProgramFile(kCustomSetsFile, kThreeSets);
  frmHFlexgrid& w = open();
  frmCreateDataView& d = tools(w);
  // Without this hint the title bar offers no close button, so the window is left through its own
  // OK.
  EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
  // As designed, or as wide as its whole title needs.
  EXPECT_EQ(ui::twipsGeometry(&d).width(), ui::toTwips(std::max(ui::toPixels(5100), ui::titleBarWidth(d.windowTitle()))));
  EXPECT_EQ(ui::twipsGeometry(&d).height(), 1500);
  // The faults are joined into the failure text, so a failed run names each of them.
  EXPECT_TRUE(layoutcheck::faults(d).isEmpty()) << layoutcheck::faults(d).join("\n").toStdString();
  layoutcheck::shoot(d, "frmCreateDataView");
  // Picking changes the instruction and the controls in view, so the layout has to be checked
  // again in that step.
  choose(d, 1);
  d.txtDataViewName()->setText("Delta set");
  ok(d);
  EXPECT_TRUE(layoutcheck::faults(d).isEmpty()) << layoutcheck::faults(d).join("\n").toStdString();
  layoutcheck::shoot(d, "frmCreateDataView-picking");
  pick(w, {0, 2, 3, 6});
  EXPECT_TRUE(layoutcheck::faults(w).isEmpty()) << layoutcheck::faults(w).join("\n").toStdString();
  layoutcheck::shoot(w, "frmHFlexgrid-picking");
}

}  // namespace
