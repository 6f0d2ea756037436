/*
 * Runs the motor window: it finds the controller board, turns the operator's gap choices into
 * commands and follows each move to its end. The gap controls lead to SetGap, which has
 * PlanGapMove build the command, takes over the planned state and sends through SendCmd. SendCmd
 * starts the display timer, which polls position and flags until the move ends and then ticks the
 * Complete box; that box's handler turns sent states into completed ones. Form_Load must have run
 * before a request, as it opens the link and resets the axis state.
 */
#include "devices/motion/frmMotor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "devices/motion/MotionState.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/MotionLibrary.h"
#include "platform/Prompts.h"

namespace {

const char* const kTag = "Tag";
// Tried in this order by Form_Load; the first board that answers is used.
const char* const kDeviceNames[] = {"OmsPci1", "OmsPcx1"};

bool DemoMode() { return (gOptionsStartup & OptionBits::Startup::DemoMode) != 0; }

// No leading zero is added: 8 shows as "8", 255 as "FF".
QString HexByte(uint8_t b) { return QString::number(b, 16).toUpper(); }

// Qt widgets draw their text with different palette roles, so all three are set to serve labels,
// option buttons and edit boxes alike.
void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::ButtonText, colour);
  p.setColor(QPalette::Text, colour);
  w->setPalette(p);
}

// The classic check item: the handler sees the mark as it was before the choice and sets it
// itself, so a menu choice and a call of the handler from code do the same.
void KeepMarkForHandler(QAction* item) {
  // Qt flips a checkable item before it emits triggered, and this flips it back. setChecked does
  // not emit triggered, so the slot does not call itself.
  QObject::connect(item, &QAction::triggered, item, [item](bool checked) { item->setChecked(!checked); });
}

}  // namespace

// The controls must exist before wireHandlers looks them up by name.
frmMotor::frmMotor() : Form("frmMotor") {
  setCaption("Motor Control");
  buildWindow();
  setTwipsGeometry(0, 0, 2280, 5400);
  wireHandlers();
  // Focus on the gap lists or the scroll bar selects No Op; the window must not start there.
  ctl<QPushButton>("cmdClose2")->setFocus(Qt::OtherFocusReason);
}

void frmMotor::wireHandlers() {
  ui::onTimer(DisplayTimer(), [this] { DisplayTimer_Timer(); });
  ui::onClick(chkGapMoveComplete(), [this] { chkGapMoveComplete_Click(); });
  ui::onClick(this, "optGap", [this](int i) { optGap_Click(i); });
  ui::onClick(cmbGapDesired(), [this] { cmbGapDesired_Click(); });
  ui::onChange(cmbGapDesired(), [this] { cmbGapDesired_Change(); });
  ui::onClick(cmbGapNoDesired(), [this] { cmbGapNoDesired_Click(); });
  ui::onGotFocus(cmbGapNoDesired(), [this] { cmbGapNoDesired_GotFocus(); });
  ui::onChange(HScroll1(), [this] { HScroll1_Change(); });
  ui::onGotFocus(HScroll1(), [this] { HScroll1_GotFocus(); });
  ui::onClick(ctl<QPushButton>("cmdGo"), [this] { cmdGo_Click(); });
  ui::onDblClick(ctl<QWidget>("FraGapControl"), [this] { FraGapControl_DblClick(); });
  ui::onDblClick(lblGapNow(), [this] { lblGapNow_DblClick(); });
  ui::onClick(ctl<QPushButton>("cmdClose"), [this] { cmdClose_Click(); });
  ui::onClick(ctl<QPushButton>("cmdClose2"), [this] { cmdClose2_Click(); });
  ui::onClick(this, "optValve", [this](int i) { optValve_Click(i); });

  const std::pair<const char*, void (frmMotor::*)()> items[] = {
      {"mnuTInformation", &frmMotor::mnuTInformation_Click},
      {"mnuTPassive", &frmMotor::mnuTPassive_Click},
      {"mnuTDMB", &frmMotor::mnuTDMB_Click},
      {"mnuTForgetGap", &frmMotor::mnuTForgetGapMenu_Click},
      {"mnuTMoveOut", &frmMotor::mnuTMoveOut_Click},
      {"mnuTMoveIn", &frmMotor::mnuTMoveIn_Click},
      {"mnuTCalibrateCompliance", &frmMotor::mnuTCalibrateCompliance_Click},
      {"mnuCMinimumGap", &frmMotor::mnuCMinimumGap_Click},
  };
  for (const auto& [name, handler] : items) {
    QAction* item = menu(name);
    // Connected ahead of the handler, because Qt runs slots in the order of connection and the
    // handler must find the old mark.
    if (item->isCheckable()) KeepMarkForHandler(item);
    ui::onClick(item, [this, handler = handler] { (this->*handler)(); });
  }
  // The speed items are mnuTMS(0) to mnuTMS(12), one for each factor; the index is captured by
  // value for the handler.
  for (int i = 0; i < int(kGapSpeedFactors.size()); ++i) {
    QAction* item = menu(QStringLiteral("mnuTMS(%1)").arg(i));
    KeepMarkForHandler(item);
    ui::onClick(item, [this, i] { mnuTMS_Click(i); });
  }
}

