/*
 * Runs the signal-processor control window: the set-up combos with their shared scroll bar, the
 * gate chart, the output labels and the Test-menu switches. With chkRefresh ticked, a choice in a
 * combo or a move of the bar presses cmdSetHardware, which hands the panel to SetHardware. Results
 * arrive through DisplayRF as label texts, which the sweeps read back. ScrollLinkArmed keeps the
 * combos and the bar from driving each other: handlers that move the bar from code take it off
 * first and set it again at the end.
 */
#include "sp/frmSignalProcessor.h"

#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/SpProtocol.h"
#include "sp/Attenuators.h"
#include "sp/SpRegisters.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "sp/diagnostics/StandaloneTest.h"

namespace {

constexpr int16_t kTransmitBit = int16_t(GateControlBit::Transmit);
constexpr int16_t kReceiveBit = GateControlBit::ReceiveGate;
constexpr int16_t kRandomBit = GateControlBit::Random;
const char* const kTag = "Tag";
// The oscilloscope chart stands taller than the design's sliver: both sizes of the window grow by
// as much, so that it and the buttons below it show whole.
constexpr int kScopeGrowth = 1215;

// The scroll bar's range for a combo that has the focus: combos 0..9 only.
struct ScrollRange {
  int min, max, largeChange, smallChange;
  bool loadValue;
};
// Indexed by the cmbData number, with the fields in the order of ScrollRange. Combos 2 and 4 set
// the bar's range on focus but do not load their value into it; combo 4, for example, runs from
// 100 to 30000 in steps of 100.
const ScrollRange kScrollRanges[10] = {
    {140, 240, 10, 1, true},    {130, 150, 10, 1, true}, {0, 4095, 15, 1, false}, {0, 128, 10, 1, true},
    {100, 30000, 1000, 100, false}, {100, 10000, 10, 1, true}, {2, 512, 10, 1, true},  {2, 512, 10, 1, true},
    {2, 512, 10, 1, true},      {2, 512, 10, 1, true},
};

// The same combos that load on focus, plus 11. Combo 11 has no range of its own, so its value is
// tested against the range the bar had before.
bool LoadsValueOnClick(int index) { return index == 0 || index == 1 || index == 3 || (index >= 5 && index <= 9) || index == 11; }

}  // namespace

// ---- gate chart ----

// The gates as three levels over time: the levels need no numbers, the time axis a few
// small ones; until the gates are set each level lies flat.
GateChart::GateChart(QWidget* parent) : QChartView(parent) {
  auto* chart = new QChart();
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  const char* names[] = {"TG", "RG", "CG"};
  for (const char* name : names) {
    auto* s = new QLineSeries(chart);
    s->setName(name);
    chart->addSeries(s);
  }
  // Must follow the adding of the series, because Qt makes the default axes for the series already
  // in the chart.
  chart->createDefaultAxes();
  QFont small = font();
  small.setPixelSize(8);
  for (QAbstractAxis* axis : chart->axes()) axis->setLabelsFont(small);
  if (auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0))) {
    x->setTickCount(5);
    x->setLabelFormat(QStringLiteral("%g"));
  }
  if (QAbstractAxis* y = chart->axes(Qt::Vertical).value(0)) {
    y->setLabelsVisible(false);
    y->setGridLineVisible(false);
    // The highest pulse reaches 2.8, so this leaves a little room above and below the three
    // levels.
    y->setRange(-0.2, 3);
  }
  setChart(chart);
  setRenderHint(QPainter::Antialiasing, false);
  // Until setGates is called, TG, RG and CG are flat lines at 2, 1 and 0.
  const auto series = chart->series();
  for (int g = 0; g < 3 && g < series.size(); ++g) {
    auto* s = static_cast<QLineSeries*>(series[g]);
    s->append(0, 2 - g);
    s->append(10, 2 - g);
  }
  if (QAbstractAxis* x = chart->axes(Qt::Horizontal).value(0)) x->setRange(0, 10);
}

