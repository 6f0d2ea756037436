/*
 * Leads the operator through water and two KCl standards and turns the readings into new
 * conductivity constants. CalibrationStep drives it: odd values show instructions, 0, 2 and 4
 * measure, and a good measurement runs straight on to the next instructions. Readings come as text
 * from the main window, and the standards' values are read back from this window's boxes, so the
 * display formats take part in the result. Water comes first because its phase offset goes into IC
 * before the standards are run. failed_ carries a failed computation to the closing instructions
 * and to changes().
 */
#include "conductivity/frmCalCond.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "calibration/CalibrationWindows.h"
#include "state/calibration/ConstantIndex.h"
#include "calibration/ConstantsGate.h"
#include "state/calibration/HandOver.h"
#include "state/calibration/InstrumentConstants.h"
#include "calibration/wizards/CalibrationRun.h"
#include "calibration/wizards/WizardSteps.h"
#include "conductivity/AqueousCalibration.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "records/RecordLabels.h"
#include "run/RunConsole.h"
#include "sample/SampleValues.h"

namespace {

const QString kName = QStringLiteral("frmCalCond");
constexpr MainMenu kItem = MainMenu::mnu_Main_Cal_Cond;
const QString CRLF = QStringLiteral("\r\n");
constexpr int kWidth = 5445, kHeight = 6200;
// In the order of the box rows: index 0 is 0.01 M KCl, 1 is 0.1 M KCl, 2 is cyclohexane and 3 is
// water.
const char* const kRows[] = {"Label1", "Label2", "Label9", "Label10"};
const char* const kButtons[] = {"cmdNext", "cmdSkip", "cmdSave", "cmdCancel"};

const QString kSlot4 = QStringLiteral("None,,,1,1,Log,Dec,,,,,");

// The sample name goes to the main window's run; the waiting text stands until the temperature is
// stable, the measuring text while the run goes on.
struct Liquid {
  const char* sample;
  const char* waiting;
  const char* measuring;
};
// Steps 0, 2 and 4.
const Liquid kLiquids[] = {
    {"water for calibration", "     Waiting for temperature to stabilize......",
     "Now measuring water. Please wait a moment....."},
    {"0.01 M KCl for calibration", "Waiting for temperature to stabilize......",
     "Now measuring conductivity of 0.01 M KCl standard. Please wait a moment....."},
    {"0.1 M KCl for calibration", "Waiting for temperature to stabilize......",
     "Now measuring conductivity of 0.1 M KCl standard. Please wait a moment......"},
};

// One statement of the step handler: a failure gets the handler's box, then the next runs.
void NextStep(const std::function<void()>& statement) { wizard::NextStatement(QStringLiteral("cmdNext sub in frmCalCond"), statement); }

using wizard::Main;

// A value the main window shows, which the calibration cannot do without.
QString RequiredMainText(QString (*value)()) {
  // Inside a NextStep this raise ends in the handler's box, and the variable or box the statement
  // was to fill keeps its earlier value.
  if (!MainFrame()) rt::Raise(rt::ErrObjectVariable);
  return value();
}

using ui::SetLetters;

QString Fmt(double v, const char* pattern) { return rt::Format(v, pattern); }

}  // namespace

