// The layout of the signal-processor window: its control table, its menus and the lists of
// its panel combos.
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

#include "core/ErrorReport.h"
#include "platform/Chart.h"
#include "platform/Events.h"
#include "platform/SpProtocol.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "sp/diagnostics/Diagnostics.h"
#include "sp/frmSignalProcessor.h"

namespace {

using ui::Kind;

// Rows of the output frame, top to bottom: name label, its caption, its data label (-1 for
// lblGateAlignError) and the name label's tool tip.
struct OutputRow {
  // Index within lblOutputName. It need not equal data: the noise row pairs name 15 with data 14,
  // and phase noise pairs name 14 with data 11. Code that fills a value must therefore use the
  // data index, not the name index.
  int name;
  const char* caption;
  // Index within lblOutputData. Each of 0 to 14 is used once in the table, so a new row needs a
  // fresh number here.
  int data;
  // May be null, as for phase noise; buildControls then sets no tip.
  const char* tip;
};
// The order here is the order on screen, since a row's place in the array gives its top. The code
// below counts on 16 rows: the scope caption is placed under row 16, and the estimate labels stand
// beside rows 2 and 3.
constexpr OutputRow kOutputRows[] = {
    {6, "Signal Level, dbm", 6, "Level of received signal from current sensor , in dbm"},
    {15, "Noise Level, dbm", 14, "Noise level of received signal from current sensor , in dbm"},
    {7, "S/N ratio, db", 7, "Signal-to-Noise Ratio of signal from current sensor, in db"},
    {5, "Phase, deg", 5, "Phase of received signal from current sensor, in degrees."},
    {8, "# Pulses collected", 8, "Total number of pulses measured for this point on freq/gap grid"},
    {11, " Gate error, x100 ns", -1, "Error between estimated pulse arrival time and actual arrival time "},
    {13, "Accum gate error, x100 ns", 13,
     "Accumulated error in estimated pulse arrival time since start of measurement"},
    {12, " SS used, m/s", 12, "Assumed sound speed at start of this measurement"},
    {0, "Sine, volts", 0, "Sine component of received pulse amplitude"},
    {1, "Cosine, volts", 1, "Cosine componet in received pulse amplitude"},
    {2, "Magnitude, volts", 2, "Vector sum of Sine and Cosine components. "},
    {9, "# Pulses required", 9, "Number of additional pulses required to reach target S/N"},
    {10, " AGC Signal, volts", 10, "Automatic Gain Control voltage"},
    {3, "AttNo used", 3, "Attenuator setting used for last pulse measurement"},
    {4, "Atten Error, db", 4, "Error between optimum pulse height and measured pulse height, in db"},
    {14, "Phase Noise, %", 11, nullptr},
};

// Extra width of the output frame beyond 3195. Whatever stands to the right of that frame adds it
// to its left edge, so both move together when it changes.
constexpr int kGrow = frmSignalProcessor::kOutputGrowth;
// Positions are in twips, 1440 to the inch. Row 7 starts at 240 + 6 * 195 = 1410 and row 8 at 240
// + 8 * 195 = 1800, which leaves the line at 1605 free for lblSoundSpeedError and lblMaxLoopCount.
constexpr int kOutRowTop = 240;
constexpr int kOutRowStep = 195;
constexpr int kOutRowHeight = 195;

// Top of output row r (1..16); a row of its own stands between rows 7 and 8.
constexpr int OutputRowTop(int r) { return kOutRowTop + (r <= 7 ? r - 1 : r) * kOutRowStep; }

// Below the rows, the caption "Scope" and the oscilloscope chart complete the frame.
constexpr int kScopeCaptionTop = OutputRowTop(16) + kOutRowHeight + 30;
// Row 16 starts at 3360, so the caption stands at 3360 + 195 + 30 = 3585 and the chart at 3780.
constexpr int kScopeTop = kScopeCaptionTop + kOutRowHeight;
// Tall enough to read a pulse on; the window grows for it (frmSignalProcessor::configureForm).
constexpr int kScopeHeight = 1500;
// Follows from the rows and the chart: 3780 + 1500 + 60 = 5340. The button rows below start from
// this height, so a taller chart pushes them down without further edits.
constexpr int kOutputFrameHeight = kScopeTop + kScopeHeight + 60;

// Rows of the input frame.
constexpr int kInRowTop = 240;
// Rows count from 0 here, while the output rows count from 1. A combo of 300 leaves 15 free before
// the next row.
constexpr int kInRowStep = 315;
constexpr int InRow(int r) { return kInRowTop + r * kInRowStep; }
constexpr int kComboHeight = 300;
// The last row in use is 13, which starts at 4335; row 14 would start at 4650, so the frame is
// 4710 high.
constexpr int kInputFrameHeight = InRow(14) + 60;
// The gate chart and the status picture stand under the input frame.
constexpr int kGateChartTop = kInputFrameHeight + 60;
// The chart runs from 4770 to 5970, and the status picture follows 60 below it at 6030.
constexpr int kGateChartHeight = 1200;

// Builds the table that buildControls hands to build(). Tops and lefts of controls with a
// container count from that container's corner; the others count from the window's. The names are
// keys: the tool tips, the wiring and the lookups by ctl, button and cmbData depend on their exact
// spelling.
std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c;
  // An index of -1 marks a control that stands alone under its name; 0 and up number the members
  // of a group sharing one name. With no container the control lies on the window itself.
  auto add = [&c](Kind kind, const QString& name, const QString& caption, int left, int top, int width, int height,
                  int index = -1, const QString& container = {}) {
    c.emplace_back(kind, name, caption, left, top, width, height, index, container);
  };

