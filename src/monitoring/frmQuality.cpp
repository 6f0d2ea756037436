/*
 * Builds the quality-control window and runs its two buttons: one starts a measurement through the
 * installed main window, the other turns the typed weights into a report. Controls are looked up
 * by name, so the strings in the control table, the number table and the handlers have to agree. A
 * press of the measurement button locks it and the Sample ID; handOver later opens the weight
 * boxes and sets runWaits_, and a report that releases the run, or repetitionEnded, clears it.
 * While runWaits_ is set the window refuses to close.
 */
#include "monitoring/frmQuality.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "monitoring/QcWorksheet.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"

namespace {

using ui::Kind;

// Hands out the pointer itself by reference, so that InstallMainWindow can swap it in place. It
// starts as null, which Main() reads as no window installed.
QcMainWindow*& Installed() {
  static QcMainWindow* main = nullptr;
  return main;
}

// Callers need no null test: with nothing installed their calls land on one shared object that
// does nothing.
QcMainWindow& Main() {
  static NullQcMainWindow none;
  return Installed() ? *Installed() : none;
}

// The numbers the worksheet reads, in the words of its steps.
const struct {
  // The control's name, compared letter for letter with the name a handler passes.
  const char* box;
  // What the operator reads in a message in place of the control's name.
  const char* words;
} kNumberBoxes[] = {
    {"txtWeightInitialSlurry", "Step 2, grams of initial slurry"},
    {"txtWeightDilute", "Step 2, grams of distilled water"},
    {"txtVolumeWeight", "Step 4, ml of the diluted sample"},
    {"txtWeightVolume", "Step 4, weight of the diluted sample"},
    {"txtWeightWeight", "Step 5, grams of diluted sample"},
    {"txtWeightSolid", "Step 5, weight of the dried sample"},
    {"txtDensity1", "Density small particles"},
    {"txtDensity2", "Density large particles"},
    {"txtTemperature", "Temperature"},
};

constexpr int kBox = 285;  // a text box's height

// The last four numbers of an entry are left, top, width and height, on the scale of the form's
// 12870 by 5055. The rightmost boxes end at 11520 + 1095 = 12615 and so stay inside. The text of a
// box is its starting value, such as 100 grams of slurry and 200 of water.
std::vector<ui::ControlSpec> Controls() {
  return {
      {Kind::Label, "lblStep1", "Step 1. Enter Sample ID.", 120, 270, 1935, 255},
      {Kind::TextBox, "txtSampleID", "", 2100, 240, 2415, kBox},
      {Kind::Label, "lblStep2", "Step 2. Take ", 120, 870, 1020, 255},
      {Kind::TextBox, "txtWeightInitialSlurry", "100", 1140, 840, 735, kBox},
      {Kind::Label, "lblStep2b", "grams of initial slurry,  add  ", 1920, 870, 2100, 255},
      {Kind::TextBox, "txtWeightDilute", "200", 4020, 840, 735, kBox},
      {Kind::Label, "lblStep2c", "grams of disitlled water, and mix properly", 4800, 870, 3090, 255},
      {Kind::Label, "lblStep3", "Step 3. Fill Ostrel measuring chamber with diluted  sample and push button.", 120,
       1470, 5655, 255},
      {Kind::CommandButton, "cmdRunMeasurement", "Run Measurement", 6180, 1350, 1815, 495},
      {Kind::Label, "lblStep4", "Step 4. Take ", 120, 2190, 1020, 255},
      {Kind::TextBox, "txtVolumeWeight", "50", 1140, 2160, 735, kBox},
      {Kind::Label, "lblStep4b", "ml of the diluted sample, weigh it, and enter weight in grams in here:", 1920, 2190,
       5070, 255},
      {Kind::TextBox, "txtWeightVolume", "", 7020, 2160, 975, kBox},
      // The sentence's blanks after "Take" are the box's room.
      {Kind::Label, "lblStep5", "Step 5. Take", 120, 2790, 960, 255},
      {Kind::TextBox, "txtWeightWeight", "20", 1080, 2760, 690, kBox},
      {Kind::Label, "lblStep5b", "grams of diluted sample, dry it, weigh it, and enter weight in grams here : ", 1815,
       2790, 5445, 255},
      {Kind::TextBox, "txtWeightSolid", "", 7290, 2760, 975, kBox},
      {Kind::Label, "lblStep6", "Step 6: When both weights are entered,  push button:", 120, 3510, 4050, 255},
      {Kind::CommandButton, "cmdRunCalculation", "Make Report", 6180, 3390, 1815, 495},

      {Kind::Label, "lblWeightFraction", "Total Weiight Fraction", 8520, 270, 1740, 255},
      {Kind::TextBox, "txtWeightFraction", "", 10320, 240, 1095, kBox},
      {Kind::Label, "lblLargeToSmall", "Large to Small Ratio", 8520, 630, 1740, 255},
      {Kind::TextBox, "txtLargeToSmall", "", 10320, 600, 1095, kBox},
      {Kind::Label, "lblWeightFractionInitial", "Initial Weiight Fraction", 8520, 990, 1740, 255},
      {Kind::TextBox, "txtWeightFractionInitial", "", 10320, 960, 1095, kBox},
      {Kind::Label, "lblSize1", "Small size", 8520, 1470, 1740, 255},
      {Kind::TextBox, "txtSize1Median", "0.3", 10320, 1440, 1095, kBox},
      {Kind::TextBox, "txtWfr1", "", 11520, 1440, 1095, kBox},
      {Kind::Label, "lblSize2", "Large size", 8520, 1830, 1740, 255},
      {Kind::TextBox, "txtSize2Median", "1", 10320, 1800, 1095, kBox},
      {Kind::TextBox, "txtWfr2", "", 11520, 1800, 1095, kBox},
      {Kind::Label, "lblStDev", "St. deviation", 8520, 2190, 1740, 255},
      {Kind::TextBox, "txtStDev", "0.25", 10320, 2160, 1095, kBox},
      {Kind::Label, "lblDensity1", "Density small particles", 8520, 2670, 1740, 255},
      {Kind::TextBox, "txtDensity1", "4.2", 10320, 2640, 1095, kBox},
      {Kind::Label, "lblDensity2", "Density large particles", 8520, 3030, 1740, 255},
      {Kind::TextBox, "txtDensity2", "2.45", 10320, 3000, 1095, kBox},
      {Kind::Label, "lblDensityMedia", "Density media", 8520, 3390, 1740, 255},
      {Kind::TextBox, "txtDensityMedia", "0.99", 10320, 3360, 1095, kBox},
      {Kind::Label, "lblTemperature", "Temperature, Celcium", 8520, 3750, 1740, 255},
      {Kind::TextBox, "txtTemperature", "25", 10320, 3720, 1095, kBox},
      {Kind::CheckBox, "chkRunAnalysis", "run Analysis", 10320, 4140, 1455, 255},
  };
}

// Works on a copy of the font and sets it back, so size and family stay as they were. For
// cmdRunCalculation the italics are state as well as looks, since released() reads them.
void SetItalic(QWidget* w, bool on) {
  QFont f = w->font();
  f.setItalic(on);
  w->setFont(f);
}

}  // namespace

