/*
 * Calibrates the temperature probe from two water samples. Each press of Next raises a step
 * counter and shows that step's layout, while a timer copies the live temperature into the hot box
 * and then the room box and presses Next itself once a reading is steady. Step 7 computes the
 * response, lets the live temperature settle with it, and then computes the offset. The trial
 * values sit in IC during that check, so Save, Cancel and unload first put back the pair that was
 * read when the window loaded.
 */
#include "calibration/wizards/frmCalTemp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "calibration/CalibrationWindows.h"
#include "state/calibration/ConstantIndex.h"
#include "calibration/ConstantsGate.h"
#include "state/calibration/HandOver.h"
#include "state/calibration/InstrumentConstants.h"
#include "calibration/wizards/WizardSteps.h"
#include "calibration/wizards/WizardWindow.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "run/RunConsole.h"

namespace {

const QString kName = QStringLiteral("frmCalTemp");
constexpr MainMenu kItem = MainMenu::mnu_main_cal_temperature;
constexpr int kWidth = 6150, kHeight = 4800;

void NextErrorBox(int number) { ShowNextStepError(number, QStringLiteral("cmdNext in frmCalTemp")); }

// Runs one statement and turns an exception into the handler's message box, so the statements
// after it still run. A variable the failed statement was to set keeps the value it had before.
bool NextStep(const std::function<void()>& statement) {
  try {
    statement();
    return true;
  } catch (const rt::RuntimeError& e) {
    NextErrorBox(e.number());
  } catch (...) {
    // An exception of another type carries no error number, so it is reported under the invalid
    // call number.
    NextErrorBox(rt::ErrInvalidCall);
  }
  return false;
}

using ui::SetLetters;

}  // namespace

frmCalTemp::frmCalTemp() : Form(kName) {
  using ui::Kind;
  wizard::StartWizardWindow(*this, "Temperature Probe Calibration");
  build({
      {Kind::MultiLineTextBox, "txtInstructions", "", 120, 120, 5880, 1560},
      {Kind::Frame, "fraMeasured", "Measured Data", 120, 1800, 4080, 1380},
      {Kind::Label, "lblSample", "Test sample", 120, 270, 1200, 210, -1, "fraMeasured"},
      {Kind::Label, "lblMeasured", "Measured", 1440, 270, 1200, 210, -1, "fraMeasured"},
      {Kind::Label, "lblActual", "Actual ", 2760, 270, 1200, 210, -1, "fraMeasured"},
      {Kind::Label, "Label1", "Hot", 120, 600, 1200, 210, -1, "fraMeasured"},
      {Kind::TextBox, "TxtT", "", 1440, 570, 1200, 285, 0, "fraMeasured"},
      {Kind::TextBox, "TxtStd", "", 2760, 570, 1200, 285, 0, "fraMeasured"},
      {Kind::Label, "Label2", "Room temp.", 120, 960, 1200, 210, -1, "fraMeasured"},
      {Kind::TextBox, "TxtT", "", 1440, 930, 1200, 285, 1, "fraMeasured"},
      {Kind::TextBox, "TxtStd", "", 2760, 930, 1200, 285, 1, "fraMeasured"},
      {Kind::CommandButton, "cmdNext", "Next", 4680, 1860, 1215, 375},
      {Kind::CommandButton, "cmdSave", "Save", 4680, 2340, 1215, 375},
      {Kind::CommandButton, "cmdCancel", "Cancel", 4680, 2820, 1215, 375},
      {Kind::Label, "lblNew", "New", 2760, 3360, 1200, 210},
      {Kind::Label, "lblOld", "Old", 4080, 3360, 1200, 210},
      {Kind::Label, "lblResponseCaption", "Temperature Probe Response", 120, 3660, 2520, 210},
      {Kind::Label, "lblNewResponse", "", 2760, 3660, 1200, 210},
      {Kind::Label, "lblOldResponse", "", 4080, 3660, 1200, 210},
      {Kind::Label, "lblOffsetCaption", "Temperature Probe Offset", 120, 3960, 2520, 210},
      {Kind::Label, "lblNewOffset", "", 2760, 3960, 1200, 210},
      {Kind::Label, "lblOldOffset", "", 4080, 3960, 1200, 210},
      {Kind::Timer, "Timer1"},
  });
  wizard::ShowInstructionsOnly(txtInstructions());
  // The timer fills the measured boxes; read-only keeps the operator from typing over a reading.
  for (int k = 0; k <= 1; ++k) TxtT(k)->setReadOnly(true);
  SetLetters(ctl<QLabel>("lblNew"), Qt::blue);
  cmdNext()->setToolTip("Click this button to proceed to next calibration step when ready");
  cmdCancel()->setToolTip("Click this button to abort calibration procedure");
  cmdSave()->setToolTip("Click this button to save new calibration constants ");
  TxtT(0)->setToolTip("Measured temperature of Hot sample");
  TxtT(1)->setToolTip("Measured temperature of room temperature sample");
  TxtStd(0)->setToolTip("Actual temperature of hot sample measured with calibration thermometer");
  TxtStd(1)->setToolTip("Actual temperature of room temperature sample measured with calibration thermometer");
  lblNewResponse()->setToolTip("New value for Temperature Probe Response calibration constant");
  lblNewOffset()->setToolTip("New value for Temperature Probe Offset calibration constant");
  lblOldResponse()->setToolTip("Old value for Temperature Probe Response calibration constant");
  lblOldOffset()->setToolTip("Old value for Temperature Probe Offset calibration constant");
  Timer1()->setInterval(1500);

  ui::onClick(cmdNext(), [this] { cmdNext_Click(); });
  ui::onClick(cmdSave(), [this] { cmdSave_Click(); });
  ui::onClick(cmdCancel(), [this] { cmdCancel_Click(); });
  ui::onTimer(Timer1(), [this] { Timer1_Timer(); });
}

