// The motor window on the simulated motion controller: bring-up, the commands it sends,
// completion, the gap requests, the stirrer and valve, the Test menu and its rights.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "devices/motion/MotionState.h"
#include "devices/motion/MotorTestSupport.h"
#include "platform/Events.h"

namespace {

// The first part drives up and loads the position as 138224. The second runs down fast to 10000,
// then slowly towards -50000 to meet the stop, and loads 0 there. The third goes to the target:
// 15.000 mm less the 0.050 mm at count 0, at about 0.0001588 mm per count, is 94144. It first
// overshoots to 97292, about 0.5 mm higher, so that the final approach is downwards.
const QByteArray kFirstMoveToMax =
    "AX VL25000 MR138224 GO LP138224  AX VL25000 MA10000 GO VL5000 MA-50000 GO LP0  "
    "AX PA VL25000 AC25000 MA97292 GO MA94144 GO ; ID;";

QStringList Texts(const std::vector<prompts::Prompt>& asked) {
  QStringList out;
  for (const auto& p : asked) out << p.text;
  return out;
}

}  // namespace

using MotorWindowTest = MotorTest;

TEST_F(MotorWindowTest, BringUpFindsTheCardOnTheFirstNameAndReportsIt) {
  // The main window is opened first because its panel receives the report made while the motor
  // window loads.
  main();
  frmMotor& m = w();
  EXPECT_EQ(m.caption(), "Motor Control");
  // The first name answers, so the second must not be requested.
  EXPECT_EQ(board->handleRequests, std::vector<QString>{"OmsPci1"});
  EXPECT_NE(OmsHandle, 0);
  EXPECT_EQ(MotorControlStatus(), 2);
  EXPECT_EQ(main().panel->text(), "Motor control card " + board->identity.left(32) + " tests OK");
  EXPECT_TRUE(m.optGap(GapRequestMode::NoOp)->isChecked());
  EXPECT_EQ(m.lblGapNow()->text(), "?");
  EXPECT_EQ(m.graGauge()->colourIndex(), 12);
  EXPECT_EQ(m.chkGapMoveComplete()->property("Tag").toString(), "9");
  EXPECT_FALSE(m.DisplayTimer()->enabled());
  // GapScale is the millimetres per count, which is why the position checks in these tests use
  // IC(38) as their tolerance: one count.
  EXPECT_FLOAT_EQ(m.gap.GapScale, IC(38));
  EXPECT_FALSE(m.menu("mnuTest")->isVisible());  // nobody with the rights is logged in
  // Beside the main window, at the top of the screen.
  EXPECT_EQ(ui::twipsGeometry(&m).width(), 2280);
  EXPECT_TRUE(sent().empty());
}

TEST_F(MotorWindowTest, NoCardFoundTriesBothNamesAndSendsNothingAfterwards) {
  board->present = false;
  main();
  frmMotor& m = w();
  EXPECT_EQ(board->handleRequests, (std::vector<QString>{"OmsPci1", "OmsPcx1"}));
  EXPECT_EQ(MotorControlStatus(), -1);
  EXPECT_EQ(main().panel->text(), "Motor Control card was not found!");
  EXPECT_EQ(OmsHandle, 0);
  // The request still unticks the completion box, but no timer runs that could tick it again. Code
  // that waits on the box without a card needs a time limit of its own.
  m.optGap(GapRequestMode::Max)->setChecked(true);
  EXPECT_FALSE(complete());
  EXPECT_FALSE(m.DisplayTimer()->enabled());
  // Forget Gap Position raises the status from -1 to 2 all the same.
  m.mnuTForgetGap_Click();
  EXPECT_EQ(MotorControlStatus(), 2);
}

TEST_F(MotorWindowTest, TheSecondNameIsTriedWhenTheFirstGivesNoReply) {
  board->deviceName = "OmsPcx1";
  w();
  EXPECT_EQ(board->handleRequests, (std::vector<QString>{"OmsPci1", "OmsPcx1"}));
  EXPECT_EQ(MotorControlStatus(), 2);
  EXPECT_EQ(OmsHandle, sim::SimMotion::kHandle);
}

