/*
 * Calibrates the zeta potential measurement against a chosen standard: it loads a stored protocol,
 * runs it, works out a new response, phase offset, reference phase and temperature, and offers
 * them for saving. The OK button drives a small state machine on CalibrationStep, where 1 shows
 * the instructions, 2 measures and calculates, and 3 offers Save or Cancel. The measurement waits
 * inside the click handler, so the window can close during it and the steps ask again whether it
 * is still alive. Measured and standard values reach the calculation as label texts. Unless a save
 * succeeded, unloading puts back the phases remembered at load.
 */
#include "calibration/wizards/frmZPCal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>

#include "analysis/deconvolution.h"
#include "calibration/ConstantsGate.h"
#include "calibration/CalibrationWindows.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "calibration/wizards/CalibrationRun.h"
#include "calibration/wizards/WizardSteps.h"
#include "calibration/wizards/WizardWindow.h"
#include "calibration/wizards/ZetaCalibration.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "gridview/frmGrid.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "protocol/AprioriSize.h"
#include "state/protocol/GridRecord.h"
#include "state/protocol/MeasurementProtocol.h"
#include "records/ProcedureFiles.h"
#include "run/RunConsole.h"
#include "sample/DispersionChecks.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleValues.h"

const QString frmZPCal::kStandardFile = QStringLiteral("zpStd1.DAT");

namespace {

const QString kName = QStringLiteral("frmZPCal");
constexpr MainMenu kItem = MainMenu::mnu_main_cal_zetapotential;
// Form_DblClick repeats this width as a plain 5310, so the two must change together.
constexpr int kWidth = 5310, kHeight = 5445;

// The order matters: cmbCalSample_Click picks the standard values by list index, not by text.
const QString kStandards[] = {QStringLiteral("10 wt% Ludox silica in 0.01M KCl at pH 9.1-9.3"),
                              QStringLiteral("0.1 MKCl at pH 5.2-5.6")};


void NextStep(const std::function<void()>& statement) { wizard::NextStatement(QStringLiteral("cmdNext sub in frmZPCal"), statement); }

using wizard::Main;

using run::SetRunEnabled;

// Gives an empty text when the analysis window is not loaded; the measured label then stays blank
// and cmdCalculate_Click finds no valid number in it.
QString AnalysisCaption(const char* name) {
  deconvolution* d = ui::Forms::loaded<deconvolution>();
  return d ? d->ctl<QLabel>(name)->text() : QString();
}

QCheckBox* CalibrateSpectraBox() { return ui::Forms::get<frmGrid>().ctl<QCheckBox>("chkCalibrateCviSpectra"); }

}  // namespace

