/*
 * Walks an operator through calibrating the non-aqueous conductivity probe, with the shared
 * CalibrationStep naming the step that the next OK performs. cmdNext_Click runs that step through
 * runStep and then moves the counter on; after a measuring step it goes straight on to the next
 * instructions. Readings come from the conductivity window's own measure handler and return
 * through its boxes or through showCellResults. Steps -1 to 5 cover the resistors and steps 6 to
 * 11 air and toluene, and both branches end in a Save that passes the constants gate. An exit
 * asked for during a series is carried out after the series has ended.
 */
#include "conductivity/frmCalCondNAProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <cmath>
#include <functional>
#include <optional>

#include "calibration/ConstantsGate.h"
#include "calibration/CalibrationWindows.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/HandOver.h"
#include "state/calibration/InstrumentConstants.h"
#include "calibration/frmCalibration.h"
#include "conductivity/frmConductivityProbe.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"

namespace {

using ui::Kind;

// Names this procedure's menu item to CloseCalibrationProcedure in finishExit.
constexpr MainMenu kItem = MainMenu::mnu_Main_Cal_Cond_NonAqueous;
// instruct hides all the buttons named here before it shows the ones a step asks for, so a button
// missing from this list would stay visible from one step to the next.
const char* const kButtons[] = {"cmdNext", "cmdSkip", "cmdSave", "cmdCancel"};
// The row labels that instruct recolours and redRow searches. A step's red argument has to be one
// of these names, or no row turns red.
const char* const kRows[] = {"lbl9", "lbl10", "lbl11", "lbl14", "Label3"};
// What the resistor steps measure: the standard's text and the name of the step.
const char* const kStandards[] = {"1.000E+06", "1.000E+07", "1.000E+08"};
// Index k is shared by kStandards, this array and the TxtStd and txtK boxes: k = 1 is the 10
// Megohm resistor, 1.000E+07, in row lbl10. The standard's text is both shown and parsed as the
// nominal value.
const char* const kResistors[] = {"1 Megohm", "10 Megohm", "100 Megohm"};

// Qt stacks override cursors, so the wait cursor is pushed only when none is set.
void Hourglass() {
  if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
}
// Pops the whole stack, because one restoreOverrideCursor call would uncover an earlier override
// instead of the normal pointer.
void DefaultPointer() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// The step handler's own error box: it reports and the step goes on.
void Attempt(const std::function<void()>& statement) {
  // Only rt::RuntimeError is caught here; other exceptions pass through to the caller. A statement
  // that fails leaves the rest of its own lambda undone, so callers wrap separately the things
  // that should succeed or fail on their own.
  try {
    statement();
  } catch (const rt::RuntimeError& e) {
    QString text;
    if (e.number() == 68) text = QStringLiteral("Error 68: Drive not available");
    else if (e.number() == rt::ErrPathNotFound) text = QStringLiteral("Error 76: Path not Found ");
    else text = "Error " + QString::number(e.number()) + " occurred, " + e.description();
    prompts::MsgBox(text, prompts::OKOnly, QStringLiteral("cmdNext sub in frmCalCondNAProbe"));
  }
}

// A caption that is a number and nothing else.
std::optional<float> NumberIn(const QString& text) {
  // The C locale makes the decimal sign a point whatever the machine's settings. Empty text and
  // text with a trailing unit fail the conversion, while blanks around the number are trimmed
  // away.
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  // Qt can also parse the words for infinity and not-a-number, which must not get into the
  // logarithms or the saved constants.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return float(v);
}

}  // namespace