frmQuality::frmQuality() : Form("frmQuality") {
  // CustomizeWindowHint switches off the default title-bar buttons, so the ones wanted have to be
  // named: a title and a close button, without minimise or maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  build(Controls());
  QPalette green = palette();
  green.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
  setPalette(green);
  setAutoFillBackground(true);
  // The controls the operator works with stand out in the tool-tip colour.
  const QColor tip = QApplication::palette().color(QPalette::ToolTipBase);
  // Each widget gets a changed copy of its own palette. Push buttons take the colour in the Button
  // role and the text boxes below in Base, the role a line edit paints its background with.
  for (const char* name : {"cmdRunMeasurement", "cmdRunCalculation"}) {
    QWidget* w = ctl<QWidget>(name);
    QPalette p = w->palette();
    p.setColor(QPalette::Button, tip);
    w->setPalette(p);
  }
  for (const char* name : {"txtWeightVolume", "txtWeightSolid"}) {
    QWidget* w = ctl<QWidget>(name);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, tip);
    w->setPalette(p);
  }

  ui::onMouseDown(box("txtSampleID"), [this](int, int, float, float) { txtSampleID_Click(); });
  ui::onClick(cmdRunMeasurement(), [this] { cmdRunMeasurement_Click(); });
  ui::onChange(box("txtWeightSolid"), [this] { txtWeight_Change(); });
  ui::onChange(box("txtWeightVolume"), [this] { txtWeight_Change(); });
  // The name is captured by value; it points at a string literal, which outlives the handler.
  for (const char* name : {"txtWeightVolume", "txtWeightSolid"})
    ui::onLostFocus(box(name), [this, name] { txtWeight_LostFocus(QString::fromLatin1(name)); });
  ui::onClick(cmdRunCalculation(), [this] { cmdRunCalculation_Click(); });
  setTwipsGeometry(0, 0, 12870, 5055);
  // Has to follow setTwipsGeometry, because size() gives the pixel size that call has just set.
  setFixedSize(size());
}