// ---- controls ----

QCheckBox* frmMotor::chkGapMoveComplete() const { return ctl<QCheckBox>("chkGapMoveComplete"); }
QRadioButton* frmMotor::optGap(int index) const { return ctl<QRadioButton>("optGap", index); }
QRadioButton* frmMotor::optValve(int index) const { return ctl<QRadioButton>("optValve", index); }
QComboBox* frmMotor::cmbGapDesired() const { return ctl<QComboBox>("cmbGapDesired"); }
QComboBox* frmMotor::cmbGapNoDesired() const { return ctl<QComboBox>("cmbGapNoDesired"); }
QScrollBar* frmMotor::HScroll1() const { return ctl<QScrollBar>("HScroll1"); }
QLabel* frmMotor::lblGapNow() const { return ctl<QLabel>("lblGapNow"); }
clk::Timer* frmMotor::DisplayTimer() const { return ctl<clk::Timer>("DisplayTimer"); }
// The menu item's tick is itself the setting; there is no separate flag.
bool frmMotor::debugBoxes() const { return menu("mnuTDMB")->isChecked(); }

void frmMotor::setGauge(int paletteIndex) {
  graGauge_->setColourIndex(paletteIndex);
  graGauge_->update();
}

// Checking a button that is already checked is no change in Qt. Callers that may repeat a choice
// therefore go to No Op first.
void frmMotor::selectGap(int index) { optGap(index)->setChecked(true); }

void frmMotor::setDesiredIndex(QComboBox* box, int index) {
  // A typed text leaves no entry chosen: choosing the entry again is a change.
  if (box->currentIndex() == index && index >= 0 && box->currentText() != box->itemText(index)) {
    // The step to -1 stays silent, so only the real choice below is announced.
    QSignalBlocker quiet(box);
    box->setCurrentIndex(-1);
  }
  box->setCurrentIndex(index);
}

// ---- bring-up ----