  // Output frame.
  add(Kind::Frame, "Frame1", "Outputs from Signal Processor", 60, 0, 3195 + kGrow, kOutputFrameHeight);
  for (size_t i = 0; i < std::size(kOutputRows); ++i) {
    const OutputRow& row = kOutputRows[i];
    // The array counts from 0 and OutputRowTop from 1.
    const int top = OutputRowTop(int(i) + 1);
    // The estimates' column, the captions and the values, each wider than designed.
    add(Kind::Label, "lblOutputName", row.caption, 660, top, 1860, kOutRowHeight, row.name, "Frame1");
    // The gate error row has no member in the lblOutputData group; its value label is
    // lblGateAlignError, in the same column and of the same size.
    if (row.data >= 0)
      add(Kind::Label, "lblOutputData", "0.0", 2520, top, 975, kOutRowHeight, row.data, "Frame1");
    else
      add(Kind::Label, "lblGateAlignError", "0.0", 2520, top, 975, kOutRowHeight, -1, "Frame1");
  }
  // The estimates use the narrow column left of the captions, from 60 to 630, beside the rows they
  // belong to: noise is row 2 and signal-to-noise row 3.
  add(Kind::Label, "lblEstNoise", " est n", 60, OutputRowTop(2), 570, kOutRowHeight, -1, "Frame1");
  add(Kind::Label, "lblEstSN", " est sn", 60, OutputRowTop(3), 570, kOutRowHeight, -1, "Frame1");
  // Both labels share the free line between rows 7 and 8. One step above row 8 is 1800 - 195 =
  // 1605.
  add(Kind::Label, "lblSoundSpeedError", "", 660, OutputRowTop(8) - kOutRowStep, 1200, kOutRowHeight, -1, "Frame1");
  add(Kind::Label, "lblMaxLoopCount", "", 1920, OutputRowTop(8) - kOutRowStep, 1575, kOutRowHeight, -1, "Frame1");
  add(Kind::Label, "lblScope", "Scope", 60, kScopeCaptionTop, 1200, kOutRowHeight, -1, "Frame1");