QPlainTextEdit* frmCalTemp::txtInstructions() const { return ctl<QPlainTextEdit>("txtInstructions"); }
QPushButton* frmCalTemp::cmdNext() const { return ctl<QPushButton>("cmdNext"); }
QPushButton* frmCalTemp::cmdCancel() const { return ctl<QPushButton>("cmdCancel"); }
QPushButton* frmCalTemp::cmdSave() const { return ctl<QPushButton>("cmdSave"); }
QLineEdit* frmCalTemp::TxtT(int k) const { return ctl<QLineEdit>("TxtT", k); }
QLineEdit* frmCalTemp::TxtStd(int k) const { return ctl<QLineEdit>("TxtStd", k); }
QLabel* frmCalTemp::lblNewResponse() const { return ctl<QLabel>("lblNewResponse"); }
QLabel* frmCalTemp::lblNewOffset() const { return ctl<QLabel>("lblNewOffset"); }
QLabel* frmCalTemp::lblOldResponse() const { return ctl<QLabel>("lblOldResponse"); }
QLabel* frmCalTemp::lblOldOffset() const { return ctl<QLabel>("lblOldOffset"); }
clk::Timer* frmCalTemp::Timer1() const { return ctl<clk::Timer>("Timer1"); }

void frmCalTemp::Form_Load() {
  const QDateTime now = clk::Now();
  setCaption("Temperature Calibration - " + rt::FormatDate(now, "Short Date") + "  " +
             rt::FormatDate(now, "Long Time"));
  const int top = MainFrame() ? ui::twipsGeometry(MainFrame()).height() : 0;
  setTwipsGeometry(0, top, kWidth, kHeight);
  // Taken before any step can write trial values into IC; restoreConstants depends on these two
  // copies.
  OldResponse = IC(icx::TemperatureProbeResponse);
  OldOffset = IC(icx::TemperatureProbeOffset);
  lblOldResponse()->setText(rt::Format(double(IC(icx::TemperatureProbeResponse)), "0.000"));
  lblOldOffset()->setText(rt::Format(double(IC(icx::TemperatureProbeOffset)), "#0.000"));
  // Zero, because the press below raises the counter before it shows anything: 0 becomes 1 and the
  // first layout appears.
  CalTempStep = 0;
  TempHistory = {};
  Timer1()->setEnabled(true);
  ui::press(cmdNext());
}

