/*
 * Builds the titration control window from tables, loads a protocol into it, walks its set points
 * and runs one controller step for each Compute press. The boxes, ticks and set-point list are the
 * working state as well as the display: a step copies them out, lets RunTitrationStep change the
 * copy, and writes the result back. Loading fills the set-point list and resolves the reagents;
 * the reset then selects the first point and stores the list limits; Compute and Next work from
 * there, so the order is load, reset, then steps. A ticked Abort box stops further steps, and a
 * failed load or a missing reagent ticks it. Callbacks passed to the step reach the burettes, the
 * graphs and the curve file.
 */
#include "titration/controller/FrmTitContr.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

#include "state/calibration/ConstantIndex.h"
#include "devices/LiveReadings.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "devices/motion/frmMotor.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Palette.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "platform/ScopeExit.h"
#include "state/protocol/MeasurementProtocol.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RunState.h"
#include "titration/burettes/FrmBurettes.h"
#include "state/run/RunConsoleView.h"

using titration::Pair;
using titration::TitrationType;

namespace {

using ui::Kind;

// The label and box of each pair, in the order of titration::Pair.
constexpr const char* kPairs[titration::kPairCount][2] = {
    {"lblSetpoint", "CmbSetPoint"}, {"LblDirection", "TxtDirection"}, {"lblSweepNo", "TxtThisSweep"},
    {"lblContrPar", "TxtContrPar"}, {"lblPH", "TxtMeasVar"},          {"LblError", "txtError"},
    {"lblSlope", "txtSlope"},       {"lblReagentA", "TxtReagentA"},   {"lblReagentB", "txtReagentB"}};
// Entry k belongs to row k of kPairs, as does entry k of the design texts below; a change of order
// must be made in all three and in titration::Pair.
constexpr const char* kPairCaptions[titration::kPairCount] = {
    "Setpoint, pH", "Direction", "Sweep #", "Meq added", "pH", "pH Error", "Slope", "Reagent A", "Reagent B"};
constexpr const char* kPairDesign[titration::kPairCount] = {"7", "1", "0", "0", "7", "0", "0", " ", " "};

// The boxes of the details' second column, with their design texts.
constexpr const char* kDetailBoxes[][2] = {
    {"TxtThisPoint", "1"},     {"TxtHiLimit", ""},  {"TxtLoLimit", ""},   {"txtPtsLeft", ""},
    {"txtTitMode", " "},       {"txtReagentVolume", "0.0"},               {"txtDoseNum", "0"},
    {"txtPointNum", "0"},      {"TxtNumMeasThisSetpoint", "0"},           {"txtNumDosesThisSetpoint", "0"},
    {"txtTestSampleVolume", "100"},                                       {"txtEqTime", "0"},
    {"txtDose", "0"},          {"TxtDeriv", "0"},   {"TxtSecDeriv", "0"}, {"txtErrf", "0"}};

// Width in twips that shows the first column of the details alone: its boxes end at 1095 + 1200 =
// 2295, and the second column starts at 2460, just outside 2415.
constexpr int kDetailsNarrow = 2415;

// One line of text showing what its width holds: a longer text gives up its middle to an
// ellipsis, so its start and its end (the sample's ID) stay, and the whole of it is the tool
// tip. Its text stays whole for whoever reads it.
class ElidedLabel final : public QLabel {
 public:
  // Plain text keeps a sample name holding markup characters from being read as rich text, which
  // would not match what paintEvent draws.
  ElidedLabel() {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  // The wish for width is capped at the present width, so a long sample name never asks the window
  // for more room; the height still follows the font.
  QSize sizeHint() const override {
    const QSize whole = QLabel::sizeHint();
    return {std::min(whole.width(), width()), whole.height()};
  }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  // The shortening is made afresh at each paint and never stored, so text() keeps giving the full
  // description.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QRect room = contentsRect();
    p.drawText(room, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()));
  }
  // The tip appears only when the text is wider than the label, that is, when paintEvent has cut
  // it. Returning true ends the event here, so QLabel does not put up a tip of its own.
  bool event(QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return QLabel::event(e);
    if (fontMetrics().horizontalAdvance(text()) > contentsRect().width())
      QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
    else
      QToolTip::hideText();
    return true;
  }
};

// A caption of the result row with its left edge and width in twips; the value's place is worked
// out from these.
struct ChartLabel {
  const char* caption;
  int left, width;
};