  // Buttons below the output frame; the ones pressed from code stay outside the input frame,
  // which a collection disables. The window's small size shows the output frame alone.
  const int rowA = kOutputFrameHeight + 60;
  // Buttons are 330 high on a pitch of 360, in two columns from 60 to 1605 and from 1650 to 3195.
  // Row 0 starts at 5400, just under the output frame.
  auto buttonRow = [&](int row) { return rowA + row * 360; };
  add(Kind::CommandButton, "cmdCollectPoint", "Collect point", 60, buttonRow(0), 1545, 330);
  add(Kind::CommandButton, "Command5", "Close", 1650, buttonRow(0), 1545, 330);
  add(Kind::CommandButton, "cmdGetPointSpec", "Get point spec", 60, buttonRow(1), 1545, 330);
  add(Kind::CommandButton, "cmdSetHardware", "Set hardware", 1650, buttonRow(1), 1545, 330);
  add(Kind::CommandButton, "cmdTest", "Ref QTest", 60, buttonRow(2), 1545, 330);
  add(Kind::CommandButton, "cmdNull", "Null A/D", 1650, buttonRow(2), 1545, 330);
  add(Kind::CommandButton, "cmdNullCVI", "Null CVI", 60, buttonRow(3), 1545, 330);
  add(Kind::CommandButton, "cmdCalGate", "Calibrate", 1650, buttonRow(3), 1545, 330);
  // Stands on row 5 because the three option buttons take the whole of row 4.
  add(Kind::CommandButton, "cmdSPQuickCheck", "SP QTest", 60, buttonRow(5), 1545, 330);
  add(Kind::OptionButton, "optAutoGateAlign", "RG delay", 60, buttonRow(4) + 30, 1035, 255, 0);
  add(Kind::OptionButton, "optAutoGateAlign", "RG width", 1110, buttonRow(4) + 30, 1035, 255, 1);
  add(Kind::OptionButton, "optAutoGateAlign", "CG delay", 2160, buttonRow(4) + 30, 1035, 255, 2);
  // Takes the input frame's left edge and width but is no child of it, so its top is measured from
  // the window.
  add(Kind::PictureBox, "picStatusBar", "", 3330 + kGrow, kGateChartTop + kGateChartHeight + 60, 3255, 600);

