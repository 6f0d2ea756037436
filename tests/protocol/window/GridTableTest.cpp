/*
 * Drives the measurement window frmSet through its grid table, run menu, start box and refresh
 * command, and checks what reaches the global protocol m. The fixture hands out the window and
 * imitates an operator editing a cell, while op records the message boxes, so an empty list means
 * the entry was accepted. Tests that depend on the protocol at loading write m before they first
 * ask for the window. MarkedLoop stands in for the experiment loop and is installed before the
 * start box is ticked.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "state/run/RunState.h"
#include "platform/Clock.h"
#include "protocol/ProtocolTestSupport.h"
#include "protocol/frmSet.h"

namespace {

// A loop that marks itself as the experiment loop does and counts its runs; Start pressed again
// inside it must be ignored.
class MarkedLoop final : public ExperimentLoopRunner {
 public:
  void runLoop() override {
    // The mark has to exist before Start is pressed below, because it tells that a loop is already
    // running; it is released when runLoop returns.
    const run::LoopMark running(run::Loop::Experiment);
    ++runs;
    startedAt = clk::ElapsedMs();
    ui::press(ui::Forms::get<frmSet>().ctl<QPushButton>("cmdStart"));
  }
  int runs = 0;
  qint64 startedAt = -1;
};

class GridTableTest : public ProtocolTest {
 protected:
  void TearDown() override {
    // An installed runner is a local object of a test body and is gone by now, so the pointer is
    // dropped before the base teardown runs.
    InstallExperimentLoop(nullptr);
    ProtocolTest::TearDown();
  }
  frmSet& set() { return ui::Forms::get<frmSet>(); }
  QString cell(int r, int c) {
    // item() gives null for a cell that was never filled; it then reads as empty text.
    QTableWidgetItem* item = set().GrdMeasurement()->item(r, c);
    return item ? item->text() : QString();
  }
  // Clicks a cell, puts a text into the cell editor (or chooses an entry) and presses Enter.
  bool enter(int r, int c, const QString& text, bool choose = false) {
    frmSet& f = set();
    f.GrdMeasurement()->setCurrentCell(r, c);
    f.GrdMeasurement_Click(r, c);
    if (choose) f.CmbEdit()->setCurrentIndex(f.CmbEdit()->findText(text));
    else f.CmbEdit()->setEditText(text);
    // Boxes raised by the click are forgotten here, so the result reflects the Enter key alone.
    op->clear();
    int key = 13;
    f.CmbEdit_KeyPress(key);
    return op->asked().empty();
  }
  // Enabled state of the run commands, keyed by menu name, so that one map comparison covers them
  // together.
  std::map<QString, bool> runItems() {
    std::map<QString, bool> out;
    for (const char* i : {"mnuRStart", "mnuRBreak", "mnuREnd", "mnuRRestart", "mnuRContinue", "mnuRSinglePoint"})
      out[i] = set().menu(i)->isEnabled();
    return out;
  }
};

TEST_F(GridTableTest, OldStyleDefaultsWhenTheProtocolHoldsNone) {
  m.Snum = -1;
  frmSet& f = set();
  EXPECT_EQ(f.caption(), "Measurement Set  ");
  // Loading turns the -1 into two grids; the table has three columns because column 0 comes before
  // the grids.
  EXPECT_EQ(m.Snum, 2);
  EXPECT_EQ(f.GrdMeasurement()->columnCount(), 3);
  EXPECT_EQ(cell(0, 1), "Grid1");
  EXPECT_EQ(cell(0, 2), "Grid2");
  EXPECT_EQ(cell(7, 1), " .15");
  EXPECT_EQ(cell(7, 2), " .1");
  EXPECT_EQ(cell(4, 1), " 18");
  EXPECT_EQ(cell(4, 2), " 11");
  EXPECT_EQ(f.ctl<QComboBox>("cboGrids")->currentText(), "2");
}

TEST_F(GridTableTest, CellValuesAreAcceptedOnlyWithinTheirRows) {
  m.Snum = -1;
  set();
  // The cases run in order on one window, and an accepted value stays for the next one. Limits
  // belong to the row: 20 is refused in row 7 but taken in row 8. Row 10 refuses a bare 1 yet
  // takes the list entry 1-Log.
  const struct {
    int row;
    const char* text;
    bool choose;
    bool accepted;
  } cases[] = {
      {2, "1", false, true},        {2, "100", false, true},     {2, "0.99", false, false}, {2, "100.5", false, false},
      {3, "1", false, false},       // Fhi equal to the stored Flo
      {7, "20", false, false},      {7, "19.99", false, true},   {8, "20", false, true},
      {4, "21", false, true},       {4, "21.5", false, false},   {4, "0", false, false},    {4, "0.4", false, true},
      {10, "1", false, false},      {10, "1-Log", true, true},   {1, "4-Imp", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " '" << c.text << "'");
    // Taken anew for each case, since a refusal must leave the record as the earlier accepted
    // entries made it.
    const GridRecord before = m.GridDef(1);
    EXPECT_EQ(enter(c.row, 1, c.text, c.choose), c.accepted);
    // The cell keeps the text as entered even where the stored number differs: 0.4 stays visible
    // while fnum becomes 0.
    if (c.accepted) EXPECT_EQ(cell(c.row, 1), c.text);
    else {
      EXPECT_EQ(op->asked()[0].text, "Illegal value");
      EXPECT_EQ(m.GridDef(1), before);
    }
  }
  EXPECT_EQ(m.GridDef(1).fnum, 0);  // 0.4 kept as the nearest whole number
  EXPECT_EQ(m.GridDef(1).gscale, 1);
  EXPECT_EQ(m.GridDef(1).param, 4);
  // Enter right after the click keeps the selected entry.
  set().GrdMeasurement()->setCurrentCell(5, 1);
  set().GrdMeasurement_Click(5, 1);
  int key = 13;
  op->clear();
  set().CmbEdit_KeyPress(key);
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(GridTableTest, GridCountsBeyondTheTableAreRefused) {
  m.Snum = 1;
  frmSet& f = set();
  f.ctl<QComboBox>("cboGrids")->setCurrentIndex(4);  // "5"
  // The table takes four grids at most, so 5 is refused and Snum keeps its 1.
  EXPECT_EQ(m.Snum, 1);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Illegal value");
  f.ctl<QComboBox>("cboGrids")->setCurrentIndex(3);
  EXPECT_EQ(m.Snum, 4);
  EXPECT_EQ(f.GrdMeasurement()->columnCount(), 5);
  f.mnuENewGrid_Click();
  EXPECT_EQ(f.GrdMeasurement()->columnCount(), 5);
}

TEST_F(GridTableTest, RunMenuStatesAndRunMode) {
  frmSet& f = set();
  f.SetLoopRunningMenu();
  f.menu("mnuRBreak")->trigger();
  EXPECT_EQ(RunMode, 1);
  EXPECT_EQ(runItems(), (std::map<QString, bool>{{"mnuRStart", false}, {"mnuRBreak", false}, {"mnuREnd", true},
                                                 {"mnuRRestart", true}, {"mnuRContinue", true},
                                                 {"mnuRSinglePoint", true}}));
  f.menu("mnuRSingleGrid")->trigger();
  EXPECT_EQ(RunMode, 3);
  f.menu("mnuRRestart")->trigger();
  EXPECT_EQ(RunMode, -1);
  EXPECT_FALSE(f.menu("mnuRContinue")->isEnabled());
  f.menu("mnuREnd")->trigger();
  EXPECT_EQ(RunMode, 0);
  EXPECT_TRUE(f.menu("mnuRStart")->isEnabled());
  EXPECT_TRUE(f.menu("mnuRContinue")->isEnabled());
  EXPECT_FALSE(f.menu("mnuREnd")->isEnabled());
  EXPECT_EQ(f.menu("mnuREnd")->property("Tag").toString(), "-1");
  EXPECT_EQ(f.ctl<QPushButton>("cmdStart")->text(), "Start");
}

// The heartbeat only asks; the loop starts in an event of its own, once.
TEST_F(GridTableTest, TheStartBoxStartsTheLoopOnce100msLater) {
  MarkedLoop loop;
  InstallExperimentLoop(&loop);
  frmSet& f = set();
  const qint64 asked = clk::ElapsedMs();
  f.ctl<QCheckBox>("chkStart")->setChecked(true);
  EXPECT_EQ(loop.runs, 0);
  // The wait goes well past the 100 ms delay, so a second start would show up as a count of 2.
  clk::WaitMs(500);
  EXPECT_EQ(loop.runs, 1);
  EXPECT_EQ(loop.startedAt - asked, 100);
  EXPECT_FALSE(f.ctl<QCheckBox>("chkStart")->isChecked());
  EXPECT_FALSE(ExperimentLoopRunning());
}

TEST_F(GridTableTest, ConditionsComeFromTheLiveBoxes) {
  ui::Form* fake = &main();
  if (!fake->has("txtTemperature")) GTEST_SKIP() << "the live boxes come with the data-acquisition window";
  fake->ctl<QLineEdit>("txtTemperature")->setText("22.0");
  fake->ctl<QLineEdit>("txtChem2")->setText("7.0");
  MeasConditionsRecord c;
  EXPECT_EQ(frmSet::GetConditions(c), 0);
  EXPECT_EQ(c.Temp, 22.0);
  EXPECT_EQ(c.pH, 7.0);
  EXPECT_EQ(c.When, clk::Now());
}

TEST_F(GridTableTest, RefreshShowsTheProtocolAndRebuildsTheTable) {
  m.Snum = 1;
  m.GridDef(1).param = 1;
  m.GridDef(1).flo = 3.01f;
  m.GridDef(1).fhi = 0.5f;
  ::Test = 33;
  frmSet& f = set();
  // Changed after the window has loaded, so the 7 can reach the table only through the refresh.
  m.GridDef(1).fnum = 7;
  f.mnuWRefresh_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "Measurement parameters");
  EXPECT_EQ(op->asked()[0].text, "Snum \t 1\nm.GridDef(1).param \t1\nm.GridDef(1).Flo \t3.01\nm.GridDef(1).Fhi \t0.5\n"
                                 "m.GridDef(1).Fnum \t7\nTest  33");
  EXPECT_EQ(f.ctl<QComboBox>("cboGrids")->currentText(), " 1");
  EXPECT_EQ(cell(4, 1), " 7");
}

}  // namespace
