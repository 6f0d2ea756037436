/*
 * Controls the sample temperature from its own window: a protocol text becomes a list of set
 * points, the list is walked point by point, and each computing step turns the measured
 * temperature into a duty cycle and a counter pulse for the heater. Loading fills the list, reset
 * places the walk on its first point, and next moves it on, so a walk of several points needs them
 * in that order. The walk's point, sweep, direction and limits live in text boxes and their tags
 * and are read back from there, while the integral is carried from step to step in Law.
 */
#include "devices/temperature/FrmTempContr.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>
#include <cmath>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "devices/daq/DaqState.h"
#include "devices/daq/frmDAQ.h"
#include "devices/temperature/TemperatureController.h"
#include "devices/temperature/TemperatureProtocol.h"
#include "platform/Clock.h"
#include "platform/DaqLibrary.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/SeqFile.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RunState.h"
#include "devices/temperature/TemperatureDimension.h"

namespace {

using ui::Kind;

// Index of the protocol text this window loads. The check for continuous control at the end asks
// about the same slot, for both the text and the editor's hold.
constexpr int kTempSlot = 5;
// Number of errors plotted; TempErrorHistory must hold at least this many.
constexpr int kPlotPoints = 50;
// Name of a dynamic property with two uses: on the limit boxes it holds the limit's index in the
// set point list, and on the main window's temperature box "1" for a simulated and "0" for a
// measured value.
const char* const kTag = "Tag";

// Palette colours of the classic toolkit.
const QColor kPaletteBlack(0, 0, 0);
const QColor kPaletteGreen(0, 128, 0);
const QColor kPaletteRed(128, 0, 0);
const QColor kPaletteLightRed(255, 0, 0);

// One line of the State frame, a label with its box. The place in the table decides the height at
// which the pair stands.
struct Row {
  const char* label;
  const char* box;
  const char* caption;
  const char* text;  // at design
};
// The State frame: the set point and its walk on the left, the law on the right.
const Row kWalkRows[] = {
    {"lblSetPoint", "CmbSetPoint", "Set Point, C", ""},
    {"lblThisPoint", "TxtThisPoint", "Set Point #", "1"},
    {"lblThisSweep", "TxtThisSweep", "Sweep #", "1"},
    {"lblDirection", "TxtDirection", "Direction", "1"},
    {"lblHiLimit", "TxtHiLimit", "Hi Limit, C", ""},
    {"lblLoLimit", "TxtLoLimit", "Lo Limit, C", ""},
    {"lblNumMeasThisSetpoint", "TxtNumMeasThisSetpoint", "Steps at set point", "0"},
    {"lblMeasVar", "TxtMeasVar", "Current temp, C", ""},
    {"lblContrPar", "TxtContrPar", "Duty cycle, 0 to 1", "0.000"},
    {"lblError", "txtError", "Temperature  Err, C", ""},
};
const Row kLawRows[] = {
    {"lblP", "txtP", "Proportional out", ""},     {"lblI", "txtI", "Integral out", ""},
    {"lblD", "txtD", "Derivative out", ""},       {"lblA0", "TxtA0", "1/LinRange, deg", ""},
    {"lblA1", "TxtA1", "Integral factor", ""},    {"lblA2", "TxtA2", "Deriv factor", ""},
    {"lblIntegral", "TxtIntegral", "Integral, deg*s", ""}, {"lblDeriv", "TxtDeriv", "Derivative, deg/s", ""},
};

struct Mode {
  const char* caption;
  const char* tip;
};
// The position in this table is the button's index and is cast to ControllerMode, so the order
// must follow that enumeration. An empty tip means that no tooltip is set.
const Mode kModes[kControllerModeCount] = {
    {"Normal", "duty cycle automatically adjusted till set point within tolerance band"},
    {"Hold", "duty cycle kept fixed at last setting"},
    {"Predict", ""},
    {"Stop", "Duty cycle set to default value and integral reset="},
    {"Manual", "Duty cycle can be set manualy"},
};

constexpr int kRowTop = 300, kRowStep = 360, kLabelWidth = 1900, kBoxWidth = 900, kBoxHeight = 315;
// The 10 is the number of entries in kWalkRows, the longer table, giving 300 + 10 * 360 + 60 =
// 3960. A row added there needs this figure raised as well.
constexpr int kStateWidth = 6000, kStateHeight = kRowTop + 10 * kRowStep + 60;
constexpr int kRight = 6240, kRightWidth = 2400;

// Builds the table of controls from the two row tables, the mode table and the frames on the
// right. Frames are added before their children, whose positions count from the frame.
std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c;
  c.push_back({Kind::Frame, "FraState", "State", 120, 60, kStateWidth, kStateHeight});
  // Adds one column of label and box pairs to the State frame, starting again at the top for each
  // table. Only the set point becomes a combo box; the others are text boxes, which text() and
  // setText() rely on.
  auto rows = [&c](const auto& table, int left) {
    int top = kRowTop;
    for (const Row& r : table) {
      c.push_back({Kind::Label, r.label, r.caption, left, top + 30, kLabelWidth, 255, -1, "FraState"});
      const Kind kind = QLatin1String(r.box) == QLatin1String("CmbSetPoint") ? Kind::ComboBox : Kind::TextBox;
      c.push_back({kind, r.box, r.text, left + kLabelWidth + 20, top, kBoxWidth, kBoxHeight, -1, "FraState"});
      top += kRowStep;
    }
  };
  rows(kWalkRows, 120);
  // The second column begins at 120 + 1900 + 900 + 140 = 3060 and its boxes end at 5880, just
  // inside the frame's width of 6000.
  rows(kLawRows, 120 + kLabelWidth + kBoxWidth + 140);