TEST_F(MotorWindowTest, TheFirstMoveHomesReferencesAndEndsAtMaxWithinTheGridLoopsLimit) {
  frmMotor& m = w();
  const qint64 start = clk::ElapsedMs();
  m.optGap(GapRequestMode::Max)->setChecked(true);
  EXPECT_EQ(sent(), std::vector<QByteArray>{kFirstMoveToMax});
  EXPECT_FALSE(complete());
  // Both states are 1 while homing and referencing are under way and turn to -1 when the move has
  // ended. The status rises from 2 to 3 and the gauge colour goes from 12 to 10 at the same point,
  // not when the command is sent.
  EXPECT_EQ(m.GapHomeState, 1);
  EXPECT_EQ(m.GapStopState, 1);
  EXPECT_TRUE(m.DisplayTimer()->enabled());
  ASSERT_TRUE(waitComplete());
  EXPECT_LT(clk::ElapsedMs() - start, 45000);
  EXPECT_EQ(m.GapHomeState, -1);
  EXPECT_EQ(m.GapStopState, -1);
  EXPECT_EQ(MotorControlStatus(), 3);
  EXPECT_EQ(m.graGauge()->colourIndex(), 10);
  EXPECT_FALSE(m.DisplayTimer()->enabled());
  EXPECT_NEAR(board->gapMm(), 15.0, IC(38));
  EXPECT_EQ(m.lblGapNow()->text(), "15.000");
  EXPECT_EQ(m.ctl<QLineEdit>("txtActualPos")->text(), "94144");
  EXPECT_EQ(m.ctl<QLineEdit>("txtStatus")->text(), "0   1");
  EXPECT_EQ(m.optGap(GapRequestMode::Max)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_TRUE(board->unknownTokens.empty());
}

// The list starts with the first move because referencedAtMax() makes it. Min lies below Max, so
// it is reached directly at (1.5 - 0.05) / 0.0001588 = 9131. Stop finds the stop again, loads 0,
// and then has to rise to 1574 (0.3 mm), so it overshoots to 4723 first. Stir speed 7 becomes a
// jog of -70000 on the other axis.
TEST_F(MotorWindowTest, SendsTheComposedCommandsExactly) {
  referencedAtMax();
  gUserPriviledges = 16;
  frmMotor& m = w();
  m.optGap(GapRequestMode::Min)->setChecked(true);
  ASSERT_TRUE(waitComplete());
  m.optGap(GapRequestMode::Stop)->setChecked(true);
  ASSERT_TRUE(waitComplete());
  m.menu("mnuTMoveIn")->trigger();
  m.menu("mnuTMoveOut")->trigger();
  float speed = 7;
  m.Stir("On", speed);
  speed = 0;
  m.Stir("Off", speed);
  const std::vector<QByteArray> expected = {
      kFirstMoveToMax,
      "AX PA VL25000 AC25000 MA9131 GO; ID;",
      "AX VL25000 MA10000 GO VL5000 MA-50000 GO LP0  AX PA VL25000 AC25000 MA4723 GO MA1574 GO ; ID;",
      "AX VL1000 MR-1000 GO ID",
      "AX VL1000 MR1000 GO ID",
      "PA AY AC12000 JG-70000;",
      "PA AY AC30000 ST;",
  };
  EXPECT_EQ(sent(), expected);
  EXPECT_EQ(board->stirrerVelocity(), 0);
  EXPECT_TRUE(board->unknownTokens.empty());
}

TEST_F(MotorWindowTest, HomeLeavesTheAxisHomedOnly) {
  referencedAtMax();
  frmMotor& m = w();
  m.optGap(GapRequestMode::Home)->setChecked(true);
  // Count 125630 is 20.0 mm. It lies below the 138224 just loaded, so the move needs no overshoot.
  EXPECT_EQ(lastSent(), "AX VL25000 MR138224 GO LP138224  AX PA VL25000 AC25000 MA125630 GO; ID;");
  ASSERT_TRUE(waitComplete());
  EXPECT_EQ(m.GapHomeState, -1);
  // Homing loads a new position without touching the stop, so the stop reference is lost. The
  // status falls back to 2 and the gauge takes colour 14, between unreferenced 12 and referenced
  // 10.
  EXPECT_EQ(m.GapStopState, 0);
  EXPECT_EQ(m.graGauge()->colourIndex(), 14);
  EXPECT_EQ(MotorControlStatus(), 2);
}

TEST_F(MotorWindowTest, ARequestForTheCurrentCountTicksUnticksAndWaitsForTheBoard) {
  referencedAtMax();
  frmMotor& m = w();
  std::vector<bool> seen;
  // The connection is made after the first move, so its toggles are not in the list.
  QObject::connect(m.chkGapMoveComplete(), &QCheckBox::toggled, [&](bool on) { seen.push_back(on); });
  // Max is already checked and checking it again would emit nothing. Selecting No Op first makes
  // the next line a real change.
  m.optGap(GapRequestMode::NoOp)->setChecked(true);
  m.optGap(GapRequestMode::Max)->setChecked(true);
  EXPECT_EQ(lastSent(), " ID;");
  // Already ticked: the tick of an equal count changes nothing; the untick waits for the board.
  EXPECT_EQ(seen, std::vector<bool>{false});
  ASSERT_TRUE(waitComplete());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(MotorWindowTest, TheGridLoopWritesTheGapAndPressesGo) {
  referencedAtMax();
  frmMotor& m = w();
  m.cmbGapDesired()->setEditText(" 5.25");
  ui::press(m.ctl<QPushButton>("cmdGo"));
  // Go unticks the box before it returns. A loop that presses Go and then waits for the tick
  // cannot mistake the previous move's tick for its own.
  EXPECT_FALSE(complete());
  ASSERT_TRUE(waitComplete());
  EXPECT_NEAR(board->gapMm(), 5.25, IC(38));
  EXPECT_EQ(m.lblGapNow()->text(), "05.250");
  EXPECT_EQ(m.chkGapMoveComplete()->property("Tag").toString(), "8");
}

TEST_F(MotorWindowTest, AGapNumberChoiceMovesOnceAndThenSendsOnlyTheEnd) {
  referencedAtMax();
  frmMotor& m = w();
  {
    // The guard keeps the window from reacting while the lists are refilled. Its scope ends before
    // the selection below, which must be handled.
    ui::InitGuard quiet(&m);
    m.cmbGapNoDesired()->clear();
    m.cmbGapNoDesired()->addItems({"*", "1", "2"});
    m.cmbGapDesired()->clear();
    m.cmbGapDesired()->addItems({"02.000", "04.000"});
  }
  const size_t before = sent().size();
  // Index 0 is "*", so index 2 is gap number 2 and takes the second entry, 04.000: (4.0 - 0.05) /
  // 0.0001588 = 24874. A second request for the same count follows and sends only the end command.
  m.cmbGapNoDesired()->setCurrentIndex(2);
  ASSERT_EQ(sent().size(), before + 2);
  EXPECT_EQ(sent()[before], "AX PA VL25000 AC25000 MA24874 GO; ID;");
  EXPECT_EQ(sent()[before + 1], " ID;");
  EXPECT_TRUE(m.optGap(GapRequestMode::Number)->isChecked());
  ASSERT_TRUE(waitComplete());
  EXPECT_NEAR(board->gapMm(), 4.0, IC(38));
}

TEST_F(MotorWindowTest, ATargetThatIsNoNumberOrOutsideTheTravelIsRefusedAndNothingIsSent) {
  referencedAtMax();
  frmMotor& m = w();
  const size_t before = sent().size();
  // This is a copy taken before the refused requests, so the later comparison shows that they left
  // the count alone.
  const GapAxisState state = m.axis;
  // The list covers text, an empty entry, a gap above the travel, and two below the 0.05 mm of
  // count 0, which would need negative counts.
  for (const char* text : {"abc", "", "25", "0.01", "-3"}) {
    op->clear();
    m.cmbGapDesired()->setEditText(text);
    ui::press(m.ctl<QPushButton>("cmdGo"));
    ASSERT_EQ(op->asked().size(), 1u) << text;
    EXPECT_EQ(op->asked()[0].style, prompts::Exclamation);
    EXPECT_TRUE(op->asked()[0].text.contains("The gap was not moved.")) << text;
    // A refused request leaves the box ticked, so a caller waiting for completion goes on at once.
    EXPECT_TRUE(complete()) << text;
  }
  EXPECT_EQ(sent().size(), before);
  EXPECT_EQ(m.axis.GapCountNow, state.GapCountNow);
  EXPECT_EQ(m.GapHomeState, -1);
  EXPECT_EQ(m.GapStopState, -1);
  // The scroll bar moves the gap while No Op is selected; its 0 mm lies below the stop.
  op->clear();
  m.optGap(GapRequestMode::NoOp)->setChecked(true);
  // The bar counts thousandths of a millimetre: 100 is 0.1 mm, and (0.1 - 0.05) / 0.0001588 gives
  // count 315. Value 0 would need about -315 and is refused with one prompt.
  m.HScroll1()->setValue(100);
  EXPECT_EQ(lastSent(), "AX PA VL25000 AC25000 MA315 GO; ID;");
  EXPECT_TRUE(m.optGap(GapRequestMode::NoOp)->isChecked());
  m.HScroll1()->setValue(0);
  EXPECT_EQ(sent().size(), before + 1);
  EXPECT_EQ(Texts(op->asked()).size(), 1);
}

TEST_F(MotorWindowTest, StatusBit3EndsTheWaitOnceAndShowsTheStatusByte) {
  board->faults.errorAtDone = true;
  frmMotor& m = w();
  int ticks = 0;
  // Adding the bool counts ticks only and ignores unticks, so a second completion of the same move
  // would show up as 2.
  QObject::connect(m.chkGapMoveComplete(), &QCheckBox::toggled, [&](bool on) { ticks += on; });
  m.optGap(GapRequestMode::Max)->setChecked(true);
  ASSERT_TRUE(waitComplete());
  EXPECT_EQ(ticks, 1);
  ASSERT_EQ(op->asked().size(), 1u);
  // Bit 3 has the value 8, and the box shows the status byte as a plain number.
  EXPECT_EQ(op->asked()[0].text, "8");
  EXPECT_EQ(op->asked()[0].style, prompts::OKOnly);
  EXPECT_FALSE(m.DisplayTimer()->enabled());
}

TEST_F(MotorWindowTest, InDemoModeNothingReachesTheBoard) {
  // The option must be set before w(), because loading the window is what requests the handle.
  // Status 3 is high enough for stirring, so only demo mode can hold the commands back here.
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  SetMotorControlStatus(3);
  frmMotor& m = w();
  EXPECT_TRUE(board->handleRequests.empty());
  EXPECT_EQ(MotorControlStatus(), 3);
  m.SendCmd("AX VL1000 MR1000 GO ID");
  float speed = 7;
  m.Stir("On", speed);
  EXPECT_TRUE(board->log.empty());
  EXPECT_FALSE(m.DisplayTimer()->enabled());
}

TEST_F(MotorWindowTest, TheStirrerIsSentOnlyAboveStatus1AndShownInTheDebugBox) {
  frmMotor& m = w();
  gUserPriviledges = 32;
  m.menu("mnuTDMB")->trigger();
  ASSERT_TRUE(m.debugBoxes());
  SetMotorControlStatus(1);
  float speed = 7;
  m.Stir("On", speed);
  EXPECT_TRUE(sent().empty());
  SetMotorControlStatus(2);
  // The mode is compared with its case: "on" matches nothing and yields an empty command. The
  // first of the two boxes comes from the call at status 1, which shows its command without
  // sending it.
  m.Stir("on", speed);
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].text, "PA AY AC12000 JG-70000;");
  EXPECT_EQ(op->asked()[0].title, "Set Stir speed");
  EXPECT_EQ(op->asked()[1].text, "");
  // The empty command still goes to SendCmd.
  EXPECT_EQ(sent(), std::vector<QByteArray>{""});
}