// v holds the three start times in 0 to 2 and the three end times in 3 to 5, each in the order TG,
// RG, CG.
void GateChart::setGates(const std::array<double, 6>& v) {
  gates_ = v;
  // The axis ends a little after the last gate: ends of 10, 50 and 40 give 50 * 1.1 + 1 = 56. The
  // floor of 1.0 gives 2.1 when all ends are zero, so the axis keeps a width.
  const double end = std::max({v[3], v[4], v[5], 1.0}) * 1.1 + 1;
  const auto series = chart()->series();
  // Each gate a pulse of its own on its own level: transmit on top, conversion at the bottom.
  for (int g = 0; g < 3 && g < series.size(); ++g) {
    auto* s = static_cast<QLineSeries*>(series[g]);
    // The levels are 1 apart and a pulse is 0.8 high, so pulses on neighbouring levels do not
    // touch. The points trace the base line, the rise at the start, the top, the fall at the end
    // and the base line again.
    const double base = 2 - g;
    s->clear();
    s->append(0, base);
    s->append(v[size_t(g)], base);
    s->append(v[size_t(g)], base + 0.8);
    s->append(v[size_t(g) + 3], base + 0.8);
    s->append(v[size_t(g) + 3], base);
    s->append(end, base);
  }
  const auto h = chart()->axes(Qt::Horizontal);
  const auto vert = chart()->axes(Qt::Vertical);
  if (!h.isEmpty()) h.first()->setRange(0, end);
  if (!vert.isEmpty()) vert.first()->setRange(-0.2, 3);
}

// ---- the window ----

frmSignalProcessor::frmSignalProcessor() : Form("frmSignalProcessor") {
  setCaption("Signal Processor Control");
  // The output rows "Accum gate error, x100 ns" and " est sn" leave less room than the
  // design font of the other windows needs; the panel takes one pixel less.
  QFont small = font();
  small.setPixelSize(ui::designPixels(8) - 1);
  setFont(small);
  buildMenuBar();
  buildControls();
  buildResultGraphs();

  auto* picture = ctl<QWidget>("picStatusBar");
  statusText_ = new QLabel(picture);
  statusText_->setObjectName("picStatusBar.Text");
  statusText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  statusText_->setWordWrap(true);
  auto* layout = new QVBoxLayout(picture);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(statusText_);
  // Installed only after the label exists, because showStatusLine writes into statusText_.
  InstallSpStatusView(this);

  wireHandlers();
  wireBringUpHandlers();
}

// Takes the status view back, so that no status line is sent to a destroyed window.
frmSignalProcessor::~frmSignalProcessor() {
  InstallSpStatusView(nullptr);
}

void frmSignalProcessor::wireHandlers() {
  ui::onClick(button("cmdGetPointSpec"), [this] { cmdGetPointSpec_Click(); });
  ui::onClick(button("cmdSetHardware"), [this] { cmdSetHardware_Click(); });
  ui::onClick(button("Command5"), [this] { Command5_Click(); });
  wireCollection();

  ui::onGotFocus(this, "cmbData", [this](int i) { cmbData_GotFocus(i); });
  ui::onClick(this, "cmbData", [this](int i) { cmbData_Click(i); });
  ui::onChange(hscData(), [this] { hscData_Change(); });
  ui::onScroll(hscData(), [this] { hscData_Scroll(); });
  ui::onClick(check("chkRGEnable"), [this] { chkRGEnable_Click(); });
  ui::onClick(check("ChkTransmit"), [this] { ChkTransmit_Click(); });
  ui::onClick(check("ChkRandom"), [this] { ChkRandom_Click(); });
  ui::onClick(check("chkRefresh"), [this] { chkRefresh_Click(); });
  ui::onClick(ctl<QComboBox>("cmbAttSchedule"), [this] { cmbAttSchedule_Click(); });

  wireTestMenu();
  // Other parts of the driver change these switches too; the menu shows them as they stand.
  for (const char* m : {"mnuTest", "mnuTSetSynRes", "mnuTSetSynGain"})
    if (QMenu* sub = menu(m)->menu()) connect(sub, &QMenu::aboutToShow, this, [this] { syncSwitches(); });
  // Gives the marks their first state, before any of these menus has been opened.
  syncSwitches();
}