frmCalCond::frmCalCond() : Form(kName) {
  using ui::Kind;
  setCaption("Aqueous Conductivity Calibration");
  // No control box: the window ends through Save or Cancel.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  // Positions and sizes are in twips (1/1440 inch). The number after them is the index within a
  // control array, -1 for a single control, and the last item is the frame that holds the control
  // and from whose corner its position counts.
  std::vector<ui::ControlSpec> c = {
      {Kind::MultiLineTextBox, "txtInstructions", " ", 120, 120, 3840, 1800},
      {Kind::CommandButton, "cmdNext", "OK", 4080, 120, 1215, 375},
      {Kind::CommandButton, "cmdSkip", "Skip", 4080, 600, 1215, 375},
      {Kind::CommandButton, "cmdSave", "Save", 4080, 1080, 1215, 375},
      {Kind::CommandButton, "cmdCancel", "Cancel", 4080, 1560, 1215, 375},
      {Kind::Frame, "Frame1", "Measured Data", 120, 2040, 5175, 2400},
      {Kind::Label, "Label3", "Standard", 120, 240, 1140, 210, -1, "Frame1"},
      {Kind::Label, "Label4", "Temp.", 1320, 240, 600, 210, -1, "Frame1"},
      {Kind::Label, "Label5", "Actual", 1965, 240, 1500, 210, -1, "Frame1"},
      {Kind::Label, "Label6", "Measured ", 3555, 240, 1500, 210, -1, "Frame1"},
      {Kind::Label, "Label12", "K", 1965, 480, 750, 210, -1, "Frame1"},
      {Kind::Label, "Label13", "e", 2760, 480, 750, 210, -1, "Frame1"},
      {Kind::Label, "Label14", "K", 3555, 480, 750, 210, -1, "Frame1"},
      {Kind::Label, "Label15", "e", 4350, 480, 750, 210, -1, "Frame1"},
      {Kind::Label, "Label1", "0.01 M KCl", 120, 810, 1140, 210, -1, "Frame1"},
      {Kind::Label, "Label2", "0.1 M KCl", 120, 1170, 1140, 210, -1, "Frame1"},
      {Kind::Label, "Label9", "Cyclohexane", 120, 1770, 1140, 210, -1, "Frame1"},
      {Kind::Label, "Label10", "Water", 120, 2070, 1140, 210, -1, "Frame1"},
      {Kind::Frame, "Frame2", "Calibration results", 120, 4560, 5175, 2100},
      {Kind::Label, "lblNew", "New", 2400, 240, 1200, 210, -1, "Frame2"},
      {Kind::Label, "Label7", "Old", 3720, 240, 1200, 210, -1, "Frame2"},
      {Kind::Label, "Label11", "Response", 120, 480, 2160, 210, -1, "Frame2"},
      {Kind::Label, "Label8", "Non-Linearity", 120, 720, 2160, 210, -1, "Frame2"},
      {Kind::Label, "lblPhase", "Phase offset", 120, 960, 2160, 210, -1, "Frame2"},
      {Kind::Label, "lblStray", "Stray dielectric", 120, 1440, 2160, 210, -1, "Frame2"},
      {Kind::Label, "lblExtra", "Dielectric response", 120, 1740, 2160, 210, -1, "Frame2"},
  };
  // Rows 0 and 1 in view; 2 (cyclohexane) and 3 (water) below the frame's cut. The four
  // value columns are as wide as a permittivity such as "79.6380" needs; the temperature
  // column gives them the room.
  const int rowTop[] = {780, 1140, 1740, 2040};
  // The index k given here is the one box() takes later. The measuring steps fill rows 0 and 1.
  for (int k = 0; k < 4; ++k) {
    c.push_back({Kind::TextBox, "TxtT", "", 1320, rowTop[k], 600, 285, k, "Frame1"});
    c.push_back({Kind::TextBox, "TxtStd", "", 1965, rowTop[k], 750, 285, k, "Frame1"});
    c.push_back({Kind::TextBox, "TxtStdE", "", 2760, rowTop[k], 750, 285, k, "Frame1"});
    c.push_back({Kind::TextBox, "txtK", "", 3555, rowTop[k], 750, 285, k, "Frame1"});
    c.push_back({Kind::TextBox, "TxtE", "", 4350, rowTop[k], 750, 285, k, "Frame1"});
  }
  // These words become part of the control names, "Phase" giving lblPhaseNew and lblPhaseOld,
  // which the rest of the class looks up as literals. Renaming one here breaks those lookups.
  const char* rows[] = {"Response", "Linearity", "Phase", "Stray", "Extra"};
  const int resultTop[] = {480, 720, 960, 1440, 1740};
  for (int k = 0; k < 5; ++k) {
    c.push_back({Kind::Label, QStringLiteral("lbl%1New").arg(rows[k]), "", 2400, resultTop[k], 1200, 210, -1, "Frame2"});
    c.push_back({Kind::Label, QStringLiteral("lbl%1Old").arg(rows[k]), "", 3720, resultTop[k], 1200, 210, -1, "Frame2"});
  }
  // The controls exist from here on; the lookups by name below have to come after it.
  build(c);
  txtInstructions()->setReadOnly(true);
  txtInstructions()->setFrameShape(QFrame::NoFrame);
  txtInstructions()->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txtInstructions()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A disabled frame disables the boxes inside it as well. Their text is read back for the
  // computation, so the operator must not be able to type over it.
  ctl<QWidget>("Frame1")->setEnabled(false);
  // The Greek epsilon in the window's own font: a symbol font's "e" draws nothing where
  // no such font is installed.
  for (const char* e : {"Label13", "Label15"}) label(e)->setText(QString(QChar(0x03B5)));
  for (int k = 0; k < 4; ++k)
    for (const char* actual : {"TxtStd", "TxtStdE"}) SetLetters(box(actual, k), Qt::blue);
  for (const char* hidden : {"lblResponseNew", "lblLinearityNew", "lblPhase", "lblStray", "lblExtra", "lblPhaseOld",
                             "lblStrayOld", "lblExtraOld"})
    label(hidden)->hide();

  ui::onClick(cmdNext(), [this] { cmdNext_Click(); });
  ui::onClick(cmdSave(), [this] { cmdSave_Click(); });
  ui::onClick(cmdCancel(), [this] { cmdCancel_Click(); });
  ui::onClick(cmdSkip(), [this] { cmdSkip_Click(); });
  ui::onMouseDown(cmdCancel(), [this](int b, int, float, float) { cmdCancel_MouseDown(b); });
  ui::onMouseDown(cmdSave(), [this](int b, int, float, float) { cmdSave_MouseDown(b); });
}