// Returns the table of the window's controls except the charts, which have their own. buildWindow
// creates the controls from it and restoreDesign reads it again at each load, so a text or place
// changed here changes both.
std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c = {
      // As wide as the graphs under it: the sample description is as long as its names.
      {Kind::Label, "lblSample", "", 120, 0, 6735, 345},
      {Kind::ListBox, "lstData", "", 6900, 60, 4095, 7170},
      {Kind::ListBox, "lstTitration", "", 6915, 60, 4080, 7125},
      {Kind::Frame, "FraState", "Details", 6945, 15, 4050, 7215},
      {Kind::Frame, "FraStatus", "Status", 2460, 120, 1500, 1800, -1, "FraState"},
      {Kind::Frame, "fraMode", "Mode", 2460, 1980, 1500, 1560, -1, "FraState"},
      {Kind::CheckBox, "ChkSimulation", "Simulation", 2460, 3600, 1500, 240, -1, "FraState"},
      // The bottom row, below the graphs: the results the run writes, then the buttons.
      {Kind::CommandButton, "cmdOK", "OK", 3360, 7110, 480, 330},
      {Kind::CommandButton, "cmdExit", "Close", 3900, 7110, 600, 330},
      {Kind::CommandButton, "CmdLoadProtocol", "Load", 4560, 7110, 600, 330},
      {Kind::CommandButton, "CmdReset", "Reset", 5220, 7110, 660, 330},
      {Kind::CommandButton, "CmdCompute", "Compute", 5940, 7110, 900, 330},
      {Kind::CommandButton, "CmdNextPt", "Next ", 5940, 7110, 900, 330},
      {Kind::CommandButton, "Command2", " ", 5940, 7110, 900, 330},
      {Kind::PictureBox, "picStatusBar", "", 0, 7755, 11010, 300},
  };
  // Nine rows 250 twips apart: the last starts at 240 + 250 * 8 = 2240 and ends at 2480, just
  // above Graph1, which starts at 2520 in the same frame. A tenth row would run under the graph.
  for (int k = 0; k < titration::kPairCount; ++k) {
    const int top = 240 + 250 * k;
    c.push_back({Kind::Label, kPairs[k][0], kPairCaptions[k], 75, top + 15, 1005, 240, -1, "FraState"});
    // The first pair's box is a list because it holds the set points; selectSetPoint and the reset
    // use it as a combo box.
    c.push_back({k == 0 ? Kind::ComboBox : Kind::TextBox, kPairs[k][1], kPairDesign[k], 1095, top, 1200, 240, -1,
                 "FraState"});
  }
  int k = 0;
  for (const auto& [name, text] : kDetailBoxes) {
    // Two boxes to a row, filled left to right. Entry 5, txtReagentVolume, falls in column 5 % 2 =
    // 1 and row 5 / 2 = 2, so at left 3240 and top 4440.
    c.push_back({Kind::TextBox, name, text, 2460 + 780 * (k % 2), 3900 + 270 * (k / 2), 720, 255, -1, "FraState"});
    ++k;
  }
  const char* status[][2] = {{"ChkStatusStable", "pH Stable"}, {"ChkStatusSet", "At SetPoint"},
                             {"ChkStatusDone", "At Last Point"}, {"ChkDataExists", "pH Slope OK"},
                             {"chkLimitCondition", "At Limit"},  {"ChkAbort", "Abort"}};
  k = 0;
  for (const auto& [name, caption] : status)
    c.push_back({Kind::CheckBox, name, caption, 90, 240 + 255 * k++, 1380, 240, -1, "FraStatus"});
  const char* modes[] = {"Normal", "Hold", "Predict", "Stop", "Manual"};
  // The loop number becomes the option's index, which OptMode_Click and restoreDesign compare with
  // ControllerMode values. The captions must therefore stand in the order of that enumeration.
  for (k = 0; k < kControllerModeCount; ++k)
    c.push_back({Kind::OptionButton, "OptMode", modes[k], 105, 240 + 255 * k, 1320, 240, k, "fraMode"});
  // The results a record writes, each beside its caption in a row of their own under the
  // buttons: the values are wider than the captions, which stay.
  const ChartLabel data[] = {{"zp", 120, 300}, {"conductivity", 2040, 1000}, {"med size", 4680, 780},
                             {"stdev", 7110, 480}};
  // Each value starts 30 twips after its caption and is 1500 wide. For "zp" that is 120 + 300 + 30
  // = 450 to 1950, clear of the next caption at 2040; a wider caption needs the same sum checked.
  for (k = 0; k < 4; ++k) {
    c.push_back({Kind::Label, "lblDataCaption", data[k].caption, data[k].left, 7470, data[k].width, 255, k});
    c.push_back({Kind::Label, "lblData", "", data[k].left + data[k].width + 30, 7470, 1500, 255, k});
  }
  return c;
}

// The third field names the menu an item belongs to; an entry without it is a menu of the bar
// itself. Each menu stands before its items.
std::vector<ui::MenuSpec> Menus() {
  return {{"mnuFile", "&File"},
          {"mnuFSaveTitration", "Save to Excel ", "mnuFile"},
          {"mnuFSaveAs", "Save to Excel as...", "mnuFile"},
          {"mnuFOpenLastExperiment", "Open last Experiment with Excel", "mnuFile"},
          {"mnuFOpen", "Explore saved Excel files", "mnuFile"},
          {"mnuFSaveTitrationDetails", "AutoSave Experiment when done to Excel", "mnuFile"},
          {"frmPrintForm", "Print", "mnuFile"},
          {"mnuView", "&View"},
          {"mnuVData", "zp, pH, conductivity data", "mnuView"},
          {"mnuVSurfaceTitration", "Surface chemistry titration", "mnuView"},
          {"mnuVDynamicResponse", "Dynamic response", "mnuView"},
          {"mnuOptions", "&Options"},
          {"mnuOTestDetails", "Test Details", "mnuOptions"},
          {"mnuOCorrectOvershoots", "Correct overshoots", "mnuOptions"},
          {"mnuOUsePolynomialPrediction", "Use polynomial prediction", "mnuOptions"},
          {"mnuOverlay", "Overlay Meq/pH slope", "mnuOptions"},
          {"mnuOPlotvsPh", "Plot ml or Meq vs pH ", "mnuOptions"},
          {"mnuOStopOnErrors", "Stop on all errors", "mnuOptions"},
          {"mnuTest", "&Test"},
          {"mnuTShowMessageBoxes", "Show Message Boxes", "mnuTest"},
          {"mnuTShowPolynomialPredictionMessages", "Show polynomial prediction messages", "mnuTest"}};
}

// The items that are ticks; none is ticked at design time.
const char* const kTicks[] = {"mnuFSaveTitrationDetails", "mnuVData", "mnuVSurfaceTitration", "mnuVDynamicResponse",
                              "mnuOTestDetails", "mnuOCorrectOvershoots", "mnuOUsePolynomialPrediction",
                              "mnuOverlay", "mnuOPlotvsPh", "mnuTShowMessageBoxes",
                              "mnuTShowPolynomialPredictionMessages", "mnuOStopOnErrors"};

// The charts' places as designed.
struct ChartPlace {
  const char* name;
  int left, top, width, height;
  const char* container;
};
// Kept apart from the control table because charts are made and adopted by hand. Graph1's place is
// relative to the details frame, and its right edge, 75 + 2205 = 2280, stays inside the narrow
// width.
constexpr ChartPlace kCharts[] = {{"grpZetaPH", 0, 345, 6855, 3375, ""},
                                  {"Graph2", 15, 3720, 6855, 3375, ""},
                                  {"Graph1", 75, 2520, 2205, 4545, "FraState"}};

const QString kWindow = QStringLiteral("FrmTitContr");

}  // namespace

FrmTitContr::FrmTitContr() : Form(kWindow) {
  buildWindow();
  setCaption("Titration Control");
  // Only the program closes it.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setTwipsGeometry(855, 315, 11130, 8530);
}