frmZPCal::frmZPCal() : Form(kName) {
  using ui::Kind;
  wizard::StartWizardWindow(*this, "Zeta Potential Calibration");
  // Positions are in twips. An entry that ends in a frame's name is placed relative to that frame,
  // which is why both frames can hold labels at 2400, 480; in fraMeasured, whose corner is at 120,
  // 2640, that is 2520, 3120 on the window.
  build({
      {Kind::DropDownList, "cmbCalSample", "", 120, 120, 4920, 315},
      {Kind::MultiLineTextBox, "txtInstructions", "", 120, 540, 3720, 1560},
      {Kind::CommandButton, "cmdNext", "OK", 3960, 540, 1095, 375},
      {Kind::CommandButton, "cmdCancel", "Cancel", 3960, 990, 1095, 375},
      {Kind::CommandButton, "cmdSave", "Save", 3960, 1440, 1095, 375},
      {Kind::CommandButton, "cmdCalculate", "Calculate", 3960, 1890, 1095, 375},
      {Kind::CheckBox, "chkMultiFreq", "Multi-Freq", 3960, 2280, 1215, 255},
      {Kind::Frame, "fraMeasured", "Measured Data", 120, 2640, 4920, 1080},
      {Kind::Label, "Label3", "Standard", 2400, 240, 1200, 210, -1, "fraMeasured"},
      {Kind::Label, "Label4", "Measured", 3600, 240, 1200, 210, -1, "fraMeasured"},
      {Kind::Label, "Label2", "Zeta potential, mV", 120, 480, 2160, 210, -1, "fraMeasured"},
      {Kind::Label, "Label5", "Cvi Phase, deg", 120, 750, 2160, 210, -1, "fraMeasured"},
      {Kind::Label, "lblActualZp", "", 2400, 480, 1080, 210, -1, "fraMeasured"},
      {Kind::Label, "lblActualZpPhase", "", 2400, 750, 1080, 210, -1, "fraMeasured"},
      {Kind::Label, "lblMeasuredZp", "", 3600, 480, 1080, 210, -1, "fraMeasured"},
      {Kind::Label, "lblMeasuredZpPhase", "", 3600, 750, 1080, 210, -1, "fraMeasured"},
      {Kind::Frame, "fraResults", "Calibration results", 120, 3840, 4920, 1440},
      {Kind::Label, "Label6", "Old", 2400, 240, 1200, 210, -1, "fraResults"},
      {Kind::Label, "Label7", "New", 3600, 240, 1200, 210, -1, "fraResults"},
      {Kind::Label, "Label8", "Cvi Response", 120, 480, 2160, 210, -1, "fraResults"},
      {Kind::Label, "Label9", "Cvi Phase offset, deg", 120, 720, 2160, 210, -1, "fraResults"},
      {Kind::Label, "Label10", "Reference Phase, deg", 120, 960, 2160, 210, -1, "fraResults"},
      {Kind::Label, "Label11", "Temperature, C", 120, 1200, 2160, 210, -1, "fraResults"},
      {Kind::Label, "lblOldResponse", "", 2400, 480, 1080, 210, -1, "fraResults"},
      {Kind::Label, "lblNewResponse", "", 3600, 480, 1080, 210, -1, "fraResults"},
      {Kind::Label, "lblOldPhaseOffset", "", 2400, 720, 1080, 210, -1, "fraResults"},
      {Kind::Label, "lblNewPhaseOffset", "", 3600, 720, 1080, 210, -1, "fraResults"},
      {Kind::Label, "lblOldReflectionPhase", "", 2400, 960, 1080, 210, -1, "fraResults"},
      {Kind::Label, "lblNewReflectionPhase", "", 3600, 960, 1080, 210, -1, "fraResults"},
      {Kind::Label, "lblOldTemp", "", 2400, 1200, 1080, 210, -1, "fraResults"},
      {Kind::Label, "lblNewTemp", "", 3600, 1200, 1080, 210, -1, "fraResults"},
  });
  wizard::ShowInstructionsOnly(txtInstructions());
  // Stays hidden: step2 presses it from code once the measured labels are filled.
  cmdCalculate()->hide();
  QWidget* results = ctl<QWidget>("fraResults");
  QPalette green = results->palette();
  green.setColor(QPalette::Window, QColor(192, 255, 192));
  green.setColor(QPalette::WindowText, Qt::blue);
  results->setPalette(green);
  // A child widget does not paint its palette's Window colour by itself; without this the green
  // would not show.
  results->setAutoFillBackground(true);
  // Child widgets inherit the frame's palette, so each label is set back to black and the blue is
  // left to the frame's title.
  for (const char* l : {"Label6", "Label7", "Label8", "Label9", "Label10", "Label11", "lblOldResponse", "lblNewResponse",
                        "lblOldPhaseOffset", "lblNewPhaseOffset", "lblOldReflectionPhase", "lblNewReflectionPhase",
                        "lblOldTemp", "lblNewTemp"}) {
    QPalette p = label(l)->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label(l)->setPalette(p);
  }

  ui::onClick(cmbCalSample(), [this] { cmbCalSample_Click(); });
  ui::onClick(cmdNext(), [this] { cmdNext_Click(); });
  ui::onClick(cmdCalculate(), [this] { cmdCalculate_Click(); });
  ui::onClick(cmdSave(), [this] { cmdSave_Click(); });
  ui::onClick(cmdCancel(), [this] { cmdCancel_Click(); });
  ui::onDblClick(label("Label2"), [this] { Label2_DblClick(); });
}

QComboBox* frmZPCal::cmbCalSample() const { return ctl<QComboBox>("cmbCalSample"); }
QPlainTextEdit* frmZPCal::txtInstructions() const { return ctl<QPlainTextEdit>("txtInstructions"); }
QPushButton* frmZPCal::cmdNext() const { return ctl<QPushButton>("cmdNext"); }
QPushButton* frmZPCal::cmdCancel() const { return ctl<QPushButton>("cmdCancel"); }
QPushButton* frmZPCal::cmdSave() const { return ctl<QPushButton>("cmdSave"); }
QPushButton* frmZPCal::cmdCalculate() const { return ctl<QPushButton>("cmdCalculate"); }
QCheckBox* frmZPCal::chkMultiFreq() const { return ctl<QCheckBox>("chkMultiFreq"); }
QLabel* frmZPCal::label(const char* name) const { return ctl<QLabel>(name); }