QPlainTextEdit* frmCalCond::txtInstructions() const { return ctl<QPlainTextEdit>("txtInstructions"); }
QPushButton* frmCalCond::cmdNext() const { return ctl<QPushButton>("cmdNext"); }
QPushButton* frmCalCond::cmdSkip() const { return ctl<QPushButton>("cmdSkip"); }
QPushButton* frmCalCond::cmdSave() const { return ctl<QPushButton>("cmdSave"); }
QPushButton* frmCalCond::cmdCancel() const { return ctl<QPushButton>("cmdCancel"); }
QLabel* frmCalCond::label(const char* name) const { return ctl<QLabel>(name); }
QLineEdit* frmCalCond::box(const char* name, int index) const { return ctl<QLineEdit>(name, index); }

// Finds the row by its colour instead of a stored step, so the red tested here has to stay the
// same as the one instructions() sets.
QString frmCalCond::redRow() const {
  for (const char* row : kRows)
    if (label(row)->palette().color(QPalette::WindowText) == QColor(255, 0, 0)) return QString::fromLatin1(row);
  return {};
}

void frmCalCond::Form_Load() {
  const QDateTime now = clk::Now();
  setCaption("Aqueous Conductivity Calibration  " + rt::FormatDate(now, "Short Date") + "  " +
             rt::FormatDate(now, "HH:mm"));
  // The window stands directly below the main window, or at the top of the screen when there is
  // none.
  const int top = MainFrame() ? ui::twipsGeometry(MainFrame()).height() : 0;
  setTwipsGeometry(0, top, kWidth, kHeight);
  QWidget* f1 = ctl<QWidget>("Frame1");
  const QRect r1 = ui::twipsGeometry(f1);
  // A height of 1635 keeps the rows at 780 and 1140 in view and cuts off those at 1740 and 2040.
  // The frame then ends at 2040 + 1635 = 3675, which makes room for the results frame at 3945.
  ui::setTwipsGeometry(f1, r1.x(), r1.y(), r1.width(), 1635);
  QWidget* f2 = ctl<QWidget>("Frame2");
  // A height of 1215 shows the results down to the phase row, which ends at 960 + 210 = 1170; the
  // stray and extra rows at 1440 and 1740 fall below the cut.
  ui::setTwipsGeometry(f2, ui::twipsGeometry(f2).x(), 3945, ui::twipsGeometry(f2).width(), 1215);
  if (gOptionsStartup & OptionBits::Startup::DemoMode) cmdNext()->setEnabled(false);
  // The press shows the water instructions for step -1 and leaves the step at 0, so the operator's
  // first OK measures water.
  CalibrationStep = -1;
  ui::press(cmdNext());
  label("lblResponseOld")->setText(Fmt(IC(icx::AqConductivityResponse), "0.000E+00"));
  label("lblLinearityOld")->setText(Fmt(IC(icx::AqConductivityLinearity), "0.0000"));
  label("lblPhaseOld")->setText(Fmt(IC(icx::AqConductivityPhaseOffset), "##0.00"));
  label("lblStrayOld")->setText(Fmt(IC(icx::AqConductivityExtraDielectric), "#0.000"));
  label("lblExtraOld")->setText(Fmt(IC(icx::AqConductivityExtra), "#0.000"));
  // The new values start as the constants in force. A value that no step computes, such as
  // NewStray or NewExtra, is therefore saved as it was.
  NewResponse = IC(icx::AqConductivityResponse);
  NewLinearity = IC(icx::AqConductivityLinearity);
  NewPhaseOffset = IC(icx::AqConductivityPhaseOffset);
  NewStray = IC(icx::AqConductivityExtraDielectric);
  NewExtra = IC(icx::AqConductivityExtra);
  // Kept apart from NewPhaseOffset, which the water step overwrites, so that closing without Save
  // can put the old offset back.
  LoadedPhaseOffset = IC(icx::AqConductivityPhaseOffset);
  for (const char* n : {"lblResponseNew", "lblLinearityNew", "lblPhaseNew", "lblStrayNew", "lblExtraNew"})
    label(n)->clear();
  for (const char* shown : {"lblResponseNew", "lblLinearityNew", "lblPhase", "lblStray", "lblExtra", "lblPhaseOld",
                            "lblStrayOld", "lblExtraOld"})
    label(shown)->show();
}