// Creates every control once, gives it its design state and only then attaches the handlers, so
// the first restoreDesign runs none of them. Controls must exist before they are looked up by
// name, which fixes the order of the parts.
void FrmTitContr::buildWindow() {
  buildMenus(Menus());
  controls_ = Controls();
  // The sample's label is the one control of the table of a class of its own.
  std::vector<ui::ControlSpec> built;
  // Only the list handed to build() leaves the label out. controls_ keeps its entry, so
  // restoreDesign still places and clears it like the others.
  for (const ui::ControlSpec& spec : controls_)
    if (spec.name != QLatin1String("lblSample")) built.push_back(spec);
  build(built);
  adopt("lblSample", new ElidedLabel);
  for (const ChartPlace& p : kCharts) {
    auto* graph = new ui::Chart;
    adopt(p.name, graph, p.container);
    ui::setTwipsGeometry(graph, p.left, p.top, p.width, p.height);
    graph->setAutoInc(0);
    graph->installEventFilter(this);
  }
  for (const char* item : kTicks) menu(item)->setCheckable(true);
  QFont courier(QStringLiteral("Courier New"));
  courier.setPixelSize(ui::designPixels(8.25));
  lstData()->setFont(courier);
  QFont small(QStringLiteral("Small Fonts"));
  small.setPixelSize(ui::designPixels(6.75));
  lstTitration()->setFont(small);
  QPalette red = check("ChkSimulation")->palette();
  red.setColor(QPalette::WindowText, rt::QBColor(12));
  check("ChkSimulation")->setPalette(red);
  // This label, a child of the status picture box, carries the status lines. It is not in the
  // control table, so the other methods find it by its object name, which must stay as it is.
  auto* status = new QLabel(ctl<QWidget>("picStatusBar"));
  status->setObjectName("picStatusBarText");
  status->setGeometry(ctl<QWidget>("picStatusBar")->rect().adjusted(4, 0, -4, 0));
  restoreDesign();

  ui::onClick(CmdLoadProtocol(), [this] { CmdLoadProtocol_Click(); });
  ui::onClick(CmdReset(), [this] { CmdReset_Click(); });
  ui::onClick(CmdCompute(), [this] { CmdCompute_Click(); });
  ui::onClick(CmdNextPt(), [this] { CmdNextPt_Click(); });
  ui::onGotFocus(this, [this] { Form_GotFocus(); });
  ui::onLostFocus(this, [this] { Form_LostFocus(); });
  ui::onClick(ctl<QPushButton>("cmdExit"), [this] { cmdExit_Click(); });
  ui::onClick(ctl<QPushButton>("cmdOK"), [this] { cmdOK_Click(); });
  ui::onClick(ctl<QPushButton>("Command2"), [this] { Command2_Click(); });
  ui::onClick(this, "OptMode", [this](int index) { OptMode_Click(index); });
  // Picking an entry and typing a text both lead to the same handler, so either way the counts
  // kept for the set point start again.
  ui::onClick(CmbSetPoint(), [this] { CmbSetPoint_Change(); });
  ui::onChange(CmbSetPoint(), [this] { CmbSetPoint_Change(); });
  ui::onDblClick(chart("Graph2"), [this] { Graph2_Activate(); });
  ui::onDblClick(chart("grpZetaPH"), [this] { grpZetaPH_Activate(); });
  for (const char* name : {"Graph2", "grpZetaPH"}) {
    ui::Chart* graph = chart(name);
    ui::onMouseUp(graph, [graph](int button, int, float, float) {
      if (button == 1) graph->setDrawMode(4);
    });
  }
  ui::onClick(menu("frmPrintForm"), [this] { frmPrintForm_Click(); });
  ui::onClick(menu("mnuFSaveTitration"), [this] { mnuFSaveTitration_Click(); });
  ui::onClick(menu("mnuFSaveAs"), [this] { mnuFSaveAs_Click(); });
  ui::onClick(menu("mnuFOpenLastExperiment"), [this] { mnuFOpenLastExperiment_Click(); });
  ui::onClick(menu("mnuFOpen"), [this] { mnuFOpen_Click(); });
  // The toolkit ticks a checkable item before its handler runs; the handlers keep the
  // ticks themselves, so the choice is taken back first.
  const auto toggling = [this](const char* item, std::function<void()> handler) {
    QAction* a = menu(item);
    ui::onClick(a, [a, handler] {
      a->setChecked(!a->isChecked());
      handler();
    });
  };
  toggling("mnuVData", [this] { mnuVData_Click(); });
  toggling("mnuVSurfaceTitration", [this] { mnuVSurfaceTitration_Click(); });
  toggling("mnuVDynamicResponse", [this] { mnuVDynamicResponse_Click(); });
  // Makes a handler that does nothing but turn the tick. Under toggling the state turns three
  // times: an unticked item is ticked by the toolkit, unticked by toggling and ticked by this, so
  // the user's choice stands.
  const auto flip = [this](const char* item) {
    return [this, item] { menu(item)->setChecked(!menu(item)->isChecked()); };
  };
  toggling("mnuOTestDetails", [this] { mnuOTestDetails_Click(); });
  toggling("mnuOverlay", [this] { mnuOverlay_Click(); });
  toggling("mnuOPlotvsPh", [this] { mnuOPlotvsPh_Click(); });
  // These four have no action of their own. CmdCompute_Click reads the first three at each step,
  // so a change takes effect from the next step on.
  for (const char* item : {"mnuOCorrectOvershoots", "mnuOUsePolynomialPrediction", "mnuTShowMessageBoxes",
                           "mnuTShowPolynomialPredictionMessages"})
    toggling(item, flip(item));
}

