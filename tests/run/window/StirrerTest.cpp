// The stirrer button and its speed list over the simulated motion controller.
#include "run/control/RunTestSupport.h"

#include "state/calibration/ConstantsTable.h"
#include "state/calibration/InstrumentConstants.h"
#include "devices/motion/frmMotor.h"
#include "platform/MotionLibrary.h"
#include "sim/SimMotion.h"

namespace {

class StirrerTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    board = std::make_shared<sim::SimMotion>();
    motion::Install(board);
    gComponentStatus[ComponentIndex::MotorControl] = 2;
    ui::Forms::get<frmMotor>();
    button("cmdStir")->setEnabled(true);  // an instrument with its stirrer
  }
  // Undoes SetUp backwards: the windows go while the simulated controller is still installed, and
  // the base fixture comes last.
  void TearDown() override {
    ui::Forms::unloadAll();
    motion::Install(nullptr);
    RunControlTest::TearDown();
  }
  // Selects the entry whose text matches exactly. Without a match value(0) is a null pointer, so
  // no item becomes current.
  void chooseSpeed(const QString& text) {
    auto* list = w().ctl<QListWidget>("lstStirSpeed");
    list->setCurrentItem(list->findItems(text, Qt::MatchExactly).value(0));
  }
  // Searches the whole list of commands, not just the latest, so a check that something was not
  // sent must come before the step that sends it.
  bool sent(const QByteArray& command) const {
    const auto all = board->commands();
    return std::find(all.begin(), all.end(), command) != all.end();
  }
  std::shared_ptr<sim::SimMotion> board;
};

// The speed reaches the command multiplied by 10000: 10 gives JG-100000 and 13 gives JG-130000.
// Before the button is pressed the choice only changes run::StirSpeed, and the press then sends
// the kept speed.
TEST_F(StirrerTest, ASpeedChosenWhileStirringIsSentAtOnceWhileOffItIsOnlyKept) {
  chooseSpeed("10");
  EXPECT_FLOAT_EQ(run::StirSpeed, 10);
  EXPECT_FALSE(sent("PA AY AC12000 JG-100000;"));
  ui::press(button("cmdStir"));
  EXPECT_EQ(button("cmdStir")->property("Tag").toString(), "On");
  EXPECT_TRUE(sent("PA AY AC12000 JG-100000;"));
  chooseSpeed("13");
  EXPECT_TRUE(sent("PA AY AC12000 JG-130000;"));
  EXPECT_EQ(w().ctl<QListWidget>("lstStirSpeed")->property("Tag").toString(), "13");
  ui::press(button("cmdStir"));
  EXPECT_EQ(button("cmdStir")->property("Tag").toString(), "Off");
  EXPECT_TRUE(sent("PA AY AC30000 ST;"));
}

TEST_F(StirrerTest, WithoutTheMotorWindowTheButtonStaysWhite) {
  ui::Forms::unload<frmMotor>();
  clk::DoEvents();
  ui::press(button("cmdStir"));
  EXPECT_NE(button("cmdStir")->property("Tag").toString(), "On");
  // ASSERT rather than EXPECT, because asked()[0] below may only be read if there is a message.
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("The stirrer is not available"));
}

TEST_F(StirrerTest, ReadingTogglesGoToManualAndBack) {
  for (const char* label : {"lblConductivityx", "lblDC"}) {
    const char* boxName = QString(label) == "lblDC" ? "TxtDC" : "txtConductivity";
    QWidget* box = w().ctl<QWidget>(boxName);
    // One side is wrapped in QString so that the texts are compared; two const char pointers would
    // compare addresses.
    label == QString("lblDC") ? run::lblDC_DblClick() : run::lblConductivityx_DblClick();
    EXPECT_EQ(box->property("Tag").toString(), "1") << label;
    label == QString("lblDC") ? run::lblDC_DblClick() : run::lblConductivityx_DblClick();
    EXPECT_EQ(box->property("Tag").toString(), "0") << label;
  }
}

}  // namespace