// Puts the standard's protocol into the program folder only when none is there, so an existing
// copy is never overwritten. With no shipped file either it does nothing, and the load in step2
// has to deal with the absence.
void frmZPCal::InstallStandardFile() {
  if (QFile::exists(paths::ProgramFile(kStandardFile))) return;
  const QString shipped = paths::ShareFile(kStandardFile);
  if (!QFile::exists(shipped)) return;
  paths::EnsureFolder(paths::ProgramFolder());
  const QString target = paths::ProgramFolder() + kStandardFile;
  // QFile::copy carries the permissions over, so a copy of a read-only shared file would be
  // read-only too; the owner's write right is added for that case.
  if (QFile::copy(shipped, target))
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
}

void frmZPCal::Form_Load() {
  const QDateTime now = clk::Now();
  setCaption("Zeta Potential Calibration - " + rt::FormatDate(now, "Short Date") + "  " +
             rt::FormatDate(now, "Long Time"));
  // The window's top is the main frame's height, which puts it just below a main frame that sits
  // at the top of the screen; without one it goes to 0.
  const int top = MainFrame() ? ui::twipsGeometry(MainFrame()).height() : 0;
  setTwipsGeometry(0, top, kWidth, kHeight);
  // These copies must be taken before any run, because Form_Unload writes them back as the values
  // to return to. The per-frequency phases are 21 constants in a row, from ElectroAcousticPhaseF1
  // to ElectroAcousticPhaseF1 + 20.
  LoadedReference = IC(icx::ElectroAcousticPhaseReflection);
  for (int f = 0; f < 21; ++f) LoadedPhases[size_t(f)] = IC(icx::ElectroAcousticPhaseF1 + f);
  cmdSave()->hide();
  chkMultiFreq()->setChecked(false);
  SetRunEnabled(false);
  CalibrationStep = 1;
  ui::press(cmdNext());
  cmbCalSample()->clear();
  for (const QString& s : kStandards) cmbCalSample()->addItem(s);
  cmbCalSample()->setCurrentIndex(0);
  // The Old column is filled once, here, while IC still holds the values from before the run; a
  // multi-frequency run may change the reference phase in it later.
  label("lblOldPhaseOffset")->setText(rt::Format(double(IC(icx::ElectroAcousticPhase1)), "###.00"));
  label("lblOldResponse")->setText(rt::Format(double(IC(icx::ElectroAcousticResponse)), "0.000E+00"));
  label("lblOldReflectionPhase")->setText(rt::Format(double(IC(icx::ElectroAcousticPhaseReflection)), "###.00"));
  label("lblOldTemp")->setText(rt::Format(double(IC(icx::ElectroAcousticCalibrationTemp)), "##.00"));
  // Starts the sequence from step 1 again: the press shows the first instructions and leaves
  // CalibrationStep at 2, so the operator's first OK measures.
  CalibrationStep = 1;
  ui::press(cmdNext());
  cmdNext()->setFocus();
  // In demo mode OK and the choice of standard are disabled, so no measurement can be started from
  // here, while Cancel still closes the window.
  if (gOptionsStartup & OptionBits::Startup::DemoMode) {
    cmdNext()->setEnabled(false);
    cmbCalSample()->setEnabled(false);
  }
  InstallStandardFile();
}

// However the window goes, the main window leaves calibration; unsaved, the reference and
// per-frequency phases a multi-frequency run's reduction set go back to the loaded values.
void frmZPCal::Form_Unload(bool&) {
  // The wait cursor belongs to the whole application, so a window closed in mid-measurement has to
  // take it back here.
  setBusy(false);
  if (!closing_) {
    IC(icx::ElectroAcousticPhaseReflection) = LoadedReference;
    for (int f = 0; f < 21; ++f) IC(icx::ElectroAcousticPhaseF1 + f) = LoadedPhases[size_t(f)];
  }
  CloseCalibrationProcedure(kItem, CalibrationTag::Keep);
  SetRunEnabled(true);
  CalibrationInProgress = 0;
  // Asks for a loaded grid window first, so that the box is touched only while frmGrid is there.
  if (ui::Forms::loaded<frmGrid>()) CalibrateSpectraBox()->setChecked(false);
}