// Copies one way, from the shared switch values to the menu marks. A mark can therefore lag behind
// its value until the next call.
void frmSignalProcessor::syncSwitches() {
  menu("mnuTMB")->setChecked(SpMessageBoxes);
  for (int i = 0; i < kSynthResolutionItems; ++i)
    menu(QStringLiteral("mnuTSynRes(%1)").arg(i))->setChecked(mnuTSynResChecked[size_t(i)]);
  for (int i = 0; i < kSynthGainItems; ++i)
    menu(QStringLiteral("mnuTSynGain(%1)").arg(i))->setChecked(mnuTSynGainChecked[size_t(i)]);
}

void frmSignalProcessor::Form_Unload(bool&) {
  const QString proc = QStringLiteral(".Form_Unload");
  // Two separate steps, so the attenuator is still set to 1 when unticking the main menu's item
  // fails.
  Step(kSpObjectName, proc, [&] {
    SetMainMenuChecked(MainMenu::mnuVSignalProcessor, false);
  });
  Step(kSpObjectName, proc, [&] { SetAtten(1); });
}

// Asks whether the box exists before reading it; a window without it counts as not ticked.
bool frmSignalProcessor::AutoPeriodTicked() { return has("chkAutoPeriod") && check("chkAutoPeriod")->isChecked(); }

void frmSignalProcessor::configureForm() {
  int mainWidth = 0, mainHeight = 0;
  // Without a main window both sizes stay 0, which would put the left edge at minus this window's
  // width; keepOnScreen at the end deals with such a position.
  if (QWidget* main = MainFrame()) {
    const QRect g = ui::twipsGeometry(main);
    mainWidth = g.width();
    mainHeight = g.height();
  }
  const int top = mainHeight;
  const int left = mainWidth - ui::twipsGeometry(this).width();
  auto* picture = ctl<QWidget>("picStatusBar");
  // The picture and the Test menu are hidden first and shown again only for a user with the
  // Service right, so configuring the window again after a change of user also takes them away.
  picture->hide();
  menu("mnuTest")->setVisible(false);
  if (gUserPriviledges & UserRight::Service) {
    setTwipsGeometry(left, top, 6650 + kOutputGrowth, 7050 + kScopeGrowth);
    menu("mnuTest")->setVisible(true);
    picture->show();
  } else {
    setTwipsGeometry(left, top, 3320 + kOutputGrowth, 4400 + kScopeGrowth);
  }
  // The left edge comes from the width before the new size, and the window stands below
  // the main window: either may take it off the screen.
  ui::keepOnScreen(this);
}

// Minimises the window instead of unloading it, so Form_Unload does not run and the panel keeps
// its state, while the main menu's item loses its tick.
void frmSignalProcessor::Command5_Click() {
  showMinimized();
  SetMainMenuChecked(MainMenu::mnuVSignalProcessor, false);
}

void frmSignalProcessor::showStatusLine(const QString& line) { statusText_->setText(line); }
void frmSignalProcessor::showMainStatus(const QString& text) { setMainStatus(text); }

void frmSignalProcessor::setMainStatus(const QString& text) {
  SetMainStatusText(text);
}

// ---- controls ----

QComboBox* frmSignalProcessor::cmbData(int index) const {
  // A combo found once is kept by its index, as readPanel asks for every field twice in each call.
  // An empty place in the list leads to a fresh look-up.
  if (index >= 0 && size_t(index) < cmbData_.size() && cmbData_[size_t(index)]) return cmbData_[size_t(index)];
  QComboBox* box = ctl<QComboBox>("cmbData", index);
  // Only indexes from 0 to 255 are kept, so an odd index cannot blow up the list. For index 12 the
  // list grows to 13 places.
  if (index >= 0 && index < 256) {
    if (cmbData_.size() <= size_t(index)) cmbData_.resize(size_t(index) + 1);
    cmbData_[size_t(index)] = box;
  }
  return box;
}
QLabel* frmSignalProcessor::lblOutputData(int index) const { return ctl<QLabel>("lblOutputData", index); }
QLabel* frmSignalProcessor::lblOutputName(int index) const { return ctl<QLabel>("lblOutputName", index); }
QScrollBar* frmSignalProcessor::hscData() const { return ctl<QScrollBar>("hscData"); }
QCheckBox* frmSignalProcessor::check(const QString& name) const { return ctl<QCheckBox>(name); }
QPushButton* frmSignalProcessor::button(const QString& name) const { return ctl<QPushButton>(name); }