// However the window goes, the menu is given back; unsaved, the phase offset the water step
// set goes back to the value the window found.
void frmCalCond::Form_Unload(bool&) {
  // The wait cursor belongs to the whole application and would outlast this window if it closed
  // during a measurement.
  setBusy(false);
  if (!Saved) IC(icx::AqConductivityPhaseOffset) = LoadedPhaseOffset;
  CloseCalibrationProcedure(kItem, CalibrationTag::Set);
}

// Qt stacks override cursors, so every set needs its own restore. busy_ lets a repeated call with
// the same value pass without effect and keeps the two in balance.
void frmCalCond::setBusy(bool busy) {
  if (busy && !busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!busy && busy_) QApplication::restoreOverrideCursor();
  busy_ = busy;
}

// Shows the text of an odd step, leaves visible just the buttons it names and reddens the row of
// the standard to be measured next. measure() also calls it, with step - 1, to bring back the text
// of a liquid whose measurement failed.
void frmCalCond::instructions(int step) {
  struct Text {
    QString text;
    std::vector<const char*> buttons;
    const char* red = nullptr;
  };
  Text t;
  switch (step) {
    case -1:
      t = {" Step 1:" + QStringLiteral("Turn stirrer on at 7 rps. ") +
               "Empty chamber. Fill chamber with Distilled water, wait 10 seconds. " +
               "Again empty chamber, fill with Distilled water, and wait 10 seconds. " +
               "Once more, empty chamber, and fill with distilled water." + CRLF +
               "Click OK when ready to measure water.",
           {"cmdNext", "cmdCancel"},
           nullptr};
      break;
    case 1:
      t = {"Step 2:   " + QStringLiteral("Make sure stirrer is on and speed set to 7 rps. ") +
               "Empty chamber, fill chamber with 0.01 M KCl standard and wait 10 sec. " +
               "Empty chamber, and again fill chamber with 0.01 MKCl." + CRLF + CRLF +
               "Click OK when ready to measure 0.01 M KCl.",
           {"cmdNext", "cmdCancel"},
           "Label1"};
      break;
    case 3:
      t = {"Step 3:   " + QStringLiteral("Make sure stirrer is on and speed set to 7 rps. ") +
               "Empty chamber, fill chamber with 0.1 M KCl standard and wait 10 sec. " +
               "Empty chamber, and again fill chamber with 0.1 MKCl." + CRLF + CRLF +
               "Click OK when ready to measure 0.1 M KCl.",
           {"cmdNext", "cmdCancel"},
           "Label2"};
      break;
    default:
      // Reached with step 5, after computeConstants has set failed_. Without a usable result Save
      // is not offered and Cancel is the way out.
      if (failed_) {
        t = {QStringLiteral("  Step 3)   The standards gave no new calibration. Click on Cancel, check the chamber "
                            "and the probe, and calibrate again."),
             {"cmdCancel"},
             nullptr};
        break;
      }
      t = {QStringLiteral("  Step 3)   Click Save to save new calibration permanently, Click on Cancel to forget new "
                          "calibration."),
           {"cmdSave", "cmdCancel"},
           nullptr};
      break;
  }
  NextStep([this] { setBusy(false); });
  NextStep([&] { txtInstructions()->setPlainText(t.text); });
  NextStep([&] {
    for (const char* b : kButtons) {
      bool on = false;
      // The names are compared by their characters, because equal literals in different places
      // need not share an address.
      for (const char* v : t.buttons) on = on || QLatin1String(v) == QLatin1String(b);
      ctl<QPushButton>(b)->setVisible(on);
    }
  });
  NextStep([&] {
    for (const char* row : kRows)
      SetLetters(label(row), t.red && QLatin1String(t.red) == QLatin1String(row) ? QColor(255, 0, 0) : QColor(0, 0, 0));
  });
  if (step == 3) {
    NextStep([] { sample::LendDefinition(); });
    NextStep([] { sample::SetSampleName("0.1 M KCl for calibration"); });
  }
  if (step == 5) {
    // After a failure the new response and linearity are not written again here, as they hold
    // either the earlier constants or values the limits refused.
    if (!failed_) {
      NextStep([this] { label("lblResponseNew")->setText(Fmt(NewResponse, "0.000E+00")); });
      NextStep([this] { label("lblLinearityNew")->setText(Fmt(NewLinearity, "0.0000")); });
    }
    NextStep([] { sample::SetSampleName(QString()); });
  }
}