// Each load starts afresh: texts, lists, ticks, places and menus as laid out.
void FrmTitContr::restoreDesign() {
  ui::InitGuard guard(*this);
  for (const ui::ControlSpec& spec : controls_) {
    // A control array's members share one name and are told apart by index; a negative index marks
    // a single control.
    QObject* o = spec.index < 0 ? object(spec.name) : object(spec.name, spec.index);
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) continue;
    ui::setTwipsGeometry(w, spec.left, spec.top, spec.width, spec.height);
    // arrange() hides the pairs an earlier protocol did not use, and the run can disable frames,
    // so both states are set back here for every control.
    w->setVisible(true);
    w->setEnabled(true);
    if (auto* t = qobject_cast<QLineEdit*>(w)) t->setText(spec.caption);
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(spec.caption);
    if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(false);
    // Manual is the design choice among the modes. Form_Load changes it to Stop once the window is
    // restored.
    if (auto* r = qobject_cast<QRadioButton*>(w)) r->setChecked(spec.index == int(ControllerMode::Manual));
    if (auto* l = qobject_cast<QListWidget*>(w)) l->clear();
    // Clearing the entries comes first; the edit text is then set to the design text, which for
    // the set-point list is "7".
    if (auto* b = qobject_cast<QComboBox*>(w)) {
      b->clear();
      b->setEditText(spec.caption);
    }
  }
  // Both buttons share the exact place of the Compute button, 5940 by 7110, so leaving them shown
  // would cover it.
  for (const char* hidden : {"CmdNextPt", "Command2"}) ctl<QWidget>(hidden)->hide();
  findChild<QLabel*>("picStatusBarText")->clear();
  for (const ChartPlace& p : kCharts) {
    // Each chart goes back to one set with no points, without titles or overlay, so a new run does
    // not draw on from the last one's curves.
    ui::Chart* graph = chart(p.name);
    ui::setTwipsGeometry(graph, p.left, p.top, p.width, p.height);
    graph->setVisible(true);
    graph->setNumSets(1);
    graph->setNumPoints(0);
    graph->DataReset();
    graph->setBottomTitle({});
    graph->setLeftTitle({});
    graph->setRightTitle({});
    graph->setOverlayType(0);
    graph->setProperty("Tag", QVariant());
    graph->draw();
  }
  for (const char* item : kTicks) menu(item)->setChecked(false);
  // Every action is enabled and shown first; the lines after it then hide two items and disable
  // one, which this loop would undo if it came later.
  for (QAction* a : findChildren<QAction*>()) a->setEnabled(true), a->setVisible(true);
  menu("mnuFSaveTitrationDetails")->setVisible(false);
  menu("mnuOStopOnErrors")->setVisible(false);
  menu("mnuOStopOnErrors")->setEnabled(false);
}

QLineEdit* FrmTitContr::txtTitMode() const { return box("txtTitMode"); }
QLineEdit* FrmTitContr::txtPtsLeft() const { return box("txtPtsLeft"); }
QLineEdit* FrmTitContr::txtReagentVolume() const { return box("txtReagentVolume"); }
QLineEdit* FrmTitContr::txtPointNum() const { return box("txtPointNum"); }
QLineEdit* FrmTitContr::TxtReagentA() const { return box("TxtReagentA"); }
QLineEdit* FrmTitContr::txtReagentB() const { return box("txtReagentB"); }
QLineEdit* FrmTitContr::txtTestSampleVolume() const { return box("txtTestSampleVolume"); }
QLabel* FrmTitContr::lblSample() const { return ctl<QLabel>("lblSample"); }
QListWidget* FrmTitContr::lstData() const { return ctl<QListWidget>("lstData"); }
QListWidget* FrmTitContr::lstTitration() const { return ctl<QListWidget>("lstTitration"); }
QComboBox* FrmTitContr::CmbSetPoint() const { return ctl<QComboBox>("CmbSetPoint"); }
QLineEdit* FrmTitContr::box(const char* name) const { return ctl<QLineEdit>(name); }
QCheckBox* FrmTitContr::check(const char* name) const { return ctl<QCheckBox>(name); }
ui::Chart* FrmTitContr::chart(const char* name) const { return ctl<ui::Chart>(name); }

void FrmTitContr::Form_Load() {
  const auto step = [this](const std::function<void()>& s) { Step(kWindow, "Form_Load", s); };
  // Each run loads the window: its curve rows start afresh, before the Stop option's click.
  curve.startRun();
  // Must come before the steps below, since they change the design state: it would bring back the
  // wide details frame and the empty limits.
  restoreDesign();
  step([] {
    gSubtask = "";
    // -1 marks the window as loaded, and Form_Unload sets the mark back to 0.
    TitControllerLoaded = -1;
  });
  step([this] { setTwipsGeometry(855, 315, 11130, 8530); });
  step([this] { ui::setTwipsWidth(ctl<QWidget>("FraState"), kDetailsNarrow); });
  step([this] { menu("mnuOTestDetails")->setChecked(true); });
  step([this] { mnuVDynamicResponse_Click(); });
  step([this] {
    for (const char* item : {"mnuFSaveTitration", "mnuFSaveAs", "mnuFOpenLastExperiment"}) menu(item)->setEnabled(false);
  });
  step([this] { menu("mnuOCorrectOvershoots")->setChecked(false); });
  // Gives the list one entry, so that a set point is selected before any protocol is loaded.
  // CmdLoadProtocol_Click clears it.
  step([this] {
    CmbSetPoint()->addItem("0");
    CmbSetPoint()->setCurrentIndex(0);
  });
  step([this] { protocol.FinalPoint = 0; });
  step([this] {
    // Starting values only. A reset of a protocol with a set-point list replaces them by the ends
    // of that list, while one of the Time type leaves them.
    box("TxtHiLimit")->setText("1");
    box("TxtLoLimit")->setText("-1");
    TxtDirection()->setText("1");
  });
  step([this] { selectMode(ControllerMode::Stop); });
  step([this] {
    chart("Graph2")->setVisible(true);
    chart("Graph2")->setOverlayType(0);
    chart("grpZetaPH")->setNumSets(1);
  });
  // Takes the volume from the instrument constants in place of the design text, with one decimal:
  // a constant of 100 shows as "100.0".
  step([this] { txtTestSampleVolume()->setText(rt::Format(double(IC(icx::SampleVolume)), "##0.0")); });
  computeCount = 0;
}

void FrmTitContr::Form_Unload(bool&) { TitControllerLoaded = 0; }