void frmMotor::Form_Load() {
  // Placed at the right edge of the main window, or at the left of the screen when there is no
  // main window.
  int left = 0;
  if (QWidget* main = MainFrame()) {
    const QRect g = ui::twipsGeometry(main);
    left = g.x() + g.width();
  }
  setTwipsGeometry(left, 0, 2280, ui::twipsGeometry(this).height());
  ui::keepOnScreen(this);
  selectNoOp();
  setCaption("Motor Control");
  DisplayTimer()->setInterval(100);
  DisplayTimer()->setEnabled(false);

  // In demo mode no board is looked for, and the motor status keeps the value it had.
  if (!DemoMode()) {
    motion::MotionLibrary& lib = motion::Current();
    QString identity;
    bool found = false;
    for (const char* name : kDeviceNames) {
      OmsHandle = lib.GetOmsHandle(QString::fromLatin1(name));
      motion::ReplyBuffer reply = motion::EmptyReply();
      // A board counts as present when it answers this query; an empty reply closes the handle and
      // moves on to the next name.
      lib.SendAndGetString(OmsHandle, "WY", reply);
      if (reply[0] == '\0') {
        lib.CloseOmsHandle(OmsHandle);
        // Closed: exit and the Test menu must not use it again.
        OmsHandle = 0;
        continue;
      }
      identity = motion::ReplyText(reply).left(32);
      found = true;
      break;
    }
    if (found) {
      // 2 means the board answered, -1 that none did. SetGap and Stir send only above 1.
      SetMotorControlStatus(2);
      SetMainStatusText("Motor control card " + identity + " tests OK");
    } else {
      SetMotorControlStatus(-1);
      SetMainStatusText("Motor Control card was not found!");
    }
    WaitTicks(18);
    PressInstrumentStatusUpdate();
  }

  gap = GapAxisSettings{};
  // Read once here: a later change of this constant reaches the gap arithmetic at the next load,
  // while IC(1) and IC(29) are read afresh for each request and display.
  gap.GapScale = IC(icx::GapScale);
  // Nothing is known of the axis after a load, so the first gap request begins with the home part.
  axis = GapAxisState{};
  ValveScale = 0.025f;
  ValveVelocity = 2000;
  ValveHomeState = 0;
  ValveCountNow = 0;
  setGauge(12);
  // The tag holds the mode of the last request, here No Op, for chkGapMoveComplete_Click to colour
  // the right button.
  chkGapMoveComplete()->setProperty(kTag, QStringLiteral("9"));
  {
    // Filling the lists changes their text and choice, which is what their handlers react to,
    // hence the guard.
    ui::InitGuard quiet(this);
    cmbGapNoDesired()->clear();
    cmbGapNoDesired()->addItem("1");
    cmbGapDesired()->clear();
    cmbGapDesired()->addItem("10");
  }
  // The Test menu only for the rights of the user logged in now, until the next change.
  configureForm();
}

// Starts from the fewest rights, so nothing stays visible from an earlier user. Service gets the
// Test menu and the taller window, an Administrator without Service only the menu.
void frmMotor::configureForm() {
  menu("mnuTest")->setVisible(false);
  ui::setTwipsHeight(this, 5400);
  if (gUserPriviledges & UserRight::Service) {
    menu("mnuTest")->setVisible(true);
    ui::setTwipsHeight(this, 5700);
  }
  if (gUserPriviledges & UserRight::Administrator) menu("mnuTest")->setVisible(true);
  ui::keepOnScreen(this);
}

// ---- the link ----

void frmMotor::SendCmd(const QString& command) {
  // Leaves before the timer starts, so in demo mode nothing polls a board that was never opened.
  if (DemoMode()) return;
  motion::MotionLibrary& lib = motion::Current();
  // Both flags are cleared before the command goes out. Otherwise the timer could take the end of
  // the previous move for the end of this one.
  lib.ClrDoneFlags(OmsHandle, 1);
  lib.ClrStatusFlags(OmsHandle, 8);
  lib.SendString(OmsHandle, command.toLatin1());
  DisplayTimer()->setEnabled(true);
}

