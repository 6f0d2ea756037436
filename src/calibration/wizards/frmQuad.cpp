/*
 * Finds the gain and phase balance of the quad mixer from a run on distilled water and stores them
 * as two instrument constants. Next walks through three steps: instructions, setting up and
 * starting the run, and the fit, which is the click of Command1. The fit works on a copy of the
 * shared sine and cosine tables and reports through FitCharts, which draws its progress and lets
 * events run in between. Clicks can therefore arrive in mid-fit: fitting_ turns away a second fit
 * or a Save, while Cancel closes the window and so ends the fit. The step counter is shared with
 * code outside the window, so unloading resets it.
 */
#include "calibration/wizards/frmQuad.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

#include "acquisition/ProcessRF.h"
#include "calibration/CalibrationWindows.h"
#include "calibration/ConstantsGate.h"
#include "calibration/CalibrationWindows.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/HandOver.h"
#include "state/calibration/InstrumentConstants.h"
#include "calibration/wizards/WizardSteps.h"
#include "calibration/wizards/WizardWindow.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/Services.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/Random.h"
#include "platform/RuntimeError.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/FrmMeasProt.h"
#include "protocol/TitrationEditor.h"
#include "run/RunConsole.h"
#include "sample/SampleValues.h"
#include "state/protocol/GridRecord.h"
#include "state/protocol/MeasurementProtocol.h"
#include "state/run/GridArrays.h"
#include "sp/frmSignalProcessor.h"

namespace {

const QString kName = QStringLiteral("frmQuad");
constexpr MainMenu kItem = MainMenu::mnuCQuadMixer;
const QString CRLF = QStringLiteral("\r\n");
constexpr int kLeft = 5000, kTop = 1400, kWidth = 8385, kHeight = 6120;
// The right edge of Graph1 at full width, 8325, from the same left and width as in the
// constructor's chart table; change them together. showPanel returns the chart to this edge.
constexpr int kGraph1Right = 2640 + 5685;

const QString kStep1Text = QStringLiteral(
    "Make sure chamber is clean. Fill chamber with distilled water. Check that stirrer is working properly. Click on "
    "next when ready.");
const QString kStep3Text = QStringLiteral(
    "Please wait for calculation of gain & phase balance of Signal Processor Quad Mixer. At Left is polar plot. "
    "Bottom left shows magnitude & phase. Bottom right show best-fit between data and ideal sine/cosine waveforms.");
const QString kBusyText = QStringLiteral(
    "The fit is still running. Wait for its verdict, or press 'Cancel' to stop it and close the calibration.");


// A statement of the step handler: a failure gets the handler's own box, then the next
// statement runs.
void NextStep(const std::function<void()>& statement) { wizard::NextStatement(QStringLiteral("cmdNext in frmQuad"), statement); }

using wizard::Main;

// The chart keeps a current set and a current point, so both must be chosen before a value is
// written. Points count from 1, and the caller draws afterwards.
void Fill(ui::Chart* c, int set, const std::function<double(int)>& value, int n) {
  c->setThisSet(set);
  for (int g = 1; g <= n; ++g) {
    c->setThisPoint(g);
    c->setGraphData(value(g));
  }
}

// The rows of List1 keep their tab-separated text; each field is drawn where its word
// stands in the header label above, so the columns read under their heads in any font.
// The last three fields are always the balances and the error; the row "New Calibration"
// has one field before them, a frequency row two.
class HeaderColumnsDelegate final : public QStyledItemDelegate {
 public:
  // The list is the delegate's QObject parent and so deletes it; setItemDelegate alone takes no
  // ownership. The header label is only borrowed and must live as long as the list paints.
  HeaderColumnsDelegate(QLabel* header, QListWidget* list) : QStyledItemDelegate(list), header_(header), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text cleared, the style draws the row's background and selection only; the fields
    // are drawn one by one below.
    opt.text.clear();
    QStyle* style = list_->style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, list_);
    const QStringList fields = text.split('\t');
    const QList<int> starts = columnStarts();
    const QPalette::ColorRole role = opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setFont(opt.font);
    const int n = int(fields.size()), columns = int(starts.size());
    // Counts the last three fields from the right and the others from the left. The header has
    // five words, so in a row of four fields field 0 goes to column 0 and field 1 to 5 - (4 - 1) =
    // 2, under GainBal. In a row of five, field 2 also goes to 5 - (5 - 2) = 2.
    const auto leftOf = [&](int k) {
      const int column = std::clamp(k < n - 3 ? k : columns - (n - k), 0, std::max(0, columns - 1));
      return columns > 0 ? starts[column] : 0;
    };
    for (int k = 0; k < n; ++k) {
      const int left = leftOf(k);
      // A cell ends where the next field starts, so "New Calibration" may spread over the two
      // first columns. The max keeps the width from going negative, and the last field runs to the
      // row's end.
      const int right = k + 1 < n ? std::max(left, leftOf(k + 1)) : opt.rect.width();
      const QRect cell(opt.rect.left() + left, opt.rect.top(), right - left, opt.rect.height());
      style->drawItemText(painter, cell, Qt::AlignLeft | Qt::AlignVCenter, opt.palette, true, fields[k], role);
    }
    painter->restore();
  }

 private:
  // The x of each header word, in the list's item coordinates.
  QList<int> columnStarts() const {
    // Worked out anew at each paint, so the columns follow a changed font or layout.
    const QString head = header_->text();
    const QFontMetrics fm(header_->font());
    const int textLeft = header_->mapTo(list_->window(), header_->contentsRect().topLeft()).x();
    const int itemLeft = list_->viewport()->mapTo(list_->window(), QPoint(0, 0)).x();
    QList<int> starts;
    // A word starts at a character that is no space and is either the first or follows a space.
    // Its x is the width of the text before it, moved from the label to the list through their
    // common window; a negative result becomes 0.
    for (qsizetype i = 0; i < head.size(); ++i)
      if (!head[i].isSpace() && (i == 0 || head[i - 1].isSpace()))
        starts << std::max(0, textLeft + fm.horizontalAdvance(head.left(i)) - itemLeft);
    return starts;
  }

  QLabel* header_;
  QListWidget* list_;
};

}  // namespace

