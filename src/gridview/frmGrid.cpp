/*
 * Builds the grid window with its menus and status bar, and links it to the reduction and the
 * simulation. GridWindowHost wraps the window, so that code reads check marks, sets captions,
 * feeds charts and waits for the operator through the ReductionHost interface. CalculateArrays and
 * the simulation handler each make such a host for one run. The arrays a reduction works on are
 * static, so they belong to the class and not to one window. A running reduction can turn the
 * event loop, so reducing_ keeps the menu item from starting a second one.
 */
#include "gridview/frmGrid.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>

#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/Services.h"
#include "devices/motion/frmMotor.h"
#include "state/gridview/GridViewState.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/ScopeExit.h"
#include "protocol/FrmMeasProt.h"
#include "protocol/MeasurementProtocol.h"
#include "reduction/AttenTestRow.h"
#include "reduction/CviTestFile.h"
#include "state/reduction/ReductionState.h"
#include "reduction/SimulatedData.h"
#include "reduction/frmSimulationParameters.h"
#include "records/RecordLabels.h"
#include "run/RunConsole.h"
#include "sample/SampleValues.h"
#include "sp/frmSignalProcessor.h"

// One set for the whole class: it outlives any single window, and a second window would work on
// the same arrays.
GridWindowArrays frmGrid::arrays;

namespace {

// The designed size in twips. The height allows for a status bar of one line; FitStatusBar adds to
// it while a longer text is shown.
constexpr int kWidth = 9600;
constexpr int kHeight = 6800;
constexpr int kStatusBarHeight = 315;  // one line

// The Test menu's switches: each click only inverts its own check mark.
const char* const kTestSwitches[] = {"mnuTGraphEachPass", "mnuTGraphWhenDone", "mnuTMBAtten",
                                     "mnuTWriteVelocityFile", "mnuTMBZeta", "mnuTSinglePass", "mnuTNextStep",
                                     "mnuTShowReasons", "mnuTShowPolynomialFit", "mnuTWriteSoundSpeedFile",
                                     "mnuTWriteVelocityDetailsFile"};
const char* const kSoundSpeedSwitches[] = {"mnuTGraphEachFrequency", "mnuTMBVelocity", "MnuTCalculatePhaseVelocity",
                                           "mnuTGraphVelocityRegression", "mnuFSaveVelocityData"};
// The reject-reason frame's places on and off screen.
constexpr int kRejectShownLeft = 5115;
// Beyond the right edge of a window 9600 twips wide. The constructor builds the frame here, which
// agrees with mnuTShowReasons starting without a check mark.
constexpr int kRejectHiddenLeft = 10000;
constexpr int kVelErrorPoints = 60;  // the trials graVelError shows, the newest at the right

// The grid window as the reduction and the simulation see it.
class GridWindowHost final : public ReductionHost {
 public:
  explicit GridWindowHost(frmGrid& w) : w_(w) {}