  c.push_back({Kind::Frame, "FraMode", "Mode", kRight, 60, kRightWidth, 1800});
  for (int k = 0; k < kControllerModeCount; ++k)
    c.push_back({Kind::OptionButton, "OptMode", kModes[k].caption, 120, 270 + 300 * k, 2100, 255, k, "FraMode"});
  c.push_back({Kind::Frame, "FraStatus", "Status", kRight, 1920, kRightWidth, 1140});
  c.push_back({Kind::CheckBox, "ChkStatusSet", "Set", 120, 270, 2100, 255, -1, "FraStatus"});
  c.push_back({Kind::CheckBox, "ChkStatusDone", "Done", 120, 570, 2100, 255, -1, "FraStatus"});
  c.push_back({Kind::CheckBox, "ChkAbort", "Abort", 120, 870, 2100, 255, -1, "FraStatus"});
  c.push_back({Kind::Frame, "FraOptions", "Options", kRight, 3120, kRightWidth, 1440});
  c.push_back({Kind::CheckBox, "chkExpert", "Expert", 120, 270, 2100, 255, -1, "FraOptions"});
  c.push_back({Kind::CheckBox, "chkRecord", "Record file", 120, 570, 2100, 255, -1, "FraOptions"});
  c.push_back({Kind::CheckBox, "chkNOvalve", "NO valve", 120, 870, 2100, 255, -1, "FraOptions"});
  c.push_back({Kind::CheckBox, "ChkSimulation", "Simulation", 120, 1170, 2100, 255, -1, "FraOptions"});

  // 60 + 3960 + 120 = 4140. The constructor repeats this sum for the window's height, so the two
  // must be changed together.
  const int graphTop = 60 + kStateHeight + 120;
  c.push_back({Kind::PictureBox, "Graph1", "", 120, graphTop, kStateWidth, 2400});
  const struct {
    const char* name;
    const char* caption;
  } buttons[] = {{"CmdLoadProtocol", "Load"}, {"CmdReset", "Reset"}, {"CmdNextPt", "Next "},
                 {"CmdOK", "Integ"},          {"CmdCompute", "Comp"}, {"Command1", "Close"}};
  int k = 0;
  for (const auto& b : buttons) {
    // Places the buttons three to a row: the fourth, k = 3, starts the second row at the left
    // edge, at a top of 4680 + 450 = 5130. Three columns take 2 * 810 + 780 = 2400, the full width
    // of the right side.
    c.push_back({Kind::CommandButton, b.name, b.caption, kRight + (k % 3) * 810, 4680 + (k / 3) * 450, 780, 375});
    ++k;
  }
  return c;
}