// One OK can cover two steps. With CalibrationStep at 2 it measures 0.01 M KCl, goes to 3, loops
// to show the 0.1 M instructions and leaves 4 for the next OK. Beyond 5 nothing is shown and the
// number just counts on.
void frmCalCond::cmdNext_Click() {
  // The operator can close the window while measure() waits, so the members may be gone when it
  // returns; the guarded pointer turns null in that case.
  QPointer<frmCalCond> self(this);
  for (;;) {
    const int step = CalibrationStep;
    if (step == 0 || step == 2 || step == 4) {
      // Returning here skips the increments, so the step that failed() restored is the one the
      // next OK repeats.
      if (!measure(step)) return;
      if (!self || self->isUnloaded()) return;
      CalibrationStep = int16_t(CalibrationStep + 1);
      continue;
    }
    if (step >= -1 && step <= 5) instructions(step);
    break;
  }
  CalibrationStep = int16_t(CalibrationStep + 1);
}

// Runs one liquid from the temperature wait to the evaluation of its readings. Steps 0, 2 and 4
// halve to the indexes 0, 1 and 2 of kLiquids, so another step number must not be passed.
bool frmCalCond::measure(int step) {
  QPointer<frmCalCond> self(this);
  const Liquid& liquid = kLiquids[step / 2];
  calrun::CalibrationRun run(this);
  // The operator keeps Cancel through the measurement; the other buttons go.
  NextStep([this] { setBusy(true); });
  NextStep([this] {
    for (const char* b : {"cmdNext", "cmdSave", "cmdSkip"}) ctl<QPushButton>(b)->hide();
    cmdCancel()->show();
  });
  NextStep([&] { txtInstructions()->setPlainText(QString::fromLatin1(liquid.waiting)); });
  // Gives false in all cases, so the caller can return its result directly. When the window has
  // closed it leaves at once, without a message and without touching the members.
  auto failed = [&](calrun::WaitEnd end) {
    if (end == calrun::WaitEnd::WindowClosed || !self || self->isUnloaded()) return false;
    // The run is stopped before the box opens, so it does not go on behind the message.
    calrun::CalibrationRun::StopRunningRun();
    prompts::MsgBox(calrun::WaitEndMessage(end), prompts::OKOnly | prompts::Exclamation, caption());
    // Back to the liquid's instructions, so that OK measures it again.
    if (!self || self->isUnloaded()) return false;
    instructions(step - 1);
    // A failure at step 2 shows the text of step 1 again and sets the step to 2, the pair of
    // values that a normal arrival at this liquid leaves behind.
    CalibrationStep = int16_t(step);
    return false;
  };
  calrun::WaitEnd end = run.waitForStableTemperature();
  if (end != calrun::WaitEnd::Ready) return failed(end);
  NextStep([&] { txtInstructions()->setPlainText(QString::fromLatin1(liquid.measuring)); });
  calrun::MainSetup s;
  s.sampleName = QString::fromLatin1(liquid.sample);
  s.attenuation = false;
  if (step == 4) s.afterAttenuation = [] { WaitTicks(60); };
  s.cvi = false;
  s.conductivity = true;
  s.numMeasIndex = 1;
  s.realTimeAnalysis = false;
  s.slot4 = kSlot4;
  run.setUpMainWindow(s, [](const std::function<void()>& f) { NextStep(f); });
  // Setting up the main window can also end the run; no message is given then and no step is
  // restored.
  if (!run.alive()) return false;
  end = run.pressRun();
  // The wait for data makes sense just for a run that started; a failed start keeps its own reason
  // in end and is reported by the same line below.
  if (end == calrun::WaitEnd::Ready) end = run.waitForDataReady();
  if (end != calrun::WaitEnd::Ready) return failed(end);
  if (step == 0 || step == 2) NextStep([this] { cmdNext()->show(); });
  if (step == 0) evaluateWater();
  else evaluateStandard(step == 2 ? 0 : 1);
  // Needs the raw readings of both standards, so it waits for the second one.
  if (step == 4) computeConstants();
  return true;
}