// For mnuTMB the shared value is asked instead of the mark, which may be out of date until the
// menu opens.
bool frmSignalProcessor::ticked(const QString& menuItem) const {
  if (menuItem == QLatin1String("mnuTMB")) return SpMessageBoxes;
  return menu(menuItem)->isChecked();
}

// Writes the shared value and the mark together, so for mnuTMB the two agree after the call.
void frmSignalProcessor::setTicked(const QString& menuItem, bool on) {
  if (menuItem == QLatin1String("mnuTMB")) SpMessageBoxes = on;
  menu(menuItem)->setChecked(on);
}

QString frmSignalProcessor::panelText(int index) const { return cmbData(index)->currentText(); }

void frmSignalProcessor::setPanelText(int index, const QString& text) {
  QComboBox* box = cmbData(index);
  // The list index follows the text (an entry when the text is one), without a Click.
  const int entry = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Text that matches no entry gives -1: "150.5" in a list without it leaves no entry chosen. The
  // blocker keeps this change from running cmbData_Click.
  if (entry != box->currentIndex()) {
    QSignalBlocker quiet(box);
    box->setCurrentIndex(entry);
  }
  // Comes last because a change of index replaces the text in the edit field.
  box->setEditText(text);
}

// Chooses an entry as the operator would, with the Click that setPanelText avoids.
void frmSignalProcessor::selectEntry(QComboBox* box, int entry) {
  // A typed text leaves no entry chosen: choosing the entry again is a change.
  if (box->currentIndex() == entry && entry >= 0 && box->currentText() != box->itemText(entry)) {
    // Qt reports a change only when the index differs. If entry 2 is current and "7.5" was typed
    // over it, the index goes quietly to -1, so that setting it to 2 below counts as a change.
    QSignalBlocker quiet(box);
    box->setCurrentIndex(-1);
  }
  box->setCurrentIndex(entry);
}

// The tag is a text stored on the control as a Qt property; one that was never set reads as an
// empty string.
QString frmSignalProcessor::panelTag(int index) const { return cmbData(index)->property(kTag).toString(); }
void frmSignalProcessor::setPanelTag(int index, const QString& tag) { cmbData(index)->setProperty(kTag, tag); }
QString frmSignalProcessor::scrollTag() const { return hscData()->property(kTag).toString(); }

// Takes a copy of everything SetHardware and GetPointSpec need, so they work on plain texts and
// not on the controls.
HardwarePanel frmSignalProcessor::readPanel() const {
  HardwarePanel p;
  for (int k = 0; k < PanelField::Count; ++k) {
    p.text[size_t(k)] = panelText(k);
    p.tag[size_t(k)] = panelTag(k);
  }
  // Looked up on the first call and kept for later ones.
  if (!txtFreqDelay_) txtFreqDelay_ = ctl<QLineEdit>("txtFreqDelay");
  if (!txtAttDelay_) txtAttDelay_ = ctl<QLineEdit>("txtAttDelay");
  if (!lblSoundSpeedError_) lblSoundSpeedError_ = ctl<QLabel>("lblSoundSpeedError");
  p.freqDelayText = txtFreqDelay_->text();
  p.attDelayText = txtAttDelay_->text();
  p.setOnlyRcMux = ticked("mnuTDSetOnlyRcMux");
  p.setOnlyTxMux = ticked("mnuTDSetOnlyTxMux");
  p.viewDetails = ticked("mnuTDetails");
  p.soundSpeedErrorCaption = lblSoundSpeedError_->text();
  return p;
}

// ---- Get point spec, Set hardware ----