frmQuad::frmQuad() : Form(kName) {
  using ui::Kind;
  wizard::StartWizardWindow(*this, "Quad Mixer Calibration");
  build({
      {Kind::MultiLineTextBox, "txtInstructions", " ", 2640, 60, 4200, 1200},
      {Kind::Label, "Label3", "  f            Freq          GainBal  PhaseBal   %Error", 2640, 1320, 4200, 210},
      {Kind::ListBox, "List1", "", 2640, 1560, 4200, 1140},
      {Kind::Label, "Label4", "Old Calibration", 2640, 2760, 1320, 210},
      {Kind::Label, "lblOldGainBal", "", 4020, 2760, 900, 210},
      {Kind::Label, "lblOldPhaseBal", "", 4980, 2760, 900, 210},
      {Kind::Label, "lblLoopNo", "0", 6240, 2760, 600, 210},
      {Kind::CommandButton, "cmdCancel", "Cancel", 7020, 60, 1215, 375},
      {Kind::CommandButton, "cmdSave", "Save", 7020, 480, 1215, 375},
      {Kind::CommandButton, "cmdNext", "Next", 7020, 900, 1215, 375},
      // The engineering panel: the frequency span and Re-calc each on a row of their own, so
      // that "2.8" and the caption read whole in the panel's narrow column.
      {Kind::Frame, "Frame1", "", 6900, 1320, 1425, 3780},
      {Kind::ComboBox, "cmbStartGap", "", 60, 240, 630, 315, -1, "Frame1"},
      {Kind::ComboBox, "cmbStartFreq", "3", 735, 240, 630, 315, -1, "Frame1"},
      {Kind::Label, "Label2", "Pass", 60, 630, 600, 210, -1, "Frame1"},
      {Kind::DropDownList, "cmbPasses", "", 735, 600, 630, 315, -1, "Frame1"},
      {Kind::ComboBox, "cmbFreqRange", "", 60, 960, 1305, 315, -1, "Frame1"},
      {Kind::CommandButton, "Command1", "Re-calc", 60, 1320, 1305, 315, -1, "Frame1"},
      {Kind::Label, "Label1", "Per", 60, 1710, 400, 210, -1, "Frame1"},
      {Kind::Label, "lblPeriod", "0", 480, 1710, 885, 210, -1, "Frame1"},
      {Kind::Label, "lblBestError", " ", 60, 2010, 1305, 315, -1, "Frame1"},
      {Kind::CheckBox, "Check1", "Details", 60, 2370, 1305, 255, -1, "Frame1"},
      {Kind::CheckBox, "chkSimulation", "Simulate", 60, 2670, 1305, 255, -1, "Frame1"},
      {Kind::TextBox, "txtPeriod", "10", 60, 3000, 630, 285, -1, "Frame1"},
      {Kind::TextBox, "txtAmpBal", ".9", 735, 3000, 630, 285, -1, "Frame1"},
      {Kind::TextBox, "txtPhaseBal", "3", 60, 3360, 630, 285, -1, "Frame1"},
      {Kind::TextBox, "txtNoise", "1", 735, 3360, 630, 285, -1, "Frame1"},
  });
  struct ChartPlace {
    const char* name;
    int left, top, width, height;
    const char* tip;
  };
  const ChartPlace charts[] = {
      {"Graph1", 2640, 3000, 5685, 2760,
       "Ideal Sine and Cosine waveforms are fitted to data to compute amplitude and phase corrections."},
      {"Graph2", 60, 60, 2520, 2640,
       "Polar plot of Quad Mixer output should ideally be a circle. Deviations from ideal cause it to be somewhat "
       "elliptical"},
      {"Graph3", 60, 2760, 2520, 3000, "Magnitude and phase are plotted over two cycles. Phase should be linear. "},
  };
  // The charts are not part of the build list. Graph(k) finds them by object name, so they need
  // their names before the calls below.
  for (const ChartPlace& p : charts) {
    auto* c = new ui::Chart(client());
    c->setObjectName(p.name);
    c->setToolTip(p.tip);
    ui::setTwipsGeometry(c, p.left, p.top, p.width, p.height);
  }
  // Set 1 holds the measured sine and set 2 its fitted wave, set 3 the measured cosine and set 4
  // its fitted wave.
  Graph(1)->setNumSets(4);
  Graph(2)->setNumSets(1);
  Graph(3)->setNumSets(1);
  Graph(3)->setOverlayType(2);
  List1()->setItemDelegate(new HeaderColumnsDelegate(ctl<QLabel>("Label3"), List1()));
  // Qt stacks later widgets on top, and the charts were created after the panel. It stays hidden
  // until a double click on the window's free area.
  ctl<QWidget>("Frame1")->raise();
  ctl<QWidget>("Frame1")->hide();

  wizard::ShowInstructionsOnly(txtInstructions());
  QPalette blue = ctl<QLabel>("Label4")->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  ctl<QLabel>("Label4")->setPalette(blue);
  ctl<QLabel>("lblBestError")->setFrameShape(QFrame::Box);
  ctl<QLabel>("lblLoopNo")->setToolTip("Current Pass");
  cmbStartGap()->setToolTip("Starting gap");
  cmbStartFreq()->setToolTip("Starting freq");
  cmbFreqRange()->setToolTip("Freq range");
  cmbPasses()->setToolTip("Select number of passes to make  through data");
  Command1()->setToolTip("Press to recalculate instrument constant from same data");
  ctl<QLabel>("lblBestError")->setToolTip("Best error");
  Check1()->setToolTip("Check this box to see intermediate results during calibration.");
  chkSimulation()->setToolTip("Check this box to run a simulation of actual data.");

  ui::onClick(cmdNext(), [this] { cmdNext_Click(); });
  ui::onClick(cmdSave(), [this] { cmdSave_Click(); });
  ui::onClick(cmdCancel(), [this] { cmdCancel_Click(); });
  ui::onClick(Command1(), [this] { Command1_Click(); });
  ui::onDblClick(ctl<QWidget>("Frame1"), [this] { Frame1_DblClick(); });
}