// Derives the phase offset from the phase and temperature on the main window, together with the
// offset those readings were taken with.
void frmCalCond::evaluateWater() {
  float P = 0, T = 0;
  NextStep([&] { P = float(rt::Val(RequiredMainText(&records::KPhaseText))); });
  NextStep([&] { T = float(rt::Val(RequiredMainText(&run::TemperatureText))); });
  NextStep([&] { NewPhaseOffset = aqcal::EvaluateWater(P, T, IC(icx::AqConductivityPhaseOffset)).offset; });
  // Put into force now so that it already applies when the standards are measured. Form_Unload
  // takes it back unless Save has succeeded.
  NextStep([&] { IC(icx::AqConductivityPhaseOffset) = NewPhaseOffset; });
  NextStep([&] { label("lblPhaseNew")->setText(Fmt(NewPhaseOffset, "##0.00")); });
}

// Fills row k, 0 for 0.01 M and 1 for 0.1 M, with measured and reference values, and keeps the raw
// reading for computeConstants. The temperature box comes first because both references are worked
// out from its text.
void frmCalCond::evaluateStandard(int k) {
  const aqcal::Liquid law = k == 0 ? aqcal::Liquid::Kcl001 : aqcal::Liquid::Kcl01;
  NextStep([&] { box("TxtT", k)->setText(RequiredMainText(&run::TemperatureText)); });
  NextStep([&] {
    const QString read = RequiredMainText(&run::ConductivityText);
    // A missing reading stays blank instead of turning into 0.0000, which lets standardsFailedText
    // tell "no conductivity" from a measured zero.
    box("txtK", k)->setText(read.trimmed().isEmpty() ? QString() : Fmt(rt::Val(read), "#0.0000"));
  });
  double T = 0;
  NextStep([&] { T = rt::Val(box("TxtT", k)->text()); });
  // computeConstants takes the reference from this box, so four decimals are what it gets: 0.14127
  // goes on as 0.1413.
  NextStep([&] { box("TxtStd", k)->setText(Fmt(aqcal::ReferenceConductivity(law, T), "#0.0000")); });
  NextStep([&] { box("TxtStdE", k)->setText(Fmt(aqcal::ReferencePermittivity(T), "#0.0000")); });
  NextStep([&] {
    // Dividing the imaginary part by omega times eps0 turns it into a relative permittivity. It is
    // for display and does not enter the new constants.
    const float imaginary = float(rt::Val(RequiredMainText(&records::KImagText)));
    box("TxtE", k)->setText(Fmt(double(imaginary / (aqcal::kOmega * aqcal::kEpsilon0)), "#0.0000"));
  });
  NextStep([&] {
    const double K = rt::Val(box("txtK", k)->text());
    // Uses the response and linearity in IC, not the New members, because the conductivity in the
    // box was measured while those were in force.
    const double raw = aqcal::RawReading(K, IC(icx::AqConductivityResponse), IC(icx::AqConductivityLinearity));
    (k == 0 ? loss0 : loss1) = raw;
  });
}