void frmCalTemp::Form_Unload(bool&) {
  // However the window goes, a calibration it did not save stays out of IC, and the menu is
  // given back.
  if (Saved) return;
  // After Cancel this writes the same two old values a second time. After Save it is not reached,
  // or it would undo the saved constants in memory.
  restoreConstants();
  CloseCalibrationProcedure(kItem, CalibrationTag::Set);
}

// Writes back just the two probe entries, so other constants changed in the meantime keep their
// values.
void frmCalTemp::restoreConstants() {
  IC(icx::TemperatureProbeResponse) = OldResponse;
  IC(icx::TemperatureProbeOffset) = OldOffset;
}

// The reading comes as text; callers that need a number parse it with rt::Val.
QString frmCalTemp::mainTemperatureText() const { return run::TemperatureText(); }

// The colour is set on every call, so a red failure message does not colour the next one.
void frmCalTemp::setInstructions(const QString& text, bool red) {
  SetLetters(txtInstructions(), red ? Qt::red : Qt::black);
  txtInstructions()->setPlainText(text);
}

// Counts first and then acts on the new step, so step 6 plus one press gives 7 and starts the
// check. The timer presses the same button, so manual and automatic advances take the same path.
void frmCalTemp::cmdNext_Click() {
  NextStep([this] { CalTempStep = int16_t(CalTempStep + 1); });
  if (CalTempStep == 7) {
    check();
    return;
  }
  // A step without a layout leaves the window as it is; the press has still been counted.
  if (const tempcal::StepLayout* layout = tempcal::StepLayoutOf(CalTempStep)) showStep(*layout);
}

// The optional fields of a layout mean "no change" when they are unset. Each control is changed in
// a statement of its own, so one failure does not hold back the others.
void frmCalTemp::showStep(const tempcal::StepLayout& s) {
  NextStep([&] {
    if (s.blackLetters) SetLetters(txtInstructions(), Qt::black);
    txtInstructions()->setPlainText(s.text);
  });
  if (s.next) NextStep([&] { cmdNext()->setVisible(*s.next); });
  if (s.save) NextStep([&] { cmdSave()->setVisible(*s.save); });
  if (s.cancel) NextStep([&] { cmdCancel()->setVisible(*s.cancel); });
  for (const tempcal::ControlChange& c : s.others)
    NextStep([&] {
      auto* w = qobject_cast<QWidget*>(object(c.name, c.index));
      if (!w) return;
      if (c.shown) w->setVisible(*c.shown);
      if (c.enabled) w->setEnabled(*c.enabled);
    });
}