// Qt keeps override cursors on a stack, and each one set needs one restore. Acting only on a
// change of busy_ keeps the pair balanced, however often step1, step3 and Form_Unload call this
// with false.
void frmZPCal::setBusy(bool busy) {
  if (busy && !busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!busy && busy_) QApplication::restoreOverrideCursor();
  busy_ = busy;
}

// The texts set here are input as well as display: cmdCalculate_Click reads lblActualZp back as
// the standard's value, so it must stay a plain number.
void frmZPCal::cmbCalSample_Click() {
  const int i = cmbCalSample()->currentIndex();
  if (i == 0) {
    label("Label2")->setText("Zeta potential, mV");
    label("lblActualZp")->setText("-38");
    label("lblActualZpPhase")->setText("180.00");
  } else if (i == 1) {
    label("Label2")->setText("CVI ");
    label("lblActualZp")->setText("514813");
  }
  if (MainFrame()) sample::SetSampleName(cmbCalSample()->currentText());
  cmdNext()->setFocus();
}

// Runs the current step and moves on by one. A good measurement goes from 2 to 3 inside step2,
// step3 follows in the same click, and the counter ends at 4, where a further press does no step.
// The guarded pointer turns null if the window is deleted during step2, and isUnloaded covers a
// window that is unloaded but not yet deleted; in both cases no member may be touched.
void frmZPCal::cmdNext_Click() {
  QPointer<frmZPCal> self(this);
  const auto alive = [&] { return self && !self->isUnloaded(); };
  switch (CalibrationStep) {
    case 1: step1(); break;
    case 2:
      step2();
      if (!alive()) return;
      // A measurement that did not deliver leaves the step for OK to measure again.
      if (CalibrationStep != 3) return;
      step3();
      break;
    default: break;
  }
  if (alive()) CalibrationStep = int16_t(CalibrationStep + 1);
}

void frmZPCal::step1() {
  NextStep([this] {
    txtInstructions()->setPlainText(
        "Step 1)   Select zp standard from combo box above. Rinse chamber with distilled water and stir. Empty "
        "chamber and fill with standard. Click OK when ready to measure");
  });
  NextStep([this] { setBusy(false); });
  NextStep([this] {
    cmdNext()->show();
    cmdSave()->hide();
    cmdCancel()->show();
  });
}

// Sets the frequency fields of grid k, the CVI grid found by step2, for the multi-frequency run.
// The record is changed in place through the reference.
void frmZPCal::writeCalibrationGrid(int k) {
  if (k < 1) return;  // no CVI grid: none is touched
  GridRecord& g = GridDef(k);
  g.flo = 3.3f;
  g.fhi = 10.0f;
  g.fnum = 4;
}

