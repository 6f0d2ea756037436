// The hand-over through which a calibration saves its new constants: saved at once when all
// are in range, the editor opened for correction otherwise, and an editor already open
// taking the caller's new values without writing older ones over them.
#include <QCheckBox>
#include <QDir>
#include <QFile>

#include "calibration/ConstantsEditor.h"
#include "state/calibration/HandOver.h"
#include "state/calibration/InstrumentConstants.h"
#include "calibration/frmCalibration.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "support/MainWindowFixture.h"

namespace {

class HandOverTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    IC = DefaultConstants();
    main = &ui::Forms::get<BareMainWindow>();
    main->ctl<QCheckBox>("ChkCVp")->setChecked(true);
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
  static frmCalibration* editor() { return ui::Forms::loaded<frmCalibration>(); }
  float stored(int k) const { return ReadConstantsFile(ICFilePath()).values.at(size_t(k - 1)); }
  int checkBoxes() const {
    int n = 0;
    for (const auto& p : op->asked()) n += p.title == kConstantsCheckTitle;
    return n;
  }
  BareMainWindow* main = nullptr;
};

TEST_F(HandOverTest, InRangeTheFileTakesTheCallersValuesAtOnce) {
  IC(41) = 1.1f;
  IC(42) = -0.25f;
  HandOverConstants();
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(stored(41), 1.1f);
  EXPECT_EQ(stored(42), -0.25f);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_FALSE(main->ctl<QCheckBox>("ChkCVp")->isChecked());
}

TEST_F(HandOverTest, OutOfRangeTheCheckIsToldTwiceAndTheEditorStaysOpen) {
  IC(41) = 1.1f;
  IC(170) = 5;  // not the caller's constant
  HandOverConstants();
  EXPECT_EQ(checkBoxes(), 2);
  ASSERT_NE(editor(), nullptr);
  EXPECT_FALSE(editor()->isHidden());
  EXPECT_TRUE(editor()->chkICErrors()->isChecked());
  EXPECT_FALSE(QFile::exists(ICFilePath()));
  EXPECT_TRUE(main->ctl<QCheckBox>("ChkCVp")->isChecked());
  // Cancel leaves the new values in IC only.
  ui::press(editor()->cmdCancel());
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(IC(41), 1.1f);
  EXPECT_FALSE(QFile::exists(ICFilePath()));
}

TEST_F(HandOverTest, AnEditorAlreadyOpenTakesTheNewValuesAndKeepsTheOperatorsEdits) {
  IC(170) = 5;
  HandOverConstants();
  frmCalibration* open = editor();
  ASSERT_NE(open, nullptr);
  // The operator corrects the constant outside its range in the open editor...
  open->List1()->clearSelection();
  for (int r = 0; r < open->List1()->count(); ++r)
    if (RowIndex(open->List1()->item(r)->text()) == 170) open->List1()->item(r)->setSelected(true);
  op->answer(prompts::OK);
  ui::press(open->cmdDefault());
  // ...while another calibration hands over new values.
  IC(41) = 1.2f;
  op->clear();
  HandOverConstants();
  EXPECT_EQ(editor(), open) << "the same editor, left open for the operator's Save";
  EXPECT_TRUE(op->asked().empty()) << "all in range now";
  EXPECT_EQ(open->workValue(41), 1.2f);
  EXPECT_EQ(open->workValue(170), 0.375f) << "the operator's correction stays";
  EXPECT_FALSE(QFile::exists(ICFilePath())) << "nothing written behind the operator's back";
  EXPECT_EQ(IC(41), 1.2f) << "nor the caller's value lost";
  ui::press(open->cmdSave());
  EXPECT_EQ(stored(41), 1.2f);
  EXPECT_EQ(stored(170), 0.375f);
  EXPECT_EQ(editor(), nullptr);
}

TEST_F(HandOverTest, ASaveThatCannotWriteShowsTheEditorWithTheValues) {
  ASSERT_TRUE(QDir().mkpath(ICFilePath()));
  IC(41) = 1.1f;
  expectReports(1);
  HandOverConstants();
  ASSERT_NE(editor(), nullptr);
  EXPECT_FALSE(editor()->isHidden());
  EXPECT_EQ(editor()->workValue(41), 1.1f);
  EXPECT_EQ(IC(41), 1.1f);
}

}  // namespace