TEST_F(MotorWindowTest, TheDebugBoxShowsTheGapRequest) {
  frmMotor& m = w();
  gUserPriviledges = 16;
  m.menu("mnuTDMB")->trigger();
  m.optGap(GapRequestMode::Min)->setChecked(true);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "Set gap info");
  // The count is still 0 because no move has been made. The text ends before the "ID;" that is
  // added for sending, and 12280 is the 0.5 mm overshoot above 9131.
  EXPECT_EQ(op->asked()[0].text,
            "Mode = 2\nGapNew = 1.5\nGapCountNow = 0\nGapCountTarget = 9131\n"
            "AX VL25000 MR138224 GO LP138224  AX VL25000 MA10000 GO VL5000 MA-50000 GO LP0  "
            "AX PA VL25000 AC25000 MA12280 GO MA9131 GO ;");
}

TEST_F(MotorWindowTest, TheSpeedMenuSetsTheVelocitiesOfTheNextMoves) {
  frmMotor& m = w();
  gUserPriviledges = 16;
  m.menu("mnuTMS(0)")->trigger();
  EXPECT_EQ(m.gap.GapVelocity, 250);
  // The slow velocity is about a fifth of the fast one: 10000 for 50000, but 49 and not 50 for
  // 250. The acceleration stays at 25000.
  EXPECT_EQ(m.gap.GapSlowVelocity, 49);
  EXPECT_EQ(m.gap.GapAcceleration, 25000);
  m.menu("mnuTMS(12)")->trigger();
  EXPECT_EQ(m.gap.GapVelocity, 50000);
  EXPECT_EQ(m.gap.GapSlowVelocity, 10000);
  // Exactly one speed item may be ticked, so choosing item 12 has to untick item 0.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(m.menu(QString("mnuTMS(%1)").arg(i))->isChecked(), i == 12) << i;
  m.optGap(GapRequestMode::Max)->setChecked(true);
  EXPECT_TRUE(lastSent().startsWith("AX VL50000 MR138224 GO LP138224  AX VL50000 MA10000 GO VL10000 MA-50000"));
}

