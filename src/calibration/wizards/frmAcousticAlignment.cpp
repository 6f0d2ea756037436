/*
 * Guides the operator through aligning the acoustic sensor, first at 30 and then at 90 MHz, by
 * operating the signal processor's form. Form_Load selects the gap, cmdOK_Click starts the first
 * frequency, and optFreq_Click sets the panel, corrects the gate delay, takes a reference level
 * and starts the repeated collection. MakeAcousticAlignmentBargraph then shows each level against
 * that reference. Both ways of closing go through stopAligning, with closing_ keeping it to one
 * run.
 */
#include "calibration/wizards/frmAcousticAlignment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "core/MainFace.h"
#include "core/Services.h"
#include "devices/motion/frmMotor.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "sp/ApplyPoint.h"
#include "sp/frmSignalProcessor.h"

namespace {

const QString kName = QStringLiteral("frmAcousticAlignment");
constexpr MainMenu kItem = MainMenu::mnuCAcousticAlign;
const QString kRepeat = QStringLiteral("mnuTDRepeatCollectPoint");
const QString CRLF = QStringLiteral("\r\n");
constexpr int kSignalLevel = 6;

// Sets a cursor only when none is in force, so repeated calls do not stack up.
void Hourglass() {
  if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
}
// Empties the whole stack of override cursors, including those set elsewhere in the application.
void Arrow() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

frmSignalProcessor& Sp() { return ui::Forms::get<frmSignalProcessor>(); }

QString LevelText() { return Sp().lblOutputData(kSignalLevel)->text(); }

// The panel's timing boxes, 100 ns units, the same for both options.
struct TimingText {
  int field;
  const char* text;
};
// In these units 91 stands for 9.1 microseconds. The CG delay is only a starting value, which
// optFreq_Click corrects after the first gate calibration.
constexpr TimingText kTimings[] = {{PanelField::Period, "700"},
                                   {PanelField::TGWidth, "25"},
                                   {PanelField::RGDelay, "91"},
                                   {PanelField::RGWidth, "512"},
                                   {PanelField::CGDelay, "212"}};
constexpr int kLo2Entry = 10;      // "140.0"
constexpr int kAcousticMux = 1;    // &H8020 - Acoustic
constexpr int kCGDelayGate = 2;    // optAutoGateAlign(2) "CG delay"

}  // namespace

frmAcousticAlignment::frmAcousticAlignment() : Form(kName) {
  using ui::Kind;
  setCaption("Acoustic Sensor Alignment");
  // A fixed single border and a close box, without minimise or maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // The indices carry meaning for the handlers: TxtValue 0 and 1 are the best levels at 30 and 90
  // MHz, 2 and 3 the current ones.
  build({
      {Kind::MultiLineTextBox, "TxtAlignmentInstructions", "Text1", 120, 120, 3765, 7290},
      {Kind::CommandButton, "cmdClose", "Close", 4155, 150, 780, 375},
      {Kind::CommandButton, "cmdOK", "OK", 4155, 615, 765, 360},
      {Kind::Label, "lblName", "Best", 5190, 45, 420, 240, 0},
      {Kind::Label, "lblName", "Current", 6120, 60, 615, 195, 1},
      {Kind::Label, "lblName", "MHz", 6855, 75, 435, 240, 2},
      {Kind::TextBox, "TxtValue", " ", 5160, 300, 650, 285, 0},
      {Kind::TextBox, "TxtValue", " ", 6105, 315, 650, 285, 2},
      {Kind::OptionButton, "optFreq", "30", 6780, 360, 585, 240, 0},
      {Kind::TextBox, "TxtValue", " ", 5175, 675, 650, 285, 1},
      {Kind::TextBox, "TxtValue", " ", 6105, 705, 650, 285, 3},
      {Kind::OptionButton, "optFreq", "90", 6780, 750, 585, 240, 1},
  });
  auto* chart = new ui::Chart(client());
  adopt("Graph1", chart);
  ui::setTwipsGeometry(chart, 4125, 1065, 3030, 6360);
  chart->setNumSets(1);
  chart->setNumPoints(2);
  chart->setLeftTitle("Relative level, dbm");
  chart->setYAxisMin(0);
  chart->setYAxisMax(3);
  chart->setLabelInterval(1);
  chart->setPointLabel(1, "Best");
  chart->setPointLabel(2, "Current");
  // The two levels as bars side by side, not a line from one to the other.
  chart->setGraphType(2);
  // Checked before the handlers are connected, so that building the window cannot start a
  // collection.
  optFreq(0)->setChecked(true);

  ui::onClick(cmdOK(), [this] { cmdOK_Click(); });
  ui::onClick(cmdClose(), [this] { cmdClose_Click(); });
  ui::onClick(this, "optFreq", [this](int index) { optFreq_Click(index); });
}

