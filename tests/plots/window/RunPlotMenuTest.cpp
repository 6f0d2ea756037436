/*
 * Drives the main window's graph menu item and checks the plot window behind it. One test triggers
 * the item twice with a hide between, and compares the window's address and its selected row; the
 * other reads the item's visibility under a stored model setting.
 */
#include <QAction>
#include <QApplication>
#include <QListWidget>

#include "platform/Settings.h"
#include "plots/FrmRunPlot.h"
#include "support/MainWindowFixture.h"

namespace {

class RunPlotMenuTest : public MainWindowTest {};

TEST_F(RunPlotMenuTest, OverlayGraphDataShowsTheWindowModelessAndALoadedOneAsItWasLeft) {
  frmExpProt& main = startMain();
  QAction* item = main.menu("mnuVGraph");
  ASSERT_TRUE(item->isEnabled());
  ASSERT_TRUE(item->isVisible());
  item->trigger();
  FrmRunPlot* w = ui::Forms::loaded<FrmRunPlot>();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isHidden());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->caption(), "ZQ Graphics");
  ASSERT_GT(w->lstFieldSelect()->count(), 1) << "the fields of the stored query, rows or none";
  ASSERT_TRUE(w->selectEntry(FrmRunPlot::List::Field, 1));
  w->hide();
  item->trigger();
  EXPECT_EQ(ui::Forms::loaded<FrmRunPlot>(), w);
  EXPECT_FALSE(w->isHidden());
  EXPECT_EQ(w->lstFieldSelect()->currentRow(), 1) << "not loaded afresh";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is taken down";
}

TEST_F(RunPlotMenuTest, TheModelW0HidesOverlayGraphData) {
  // Stored before startMain(), so that the window starts with the model already set.
  settings::SaveSetting("Ostrel_meas", "Configuration", "ZQ Model", "W0");
  frmExpProt& main = startMain();
  EXPECT_FALSE(main.menu("mnuVGraph")->isVisible());
}

}  // namespace