void frmSignalProcessor::cmdGetPointSpec_Click() {
  const QString proc = QStringLiteral(".cmdGetPointSpec_Click");
  // GetPointSpec changes this copy. If it fails, the function ends before anything on the panel is
  // touched.
  HardwarePanel p = readPanel();
  if (!Step(kSpObjectName, proc, [&] { GetPointSpec(CurrentPointSpec(), p); })) return;
  // Only the fields from Lo1 to CGDelay are written back, each in its own step. setPanelText runs
  // no Click, so the hardware is not set here even with chkRefresh ticked.
  for (int k = PanelField::Lo1; k <= PanelField::CGDelay; ++k)
    Step(kSpObjectName, proc, [&] { setPanelText(k, p.text[size_t(k)]); });
  Step(kSpObjectName, proc, [&] { ctl<QLabel>("lblSoundSpeedError")->setText(p.soundSpeedErrorCaption); });
}

void frmSignalProcessor::cmdSetHardware_Click() {
  // The attenuator exercise's words would stand for the table's in every collection.
  if (AttenTableOverwritten())
    Step(kSpObjectName, QStringLiteral(".cmdSetHardware_Click"), [] { Atten_SRAM_Load(AttenControl); });
  // SetHardware reaches the window only through these three callbacks. The tags it sets on the
  // combos come back to it in the next readPanel.
  HardwareWindow window;
  window.read = [this] { return readPanel(); };
  window.setTag = [this](int k, const QString& tag) { setPanelTag(k, tag); };
  window.drawGates = [this](const std::array<double, 6>& gates) { graGates_->setGates(gates); };
  SetHardware(window);
}

// ---- output panel ----

void frmSignalProcessor::DisplayRF(const RFRecord& rf) {
  struct Shown {
    int label;
    int slot;
    const char* pattern;
  };
  // Pairs a label number with its slot in the record and the pattern for its text. ReadPanelNow
  // relies on the same label numbers. The sweeps read these texts, so their reports carry no more
  // digits than shown here, for example three decimals for the phase.
  static const Shown kShown[] = {
      {2, rfslot::VideoMagnitude, "##0.000000"}, {3, rfslot::AttNoUsed, "##0"},
      {4, rfslot::AttErr, "###.000"},            {5, rfslot::VideoPhase, "###.000"},
      {6, rfslot::SensorLevelDbm, "###.000"},    {7, rfslot::SNR, "###.000"},
      {8, rfslot::NoPulsesMeasd, "#,###,##0"},   {9, rfslot::NoPulsestoTarget, "#,###,##0"},
      {10, rfslot::AGCSignal, "###.000"},        {11, rfslot::PhaseNoise, "###.0"},
      {14, rfslot::VideoNoise, "###.000"},
  };
  for (const Shown& s : kShown)
    Step(kSpObjectName, QStringLiteral(".DisplayRF"),
         [&] { lblOutputData(s.label)->setText(rt::Format(double(rf[s.slot]), QString::fromLatin1(s.pattern))); });
}

// ---- panel handlers ----

void frmSignalProcessor::cmbData_GotFocus(int index) {
  const QString proc = QStringLiteral(".cmbData_GotFocus");
  QScrollBar* bar = hscData();
  Step(kSpObjectName, proc, [&] {
    // Marks the combo that the scroll bar now serves in red and sets all others back to black.
    for (int k : indices("cmbData")) {
      QComboBox* box = cmbData(k);
      QPalette pal = box->palette();
      pal.setColor(QPalette::Text, k == index ? Qt::red : Qt::black);
      box->setPalette(pal);
    }
  });
  Step(kSpObjectName, proc, [&] {
    // The tag tells scrollMoved which combo to write to.
    bar->setProperty(kTag, QString::number(index));
    bar->setEnabled(false);
    // A new range can shift the bar's value and so raise a Change. With the link still armed, that
    // would write the shifted value into the combo just entered.
    ScrollLinkArmed = false;
  });
  // Combos from 10 on have no entry in the table; the bar keeps the range of the combo before.
  if (index >= 0 && index <= 9) {
    const ScrollRange& r = kScrollRanges[index];
    Step(kSpObjectName, proc, [&] {
      bar->setMaximum(r.max);
      bar->setMinimum(r.min);
      bar->setPageStep(r.largeChange);
      bar->setSingleStep(r.smallChange);
    });
    if (r.loadValue) Step(kSpObjectName, proc, [&] { setScrollValueFrom(index); });
  }
  // A step of its own, so the link is armed again even when an earlier step failed; otherwise the
  // bar would stay without effect.
  Step(kSpObjectName, proc, [&] {
    ScrollLinkArmed = true;
    bar->setEnabled(true);
  });
}