bool DemoMode() { return (gOptionsStartup & OptionBits::Startup::DemoMode) != 0; }
// A status of 1 or more counts as working; with 0 or less the counter is not programmed from this
// window.
bool DaqWorking() { return gComponentStatus[size_t(ComponentIndex::DAQ)] >= 1; }

// Line edits draw their text with the Text role and labels with WindowText, so the role depends on
// the widget. Changing a copy of the palette keeps the widget's other colours.
void SetForeColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(qobject_cast<QLineEdit*>(w) ? QPalette::Text : QPalette::WindowText, colour);
  w->setPalette(p);
}

// The strict conversion of a counter or point box (a text that is no number fails).
int16_t Counter(const QString& text) { return rt::CInt(rt::CDblText(text)); }

}  // namespace

// Sets the window up before wireHandlers connects anything, so the ticks and choices made here
// call no handler. Where a handler's effect is wanted, it is called directly.
FrmTempContr::FrmTempContr() : Form("FrmTempContr") {
  setCaption("Temperature Control");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  build(Controls());
  setTwipsGeometry(3630, 930, kRight + kRightWidth + 120, 60 + kStateHeight + 120 + 2400 + 120);
  setFixedSize(size());
  for (int k = 0; k < kControllerModeCount; ++k)
    if (*kModes[k].tip) OptMode(ControllerMode(k))->setToolTip(kModes[k].tip);
  // Hold and Predict stay in the option group although they are not shown, so the button indices
  // still match ControllerMode and loading a protocol can enable or disable them by number.
  OptMode(ControllerMode::Hold)->hide();
  OptMode(ControllerMode::Predict)->hide();
  OptMode(ControllerMode::Manual)->setChecked(true);
  ctl<QCheckBox>("chkNOvalve")->setChecked(true);
  CmdReset()->setToolTip("Selects conditons for first point of protocoll ");
  CmdCompute()->setToolTip("Computes duty cycle every 2 seconds as new temperature measured");
  CmdNextPt()->setToolTip("get next set point");
  ctl<QPushButton>("CmdOK")->setToolTip("Minimizes this form");
  ctl<QCheckBox>("chkExpert")->setToolTip("Display additional controls for expert user");
  ctl<QCheckBox>("chkRecord")->setToolTip("Record temperature to file TempHist.csv");
  ctl<QCheckBox>("ChkSimulation")->setToolTip("Simulates temperature during control");
  CmdCompute()->hide();
  // The check box is not connected yet, so its handler is run by hand to bring the expert controls
  // in line with its present state.
  chkExpert_Click();

  auto* frame = ctl<QWidget>("Graph1");
  chart_ = new QChartView(new QChart(), frame);
  chart_->setObjectName("Graph1Chart");
  chart_->chart()->legend()->hide();
  // The chart is sized once to its frame; the window has a fixed size, so no later adjustment is
  // needed.
  chart_->setGeometry(frame->rect());
  wireHandlers();
}

void FrmTempContr::wireHandlers() {
  ui::onClick(CmdLoadProtocol(), [this] { CmdLoadProtocol_Click(); });
  ui::onClick(CmdReset(), [this] { CmdReset_Click(); });
  ui::onClick(CmdNextPt(), [this] { CmdNextPt_Click(); });
  ui::onClick(CmdCompute(), [this] { CmdCompute_Click(); });
  ui::onClick(ctl<QPushButton>("CmdOK"), [this] { CmdOK_Click(); });
  ui::onClick(ctl<QPushButton>("Command1"), [this] { Command1_Click(); });
  ui::onClick(this, "OptMode", [this](int k) { OptMode_Click(k); });
  ui::onClick(ctl<QCheckBox>("chkExpert"), [this] { chkExpert_Click(); });
  ui::onChange(CmbSetPoint(), [this] { CmbSetPoint_Change(); });
}

QComboBox* FrmTempContr::CmbSetPoint() const { return ctl<QComboBox>("CmbSetPoint"); }
// These two reach line edits only. The set point is a combo box and must be read and set through
// CmbSetPoint().
QString FrmTempContr::text(const char* box) const { return ctl<QLineEdit>(box)->text(); }
void FrmTempContr::setText(const char* box, const QString& t) { ctl<QLineEdit>(box)->setText(t); }