QPlainTextEdit* frmQuad::txtInstructions() const { return ctl<QPlainTextEdit>("txtInstructions"); }
QPushButton* frmQuad::cmdNext() const { return ctl<QPushButton>("cmdNext"); }
QPushButton* frmQuad::cmdSave() const { return ctl<QPushButton>("cmdSave"); }
QPushButton* frmQuad::cmdCancel() const { return ctl<QPushButton>("cmdCancel"); }
QPushButton* frmQuad::Command1() const { return ctl<QPushButton>("Command1"); }
QListWidget* frmQuad::List1() const { return ctl<QListWidget>("List1"); }
QComboBox* frmQuad::cmbStartGap() const { return ctl<QComboBox>("cmbStartGap"); }
QComboBox* frmQuad::cmbStartFreq() const { return ctl<QComboBox>("cmbStartFreq"); }
QComboBox* frmQuad::cmbFreqRange() const { return ctl<QComboBox>("cmbFreqRange"); }
QComboBox* frmQuad::cmbPasses() const { return ctl<QComboBox>("cmbPasses"); }
QCheckBox* frmQuad::Check1() const { return ctl<QCheckBox>("Check1"); }
QCheckBox* frmQuad::chkSimulation() const { return ctl<QCheckBox>("chkSimulation"); }
// Valid for k from 1 to 3; another number finds no chart and gives null.
ui::Chart* frmQuad::Graph(int k) const { return findChild<ui::Chart*>("Graph" + QString::number(k)); }