// Reads the protocol whose slot number is in the window's Tag and prepares the window for it:
// reagents, concentrations, set points, titles and counters. It selects no set point; that is left
// to CmdReset_Click. Problems found after the fields are read tick Abort but let the rest of the
// loading go on, so the window still shows the protocol.
void FrmTitContr::CmdLoadProtocol_Click() {
  const double slot = rt::Val(Tag());
  // The slot must be a whole number from 0 to 6 before it is cut to an int. A Tag of "2.5" is
  // refused, as its whole part is 2, instead of quietly loading slot 2.
  if (slot < 0 || slot > 6 || slot != rt::Int(slot))
    rt::Raise(rt::ErrSubscript, QStringLiteral("The controller's protocol slot \"%1\" is not 0 to 6").arg(Tag()));
  const titration::ProtocolFields f = titration::SplitProtocol(ProtocolStrings(int(slot)));
  computeCount = 0;
  // A protocol that cannot be read is not run: without this the steps would count from a
  // time never set and dose from a half-stored protocol. The failure still goes to the caller.
  try {
    // Raised inside the try block so that surplus text ends in the same cleanup as an unreadable
    // field.
    if (f.charsPastEnd > 0)
      rt::Raise(rt::ErrSubscript, QStringLiteral("The titration protocol has text after its 52nd field"));
    titration::ReadProtocolFields(f, protocol, [this, &f](int field) {
      if (field == 26) TxtReagentA()->setText(f(26));
      if (field == 27) txtReagentB()->setText(f(27));
    });
  } catch (const rt::RuntimeError&) {
    LastDoseTime = clk::Now();
    StableSteps = 0;
    CmbSetPoint()->clear();
    // This tick is what makes CmdCompute_Click return before doing anything. The rethrow below
    // still lets the caller report the error.
    ChkAbort()->setChecked(true);
    throw;
  }
  type = titration::TypeOf(protocol.ProtocolType);
  // told is also cleared at every reset and at every next point, whereas stepMemory.unanswered is
  // cleared here and not there.
  told = {};
  stepMemory.unanswered = {};

  // Only these three types look for their reagents in the burettes. For the others the set-point
  // caption, the burette numbers and the overshoot tick stay as they were.
  if (type == TitrationType::PHStat || type == TitrationType::PHRamp || type == TitrationType::Ml) {
    ctl<QLabel>("lblSetpoint")->setText(type == TitrationType::Ml ? "Setpoint, ml" : "Setpoint, pH");
    const auto reagentIn = [](int burette) {
      return ui::Forms::get<FrmBurettes>().CmbReagent(burette)->currentText();
    };
    QStringList missing;
    for (int r = 0; r < 2; ++r) {
      // ReagentsUsed is read as bits: 1 is the first reagent, 2 the second, 3 both. With a value
      // of 2, the first pass tests 2 & 1 = 0 and the second 2 & 2 = 2, so only the second reagent
      // counts as used.
      ReagentBurette[size_t(r)] =
          titration::ReagentBuretteOf(protocol.ReagentsUsed & (r + 1), protocol.ReagentName[size_t(r)], reagentIn);
      if (ReagentBurette[size_t(r)] == -1) missing << protocol.ReagentName[size_t(r)];
    }
    // With one reagent alone, 1 or 2, the overshoot option is switched off; with both, 3, the
    // user's tick stays.
    if (protocol.ReagentsUsed == 1 || protocol.ReagentsUsed == 2) menu("mnuOCorrectOvershoots")->setChecked(false);
    // The names are gathered over both reagents first, so the operator gets one message naming all
    // that are missing.
    if (!missing.isEmpty()) {
      prompts::MsgBox(titration::MissingReagentsMessage(missing), prompts::OKOnly | prompts::Exclamation);
      ChkAbort()->setChecked(true);
    }
  }
  // A name without a unit has no concentration, not the one an earlier protocol left.
  ReagentConc = {};
  for (int r = 0; r < 2; ++r)
    if (const auto conc = titration::ReagentConcentration(protocol.ReagentName[size_t(r)]))
      ReagentConc[size_t(r)] = *conc;

  // Cleared before the check, so a protocol whose set points are refused leaves an empty list and
  // not the previous protocol's points.
  CmbSetPoint()->clear();
  if (const auto problem = titration::SetPointListProblem(protocol, type, f)) {
    prompts::MsgBox(*problem, prompts::OKOnly | prompts::Exclamation);
    ChkAbort()->setChecked(true);
  } else {
    CmbSetPoint()->addItems(titration::SetPointTexts(protocol, type, f));
    // No entry is chosen yet: the starting point comes from the protocol's InitialPoint when
    // CmdReset_Click runs.
    CmbSetPoint()->setCurrentIndex(-1);
  }

  // The dose clock and the count of stable steps start from the load, so nothing of an earlier run
  // counts towards the first step.
  LastDoseTime = clk::Now();
  StableSteps = 0;
  menu("mnuFSaveTitrationDetails")->setChecked(m.DataPlace == 2 || m.DataPlace == 3);
  txtTitMode()->setText(protocol.ProtocolType);
  // A type and reagent combination without a layout keeps the pairs and chart titles now shown.
  if (const auto layout = titration::LayoutFor(type, protocol.ReagentsUsed)) arrange(*layout);
  InitialPointChecked = false;
  // The number of points left starts from the protocol; CmdNextPt_Click takes one off at each
  // call.
  txtPtsLeft()->setText(f(51));
}

// Shows or hides each pair's label and box together, then retitles the three charts.
void FrmTitContr::arrange(const titration::TypeLayout& layout) {
  for (int k = 0; k < titration::kPairCount; ++k)
    for (const char* name : kPairs[k]) ctl<QWidget>(name)->setVisible(layout.shown[size_t(k)]);
  const auto titles = [](ui::Chart* graph, const titration::ChartTitles& t) {
    // A title the layout does not give is left as it is, which differs from an empty title, which
    // blanks it.
    if (t.x) graph->setBottomTitle(*t.x);
    if (t.y) graph->setLeftTitle(*t.y);
    if (t.right) graph->setRightTitle(*t.right);
    if (t.redraw) graph->setDrawMode(3);
  };
  titles(chart("grpZetaPH"), layout.zetaPH);
  titles(chart("Graph2"), layout.graph2);
  titles(chart("Graph1"), layout.graph1);
}