// Gives the window a harmless state before any protocol is loaded: a single set point of 25 with
// both limits equal to it, and the mode Stop.
void FrmTempContr::Form_Load() {
  // Moves the window to its place while passing its present width and height back unchanged.
  setTwipsGeometry(3630, 930, ui::twipsGeometry(this).width(), ui::twipsGeometry(this).height());
  // The flag is -1 while the window is loaded and 0 after it is unloaded, so test it against 0,
  // not against 1.
  TempControllerLoaded = -1;
  ctl<QCheckBox>("chkExpert")->setChecked(true);
  CmbSetPoint()->addItem("25");
  CmbSetPoint()->setCurrentIndex(0);
  FinalPoint = 0;
  setText("TxtHiLimit", "25");
  setText("TxtLoLimit", "25");
  setText("TxtDirection", "1");
  selectMode(ControllerMode::Stop);
  // The box shows the reciprocal of the linear range: 0.1 stands for a range of 10 degrees.
  setText("TxtA0", "0.1");
  setText("TxtA1", "0.007");
  setText("TxtA2", "0");
}

// Chooses Stop first, then shortens the pulse where the board needs it. The argument is unnamed
// because this handler does not refuse the unloading.
void FrmTempContr::Form_Unload(bool&) {
  selectMode(ControllerMode::Stop);
  // A Measurement Computing one-shot simply ends; the other board is left with the shortest
  // pulse.
  if (!DaqIsMeasurementComputing() && !DemoMode() && DaqWorking()) {
    frmDAQ& daqWindow = ui::Forms::get<frmDAQ>();
    // The count of 1 must be configured before the pulse is started, or the pulse would run with
    // the count of the last computing step.
    daqWindow.CWDAQTools1().Invoke(daq::DaqTools::kConfigureCounter, 1, 2, 1, 1);
    daqWindow.startTempContPulse();
  }
  TempControllerLoaded = 0;
}

// Reads the slot's text into the protocol members, rebuilds the set point list and adapts caption
// and modes to the protocol's type. It does not start the walk: the point, the limits and the
// direction are left to CmdReset_Click and CmdNextPt_Click.
void FrmTempContr::CmdLoadProtocol_Click() {
  const QStringList f = ControllerProtocolFields(ProtocolStrings(kTempSlot));
  // Whatever road the text took into the slot, no set point beyond the editor's limits is
  // taken, and nothing is kept of a protocol that is refused.
  if (const auto problem = TemperatureProtocolProblem(ProtocolStrings(kTempSlot)))
    rt::Raise(rt::ErrInvalidCall, *problem);
  // The fields are taken by position, 1 to 11, so this order is tied to the one
  // ControllerProtocolFields delivers.
  ProtocolType = f[1];
  SetPointMin = ProtocolSingle(f[2]);
  SetPointMax = ProtocolSingle(f[3]);
  NumPoints = ProtocolInteger(f[4]);
  NumSweeps = ProtocolInteger(f[5]);
  ScaleType = f[6];
  InitialDirection = f[7];
  InitialPoint = ProtocolInteger(f[8]);
  FinalPoint = ProtocolInteger(f[9]);
  Tolerance = ProtocolSingle(f[10]);
  Drift = ProtocolSingle(f[11]);

  setPoints_ = SetPointList(SetPointMin, SetPointMax, NumPoints, ScaleType);
  // Clearing and refilling the list would replace the text shown in the box. It is saved and put
  // back so that loading alone does not change the set point being controlled.
  SavedSetPoint = CmbSetPoint()->currentText();
  CmbSetPoint()->clear();
  for (float v : setPoints_) CmbSetPoint()->addItem(SetPointText(v));
  CmbSetPoint()->setEditText(SavedSetPoint);

  // The numbers in both lists are option button indices: 0 Normal, 1 Hold, 2 Predict, 3 Stop, 4
  // Manual.
  auto enableModes = [this](std::initializer_list<int> on, std::initializer_list<int> off) {
    for (int k : on) OptMode(ControllerMode(k))->setEnabled(true);
    for (int k : off) OptMode(ControllerMode(k))->setEnabled(false);
  };
  // Without a protocol there is no temperature to reach, so Set is ticked at once, and set point
  // and limits are emptied. Stop and Manual remain available.
  if (ProtocolType == QLatin1String("None")) {
    setCaption("Temperature Control - Inactive");
    selectMode(ControllerMode::Stop);
    enableModes({3, 4}, {0, 1, 2});
    CmbSetPoint()->setEditText(QString());
    setText("TxtHiLimit", QString());
    setText("TxtLoLimit", QString());
    ChkStatusSet()->setChecked(true);
  } else if (ProtocolType == QLatin1String("Fixed")) {
    setCaption("Temperature Control - Fixed mode");
  } else if (ProtocolType == QLatin1String("Ramp")) {
    setCaption("Temperature Control - Ramp mode");
  } else if (ProtocolType == QLatin1String("Continuous")) {
    setCaption("Temperature Control - Continuous mode");
    // Continuous is the one type that switches to automatic control on loading; Fixed, Ramp and
    // Sawtooth leave the mode as it is.
    selectMode(ControllerMode::Normal);
    enableModes({0, 1, 3, 4}, {2});
  } else if (ProtocolType == QLatin1String("Sawtooth")) {
    setCaption("Temperature Control - Sawtooth mode");
  }
}