void frmQuad::Form_Load() {
  setTwipsGeometry(kLeft, kTop, kWidth, kHeight);
  const QDateTime now = clk::Now();
  setCaption("Quad Mixer Calibration  " + rt::FormatDate(now, "Short Date") + "   " +
             rt::FormatDate(now, "Long Time"));
  cmbPasses()->clear();
  for (int k = 1; k <= 7; ++k) cmbPasses()->addItem(QString::number(k));
  // Index 4 is the entry "5", so five passes are the default.
  cmbPasses()->setCurrentIndex(4);
  // The press runs step 1 at once and leaves the counter at 2, so the operator's first press of
  // Next starts the measurement.
  CalibrationStep = 1;
  ui::press(cmdNext());
  ctl<QLabel>("lblOldGainBal")->setText(rt::Format(double(IC(icx::SpQuadGainBalance)), "0.000"));
  ctl<QLabel>("lblOldPhaseBal")->setText(rt::Format(double(IC(icx::SpQuadPhaseBalance)), "0.000"));
  cmbFreqRange()->clear();
  cmbFreqRange()->addItems({"0.01", "0.7", "1.4", "2.1", "2.8"});
  cmbFreqRange()->setCurrentIndex(0);
  cmbStartGap()->clear();
  for (int g = 2; g <= 19; ++g) cmbStartGap()->addItem(QString::number(g));
  // The list starts at 2, so index 3 selects a starting gap of 5.
  cmbStartGap()->setCurrentIndex(3);
}

// However the window goes, the menu is given back and no calibration stays in progress. The
// step goes back to 0 as well: a step of 3 left behind would make every later run start
// press the diffraction wizard's Next.
void frmQuad::Form_Unload(bool&) {
  CloseCalibrationProcedure(kItem, CalibrationTag::Set);
  CalibrationInProgress = 0;
  CalibrationStep = 0;
}

void frmQuad::mouseDoubleClickEvent(QMouseEvent* event) {
  Form::mouseDoubleClickEvent(event);
  // A double click that a chart, a box or the panel itself let through is not one on the
  // window's free area: the panel would cover the chart the operator meant.
  const QWidget* hit = childAt(event->position().toPoint());
  // childAt gives null when no child lies under the pointer; client() is the plain area that holds
  // the controls.
  if (hit && hit != client()) return;
  ui::runHandler(this, [this] { Form_DblClick(); });
}

void frmQuad::Form_DblClick() { showPanel(ctl<QWidget>("Frame1")->isHidden()); }

void frmQuad::Frame1_DblClick() { showPanel(false); }