// Takes a list index from 0, with -1 for no selection; anything else raises an error. The message
// counts from 1 as the operator does: index 5 in a list of five is reported as entry 6.
void FrmTitContr::selectSetPoint(int index) {
  if (index < -1 || index >= CmbSetPoint()->count())
    rt::Raise(rt::ErrInvalidProperty, QStringLiteral("The set-point list has no entry %1").arg(index + 1));
  CmbSetPoint()->setCurrentIndex(index);
}

// Puts the walk at the protocol's start: first point, first sweep, no doses, and the limits that
// CmdNextPt_Click turns at. It needs a loaded protocol, because it reads the set-point list and
// the protocol's fields.
void FrmTitContr::CmdReset_Click() {
  told = {};
  // A titration of type None has no set point to reach, so it counts at once as being at its set
  // point and at its last point.
  if (type == TitrationType::None) {
    ChkStatusSet()->setChecked(true);
    ChkStatusDone()->setChecked(true);
    return;
  }
  // The Time type counts its points without using the list, so only the point number is set and
  // the limits stay.
  if (type == TitrationType::Time) {
    TxtThisPoint()->setText("1");
  } else {
    // InitialPoint counts from 1 and the list from 0. If the list is empty because its set points
    // were refused, an InitialPoint of 1 raises an error here, before any of the counters below
    // are touched.
    selectSetPoint(protocol.InitialPoint - 1);
    const int last = protocol.NumSetPoints - 1;
    box("TxtHiLimit")->setText(CmbSetPoint()->itemText(last));
    // The box shows the limit's value and its Tag holds the limit's place in the list. With five
    // set points the Tags are 4 and 0; CmdNextPt_Click reads the Tags and not the texts.
    box("TxtHiLimit")->setProperty("Tag", QString::number(last));
    box("TxtLoLimit")->setText(CmbSetPoint()->itemText(0));
    box("TxtLoLimit")->setProperty("Tag", "0");
    TxtDirection()->setText(protocol.InitialDirection);
    TxtThisPoint()->setText(QString::number(CmbSetPoint()->currentIndex() + 1));
  }
  TxtThisSweep()->setText("1");
  box("txtDoseNum")->setText("0");
  txtPointNum()->setText("1");
  // A protocol with a single set point is already at its last one.
  ChkStatusDone()->setChecked(protocol.NumSetPoints <= 1);
  ChkStatusSet()->setChecked(false);
  check("chkLimitCondition")->setChecked(false);
  check("ChkDataExists")->setChecked(false);
}

// These counts and the "At SetPoint" tick belong to the selected set point, so they start again
// whenever another is chosen.
void FrmTitContr::CmbSetPoint_Change() {
  box("TxtNumMeasThisSetpoint")->setText("0");
  box("txtNumDosesThisSetpoint")->setText("0");
  ChkStatusSet()->setChecked(false);
}

// Moves on to the next point. Unless the protocol has nothing to walk, it either starts over, when
// the last point was done, or clears the readiness ticks, works out the next position and selects
// it. The status text is written in every case.
void FrmTitContr::CmdNextPt_Click() {
  const auto step = [this](const std::function<void()>& s) { return Step(kWindow, "CmdNextPt_Click", s); };
  step([this] { txtPtsLeft()->setText(rt::CStr(rt::Val(txtPtsLeft()->text()) - 1)); });
  step([this] { LastDoseTime = clk::Now(); });
  told = {};
  bool walk = true;
  // "None" has nothing to walk, whatever its point count: walking would clear the set point
  // that only its reset gives, and the run would wait for it for ever.
  step([&] { walk = protocol.NumSetPoints != 1 && type != TitrationType::None; });
  if (walk) {
    bool restart = false;
    step([&] { restart = ChkStatusDone()->isChecked(); });
    if (restart) {
      step([] { prompts::MsgBox("Reset protocol", prompts::OKOnly); });
      // The reset alone decides the position here: after it, nothing is advanced, so the walk
      // resumes at the initial point. The ticks are cleared afterwards because the reset can set
      // the "At Last Point" tick itself.
      step([this] { ui::press(CmdReset()); });
      step([this] {
        ChkStatusSet()->setChecked(false);
        ChkStatusDone()->setChecked(false);
        check("ChkStatusStable")->setChecked(false);
      });
    } else {
      // Counts the points walked and has the motor window forget its gap each time the count
      // reaches the constant. With a constant of 10 this happens at the tenth point, and the count
      // starts again at 0. The count is zeroed before the call, so a failing call is not repeated
      // at the very next point.
      step([this] {
        ++PointsSinceGapReset;
        if (PointsSinceGapReset >= IC(icx::RecalibrationFreq)) {
          PointsSinceGapReset = 0;
          ui::Forms::get<frmMotor>().mnuTForgetGap_Click();
        }
      });
      // The counts are zeroed here as well as in CmbSetPoint_Change, because a point number beyond
      // the list selects nothing below and that handler then does not run.
      step([this] {
        ChkStatusSet()->setChecked(false);
        check("ChkStatusStable")->setChecked(false);
        StableSteps = 0;
        box("TxtNumMeasThisSetpoint")->setText("0");
        box("txtNumDosesThisSetpoint")->setText("0");
        txtPointNum()->setText(QString::number(rt::CInt(rt::Val(txtPointNum()->text())) + 1));
      });
      // The position is taken from the boxes, worked on as plain values and written back. point
      // counts from 1, while hi and lo are places in the list from 0: for five set points they are
      // 4 and 0, and the point runs from 1 to 5.
      step([this] {
        titration::WalkPosition at;
        at.point = rt::CInt(rt::Val(TxtThisPoint()->text()));
        at.sweep = rt::CInt(rt::CDblText(TxtThisSweep()->text()));
        at.direction = TxtDirection()->text();
        const int hi = rt::CInt(rt::Val(box("TxtHiLimit")->property("Tag").toString()));
        const int lo = rt::CInt(rt::Val(box("TxtLoLimit")->property("Tag").toString()));
        const titration::WalkPosition next = titration::NextWalkPosition(at, hi, lo, protocol.NumSweeps);
        TxtDirection()->setText(next.direction);
        TxtThisSweep()->setText(QString::number(next.sweep));
        TxtThisPoint()->setText(QString::number(next.point));
      });
      step([this] {
        const int n = rt::CInt(rt::Val(TxtThisPoint()->text()));
        // A point number beyond the list, as the Time type can have, leaves the selection alone;
        // selectSetPoint would raise an error for it.
        if (n <= CmbSetPoint()->count()) selectSetPoint(n - 1);
      });
    }
  }
  step([this] {
    const auto text = titration::NextPointStatusText(txtTitMode()->text(), CmbSetPoint()->currentText(),
                                                     ElapsedSeconds);
    if (text) SetMainStatusText(*text);
  });
}