  void ShowStatus(const QString& text) override { w_.PrintStatus(text); }
  // The leading colons select the free function. Without them the name would find this method
  // again and it would call itself without end.
  void WaitTicks(int ticks) override { ::WaitTicks(ticks); }
  void DoEvents() override { clk::DoEvents(); }
  // The reduction names check boxes and menu items alike, so the name is looked up among the
  // window's controls first and taken as a menu item when no control has it. SetChecked and
  // SetEnabled decide the same way, so a control and a menu item must not share a name.
  bool IsChecked(const QString& control) const override {
    if (w_.has(control)) return w_.ctl<QCheckBox>(control)->isChecked();
    return w_.menu(control)->isChecked();
  }
  void SetChecked(const QString& control, bool checked) override {
    if (w_.has(control))
      w_.ctl<QCheckBox>(control)->setChecked(checked);
    else
      w_.menu(control)->setChecked(checked);
  }
  void SetEnabled(const QString& control, bool enabled) override {
    if (w_.has(control))
      w_.ctl<QWidget>(control)->setEnabled(enabled);
    else
      w_.menu(control)->setEnabled(enabled);
  }
  void SetCaption(const QString& label, const QString& text) override { w_.ctl<QLabel>(label)->setText(text); }
  bool ShowsCaptions() const override { return true; }
  // A negative index means a control that stands alone; zero and above pick one member of a
  // control array such as lblReject.
  void SetVisible(const QString& control, int index, bool visible) override {
    QWidget* c = index < 0 ? w_.ctl<QWidget>(control) : w_.ctl<QWidget>(control, index);
    c->setVisible(visible);
  }
  // The click on "Next Step" does nothing but tick that item, and this wait ends when the tick is
  // seen. The mark is cleared afterwards, so that one click releases one step and the next call
  // waits for a new click.
  void WaitForNextStep() override {
    QAction* next = w_.menu("mnuTNextStep");
    clk::RunUntil([next] { return next->isChecked(); });
    next->setChecked(false);
  }
  void FillGridLists(const QStringList& freqs, const QStringList& gaps) override {
    auto* list = w_.ctl<QListWidget>("ListFreq");
    list->clear();
    list->addItems(freqs);
    auto* box = w_.ctl<QComboBox>("cmbGap");
    box->clear();
    box->addItems(gaps);
  }
  void PlotArrays() override { w_.PlotArrays(); }
  QString TemperatureText() const override { return run::TemperatureText(); }
  QString ExperimentStartedText() const override { return run::ExperimentStartedText(); }
  QString MeasurementDateText() const override { return records::MeasurementDateText(); }
  QString MixtureSoundSpeedText() const override { return sample::MixtureSoundSpeedText(); }
  QString DispersionDensityText() const override { return sample::DispersionDensityText(); }
  void SetChartValue(const QString& chart, int dataSet, float value) override { w_.AddChartValue(chart, dataSet, value); }
  float GivenSampleSoundSpeed() const override { return GivenSoundSpeed; }
  void ForgetGapPosition() override { ui::Forms::get<frmMotor>().mnuTForgetGap_Click(); }
  double SampleTemperature() const override { return m.MeasConditions.Temp; }
  // Gives an empty text when the signal processor window is not loaded or has no such control, so
  // the caller has to accept an empty answer.
  QString SignalProcessorText(const QString& control, int index) const override {
    auto* sp = ui::Forms::loaded<frmSignalProcessor>();
    if (!sp || !sp->has(control, index)) return {};
    return sp->ctl<QComboBox>(control, index)->currentText();
  }

 private:
  // A plain reference, so a host must not outlive its window. Both users keep it on the stack for
  // the length of one call.
  frmGrid& w_;
};

}  // namespace

// Accepts values for graVelError only, and only for data sets 1 and 2, which map to velErrors_[0]
// and velErrors_[1]. Values for another chart or set are dropped without an error.
void frmGrid::AddChartValue(const QString& name, int dataSet, float value) {
  ui::Chart* c = chart(name);
  if (!c || name != QLatin1String("graVelError") || dataSet < 1 || dataSet > 2) return;
  std::vector<std::optional<float>>& values = velErrors_[size_t(dataSet - 1)];
  // Once 60 values are held the oldest goes before the new one is added, so the list never grows
  // past the width of the chart.
  if (int(values.size()) >= kVelErrorPoints) values.erase(values.begin());
  values.push_back(value);
  // The values are aligned to the right and the slots before them stay empty. With 3 values, slots
  // 57, 58 and 59 are filled and 0 to 56 hold nothing, so the newest value is at the right edge
  // from the first trial on.
  std::vector<std::optional<float>> shown(static_cast<size_t>(kVelErrorPoints));
  std::copy(values.begin(), values.end(), shown.end() - qsizetype(values.size()));
  c->setSetValues(dataSet, shown);
  c->setThisSet(dataSet);
  // A hidden chart is drawn when its frame is shown: the search gives it a value a trial.
  if (c->isVisible()) c->setDrawMode(3);
}

