/*
 * Builds the non-aqueous conductivity window, reads its controls into a settings object and hands
 * that to measurement_, which starts or stops a series from one button. The series reports back
 * through the later methods, which fill the boxes, charts and recording file as it goes. Setup
 * boxes work both ways: what a series writes there is read again at the next press. The
 * calibration window uses the same measure handler, takes the resistance from the test values and
 * gets its cell results through calibrationLabels.
 */
#include "conductivity/frmConductivityProbe.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>

#include "calibration/CalibrationWindows.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/HandOver.h"
#include "state/calibration/InstrumentConstants.h"
#include "conductivity/NonAqRecording.h"
#include "conductivity/frmCalCondNAProbe.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "devices/daq/frmDAQ.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "run/RunConsole.h"

namespace {

using ui::Kind;

// In this window blue marks the calibration constants and red the measured values.
const QString kRed = QStringLiteral("color: rgb(255, 0, 0);");
const QString kBlue = QStringLiteral("color: rgb(0, 0, 255);");

// The controls a series takes from the operator and gives back at its end.
const char* const kRecordingControls[] = {"fraRecord", "chkSaveFile", "Text2",   "txtFilename", "Label1",
                                          "cmdNewFilename", "fraReview", "cmdOpen", "cmdCalibrate"};

// setStyleSheet replaces the whole sheet, so text colour and border are repeated with the new
// background. The sheet names no font, because that would override the size ShowLargeReading sets
// with setFont.
void SetBack(QLabel* l, const char* rgb) {
  l->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); background: %1; border: 1px solid black;").arg(rgb));
}

// The large reading on one line, whole: the design's 36 points where the text fits, a
// smaller size where a long reading would otherwise run past the box.
void ShowLargeReading(QLabel* l, const QString& text) {
  l->setText(text);
  QFont f = l->font();
  const int room = l->contentsRect().width() - 2 * l->margin() - 4;
  // The search starts from the full size on every call, so a short reading grows back after a long
  // one has shrunk the font. It stops at 8 pixels even if the text is still too wide.
  int px = ui::designPixels(36);
  for (f.setPixelSize(px); px > 8 && QFontMetrics(f).horizontalAdvance(text) > room; f.setPixelSize(--px)) {
  }
  l->setFont(f);
}

}  // namespace

// Asks whether the calibration window is loaded without loading it, which matters because this is
// called at every press of the measure button.
bool NonAqueousWizardOpen() { return ui::Forms::loaded<frmCalCondNAProbe>() != nullptr; }