// The panel takes the right-hand column under the buttons; the fit chart gives it that
// column while it is shown, so no part of the chart lies under the panel.
void frmQuad::showPanel(bool shown) {
  QWidget* panel = ctl<QWidget>("Frame1");
  panel->setVisible(shown);
  const QRect chart = ui::twipsGeometry(Graph(1));
  // With the panel at 6900 the chart ends at 6840 and is 4200 wide; without it the width is 5685
  // again.
  const int right = shown ? ui::twipsGeometry(panel).left() - 60 : kGraph1Right;
  ui::setTwipsGeometry(Graph(1), chart.left(), chart.top(), right - chart.left(), chart.height());
}

void frmQuad::cmdNext_Click() {
  QPointer<frmQuad> self(this);
  // The step runs first and the counter rises afterwards, so events handled inside a step still
  // see that step's own number. After step 3 further presses do nothing but count.
  switch (CalibrationStep) {
    case 1: step1(); break;
    case 2: step2(); break;
    case 3: step3(); break;
    default: break;
  }
  // A window closed inside its step has handed the step back already.
  if (self && !self->isUnloaded()) CalibrationStep = int16_t(CalibrationStep + 1);
}

void frmQuad::step1() {
  NextStep([this] { txtInstructions()->setPlainText(kStep1Text); });
  NextStep([this] {
    cmdSave()->hide();
    cmdCancel()->show();
  });
}

void frmQuad::step2() {
  NextStep([this] {
    const QString from = cmbStartGap()->currentText();
    txtInstructions()->setPlainText("Now measuring amplitude and phase of acoustic signal for 21 gaps from " + from +
                                    " to " + rt::Str(rt::Val(from) + 1) +
                                    ", repeating this six times at approximately 3 MHz. Please wait about 4 minutes "
                                    "till measurement is complete.");
  });
  NextStep([this] {
    cmdNext()->hide();
    cmdSave()->hide();
    cmdCancel()->show();
  });
  setUpMainWindow();
  // The grid is written after the main window is set up and before the protocol's OK is pressed.
  // The event turns around that press let handlers already waiting finish first.
  NextStep([this] { writeGrid(); });
  NextStep([] { clk::DoEvents(); });
  NextStep([] { ui::press(ui::Forms::get<FrmMeasProt>().ctl<QPushButton>("OK")); });
  NextStep([] { clk::DoEvents(); });
  // A simulation needs no measurement, so no run starts; Command1 on the panel then makes and fits
  // the data.
  if (chkSimulation()->isChecked()) return;
  NextStep([] {
    if (auto* sp = ui::Forms::loaded<frmSignalProcessor>()) sp->check("ChkResetBasis")->setChecked(false);
  });
  // Pressed last, because everything above describes the run it starts.
  NextStep([] { run::PressRunButton(); });
}

// Prepares the main window as an operator would, by its own controls. Each action is a separate
// statement, so one that fails shows its box and the rest still follow.
void frmQuad::setUpMainWindow() {
  NextStep([] { sample::LendDefinition(); });
  NextStep([] { sample::ClearDispersedPhase(); });
  NextStep([] { sample::SetSampleName("Distilled water for calibration of Quad Mixer"); });
  // All three measurements are cleared before attenuation is switched on, so nothing chosen for an
  // earlier experiment is measured along with it.
  for (void (*clear)(bool) :
       {&design::SetAttenuationMeasured, &design::SetCviMeasured, &design::SetConductivityMeasured})
    NextStep([clear] { clear(false); });
  NextStep([] { design::SetAttenuationMeasured(true); });
  NextStep([] { design::ChooseRepeatEntry(1); });
  NextStep([] { run::SetRunTimeAnalysis(false); });
  // Off and then on, so that its click runs even when it was on already.
  NextStep([] { design::ClearDimension(4); });
  NextStep([] { design::ChooseDimension(4); });
  NextStep([] { design::PressEdit(); });
  NextStep([] {
    // Accepts the editor with the settings it opened with; the pointer is null if the Edit press
    // opened none.
    if (TitrationEditorWindow* editor = TitProtExp()) editor->pressOK();
  });
  NextStep([] { design::PressSave(); });
}