// Solves the two standards together for response and linearity. failed_ is cleared first, so a
// repeated calibration is not held back by an earlier failure and changes() below passes real
// numbers.
void frmCalCond::computeConstants() {
  failed_ = false;
  const double K0 = rt::Val(box("TxtStd", 0)->text());
  const double K1 = rt::Val(box("TxtStd", 1)->text());
  const aqcal::NewConstants c = aqcal::EvaluateStandards(K0, loss0, K1, loss1, NewResponse);
  // On an error the function leaves before the New members are assigned, so they keep their
  // earlier values.
  if (!c.errors.empty()) {
    failed_ = true;
    prompts::MsgBox(standardsFailedText(), prompts::OKOnly | prompts::Exclamation, caption());
    return;
  }
  tempv = c.tempv;
  NewResponse = c.response;
  NewLinearity = c.linearity;
  NextStep([this] { label("lblResponseNew")->setText(Fmt(NewResponse, "0.000E+00")); });
  NextStep([this] { label("lblLinearityNew")->setText(Fmt(NewLinearity, "0.0000")); });
  // The check reads the New members through changes(), so it has to follow their assignment. A
  // result outside the limits stays on display, but failed_ takes Save away.
  if (!icgate::Check(changes(), caption())) failed_ = true;
}

// Quotes the boxes, so the message gives the same rounded figures the operator sees in the table.
QString frmCalCond::standardsFailedText() const {
  auto read = [this](int k) {
    const QString t = box("txtK", k)->text().trimmed();
    return t.isEmpty() ? QStringLiteral("no conductivity") : t + " S/m";
  };
  return "The KCl standards gave no new response and linearity: the 0.01 M standard read " + read(0) +
         " and the 0.1 M standard " + read(1) + ", where " + box("TxtStd", 0)->text().trimmed() + " and " +
         box("TxtStd", 1)->text().trimmed() + " S/m were expected." + CRLF + CRLF +
         "Check that the chamber is filled with the standard above the probe, that the stirrer is on and that the "
         "conductivity probe is connected, then calibrate again." +
         CRLF + CRLF + "Nothing was computed, and there is nothing to save.";
}