TEST_F(MotorWindowTest, TheTestMenuFollowsTheRightsAndEachItemChecksThem) {
  frmMotor& m = w();
  struct {
    int32_t rights;
    bool shown;
    int height;
  } const cases[] = {{0, false, 5400}, {7, false, 5400}, {16, true, 5700}, {32, true, 5400}, {48, true, 5700}};
  // Either 16 or 32 shows the menu, but only 16 adds the extra height, alone or within 48. The
  // lower bits in 7 give neither. configureForm() is called after each change of rights so that
  // the window takes them up.
  for (const auto& c : cases) {
    gUserPriviledges = c.rights;
    m.configureForm();
    EXPECT_EQ(m.menu("mnuTest")->isVisible(), c.shown) << c.rights;
    EXPECT_EQ(ui::twipsGeometry(&m).height(), c.height) << c.rights;
  }
  gUserPriviledges = 7;
  // The board calls are counted, not just the commands sent, so even a query by a refused item
  // would be noticed.
  const size_t calls = board->log.size();
  for (const char* item : {"mnuTInformation", "mnuTPassive", "mnuTDMB", "mnuTForgetGap", "mnuTMS(0)", "mnuTMoveOut",
                           "mnuTMoveIn", "mnuTCalibrateCompliance", "mnuCMinimumGap"}) {
    op->clear();
    m.menu(item)->trigger();
    ASSERT_EQ(op->asked().size(), 1u) << item;
    EXPECT_EQ(op->asked()[0].text, "The Test menu of the motor control is for Service and Administrator users only.");
  }
  EXPECT_EQ(board->log.size(), calls);
  EXPECT_FALSE(m.debugBoxes());
  EXPECT_EQ(m.gap.GapVelocity, 25000);
}