// The order matters: ctl and menu find their objects by name, so the controls and menus are built
// before the code that colours, ticks, hides or wires them. The status label must also exist
// before the closing AlignStatusBar call, which looks it up.
frmGrid::frmGrid() : Form("frmGrid") {
  build({{ui::Kind::Label, "lblParam", "", 120, 120, 2820, 255},
         {ui::Kind::ListBox, "ListFreq", "", 3600, 90, 1200, 225},
         {ui::Kind::ComboBox, "cmbGap", "", 5160, 90, 1200, 285},
         {ui::Kind::Frame, "FraLossResidual", "Graph Options", 6480, 4440, 2955, 975},
         {ui::Kind::CheckBox, "chkCalAcousticFixedGap", "Calibrate fixed gap acoustic sensor", 120, 5745, 3600, 225},
         {ui::Kind::PictureBox, "picStatusBar", "", 0, 5760, kWidth - 120, kStatusBarHeight},
         {ui::Kind::Label, "lblAbsResid", "", 120, 600, 1200, 255, -1, "FraLossResidual"},
         {ui::Kind::CheckBox, "chkDoDiffractionCal", "Calibrate Acoustic Sensor complex diffaction", 120, 5970, 3900, 210},
         {ui::Kind::Label, "lblMeasuredSoundSpeed", "", 2700, 5490, 2070, 210},
         {ui::Kind::Frame, "FraSoundSpeedSearch", "Global Search", 6480, 480, 2955, 3840},
         {ui::Kind::Label, "LblApproxSS", "", 120, 240, 1200, 255, -1, "FraSoundSpeedSearch"},
         {ui::Kind::Label, "lblGivenSoundSpeed", "", 1440, 240, 1200, 255, -1, "FraSoundSpeedSearch"},
         {ui::Kind::Label, "lblFreq", "", 120, 600, 1200, 255, -1, "FraSoundSpeedSearch"},
         {ui::Kind::Label, "lblPhase", "", 120, 960, 1200, 255, -1, "FraSoundSpeedSearch"},
         {ui::Kind::Label, "lblSoundSpeed", "", 120, 1320, 1200, 255, -1, "FraSoundSpeedSearch"},
         {ui::Kind::Label, "LblError", "", 120, 1680, 1200, 255, -1, "FraSoundSpeedSearch"},
         {ui::Kind::Label, "lblBestPhase", "", 1440, 960, 1200, 255, -1, "FraSoundSpeedSearch"},
         {ui::Kind::Label, "lblBestSoundSpeed", "", 1440, 1320, 1200, 255, -1, "FraSoundSpeedSearch"},
         {ui::Kind::Label, "lblBestError", "", 1440, 1680, 1200, 255, -1, "FraSoundSpeedSearch"},
         {ui::Kind::Label, "lblNoValidPoints", "", 1440, 600, 1200, 255, -1, "FraSoundSpeedSearch"},
         {ui::Kind::CheckBox, "chkCalibrateCviSpectra", "Calibrate cvi probe spectra", 120, 5970, 2640, 210},
         {ui::Kind::Frame, "fraReject", "Reject reason", kRejectHiddenLeft, 4440, 1335, 495}});
  // Seven numbered labels stand 180 twips apart. The last starts at 60 + 180 * 6 = 1140 and ends
  // at 1305, just inside the frame's width of 1335, so an eighth would need a wider frame.
  for (int i = 0; i < 7; ++i)
    build({{ui::Kind::Label, "lblReject", QString::number(i), 60 + 180 * i, 210, 165, 225, i, "fraReject"}});
  // The position in this table is the label's index, so the entries must keep their order: entry
  // 1, for example, colours and explains lblReject(1). The last three have a colour but no tip
  // text.
  const struct {
    QColor colour;
    const char* tip;
  } reasons[7] = {{{128, 255, 128}, "Colloid loss measured at < 2 gaps "},
                  {{255, 255, 0}, "Residuals too large"},
                  {{255, 128, 128}, "Sensor loss too large in transducer notch"},
                  {{192, 255, 255}, "Estimated colloid attenuation error > limit"},
                  {{255, 255, 255}, ""},
                  {{224, 224, 224}, ""},
                  {{192, 192, 255}, ""}};
  for (int i = 0; i < 7; ++i) {
    auto* label = ctl<QLabel>("lblReject", i);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, reasons[i].colour);
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    // Without this the label would not fill its background, and the Window colour set in the
    // palette would not show.
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
    label->setToolTip(QString::fromLatin1(reasons[i].tip));
  }
  // The search's average error of each trial (set 1) and of each new best (set 2).
  auto* velError = new ui::Chart(ctl<QWidget>("FraSoundSpeedSearch"));
  velError->setObjectName("graVelError");
  ui::setTwipsGeometry(velError, 120, 2040, 2715, 1680);
  // Two sets, matching the data set numbers AddChartValue lets through, each with as many points
  // as the list it pads out.
  velError->setNumSets(2);
  velError->setNumPoints(kVelErrorPoints);
  // Shown by the View menu in the dynamic mobility view only.
  ctl<QCheckBox>("chkCalibrateCviSpectra")->hide();
  buildShell();
  buildPreviousRawData();
  buildMenus({{"mnuFile", "&File"},
              {"mnuFSaveVelocityData", "Save raw velocity data", "mnuFile"},
              {"mnuFViewPreviousRawData", "View previous RawData", "mnuFile"},
              {"mnuEdit", "&Edit"},
              {"mnuESimulationParameters", "Simulation Parameters", "mnuEdit"},
              {"mnuView", "&View"},
              {"mnuVAllGraphs", "All Graphs", "mnuView"},
              {"mnuVSavetoWord", "Save  Word file \"Allgraphs.doc\"", "mnuView"},
              {"mnuVSeparator0", "-", "mnuView"},
              {"mnuVSensorLevel", "Sensor &Level", "mnuView"},
              {"mnuVSensorLoss", "&Sensor Loss", "mnuView"},
              {"mnuVColloidLoss", "&Colloid Loss", "mnuView"},
              {"mnuVResidualLoss", "&ResidualLoss", "mnuView"},
              {"mnuVTransducerLoss", "&Transducer Loss", "mnuView"},
              {"mnuVAttenuation", "&Attenuation", "mnuView"},
              {"mnuVRelativeDynamicMobility", "Relative &Dynamic Mobility", "mnuView"},
              {"mnuVSeparator1", "-", "mnuView"},
              {"mnuVSensorLevelPhase", "Sensor &Level Phase", "mnuView"},
              {"mnuVSensorPhase", "&SensorPhase", "mnuView"},
              {"mnuVColloidPhase", "&ColloidPhase", "mnuView"},
              {"mnuVResidualPhase", "&ResidualPhase", "mnuView"},
              {"mnuVTransducerPhase", "&TransducerPhase", "mnuView"},
              {"mnuVVelocity", "&Velocity", "mnuView"},
              {"mnuVTimeofFlight", "Time of Flight Analysis", "mnuView"},
              {"mnuVDynMobPhase", "Dynamic Mobility Phase", "mnuView"},
              {"mnuVSeparator2", "-", "mnuView"},
              {"mnuVSignalToNoise", "Signal to &Noise Ratio", "mnuView"},
              {"mnuVStatus", "Stat&us Magnitude", "mnuView"},
              {"mnuVStausVelocity", "Status Velocity", "mnuView"},
              {"mnuVThisMask", "&This Mask", "mnuView"},
              {"mnuVNextMask", "&NextMask", "mnuView"},
              {"mnuVAttNo", "&Attenuation number", "mnuView"},
              {"mnuVNoPulses", "Number &Pulses Collected", "mnuView"},
              {"mnuVResiduals", "Residuals", "mnuView"},
              {"mnuTest", "&Test"},
              {"mnuTCalculateArrays", "Re-CalculateArrays", "mnuTest"},
              {"mnuTSeparator1", "-", "mnuTest"},
              {"MnuTGetSimulatedData", "Simulate SensorLevel() Data ", "mnuTest"},
              {"mnuTSinglePass", "Single Step each pass", "mnuTest"},
              {"mnuTNextStep", "Next Step", "mnuTest"},
              {"mnuTSeparator2", "-", "mnuTest"},
              {"mnuTShowPolynomialFit", "Show polynomial fit", "mnuTest"},
              {"mnuTGraphEachFrequency", "Show graphs during atten analysis", "mnuTest"},
              {"mnuTGraphEachPass", "Show graphs after each analysis pass", "mnuTest"},
              {"mnuTMBAtten", "Show message boxes - during &Attenuation", "mnuTest"},
              {"mnuTMBZeta", "Show message Boxes - during &Zeta Potential", "mnuTest"},
              {"mnuTMBVelocity", "Show message Boxes - during &Velocity", "mnuTest"},
              {"mnuTShowReasons", "Show reasons for regression failure ", "mnuTest"},
              {"mnuTSeparator3", "-", "mnuTest"},
              {"mnuTWriteVelocityFile", "Write precision Velocity to file in single gap mode", "mnuTest"},
              {"mnuTWriteSoundSpeedFile", "Write Sound Speed details to file  'SoundSpeed.csv'", "mnuTest"},
              {"mnuTWriteVelocityDetailsFile", "write Velocity details to file Velocity.csv", "mnuTest"},
              {"mnuTWriteAttenFile", "Write Atten details to file 'AttenTest.csv'", "mnuTest"},
              {"mnuTWriteCviFile", "Write CVI details to file 'CviTest.csv'", "mnuTest"},
              // Hidden items: no operator reaches them.
              {"mnuTGraphWhenDone", "Show  &graphs when analysis complete ", "mnuTest"},
              {"mnuTGraphVelocityRegression", "Show graphs during velocity analysis", "mnuTest"},
              {"MnuTCalculatePhaseVelocity", "Calculate Phase Velocity", "mnuTest"}});
  // The residual-phase and transducer-phase graphs are filled but never offered; the
  // reduction still sets these items' enabled state.
  menu("mnuVResidualPhase")->setVisible(false);
  menu("mnuVTransducerPhase")->setVisible(false);
  // A click toggles only a checkable item. WaitForNextStep relies on this for mnuTNextStep, since
  // the tick is its sole sign that the operator clicked.
  for (const char* name : kTestSwitches) menu(name)->setCheckable(true);
  for (const char* name : kSoundSpeedSwitches) menu(name)->setCheckable(true);
  menu("mnuTWriteAttenFile")->setCheckable(true);
  for (const char* hidden : {"mnuFSaveVelocityData", "MnuTCalculatePhaseVelocity", "mnuTGraphVelocityRegression",
                             "mnuTGraphWhenDone"})
    menu(hidden)->setVisible(false);
  // Always on, so every reduction ends with all graphs and maps redrawn.
  menu("mnuTGraphWhenDone")->setChecked(true);
  menu("mnuTNextStep")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  ctl<QCheckBox>("chkDoDiffractionCal")->setVisible(false);
  // Enabled once there is a grid to reduce.
  menu("mnuTCalculateArrays")->setEnabled(false);
  menu("mnuTCalculateArrays")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));

  auto* status = new QLabel(ctl<QFrame>("picStatusBar"));
  status->setObjectName("picStatusBarText");
  // Long texts wrap on to further lines, and FitStatusBar makes the bar taller to hold them.
  status->setWordWrap(true);

  ui::onClick(menu("mnuTCalculateArrays"), [this] { mnuTCalculateArrays_Click(); });
  ui::onClick(menu("MnuTGetSimulatedData"), [this] { MnuTGetSimulatedData_Click(); });
  ui::onClick(menu("mnuESimulationParameters"), [this] { mnuESimulationParameters_Click(); });
  ui::onClick(menu("mnuTWriteAttenFile"), [this] {
    // The handler keeps the mark itself: undo the toolkit's own toggle first.
    menu("mnuTWriteAttenFile")->setChecked(!menu("mnuTWriteAttenFile")->isChecked());
    mnuTWriteAttenFile_Click();
  });
  menu("mnuTWriteCviFile")->setCheckable(true);
  ui::onClick(menu("mnuTWriteCviFile"), [this] { mnuTWriteCviFile_Click(); });
  wirePreviousRawData();
  wireViewMenu();
  ui::onClick(menu("mnuTShowReasons"), [this] { mnuTShowReasons_Click(); });
  setTwipsGeometry(0, 0, kWidth, kHeight);
  // Qt holds back the resize event of a hidden window until it is shown, so the bar is placed here
  // directly as well.
  AlignStatusBar();
}