// Takes an index counted from 0, while the message counts from 1 as the operator does. The check
// is needed because Qt would take an index outside the list as no selection, without an error.
void FrmTempContr::selectSetPoint(int index) {
  if (index < 0 || index >= CmbSetPoint()->count())
    rt::Raise(rt::ErrInvalidProperty, QStringLiteral("Set point %1 is not in the list").arg(index + 1));
  CmbSetPoint()->setCurrentIndex(index);
}

// Puts the walk back to the protocol's first point, first sweep and initial direction. For the
// type None it just reports both states as reached.
void FrmTempContr::CmdReset_Click() {
  if (ProtocolType == QLatin1String("None")) {
    ChkStatusSet()->setChecked(true);
    ChkStatusDone()->setChecked(true);
    return;
  }
  // Points are counted from 1 in the protocol and from 0 in the list, so an InitialPoint of 1
  // selects item 0.
  selectSetPoint(InitialPoint - 1);
  const int last = NumPoints - 1;
  if (last < 0 || last >= CmbSetPoint()->count()) rt::Raise(rt::ErrInvalidProperty);
  setText("TxtHiLimit", CmbSetPoint()->itemText(last));
  // The box shows the temperature, and its tag keeps the index that CmdNextPt_Click needs. With
  // five points the tags are "4" for the upper and "0" for the lower limit.
  ctl<QLineEdit>("TxtHiLimit")->setProperty(kTag, QString::number(last));
  setText("TxtLoLimit", CmbSetPoint()->itemText(0));
  ctl<QLineEdit>("TxtLoLimit")->setProperty(kTag, QStringLiteral("0"));
  setText("TxtDirection", InitialDirection);
  setText("TxtThisPoint", QString::number(CmbSetPoint()->currentIndex() + 1));
  setText("TxtThisSweep", "1");
  // A protocol with a single point has no further point to go to, so it is done as soon as it is
  // reset.
  ChkStatusDone()->setChecked(NumPoints <= 1);
  ChkStatusSet()->setChecked(false);
  // The sum gathered at earlier set points would otherwise push the duty cycle at the start of the
  // new walk.
  Law.IntegralTerm = 0;
}