// Waits for a stable temperature, loads the protocol, runs it, copies the measured values and
// calculates. CalibrationStep is raised only at the very end, so every early return leaves it at 2
// and cmdNext_Click does not go on to step3.
void frmZPCal::step2() {
  QPointer<frmZPCal> self(this);
  const auto alive = [&] { return self && !self->isUnloaded(); };
  calrun::CalibrationRun run(this);
  NextStep([this] { setBusy(true); });
  NextStep([this] {
    cmdNext()->hide();
    cmdSave()->hide();
    cmdCancel()->show();
  });
  NextStep([this] { txtInstructions()->setPlainText("     Waiting for temperature of sample to stabilize......"); });
  // Common exit for a wait that did not end in Ready. A closed window ends quietly; otherwise the
  // run is stopped, Run is disabled again and the reason is shown. The window may close while the
  // message is up, hence the second check. Calling step1 brings back OK and the normal cursor but
  // leaves CalibrationStep at 2, so the next OK measures again.
  const auto failed = [&](calrun::WaitEnd end) {
    if (end == calrun::WaitEnd::WindowClosed || !alive()) return;
    calrun::CalibrationRun::StopRunningRun();
    SetRunEnabled(false);
    prompts::MsgBox(calrun::WaitEndMessage(end), prompts::OKOnly | prompts::Exclamation, caption());
    if (!alive()) return;
    NextStep([this] { CalibrateSpectraBox()->setChecked(false); });
    step1();
  };
  calrun::WaitEnd end = run.waitForStableTemperature();
  if (end != calrun::WaitEnd::Ready) return failed(end);
  NextStep([this] {
    txtInstructions()->setPlainText("      Now measuring zeta potential of selected standard. Please wait a moment.....");
  });
  NextStep([] { gStartupDone = 0; });
  NextStep([] { records::LoadProtocol(kStandardFile); });
  // A file that could not be read has pressed Cancel.
  if (!alive()) return;
  int k = 0;
  const bool multi = chkMultiFreq()->isChecked();
  if (multi) {
    // The scan does not stop at the first match, so the last CVI grid wins: with CVI in grids 2
    // and 4, k becomes 4. With none, k stays 0 and writeCalibrationGrid does nothing.
    NextStep([&] {
      for (int i = 1; i <= m.Snum; ++i)
        if (GridDef(i).param == GridParam::CVI) k = i;
    });
    NextStep([&] { writeCalibrationGrid(k); });
    NextStep([] { SetAprioriMeanSize("0"); });
    NextStep([] { CalibrateSpectraBox()->setChecked(true); });
  }
  NextStep([] { gStartupDone = -1; });
  NextStep([] { sample::Validate_WFR_BOX(); });
  if (!alive()) return;
  // The window holds Run from the operator, not from itself.
  SetRunEnabled(true);
  end = run.pressRun();
  // If the window has closed, Form_Unload has already enabled Run; disabling it now would leave it
  // off with no wizard to turn it on again.
  if (alive()) SetRunEnabled(false);
  if (end == calrun::WaitEnd::Ready) end = run.waitForDataReady();
  if (end != calrun::WaitEnd::Ready) return failed(end);
  // Both labels must be filled before Calculate is pressed, since cmdCalculate_Click takes its
  // measured values from them.
  NextStep([this] { label("lblMeasuredZp")->setText(AnalysisCaption("lblZeta")); });
  NextStep([this] { label("lblMeasuredZpPhase")->setText(AnalysisCaption("lblPhaseCorr")); });
  NextStep([this] { ui::press(cmdCalculate()); });
  if (multi) NextStep([&] { writeCalibrationGrid(k); });
  NextStep([] { SetAprioriMeanSize("0"); });
  NextStep([] { CalibrateSpectraBox()->setChecked(false); });
  // Tells cmdNext_Click that the measurement delivered, even when Calculate refused the numbers;
  // calculated_ carries that second answer to step3.
  CalibrationStep = int16_t(CalibrationStep + 1);
}

void frmZPCal::step3() {
  // Data that Calculate refused keep its word on screen and offer Cancel alone.
  if (calculated_)
    NextStep([this] {
      txtInstructions()->setPlainText(
          "  Step 3)   Click Save to save new calibration permanently, Click on Cancel to forget new calibration.");
    });
  NextStep([] { sample::SetSampleName(QString()); });
  NextStep([this] { setBusy(false); });
  NextStep([this] {
    cmdNext()->hide();
    cmdCancel()->show();
    cmdSave()->setVisible(calculated_);
    if (calculated_) cmdSave()->setFocus();
  });
}

