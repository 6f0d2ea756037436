// Tools > "Define material" of the main window.
#include <gtest/gtest.h>

#include <QAction>

#include "database/materials/frmNewMaterial.h"
#include "support/MainWindowFixture.h"

namespace {

// Triggers the material menu item twice and looks up the loaded form each time, to show that one
// modeless editor is created on first use and then kept.
class DefineMaterialMenu : public MainWindowTest {};

TEST_F(DefineMaterialMenu, ShowsTheEditorNotModalLoadingItOnce) {
  frmExpProt& main = startMain();
  QAction* item = main.menu("mnuTDefineMaterial");
  ASSERT_TRUE(item->isEnabled());
  EXPECT_EQ(ui::Forms::loaded<frmNewMaterial>(), nullptr);
  item->trigger();
  frmNewMaterial* editor = ui::Forms::loaded<frmNewMaterial>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_FALSE(editor->isModal());
  EXPECT_EQ(editor->caption(), "New Material");
  // Comparing pointers catches a second window, which a visibility check would not.
  item->trigger();
  EXPECT_EQ(ui::Forms::loaded<frmNewMaterial>(), editor);
}

}  // namespace