// Turns the panel's choices into the measuring grid. With the defaults that is 7 frequencies from
// 3 to 3.01 MHz and 21 gaps from 5 to 6.
void frmQuad::writeGrid() {
  const float from = float(rt::Val(cmbStartFreq()->currentText()));
  const float gap = float(rt::Val(cmbStartGap()->currentText()));
  // A reference, so the assignments change the shared record itself and not a copy.
  GridRecord& g = GridDef(1);
  g.flo = from;
  g.fhi = from + float(rt::Val(cmbFreqRange()->currentText()));
  // Command1_Click reads frequencies 1 to 7, so a different count here needs a change there too.
  g.fnum = 7;
  g.fscale = 0;
  g.glo = gap;
  g.ghi = gap + 1;
  g.gnum = 21;
  g.gscale = 0;
  g.PercentErrorMax = 100;
}

void frmQuad::step3() {
  NextStep([this] { txtInstructions()->setPlainText(kStep3Text); });
  NextStep([this] {
    cmdCancel()->show();
    cmdSave()->hide();
  });
  // The whole fit runs inside this press. Cancel may have closed the window by the time it
  // returns, so the statement after it uses nothing of this window.
  NextStep([this] { ui::press(Command1()); });
  NextStep([] { design::SetAttenuationMeasured(false); });
}

// Needed because the fit handles events while it runs, so a click can enter a handler before
// Command1_Click has finished. Returns true after telling the operator; Cancel does not ask, since
// closing is how a fit is stopped.
bool frmQuad::refuseWhileFitting() {
  if (!fitting_) return false;
  prompts::MsgBox(kBusyText, prompts::OKOnly | prompts::Exclamation, caption());
  return true;
}

// Connects the fit to this window: the fit calls these methods with numbers, and they write them
// to the charts, labels and list. The drawing methods use the window without testing it, so the
// fit must call none of them once turn or pause has returned false.
class frmQuad::FitCharts final : public quadfit::FitWindow {
 public:
  explicit FitCharts(frmQuad& w) : w_(&w) {}
  void row(const quadfit::RowCharts& r) override;
  void wave(quadfit::Wave w, float a, float o, float omega) override;
  void iteration(int k) override { w_->ctl<QLabel>("lblLoopNo")->setText(rt::Format(double(k), "#0")); }
  void period(float p) override { w_->ctl<QLabel>("lblPeriod")->setText(rt::Format(double(p), "#0.000")); }
  void listCleared() override { w_->List1()->clear(); }
  // Row 0 is the overall result and has one leading field; the other rows have their number and
  // frequency. The phase is shown with its sign reversed, as Save stores it: a fitted 3 reads
  // -3.00.
  void listRow(int f, double freq, float gain, float phase, float error) override {
    const QString head = f == 0 ? QStringLiteral("New Calibration")
                                : rt::Format(double(f), "00") + "\t" + rt::Format(freq, "#0.000");
    w_->List1()->addItem(head + "\t" + rt::Format(double(gain), "#0.000") + "\t" + rt::Format(-double(phase), "#0.00") +
                         "\t" + rt::Format(double(error), "#00.00"));
  }
  void bestError(float e) override { w_->ctl<QLabel>("lblBestError")->setText(rt::Format(double(e), "0.0000")); }
  // Cancel may close the window inside any turn; from then on the fit stops and leaves
  // the window alone.
  bool turn() override {
    clk::DoEventsDueNow();
    return alive();
  }
  bool pause() override {
    WaitTicks(18);
    return alive();
  }
  float random() override { return rnd::Next(); }
  // Covers both ends of a window: destroyed, where the pointer is null, and unloaded while the
  // object still exists.
  bool alive() const { return w_ && !w_->isUnloaded(); }

 private:
  QPointer<frmQuad> w_;
};