TEST_F(MotorWindowTest, InformationAndPassiveTestShowTheBoardsReplies) {
  frmMotor& m = w();
  gUserPriviledges = 16;
  m.menu("mnuTInformation")->trigger();
  m.menu("mnuTPassive")->trigger();
  const QStringList texts = Texts(op->asked());
  // Each item shows two boxes, and each begins with the board's identity.
  ASSERT_EQ(texts.size(), 4);
  EXPECT_EQ(texts[0], board->identity);
  EXPECT_TRUE(texts[1].startsWith(board->driverVersion));
  EXPECT_EQ(texts[2], board->identity);
  EXPECT_EQ(texts[3], " Motor Control Board PCIX is responding to commands");
  EXPECT_EQ(op->asked()[3].title, "Passive Test");
}

TEST_F(MotorWindowTest, WithoutABoardThePassiveTestSaysSoAndCallsNoClosedHandle) {
  board->present = false;
  frmMotor& m = w();
  gUserPriviledges = 16;
  // Looking for the card has already called the board, so the log is cleared to leave only what
  // the passive test does.
  board->log.clear();
  m.menu("mnuTPassive")->trigger();
  const QStringList texts = Texts(op->asked());
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[1], " No response from Board");
  EXPECT_TRUE(board->log.empty());
}