QPlainTextEdit* frmAcousticAlignment::TxtAlignmentInstructions() const {
  return ctl<QPlainTextEdit>("TxtAlignmentInstructions");
}
QPushButton* frmAcousticAlignment::cmdOK() const { return ctl<QPushButton>("cmdOK"); }
QPushButton* frmAcousticAlignment::cmdClose() const { return ctl<QPushButton>("cmdClose"); }
QLineEdit* frmAcousticAlignment::TxtValue(int index) const { return ctl<QLineEdit>("TxtValue", index); }
QRadioButton* frmAcousticAlignment::optFreq(int index) const { return ctl<QRadioButton>("optFreq", index); }
ui::Chart* frmAcousticAlignment::Graph1() const { return ctl<ui::Chart>("Graph1"); }

void frmAcousticAlignment::Form_Load() {
  const QDateTime now = clk::Now();
  setCaption("Acoustic Alignment - " + rt::FormatDate(now, "Short Date") + "  " + rt::FormatDate(now, "Short Time"));
  setTwipsGeometry(500, 4500, 7365, 7530);
  show();
  TxtAlignmentInstructions()->setPlainText("Wait till any gap movement has completed." + CRLF + CRLF +
                                           "Then press button OK");
  // The hourglass stays until the operator presses OK; nothing here detects the end of the gap
  // movement.
  Hourglass();
  ui::Forms::get<frmMotor>().optGap(3)->setChecked(true);
}

void frmAcousticAlignment::cmdOK_Click() {
  Arrow();
  // Hidden after its first use; from then on the frequency buttons start the measurements.
  cmdOK()->hide();
  QString text = "Adjust x and Y for best signal";
  for (int k = 0; k < 7; ++k) text += CRLF + " ";
  text += CRLF + "When you have best adjustment, select 90MHz ";
  TxtAlignmentInstructions()->setPlainText(text);
  // Called directly because the 30 MHz button is already checked from the constructor.
  optFreq_Click(0);
}