frmCalCondNAProbe::frmCalCondNAProbe() : Form(QStringLiteral("frmCalCondNAProbe")) {
  setCaption(QStringLiteral("Non Aqueous Conductivity Probe Calibration"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  buildControls();
}

void frmCalCondNAProbe::buildControls() {
  // After the caption each row gives left, top, width and height in twips, then the control array
  // index (-1 for a single control) and the containing frame. Positions inside a frame count from
  // that frame.
  build({
      {Kind::MultiLineTextBox, "txtInstructions", "", 60, 60, 3975, 1455},
      {Kind::CommandButton, "cmdNext", "OK", 4140, 60, 1095, 315},
      {Kind::CommandButton, "cmdSkip", "R Cal", 4140, 420, 1095, 315},
      {Kind::CommandButton, "cmdSave", "Save", 4140, 780, 1095, 315},
      {Kind::CommandButton, "cmdCancel", "Exit", 4140, 1140, 1095, 315},
      {Kind::Frame, "Frame1", "Measured Data", 60, 1560, 5175, 1275},
      {Kind::Label, "lblMaterial", "Test Material", 120, 240, 1455, 225, -1, "Frame1"},
      {Kind::Label, "lblActualE", "Actual", 2160, 240, 1095, 225, -1, "Frame1"},
      {Kind::Label, "lblEpsilon", QString::fromUtf8("\u03b5"), 3360, 240, 1095, 225, -1, "Frame1"},
      {Kind::Label, "lbl14", "Air", 120, 540, 1935, 225, -1, "Frame1"},
      {Kind::TextBox, "TxtStdE", " 1.0", 2160, 510, 1095, 285, 2, "Frame1"},
      {Kind::Label, "Label3", "Toluene", 120, 870, 1935, 225, -1, "Frame1"},
      {Kind::TextBox, "TxtStdE", " 2.38", 2160, 840, 1095, 285, 4, "Frame1"},
      {Kind::Label, "lblActualR", "Actual\n Resistance", 2160, 1290, 1095, 435, -1, "Frame1"},
      {Kind::Label, "lblMeasuredR", "Measured\n Resistance", 3360, 1290, 1215, 435, -1, "Frame1"},
      {Kind::Label, "lbl9", "1 Meg Ohm R", 120, 1830, 1935, 225, -1, "Frame1"},
      {Kind::TextBox, "TxtStd", "", 2160, 1800, 1095, 285, 0, "Frame1"},
      {Kind::TextBox, "txtK", "", 3360, 1800, 1215, 285, 0, "Frame1"},
      {Kind::Label, "lbl10", "10 Meg Ohm R", 120, 2160, 1935, 225, -1, "Frame1"},
      {Kind::TextBox, "TxtStd", "", 2160, 2130, 1095, 285, 1, "Frame1"},
      {Kind::TextBox, "txtK", "", 3360, 2130, 1215, 285, 1, "Frame1"},
      {Kind::Label, "lbl11", "100 Meg Ohm R", 120, 2490, 1935, 225, -1, "Frame1"},
      {Kind::TextBox, "TxtStd", "", 2160, 2460, 1095, 285, 2, "Frame1"},
      {Kind::TextBox, "txtK", "", 3360, 2460, 1215, 285, 2, "Frame1"},
      {Kind::TextBox, "TxtStd", "", 4680, 510, 375, 285, 3, "Frame1"},
      {Kind::Frame, "Frame2", "Calibration results", 60, 2835, 5175, 885},
      {Kind::Label, "lblNew", "New", 2640, 180, 1095, 225, -1, "Frame2"},
      {Kind::Label, "lblOld", "Old", 3840, 180, 1095, 225, -1, "Frame2"},
      {Kind::Label, "lblCellConstant", "Cell Constant, 1/m", 120, 420, 2415, 225, -1, "Frame2"},
      {Kind::Label, "lblCellConstantNew", "", 2640, 420, 1095, 225, -1, "Frame2"},
      {Kind::Label, "lblCellConstantOld", "", 3840, 420, 1095, 225, -1, "Frame2"},
      {Kind::Label, "lblStrayCap", "Stray capacitance, pF", 120, 645, 2415, 225, -1, "Frame2"},
      {Kind::Label, "lblStrayCapNew", "", 2640, 645, 1095, 225, -1, "Frame2"},
      {Kind::Label, "lblStrayCapOld", "", 3840, 645, 1095, 225, -1, "Frame2"},
      {Kind::Label, "lblLogampOffset", "Log amp offset, amp", 120, 1020, 2415, 225, -1, "Frame2"},
      {Kind::Label, "lblLogampOffsetNew", "", 2640, 1020, 1095, 225, -1, "Frame2"},
      {Kind::Label, "lblLogampOffsetOld", "", 3840, 1020, 1095, 225, -1, "Frame2"},
      {Kind::Label, "lblLogampScale", "Log amp scale, mV/d", 120, 1380, 2415, 225, -1, "Frame2"},
      {Kind::Label, "lblLogampScaleNew", "", 2640, 1380, 1095, 225, -1, "Frame2"},
      {Kind::Label, "lblLogampScaleOld", "", 3840, 1380, 1095, 225, -1, "Frame2"},
  });
  auto* text = ctl<QPlainTextEdit>("txtInstructions");
  text->setFrameShape(QFrame::NoFrame);
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Disabling the frame disables its children too, so the operator cannot type over standards or
  // readings. The code can still write to them with setText.
  ctl<QWidget>("Frame1")->setEnabled(false);
  // Box 3 stays hidden, yet it is still written: the toluene step puts the conductivity standard
  // there.
  ctl<QWidget>("TxtStd", 3)->hide();
  const QString blue = QStringLiteral("color: rgb(0, 0, 255);");
  for (int k = 0; k <= 3; ++k) ctl<QWidget>("TxtStd", k)->setStyleSheet(blue);
  for (int k : {2, 4}) ctl<QWidget>("TxtStdE", k)->setStyleSheet(blue);

  ui::onClick(button("cmdNext"), [this] { cmdNext_Click(); });
  ui::onClick(button("cmdSkip"), [this] { cmdSkip_Click(); });
  ui::onClick(button("cmdSave"), [this] { cmdSave_Click(); });
  ui::onClick(button("cmdCancel"), [this] { cmdCancel_Click(); });
  ui::onMouseDown(button("cmdCancel"), [this](int b, int, float, float) { cmdCancel_MouseDown(b); });
  ui::onMouseDown(button("cmdSave"), [this](int b, int, float, float) { cmdSave_MouseDown(b); });
}

frmConductivityProbe& frmCalCondNAProbe::probe() { return ui::Forms::get<frmConductivityProbe>(); }


// Reads the property that instruct sets rather than parsing the style sheet. Before the first
// instruct call the property is absent and counts as false.
QString frmCalCondNAProbe::redRow() const {
  for (const char* row : kRows)
    if (label(row)->property("Red").toBool()) return QString::fromLatin1(row);
  return {};
}

void frmCalCondNAProbe::Form_Load() {
  int mainHeight = 0;
  if (QWidget* main = MainFrame()) mainHeight = ui::twipsGeometry(main).height();
  setTwipsGeometry(0, mainHeight, 5400, 4300);
  // At 1275 twips the frame ends just above the resistor rows, which start at 1290, so they stay
  // out of sight until enlarge is called. The results frame follows directly, at 1560 + 1275 =
  // 2835.
  ui::setTwipsHeight(ctl<QWidget>("Frame1"), 1275);
  ui::setTwipsTop(ctl<QWidget>("Frame2"), 2835);
  ui::setTwipsHeight(ctl<QWidget>("Frame2"), 885);
  // Fetching the window comes before the next lines because its own load may set CalibrationStep
  // to -2 and select display option 0, both of which are set here for the calibration.
  frmConductivityProbe& p = probe();
  p.Option1(1)->setChecked(true);
  p.Option1_Click(1);
  // Step -2 shows the opening choice. Running it through cmdNext_Click leaves the counter at 6,
  // ready for the air and toluene branch.
  CalibrationStep = -2;
  cmdNext_Click();
  // The old constants are written once, at load, so after a Save they still show what was in force
  // when the window opened.
  label("lblStrayCapOld")->setText(rt::Format(IC(icx::NonAqStrayCapacitance), "#0.00"));
  label("lblCellConstantOld")->setText(rt::Format(IC(icx::NonAqCellConstant), "#0.000"));
  label("lblLogampScaleOld")->setText(rt::Format(IC(icx::NonAqLogAmpScale), "#0.000"));
  label("lblLogampOffsetOld")->setText(rt::Format(IC(icx::NonAqLogAmpOffset), "0.000E+00"));
  for (const char* old : {"lblStrayCapOld", "lblCellConstantOld", "lblLogampScaleOld", "lblLogampOffsetOld"})
    label(old)->show();
  for (const char* fresh : {"lblStrayCapNew", "lblCellConstantNew", "lblLogampScaleNew", "lblLogampOffsetNew"})
    label(fresh)->clear();
}

// ---- The step machine ----

void frmCalCondNAProbe::cmdNext_Click() {
  // Keeps the operator from starting a series or a second calibration in the other window. The
  // steps are not hindered by this, since they call the measure handler directly and not through
  // the button.
  Attempt([this] {
    probe().cmdMeasure()->setEnabled(false);
    probe().ctl<QWidget>("cmdCalibrate")->setEnabled(false);
  });
  for (;;) {
    // The counter keeps the running step's number until runStep returns. The conductivity window
    // copies it into the series settings, so advancing it earlier would label the air series 8
    // instead of 7.
    const int step = CalibrationStep;
    runStep(step);
    // Tested before anything else because the window is about to be unloaded; nothing may touch
    // the counter or start another step after that.
    if (exitRequested_) {
      // Exit or the close box during the measurement: the series has ended now.
      finishExit();
      unload();
      return;
    }
    if (remeasure_) {
      // The step gave no reading of its resistor: its instructions again, so that OK measures
      // it anew.
      remeasure_ = false;
      // The instructions for a resistor stand one step before its measurement: a failed step 2
      // shows step 1 again, and the counter returns to 2. Only the resistor steps set remeasure_.
      runStep(step - 1);
      CalibrationStep = int16_t(step);
      return;
    }
    // From the opening text the normal path skips the electronics steps: -2 becomes 5 here and 6
    // on the next line. R Cal is the way into steps -1 to 5.
    if (step == -2) CalibrationStep = 5;
    CalibrationStep = int16_t(CalibrationStep + 1);
    // A measuring step is followed in the same press by the step after it, as 7 by the toluene
    // instructions in 8. The other steps end the press and wait for the operator.
    const bool measured = step == 0 || step == 2 || step == 4 || step == 7 || step == 9;
    if (!measured) return;
  }
}

// Gives a step its complete look: normal pointer, text, buttons and red row. Whatever is not
// passed in is switched off, and a null red leaves all rows black.
void frmCalCondNAProbe::instruct(const QStringList& lines, std::initializer_list<const char*> buttons, const char* red) {
  DefaultPointer();
  instructions_ = lines.join(QStringLiteral("\r\n"));
  ctl<QPlainTextEdit>("txtInstructions")->setPlainText(instructions_);
  for (const char* b : kButtons) button(b)->hide();
  for (const char* b : buttons) button(b)->show();
  for (const char* row : kRows) {
    const bool on = red && QLatin1String(row) == QLatin1String(red);
    label(row)->setProperty("Red", on);
    label(row)->setStyleSheet(on ? QStringLiteral("color: rgb(255, 0, 0);") : QStringLiteral("color: rgb(0, 0, 0);"));
  }
}

// While a series runs, OK, R Cal and Save are hidden, so a second press cannot start a step inside
// the running one.
void frmCalCondNAProbe::startMeasuring(const QStringList& lines, const char* red) {
  instruct(lines, {}, red);
  // Exit stays, so the operator can end a measurement that goes wrong.
  button("cmdCancel")->show();
  // The hourglass has to come last, because instruct has just reset the pointer.
  Hourglass();
}

// Reveals the resistor rows and the log amplifier results. The last resistor box ends at 2460 +
// 285 = 2745, inside the new height of 2850, and the results frame moves down to 4485 to make
// room.
void frmCalCondNAProbe::enlarge() {
  ui::setTwipsHeight(ctl<QWidget>("Frame1"), 2850);
  ui::setTwipsTop(ctl<QWidget>("Frame2"), 4485);
  ui::setTwipsHeight(ctl<QWidget>("Frame2"), 1850);
  const QRect g = ui::twipsGeometry(this);
  setTwipsGeometry(g.left(), g.top(), g.width(), 6900);
}

bool frmCalCondNAProbe::measureOnProbe(const QString& what) {
  // True means that a series ran to its end and delivered a value. After false the caller must not
  // use the window's boxes, which may hold older readings.
  frmConductivityProbe& p = probe();
  // The same button starts and stops a series, so the caption is the test for an idle window.
  if (p.measurement().caption() != nonaq::kCaptionStart) {
    // The call would only stop the series that is running.
    Attempt([&] { p.cmdMeasure_Click(); });
    prompts::MsgBox("A measurement series of the conductivity window was running: it was asked to stop, and the " +
                        what + " was not measured. Nothing was computed from this step.",
                    prompts::OKOnly | prompts::Exclamation);
    return false;
  }
  // The handler returns when the series has ended, while clicks are still served in between.
  // measuring_ marks that span, so Exit and the close box ask for a stop instead of unloading the
  // window under the running step.
  measuring_ = true;
  Attempt([&] { p.cmdMeasure_Click(); });
  measuring_ = false;
  // An operator who has asked to leave gets no message about a missing measurement.
  if (exitRequested_) return false;
  if (!p.measurement().lastDelivered()) {
    prompts::MsgBox("The " + what + " gave no measurement. Nothing was computed from this step.",
                    prompts::OKOnly | prompts::Exclamation);
    return false;
  }
  return true;
}

// Measures resistor k and turns the reading into constants: k = 0 gives the offset, k = 1 and k =
// 2 the scale. A reading that is missing or out of range sets remeasure_; a missing first reading
// sets electronicsFailed_, which stays set until the 1 Megohm step runs again.
void frmCalCondNAProbe::measureResistor(int k) {
  frmConductivityProbe& p = probe();
  if (k == 0) {
    electronicsFailed_ = false;
    Attempt([&] {
      p.check("chkAutoRange")->setChecked(false);
      p.box("txtExitationLevel")->setText(QStringLiteral("1"));
      p.box("txtFrequency")->setText(QStringLiteral("2"));
      p.box("txtPeriod")->setText(QStringLiteral("32"));
      p.box("txtCycles")->setText(QStringLiteral("4"));
      p.cmbTimes()->setEditText(QStringLiteral("1"));
    });
  } else {
    // The later resistors change nothing but auto range. The other setup boxes keep what the first
    // resistor or the series left in them.
    Attempt([&] { p.check("chkAutoRange")->setChecked(true); });
  }
  const QString resistor = QString::fromLatin1(kResistors[k]) + " resistor";
  const bool measured = measureOnProbe(resistor);
  if (exitRequested_) return;
  if (k < 2) button("cmdNext")->show();
  if (!measured) {
    remeasure_ = true;
    return;
  }
  const QString reading = p.box("txtMeasuredR")->text().trimmed();
  const double nominal = rt::Val(QString::fromLatin1(kStandards[k]));
  const std::optional<float> R = NumberIn(reading);
  // A reading half a decade or more from the resistor is not the resistor's (an open fixture
  // reads the probe's ceiling); the three resistors' ranges do not overlap.
  const double lowest = nominal / std::sqrt(10.0), highest = nominal * std::sqrt(10.0);
  // For the 10 Megohm resistor the limits are about 3.162E+06 and 3.162E+07. A fixture still
  // switched to 1 Megohm reads near 1.0E+06 and is turned away, instead of bending the scale.
  if (!R || !(*R > lowest && *R < highest)) {
    prompts::MsgBox("The " + resistor + " read " + (reading.isEmpty() ? QStringLiteral("nothing") : reading + " Ohm") +
                        ", where a reading near " + QString::fromLatin1(kStandards[k]) + " Ohm (between " +
                        rt::Format(lowest, "0.000E+00") + " and " + rt::Format(highest, "0.000E+00") +
                        ") was expected." + QStringLiteral("\n\n") +
                        "Check that the test fixture is connected in place of the probe and that its switch is at "
                        "the position for this resistor, then click OK to measure it again.",
                    prompts::OKOnly | prompts::Exclamation, caption());
    remeasure_ = true;
    return;
  }
  // The row is filled in after the range check, so txtK holds accepted readings only. The scale
  // calculation below relies on that for row 0.
  Attempt([&] { ctl<QLineEdit>("TxtStd", k)->setText(QString::fromLatin1(kStandards[k])); });
  Attempt([&] { ctl<QLineEdit>("txtK", k)->setText(reading); });
  if (k == 0) {
    // The stored offset is corrected by the ratio of reading to true value: 1.050E+06 Ohm with a
    // stored offset of 1.000E-10 gives 1.050E-10. The return below also keeps k = 0 away from the
    // scale formula, whose divisor would be log(1) = 0.
    NewLogAmpOffset = float(double(*R) / 1e6 * double(IC(icx::NonAqLogAmpOffset)));
    Attempt([&] { label("lblLogampOffsetNew")->setText(rt::Format(NewLogAmpOffset, "0.000E+00")); });
    return;
  }
  // The first reading is taken back from its box. It is missing when the 1 Megohm step was passed
  // over, as a right click on Exit does.
  const std::optional<float> first = NumberIn(ctl<QLineEdit>("txtK", 0)->text());
  if (!first || !(*first > 0)) {
    electronicsFailed_ = true;
    prompts::MsgBox("The log amplifier scale needs the 1 Megohm resistor's reading, and it has not been measured "
                    "in this calibration." + QStringLiteral("\n\n") +
                        "Click Exit, then calibrate again with R Cal, measuring the three resistors in order.",
                    prompts::OKOnly | prompts::Exclamation, caption());
    return;
  }
  // Compares the measured span in decades with the true span. With readings of 1.000E+06 and
  // 1.100E+07 and a stored scale of 0.500, the result is 0.500 * log(11) / log(10) = 0.521. The
  // base of the logarithm cancels out.
  const double scale = double(IC(icx::NonAqLogAmpScale)) * std::log(double(*R) / double(*first)) /
                       std::log(nominal / rt::Val(QString::fromLatin1(kStandards[0])));
  // The 100 Megohm step starts again from the stored scale and replaces the 10 Megohm result, so
  // the widest span decides the value offered for saving.
  NewLogAmpScale = float(scale);
  if (k == 2) Attempt([&] { label("lblLogampOffsetNew")->setText(rt::Format(NewLogAmpOffset, "0.000E+00")); });
  Attempt([&] { label("lblLogampScaleNew")->setText(rt::Format(NewLogAmpScale, "0.000")); });
}

// Performs one step without touching CalibrationStep, which lets cmdNext_Click repeat an
// instruction step. Numbers without a case do nothing.
void frmCalCondNAProbe::runStep(int step) {
  const QString E;  // an empty line
  switch (step) {
    case -2:
      instruct({"To calibrate probe using air and toluene (Normal case),", "     Click OK", E,
                "or, to first calibrate electronics (after hardware change),", "     Click R Cal",
                "or, to cancel calibration,", "     Click Exit."},
               {"cmdNext", "cmdCancel", "cmdSkip"}, nullptr);
      break;
    case -1:
      instruct({"Connect test fixture in place of NonAq conductivity probe.",
                "Set switch on fixture to Position 5 for 1 Meg ohm resistance.", "Click OK when ready to measure.",
                "OR", "Click Exit to cancel calibration."},
               {"cmdNext", "cmdCancel"}, "lbl9");
      enlarge();
      break;
    case 0:
      startMeasuring({"Now measuring 1 Megohm resistor"}, "lbl9");
      measureResistor(0);
      break;
    case 1:
      instruct({"Set switch on fixture to Position 4 for 10 Meg ohm resistance.", "Click OK when ready to measure.",
                "OR", "Click Exit to cancel calibration."},
               {"cmdNext", "cmdCancel"}, "lbl10");
      break;
    case 2:
      startMeasuring({"Now measuring 10 Megohm resistor...."}, "lbl10");
      measureResistor(1);
      break;
    case 3:
      instruct({"Set switch on fixture to Position 3 for 100 Meg ohm resistance.", "Click OK when ready to measure.",
                "OR", "Click Exit to cancel calibration."},
               {"cmdNext", "cmdCancel"}, "lbl11");
      break;
    case 4:
      startMeasuring({"Now measuring 100 Megohm resistor"}, "lbl11");
      measureResistor(2);
      break;
    case 5:
      // Save is not offered when a resistor could not be evaluated, which leaves Exit as the way
      // on.
      if (electronicsFailed_) {
        instruct({"The fixed precision resistors gave no new log amplifier constants.",
                  "Nothing can be saved from this calibration.", "Click Exit, and calibrate again."},
                 {"cmdCancel"}, nullptr);
        break;
      }
      instruct({"You are finished measuring fixed precision resistors.",
                "Disconnect test fixture and connect Nonaq Probe instead.", "Click Save to save calibration constants,",
                "OR", "Click Exit to cancel calibration."},
               {"cmdSave", "cmdCancel"}, nullptr);
      break;
    case 6:
      instruct({" Rinse probe with suitable solvent (e.g toluene) and air dry.", " With now empty clean chamber",
                "       Click OK", E, " or, click Exit to cancel calibration."},
               {"cmdNext", "cmdCancel"}, "lbl14");
      break;
    case 7:
      startMeasuring({"Now measuring dielectric constant of air.", "Please wait a moment."}, "lbl14");
      Attempt([this] { probe().cmbTimes()->setEditText(QStringLiteral("1")); });
      measureOnProbe(QStringLiteral("air"));
      break;
    case 8:
      instruct({"To continue calibration, dip probe in toluene ", "Do not hold metal portion of probe in your hand,",
                "but rather hold probe by plastic part or cable.",
                "Make sure that probe is immersed sufficiently that fluid is just above vent holes.",
                "When ready, Click OK to start measurement, OR,", "Click Exit to cancel calibration of Cell Constant."},
               {"cmdNext", "cmdCancel"}, "Label3");
      break;
    case 9: {
      startMeasuring({"Now measuring dielectric constant of toluene.", "Please wait a moment."}, "Label3");
      Attempt([this] { ctl<QLineEdit>("TxtStd", 3)->setText(rt::Format(IC(icx::NonAqCondStd), "0.000E+00")); });
      frmConductivityProbe& p = probe();
      Attempt([&] {
        p.check("chkAutoRange")->setChecked(true);
        p.cmbTimes()->setCurrentIndex(0);
        p.check("chkSaveFile")->setChecked(true);
        p.box("Text1")->setText(QStringLiteral("Calibration with toluene"));
      });
      // The labels are emptied before the series, so a failed toluene measurement leaves them
      // blank and Save refuses, rather than storing results from an earlier one.
      for (const char* fresh : {"lblStrayCapNew", "lblCellConstantNew"}) label(fresh)->clear();
      measureOnProbe(QStringLiteral("toluene"));
      break;
    }
    case 10:
      instruct({"Finished calibration of cell constant", "Press Save to use new calibration,", "or",
                "Press Exit to cancel calibration."},
               {"cmdSave", "cmdCancel"}, nullptr);
      break;
    case 11:
      instruct({" Cell constant has been saved.", "You are finished", "Press Exit."}, {"cmdCancel"}, nullptr);
      break;
    default: break;
  }
}

// The labels are more than display: Save parses these texts, so what is stored has the precision
// shown here.
void frmCalCondNAProbe::showCellResults(const QString& strayCapNew, const QString& cellConstantNew) {
  label("lblStrayCapNew")->setText(strayCapNew);
  label("lblCellConstantNew")->setText(cellConstantNew);
}

// ---- The other buttons ----

void frmCalCondNAProbe::cmdSkip_Click() {
  // The opening text leaves the counter at 6, the one state in which R Cal may branch off. Setting
  // it to -1 makes the next press show the fixture instructions.
  if (CalibrationStep != 6) return;
  CalibrationStep = -1;
  cmdNext_Click();
}

void frmCalCondNAProbe::cmdSave_Click() {
  // The counter already points past the screen the operator sees: 6 belongs to the Save of step 5
  // and 11 to the Save of step 10.
  const int step = CalibrationStep;
  if (step == 6) {
    const double scale = electronicsFailed_ ? icgate::kFailed : double(NewLogAmpScale);
    const double offset = electronicsFailed_ ? icgate::kFailed : double(NewLogAmpOffset);
    // On failure the method returns before the step advances, so the operator stays on the same
    // screen.
    if (!saveThroughGate({{icx::NonAqLogAmpScale, scale}, {icx::NonAqLogAmpOffset, offset}})) return;
    ui::press(button("cmdNext"));
  } else if (step == 11) {
    const auto stray = NumberIn(label("lblStrayCapNew")->text());
    const auto cell = NumberIn(label("lblCellConstantNew")->text());
    if (!stray || !cell) {
      prompts::MsgBox(QStringLiteral("The toluene measurement gave no stray capacitance and cell constant: nothing "
                                     "was saved. Exit and calibrate again."),
                      prompts::OKOnly | prompts::Exclamation);
      return;
    }
    if (!saveThroughGate({{icx::NonAqStrayCapacitance, *stray}, {icx::NonAqCellConstant, *cell}})) return;
    // The boxes of the conductivity window are refilled from the constants just saved, not from
    // the labels, so they show the values now in force.
    frmConductivityProbe& p = probe();
    p.box("txtStrayCapacitance")->setText(rt::Format(IC(icx::NonAqStrayCapacitance), "#0.00"));
    p.box("txtCellConstant")->setText(rt::Format(IC(icx::NonAqCellConstant), "#0.000"));
    ui::press(button("cmdNext"));
  }
  handOver();
  button("cmdSave")->hide();
}

bool frmCalCondNAProbe::saveThroughGate(const std::vector<icgate::Change>& changes) {
  const icgate::Outcome saved = icgate::Save(changes, objectName(), QStringLiteral("cmdSave_Click"), caption());
  // A refused result is not offered again; a file that could not be written may be tried again.
  if (saved == icgate::Outcome::Refused) button("cmdSave")->hide();
  return saved == icgate::Outcome::Saved;
}

// The editor's load checks every constant; with one outside its limits it opens for the
// operator instead of saving.
void frmCalCondNAProbe::handOver() {
  // An editor that is already open is left alone. Otherwise it is loaded just to read its error
  // box, and unloaded again when there are no errors.
  if (!ui::Forms::loaded<frmCalibration>()) {
    const bool errors = ui::Forms::get<frmCalibration>().chkICErrors()->isChecked();
    if (errors) {
      prompts::MsgBox(QStringLiteral(" IC errors exist, close form and open modally"), prompts::OKOnly);
      HandOverConstants();
      return;
    }
    ui::Forms::unload<frmCalibration>();
  }
  HandOverConstants();
}

void frmCalCondNAProbe::requestExitAfterMeasurement() {
  exitRequested_ = true;
  frmConductivityProbe& p = probe();
  // A press is sent only while the caption offers Stop. If the series is already stopping, setting
  // the flag is enough.
  if (p.measurement().caption() == nonaq::kCaptionStop) p.cmdMeasure_Click();
}

void frmCalCondNAProbe::cmdCancel_Click() {
  // The series runs in the step's press below this one; it ends there, and the step exits.
  if (measuring_) {
    requestExitAfterMeasurement();
    return;
  }
  finishExit();
  unload();
}

void frmCalCondNAProbe::finishExit() {
  // Unloading calls this again through Form_Unload, and the guard keeps the procedure from being
  // closed twice.
  if (exited_) return;
  exited_ = true;
  CloseCalibrationProcedure(kItem, CalibrationTag::Set);
  // Asks for the window only if it is loaded, so that leaving the calibration does not open it.
  // The controls are enabled one by one because a series may have disabled them by name.
  if (frmConductivityProbe* p = ui::Forms::loaded<frmConductivityProbe>()) {
    for (const char* name : {"cmdCalibrate", "cmdMeasure", "cmdNewFilename", "cmdOpen", "cmbTimes", "chkSaveFile",
                             "fraRecord", "fraReview", "Label1", "Text2", "txtFilename"})
      p->ctl<QWidget>(name)->setEnabled(true);
    p->ctl<QWidget>("lblOpenFile")->show();
  }
  // No step has the number -3, so the counter no longer stands for work to be done.
  CalibrationStep = -3;
  DefaultPointer();
}

void frmCalCondNAProbe::cmdCancel_MouseDown(int button) {
  // A right click on Exit jumps to the 10 Megohm instructions. It is ignored during a series,
  // where changing the counter would upset the running step.
  if (button != 2 || measuring_) return;
  CalibrationStep = 1;
  ui::press(this->button("cmdNext"));
}

void frmCalCondNAProbe::cmdSave_MouseDown(int button) {
  if (button != 2) return;
  prompts::MsgBox(QStringLiteral("You can now edit New constants!"), prompts::OKOnly);
}

void frmCalCondNAProbe::Form_QueryUnload(bool& cancel) {
  if (!measuring_) return;
  // Closing now would leave the series writing into a closed window.
  cancel = true;
  requestExitAfterMeasurement();
}

// Covers closing by the close box, which does not pass through cmdCancel_Click.
void frmCalCondNAProbe::Form_Unload(bool& /*cancel*/) { finishExit(); }