TEST_F(MotorWindowTest, ExitOpensTheReferencedGapAndClosesTheHandle) {
  referencedAtMax();
  frmMotor& m = w();
  ui::press(m.ctl<QPushButton>("cmdClose"));
  // Count 131927 is 21.0 mm. It lies above Max, so the move overshoots to 135076 first. It goes
  // out before the handle is closed.
  EXPECT_EQ(lastSent(), "AX PA VL25000 AC25000 MA135076 GO MA131927 GO ; ID;");
  EXPECT_FALSE(board->handleOpen());
  EXPECT_EQ(OmsHandle, 0);
}

TEST_F(MotorWindowTest, TheValveIsComposedTimedAndNotSent) {
  frmMotor& m = w();
  auto* done = m.ctl<QCheckBox>("chkValveMoveComplete");
  const qint64 start = clk::ElapsedMs();
  m.optValve(1)->setChecked(true);
  // The time is read right after setChecked(), so the wait for the valve runs inside the handler
  // and the box is ticked by the time it returns.
  EXPECT_GE(clk::ElapsedMs() - start, 3333);
  EXPECT_TRUE(done->isChecked());
  EXPECT_EQ(m.ValveHomeState, -1);
  EXPECT_EQ(m.ValveCountNow, 7200);
  EXPECT_TRUE(sent().empty());
  // Neutral homes again.
  m.optValve(2)->setChecked(true);
  EXPECT_EQ(m.ValveCountNow, 3600);
  EXPECT_EQ(m.ValveHomeState, -1);
}

TEST_F(MotorWindowTest, TheBacklashBoxTakesNumbersOnly) {
  frmMotor& m = w();
  op->answerText("0.25");
  m.FraGapControl_DblClick();
  EXPECT_FLOAT_EQ(m.gap.GapBacklash, 0.25f);
  op->answerText("half a mm");
  m.FraGapControl_DblClick();
  EXPECT_FLOAT_EQ(m.gap.GapBacklash, 0.25f);
  EXPECT_EQ(op->asked().back().style, prompts::Exclamation);
  // An empty answer counts as 0 and is accepted, unlike text, which keeps the old value. The
  // backlash is the overshoot of upward moves, so 0 makes the overshoot vanish.
  op->answerText("");
  m.FraGapControl_DblClick();
  EXPECT_FLOAT_EQ(m.gap.GapBacklash, 0.0f);
}

TEST_F(MotorWindowTest, TheGapLabelTogglesTheWindowsSize) {
  frmMotor& m = w();
  m.lblGapNow_DblClick();
  EXPECT_EQ(ui::twipsGeometry(&m).width(), 4500);
  EXPECT_EQ(ui::twipsGeometry(&m).height(), 6495);
  m.lblGapNow_DblClick();
  EXPECT_EQ(ui::twipsGeometry(&m).width(), 2280);
}