// Turns the label texts, the temperature and the run's result flags into the four new constants.
// They stay in members until cmdSave_Click hands them over, and calculated_ says whether they may
// be offered.
void frmZPCal::cmdCalculate_Click() {
  if (!MainFrame()) rt::Raise(rt::ErrObjectVariable);
  NewTemp = float(rt::Val(run::TemperatureText()));
  const double measured = rt::Val(label("lblMeasuredZp")->text());
  // Cleared before the first test, so that an early return cannot leave an earlier result open for
  // saving.
  calculated_ = false;
  // Written as a negated comparison so that NaN is refused along with zero.
  if (!(std::fabs(measured) > 0)) {
    txtInstructions()->setPlainText("Calibration data not valid");
    cmdSave()->hide();
    return;
  }
  label("lblNewTemp")->setText(rt::Format(double(NewTemp), "###.00"));
  const double actual = rt::Val(label("lblActualZp")->text());
  NewResponse = zetacal::NewResponse(actual, measured, IC(icx::ElectroAcousticResponse));
  label("lblNewResponse")->setText(rt::Format(double(NewResponse), "0.0000E+00"));
  NewReflectionPhase = zetacal::ReferencePhase(m.GridResults(1, 1).flags);
  label("lblNewReflectionPhase")->setText(rt::Format(double(NewReflectionPhase), "##0.##"));
  // The run's reduction took the reflection's half change with its quarter turn (from the
  // temperature since the last calibration); a bare h would leave the offset 90 degrees off.
  const double expected = (double(NewTemp) - double(IC(icx::ElectroAcousticCalibrationTemp))) *
                          double(IC(icx::ElectroAcousticPhaseTempCoef));
  // The expected change is the temperature difference times the coefficient: with 25 now, 23 at
  // the last calibration and a coefficient of 0.5, it is (25 - 23) * 0.5 = 1. NewTemp is saved
  // with the other results, so the next calibration counts its difference from this one.
  const double h = zetacal::AppliedReflectionChange(
      zetacal::HalfChange(NewReflectionPhase, IC(icx::ElectroAcousticPhaseReflection)), expected);
  NewPhaseOffset =
      zetacal::NewPhaseOffset(rt::Val(label("lblMeasuredZpPhase")->text()), IC(icx::ElectroAcousticPhase1), h, actual);
  label("lblNewPhaseOffset")->setText(rt::Format(double(NewPhaseOffset), "##0.##"));
  // A result outside the limits (a response far off, a temperature box without a number) is
  // told now and not offered for saving.
  calculated_ = icgate::Check(changes(), caption());
  cmdSave()->setVisible(calculated_);
}

// Both the limit check and the save take their list from here, so what is checked is what is
// saved. The 21 per-frequency phases are not in it; after a save they simply keep their current
// values, because Form_Unload then skips putting the old ones back.
std::vector<icgate::Change> frmZPCal::changes() const {
  return {{icx::ElectroAcousticPhase1, NewPhaseOffset},
          {icx::ElectroAcousticResponse, NewResponse},
          {icx::ElectroAcousticPhaseReflection, NewReflectionPhase},
          {icx::ElectroAcousticCalibrationTemp, NewTemp}};
}

void frmZPCal::cmdSave_Click() {
  SetMainStatusText(QStringLiteral("Saving modified Instrument Constants to file"));
  const icgate::Outcome saved = icgate::Save(changes(), objectName(), QStringLiteral("cmdSave_Click"), caption());
  // A refused result is not offered again; a file that could not be written may be tried again.
  if (saved == icgate::Outcome::Refused) cmdSave()->hide();
  if (saved != icgate::Outcome::Saved) return;
  // Must be set before close: the unload runs Form_Unload, which would otherwise write the loaded
  // reference and phases back over the saved state.
  closing_ = true;
  close();
}

// Does nothing once a save is closing the window. Otherwise the run is stopped first, since step2
// may still be waiting for it.
void frmZPCal::cmdCancel_Click() {
  if (closing_) return;
  calrun::CalibrationRun::StopRunningRun();
  close();
}

// Save and Cancel both leave through here. Form_Unload enables Run as well, which covers an unload
// that does not pass this way.
void frmZPCal::close() {
  SetRunEnabled(true);
  if (MainMenuChecked(MainMenu::mnuVExtraDispersedPhase)) sample::mnuVExtraDispersedPhase_Click();
  unload();
}

void frmZPCal::mouseDoubleClickEvent(QMouseEvent* event) {
  Form::mouseDoubleClickEvent(event);
  ui::runHandler(this, [this] { Form_DblClick(); });
}

void frmZPCal::Form_DblClick() {
  const QRect g = ui::twipsGeometry(this);
  // Switches between two widths: 5310 is below 6000 and becomes 6750, and 6750 goes back to 5310.
  // The limit lies well between them, so small rounding in the conversion to twips does not upset
  // the switch.
  setTwipsGeometry(g.x(), g.y(), g.width() >= 6000 ? 5310 : 6750, g.height());
}

void frmZPCal::Label2_DblClick() {
  const QRect g = ui::twipsGeometry(this);
  // The loaded height of 5445 goes to 2800, which hides the results frame at 3840 and cuts off
  // most of the measured one; the next double-click gives 4300, which shows the measured frame
  // whole. After that it alternates between 2800 and 4300 and does not return to 5445.
  setTwipsGeometry(g.x(), g.y(), g.width(), g.height() > 3000 ? 2800 : 4300);
}