// Runs when a mode is chosen, by the operator or by the program. Stop ends the run's curve and
// sets the controller's parameter to 0; the other modes only open or close the details.
void FrmTitContr::OptMode_Click(int index) {
  const auto step = [](const std::function<void()>& s) { Step(kWindow, "OptMode_click", s); };
  step([] { gSubtask = ""; });
  // The run ends by selecting Stop: the row still pending goes into the curve file now.
  if (index == int(ControllerMode::Stop)) step([this] { finishCurve(); });
  if (index == int(ControllerMode::Stop)) step([this] { TxtContrPar()->setText("0"); });
  // Disabling the frame disables everything in it, the mode options included. Only Manual leaves
  // the details open to the operator.
  step([this, index] { ctl<QWidget>("FraState")->setEnabled(index == int(ControllerMode::Manual)); });
}

// Minimizes the window and does not close it, so the run's state, which lives in its controls,
// stays; the main menu's tick is removed to match.
void FrmTitContr::cmdExit_Click() {
  setWindowState(Qt::WindowMinimized);
  SetMainMenuChecked(MainMenu::mnuVChem1Control, false);
}

void FrmTitContr::cmdOK_Click() {
  setWindowState(Qt::WindowMinimized);
  // The main window may not exist, so it is tested before it is restored.
  if (QWidget* main = MainFrame()) main->setWindowState(Qt::WindowNoState);
}

// The base class handles the event first; the form's own handler then goes through runHandler, as
// other events do.
void FrmTitContr::mouseDoubleClickEvent(QMouseEvent* event) {
  Form::mouseDoubleClickEvent(event);
  ui::runHandler(this, [this] { Form_DblClick(); });
}

// Switches the details between one column and two: 2415 becomes 4095, and any other width becomes
// 2415. The frame is disabled either way, until Manual mode is chosen.
void FrmTitContr::Form_DblClick() {
  QWidget* details = ctl<QWidget>("FraState");
  ui::setTwipsWidth(details, ui::twipsGeometry(details).width() == kDetailsNarrow ? 4095 : kDetailsNarrow);
  details->setEnabled(false);
}

// Hides the main window while this one has the focus; Form_LostFocus shows it again, so the two
// must stay a pair.
void FrmTitContr::Form_GotFocus() {
  if (QWidget* main = MainFrame()) main->hide();
}

void FrmTitContr::Form_LostFocus() {
  Step(kWindow, "Form_LostFocus", [] {
    if (QWidget* main = MainFrame()) main->show();
  });
}

// Any width but 7850 becomes 7850. From the loaded width of 11130 the presses give 7850, 9450,
// 7850 and so on.
void FrmTitContr::Command2_Click() {
  const QRect g = ui::twipsGeometry(this);
  setTwipsGeometry(g.left(), g.top(), g.width() == 7850 ? 9450 : 7850, g.height());
}

// Splitting an empty text would give a list with one empty line, so that case returns an empty
// list. It is the reverse of the join in CmdCompute_Click.
QStringList FrmTitContr::statusLines() const {
  const QString text = findChild<QLabel*>("picStatusBarText")->text();
  return text.isEmpty() ? QStringList() : text.split('\n');
}

namespace {


}  // namespace