void frmGrid::AlignStatusBar() {
  // The client's height as the window's layout will make it, so a hidden window is right too;
  // a window made smaller for the screen keeps its designed client, which scrolls.
  const QSize window = designSize();
  int clientHeight = window.height();
  if (QMenuBar* bar = menuBar(); bar && !bar->isHidden()) {
    const int h = bar->heightForWidth(std::max(window.width(), bar->minimumWidth()));
    // A negative heightForWidth means the menu bar gives no height for that width, and its size
    // hint is taken instead.
    clientHeight -= h >= 0 ? h : bar->sizeHint().height();
  }
  auto* box = ctl<QFrame>("picStatusBar");
  box->setGeometry(0, clientHeight - box->height(), window.width(), box->height());
  // The text keeps 4 pixels free at the left and at the right. FitStatusBar takes off the same 8
  // pixels when it measures the text, so the two must be changed together.
  findChild<QLabel*>("picStatusBarText")->setGeometry(box->contentsRect().adjusted(4, 0, -4, 0));
}

void frmGrid::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  AlignStatusBar();
}

// Puts each graph and map view at the same left and top, so they lie over one another, and then
// runs the Attenuation menu handler as if the operator had chosen that view.
void frmGrid::Form_Load() {
  MapExtraHeight = 0;
  PreviousRawDataHeight = 0;
  configureForm();
  for (const QStringList* views : {&GraphNames(), &MapNames()})
    for (const QString& name : *views) ui::setTwipsLeft(view(name), 120), ui::setTwipsTop(view(name), kViewsTop);
  PhaseGraphSoundSpeed = 1500;
  PrintStatus(QStringLiteral("Waiting"));
  // The current grid is taken first because SetReductionParams on the next line is given ThisGrid.
  ThisGrid = GridDef(m.CurrentGrid);
  SetReductionParams(ThisGrid, 3.0f, 20.0f, 1.0f, 12);
  SetDefaultSimulationParams();
  arrays.RunMask.redim(0, 1, 0, 1);
  mnuVAttenuation_Click();
  ConnectData1();
}