void frmQuality::Form_Load() { setCaption("QC Mode - Corvath Ostrel - "); }

// A waiting run gets its release from the report button in this window, so closing is refused
// while runWaits_ is set. Otherwise cancel stays as the caller passed it.
void frmQuality::Form_QueryUnload(bool& cancel) {
  if (!runWaits_) return;
  prompts::MsgBox("The run waits for this report: press Make Report, or stop the run");
  cancel = true;
}

// Only the pointer is kept. The caller still owns the object and has to install another, or
// nullptr, before destroying it.
QcMainWindow* frmQuality::InstallMainWindow(QcMainWindow* main) { return std::exchange(Installed(), main); }

// The text is not looked at here; cmdRunMeasurement_Click checks it at the press.
void frmQuality::txtSampleID_Click() { cmdRunMeasurement()->setEnabled(true); }

// Nothing changes until the checks pass. The window then goes into its measuring state before
// pressRun, so whatever that call sets off already finds the button disabled; if no run is in
// progress afterwards, the locks are taken back.
void frmQuality::cmdRunMeasurement_Click() {
  // A run without a name or without a measurement stores a record of nothing.
  const QString id = box("txtSampleID")->text();
  // The check sees the text as typed, while nameSample gets it trimmed. An empty answer means no
  // objection.
  const QString problem = qc::MeasurementStartProblem(id, Main().measurementChosen());
  if (!problem.isEmpty()) {
    prompts::MsgBox(problem, prompts::OKOnly | prompts::Exclamation);
    return;
  }
  Main().nameSample(id.trimmed());
  cmdRunMeasurement()->setEnabled(false);
  SetItalic(cmdRunMeasurement(), true);
  box("txtSampleID")->setEnabled(false);
  // Weights of an earlier sample must not count for this one. A change handler set off by the
  // clearing enables nothing, as it wants both weights above 0.
  for (const char* name : {"txtWeightVolume", "txtWeightSolid"}) {
    box(name)->clear();
    box(name)->setEnabled(true);
  }
  Main().pressRun();
  // A run that declined to start leaves no measurement to wait for.
  if (isUnloaded() || Main().runInProgress()) return;
  cmdRunMeasurement()->setEnabled(true);
  SetItalic(cmdRunMeasurement(), false);
  box("txtSampleID")->setEnabled(true);
}

// Enables the button but does not disable it: with 12.5 in one box and nothing in the other, it
// stays as it was. The press makes its own checks.
void frmQuality::txtWeight_Change() {
  if (rt::Val(box("txtWeightVolume")->text()) > 0 && rt::Val(box("txtWeightSolid")->text()) > 0)
    cmdRunCalculation()->setEnabled(true);
}

// The number table supplies the words for the message; a name it does not hold gives no message.
void frmQuality::txtWeight_LostFocus(const QString& name) {
  for (const auto& b : kNumberBoxes)
    if (name == QLatin1String(b.box)) {
      const QString message = qc::NotNumbersMessage({{QString::fromUtf8(b.words), box(name)->text()}});
      if (!message.isEmpty()) prompts::MsgBox(message, prompts::OKOnly | prompts::Exclamation);
    }
}