  // Input frame.
  add(Kind::Frame, "Frame2", "Inputs to Signal Processor", 3330 + kGrow, 0, 3255, kInputFrameHeight);
  const QString f = "Frame2";
  // Adds one numbered input: a combo cmbData(index) and, when there is a caption, a label
  // lblData(index) set 30 lower to line up with the combo's text. The index is the number by which
  // FillPanelLists and restorePanelSetUp address the field, so it must not change when a field
  // moves on the panel.
  auto field = [&](int index, const QString& caption, int labelLeft, int labelWidth, int comboLeft, int comboWidth,
                   int row) {
    if (!caption.isEmpty()) add(Kind::Label, "lblData", caption, labelLeft, InRow(row) + 30, labelWidth, 255, index, f);
    add(Kind::ComboBox, "cmbData", "", comboLeft, InRow(row), comboWidth, kComboHeight, index, f);
  };
  field(0, "Lo1", 60, 555, 615, 930, 0);
  field(1, "Lo2", 1590, 720, 2310, 870, 0);
  field(2, "Mux", 60, 555, 615, 2565, 1);
  field(3, "Att#", 60, 555, 615, 930, 2);
  field(4, "#Pulses", 1590, 720, 2310, 870, 2);
  field(5, "Period", 60, 555, 615, 930, 3);
  field(6, "TG Width", 1590, 780, 2370, 810, 3);
  add(Kind::Label, "lblGateTiming", "Gate timing", 60, InRow(4) + 30, 1020, 255, -1, f);
  // Fields 7 to 9 share the label "Gate timing", so their captions are empty and the two zeros for
  // the label go unused. The combos end at 1770, 2475 and 3180, each 15 short of the next or level
  // with the scroll bar's right edge.
  field(7, "", 0, 0, 1080, 690, 4);
  field(8, "", 0, 0, 1785, 690, 4);
  field(9, "", 0, 0, 2490, 690, 4);
  field(10, "Agc", 60, 555, 615, 930, 5);
  // Stands out of number order because it shares row 5 with field 10; 11 to 13 are the opto words
  // at the bottom.
  field(14, "fv", 1590, 720, 2310, 870, 5);
  add(Kind::HScrollBar, "hscData", "", 60, InRow(6), 3120, 255, -1, f);
  add(Kind::CheckBox, "chkRefresh", "Auto Set", 60, InRow(7), 1200, 255, -1, f);
  add(Kind::CheckBox, "ChkRandom", "Random", 1320, InRow(7), 1200, 255, -1, f);
  add(Kind::CheckBox, "ChkTransmit", "TG on", 60, InRow(8), 1200, 255, -1, f);
  add(Kind::CheckBox, "chkRGEnable", "RG on", 1320, InRow(8), 1200, 255, -1, f);
  add(Kind::CheckBox, "chkAutoPeriod", "", 2520, InRow(8), 255, 255, -1, f);
  add(Kind::CheckBox, "ChkResetBasis", "", 2880, InRow(8), 255, 255, -1, f);
  add(Kind::ComboBox, "cmbAttSchedule", "", 60, InRow(9), 615, kComboHeight, -1, f);
  add(Kind::ComboBox, "cmbSoundSpeed", "", 735, InRow(9), 1335, kComboHeight, -1, f);
  add(Kind::TextBox, "txtFreqDelay", ".05", 60, InRow(10), 615, kComboHeight, -1, f);
  add(Kind::TextBox, "txtAttDelay", "1", 735, InRow(10), 615, kComboHeight, -1, f);
  add(Kind::TextBox, "txtMinAttNo", "4", 1410, InRow(10), 615, kComboHeight, -1, f);
  add(Kind::CommandButton, "CmdCollectNoPulses", "Collect pulses", 60, InRow(11), 1215, 330, -1, f);
  // The step shows one digit; the time beside it takes the room a date with a two-digit hour needs.
  add(Kind::Label, "lblCollectStep", "", 1290, InRow(11) + 30, 180, 255, -1, f);
  add(Kind::Label, "lblLastMeasurementTime", "collection time", 1500, InRow(11) + 30, 1695, 255, -1, f);
  // Opto output words: captions over the bottom row.
  add(Kind::Label, "lblData", "B0,A0", 615, InRow(12) + 60, 840, 255, 11, f);
  add(Kind::Label, "lblData", "A1,C0", 1470, InRow(12) + 60, 840, 255, 12, f);
  add(Kind::Label, "lblData", "B1", 2325, InRow(12) + 60, 855, 255, 13, f);
  add(Kind::Label, "lblOpto", "Opto", 60, InRow(13) + 30, 555, 255, -1, f);
  // Indexes 11 to 13 pair each combo with the lblData caption of the same number above it.
  add(Kind::ComboBox, "cmbData", "", 615, InRow(13), 840, kComboHeight, 11, f);
  add(Kind::ComboBox, "cmbData", "", 1470, InRow(13), 840, kComboHeight, 12, f);
  add(Kind::ComboBox, "cmbData", "", 2325, InRow(13), 855, kComboHeight, 13, f);

  // The buttons of the extra display, below its charts (frmSignalProcessorGraphs.cpp).
  add(Kind::CommandButton, "Command1", "Histogram", 6735 + kGrow, 5085, 975, 255);
  add(Kind::CommandButton, "Command2", "Polar plot", 7905 + kGrow, 5085, 975, 255);
  add(Kind::CommandButton, "Command3", "Time Plot", 9060 + kGrow, 5070, 855, 255);
  add(Kind::CommandButton, "Command4", "Reset", 10110 + kGrow, 5055, 915, 255);
  return c;
}

// The controls' tool tips.
const std::pair<const char*, const char*> kToolTips[] = {
    {"Frame2", "Frame shows the various setup conditions for collecting data on last set of pulses."},
    {"cmdGetPointSpec", "Sets parameters from global structure pc"},
    {"cmdSetHardware", "Set hardware according to various combo box entries"},
    {"CmdCollectNoPulses", "Collect fixed number of pulses for conditions specified."},
    {"cmbAttSchedule", "Schedule for attenuator settings"},
    {"chkRefresh",
     "If checked, parameter changes made immediately, if unchecked only when pulses actually collected."},
    {"ChkTransmit", "Enable Transmit pulse"},
    {"chkRGEnable", "Enable Receive Gate"},
    {"ChkRandom", "Enable random coding of transmit gate."},
    {"txtFreqDelay", "Wait time after changing freq, sec/Mhz"},
    {"txtAttDelay", "Wait time after changing attenuator setting, in 1/18 sec units"},
    {"lblLastMeasurementTime", "Time last  pulses meaured"},
    {"lblEstNoise", "Alternate S/N esimate from min/max pulse height analysis"},
    {"lblEstSN", "Alternate S/N esimate from min/max pulse height analysis"},
    {"Command1", "Shows 3d histogram of number of measurements in Sine-Cosine coordinates "},
    {"Command2", "Displays Sine and Cosine data in polar coordinates"},
    {"Command3", "Displays amplitude and phase as function of time"},
    {"Command4", "Clears all displayed data "},
};