// The design width of 16320 holds the column of groups that ends at 12120 + 4080 = 16200.
// Form_Load then narrows the window to 12000.
frmConductivityProbe::frmConductivityProbe() : Form(QStringLiteral("frmConductivityProbe")) {
  setCaption(QStringLiteral("Non Aqueous Conductivity Measurement"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  buildControls();
  setTwipsGeometry(0, 0, 16320, 9135);
}

void frmConductivityProbe::buildControls() {
  // The groups from 12120 onward fall outside the window's normal width but are in full use:
  // settingsOfControls reads the AutoRange, AutoZero and FreqSwp boxes, and the calibration window
  // sets AutoRange and reads the resistance.
  build({
      {Kind::Label, "lblConductivity", " ", 120, 120, 5415, 855},
      {Kind::Label, "lblSetup", " ", 5640, 120, 615, 255},
      {Kind::CommandButton, "cmdCalibrate", "Calibrate", 6360, 120, 1095, 375},
      {Kind::Frame, "fraMsg", "", 7560, 120, 255, 255},
      {Kind::CheckBox, "chkShowMsg", "Msgs", 7920, 120, 855, 255},
      // "Make Measurement"
      {Kind::Frame, "fraMeasure", "Make Measurement", 5640, 960, 2700, 855},
      {Kind::CommandButton, "cmdMeasure", "Start", 120, 300, 1215, 435, -1, "fraMeasure"},
      {Kind::ComboBox, "cmbTimes", "1000", 1440, 300, 1095, 435, -1, "fraMeasure"},
      // "Choose Display"
      {Kind::Frame, "fraDisplay", "Choose Display", 5640, 1920, 2700, 2055},
      {Kind::OptionButton, "Option1", "Conductivity trend", 120, 240, 2400, 255, 0, "fraDisplay"},
      {Kind::OptionButton, "Option1", "Current/voltage wavefoms", 120, 495, 2400, 255, 1, "fraDisplay"},
      {Kind::OptionButton, "Option1", "Both", 120, 750, 2400, 255, 2, "fraDisplay"},
      {Kind::Frame, "fraWaveform", "", 120, 1020, 2460, 975, -1, "fraDisplay"},
      {Kind::OptionButton, "optPlot", "Current I", 120, 180, 2200, 240, 0, "fraWaveform"},
      {Kind::OptionButton, "optPlot", "Logamp out", 120, 420, 2200, 240, 1, "fraWaveform"},
      {Kind::OptionButton, "optPlot", "Log I/Io", 120, 660, 2200, 240, 2, "fraWaveform"},
      // "Setup Conditions"
      {Kind::Frame, "fraSetup", "Setup Conditions", 5640, 4080, 2700, 1815},
      {Kind::Label, "lblExitationLevel", "D/A output voltage, V", 120, 270, 1695, 255, -1, "fraSetup"},
      {Kind::TextBox, "txtExitationLevel", "5", 1860, 240, 735, 285, -1, "fraSetup"},
      {Kind::Label, "lblFrequency", "Frequency, Hz", 120, 600, 1695, 255, -1, "fraSetup"},
      {Kind::TextBox, "txtFrequency", "1", 1860, 570, 735, 285, -1, "fraSetup"},
      {Kind::Label, "lblPeriod", "A/D conversions/cycle", 120, 930, 1695, 255, -1, "fraSetup"},
      {Kind::TextBox, "txtPeriod", "8", 1860, 900, 735, 285, -1, "fraSetup"},
      {Kind::Label, "lblCycles", "# Cycles/measurement", 120, 1260, 1695, 255, -1, "fraSetup"},
      {Kind::TextBox, "txtCycles", "3", 1860, 1230, 735, 285, -1, "fraSetup"},
      {Kind::Label, "lblCount", " ", 120, 1545, 1695, 225, -1, "fraSetup"},
      // the lower frame
      {Kind::Frame, "fraOptions", "", 5640, 6000, 2700, 855},
      {Kind::CheckBox, "chkISO", "ISO", 120, 150, 735, 255, -1, "fraOptions"},
      {Kind::CheckBox, "chkSineExitation", "Sinewave", 960, 150, 1215, 255, -1, "fraOptions"},
      {Kind::Label, "lblCurCount", "0", 120, 480, 1095, 255, -1, "fraOptions"},
      {Kind::Label, "lblCurIndex", "0", 1320, 480, 1095, 255, -1, "fraOptions"},
      // "Record conductivity data to Excel file"
      {Kind::Frame, "fraRecord", "Record conductivity data to Excel file", 8460, 960, 3360, 2895},
      {Kind::CheckBox, "chkSaveFile", "Append data as collected:", 120, 270, 3120, 255, -1, "fraRecord"},
      {Kind::TextBox, "Text2", "to filename:", 120, 600, 3120, 255, -1, "fraRecord"},
      {Kind::TextBox, "txtFilename", "Automatically assign filename", 120, 900, 3120, 315, -1, "fraRecord"},
      {Kind::Label, "Label1", "Include comment at start of append:", 120, 1320, 3120, 435, -1, "fraRecord"},
      {Kind::TextBox, "Text1", " ", 120, 1800, 3120, 315, -1, "fraRecord"},
      {Kind::CommandButton, "cmdNewFilename", "Start using a new  file name", 120, 2280, 3120, 435, -1, "fraRecord"},
      // "Review conductivity recodings"
      {Kind::Frame, "fraReview", "Review conductivity recodings", 8460, 3960, 3360, 1215},
      {Kind::CommandButton, "cmdOpen", "Open", 120, 300, 855, 375, -1, "fraReview"},
      {Kind::Label, "lblOpenFile", "", 120, 780, 3120, 375, -1, "fraReview"},
      // Beyond the width the load gives the window.
      {Kind::Frame, "fraMeasured", "Measured values", 12120, 120, 4080, 1335},
      {Kind::Label, "lblTxtConductivity", "Conductivity, S/m", 120, 270, 2055, 255, -1, "fraMeasured"},
      {Kind::TextBox, "txtConductivity", " ", 2280, 240, 1680, 285, -1, "fraMeasured"},
      {Kind::Label, "lblTxtPermitivity", "Permitivity, S/m", 120, 630, 2055, 255, -1, "fraMeasured"},
      {Kind::TextBox, "txtPermitivity", " ", 2280, 600, 1680, 285, -1, "fraMeasured"},
      {Kind::Label, "lblTxtDC", "Dielectric Constant", 120, 990, 2055, 255, -1, "fraMeasured"},
      {Kind::TextBox, "TxtDC", " ", 2280, 960, 1680, 285, -1, "fraMeasured"},
      {Kind::Frame, "fraTest", "Test values", 12120, 1560, 4080, 3495},
      {Kind::Frame, "fraConstants", "Calibration Constants", 12120, 5160, 4080, 2415},
      {Kind::CheckBox, "chkAutoZero", "AutoZero", 12120, 7680, 1215, 255},
      {Kind::CheckBox, "chkAutoRange", "AutoRange", 13440, 7680, 1215, 255},
      {Kind::CheckBox, "chkFreqSweep", "FreqSwp", 14760, 7680, 1215, 255},
  });
  // Pairs of box name and caption. The names are looked up elsewhere as strings, so renaming one
  // here means changing those lookups as well.
  const std::pair<const char*, const char*> tests[] = {
      {"txtVoltagePhase", "VoltagePhase"},          {"txtCurrentPhase", "CurrentPhase"},
      {"txtAdmittanceReal", "Admittance Real, S"},  {"txtAdmittanceImag", "Addmittance Imag, S"},
      {"txtAdmittancePhase", "Admittance Phase, deg"}, {"txtMeasuredR", "Resistance, Ohms"},
      {"txtTotalCapacitance", "Capacitance, pF"},   {"txtCurrent", "Peak Current, A"},
      {"txtBiasCurrent", "Bias Current, A"}};
  // Rows are 360 twips apart. The ninth box starts at 240 + 8 * 360 = 3120 and ends at 3405,
  // inside the frame's 3495, so a tenth row needs a taller frame.
  int top = 240;
  for (const auto& [name, caption] : tests) {
    // name + 3 skips the "txt" prefix, so txtMeasuredR gets the label lblMeasuredR. Names in both
    // tables must keep a prefix of three letters.
    build({{Kind::Label, QString("lbl") + (name + 3), caption, 120, top + 30, 2055, 255, -1, "fraTest"},
           {Kind::TextBox, name, " ", 2280, top, 1680, 285, -1, "fraTest"}});
    box(name)->setStyleSheet(QLatin1String(name) == QLatin1String("txtBiasCurrent") ? QString() : kRed);
    top += 360;
  }
  const std::pair<const char*, const char*> constants[] = {
      {"txtStrayCapacitance", "Stray capacitance, pF"}, {"txtCellConstant", "Cell Constant, 1/m"},
      {"txtLogAmpScale", "Logamp scale, V/decade"},     {"txtLogAmpI0", "Logamp offset I0, A@ V0"},
      {"txtLogAmpC0", "Logamp offset C0, V@ I0"},       {"txtLeakage", "Leakage conduct., mhos"}};
  // The same spacing again: the sixth box ends at 240 + 5 * 360 + 285 = 2325, within the 2415 of
  // the constants frame.
  top = 240;
  for (const auto& [name, caption] : constants) {
    build({{Kind::Label, QString("lbl") + (name + 3), caption, 120, top + 30, 2055, 255, -1, "fraConstants"},
           {Kind::TextBox, name, " ", 2280, top, 1680, 285, -1, "fraConstants"}});
    box(name)->setStyleSheet(kBlue);
    top += 360;
  }
  for (const char* name : {"txtConductivity", "txtPermitivity", "TxtDC", "Text1"}) box(name)->setStyleSheet(kRed);
  // Both charts are created on the same rectangle and would cover each other; Option1_Click
  // decides which is shown and how they share the space.
  for (const char* name : {"graWaveforms", "graNonaqCond"}) {
    auto* chart = new ui::Chart(client());
    chart->setObjectName(QString::fromLatin1(name));
    ui::setTwipsGeometry(chart, 120, 1000, 5415, 6000);
  }

  auto* big = ctl<QLabel>("lblConductivity");
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(ui::designPixels(36));
  big->setFont(font);
  big->setAlignment(Qt::AlignCenter);
  big->setWordWrap(false);
  SetBack(big, "rgb(255, 255, 255)");
  for (QWidget* w : {static_cast<QWidget*>(cmdMeasure()), static_cast<QWidget*>(cmbTimes())}) {
    QFont f = w->font();
    f.setPixelSize(ui::designPixels(13.5));
    w->setFont(f);
  }
  // Without a frame and read-only, this text box looks like a plain caption.
  auto* text2 = box("Text2");
  text2->setFrame(false);
  text2->setReadOnly(true);
  ctl<QWidget>("chkShowMsg")->hide();
  ctl<QWidget>("fraWaveform")->hide();
  check("chkSineExitation")->setChecked(true);
  check("chkAutoRange")->setChecked(true);
  ctl<QRadioButton>("optPlot", 0)->setChecked(true);
  graWaveforms()->setOverlayType(2);

  ui::onClick(cmdMeasure(), [this] { cmdMeasure_Click(); });
  ui::onClick(ctl<QPushButton>("cmdCalibrate"), [this] { cmdCalibrate_Click(); });
  ui::onClick(check("chkISO"), [this] { chkISO_Click(); });
  ui::onMouseUp(ctl<QWidget>("fraMsg"), [this](int button, int, float, float) {
    if (button == 1) fraMsg_Click();
  });
  ui::onClick(this, "Option1", [this](int index) { Option1_Click(index); });
  ui::onDblClick(this, "Option1", [this](int index) { Option1_DblClick(index); });
  ui::onClick(ctl<QPushButton>("cmdNewFilename"), [this] { cmdNewFilename_Click(); });
  // A line edit has no clicked signal in Qt, so releasing the left button over it counts as the
  // click.
  ui::onMouseUp(box("txtFilename"), [this](int button, int, float, float) {
    if (button == 1) txtFilename_Click();
  });
  ui::onValidate(box("txtFilename"), [this](bool& cancel) { txtFilename_Validate(cancel); });
  ui::onClick(ctl<QPushButton>("cmdOpen"), [this] { cmdOpen_Click(); });
}

void frmConductivityProbe::Form_Load() {
  setTwipsGeometry(0, 0, 12000, 7560);
  // An open calibration window owns the shared step counter. A main window without the
  // calibration items has none open.
  bool procedureOpen = false;
  // An error here leaves procedureOpen false, so the window still loads and the counter is reset
  // as if no calibration were open.
  try {
    procedureOpen = CalibrationProcedureOpen();
  } catch (const rt::RuntimeError&) {
  }
  // The calibration window can cause this load itself. Resetting the counter while a procedure is
  // open would throw its operator back to the start.
  if (!procedureOpen) CalibrationStep = -2;
  Option1(0)->setChecked(true);
  Option1_Click(0);
  QComboBox* times = cmbTimes();
  times->clear();
  // The order of the list matters: index 5 below selects "50", and the calibration's toluene step
  // picks index 0 to get a single measurement.
  times->addItems({"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"});
  times->setCurrentIndex(5);
  box("txtStrayCapacitance")->setText(rt::Format(IC(icx::NonAqStrayCapacitance), "#0.000"));
  box("txtCellConstant")->setText(rt::Format(IC(icx::NonAqCellConstant), "#0.000"));
  box("txtLogAmpScale")->setText(rt::Format(IC(icx::NonAqLogAmpScale), "0.000"));
  box("txtLogAmpI0")->setText(rt::Format(IC(icx::NonAqLogAmpOffset), "0.000E+00"));
  box("txtLogAmpC0")->setText(QStringLiteral("0"));
  box("txtLeakage")->setText(rt::Format(IC(icx::NonAqLeakage), "0.000E+00"));
}

void frmConductivityProbe::Form_QueryUnload(bool& cancel) {
  // The caption serves as the state of the series. Start means idle, and the window may close.
  if (measurement_.caption() == nonaq::kCaptionStart) return;
  // The series runs inside a press below this one and writes into this window: it is asked
  // to stop, and the window closes once it has ended.
  cancel = true;
  // While the caption offers Stop, the press asks the series to end. In the stopping state that
  // has already been asked, so the close is just refused.
  if (measurement_.caption() == nonaq::kCaptionStop) cmdMeasure_Click();
}

// Takes a snapshot of the controls at the moment of the press, with number fields passed on as
// typed. The calibration step comes from the shared counter only while the calibration window is
// loaded: 7 during its air step, -2 for an ordinary series.
nonaq::Settings frmConductivityProbe::settingsOfControls() const {
  nonaq::Settings s;
  s.exitationLevel = box("txtExitationLevel")->text();
  s.cycles = box("txtCycles")->text();
  s.frequency = box("txtFrequency")->text();
  s.period = box("txtPeriod")->text();
  s.times = cmbTimes()->currentText();
  s.autoRange = check("chkAutoRange")->isChecked();
  s.freqSweep = check("chkFreqSweep")->isChecked();
  s.sineExitation = check("chkSineExitation")->isChecked();
  s.iso = check("chkISO")->isChecked();
  s.autoZero = check("chkAutoZero")->isChecked();
  s.saveFile = check("chkSaveFile")->isChecked();
  s.showMsg = check("chkShowMsg")->isChecked();
  // The counter is the wizard's: a closed wizard's last step must not steer a series.
  s.calibrationStep = NonAqueousWizardOpen() ? CalibrationStep : int16_t(-2);
  return s;
}

// Serves as start and stop alike, and measurement_ tells the two apart. The calibration window
// calls it directly, even though it has disabled the button for the operator.
void frmConductivityProbe::cmdMeasure_Click() { measurement_.cmdMeasure_Click(settingsOfControls()); }

// If there is no Calibration menu item to ask, the calibration is opened.
void frmConductivityProbe::cmdCalibrate_Click() {
  // The Calibration menu is disabled while any calibration window is open.
  if (QAction* calibration = MainMenuItem(MainMenu::mnuCalibration))
    if (!calibration->isEnabled()) return;
  CalibrateNonAqueousProbe();
}

void frmConductivityProbe::chkISO_Click() {
  // ISO mode measures one slow cycle: at 0.1 Hz it lasts 10 seconds, and 128 conversions put the
  // samples about 78 ms apart.
  if (check("chkISO")->isChecked()) {
    box("txtCycles")->setText(QStringLiteral("1"));
    box("txtPeriod")->setText(QStringLiteral("128"));
    box("txtFrequency")->setText(QStringLiteral("0.1"));
    check("chkSineExitation")->setChecked(false);
  } else {
    // Clearing the box writes fixed values, not the ones that stood there before ISO was ticked.
    // Three cycles at 16 Hz take about 0.19 seconds.
    box("txtCycles")->setText(QStringLiteral("3"));
    box("txtPeriod")->setText(QStringLiteral("64"));
    box("txtFrequency")->setText(QStringLiteral("16"));
  }
}

void frmConductivityProbe::fraMsg_Click() {
  QWidget* msgs = ctl<QWidget>("chkShowMsg");
  // isHidden reports the control's own hide flag, whereas isVisible would also be false while a
  // parent is not shown, and the toggle would then go wrong.
  msgs->setHidden(!msgs->isHidden());
}

// Shows one chart at full height or both at half height. Hidden charts are given their full size
// too, so no half height from "Both" is left over when the choice changes.
void frmConductivityProbe::Option1_Click(int index) {
  ui::Chart* trend = graNonaqCond();
  ui::Chart* waves = graWaveforms();
  QWidget* choice = ctl<QWidget>("fraWaveform");
  switch (index) {
    case 0:
      trend->show();
      ui::setTwipsTop(trend, 1000);
      ui::setTwipsHeight(trend, 6000);
      waves->hide();
      ui::setTwipsTop(waves, 1000);
      ui::setTwipsHeight(waves, 6000);
      choice->hide();
      break;
    // The waveform choice frame is left as it is here, because in this display a double click
    // opens and closes it. The other two displays hide it.
    case 1:
      trend->hide();
      ui::setTwipsTop(trend, 1000);
      ui::setTwipsHeight(trend, 6000);
      waves->show();
      ui::setTwipsTop(waves, 1000);
      ui::setTwipsHeight(waves, 6000);
      break;
    // The waveforms take 1000 to 4000 and the trend 4000 to 7000, together the same span as one
    // chart of 6000.
    case 2:
      trend->show();
      ui::setTwipsTop(trend, 4000);
      ui::setTwipsHeight(trend, 3000);
      waves->show();
      ui::setTwipsTop(waves, 1000);
      ui::setTwipsHeight(waves, 3000);
      choice->hide();
      break;
    default: break;
  }
}

void frmConductivityProbe::Option1_DblClick(int index) {
  if (index != 1) return;
  QWidget* choice = ctl<QWidget>("fraWaveform");
  choice->setHidden(!choice->isHidden());
}

// Picks the axis spacing from the number of points. The limits belong to the lower band: 500
// points give {20, 10} and 501 give {50, 25}. Zero points fall through to {1, 1}.
frmConductivityProbe::AxisSpacing frmConductivityProbe::SpacingFor(int points) {
  if (points > 500) return {50, 25};
  if (points > 200) return {20, 10};
  if (points > 100) return {10, 2};
  if (points > 50) return {5, 1};
  if (points > 20) return {2, 1};
  return {1, 1};
}

void frmConductivityProbe::plotGraphs() {
  ui::Chart* g = graWaveforms();
  // The arrays are read from index 1, so the upper bound is also the number of points. An empty
  // array is not asked for its bound.
  const int n = driveWave_.count() > 0 ? driveWave_.ubound() : 0;
  waveformSpacing_ = SpacingFor(n);
  g->setNumSets(1);
  // The chart is given at least one point even when there is no waveform.
  g->setNumPoints(std::max(n, 1));
  g->setAutoInc(0);
  // Stays -1 when no plot is chosen; the drive wave is then drawn without an overlay and the
  // previous overlay title is kept.
  int overlay = -1;
  for (int k = 0; k <= 2; ++k)
    if (ctl<QRadioButton>("optPlot", k)->isChecked()) overlay = k;
  const char* titles[] = {"Current, A", "Log voltage", "Log I / Io"};
  if (overlay >= 0) overlayTitle_ = QString::fromLatin1(titles[overlay]);
  const float c0 = measurement_.LogAmpC0, scale = measurement_.LogAmpScale;
  // The length comes from the drive wave alone, while the log amp and current arrays are read at
  // the same indices, so they must reach at least as far.
  for (int i = 1; i <= n; ++i) {
    g->setThisPoint(i);
    g->setGraphData(driveWave_(i));
    if (overlay == 0) g->setOverlayData(currentWave_(i));
    if (overlay == 1) g->setOverlayData(logAmpWave_(i));
    // Converts log amp output to decades relative to I0. With C0 = 0 and a scale of 0.5, an output
    // of -1.0 gives 2, a current 100 times I0. A scale of zero would divide by zero, so no overlay
    // points are written then.
    if (overlay == 2 && scale != 0) g->setOverlayData(-(logAmpWave_(i) - c0) / scale);
  }
  g->setDrawMode(3);
}

// ---- Recording ----

void frmConductivityProbe::cmdNewFilename_Click() {
  // recordFileName_ is the name that recording uses; the box just displays it.
  recordFileName_ = nonaq::NewRecordFileName(clk::Now());
  box("txtFilename")->setText(recordFileName_);
}

// Empties the display for typing. The name in recordFileName_ stays in force until a new one has
// been accepted.
void frmConductivityProbe::txtFilename_Click() { box("txtFilename")->clear(); }

void frmConductivityProbe::txtFilename_Validate(bool& /*cancel*/) {
  const nonaq::TypedName name = nonaq::RecordNameFromTyped(box("txtFilename")->text());
  // A refused name puts the last accepted one back in the box. cancel is left unset, so the
  // handler itself does not hold the operator in the field.
  if (!name.fileName) {
    prompts::MsgBox(name.refusal, prompts::OKOnly | prompts::Exclamation);
    box("txtFilename")->setText(recordFileName_);
    return;
  }
  recordFileName_ = *name.fileName;
}

void frmConductivityProbe::cmdOpen_Click() {
  clk::DoEvents();
  const QString path =
      prompts::OpenFileDialog(QStringLiteral("Graph previously recorded conductivity from saved file"),
                              nonaq::RecordingFolder() + "/", QStringLiteral("Conductivity files (*.csv)|*.csv"));
  // Shows the last 31 characters of the path, the end that carries the file name. A shorter path
  // is shown whole.
  ctl<QLabel>("lblOpenFile")->setText("..." + path.right(31));
  if (path.isEmpty()) return;
  const nonaq::Review review = nonaq::ReadRecording(path);
  // A file that cannot be read leaves the trend chart as it was, because the chart is first
  // touched after this check.
  if (review.failure) {
    prompts::MsgBox(*review.failure, prompts::OKOnly | prompts::Exclamation);
    return;
  }
  ui::Chart* g = graNonaqCond();
  const int n = int(review.conductivities.size());
  g->setNumSets(1);
  g->setAutoInc(0);
  g->setNumPoints(n);
  // Chart points count from 1 and the vector from 0, so point 1 takes conductivities[0].
  for (int i = 1; i <= n; ++i) {
    g->setThisPoint(i);
    g->setGraphData(review.conductivities[size_t(i - 1)]);
  }
  trendSpacing_ = SpacingFor(n);
  g->setDrawMode(3);
}

// ---- What a series writes ----

void frmConductivityProbe::setRecordingControlsEnabled(bool on) {
  // Frames and some of their children are both in the list. In Qt a child disabled by name stays
  // disabled when its frame is enabled again, so taking and giving back must go through the same
  // names.
  for (const char* name : kRecordingControls) ctl<QWidget>(name)->setEnabled(on);
}

void frmConductivityProbe::captionChanged(const QString& caption) {
  cmdMeasure()->setText(caption);
  // A series that is stopping accepts no further press. The button is enabled again in seriesEnded
  // or when the calibration window exits.
  if (caption == nonaq::kCaptionStopping) cmdMeasure()->setEnabled(false);
}

// Clears the old reading and locks what must not change during a series. The measure button stays
// usable, since it is now the way to stop.
void frmConductivityProbe::seriesStarted() {
  box("txtCurrent")->clear();
  box("TxtDC")->clear();
  cmbTimes()->setEnabled(false);
  auto* big = ctl<QLabel>("lblConductivity");
  // Blanks through ShowLargeReading also bring the font back to its full size.
  ShowLargeReading(big, QStringLiteral("   "));
  SetBack(big, "rgb(255, 255, 255)");
  setRecordingControlsEnabled(false);
  box("Text1")->setEnabled(false);
  ctl<QWidget>("lblOpenFile")->hide();
}

void frmConductivityProbe::seriesEnded(bool restoreControls) {
  // With restoreControls false the controls stay locked. The calibration window's finishExit
  // enables the same set, along with the measure button and the number of measurements.
  if (restoreControls) {
    setRecordingControlsEnabled(true);
    cmdMeasure()->setEnabled(true);
    cmbTimes()->setEnabled(true);
    ctl<QWidget>("lblOpenFile")->show();
  }
  // Grey marks the reading as finished in both cases; seriesStarted turns it white again.
  SetBack(ctl<QLabel>("lblConductivity"), "rgb(192, 192, 192)");
}

void frmConductivityProbe::suspendAcquisition(bool on) {
  // Acts on the acquisition window if it is loaded and otherwise does nothing, so a series does
  // not open it.
  if (frmDAQ* daq = ui::Forms::loaded<frmDAQ>()) daq->chkSuspendDAQ()->setChecked(on);
}

void frmConductivityProbe::constantsShown(const nonaq::ConstantTexts& c) {
  box("txtLogAmpC0")->setText(c.logAmpC0);
  box("txtStrayCapacitance")->setText(c.strayCapacitance);
  box("txtCellConstant")->setText(c.cellConstant);
  box("txtLogAmpScale")->setText(c.logAmpScale);
  box("txtLogAmpI0")->setText(c.logAmpI0);
  box("txtLeakage")->setText(c.leakage);
}

void frmConductivityProbe::resultsCleared() {
  // A single blank is the text these boxes are built with, so clearing returns them to their first
  // look.
  for (const char* name : {"txtConductivity", "txtPermitivity", "TxtDC", "txtAdmittancePhase"})
    box(name)->setText(QStringLiteral(" "));
}

// The swept frequency lands in the box that settingsOfControls reads, so the next press starts
// from the last value written here.
void frmConductivityProbe::frequencySwept(const QString& frequency) { box("txtFrequency")->setText(frequency); }

void frmConductivityProbe::measurementNumber(int number) { ctl<QLabel>("lblCount")->setText(QString::number(number)); }

// These are the operator's own setup boxes. Values written by a series replace what was typed and
// become the settings of the next press.
void frmConductivityProbe::setupShown(const nonaq::SetupTexts& s) {
  box("txtExitationLevel")->setText(s.exitationLevel);
  box("txtFrequency")->setText(s.frequency);
  box("txtPeriod")->setText(s.period);
  box("txtCycles")->setText(s.cycles);
  ctl<QLabel>("lblSetup")->setText(QString::number(s.setup));
}

void frmConductivityProbe::scanProgress(int32_t currentCount, int32_t currentIndex) {
  ctl<QLabel>("lblCurCount")->setText(QString::number(currentCount));
  ctl<QLabel>("lblCurIndex")->setText(QString::number(currentIndex));
}

void frmConductivityProbe::waveforms(const rt::Array<double>& drive, const rt::Array<float>& logAmp,
                                     const rt::Array<double>& current, int /*pass*/) {
  // All three waves have to be stored before plotGraphs runs, because it reads the members and
  // would otherwise mix two measurements.
  driveWave_ = drive;
  logAmpWave_ = logAmp;
  currentWave_ = current;
  plotGraphs();
}

void frmConductivityProbe::biasCurrentShown(const QString& text) { box("txtBiasCurrent")->setText(text); }

void frmConductivityProbe::testValuesShown(const nonaq::TestValues& t) {
  box("txtVoltagePhase")->setText(t.voltagePhase);
  box("txtCurrentPhase")->setText(t.currentPhase);
  box("txtAdmittanceReal")->setText(t.admittanceReal);
  box("txtAdmittanceImag")->setText(t.admittanceImag);
  box("txtAdmittancePhase")->setText(t.admittancePhase);
  // The calibration's resistor steps take their reading from this box and accept a bare number, so
  // a unit added to the text would make them reject it.
  box("txtMeasuredR")->setText(t.measuredR);
  box("txtTotalCapacitance")->setText(t.totalCapacitance);
}

// Shows one finished measurement. The permittivity is rounded to two decimals for its box, so
// 2.384 appears as 2.38.
void frmConductivityProbe::delivered(const nonaq::Delivery& d) {
  ShowLargeReading(ctl<QLabel>("lblConductivity"), d.conductivityCaption);
  box("txtConductivity")->setText(d.conductivity);
  // The relative permittivity goes to "Dielectric Constant"; "Permitivity, S/m" names no
  // quantity the measurement has and stays blank.
  box("TxtDC")->setText(rt::Format(d.permittivityValue, "##0.00"));
  box("txtCurrent")->setText(d.peakCurrent);
  // Passes on the box's text rather than the raw value, so the run display shows the same
  // rounding. The box must therefore be filled first.
  run::ShowConductivityReading(d.conductivity, box("TxtDC")->text());
}

void frmConductivityProbe::recordingOpened() {
  // The series holds the button disabled, where a press would do nothing.
  if (recordFileName_.isEmpty()) cmdNewFilename_Click();
  // The comment in Text1 is handed over once, when the recording is opened; the measurement lines
  // do not carry it.
  nonaq::OpenRecording(recordFileName_, box("Text1")->text());
}

void frmConductivityProbe::recordingLine(float elapsedMinutes, int number, float sigma) {
  // Uses the name that recordingOpened made sure of, so opening has to come first. The file name
  // controls are locked during a series, which keeps the lines of one series in one file.
  nonaq::AppendMeasurement(recordFileName_, clk::Now(), elapsedMinutes, number, sigma);
}

void frmConductivityProbe::trendPoint(int number, float sigma) {
  ui::Chart* g = graNonaqCond();
  g->setNumSets(1);
  g->setAutoInc(0);
  // The chart is sized to number points but only the newest is written: for number 3, points 1 and
  // 2 must have come from earlier calls.
  g->setNumPoints(number);
  g->setThisPoint(number);
  g->setGraphData(sigma);
  g->setDrawMode(3);
  const int every = nonaq::TrendLabelSpacing(number);
  trendSpacing_ = {every, every};
}

// Results reach the calibration window if it is loaded and are dropped otherwise. Its Save reads
// these texts back as numbers, so they must not carry units.
void frmConductivityProbe::calibrationLabels(const QString& strayCapNew, const QString& cellConstantNew) {
  if (frmCalCondNAProbe* wizard = ui::Forms::loaded<frmCalCondNAProbe>())
    wizard->showCellResults(strayCapNew, cellConstantNew);
}

// The free function called here differs from this method only in its capital H, so the call is not
// recursive.
void frmConductivityProbe::handOverConstants() { HandOverConstants(); }