// The toolkit's own close is refused and cmdClose_Click runs in its place, so closing by the
// window frame follows the same path as that handler.
void frmGrid::closeEvent(QCloseEvent* event) {
  event->ignore();
  cmdClose_Click();
}

// The text is set first because FitStatusBar measures what the label holds. The signal comes last,
// so a listener finds the text in place and the bar already fitted.
void frmGrid::PrintStatus(const QString& text) {
  findChild<QLabel*>("picStatusBarText")->setText(text);
  FitStatusBar();
  emit statusPrinted(text);
}

void frmGrid::FitStatusBar() {
  auto* box = ctl<QFrame>("picStatusBar");
  auto* label = findChild<QLabel*>("picStatusBarText");
  const int frame = box->frameWidth();
  // The label is measured at the width AlignStatusBar will give it, then the frame's top and
  // bottom edges are added.
  const int needed = label->heightForWidth(designSize().width() - 2 * frame - 8) + 2 * frame;
  // Only the part beyond one line counts. A text that needs 540 twips gives 540 - 315 = 225, and
  // one that needs 315 or less gives 0.
  const int extra = std::max(0, ui::toTwips(needed) - kStatusBarHeight);
  // Most of the work is skipped when the bar already has the right height, so repeated texts of
  // equal length do not resize the window.
  if (extra == statusExtraTwips_) return;
  // The old extra comes off before the new one goes on, so the window returns to its size. From
  // 6800, an extra of 225 gives 7025, and the next short text gives 7025 - 225 + 0 = 6800.
  const int windowHeight = ui::twipsGeometry(this).height() - statusExtraTwips_ + extra;
  statusExtraTwips_ = extra;
  // AlignStatusBar places the bar by the bar's own height, so the bar is sized before the window,
  // whose resize event runs that method too.
  ui::setTwipsHeight(box, kStatusBarHeight + extra);
  ui::setTwipsHeight(this, windowHeight);
  AlignStatusBar();
}