// The menus. Items whose commands come with the tests and diagnostics are there as designed
// but disabled until those are built.
std::vector<ui::MenuSpec> Menus() {
  // Each entry is a name, a caption and the name of its parent; an entry without a parent is a
  // menu of the top level. Parents are listed before their children, and the order of the entries
  // is the order in the menu. A caption of "-" marks a separator.
  std::vector<ui::MenuSpec> m = {
      {"mnuTest", "&Test"},
      {"mnuTRefChanQuick", "Ref Chan Quick Check", "mnuTest"},
      {"mnuTRefChanContinuous", "Ref Chan Continuous Test", "mnuTest"},
      {"mnuTRefChanTimePlot", "Ref Chan Pulse Response", "mnuTest"},
      {"mnuTSep1", "-", "mnuTest"},
      {"mnuTSPQuick", "Signal Processor + RF Quick Check", "mnuTest"},
      {"mnuTSPContinuous", "Signal Processor + RF Continuous Test", "mnuTest"},
      {"mnuTSPTimePlot", "Signal Processor + RF Pulse Response", "mnuTest"},
      {"mnuTSep2", "-", "mnuTest"},
      {"mnuTSignalProcessorStandaloneTest", "Signal Processor Standalone Test", "mnuTest"},
      {"mnuTSep3", "-", "mnuTest"},
      {"mnuTOscilloscope", "&Oscilloscope Display", "mnuTest"},
      {"mnuTOTrigger", "&Trigger", "mnuTOscilloscope"},
      {"mnuTOTriggerMode", "&Single Sweep Mode", "mnuTOscilloscope"},
      {"mnuTOStop", "Stop", "mnuTOscilloscope"},
      {"mnuTOSetup", "&Setup...", "mnuTOscilloscope"},
      {"mnuTPolarDisplay", "&Extra Display Modes", "mnuTest"},
      {"mnuTSep4", "-", "mnuTest"},
      {"mnuTDiagnostics", "&Diagnostic Tests", "mnuTest"},
      {"mnuTDSetOnlyTxMux", "Set only Transmit Mux", "mnuTDiagnostics"},
      {"mnuTDSetOnlyRcMux", "Set only Receive Mux", "mnuTDiagnostics"},
      {"mnuTDSep1", "-", "mnuTDiagnostics"},
      {"mnuTDRunRFTest", "Run RF Test", "mnuTDiagnostics"},
      {"mnuTDstandardconditions", "Standard test conditions", "mnuTDiagnostics"},
      {"mnuTDRepeatCollectNoPulses", "Repeat Collect # Pulses", "mnuTDiagnostics"},
      {"mnuTDRepeatCollectPoint", "Repeat Collect Point", "mnuTDiagnostics"},
      {"mnuTDDisablePhaseDemod", "Disable Phase Demodulation", "mnuTDiagnostics"},
      {"mnuTDShowAttenControl", "Show AttenControl", "mnuTDiagnostics"},
      {"mnuDReadRAM", "ReadRAM", "mnuTDiagnostics"},
      {"mnuDAGCResponse", "*AGC Response", "mnuTDiagnostics"},
      {"mnuTDSep2", "-", "mnuTDiagnostics"},
      {"MnuTDFreqResponse", "Frequency Response", "mnuTDiagnostics"},
      {"mnuTDWithAGCControl", "With AGC control", "mnuTDiagnostics"},
      {"mnuTDCalculateTransEff", "Calculate transducer efficiency", "mnuTDiagnostics"},
      {"mnuTDSetupTransmTrans", "Setup measurement of transmit transducer", "mnuTDiagnostics"},
      {"mnuTDSetupCVITrans", "Setup measurement of CVI transducer", "mnuTDiagnostics"},
      {"mnuTDSetupRefChan", "Setup measurement of reference channel", "mnuTDiagnostics"},
      {"mnuTDSep3", "-", "mnuTDiagnostics"},
      {"MnuTDSawResponse", "Saw Filter Response", "mnuTDiagnostics"},
      {"MnuTDTimeResponse", "Time Response", "mnuTDiagnostics"},
      {"mnuTDSep4", "-", "mnuTDiagnostics"},
      {"mnuTContinuous", "do * tests below continuously", "mnuTDiagnostics"},
  };
  // The name carries the entry's own index, not its position in the list. buildMenuBar looks up
  // "mnuTDiagnostic(13)", so an entry with index 13 has to stay among them.
  for (const DiagnosticEntry& entry : DiagnosticEntries())
    m.emplace_back(QStringLiteral("mnuTDiagnostic(%1)").arg(entry.index), entry.caption, "mnuTDiagnostics");
  m.emplace_back("mnuTMB", "&Message Boxes", "mnuTest");
  m.emplace_back("mnuTDetails", "View Details", "mnuTest");
  m.emplace_back("mnuTSetSynRes", "Set Synthesiser Resolution", "mnuTest");
  // The caption array needs at least kSynthResolutionItems texts. The same count drives the check
  // marks in buildMenuBar and the wiring in wireTestMenu, so the three stay in step through the
  // constant.
  for (int i = 0; i < kSynthResolutionItems; ++i)
    m.emplace_back(QStringLiteral("mnuTSynRes(%1)").arg(i), kSynthResolutionCaptions[size_t(i)], "mnuTSetSynRes");
  m.emplace_back("mnuTSetSynGain", "Set SynthesiserGain", "mnuTest");
  for (int i = 0; i < kSynthGainItems; ++i)
    m.emplace_back(QStringLiteral("mnuTSynGain(%1)").arg(i), kSynthGainCaptions[size_t(i)], "mnuTSetSynGain");
  m.emplace_back("mnuWriteSignalTimeFile", "&Write signal-time file");
  return m;
}