// Polls every 100 ms while a command is under way, and shows the board's own position rather than
// the commanded count.
void frmMotor::DisplayTimer_Timer() {
  motion::MotionLibrary& lib = motion::Current();
  uint8_t status = 0, done = 0;
  lib.GetStatusFlags(OmsHandle, status);
  lib.GetDoneFlags(OmsHandle, done);
  motion::ReplyBuffer reply = motion::EmptyReply();
  lib.SendAndGetString(OmsHandle, "axrp", reply);
  const QString position = motion::ReplyText(reply);
  ctl<QLineEdit>("txtActualPos")->setText(position);
  ctl<QLineEdit>("txtStatus")->setText(HexByte(status) + "   " + HexByte(done));
  // With z = 0.3 mm and scale 0.0001588, a position of 6297 gives 0.3 + 0.99996 and shows as
  // 01.300.
  const float gapMm =
      GapOfCount(ZeroOffsetMm(IC(icx::GapStop), IC(icx::GapCompliance)), gap.GapScale, rt::Val(position));
  lblGapNow()->setText(rt::Format(gapMm, "#00.000"));
  graGauge_->setGap(gapMm);
  // These are the same two bits that SendCmd clears, so either one belongs to the current command.
  if ((status & 8) || (done & 1)) {
    chkGapMoveComplete()->setChecked(true);
    // Stopped before the message box opens, because timers go on firing while a modal box waits
    // and each tick could open another.
    DisplayTimer()->setEnabled(false);
    if (status & 8) prompts::MsgBox(HexByte(status));
  }
}

// Completes the states of the last request when the box is ticked; when it is unticked, only the
// gauge and status are brought up to date.
void frmMotor::chkGapMoveComplete_Click() {
  if (chkGapMoveComplete()->isChecked()) {
    const int index = int(rt::Val(chkGapMoveComplete()->property(kTag).toString()));
    // Modes without an option button of their own colour nothing.
    if (has("optGap", index)) SetTextColour(optGap(index), QColor(0, 128, 0));
    // Only a state that was sent, 1, becomes completed; 0 stays not made.
    if (GapHomeState == 1) GapHomeState = -1;
    if (GapStopState == 1) GapStopState = -1;
  }
  // Status 3 needs both home and stop reference completed. With less than that the board is still
  // usable, so the status is 2.
  if (GapHomeState == -1 && GapStopState == -1) {
    setGauge(10);
    SetMotorControlStatus(3);
  } else if (GapHomeState == -1) {
    setGauge(14);
    SetMotorControlStatus(2);
  } else {
    setGauge(12);
    SetMotorControlStatus(2);
  }
  PressInstrumentStatusUpdate();
}

// With both states at 0 the next gap request homes and finds the stop again. The rights check sits
// in mnuTForgetGapMenu_Click, so code may call this one directly.
void frmMotor::mnuTForgetGap_Click() {
  GapHomeState = 0;
  GapStopState = 0;
  setGauge(12);
  SetMotorControlStatus(2);
  PressInstrumentStatusUpdate();
}

// ---- gap requests ----

void frmMotor::SetGap(int16_t& mode, float& target) {
  QCheckBox* complete = chkGapMoveComplete();
  // Set before the plan, so the tag names this mode even when the request is refused.
  complete->setProperty(kTag, QString::number(mode));
  const GapPlan plan =
      PlanGapMove(mode, target, cmbGapDesired()->currentText(), gap, axis, IC(icx::GapStop), IC(icx::GapCompliance));
  if (plan.refused) {
    prompts::MsgBox(plan.message, prompts::Exclamation, "Motor Control");
    return;
  }
  target = plan.target;

  // Clears the red or green of earlier requests, so that only the present one is marked; red means
  // under way, and the Complete box turns an option button green.
  for (int i = 0; i <= 5; ++i) SetTextColour(optGap(i), Qt::black);
  SetTextColour(ctl<QLabel>("lblNumber"), Qt::black);
  SetTextColour(ctl<QLabel>("lblPosition"), Qt::black);
  if (mode >= 0 && mode <= 5) SetTextColour(optGap(mode), Qt::red);
  if (mode == GapRequestMode::Number) SetTextColour(ctl<QLabel>("lblNumber"), Qt::red);
  if (mode == GapRequestMode::Position) SetTextColour(ctl<QLabel>("lblPosition"), Qt::red);

  // The home and stop parts are under way from here; the move starts at countBefore.
  axis = plan.after;
  GapCountNow = plan.countBefore;
  if (plan.alreadyThere) complete->setChecked(true);
  if (debugBoxes())
    prompts::MsgBox("Mode = " + QString::number(mode) + "\nGapNew = " + rt::CStrSng(target) +
                        "\nGapCountNow = " + QString::number(plan.countBefore) +
                        "\nGapCountTarget = " + QString::number(plan.targetCount) + "\n" + plan.commandBeforeEnd,
                    prompts::Information, "Set gap info");
  GapCountNow = plan.targetCount;
  // Unticked for the new command; the display timer ticks it again at the end. A request that is
  // already at its count still sends the closing " ID;".
  complete->setChecked(false);
  if (MotorControlStatus() > 1) SendCmd(plan.command);
}