// Moves the walk by one point and selects it. With exactly one point nothing moves and the current
// point is selected again; after a finished walk the protocol is reset first and starts over at
// its initial point.
void FrmTempContr::CmdNextPt_Click() {
  if (NumPoints != 1) {
    if (ChkStatusDone()->isChecked()) {
      prompts::MsgBox("Reset protocol", prompts::OKOnly);
      ui::press(CmdReset());
      ChkStatusDone()->setChecked(false);
      ChkStatusSet()->setChecked(false);
    } else {
      ChkStatusSet()->setChecked(false);
      setText("TxtNumMeasThisSetpoint", "0");
      // The whole state of the walk comes from the boxes and tags, and NextSetPoint returns what
      // to write back. The tags are set by CmdReset_Click; without a reset beforehand they are
      // empty and Counter fails on them.
      const SetPointMove move =
          NextSetPoint(Counter(text("TxtThisPoint")), Counter(text("TxtThisSweep")), text("TxtDirection"),
                       Counter(ctl<QLineEdit>("TxtHiLimit")->property(kTag).toString()),
                       Counter(ctl<QLineEdit>("TxtLoLimit")->property(kTag).toString()), FinalPoint, NumSweeps);
      setText("TxtDirection", move.direction);
      if (move.sweepChanged) setText("TxtThisSweep", rt::StrInt(move.sweep));
      setText("TxtThisPoint", rt::StrInt(move.point));
      if (move.done) ChkStatusDone()->setChecked(true);
    }
  }
  // Common to all the branches above, so the list follows TxtThisPoint however it was set; the - 1
  // turns the point number into a list index.
  selectSetPoint(Counter(text("TxtThisPoint")) - 1);
  SetMainStatusText(" Change Setpoint to " + CmbSetPoint()->currentText() + " C");
}

// Keeps this window's temperature and the main window's equal, in a direction that depends on the
// simulation tick: simulated values go from here to the main window, measured ones come from it.
// The main window's label turns red for a simulated value. Each widget there may be absent and is
// checked before use.
void FrmTempContr::takeTemperature() {
  auto* mainBox = MainWidget<QLineEdit>(MainCtl::txtTemperature);
  auto* mainLabel = MainWidget<QLabel>(MainCtl::lblTemperature);
  if (ctl<QCheckBox>("ChkSimulation")->isChecked()) {
    setText("TxtMeasVar", rt::CStr(rt::Val(text("TxtMeasVar"))));
    if (mainBox) {
      mainBox->setText(text("TxtMeasVar"));
      mainBox->setProperty(kTag, QStringLiteral("1"));
    }
    if (mainLabel) SetForeColour(mainLabel, kPaletteLightRed);
  } else {
    // Without a main box the text becomes empty, and CmdCompute_Click reports that to the control
    // law as a missing reading.
    setText("TxtMeasVar", mainBox ? mainBox->text() : QString());
    if (mainLabel) SetForeColour(mainLabel, kPaletteBlack);
    if (mainBox) mainBox->setProperty(kTag, QStringLiteral("0"));
  }
}

// One step of the control: count it, read the temperature, compute the duty cycle, send it, plot
// and record it, then judge whether the set point is reached. With the type None it counts, shifts
// the history and reads the temperature, but sends nothing.
void FrmTempContr::CmdCompute_Click() {
  setText("TxtNumMeasThisSetpoint", rt::StrInt(Counter(text("TxtNumMeasThisSetpoint")) + 1));
  // Shifts the history by one place, dropping the oldest value and freeing index 0 for the new
  // error. The copy must run from the end, because a forward copy would spread the first value
  // over the whole array.
  std::copy_backward(TempErrorHistory.begin(), TempErrorHistory.end() - 1, TempErrorHistory.end());
  takeTemperature();
  if (ProtocolType != QLatin1String("None")) {
    const float sp = float(rt::Val(CmbSetPoint()->currentText()));
    const float t = float(rt::Val(text("TxtMeasVar")));
    // Positive means too warm: 26.5 measured at a set point of 25 gives 1.5.
    TempErrorHistory[0] = t - sp;
    setText("txtError", rt::Format(TempErrorHistory[0], "##.###"));

    const float typedDuty = float(rt::Val(text("TxtContrPar")));
    // Law is handed over to be used and updated: its integral and derivative terms are read back
    // just below, and the integral lasts until the next step. The empty reading is passed as a
    // flag of its own, since as a number it could not be told from a real temperature.
    const DutyCycleStep step = ComputeDutyCycle(mode(), sp, t, text("TxtMeasVar").isEmpty(), typedDuty, Law);
    // A typed duty cycle beyond 0..1 shows what is sent.
    if (step.writesDuty || step.clipped) setText("TxtContrPar", rt::Format(step.ActuatorOutput, "0.000"));
    setText("txtP", rt::Format(step.ProportionalTerm, "#0.0000"));
    setText("txtI", rt::Format(Law.IntegralTerm, "#0.0000"));
    setText("txtD", rt::Format(Law.DerivativeTerm, "#0.0000"));

    heaterOutput(step.ActuatorOutput);
    PlotTemperatureHistory();
    if (ctl<QCheckBox>("chkRecord")->isChecked()) recordStep();
    // Being at the set point takes both the error and the temperature's change, judged against
    // Tolerance and Drift. A continuous protocol counts as set in any case.
    const bool atSetPoint = AtSetPoint(TempErrorHistory[0], Law.TemperatureChange, Tolerance, Drift);
    ChkStatusSet()->setChecked(atSetPoint || ProtocolType == QLatin1String("Continuous"));
  }
  // A stop request ticks both states whatever the temperature is. It stands outside the branch
  // above so that it also works with the type None.
  if (run::StopRequested()) {
    ChkStatusSet()->setChecked(true);
    ChkStatusDone()->setChecked(true);
  }
}