// Each name must be one that Menus() creates, and each key sequence may appear once: Qt treats a
// shortcut shared by two active actions as ambiguous and triggers neither.
const std::pair<const char*, const char*> kShortcuts[] = {
    {"mnuTRefChanQuick", "Ctrl+Q"},           {"mnuTOTrigger", "Ctrl+O"},
    {"mnuTPolarDisplay", "Ctrl+E"},           {"mnuTDstandardconditions", "Ctrl+X"},
    {"mnuTDRepeatCollectNoPulses", "Ctrl+C"}, {"mnuTDRepeatCollectPoint", "Ctrl+P"},
    {"mnuTDDisablePhaseDemod", "Ctrl+D"},     {"mnuTDShowAttenControl", "Ctrl+N"},
    {"mnuDReadRAM", "Ctrl+R"},                {"mnuDAGCResponse", "Ctrl+A"},
    {"MnuTDFreqResponse", "Ctrl+F"},          {"MnuTDSawResponse", "Ctrl+S"},
    {"MnuTDTimeResponse", "Ctrl+T"},
};

// Items that carry a check mark.
const char* const kCheckItems[] = {
    "mnuTOTriggerMode", "mnuTOStop", "mnuTPolarDisplay", "mnuTRefChanContinuous", "mnuTSPContinuous",
    "mnuTSignalProcessorStandaloneTest", "mnuTDSetOnlyTxMux", "mnuTDSetOnlyRcMux", "mnuTDRepeatCollectNoPulses",
    "mnuTDRepeatCollectPoint", "mnuTDDisablePhaseDemod", "mnuTDWithAGCControl", "mnuTDCalculateTransEff",
    "mnuTContinuous", "mnuTMB", "mnuTDetails", "mnuTDRunRFTest",
};