// Runs one controller step: copies the window into StepControls, adds the context and the
// callbacks, calls RunTitrationStep and writes the changed copy back. Until that write-back the
// controls show the state before the step.
void FrmTitContr::CmdCompute_Click() {
  // Counts every press, including those that the two checks below turn away.
  ++computeCount;
  // A press that arrives while a step is still running, for example through a message box that
  // handles events, is dropped and not queued. Without this, two steps would work on copies of the
  // same state and the later write-back would win.
  if (computing_) return;
  // An aborted titration is over: its run is stopping, and nothing more is dosed.
  if (ChkAbort()->isChecked()) return;
  computing_ = true;
  // Whatever ends the step, the next one may run.
  const ScopeExit release([this] { computing_ = false; });
  const bool slot3 = rt::Val(Tag()) == 3;
  titration::StepControls c;
  c.TxtMeasVar = TxtMeasVar()->text();
  for (int i = 0; i < CmbSetPoint()->count(); ++i) c.SetPointList << CmbSetPoint()->itemText(i);
  c.SetPoint = CmbSetPoint()->currentText();
  c.SetPointCurrent = CmbSetPoint()->currentIndex();
  // texts and names run in parallel, entry by entry, and the length of names drives both the copy
  // out and the copy back. A new box needs its entry at the same place in each; a missing pointer
  // would be read past the end of the array.
  QString* const texts[] = {&c.TxtContrPar, &c.txtDoseNum, &c.TxtNumMeasThisSetpoint, &c.txtEqTime, &c.txtError,
                            &c.TxtDeriv, &c.TxtSecDeriv, &c.TxtThisPoint, &c.TxtThisSweep, &c.TxtDirection,
                            &c.txtErrf, &c.txtSlope, &c.txtNumDosesThisSetpoint, &c.txtDose,
                            &c.txtTestSampleVolume, &c.txtReagentVolume};
  const char* const names[] = {"TxtContrPar", "txtDoseNum", "TxtNumMeasThisSetpoint", "txtEqTime", "txtError",
                               "TxtDeriv", "TxtSecDeriv", "TxtThisPoint", "TxtThisSweep", "TxtDirection",
                               "txtErrf", "txtSlope", "txtNumDosesThisSetpoint", "txtDose",
                               "txtTestSampleVolume", "txtReagentVolume"};
  for (size_t k = 0; k < std::size(names); ++k) *texts[k] = box(names[k])->text();
  // Paired by position with tickNames in the same way. ChkSimulation must stay first, because the
  // copy back starts after it.
  bool* const ticks[] = {&c.ChkSimulation, &c.ChkStatusStable, &c.ChkDataExists, &c.ChkStatusSet, &c.ChkStatusDone,
                         &c.chkLimitCondition};
  const char* const tickNames[] = {"ChkSimulation", "ChkStatusStable", "ChkDataExists", "ChkStatusSet",
                                   "ChkStatusDone", "chkLimitCondition"};
  for (size_t k = 0; k < std::size(tickNames); ++k) *ticks[k] = check(tickNames[k])->isChecked();
  // A box that was never coloured has no ForeColor property, which reads as 0 and so counts as
  // black.
  c.slopeBlack = box("txtSlope")->property("ForeColor").toInt() == 0;
  c.statusBar = statusLines();

  titration::StepContext ctx;
  ctx.slot3 = slot3;
  ctx.mainPH = slot3 ? QString() : readings::Text(readings::Reading::PH);  // no chemistry-1 box on the window
  ctx.experimentStarted = console::StartedText();
  ctx.pauseCaption = console::PauseCaption();
  ctx.stopPressed = run::StopRequested();
  ctx.stopOnErrors = menu("mnuOStopOnErrors")->isChecked();
  ctx.usePolynomialPrediction = menu("mnuOUsePolynomialPrediction")->isChecked();
  ctx.correctOvershoots = menu("mnuOCorrectOvershoots")->isChecked();
  ctx.showMessageBoxes = menu("mnuTShowMessageBoxes")->isChecked();

  titration::StepProtocol p{protocol, type, ReagentBurette, ReagentConc};
  titration::StepForm form{PhError, DoseHistory, InitialPointChecked, DoseNum, LastDoseTime, StableSteps,
                           ElapsedSeconds, told};
  // Through these callbacks the step acts on the burettes, the graphs, the curve file and the
  // operator, without dealing with the windows itself.
  titration::StepHost host;
  host.showSimulatedPH = [slot3](const QString& pH) {
    // The window has no chemistry-1 pair, so slot 3 shows nothing there.
    if (!slot3) readings::ShowSimulatedPH(pH);
  };
  host.makeGraph = [this] { MakeGraph(); };
  host.makeTitrationGraph = [this] { MakeTitrationGraph(); };
  // The volume must be in the dose box before the burette's Dispense handler runs. The result is
  // whether the burette took this dose, so the step can tell a refused dose from a given one.
  host.dispense = [](int buret, const QString& volume) {
    FrmBurettes& b = ui::Forms::get<FrmBurettes>();
    b.CmbDispenseVolume(buret)->setCurrentText(volume);
    // The run keeps the frames locked; the controller presses through the lock.
    ui::runHandler(&b, [&b, buret] { b.cmdDispense_Click(buret); });
    return LastBuretteDispenseOk(buret);
  };
  // Closes the dosing burette's frame and colours its caption red. Both captions are blackened
  // first, which clears the mark of the burette that dosed before; the other way round would wipe
  // out the new mark too.
  host.markDispensing = [](int buret) {
    FrmBurettes& b = ui::Forms::get<FrmBurettes>();
    b.ctl<QWidget>("Frame", buret)->setEnabled(false);
    const auto colour = [](QWidget* w, const QColor& col, int code) {
      QPalette pal = w->palette();
      pal.setColor(QPalette::WindowText, col);
      w->setPalette(pal);
      w->setProperty("ForeColor", code);
    };
    for (int i = 0; i < 2; ++i) colour(b.ctl<QWidget>("Frame", i), Qt::black, 0);
    // The code property holds the colour with red in the lowest byte, so 0x0000FF is the same red
    // as QColor(255, 0, 0).
    colour(b.ctl<QWidget>("Frame", buret), QColor(255, 0, 0), 0x0000FF);
  };
  host.curveRow = [this](const titration::StepControls& sc, const titration::StepResult& sr) {
    writeCurveRow(sc, sr);
  };
  host.pressStop = [] { run::PressStop(); };
  host.tell = [](const QString& text) { prompts::Notice(text, " Titration control"); };

  lastStep = titration::RunTitrationStep(c, ctx, p, stepMemory, form, host);

  // The window shows what the step left.
  {
    // The guard keeps the writes below from running the controls' handlers, such as
    // CmbSetPoint_Change, which would zero the counts just restored.
    ui::InitGuard quiet(*this);
    // Only boxes whose text the step changed are written, as setting a text anew would move the
    // cursor in a box.
    for (size_t k = 0; k < std::size(names); ++k)
      if (box(names[k])->text() != *texts[k]) box(names[k])->setText(*texts[k]);
    TxtMeasVar()->setText(c.TxtMeasVar);
    // Starts at 1 to leave out ChkSimulation, which the step reads as a setting and does not get
    // to change.
    for (size_t k = 1; k < std::size(tickNames); ++k) check(tickNames[k])->setChecked(*ticks[k]);
    // The step can tick Abort but not untick it, so an abort that came in while it ran is kept.
    if (c.ChkAbort) ChkAbort()->setChecked(true);
    QPalette pal = box("txtSlope")->palette();
    pal.setColor(QPalette::Text, c.slopeBlack ? QColor(Qt::black) : QColor(0, 0, 255));
    box("txtSlope")->setPalette(pal);
    // Keeps the colour's code beside the palette for the next step to read: 0 for black, and
    // 0xFF0000 for blue, which stands in the highest byte here.
    box("txtSlope")->setProperty("ForeColor", c.slopeBlack ? 0 : 0xFF0000);
    findChild<QLabel*>("picStatusBarText")->setText(c.statusBar.join('\n'));
    // The step moved the start point and ran the list's Click effects itself, before it
    // judged readiness; selecting it here must not clear that readiness again.
    if (c.SetPointIndex >= 0 && c.SetPointIndex < CmbSetPoint()->count())
      CmbSetPoint()->setCurrentIndex(c.SetPointIndex);
  }
}

int FrmTitContr::ComputeIsoelectricPoint(double&, double&) { return 0; }