// The scroll bar takes the combo's value when it lies within its range, and is enabled.
void frmSignalProcessor::setScrollValueFrom(int index) {
  // A value outside the range leaves the bar where it is. In combo 0, 150.5 lies within 140 to 240
  // and reaches the bar as a whole number, while the combo keeps its text because the callers have
  // disarmed the link.
  QScrollBar* bar = hscData();
  const double v = TextValue(panelText(index));
  if (bar->minimum() <= v && v <= bar->maximum()) bar->setValue(rt::CInt(v));
  bar->setEnabled(true);
}

void frmSignalProcessor::cmbData_Click(int index) {
  const QString proc = QStringLiteral(".cmbData_Click");
  QScrollBar* bar = hscData();
  Step(kSpObjectName, proc, [&] {
    // Disarmed before the bar is moved, so that its Change does not write back into the combo just
    // chosen.
    ScrollLinkArmed = false;
    bar->setProperty(kTag, QString::number(index));
  });
  if (LoadsValueOnClick(index)) Step(kSpObjectName, proc, [&] { setScrollValueFrom(index); });
  // These two cannot be set by the bar, so it is switched off until another combo enables it.
  if (index == PanelField::Mux || index == 10) Step(kSpObjectName, proc, [&] { bar->setEnabled(false); });
  Step(kSpObjectName, proc, [&] {
    // With the refresh box ticked, each choice goes to the hardware at once.
    if (check("chkRefresh")->isChecked()) ui::press(button("cmdSetHardware"));
  });
  // Stands outside the steps, so it is reached whichever of them failed.
  ScrollLinkArmed = true;
}

void frmSignalProcessor::scrollMoved(bool dragging) {
  const QString proc = dragging ? QStringLiteral(".hscData_Scroll") : QStringLiteral(".hscData_Change");
  // Ignores moves of the bar made by code while a handler has the link disarmed.
  if (!ScrollLinkArmed) return;
  QScrollBar* bar = hscData();
  // The combo comes from the bar's tag: with tag "0" and the bar at 200, combo 0 shows "200". This
  // runs no Click, so the refresh has to be done here as well.
  Step(kSpObjectName, proc, [&] { setPanelText(rt::CInt(TextValue(scrollTag())), QString::number(bar->value())); });
  bool pressed = false;
  Step(kSpObjectName, proc, [&] {
    if (check("chkRefresh")->isChecked()) {
      pressed = true;
      ui::press(button("cmdSetHardware"));
    }
  });
  // Shown only for a drag that really set the hardware, and only while message boxes are switched
  // on.
  if (dragging && pressed && ticked("mnuTMB")) Step(kSpObjectName, proc, [&] { prompts::MsgBox("Autoset"); });
}

void frmSignalProcessor::hscData_Change() { scrollMoved(false); }
void frmSignalProcessor::hscData_Scroll() { scrollMoved(true); }

void frmSignalProcessor::setGateBit(const QString& box, int16_t bit, const QString& procedure) {
  Step(kSpObjectName, procedure, [&] {
    // The data is the bit itself when ticked and 0 otherwise, while the bit is passed in both
    // cases. A partly checked box counts as not ticked.
    const int16_t data = check(box)->checkState() == Qt::Checked ? bit : int16_t(0);
    writeIo(SPPortMap.GateControlReg, data, bit, 0);
  });
}