void frmMotor::optGap_Click(int index) {
  chkGapMoveComplete()->setProperty(kTag, QString::number(index));
  // No Op, index 9, only sets the tag and moves nothing.
  if (index < 0 || index > 8) return;
  int16_t mode = int16_t(index);
  // A placeholder: for modes 0 to 8 PlanGapMove finds the target itself.
  float target = 0;
  SetGap(mode, target);
}

void frmMotor::cmbGapDesired_Click() {
  // Choosing the same position twice must count as a new choice, so Position is left before it is
  // selected again.
  selectNoOp();
  selectGap(GapRequestMode::Position);
}

void frmMotor::cmbGapDesired_Change() { setDesiredIndex(cmbGapNoDesired(), 0); }

void frmMotor::cmbGapNoDesired_Click() {
  const int k = cmbGapNoDesired()->currentIndex();
  // Entry k of this list belongs to position entry k - 1. Entry 0 has no position and asks for
  // nothing; cmbGapDesired_Change selects it.
  if (k <= 0) return;
  // Must come before the mode is selected, because SetGap reads the target from the position text.
  setDesiredIndex(cmbGapDesired(), k - 1);
  selectGap(GapRequestMode::Number);
}

// Leaves No Op chosen, so that picking any gap option afterwards is a change.
void frmMotor::cmbGapNoDesired_GotFocus() { selectNoOp(); }
void frmMotor::HScroll1_GotFocus() { selectNoOp(); }

void frmMotor::HScroll1_Change() {
  // Reacts only while No Op is chosen, as it is once the bar has the focus; otherwise a change of
  // the bar starts no move.
  if (!optGap(GapRequestMode::NoOp)->isChecked()) return;
  // The bar counts thousandths of a millimetre: 5250 becomes "05.250". The text comes first
  // because Scroll mode takes its target from it.
  cmbGapDesired()->setEditText(rt::Format(HScroll1()->value() / 1000.0, "#00.000"));
  selectGap(GapRequestMode::Scroll);
  // Back to No Op, or the next step of the bar would be stopped by the test above.
  selectNoOp();
}

// Uses Scroll mode to move to whatever the position box holds, and leaves the option buttons
// alone.
void frmMotor::cmdGo_Click() {
  int16_t mode = GapRequestMode::Scroll;
  float target = 0;
  SetGap(mode, target);
}

void frmMotor::FraGapControl_DblClick() {
  const QString answer = prompts::InputBox("What is gap backlash, in mm", {}, "0.5");
  // An empty answer sets the backlash to 0, so opening moves no longer go past the target. A text
  // that is not a number keeps the old value.
  if (answer.trimmed().isEmpty()) {
    gap.GapBacklash = 0;
    return;
  }
  const std::optional<double> mm = GapText(answer);
  if (!mm) {
    prompts::MsgBox("The backlash \"" + answer.trimmed() + "\" is not a number of millimetres. The backlash stays " +
                        rt::Format(gap.GapBacklash, "0.000") + " mm.",
                    prompts::Exclamation, "Motor Control");
    return;
  }
  gap.GapBacklash = float(*mm);
}

