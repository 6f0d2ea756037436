// The grid window's shell: marking chosen frequencies on the open list, the residual
// graph's options, the rights layout, Close, and a CVI test section without its
// configuration file.
#include <QAction>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/CoreState.h"
#include "gridview/frmGrid.h"
#include "platform/Chart.h"
#include "platform/NumberForms.h"
#include "state/protocol/GridRecord.h"
#include "reduction/CviTestFile.h"
#include "state/run/GridArrays.h"
#include "support/Fixture.h"

namespace {

// The tests share one window through the form registry, and the grid they mark lives in globals
// and in the static frmGrid::arrays, so what a test changes there is seen by the window without
// being passed to it.
class GridShellTest : public AppTest {
 protected:
  void TearDown() override {
    // The forms go before the base fixture is torn down, so a window does not outlive the state it
    // was loaded with.
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
  static frmGrid& grid() { return ui::Forms::get<frmGrid>(); }
  // Two frequencies by two gaps: (1,1) clean, (1,2) only the basis mark, (2,1) low S/N,
  // (2,2) clean.
  static void lossFixture(frmGrid& w) {
    ThisGrid.param = 1;
    ThisGrid.fnum = 2;
    ThisGrid.gnum = 2;
    Freq.redim(1, 2);
    Gap.redim(0, 2);
    auto& loss = frmGrid::arrays.ColloidLoss;
    loss.redim(1, 2, 0, 2);
    loss(1, 2).status = GridStatus::Basis;
    loss(2, 1).status = GridStatus::LoSN;
    auto* list = w.ctl<QListWidget>("ListFreq");
    list->clear();
    list->addItems({"3.", "30."});
  }
  // Flags come frequency by frequency: (1,1), (1,2), (2,1), (2,2), with the frequency as set and
  // the gap as point.
  static std::vector<int> flags(frmGrid& w, const char* chart) {
    std::vector<int> out;
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j) out.push_back(w.chart(chart)->pointFlag(i, j));
    return out;
  }
};

TEST_F(GridShellTest, MarkingOnTheOpenListFlagsAllButTheCleanChosenPoints) {
  frmGrid& w = grid();
  lossFixture(w);
  auto* list = w.ctl<QListWidget>("ListFreq");
  list->item(0)->setSelected(true);
  w.ListFreq_Click();  // closed: nothing marked
  EXPECT_EQ(flags(w, "graColloidLoss"), (std::vector<int>{0, 0, 0, 0}));

  w.lblFreqList_Click();  // open
  list->clearSelection();
  // With the list open and nothing chosen, all four points are flagged. Choosing both frequencies
  // then leaves only (2,1) flagged, for its low S/N.
  w.ListFreq_Click();
  for (const char* chart : {"graColloidLoss", "graLossResidual"})
    EXPECT_EQ(flags(w, chart), (std::vector<int>{1, 1, 1, 1})) << chart;
  list->selectAll();
  w.ListFreq_Click();
  for (const char* chart : {"graColloidLoss", "graLossResidual"})
    EXPECT_EQ(flags(w, chart), (std::vector<int>{0, 0, 1, 0})) << chart;  // the basis mark alone flags nothing

  ThisGrid.param = 3;  // not an attenuation grid: the click changes nothing
  list->clearSelection();
  w.ListFreq_Click();
  EXPECT_EQ(flags(w, "graColloidLoss"), (std::vector<int>{0, 0, 1, 0}));

  ThisGrid.param = 1;
  // The selection is empty here, so marking would flag all four points; (2,1) alone shows that the
  // status decides again.
  w.lblFreqList_Click();  // closing redraws: the marks give way to the status rule
  EXPECT_EQ(flags(w, "graColloidLoss"), (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(GridShellTest, DataPlusAverageIsDrawnAgainstGapOnly) {
  frmGrid& w = grid();
  EXPECT_TRUE(w.ctl<QRadioButton>("OptFraLR1", 1)->isChecked());
  // Choosing data plus average moves the other group to its first button and locks the second.
  // Going back unlocks the second button but does not choose it again.
  w.ctl<QRadioButton>("OptFraLR2", 1)->setChecked(true);
  EXPECT_TRUE(w.ctl<QRadioButton>("OptFraLR1", 0)->isChecked());
  EXPECT_FALSE(w.ctl<QRadioButton>("OptFraLR1", 1)->isEnabled());
  w.ctl<QRadioButton>("OptFraLR2", 0)->setChecked(true);
  EXPECT_TRUE(w.ctl<QRadioButton>("OptFraLR1", 1)->isEnabled());
  EXPECT_TRUE(w.ctl<QRadioButton>("OptFraLR1", 0)->isChecked());
}

TEST_F(GridShellTest, TheRightsDecideTheWidthAndTheMenus) {
  const struct {
    int32_t rights;
    int width;
    bool file, test, legend;
  } cases[] = {{1 | 2 | 4, 4890, false, false, false},
               {8, 6675, true, false, false},
               {16, 6675, true, true, true},
               {16 | 32, 6675, true, true, false}};
  // The same window is laid out again for each case, so configureForm has to undo the case before
  // it: the menus hidden by the first case must return, and the frame shown by the third must go
  // in the fourth.
  for (const auto& c : cases) {
    gUserPriviledges = c.rights;
    frmGrid& w = grid();
    w.configureForm();
    EXPECT_EQ(ui::twipsGeometry(&w).width(), c.width) << c.rights;
    EXPECT_EQ(w.menu("mnuFile")->isVisible(), c.file) << c.rights;
    EXPECT_EQ(w.menu("mnuTest")->isVisible(), c.test) << c.rights;
    EXPECT_EQ(w.menu("mnuEdit")->isVisible(), c.test) << c.rights;
    // The window may not be shown yet, and isVisible() is false for a child of a hidden window.
    // isHidden() tells whether the frame itself was hidden.
    EXPECT_EQ(!w.ctl<QWidget>("fraReject")->isHidden(), c.legend) << c.rights;
    EXPECT_EQ(w.windowTitle(), "Grid ");
  }
}

TEST_F(GridShellTest, CloseOnlyHidesTheWindowAndKeepsItsSwitches) {
  frmGrid& w = grid();
  w.show();
  // The switch is set before closing, so that finding it still checked proves the state was kept.
  w.menu("mnuTMBAtten")->trigger();
  w.cmdClose_Click();
  EXPECT_TRUE(w.isHidden());
  EXPECT_EQ(ui::Forms::loaded<frmGrid>(), &w);
  EXPECT_TRUE(w.menu("mnuTMBAtten")->isChecked());
}

TEST_F(GridShellTest, ACviSectionWithoutItsConfigurationFileIsWrittenAndReported) {
  // The error report is announced beforehand as expected; the test then checks that exactly one
  // arrived.
  expectReports(1);
  frmGrid& w = grid();
  w.menu("mnuTWriteCviFile")->trigger();
  EXPECT_TRUE(w.menu("mnuTWriteCviFile")->isChecked());
  // The section is written even though the configuration cannot be read: four empty lines, then
  // the header line.
  EXPECT_EQ(readProgramFile(kCviTestFileName), "\r\n\r\n\r\n\r\n" + CviTestHeader().toLatin1() + "\r\n");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].errorNumber, 53);
}

TEST_F(GridShellTest, TheFrequencyListMarksOnEverySelectionChange) {
  frmGrid& w = grid();
  lossFixture(w);
  auto* list = w.ctl<QListWidget>("ListFreq");
  EXPECT_EQ(ui::twipsGeometry(list).height(), 225);  // as designed
  w.lblFreqList_Click();
  list->setCurrentRow(0);
  // Making row 0 current also selects it, so frequency 1 is clean and both points of frequency 2
  // are flagged.
  EXPECT_EQ(flags(w, "graColloidLoss"), (std::vector<int>{0, 0, 1, 1}));
  // A second entry joins the selection while the current entry stays: still a click.
  list->item(1)->setSelected(true);
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(flags(w, "graColloidLoss"), (std::vector<int>{0, 0, 1, 0}));
  list->item(0)->setSelected(false);
  // Only frequency 2 is still chosen: frequency 1 is flagged throughout, and (2,1) keeps its flag
  // for low S/N.
  EXPECT_EQ(flags(w, "graLossResidual"), (std::vector<int>{1, 1, 1, 0}));
  w.lblFreqList_Click();
  EXPECT_EQ(ui::twipsGeometry(list).height(), 255);  // closed
}

// picStatusBar stays along the bottom edge whatever height the window takes.
TEST_F(GridShellTest, TheStatusBarFollowsTheBottomEdge) {
  frmGrid& w = grid();
  w.show();
  auto* bar = w.ctl<QWidget>("picStatusBar");
  // Maps the bar's lower edge into window coordinates, since the bar may sit inside another
  // widget, and compares it with the window height. The width must match the client area.
  auto atBottom = [&] {
    return bar->mapTo(&w, QPoint(0, bar->height())).y() == w.height() && bar->width() == w.client()->width();
  };
  w.configureForm();
  EXPECT_TRUE(atBottom());
  const int baseTop = bar->mapTo(&w, QPoint(0, 0)).y();
  w.MapExtraHeight = 1500;
  w.configureForm();
  EXPECT_TRUE(atBottom());
  // MapExtraHeight is in twips: at 15 twips a pixel, 1500 moves the bar down by 100 pixels.
  EXPECT_EQ(bar->mapTo(&w, QPoint(0, 0)).y(), baseTop + 100);
  w.MapExtraHeight = 0;
  w.configureForm();
  w.menu("mnuFViewPreviousRawData")->trigger();  // the browser opens below the views
  EXPECT_TRUE(atBottom());
  QWidget* frame = w.ctl<QWidget>("fraPreviousRawData");
  EXPECT_GE(bar->geometry().top(), frame->geometry().bottom());
  w.menu("mnuFViewPreviousRawData")->trigger();
  EXPECT_TRUE(atBottom());
  // Closing the browser must give back exactly the height that opening it took, or the bar would
  // drift with each use.
  EXPECT_EQ(bar->mapTo(&w, QPoint(0, 0)).y(), baseTop);
}

}  // namespace