QString frmGrid::StatusText() const { return findChild<QLabel*>("picStatusBarText")->text(); }

void frmGrid::CalculateArrays() {
  reducing_ = true;
  // The flag is cleared on every way out, an exception included. Left set, it would make
  // mnuTCalculateArrays_Click ignore all later clicks.
  const ScopeExit running([this] { reducing_ = false; });
  GridWindowHost host(*this);
  const GridRecord grid = ThisGrid;  // the grid as the reduction began, whatever its host does meanwhile
  ::CalculateArrays(grid, arrays, host);
}

// The check is made here and not in CalculateArrays, so code that calls that method directly must
// know that no reduction is running.
void frmGrid::mnuTCalculateArrays_Click() {
  // The reduction turns the event loop while it waits; a second one must not start inside it.
  if (reducing_) return;
  CalculateArrays();
}

// The editor is modal, so the simulation starts only after it has closed. The callback reloads
// ThisGrid from grid 1, which leaves the moment of that reload to SimulateFirstGrid.
void frmGrid::MnuTGetSimulatedData_Click() {
  ShowSetupEditorModal();
  GridWindowHost host(*this);
  SimulateFirstGrid(GridDef(1), [] { ThisGrid = GridDef(1); }, host);
}

void frmGrid::mnuESimulationParameters_Click() { frmSimulationParameters::ShowModal(); }

// The wiring has undone the toolkit's toggle, so the mark read here is the one from before the
// click. A ticked item is switched off and nothing is written; an unticked one is ticked and the
// header is appended, so each switching on adds a header.
void frmGrid::mnuTWriteAttenFile_Click() {
  QAction* item = menu("mnuTWriteAttenFile");
  if (item->isChecked()) {
    item->setChecked(false);
    return;
  }
  item->setChecked(true);
  Step(objectName(), QStringLiteral("mnuTWriteAttenFile_Click"), [] { AppendAttenTestHeader(); });
}

void frmGrid::mnuTWriteCviFile_Click() {
  // The item's own toggle has run: now ticked means it was off, and the file gets its preamble.
  if (!menu("mnuTWriteCviFile")->isChecked()) return;
  Step(objectName(), QStringLiteral("mnuTWriteCviFile_Click"), [] { WriteCviTestPreamble(); });
}

// The frame is moved and stays visible throughout: a left of 5115 brings it inside the window, and
// 10000 takes it past the right edge.
void frmGrid::mnuTShowReasons_Click() {
  ui::setTwipsLeft(ctl<QWidget>("fraReject"), menu("mnuTShowReasons")->isChecked() ? kRejectShownLeft : kRejectHiddenLeft);
}