// The fixed lists of the panel.
QStringList PowersOfTwo() {
  QStringList l;
  // Gives nine entries, 1 to 256, so the entry number is the exponent: entry 5 is 32.
  for (int k = 0; k <= 8; ++k) l << rt::Format(double(1 << k), "####0");
  return l;
}

}  // namespace

// The table goes first: the chart is placed in Frame1, and the tool tips look their controls up by
// name.
void frmSignalProcessor::buildControls() {
  build(Controls());
  // The oscilloscope chart of the output frame: magnitude against the conversion-gate delay,
  // the phase as its overlay; the gate alignment plots on it too.
  auto* scope = new ui::Chart();
  // The chart is made by hand but given a name and a place in Frame1 like the table's controls.
  // Its position counts from that frame's corner, and its width of 3075 + kGrow leaves 60 free on
  // either side.
  adopt("GraScope", scope, "Frame1");
  scope->setLeftTitle("V");
  scope->setRightTitle("deg");
  ui::setTwipsGeometry(scope, 60, kScopeTop, 3075 + kGrow, kScopeHeight);
  // A child of the client area, which owns it; its position is therefore the window's, under
  // Frame2 and as wide as it.
  graGates_ = new GateChart(client());
  graGates_->setObjectName("graGates");
  graGates_->setToolTip("Shows timing of Transmit, Receive and Convert gate");
  ui::setTwipsGeometry(graGates_, 3330 + kGrow, kGateChartTop, 3255, kGateChartHeight);
  // Every name in the table must belong to a control that exists by now. The names follow the
  // spelling in Controls(), where some begin with "Chk" and others with "chk".
  for (const auto& [name, tip] : kToolTips) ctl<QWidget>(name)->setToolTip(tip);
  // Nothing writes the noise estimate: its placeholder would stand alone beside its row.
  ctl<QWidget>("lblEstNoise")->hide();
  for (const OutputRow& row : kOutputRows)
    if (row.tip) lblOutputName(row.name)->setToolTip(row.tip);
}

// Creates the items first, since each later step finds them by name, and then sets shortcuts,
// check marks and the starting state.
void frmSignalProcessor::buildMenuBar() {
  buildMenus(Menus());
  for (const auto& [name, keys] : kShortcuts) menu(name)->setShortcut(QKeySequence(QString::fromLatin1(keys)));
  // Must come before a mark is set: Qt reports an action as checked only if it is checkable.
  for (const char* name : kCheckItems) menu(name)->setCheckable(true);
  for (int i = 0; i < kSynthResolutionItems; ++i) menu(QStringLiteral("mnuTSynRes(%1)").arg(i))->setCheckable(true);
  for (int i = 0; i < kSynthGainItems; ++i) menu(QStringLiteral("mnuTSynGain(%1)").arg(i))->setCheckable(true);
  // Disabled here and hidden further down; the entry still exists, so its number remains taken.
  menu("mnuTDiagnostic(13)")->setEnabled(false);
  // Design-time state.
  menu("mnuTOTriggerMode")->setChecked(true);
  menu("mnuTOStop")->setVisible(false);
  menu("mnuTDiagnostic(13)")->setVisible(false);
  // The last resolution item is hidden, not left out: it still counts in kSynthResolutionItems and
  // is wired like the others.
  menu(QStringLiteral("mnuTSynRes(%1)").arg(kSynthResolutionItems - 1))->setVisible(false);
}