// Converts the duty cycle into a counter value and starts one pulse, but only on steps where
// OutputDue allows it. On the others PulseCount and OutputsSent keep their values.
void FrmTempContr::heaterOutput(float duty) {
  const float fraction = DriveFraction(duty, ctl<QCheckBox>("chkNOvalve")->isChecked());
  if (!OutputDue(Law)) return;
  PulseCount = PulseCountFor(fraction);
  frmDAQ& daqWindow = ui::Forms::get<frmDAQ>();
  // The count is loaded before the pulse is started below, so the pulse uses this step's value. In
  // demo mode, or with the board not working, no count is loaded; PulseCount is still updated.
  if (!DemoMode() && DaqWorking()) {
    if (DaqIsMeasurementComputing())
      DaqLibraryStatus = int16_t(daq::Ul().cbCLoad(0, 2, PulseCount));
    else
      daqWindow.CWDAQTools1().Invoke(daq::DaqTools::kConfigureCounter, 1, 2, 1, PulseCount);
  }
  daqWindow.startTempContPulse();
  ++OutputsSent;
}

// Opens the history file anew for each row and appends to it, so rows from earlier runs are kept.
// The temperature is the main window's text, which takeTemperature has just brought in line with
// this window.
void FrmTempContr::recordStep() {
  auto* mainBox = MainWidget<QLineEdit>(MainCtl::txtTemperature);
  rt::SeqWriter file(paths::ProgramFile(kTemperatureHistoryFile), rt::FileMode::Append);
  file.write(TemperatureHistoryRow(clk::Now(), text("TxtNumMeasThisSetpoint"), text("TxtContrPar"),
                                   mainBox ? mainBox->text() : QString(), TempErrorHistory[0]));
}

void FrmTempContr::PlotTemperatureHistory() {
  plotValues_.clear();
  // Turns the history round, as index 0 holds the newest error: the first plotted value is entry
  // 49, the oldest, and the last is entry 0, so time runs from left to right.
  for (int i = 1; i <= kPlotPoints; ++i) plotValues_ << TempErrorHistory[size_t(kPlotPoints - i)];
  // Fewer than two points give no span to scale by, so an empty list is passed and
  // ErrorPlotHalfRange decides alone.
  plotHalfRange_ = ErrorPlotHalfRange(NumPoints >= 2 ? setPoints_ : std::vector<float>{});
  // The colour follows the Set tick as it stands when the plot is drawn; within a computing step
  // that is before the tick is judged anew.
  plotColour_ = ChkStatusSet()->isChecked() ? kPaletteGreen : kPaletteRed;

  QChart* chart = chart_->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) chart->removeAxis(axis);
  auto* series = new QLineSeries();
  series->setColor(plotColour_);
  for (int i = 0; i < plotValues_.size(); ++i) series->append(i + 1, plotValues_[i]);
  chart->addSeries(series);
  auto* points = new QValueAxis();
  points->setRange(1, kPlotPoints);
  points->setLabelFormat("%d");
  auto* errors = new QValueAxis();
  // Equal limits above and below keep zero error in the middle of the graph.
  errors->setRange(-plotHalfRange_, plotHalfRange_);
  chart->addAxis(points, Qt::AlignBottom);
  chart->addAxis(errors, Qt::AlignLeft);
  // An axis can be attached only when both it and the series already belong to the chart, hence
  // the order of these calls.
  series->attachAxis(points);
  series->attachAxis(errors);
  chart_->update();
}

