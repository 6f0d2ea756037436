#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/MainFace.h"
#include "devices/LiveReadings.h"
#include "platform/NumberForms.h"
#include "support/MainWindowFixture.h"

namespace {

class MainFaceTest : public MainWindowTest {};

// Every name the subsystems may use is on the window, so a renamed control fails here
// rather than leaving its callers quietly finding nothing.
TEST_F(MainFaceTest, EveryTypedNameIsOnTheMainWindow) {
  auto& w = ui::Forms::get<BareMainWindow>();
  w.load();
  const MainCtl controls[] = {
#define OSTREL_TEST_ITEM(n) MainCtl::n,
      OSTREL_MAIN_CONTROLS(OSTREL_TEST_ITEM)
#undef OSTREL_TEST_ITEM
  };
  for (MainCtl c : controls) {
    const QString name = NameOf(c);
    EXPECT_TRUE(w.has(name) || !w.indices(name).isEmpty()) << name.toStdString();
  }
  const MainMenu menus[] = {
#define OSTREL_TEST_ITEM(n) MainMenu::n,
      OSTREL_MAIN_MENUS(OSTREL_TEST_ITEM)
#undef OSTREL_TEST_ITEM
  };
  for (MainMenu m : menus) EXPECT_NO_THROW(w.menu(NameOf(m))) << NameOf(m).toStdString();
}

TEST_F(MainFaceTest, TheFaceAnswersForTheLoadedWindowOnly) {
  EXPECT_EQ(MainFrame(), nullptr);
  EXPECT_EQ(MainWidget<QPushButton>(MainCtl::cmdRun), nullptr);
  EXPECT_EQ(MainMenuItem(MainMenu::mnuCalibration), nullptr);
  SetMainMenuChecked(MainMenu::mnuVGrid, true);  // nothing to tick, and no failure
  auto& w = ui::Forms::get<BareMainWindow>();
  w.load();
  EXPECT_EQ(MainFrame(), &w);
  EXPECT_EQ(MainWidget<QPushButton>(MainCtl::cmdRun), w.ctl<QPushButton>("cmdRun"));
  EXPECT_EQ(MainWidget<QPushButton>(MainCtl::OptProtocol, 0), nullptr) << "another kind of control";
  EXPECT_NE(MainObject(MainCtl::OptProtocol, 0), nullptr);
  SetMainMenuChecked(MainMenu::mnuVGrid, true);
  EXPECT_TRUE(w.menu("mnuVGrid")->isChecked());
  EXPECT_TRUE(MainMenuChecked(MainMenu::mnuVGrid));
  SetMainStatusText("ready");
  EXPECT_EQ(MainText(MainCtl::cmdRun), w.ctl<QPushButton>("cmdRun")->text());
  EXPECT_EQ(MainCtlNamed("cmdRun"), MainCtl::cmdRun);
  EXPECT_EQ(MainCtlNamed("cmdRunn"), std::nullopt);
}

// A box that shows the text already is left as it is, unless the text would still change
// it: a box edited by hand loses its edit.
TEST_F(MainFaceTest, AReadingsBoxShowingItsTextIsSetWhenEditedByHand) {
  auto& w = ui::Forms::get<BareMainWindow>();
  w.load();
  auto* box = MainWidget<QLineEdit>(MainCtl::txtConductivity);
  ASSERT_NE(box, nullptr);
  readings::SetText(readings::Reading::Conductivity, QString());
  EXPECT_TRUE(readings::ShowsAsSet(readings::Reading::Conductivity, QString()));
  box->insert("5");
  box->backspace();
  ASSERT_TRUE(box->text().isEmpty());
  ASSERT_TRUE(box->isModified());
  EXPECT_FALSE(readings::ShowsAsSet(readings::Reading::Conductivity, QString()));
  readings::SetText(readings::Reading::Conductivity, QString());
  EXPECT_FALSE(box->isModified());
  EXPECT_FALSE(box->isUndoAvailable());
  EXPECT_TRUE(readings::ShowsAsSet(readings::Reading::Conductivity, QString()));
}

}  // namespace