// Check and Save both get their rows from here, so what is tested is also what is stored. After a
// failure, response and linearity carry the kFailed mark in place of numbers that might look
// usable.
std::vector<icgate::Change> frmCalCond::changes() const {
  const double response = failed_ ? icgate::kFailed : double(NewResponse);
  const double linearity = failed_ ? icgate::kFailed : double(NewLinearity);
  return {{icx::AqConductivityPhaseOffset, NewPhaseOffset},
          {icx::AqConductivityExtra, NewExtra},
          {icx::AqConductivityResponse, response},
          {icx::AqConductivityLinearity, linearity},
          {icx::AqConductivityExtraDielectric, NewStray}};
}

void frmCalCond::cmdSave_Click() {
  label("lblResponseNew")->setText(Fmt(NewResponse, "0.000E+00"));
  label("lblLinearityNew")->setText(Fmt(NewLinearity, "0.0000"));
  label("lblPhaseNew")->setText(Fmt(NewPhaseOffset, "##0.00"));
  label("lblStrayNew")->setText(Fmt(NewStray, "###00.0"));
  label("lblExtraNew")->setText(Fmt(NewExtra, "#0.000"));
  SetMainStatusText(QStringLiteral("Saving modified Instrument Constants to file"));
  const icgate::Outcome saved = icgate::Save(changes(), objectName(), QStringLiteral("cmdSave_Click"), caption());
  // A refused result is not offered again; a file that could not be written may be tried again.
  if (saved == icgate::Outcome::Refused) cmdSave()->hide();
  if (saved != icgate::Outcome::Saved) return;
  // Has to be set before unload(), because Form_Unload would otherwise put the old phase offset
  // back over the saved one.
  Saved = true;
  HandOverConstants();
  unload();
}

void frmCalCond::cmdCancel_Click() {
  // Cancel stays available during a measurement, so a run may still be going; it is stopped before
  // the window that waits for it closes.
  calrun::CalibrationRun::StopRunningRun();
  unload();
}

void frmCalCond::cmdCancel_MouseDown(int button) {
  // Button 2 is the right one. It goes back to the 0.01 M standard: the press shows the
  // instructions of step 1 and leaves step 2 for the next OK, with the water result kept.
  if (button != 2) return;
  CalibrationStep = 1;
  ui::press(cmdNext());
}

void frmCalCond::cmdSave_MouseDown(int button) {
  if (button != 2) return;
  prompts::MsgBox("You can now edit New constants!", prompts::OKOnly);
}

void frmCalCond::cmdSkip_Click() {
  // From 2 the step becomes 5, which passes over both standards, and from 4 it also becomes 5. The
  // press below then shows the closing instructions and leaves 6.
  if (CalibrationStep == 2) CalibrationStep = int16_t(CalibrationStep + 3);
  else if (CalibrationStep == 4 || CalibrationStep == 6 || CalibrationStep == 8)
    CalibrationStep = int16_t(CalibrationStep + 1);
  prompts::MsgBox("skip1", prompts::OKOnly);
  ui::press(cmdNext());
  prompts::MsgBox("skip2", prompts::OKOnly);
}