// The order matters: the offset is judged from a live temperature that already uses the new
// response, so the response must be accepted and in IC before the wait. Each refusal leaves Save
// hidden, and Cancel remains as the way out.
void frmCalTemp::check() {
  NextStep([this] {
    setInstructions(tempcal::kCheckingText, false);
    cmdNext()->hide();
    cmdSave()->hide();
    cmdCancel()->show();
    // This thermometer value is read twice, for the response and again after the wait for the
    // offset; locking the box keeps both readings equal.
    TxtStd(1)->setEnabled(false);
  });
  // A thermometer box without a number would read 0 C and fit a response to it.
  if (!tempcal::IsReading(TxtStd(0)->text()) || !tempcal::IsReading(TxtStd(1)->text())) {
    setInstructions(tempcal::kInputIncorrectText, true);
    return;
  }
  tempcal::ResponseCheck response;
  NextStep([&] {
    response = tempcal::CheckResponse(double(IC(icx::TemperatureProbeResponse)), rt::Val(TxtT(0)->text()),
                                      rt::Val(TxtT(1)->text()), rt::Val(TxtStd(0)->text()), rt::Val(TxtStd(1)->text()));
  });
  if (!response.computed) {
    setInstructions(response.text, true);
    return;
  }
  NewResponse = response.response;
  // Shown before the verdict, so the operator also sees the value of a refused response.
  NextStep([this] { lblNewResponse()->setText(rt::Format(NewResponse, "#0.000")); });
  if (!response.accepted) {
    setInstructions(response.text, true);
    return;
  }
  // From here IC holds a trial response, even if the offset is refused below, until Save, Cancel
  // or the unload restores the old one. NewResponse keeps the double that Save passes on.
  IC(icx::TemperatureProbeResponse) = float(NewResponse);
  // The acquisition timer shows a temperature computed with the new response meanwhile;
  // Cancel may close the window during the wait, and then nothing more is done.
  QPointer<frmCalTemp> self(this);
  NextStep([] { WaitTicks(36); });
  // The pointer is null if the window was destroyed, while isUnloaded covers a closed window whose
  // object still exists. No member may be used before this test.
  if (!self || self->isUnloaded()) return;
  tempcal::OffsetCheck offset;
  NextStep([&] {
    // Uses the live reading and not TxtT(1): that box stopped changing at step 7 and still shows a
    // temperature from before the new response.
    offset = tempcal::CheckOffset(double(IC(icx::TemperatureProbeOffset)), rt::Val(mainTemperatureText()),
                                  rt::Val(TxtStd(1)->text()));
  });
  NewOffset = offset.offset;
  NextStep([this] { lblNewOffset()->setText(rt::Format(NewOffset, "#0.000")); });
  if (!offset.accepted) {
    setInstructions(offset.text, true);
    return;
  }
  // With both trial values in IC, the live temperature shows the complete new calibration while
  // the operator decides.
  IC(icx::TemperatureProbeOffset) = float(NewOffset);
  NextStep([&] {
    cmdSave()->show();
    setInstructions(offset.text, false);
  });
}

// Steps 1 to 3 fill the hot box and steps 4 to 6 the room box. From step 7 on neither is written,
// so the check works with the readings copied last.
void frmCalTemp::Timer1_Timer() {
  switch (CalTempStep) {
    case 1:
    case 3: TxtT(0)->setText(mainTemperatureText()); break;
    case 4:
    case 6: TxtT(1)->setText(mainTemperatureText()); break;
    case 2:
    case 5: {
      QLineEdit* box = TxtT(CalTempStep == 2 ? 0 : 1);
      box->setText(mainTemperatureText());
      // The press moves 2 to 3 or 5 to 6, where the box is still refreshed but steadiness is no
      // longer tested, so one steady reading advances one step.
      if (tempcal::TemperatureSteady(TempHistory, rt::Val(box->text()))) ui::press(cmdNext());
      break;
    }
    default: break;
  }
}

void frmCalTemp::cmdSave_Click() {
  SetMainStatusText(" Modified Instrument Constants being saved");
  // The check put the new values into IC for the live reading; they stay there only once the
  // file holds them.
  restoreConstants();
  const icgate::Outcome saved =
      icgate::Save({{icx::TemperatureProbeResponse, NewResponse}, {icx::TemperatureProbeOffset, NewOffset}},
                   objectName(), "cmdSave_Click", caption());
  if (saved != icgate::Outcome::Saved) {
    // A refused result is not offered again; a file that could not be written may be tried again.
    if (saved == icgate::Outcome::Refused) cmdSave()->hide();
    // The window stays open with the old constants in IC; NewResponse and NewOffset are kept, so
    // another press of Save sends the same pair.
    return;
  }
  // Must be set before unload: Form_Unload would otherwise put the old constants back over the
  // saved ones. It also returns early then, which is why the procedure is closed here.
  Saved = true;
  HandOverConstants();
  CloseCalibrationProcedure(kItem, CalibrationTag::Set);
  unload();
}

// May arrive during the wait in check, which then finds the window unloaded and stops before it
// writes an offset.
void frmCalTemp::cmdCancel_Click() {
  restoreConstants();
  CloseCalibrationProcedure(kItem, CalibrationTag::Set);
  unload();
}