void frmQuad::FitCharts::row(const quadfit::RowCharts& r) {
  // Cosine goes across and sine up, so equal amplitudes a quarter period apart draw a circle. The
  // data arrays are read from index 1.
  ui::Chart* polar = w_->Graph(2);
  polar->setNumPoints(r.n);
  polar->setThisSet(1);
  for (int g = 1; g <= r.n; ++g) {
    polar->setThisPoint(g);
    polar->setXPosData(r.c[g]);
    polar->setGraphData(r.s[g]);
  }
  // This first draw lets the chart choose its horizontal range, which is read next; the second
  // draw applies it to the vertical axis.
  polar->draw();
  // Both axes span the range the chart chose for the horizontal one: a circle stays round.
  const QPointF x = polar->xRange();
  polar->setYAxisMin(x.x());
  polar->setYAxisMax(x.y());
  polar->draw();
  ui::Chart* mp = w_->Graph(3);
  mp->setNumPoints(r.n);
  mp->setThisSet(1);
  for (int g = 1; g <= r.n; ++g) {
    mp->setThisPoint(g);
    mp->setGraphData(r.magnitude[size_t(g)]);
    mp->setThisPoint(g);
    mp->setOverlayData(r.angleDeg[size_t(g)]);
  }
  mp->draw();
  ui::Chart* fit = w_->Graph(1);
  fit->setNumPoints(r.n);
  // Only the measured sets change here; sets 2 and 4 keep the previous fitted waves until wave
  // replaces them.
  Fill(fit, 1, [&](int g) { return r.s[g]; }, r.n);
  Fill(fit, 3, [&](int g) { return r.c[g]; }, r.n);
  fit->draw();
}

// Draws one fitted wave over its data as a * sin((g + o) * omega), or with cos. For an omega of
// 0.628 the wave repeats every 10 points, and with o = 1.5 the sine is at its peak a at g = 1,
// since 2.5 * 0.628 is about 1.57. The number of points comes from the last call of row, so row
// has to come first.
void frmQuad::FitCharts::wave(quadfit::Wave w, float a, float o, float omega) {
  ui::Chart* fit = w_->Graph(1);
  const bool sine = w == quadfit::Wave::Sine;
  Fill(fit, sine ? 2 : 4,
       [&](int g) {
         const double x = double((float(g) + o) * omega);
         return double(a) * (sine ? std::sin(x) : std::cos(x));
       },
       fit->NumPoints());
  fit->draw();
}