// Collects the texts that must be numbers, stops with one message if the check objects, and
// otherwise hands the values to qc::MakeReport. Only a report with release set locks the weight
// boxes and ends the wait; after another one the operator can correct the weights and press again.
void frmQuality::cmdRunCalculation_Click() {
  std::vector<qc::NumberBox> numbers;
  for (const auto& b : kNumberBoxes) {
    const QString text = box(b.box)->text();
    // A divisor that reads 0 has its own message, naming its step.
    const bool divisor = QLatin1String(b.box) == QLatin1String("txtWeightWeight") ||
                         QLatin1String(b.box) == QLatin1String("txtWeightInitialSlurry") ||
                         QLatin1String(b.box) == QLatin1String("txtVolumeWeight");
    // Left out of this check, the divisor still reaches MakeReport as 0. A 0 in one of the other
    // boxes is checked like the rest.
    if (divisor && rt::Val(text) == 0) continue;
    numbers.push_back({QString::fromUtf8(b.words), text});
  }
  if (const QString message = qc::NotNumbersMessage(numbers); !message.isEmpty()) {
    prompts::MsgBox(message, prompts::OKOnly | prompts::Exclamation);
    return;
  }
  const auto value = [this](const char* name) { return rt::Val(box(name)->text()); };
  qc::WorksheetValues in;
  in.weightSolid = value("txtWeightSolid");
  in.weightWeight = value("txtWeightWeight");
  in.weightDilute = value("txtWeightDilute");
  in.weightInitialSlurry = value("txtWeightInitialSlurry");
  in.density1 = value("txtDensity1");
  in.density2 = value("txtDensity2");
  in.temperature = value("txtTemperature");
  in.weightVolume = value("txtWeightVolume");
  in.volumeWeight = value("txtVolumeWeight");
  in.runAnalysis = chkRunAnalysis()->isChecked();
  const qc::Report r = qc::MakeReport(in);
  // The table holds addresses inside r, so r has to live as long as the table. A result without a
  // value leaves its box alone, so the media density can keep its starting 0.99.
  const std::pair<const char*, const std::optional<QString>*> results[] = {
      {"txtWeightFraction", &r.weightFraction}, {"txtWeightFractionInitial", &r.weightFractionInitial},
      {"txtDensityMedia", &r.densityMedia},     {"txtWfr1", &r.wfr1},
      {"txtWfr2", &r.wfr2},                     {"txtLargeToSmall", &r.largeToSmall},
  };
  for (const auto& [name, text] : results)
    if (*text) box(name)->setText(**text);
  for (const QString& message : r.messages) prompts::MsgBox(message, prompts::OKOnly);
  // Tested after the messages, because the window may have been unloaded while one of them was
  // open.
  if (!r.release || isUnloaded()) return;
  cmdRunCalculation()->setEnabled(false);
  // From here released() answers true, until repetitionEnded takes the italics off.
  SetItalic(cmdRunCalculation(), true);
  box("txtWeightVolume")->setEnabled(false);
  box("txtWeightSolid")->setEnabled(false);
  runWaits_ = false;
}

void frmQuality::handOver() {
  // The worksheet may have been closed between repetitions; the report has to be made here.
  if (isHidden() || isMinimized()) {
    // Clears the minimised flag alone, so a window that was also maximised stays so.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
  }
  SetItalic(cmdRunMeasurement(), false);
  box("txtWeightVolume")->setEnabled(true);
  box("txtWeightSolid")->setEnabled(true);
  runWaits_ = true;
  // Weights typed before the hand-over cause no change event now, so the test is run once by hand
  // to enable the button for them.
  txtWeight_Change();
}

bool frmQuality::released() const { return cmdRunCalculation()->font().italic(); }

// Takes back the sign that released() reads; otherwise the next repetition would count as released
// before its report was made.
void frmQuality::repetitionEnded() {
  SetItalic(cmdRunCalculation(), false);
  box("txtSampleID")->setEnabled(true);
  runWaits_ = false;
}

QPushButton* frmQuality::cmdRunMeasurement() const { return ctl<QPushButton>("cmdRunMeasurement"); }
QPushButton* frmQuality::cmdRunCalculation() const { return ctl<QPushButton>("cmdRunCalculation"); }
// The name has to be that of a text box in Controls(), since callers use the pointer without a
// test.
QLineEdit* frmQuality::box(const QString& name) const { return ctl<QLineEdit>(name); }
QCheckBox* frmQuality::chkRunAnalysis() const { return ctl<QCheckBox>("chkRunAnalysis"); }
