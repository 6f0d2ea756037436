// The View, Tools and Setup Parameters items: toggles that follow their marks and place
// their windows, the panel toggles, and the content wizard's two layouts.
#include <QAction>
#include <QScreen>
#include <algorithm>
#include <QCheckBox>
#include <QPushButton>

#include "devices/daq/frmDAQ.h"
#include "devices/temperature/FrmTempContr.h"
#include "gridview/frmGrid.h"
#include "platform/Events.h"
#include "run/control/RunControl.h"
#include "run/control/RunSteps.h"
#include "support/MainWindowFixture.h"
#include "titration/controller/FrmTitContr.h"
#include "sample/SampleFrameLayout.h"

class MainMenusTest : public MainWindowTest {
 protected:
  // The main window's whole height, title bar and borders included: a window placed at
  // that top stands clear of it.
  static int mainHeight(frmExpProt& w) {
    return ui::twipsGeometry(&w).height() + ui::toTwips(w.frameGeometry().height() - w.height());
  }
};

// Two clicks show the window and hide it again, loaded; the shown window is placed and
// restored from minimised.
TEST_F(MainMenusTest, TogglesShowPlaceAndHideTheirWindows) {
  frmExpProt& w = startMain();
  run::EnsureTitrationController().load();
  const struct {
    const char* item;
    std::function<ui::Form*()> window;
    int top, left;  // -1: not placed by the item
  } items[] = {
      {"mnuVGrid", [] { return ui::Forms::loaded<frmGrid>(); }, -1, -1},
      {"mnuVTemperatureControl", [] { return ui::Forms::loaded<FrmTempContr>(); }, mainHeight(w) + 400, 0},
      {"mnuVChem1Control", [] { return static_cast<ui::Form*>(run::TitrationController()); }, mainHeight(w), 400},
  };
  for (const auto& c : items) {
    SCOPED_TRACE(c.item);
    QAction* item = w.menu(c.item);
    item->setEnabled(true);
    ASSERT_FALSE(item->isChecked());
    item->trigger();
    ui::Form* shown = c.window();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(item->isChecked());
    if (c.top >= 0) {
      // Its place, or as high as the screen needs to hold it whole.
      const QRect area = shown->screen()->availableGeometry();
      const int lowest = ui::toTwips(area.bottom() + 1 - shown->frameGeometry().height());
      EXPECT_NEAR(ui::twipsGeometry(shown).top(), std::min(c.top, lowest), 15);
      EXPECT_NEAR(ui::twipsGeometry(shown).left(), c.left, 15);
    }
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    ASSERT_EQ(c.window(), shown) << "hidden, it stays loaded";
    EXPECT_FALSE(shown->isVisible());
    shown->showMinimized();
    shown->hide();
    item->trigger();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->isMinimized());
    item->trigger();
  }
}

// A window that closes itself clears its mark, so the next click shows it again; the
// monitor's mark goes only through its item.
TEST_F(MainMenusTest, WindowsClosingThemselvesAndTheMonitorsMark) {
  frmExpProt& w = startMain();
  QAction* grid = w.menu("mnuVGrid");
  grid->trigger();
  ui::press(ui::Forms::get<frmGrid>().ctl<QPushButton>("cmdClose"));
  EXPECT_FALSE(grid->isChecked());
  EXPECT_FALSE(ui::Forms::get<frmGrid>().isVisible());
  grid->trigger();
  EXPECT_TRUE(ui::Forms::get<frmGrid>().isVisible());
  EXPECT_TRUE(grid->isChecked());

  QAction* monitor = w.menu("mnuVDAQ");
  monitor->setVisible(true);
  monitor->setEnabled(true);
  monitor->trigger();
  frmDAQ* daq = ui::Forms::loaded<frmDAQ>();
  ASSERT_NE(daq, nullptr);
  EXPECT_TRUE(daq->isVisible());
  daq->hide();
  monitor->trigger();
  EXPECT_FALSE(monitor->isChecked());
  EXPECT_FALSE(daq->isVisible()) << "the first click only clears the mark";
  monitor->trigger();
  EXPECT_TRUE(monitor->isChecked());
  EXPECT_TRUE(daq->isVisible());
}

// A window that cannot come up leaves its item unmarked; the failure is reported.
TEST_F(MainMenusTest, AWindowThatFailsToShowLeavesItsItemUnmarked) {
  frmExpProt& w = startMain();
  QAction* item = w.menu("mnuVChem1Control");
  item->setEnabled(true);
  ASSERT_EQ(run::TitrationController(), nullptr);
  item->trigger();
  EXPECT_FALSE(item->isChecked());
  expectReports(1);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, "frmExpProt.mnuVChem1Control_Click");
}

TEST_F(MainMenusTest, PanelTogglesAndTheContentWizard) {
  frmExpProt& w = startMain();
  // A'priori Size follows the frame, whatever its mark said.
  QAction* apriori = w.menu("mnuVAprioriSize");
  apriori->setEnabled(true);
  QWidget* frame = w.ctl<QWidget>("FraApriori");
  frame->hide();
  apriori->setChecked(true);
  apriori->trigger();
  EXPECT_FALSE(frame->isHidden());
  EXPECT_TRUE(apriori->isChecked());
  apriori->trigger();
  EXPECT_TRUE(frame->isHidden());
  EXPECT_FALSE(apriori->isChecked());

  // On a fresh start the run-time box's item is unmarked: the first click shows the box.
  QAction* runTime = w.menu("mnuVRunTimeAnal");
  runTime->setEnabled(true);
  ASSERT_FALSE(runTime->isChecked());
  runTime->trigger();
  EXPECT_TRUE(runTime->isChecked());
  EXPECT_FALSE(w.ctl<QWidget>("chkRunTA")->isHidden());
  runTime->trigger();
  EXPECT_TRUE(w.ctl<QWidget>("chkRunTA")->isHidden());

  QAction* wizard = w.menu("mnuTContent");
  ASSERT_FALSE(wizard->isChecked());
  const int narrow = ui::twipsGeometry(&w).width();
  const auto width = [&](const char* control) { return ui::twipsGeometry(w.ctl<QWidget>(control)).width(); };
  EXPECT_NEAR(width("fraContent"), 735, 15);
  wizard->trigger();
  EXPECT_TRUE(wizard->isChecked());
  EXPECT_NEAR(width("fraContent"), 2715, 15);
  EXPECT_NEAR(width("fraSampleComposition"), sample::layout::kWideFrameWidth, 15);
  EXPECT_NEAR(ui::twipsGeometry(&w).width(), width("fraSampleComposition") + width("fraExperiment") + 225, 15);
  EXPECT_NEAR(ui::twipsGeometry(w.ctl<QWidget>("Weight_P_M")).left(), 75, 15);
  EXPECT_FALSE(w.ctl<QWidget>("Label24")->isHidden());
  wizard->trigger();
  EXPECT_FALSE(wizard->isChecked());
  EXPECT_NEAR(ui::twipsGeometry(&w).width(), narrow, 15);
  EXPECT_NEAR(ui::twipsGeometry(w.ctl<QWidget>("Weight_P_M")).left(), 1000, 15);
  EXPECT_TRUE(w.ctl<QWidget>("Label24")->isHidden());
}