void frmMotor::lblGapNow_DblClick() {
  // 3000 lies between the two widths, 2280 and 4500, so each double click switches to the other.
  if (ui::twipsGeometry(this).width() > 3000) {
    ui::setTwipsWidth(this, 2280);
    ui::setTwipsHeight(this, 6000);
  } else {
    ui::setTwipsWidth(this, 4500);
    ui::setTwipsHeight(this, 6500);
  }
  // The window stands beside the main window; the wider size may reach past the screen.
  ui::keepOnScreen(this);
}

void frmMotor::cmdClose_Click() {
  // The gap is opened to its preset, 21 mm by default, only when a stop reference has been sent or
  // completed. This must precede the closing of the handle, which SendCmd needs.
  if (GapStopState != 0) {
    int16_t mode = GapRequestMode::Open;
    float target = 0;
    SetGap(mode, target);
  }
  if (OmsHandle != 0) {
    motion::Current().CloseOmsHandle(OmsHandle);
    // Zero marks the link as closed, so a second call does not close it again.
    OmsHandle = 0;
  }
}

void frmMotor::cmdClose2_Click() {
  // Only minimised: the window and its axis state live on, and ToggleMotorControlWindow restores
  // it.
  showMinimized();
  SetMainMenuChecked(MainMenu::mnuVMotorControl, false);
}

// ---- stirrer and valve ----

void frmMotor::Stir(const QString& mode, float& speed) {
  const QString command = StirCommand(mode, speed);
  if (debugBoxes()) prompts::MsgBox(command, prompts::Information, "Set Stir speed");
  if (MotorControlStatus() > 1) SendCmd(command);
}

void frmMotor::optValve_Click(int index) {
  int16_t degrees = 0;
  switch (index) {
    case 0: degrees = 0; break;
    case 1: degrees = 180; break;
    case 2:
      // Forgetting the home state makes PlanValveMove home the axis before it goes to 90 degrees.
      ValveHomeState = 0;
      degrees = 90;
      break;
    default: return;
  }
  SetValve(degrees);
}

// The valve shares axis Y with the stirrer, so its command is only composed and shown,
// never sent; the window keeps its timing and its Complete box.
void frmMotor::SetValve(int16_t degrees) {
  auto* complete = ctl<QCheckBox>("chkValveMoveComplete");
  ValveVelocity = 2000;
  const ValvePlan plan = PlanValveMove(degrees, ValveHomeState, ValveCountNow, ValveScale, ValveVelocity);
  if (plan.homePart) {
    // 1 for the length of the wait below, then -1, as if the home move had been made.
    ValveHomeState = 1;
    ValveCountNow = 0;
  }
  if (plan.alreadyThere) complete->setChecked(true);
  if (debugBoxes())
    prompts::MsgBox("position = " + QString::number(degrees) + "\nValveCountNow = " + QString::number(ValveCountNow) +
                        "\nValveCountTarget = " + QString::number(plan.count) + "\n" + plan.command,
                    prompts::Information, "Set gap info");
  ValveCountNow = plan.count;
  complete->setChecked(false);
  // No done flag can arrive for a command that is not sent, so a fixed wait stands in for the
  // move.
  WaitTicks(60);
  complete->setChecked(true);
  if (ValveHomeState == 1) ValveHomeState = -1;
}

// ---- the Test menu ----

bool frmMotor::testMenuAllowed() {
  if (gUserPriviledges & (UserRight::Service | UserRight::Administrator)) return true;
  prompts::MsgBox("The Test menu of the motor control is for Service and Administrator users only.",
                  prompts::Exclamation, "Motor Control");
  return false;
}

void frmMotor::mnuTInformation_Click() {
  if (!testMenuAllowed()) return;
  motion::MotionLibrary& lib = motion::Current();
  motion::ReplyBuffer reply = motion::EmptyReply();
  // Without an open board the reply stays empty and so do both boxes.
  if (OmsHandle != 0) lib.SendAndGetString(OmsHandle, "WY", reply);
  prompts::MsgBox(motion::ReplyText(reply), prompts::Information, "Motor Control Driver");
  if (OmsHandle != 0) lib.GetOmsDriverVersion(OmsHandle, reply);
  prompts::MsgBox(motion::ReplyText(reply), prompts::Information, "Motor Control Driver");
}