TEST_F(MotorWindowTest, TheMainWindowsSideLoadsShowsAndClosesTheWindow) {
  main();
  StartMotorControl();
  ASSERT_TRUE(ui::Forms::isLoaded<frmMotor>());
  EXPECT_TRUE(main().menu("mnuVMotorControl")->isEnabled());
  gUserPriviledges = 16;
  // The argument is the state being left: false shows the window and ticks the menu item, true
  // hides it.
  ToggleMotorControlWindow(false);
  EXPECT_TRUE(main().menu("mnuVMotorControl")->isChecked());
  EXPECT_TRUE(w().isVisible());
  EXPECT_TRUE(w().menu("mnuTest")->isVisible());
  ui::press(w().ctl<QPushButton>("cmdClose2"));
  EXPECT_FALSE(main().menu("mnuVMotorControl")->isChecked());
  ToggleMotorControlWindow(true);
  EXPECT_FALSE(w().isVisible());
  CloseMotorControl();
  // The gap was never referenced in this test, so closing sends no opening move, only the
  // stirrer's stop.
  EXPECT_EQ(sent(), std::vector<QByteArray>{"PA AY AC30000 ST;"});
  EXPECT_FALSE(board->handleOpen());
}

TEST_F(MotorWindowTest, InDemoModeTheStartUpLoadsNoMotorWindow) {
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  StartMotorControl();
  EXPECT_FALSE(ui::Forms::isLoaded<frmMotor>());
}

TEST_F(MotorWindowTest, ForgetGapMakesTheNextMoveHomeAndReferenceAgain) {
  referencedAtMax();
  frmMotor& m = w();
  m.mnuTForgetGap_Click();
  EXPECT_EQ(m.graGauge()->colourIndex(), 12);
  EXPECT_EQ(MotorControlStatus(), 2);
  m.optGap(GapRequestMode::Min)->setChecked(true);
  // Forgetting drops the homing, the stop reference and the count together. The command is
  // therefore the full first move again, with the overshoot to 12280, and not the direct move to
  // 9131 that follows a referenced Max.
  EXPECT_EQ(lastSent(),
            "AX VL25000 MR138224 GO LP138224  AX VL25000 MA10000 GO VL5000 MA-50000 GO LP0  "
            "AX PA VL25000 AC25000 MA12280 GO MA9131 GO ; ID;");
  ASSERT_TRUE(waitComplete());
  EXPECT_EQ(MotorControlStatus(), 3);
  EXPECT_NEAR(board->gapMm(), 1.5, IC(38));
}

namespace {
// A board whose position reply carries no number.
class GarbledPosition : public sim::SimMotion {
 public:
  void SendAndGetString(int32_t handle, const QByteArray& command, motion::ReplyBuffer& reply) override {
    // The base class handles every command first, so the simulation keeps running normally and
    // only the position reply is replaced.
    SimMotion::SendAndGetString(handle, command, reply);
    if (command == "axrp") {
      // The buffer is emptied before the "?" is written. Digits left from the real reply could
      // otherwise still be read as a position.
      reply = motion::EmptyReply();
      reply[0] = '?';
    }
  }
};
}  // namespace

TEST_F(MotorWindowTest, APositionReplyWithoutANumberShowsTheGapAtCount0) {
  // The replacement goes in before w() loads the window and opens the handle. The fixture's board
  // pointer is changed too, so that the helpers look at the same board.
  board = std::make_shared<GarbledPosition>();
  motion::Install(board);
  frmMotor& m = w();
  m.optGap(GapRequestMode::Max)->setChecked(true);
  ASSERT_TRUE(waitComplete());
  EXPECT_EQ(m.ctl<QLineEdit>("txtActualPos")->text(), "?");
  // Without a number the count is taken as 0, which is 0.30 - 0.25 = 0.05 mm and not a gap of
  // zero. The move itself still completes.
  EXPECT_EQ(m.lblGapNow()->text(), "00.050");
  EXPECT_NEAR(m.graGauge()->gap(), 0.05, 1e-6);
}