void frmSignalProcessor::chkRGEnable_Click() { setGateBit("chkRGEnable", kReceiveBit, ".chkRGEnable_Click"); }
void frmSignalProcessor::ChkTransmit_Click() { setGateBit("ChkTransmit", kTransmitBit, ".ChkTransmit"); }
void frmSignalProcessor::ChkRandom_Click() { setGateBit("ChkRandom", kRandomBit, ".ChkRandom_Click"); }

void frmSignalProcessor::cmbAttSchedule_Click() {
  ComputeDefaultAttControl(ctl<QComboBox>("cmbAttSchedule")->currentText());
}

// ---- set-up presets ----

void frmSignalProcessor::applyMeasurementPreset(const SpPanelPreset& p) {
  // The statements run without steps of their own, so one that throws ends the whole preset. Their
  // order matters: the panel is filled, points are collected, the gate is calibrated, and only
  // then is the delay corrected.
  button("cmdTest")->setEnabled(false);
  ClearSpStatusLine();
  PrintSpStatusLine(SpPresetStatusText());
  setMainStatus(SpPresetStatusText());
  check("ChkResetBasis")->setChecked(true);
  check("chkRefresh")->setChecked(true);
  setPanelText(PanelField::Lo1, p.lo1);
  setPanelText(PanelField::Lo2, p.lo2);
  // Each selection that changes the Mux combo runs its Click, and as chkRefresh is ticked by now
  // the hardware is set each time. The order of the preset's list is therefore the order in which
  // the settings reach the hardware.
  for (int entry : p.muxListIndexes) selectEntry(cmbData(PanelField::Mux), entry);
  setPanelText(PanelField::AttNo, p.attText);
  setPanelText(PanelField::Pulses, p.pulses);
  setPanelText(PanelField::Period, p.period);
  setPanelText(PanelField::TGWidth, p.tgWidth);
  setPanelText(PanelField::RGDelay, p.rgDelay);
  setPanelText(PanelField::RGWidth, p.rgWidth);
  setPanelText(PanelField::CGDelay, p.cgDelay);
  ui::press(button("cmdCollectPoint"));
  ui::press(button("cmdCollectPoint"));
  ctl<QRadioButton>("optAutoGateAlign", 2)->setChecked(true);
  ui::press(button("cmdCalGate"));
  // Uses the error that the gate calibration has just left in lblGateAlignError, so it has to
  // follow that press.
  setPanelText(PanelField::CGDelay,
               CorrectedCGDelayText(panelText(PanelField::CGDelay), ctl<QLabel>("lblGateAlignError")->text()));
  // Lo1 ends at this value whichever preset was used. As no Click runs, only the panel text
  // changes here.
  setPanelText(PanelField::Lo1, "150.5");
  // Both ticks were needed only for the collections above. With chkRefresh off, later choices on
  // the panel wait for cmdSetHardware.
  check("ChkResetBasis")->setChecked(false);
  check("chkRefresh")->setChecked(false);
}

void frmSignalProcessor::mnuTDSetupCVITrans_Click() { applyMeasurementPreset(SpPreset(SpPresetId::CviTransducer)); }
void frmSignalProcessor::mnuTDSetupRefChan_Click() { applyMeasurementPreset(SpPreset(SpPresetId::ReferenceChannel)); }
void frmSignalProcessor::mnuTDSetupTransmTrans_Click() {
  applyMeasurementPreset(SpPreset(SpPresetId::TransmitTransducer));
}