void frmAcousticAlignment::optFreq_Click(int index) {
  // The window can be destroyed during a simulated press below, so the guard is tested before any
  // member is used again.
  QPointer<frmAcousticAlignment> self(this);
  frmSignalProcessor& sp = Sp();
  if (index == 0) {
    Hourglass();
    sp.setTicked(kRepeat, false);
    SleepMs(3000);
    Arrow();
  } else {
    sp.setTicked(kRepeat, false);
  }
  sp.check("chkRefresh")->setChecked(true);
  sp.selectEntry(sp.cmbData(PanelField::Lo1), kAlignmentLo1Entry[index == 0 ? 0 : 1]);
  sp.selectEntry(sp.cmbData(PanelField::Lo2), kLo2Entry);
  sp.selectEntry(sp.cmbData(PanelField::Mux), kAcousticMux);
  for (const TimingText& t : kTimings) sp.setPanelText(t.field, QString::fromLatin1(t.text));
  ui::press(sp.button("cmdCollectPoint"));
  if (!self) return;
  // The correction below is the conversion gate's: its alignment is the one calibrated.
  sp.ctl<QRadioButton>("optAutoGateAlign", kCGDelayGate)->setChecked(true);
  ui::press(sp.button("cmdCalGate"));
  // Adds the alignment error shown after the first gate calibration: 212 with an error of -1.5
  // becomes "210.5". The gate is then calibrated and the point collected again, so that the
  // reference level belongs to the corrected delay.
  sp.setPanelText(PanelField::CGDelay,
                  rt::Format(rt::Val(sp.panelText(PanelField::CGDelay)) +
                                 rt::Val(sp.ctl<QLabel>("lblGateAlignError")->text()),
                             "000.0"));
  ui::press(sp.button("cmdCalGate"));
  ui::press(sp.button("cmdCollectPoint"));
  // The pointer is tested first, since isLoaded is itself a call on the window.
  if (!self || !isLoaded()) return;
  ui::Chart* chart = Graph1();
  chart->setThisSet(1);
  chart->setThisPoint(1);
  chart->setYAxisMax(3);
  chart->setYAxisMin(0);
  const QString level = LevelText();
  // This level becomes height 1 for both bars, so the axis of 0 to 3 shows from 1 below the
  // reference to 2 above it.
  ReferenceLevel = float(rt::Val(level));
  const bool row30 = index == 0;
  TxtValue(row30 ? 0 : 1)->setText(level);
  TxtValue(row30 ? 2 : 3)->setText(level);
  chart->setThisPoint(1);
  chart->setGraphData(1);
  chart->setThisPoint(2);
  chart->setGraphData(1);
  chart->setDrawMode(3);
  // Repetition is switched on only now, because the bar heights depend on the reference level and
  // the starting bars set above.
  sp.setTicked(kRepeat, true);
  // The repeated collection runs inside this press; the window may be gone when it returns.
  ui::press(sp.button("cmdCollectPoint"));
}

void frmAcousticAlignment::MakeAcousticAlignmentBargraph() {
  if (!isLoaded()) return;
  ui::Chart* chart = Graph1();
  chart->setThisSet(1);
  chart->setThisPoint(1);
  const QString text = LevelText();
  const float L = float(rt::Val(text));
  const bool row30 = optFreq(0)->isChecked();
  QLineEdit* best = TxtValue(row30 ? 0 : 1);
  QLineEdit* current = TxtValue(row30 ? 2 : 3);
  // The first bar is the only numeric store of the best level, so its height is turned back into a
  // level for the comparison. With a reference of -20, a bar of 1.5 means -19.5; a new level of
  // -19 beats it and raises the bar to 2.
  const float bestBar = float(chart->pointValue(1, 1));
  if (L > bestBar + ReferenceLevel - 1) {
    best->setText(text);
    chart->setThisPoint(1);
    chart->setGraphData(double(L - ReferenceLevel + 1));
  }
  // setGraphData writes to the point selected last, so the selection has to move to the second bar
  // first.
  chart->setThisPoint(2);
  current->setText(text);
  chart->setGraphData(double(L - ReferenceLevel + 1));
  chart->setDrawMode(3);
}

void frmAcousticAlignment::stopAligning() {
  SetMainMenuChecked(kItem, false);
  Hourglass();
  // Looks for a form that is already loaded instead of going through Sp(), and does without it
  // when there is none.
  if (frmSignalProcessor* sp = ui::Forms::loaded<frmSignalProcessor>()) sp->setTicked(kRepeat, false);
  SleepMs(2000);
  Arrow();
}

void frmAcousticAlignment::cmdClose_Click() {
  // Set before unload so that Form_Unload does not stop the alignment, and wait two seconds, a
  // second time.
  closing_ = true;
  stopAligning();
  unload();
}

// The close box ends the alignment as Close does, so that no collection goes on calling a
// window that is gone.
void frmAcousticAlignment::Form_Unload(bool&) {
  if (!closing_) stopAligning();
  // Cleared for the next showing, so that the close box again stops the alignment itself.
  closing_ = false;
}