void frmMotor::mnuTPassive_Click() {
  if (!testMenuAllowed()) return;
  motion::ReplyBuffer reply = motion::EmptyReply();
  if (OmsHandle != 0) motion::Current().SendAndGetString(OmsHandle, "WY", reply);
  const QString text = motion::ReplyText(reply);
  prompts::MsgBox(text, prompts::Information, "Motor Control Driver");
  // The passive test only asks for the identity and moves nothing; an empty first byte means no
  // answer.
  prompts::MsgBox(reply[0] == '\0' ? QStringLiteral(" No response from Board")
                                   : " Motor Control Board " + text.left(4) + " is responding to commands",
                  prompts::Information, "Passive Test");
}

void frmMotor::mnuTDMB_Click() {
  if (!testMenuAllowed()) return;
  // The handler flips the mark itself, since KeepMarkForHandler has undone Qt's flip.
  menu("mnuTDMB")->setChecked(!menu("mnuTDMB")->isChecked());
}

void frmMotor::mnuTForgetGapMenu_Click() {
  if (!testMenuAllowed()) return;
  mnuTForgetGap_Click();
}

void frmMotor::mnuTMS_Click(int index) {
  if (!testMenuAllowed()) return;
  // The items act as one group: all are cleared and the chosen one is ticked. The new velocities
  // go into the next command; a move under way keeps its own.
  for (int i = 0; i < int(kGapSpeedFactors.size()); ++i) menu(QStringLiteral("mnuTMS(%1)").arg(i))->setChecked(false);
  menu(QStringLiteral("mnuTMS(%1)").arg(index))->setChecked(true);
  const GapSpeeds s = SpeedMenuVelocities(kGapSpeedFactors[size_t(index)], gap.GapBaseVelocity);
  gap.GapVelocity = s.velocity;
  gap.GapSlowVelocity = s.slowVelocity;
}

void frmMotor::mnuTMoveOut_Click() {
  if (!testMenuAllowed()) return;
  // A relative jog of 1000 counts, about 0.16 mm at scale 0.0001588, sent without going through
  // PlanGapMove.
  SendCmd(kSlowJogOut);
}

void frmMotor::mnuTMoveIn_Click() {
  if (!testMenuAllowed()) return;
  SendCmd(kSlowJogIn);
}

// ---- the main window's side ----

void StartMotorControl() {
  if (gOptionsStartup & OptionBits::Startup::DemoMode) return;
  if (MotorControlStatus() < -1) return;
  // Called to bring the window into being; the returned reference is not needed.
  ui::Forms::get<frmMotor>();
  SetMainMenuEnabled(MainMenu::mnuVMotorControl, true);
  WaitTicks(2);
}

// The argument is the menu mark before the choice: ticked means the window was open and is now
// hidden.
void ToggleMotorControlWindow(bool ticked) {
  QAction* item = MainMenuItem(MainMenu::mnuVMotorControl);
  frmMotor& w = ui::Forms::get<frmMotor>();
  if (ticked) {
    item->setChecked(false);
    w.hide();
  } else {
    if (item) item->setChecked(true);
    // Clears only the minimised state left by cmdClose2_Click and keeps any other window state.
    w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    w.show();
    // The user may have changed since the window was last shown, so the rights are applied again.
    w.configureForm();
  }
}

void CloseMotorControl() {
  if (MotorControlStatus() < 0) return;
  frmMotor& w = ui::Forms::get<frmMotor>();
  float speed = 0;
  // The stirrer is stopped first, because pressing cmdClose closes the handle the command goes
  // through.
  w.Stir("Off", speed);
  ui::press(w.ctl<QPushButton>("cmdClose"));
}