// In the automatic modes the State frame is locked against typing, though the code can still write
// its boxes; Manual opens it so that a duty cycle can be typed. Stop leaves the frame as it was
// and sets the duty cycle box to 0.
void FrmTempContr::OptMode_Click(int index) {
  auto* state = ctl<QWidget>("FraState");
  switch (ControllerMode(index)) {
    case ControllerMode::Normal:
    case ControllerMode::Hold:
    case ControllerMode::Predict: state->setEnabled(false); break;
    case ControllerMode::Manual: state->setEnabled(true); break;
    case ControllerMode::Stop:
      // The integral itself is kept; only its box shows 0.
      setText("TxtContrPar", "0");
      setText("TxtIntegral", "0");
      break;
  }
}

// Without the expert tick the Mode frame stays visible but locked, while the Status frame, the
// simulation tick and four of the buttons disappear. The record and valve options and the Close
// button are not touched.
void FrmTempContr::chkExpert_Click() {
  const bool v = ctl<QCheckBox>("chkExpert")->isChecked();
  ctl<QWidget>("FraMode")->setEnabled(v);
  ctl<QWidget>("FraStatus")->setVisible(v);
  ctl<QWidget>("FraStatus")->setEnabled(v);
  for (QWidget* b : {static_cast<QWidget*>(CmdLoadProtocol()), static_cast<QWidget*>(CmdReset()),
                     static_cast<QWidget*>(CmdNextPt()), ctl<QWidget>("CmdOK")})
    b->setVisible(v);
  ctl<QWidget>("ChkSimulation")->setVisible(v);
  // The computing button stays hidden with or without the expert tick.
  CmdCompute()->hide();
}

// Clears the sum held in Law, on which the next computing step builds; its box txtI is refreshed
// by that step.
void FrmTempContr::CmdOK_Click() { Law.IntegralTerm = 0; }

// Minimizes instead of unloading, so the protocol, the walk and the integral are kept, and takes
// the tick off the View menu.
void FrmTempContr::Command1_Click() {
  showMinimized();
  SetMainMenuChecked(MainMenu::mnuVTemperatureControl, false);
}

// Steps are counted per set point, so a changed set point starts again from 0.
void FrmTempContr::CmbSetPoint_Change() { setText("TxtNumMeasThisSetpoint", "0"); }

// Shows the window for a marked entry and hides it otherwise; hiding does not unload it.
void ShowTemperatureControllerFromMenu(bool marked) {
  FrmTempContr& c = ui::Forms::get<FrmTempContr>();
  if (!marked) {
    c.hide();
    return;
  }
  // showNormal also restores a window that Command1_Click has minimized.
  c.showNormal();
  // Places the window just below the main one: a main height of 1200 gives a top of 1600. Without
  // a main window the height counts as 0 and the top is 400.
  const int mainHeight = MainFrame() ? ui::twipsGeometry(MainFrame()).height() : 0;
  ui::setTwipsTop(&c, mainHeight + 400);
  ui::setTwipsLeft(&c, 0);
}

// Loads the protocol, selects its point and switches to automatic control, in that order, since
// Next needs the list that Load fills. With several points and Done ticked, Next shows its reset
// message first.
void StartContinuousTemperatureControl() {
  FrmTempContr& c = ui::Forms::get<FrmTempContr>();
  ui::press(c.CmdLoadProtocol());
  ui::press(c.CmdNextPt());
  c.selectMode(ControllerMode::Normal);
}

// Tells whether continuous control should be running: the slot's text contains the word, in this
// exact case, the controller accepts the protocol, and the editor is not holding the slot.
bool ContinuousTemperatureControlDue() {
  const auto& held = tempdesign::Installed().heldForEditor;
  // The hook may be unset; the slot then counts as not being edited.
  const bool editing = held && held(kTempSlot);
  // A protocol the controller refuses is not kept running either.
  return !editing && ProtocolStrings(kTempSlot).contains(QLatin1String("Continuous"), Qt::CaseSensitive) &&
         !TemperatureProtocolProblem(ProtocolStrings(kTempSlot));
}