// Fills the combos and picks their starting entries. To be run once, after buildControls: the
// items are appended, so a second run would double every list here except that of cmbData(3),
// which is cleared first.
void frmSignalProcessor::FillPanelLists() {
  const QString proc = QStringLiteral(".Form_Load");
  // Entries count from 0, and -1 fills the list without choosing one. For Lo1, entry 13 is
  // "150.5"; for Lo2, entry 10 is "140.0". Inserting a value ahead of the chosen one shifts the
  // starting value unless the number is changed too.
  auto fill = [&](QComboBox* box, const QStringList& items, int entry) {
    Step(kSpObjectName, proc, [&] {
      box->addItems(items);
      if (entry >= 0) selectEntry(box, entry);
    });
  };
  fill(cmbData(0),
       {"141.0", "141.9", "142.0", "142.1", "142.3", "142.4", "143.0", "144.0", "145.0", "146.0", "147.0", "148.0",
        "149.0", "150.5", "160.5", "170.5", "180.5", "190.5", "200.5", "210.5", "220.5", "230.5", "239.5"},
       13);
  fill(cmbData(1),
       {"138.0", "138.3", "138.5", "139.0", "139.4", "139.5", "139.6", "139.7", "139.8", "139.9", "140.0",
        "140.1", "140.2", "140.3", "140.4", "140.5", "140.6", "141.0", "141.5", "141.7", "142.0"},
       10);
  {
    const std::pair<int16_t, const char*> mux[] = {
        {MuxCode::Reference, " - Reference"}, {MuxCode::Acoustic, " - Acoustic"}, {MuxCode::CVI, " - CVI"},
        {MuxCode::Conduct, " - Conduct "},    {MuxCode::Impedance, " - Impedance"}, {MuxCode::Reverse, " - Reverse"},
        {MuxCode::Forward, " - Forward"},     {MuxCode::CVP, " - CVP"},             {MuxCode::CVI_ACO, " - CVI_ACO"}};
    QStringList items;
    // The cast keeps a code with its top bit set at four digits: -32768 becomes "&H8000". Without
    // it the sign would be extended and the text would grow longer.
    for (const auto& [code, name] : mux) items << "&H" + QString::number(uint16_t(code), 16).toUpper() + name;
    fill(cmbData(2), items, 0);
  }
  // These texts carry thousands separators, so whatever reads the field must accept "1,600". Entry
  // 3 is "800".
  fill(cmbData(4),
       {"100", "200", "400", "800", "1,600", "3,200", "6,400", "12,800", "25,600", "51,200", "100,000", "200,000",
        "400,000", "800,000", "1,600,000", "3,200,000"},
       3);
  fill(cmbData(5), {"100", "200", "300", "400", "500", "1000"}, 4);
  // The four gate fields take their list side by side, one power of two at a time.
  Step(kSpObjectName, proc, [&] {
    // The whole fill is one Step, and each field receives 1 first and 256 last.
    for (const QString& p : PowersOfTwo())
      for (int k = 6; k <= 9; ++k) cmbData(k)->addItem(p);
  });
  // With powers of two the starting values are 32 for field 6, 2 for field 7 and 64 for field 8.
  Step(kSpObjectName, proc, [&] { selectEntry(cmbData(6), 5); });
  Step(kSpObjectName, proc, [&] { selectEntry(cmbData(7), 1); });
  Step(kSpObjectName, proc, [&] { selectEntry(cmbData(8), 6); });
  // 88 is no power of two and so has no entry to select; it is set as text.
  Step(kSpObjectName, proc, [&] { setPanelText(9, "88"); });
  fill(cmbData(10), {"Manual", "Auto", "Hold"}, 0);
  {
    QStringList items;
    for (int n = 1; n <= 18; ++n) items << rt::StrInt(n);
    // Numbers start at 1 and entries at 0, so entry 6 shows "7".
    fill(cmbData(14), items, 6);
  }
  const QStringList opto = {"0000", "0001", "0002", "0004", "0008", "0010", "0020", "0040", "0080",
                            "0100", "0200", "0400", "0800", "1000", "2000", "4000", "8000", "FFFF"};
  // The three opto words share one list: no bit, each of the 16 bits alone, and all bits. They
  // start at "0000".
  for (int k = 11; k <= 13; ++k) fill(cmbData(k), opto, 0);
  fill(ctl<QComboBox>("cmbSoundSpeed"), {"Off", "Fix Ref", "Mea Acous", "Fix Acous"}, 2);
  // Emptied first because fill only appends. Entry 5 of the new list is "6".
  Step(kSpObjectName, proc, [&] { cmbData(3)->clear(); });
  {
    QStringList items;
    for (int n = 1; n <= 13; ++n) items << QString::number(n);
    fill(cmbData(3), items, 5);
  }
  fill(ctl<QComboBox>("cmbAttSchedule"), {"1", "2", "3", "4"}, -1);
}