void frmSignalProcessor::mnuTDstandardconditions_Click() {
  const QString proc = QStringLiteral(".mnuTDstandardconditions_Click");
  const SpPanelPreset& p = SpPreset(SpPresetId::StandardConditions);
  // Each setting gets its own step, so one that fails is reported and the rest are still made,
  // unlike in applyMeasurementPreset.
  auto step = [&](const std::function<void()>& f) { Step(kSpObjectName, proc, f); };
  step([&] { setPanelText(PanelField::Lo1, p.lo1); });
  step([&] { setPanelText(PanelField::Lo2, p.lo2); });
  for (int entry : p.muxListIndexes) step([&] { selectEntry(cmbData(PanelField::Mux), entry); });
  step([&] { selectEntry(ctl<QComboBox>("cmbAttSchedule"), 0); });
  // Chosen by list index and not by text, so the combo's Click runs when the entry changes.
  step([&] { selectEntry(cmbData(PanelField::AttNo), p.attListIndex); });
  step([&] { setPanelText(PanelField::Pulses, p.pulses); });
  step([&] { setPanelText(PanelField::Period, p.period); });
  step([&] { setPanelText(PanelField::TGWidth, p.tgWidth); });
  step([&] { setPanelText(PanelField::RGDelay, p.rgDelay); });
  step([&] { setPanelText(PanelField::RGWidth, p.rgWidth); });
  step([&] { setPanelText(PanelField::CGDelay, p.cgDelay); });
  // Ticked after the values are in place, and left ticked, while the measurement presets take it
  // off at the end.
  step([&] { check("chkRefresh")->setChecked(true); });
  step([&] { check("ChkRandom")->setChecked(false); });
  step([&] { check("ChkTransmit")->setChecked(true); });
  step([&] { check("chkRGEnable")->setChecked(true); });
  step([&] { ctl<QRadioButton>("optAutoGateAlign", 2)->setChecked(true); });
}

// This mark and mnuTDSetOnlyTxMux exclude each other: ticking one unticks the other, while both
// may be off. readPanel passes them on to SetHardware.
void frmSignalProcessor::mnuTDSetOnlyRcMux_Click() {
  if (ticked("mnuTDSetOnlyRcMux")) {
    setTicked("mnuTDSetOnlyRcMux", false);
  } else {
    setTicked("mnuTDSetOnlyRcMux", true);
    setTicked("mnuTDSetOnlyTxMux", false);
  }
}

void frmSignalProcessor::mnuTDSetOnlyTxMux_Click() {
  if (ticked("mnuTDSetOnlyTxMux")) {
    setTicked("mnuTDSetOnlyTxMux", false);
  } else {
    setTicked("mnuTDSetOnlyTxMux", true);
    setTicked("mnuTDSetOnlyRcMux", false);
  }
}

void frmSignalProcessor::mnuTSignalProcessorStandaloneTest_Click() { sp::StandaloneTest_Click(*this); }

// ---- switches ----

void frmSignalProcessor::mnuTMB_Click() { setTicked("mnuTMB", !ticked("mnuTMB")); }
// AgcPass reads this mark at the end of each pass, so unticking it during a run lets the current
// pass finish and starts no further one.
void frmSignalProcessor::mnuTContinuous_Click() { setTicked("mnuTContinuous", !ticked("mnuTContinuous")); }
void frmSignalProcessor::mnuTDDisablePhaseDemod_Click() {
  setTicked("mnuTDDisablePhaseDemod", !ticked("mnuTDDisablePhaseDemod"));
}
// Decides in the frequency sweep between collecting a point with the basis reset and a plain
// collection of pulses.
void frmSignalProcessor::mnuTDWithAGCControl_Click() {
  setTicked("mnuTDWithAGCControl", !ticked("mnuTDWithAGCControl"));
}
// Read by the frequency sweep for each row it builds.
void frmSignalProcessor::mnuTDCalculateTransEff_Click() {
  setTicked("mnuTDCalculateTransEff", !ticked("mnuTDCalculateTransEff"));
}
// Reaches the hardware set-up as viewDetails of the panel copy.
void frmSignalProcessor::mnuTDetails_Click() { setTicked("mnuTDetails", !ticked("mnuTDetails")); }

void frmSignalProcessor::mnuTSynRes_Click(int index) {
  // The marks are synced afterwards even if the selection failed, so the menu shows the values as
  // they really stand.
  Step(kSpObjectName, QStringLiteral(".mnuTSynRes_Click"), [&] { SelectSynthResolution(index); });
  syncSwitches();
}

void frmSignalProcessor::mnuTSynGain_Click(int index) {
  // Works like the resolution items above: the selection changes the shared values, and the marks
  // follow from them.
  Step(kSpObjectName, QStringLiteral(".mnuTSynGain_Click"), [&] { SelectSynthGain(index); });
  syncSwitches();
}