// Collects the panel's settings, copies the tables, runs the fit and turns its result into a
// message and a visible or hidden Save. It serves both step 3 and the panel's Re-calc, so it must
// work again and again on the same data.
void frmQuad::Command1_Click() {
  if (refuseWhileFitting()) return;
  quadfit::Input in;
  in.gnum = ThisGrid.gnum;
  in.fnum = ThisGrid.fnum;
  // Eight entries, so that frequencies 1 to 7 keep their own index; entry 0 is unused.
  in.freqMhz.assign(8, 0.0);
  // The array may not be dimensioned yet, or may have other bounds; a frequency it lacks stays 0.
  for (int f = 1; f <= 7; ++f)
    if (Freq.dimensioned() && f >= Freq.lbound() && f <= Freq.ubound()) in.freqMhz[size_t(f)] = Freq(f);
  // The list starts at one pass, so index 4 means 5.
  in.passes = cmbPasses()->currentIndex() + 1;
  in.details = Check1()->isChecked();
  in.sim.on = chkSimulation()->isChecked();
  in.sim.period = float(rt::Val(ctl<QLineEdit>("txtPeriod")->text()));
  in.sim.ampBal = float(rt::Val(ctl<QLineEdit>("txtAmpBal")->text()));
  in.sim.phaseBal = float(rt::Val(ctl<QLineEdit>("txtPhaseBal")->text()));
  in.sim.noise = float(rt::Val(ctl<QLineEdit>("txtNoise")->text()));
  // Text without a number reads as 0 and is refused here. The negated test also catches a value
  // that is not a number.
  if (in.sim.on && !(in.sim.period > 0)) {
    prompts::MsgBox("The simulated period must be a number of gap steps above 0.", prompts::OKOnly | prompts::Exclamation,
                    caption());
    return;
  }

  // The fit gets a copy, so the shared tables do not change under other code while events run.
  quadfit::Tables tables;
  for (int f = 0; f <= quadfit::kMaxRow; ++f)
    for (int g = 0; g <= quadfit::kMaxGap; ++g) {
      tables.s[size_t(f)][size_t(g)] = QuadSineData(f, g);
      tables.c[size_t(f)][size_t(g)] = QuadCosineData(f, g);
    }

  FitCharts charts(*this);
  // Set just before the fit, because clicks can come in from its first event turn on.
  fitting_ = true;
  const quadfit::Result r = quadfit::Fit(tables, in, charts);
  // Only simulated data is copied back, and measured tables stay as they were. A later Re-calc
  // without Simulate then fits the simulated data. This touches no window member, so it may run
  // before the test below.
  if (in.sim.on)
    for (int f = 1; f <= quadfit::kMaxRow; ++f)
      for (int g = 1; g <= quadfit::kMaxGap; ++g) {
        QuadSineData(f, g) = tables.s[size_t(f)][size_t(g)];
        QuadCosineData(f, g) = tables.c[size_t(f)][size_t(g)];
      }
  // Must come before any use of a member: the window may have been destroyed during the fit.
  if (!charts.alive()) return;
  fitting_ = false;
  // A refused fit has no balances to offer, so GainBal and PhaseBal keep their earlier values and
  // Save is hidden to keep those from being stored.
  if (r.outcome == quadfit::Result::Outcome::Refused) {
    txtInstructions()->setPlainText(QString::fromStdString(r.refusal) + CRLF + CRLF + "Press 'Cancel' and try again");
    cmdSave()->hide();
    cmdCancel()->show();
    return;
  }
  // Entry 0 of each is the overall balance, the one that is checked and saved.
  GainBal = r.GainBal;
  PhaseBal = r.PhaseBal;
  // The limits are checked for an accepted fit only; an inaccurate one skips the check and gets
  // its own message below. The phase is negated as in Save, so the value checked is the value
  // stored.
  const bool withinLimits =
      !r.accepted ||
      icgate::Check({{icx::SpQuadGainBalance, GainBal[0]}, {icx::SpQuadPhaseBalance, -PhaseBal[0]}}, caption());
  if (!withinLimits) {
    txtInstructions()->setPlainText("The balances found lie outside their limits" + CRLF + CRLF +
                                    "Press 'Cancel' and try again");
    cmdSave()->hide();
    cmdCancel()->show();
    return;
  }
  if (r.accepted) {
    txtInstructions()->setPlainText("Measurement data was acceptable, press 'Save' to calibrate Quad Mixer" + CRLF +
                                    CRLF + "or press 'Cancel' to ignore this new data.");
    // The one place that shows Save: the fit was accepted and both balances passed the check.
    cmdSave()->show();
  } else {
    txtInstructions()->setPlainText("This data is not accurate enough to justify calibration of Quad Mixer" + CRLF +
                                    CRLF + "Press 'Cancel' and try again");
    // Cancel only: a Save left from an earlier accepted fit would store these values.
    cmdSave()->hide();
    cmdCancel()->show();
  }
}

void frmQuad::cmdSave_Click() {
  if (refuseWhileFitting()) return;
  const icgate::Outcome saved =
      icgate::Save({{icx::SpQuadGainBalance, GainBal[0]}, {icx::SpQuadPhaseBalance, -PhaseBal[0]}}, objectName(),
                   QStringLiteral("cmdSave_Click"), caption());
  // A refused result is not offered again; a file that could not be written may be tried again.
  if (saved == icgate::Outcome::Refused) cmdSave()->hide();
  // Unless the values were saved the window stays open with the balances still held, so a failed
  // write can be tried again with the same numbers.
  if (saved != icgate::Outcome::Saved) return;
  // Follows the successful save, so the values handed over are the ones just stored.
  HandOverConstants();
  close();
}

// There are no constants to put back, since this window passes new balances on through Save alone.
// During a fit the unload makes the next turn or pause return false, which ends it.
void frmQuad::cmdCancel_Click() { close(); }

void frmQuad::close() { unload(); }
