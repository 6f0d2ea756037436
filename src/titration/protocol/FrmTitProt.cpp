/*
 * Builds the titration protocol editor, fills it from a stored protocol string and, on OK, checks
 * the entries and writes them back as one string. Form_Load splits slot 4 of ProtocolStrings into
 * numbered fields and spreads them over the boxes; cmdOK_Click gathers the same numbered fields
 * and stores them in the slot that Tag names, 3 or 4. The field numbers in these two methods must
 * therefore agree. TitProtEditor wraps the window for other code and replaces it once it has been
 * unloaded. DataViewTitProt keeps one shared editor, which HandOverTitrationProtocol shows after
 * filling slot 4.
 */
#include "titration/protocol/FrmTitProt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/NumericHelpers.h"
#include "core/OptionBits.h"
#include "platform/Chart.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "protocol/ExperimentDesign.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RunState.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/protocol/ProtocolCheck.h"
#include "titration/protocol/ProtocolEditing.h"
#include "titration/protocol/TitrationProtocol.h"
#include "state/run/RunConsoleView.h"

using ui::Kind;

namespace {

const QString kWindow = QStringLiteral("FrmTitProt");

std::vector<ui::ControlSpec> Controls() {
  // Each entry gives kind, name, caption, left, top, width and height in twips, then an optional
  // array index and the containing frame. An index of -1 marks a control that is not part of an
  // array.
  std::vector<ui::ControlSpec> c = {
      {Kind::Frame, "Frame1", "Path", 60, 0, 2400, 4500},
      {Kind::DropDownList, "cmbType", "", 120, 240, 2160, 315, -1, "Frame1"},
      {Kind::CheckBox, "chkUserDefinedSched", "User defined sched", 120, 3120, 2160, 255, -1, "Frame1"},
      {Kind::CommandButton, "cmdOK", "OK", 1200, 4080, 1080, 345, -1, "Frame1"},
      {Kind::Frame, "FraReagent", "Specified Reagents", 2500, 0, 2540, 1380},
      {Kind::Frame, "Frame2", "Equilibrium criteria", 2500, 1440, 2540, 1800},
      {Kind::Frame, "fraConstraints", "Constraints", 2500, 3300, 2580, 3420},
  };
  const char* pathRows[][3] = {{"lblMin", "Min", "cmbMin"},          {"lblMax", "Max", "CmbMax"},
                               {"lblPoints", "Points", "CmbPoints"}, {"lblSweeps", "Sweeps", "CmbSweeps"},
                               {"lblScale", "Scale", "cmbScale"},    {"lblIniDir", "Ini Dir", "cmbIniDir"},
                               {"lblIniPoint", "Ini point", "cmbIniPoint"},
                               {"lblFinPoint", "Fin point", "cmbFinPoint"}};
  // Eight rows of 315 twips starting at 600 put the last box at 2805 to 3105, just above the
  // schedule check box at 3120. Another row would overlap it.
  int top = 600;
  for (auto& r : pathRows) {
    c.push_back({Kind::Label, r[0], r[1], 120, top + 30, 900, 255, -1, "Frame1"});
    c.push_back({Kind::ComboBox, r[2], "", 1080, top, 1200, 300, -1, "Frame1"});
    top += 315;
  }
  // Index 0 is reagent A and 1 is reagent B in all five arrays; loading, storing and the tool tips
  // rely on that.
  for (int i = 0; i < 2; ++i) {
    const int y = 240 + 555 * i;
    c.push_back({Kind::CheckBox, "chkReagent", i == 0 ? "A" : "B", 120, y, 600, 255, i, "FraReagent"});
    c.push_back({Kind::Label, "lblReagentType", "", 720, y, 720, 255, i, "FraReagent"});
    c.push_back({Kind::Label, "lblReagentName", "", 1440, y, 1020, 255, i, "FraReagent"});
    c.push_back({Kind::Label, "lblBuretWith", "not found", 720, y + 270, 1140, 255, i, "FraReagent"});
    c.push_back({Kind::TextBox, "txtReagentViscosity", "", 1920, y + 255, 540, 285, i, "FraReagent"});
  }
  const char* criteria[][2] = {{"Tolerance", "cmbTolerance"}, {"Drift,  pH/s", "cmbDrift"},
                               {"pH/s/s", "cmbCurvature"},    {"Min  Eq, s", "cmbMinEqTime"},
                               {"Max Eq, s", "cmbMaxEqTime"}};
  for (int i = 0; i < 5; ++i) {
    // The lblDetail array runs across two frames: 1 to 5 are the criteria here, 6 to 16 the
    // constraints below. An added criterion would collide with index 6 unless the constraints'
    // offset moves too.
    c.push_back({Kind::Label, "lblDetail", criteria[i][0], 120, 270 + 300 * i, 1200, 255, i + 1, "Frame2"});
    c.push_back({Kind::ComboBox, criteria[i][1], "", 1380, 240 + 300 * i, 1080, 300, -1, "Frame2"});
  }
  const char* constraints[][2] = {{"Min Meq", "cmbMinMeq"},          {"Max Meq", "cmbMaxMeq"},
                                  {"Max Reag. vol, ml", "cmbMaxReagent"}, {"Max add rate, ul/s", "cmbMaxAddRate"},
                                  {"Max Reag. A", "cmbMaxReagentA"},  {"Max Reag. B", "cmbMaxReagentB"},
                                  {"Speed factor", "cmbSpeedFactor"}, {"Max zp step", "cmbMaxZPStep"},
                                  {"Max \u03bb", "cmbMaxConductivity"}, {"Min \u03b6", "cmbMinZP"},
                                  {"Max \u03b6", "cmbMaxZP"}};
  for (int i = 0; i < 11; ++i) {
    c.push_back({Kind::Label, "lblDetail", constraints[i][0], 120, 270 + 285 * i, 1320, 255, i + 6,
                 "fraConstraints"});
    c.push_back({Kind::ComboBox, constraints[i][1], "", 1500, 240 + 285 * i, 960, 285, -1, "fraConstraints"});
  }
  return c;
}

// Needs every named control to exist already, including "Graph1", which Controls() does not list
// and the constructor adds by itself.
void SetToolTips(ui::Form& w) {
  const char* tips[][2] = {
      {"Frame1", "This frame defines the sequence of test conditions used for making measurements"},
      {"cmbType", "Select type of titration experiment from list."},
      {"cmbMin", "Select minimum value of  parameter being controlled (e.g  pH, ml, time, etc.)."},
      {"CmbMax", "Select maximum value of  parameter being controlled (e.g  pH, ml, time, etc.)."},
      {"CmbPoints", "Select number of points for which you want to make measurement."},
      {"CmbSweeps", "For pH ramp you can specify repeated sweeps over pH range"},
      {"cmbScale", "Select either linear or log scale for changing control parameter."},
      {"cmbIniDir", "For pH ramp select whether pH should initially increase or decrease."},
      {"cmbIniPoint", "If making more than one pH ramp sweep, you can select a starting pH."},
      {"cmbFinPoint", "If making more than two pH ramp sweeps, you can select an ending  pH."},
      {"chkUserDefinedSched", "Check to define individually each ml setpoint"},
      {"Graph1", "This graph will depict the time sequence of the setpoints defined by the current titration protocol."},
      {"cmdOK", "Click OK button to save titration protocol you have defined."},
      {"Frame2", "Before making a measurement, the pH must be at the setpoint within a defined tolerance AND the pH "
                 "must be stable."},
      {"cmbTolerance", "pH must be at setpoint within this tolerance AND the pH must be stable before the next "
                       "measurement starts. Four stability requirements described below."},
      {"cmbDrift", "To be judged stable, the rate of change of pH must be less than this drift value."},
      {"cmbCurvature", "In addition, to be judged stable the second derivative of pH must be less than this amount."},
      {"cmbMinEqTime", "Sample is never judged stable till this Minimum Equilibration time has elapsed, even if the "
                       "above criteria are met. This allows time for mixing and pH probe response."},
      {"cmbMaxEqTime", "Sample is always judged  stable after this Maximum Equilibration Time has elapsed after "
                       "reagent addition, even if the other stability criteria are not met."},
      {"cmbMinMeq", "The titration program will never add so much base as to exceed this minimum meq limit."},
      {"cmbMaxMeq", "The titration program will never add so much acid as to exceed this maximum meq limit."},
      {"cmbMaxReagent", "Titration program will never add more total reagent to the sample than defined here. This "
                        "can be used to insure that the sample will not overflow container."},
      {"cmbMaxZPStep", "Titration program is allowed to skip some specified setpoints if step size in zp does not "
                       "exceed this value."},
      {"FraReagent", "This frame defines the reagents that are needed for the experiment and shows buret location if "
                     "available."},
  };
  for (auto& t : tips) w.ctl<QWidget>(t[0])->setToolTip(t[1]);
  // Index 9 is the fourth constraint, "Max add rate, ul/s", because the constraints start at 6.
  // Reordering them moves this tip to another label.
  w.ctl<QWidget>("lblDetail", 9)->setToolTip("Titration procedure will never add reagent at a rate exceeding this limit");
  const char* pairs[][3] = {
      {"lblReagentType", "Type of titrant used for Reagent A", "Type of titrant used for Reagent B"},
      {"lblReagentName", "Name of reagent A needed for this experiment protocol",
       "Name of reagent B needed for this experiment protocol"},
      {"lblBuretWith", "Buret where Reagent A is found", "Burette where Reagent B is found"}};
  // Column 0 is the control name, so the tip for index i stands in column 1 + i.
  for (auto& p : pairs)
    for (int i = 0; i < 2; ++i) w.ctl<QWidget>(p[0], i)->setToolTip(p[1 + i]);
}


// The entries offered by one box. For the editable boxes they are suggestions, and a protocol may
// hold other values.
struct ValueList {
  const char* box;
  QStringList entries;
};
const std::vector<ValueList>& ValueLists() {
  // The order of entries matters where code selects by index: the cmbType list must match the type
  // names in Form_Load and the constants kNone and kTime, and cmbScale and cmbIniDir are set by
  // index 0 or 1. chooseType and choosePoints also pass indexes into these lists.
  static const std::vector<ValueList> lists = {
      {"cmbType", {"None", "pH Stat", "pH ramp", "ml", "meq", "time"}},
      {"CmbPoints", {"1", "2", "3", "5", "7", "11", "20", "50", "100", "200", "500"}},
      {"CmbSweeps", {"1", "2", "3", "5", "10", "20", "50"}},
      {"cmbScale", {"Lin", "Log"}},
      {"cmbIniDir", {"Incr", "Decr"}},
      {"cmbTolerance", {"1.0", "0.5", "0.25", "0.1", "0.05"}},
      {"cmbDrift", {"0.1", "0.05", "0.02", "0.01", "0.005", "0.002", "0.001", "0.0005", "0.0002"}},
      {"cmbCurvature", {"0.1", "0.05", "0.02", "0.01", "0.005", "0.002", "0.001"}},
      {"cmbMinEqTime", {"0", "15", "20", "30", "45", "60", "120", "180", "600"}},
      {"cmbMaxEqTime", {"15", "30", "45", "60", "120", "180", "240", "300", "600", "1200", "3600"}},
      {"cmbSpeedFactor", {"1", "2", "5", "10", "20"}},
      {"cmbMinMeq", {"-1", "-3", "-10", "-30", "-100", "-300"}},
      {"cmbMaxMeq", {"1", "3", "10", "30", "100", "300"}},
      {"cmbMaxReagent", {"5", "10", "20", "30", "40", "50", "100", "200", "300"}},
      {"cmbMaxAddRate", {"0.1", "0.2", "0.5", "1", "2", "5", "10", "20", "50", "100"}},
      {"cmbMaxZPStep", {"0", "1", "2", "3", "4", "5", "10"}},
  };
  return lists;
}

// The boxes whose texts become fields, with the name the operator reads beside each.
struct FieldBox {
  const char* box;
  const char* shownAs;
};
const FieldBox kFieldBoxes[] = {
    {"cmbMin", "Min"},           {"CmbMax", "Max"},
    {"CmbPoints", "Points"},     {"CmbSweeps", "Sweeps"},
    {"cmbTolerance", "Tolerance"}, {"cmbDrift", "Drift"},
    {"cmbMinMeq", "Min Meq"},    {"cmbMaxMeq", "Max Meq"},
    {"cmbMaxReagentA", "Max Reag. A"}, {"cmbMaxReagentB", "Max Reag. B"},
    {"cmbMaxReagent", "Max Reag. vol, ml"}, {"cmbMaxConductivity", "Max conductivity"},
    {"cmbMinZP", "Min zeta potential"}, {"cmbCurvature", "pH/s/s"},
    {"cmbMinEqTime", "Min Eq, s"}, {"cmbMaxEqTime", "Max Eq, s"},
    {"cmbSpeedFactor", "Speed factor"}, {"cmbMaxZPStep", "Max zp step"},
    {"cmbMaxAddRate", "Max add rate, ul/s"},
};

}  // namespace

FrmTitProt::FrmTitProt() : Form(kWindow) {
  setCaption("Experiment Protocol");
  buildMenus({{"mnuView", "&View"}, {"mnuVDetails", "Details", "mnuView"}});
  build(Controls());
  auto* chart = new ui::Chart;
  chart->setNumSets(1);
  // The chart goes inside Frame1, so build() must have created the frame first. SetToolTips in
  // turn looks the chart up by name and has to follow.
  adopt("Graph1", chart, "Frame1");
  ui::setTwipsGeometry(chart, 120, 3420, 2160, 600);
  SetToolTips(*this);
  setTwipsGeometry(0, 0, 5100, 4830);
  wire();
}

QComboBox* FrmTitProt::box(const char* name) const { return ctl<QComboBox>(name); }
QCheckBox* FrmTitProt::chkReagent(int i) const { return ctl<QCheckBox>("chkReagent", i); }
// A negative index means a single label; 0 and up picks a member of a control array.
QLabel* FrmTitProt::label(const char* name, int index) const {
  return index < 0 ? ctl<QLabel>(name) : ctl<QLabel>(name, index);
}
ui::Chart* FrmTitProt::Graph1() const { return ctl<ui::Chart>("Graph1"); }
int FrmTitProt::typeIndex() const { return box("cmbType")->currentIndex(); }
// Sets the edit line rather than the selection, so a stored value missing from the list still
// shows. That suits editable boxes only, which is why cmbType is set by index.
void FrmTitProt::setText(const char* name, const QString& text) { box(name)->setEditText(text); }

// Shows the protocol of slot 4 in the window. The lists are filled first, then the type, then the
// remaining fields, and the reagent check comes last. Each piece of work is handed to Step with
// the window and procedure name, so values shared between steps, such as f, are declared outside
// them.
void FrmTitProt::Form_Load() {
  const QString proc = QStringLiteral("Form_Load");
  const auto step = [&](const std::function<void()>& s) { Step(kWindow, proc, s); };
  titration::ProtocolFields f;
  step([] { gSubtask.clear(); });
  // Qt gives the position in pixels and the call takes twips, at 15 to a pixel: a window at 100
  // pixels stays at 1500 twips. Only the size is reset.
  step([&] { setTwipsGeometry(x() * 15, y() * 15, 5100, 4830); });
  step([&] { ui::setTwipsWidth(ctl<QWidget>("fraConstraints"), 2580); });
  // The constraints lie below the window's edge until the Details view makes it tall.
  step([&] { ctl<QWidget>("fraConstraints")->hide(); });
  // Clearing first keeps a second load from doubling the entries. This has to precede the fields,
  // since adding to an empty combo box selects its first entry and would replace a text already
  // set.
  for (const ValueList& list : ValueLists())
    step([&] {
      box(list.box)->clear();
      box(list.box)->addItems(list.entries);
    });
  // Loading reads slot 4 whatever Tag holds; Tag decides only where OK stores.
  // TitProtEditor::setTag sets it after the window has loaded.
  step([&] { f = titration::SplitProtocol(ProtocolStrings(4)); });
  // Raises one error for each character counted past the last field, each inside a step of its
  // own.
  for (int i = 0; i < f.charsPastEnd; ++i)
    step([] { rt::Raise(rt::ErrSubscript, QStringLiteral("A titration protocol has no field 53")); });
  step([&] {
    static const QStringList types = {"None", "pH Stat", "pH ramp", "ml", "meq", "time"};
    // The match is exact, and its position doubles as the index in cmbType. An unknown name gives
    // -1 and leaves the selection as the list filling left it.
    const int type = int(types.indexOf(f(1)));
    // Only a "time" protocol touches the Details mark: a maximum of 30 checks it, and 20 or less
    // clears it.
    if (type == titration::kTime) menu("mnuVDetails")->setChecked(rt::Val(f(3)) > 20);
    if (type >= 0) box("cmbType")->setCurrentIndex(type);
  });
  step([&] { setText("cmbMin", f(2)); });
  step([&] { setText("CmbMax", f(3)); });
  step([&] { setText("CmbPoints", f(4)); });
  step([&] { Graph1()->setVisible(rt::Val(box("CmbPoints")->currentText()) >= 2); });
  step([&] { setText("CmbSweeps", f(5)); });
  step([&] { CalcTargetPoints(); });
  // Anything but an exact "Lin" selects the second entry, "Log", even a blank field. The direction
  // below works the same way with "Incr" and "Decr".
  step([&] { box("cmbScale")->setCurrentIndex(f(6) == QLatin1String("Lin") ? 0 : 1); });
  step([&] { box("cmbIniDir")->setCurrentIndex(f(7) == QLatin1String("Incr") ? 0 : 1); });
  // The field counts points from 1 and the box from 0, so "3" selects index 2. A value of 0
  // becomes -1, which is no selection, and cmdOK_Click stores no selection as a blank field.
  step([&] { box("cmbIniPoint")->setCurrentIndex(int(rt::Fix(rt::Val(f(8)))) - 1); });
  step([&] { box("cmbFinPoint")->setCurrentIndex(int(rt::Fix(rt::Val(f(9)))) - 1); });
  step([&] { setText("cmbTolerance", f(10)); });
  step([&] { setText("cmbDrift", f(11)); });
  // Each reagent's type and name lie apart in the protocol: A uses fields 12 and 26, B uses 13 and
  // 27.
  step([&] { label("lblReagentType", 0)->setText(f(12)); });
  step([&] { label("lblReagentName", 0)->setText(f(26)); });
  step([&] { label("lblReagentType", 1)->setText(f(13)); });
  step([&] { label("lblReagentName", 1)->setText(f(27)); });
  const std::pair<const char*, int> texts[] = {{"cmbMinMeq", 14},          {"cmbMaxMeq", 15},    {"cmbMaxReagentA", 16},
                                               {"cmbMaxReagentB", 17},     {"cmbMaxReagent", 18}, {"cmbMaxConductivity", 19},
                                               {"cmbMinZP", 20},           {"cmbCurvature", 21}, {"cmbMinEqTime", 22},
                                               {"cmbMaxEqTime", 23}};
  for (auto& [name, field] : texts) step([&] { setText(name, f(field)); });
  step([&] {
    // The field adds 1 for reagent A and 2 for B, so 3 checks both. Other values leave the boxes
    // unchanged.
    switch (int(rt::Val(f(25)))) {
      case 0: chkReagent(0)->setChecked(false), chkReagent(1)->setChecked(false); break;
      case 1: chkReagent(0)->setChecked(true), chkReagent(1)->setChecked(false); break;
      case 2: chkReagent(0)->setChecked(false), chkReagent(1)->setChecked(true); break;
      case 3: chkReagent(0)->setChecked(true), chkReagent(1)->setChecked(true); break;
      default: break;
    }
  });
  step([&] { setText("cmbMaxZPStep", f(28)); });
  step([&] { ctl<QCheckBox>("chkUserDefinedSched")->setChecked(rt::Val(f(29)) == 1); });
  step([&] { Graph1()->setThisSet(1); });
  // A user schedule's points live in the chart while the window is open: they are read from field
  // 30 onward here, and cmdOK_Click takes them back from the chart, not from a box.
  if (ctl<QCheckBox>("chkUserDefinedSched")->isChecked()) {
    int n = 0;
    step([&] { n = titration::WholeOfText(box("CmbPoints")->currentText()); });
    for (int i = 1; i <= n; ++i)
      step([&] {
        const double value = rt::Val(f(29 + i));
        // The chart grows one point at a time, before the point is made current and given its
        // value.
        if (Graph1()->NumPoints() < i) Graph1()->setNumPoints(i);
        Graph1()->setThisPoint(i);
        Graph1()->setGraphData(value);
      });
  }
  step([&] { Graph1()->setDrawMode(2); });
  step([&] { setText("cmbMaxAddRate", f(52)); });
  // Comes last, when the reagent labels and check boxes already hold the protocol's values.
  step([&] { checkReagents(); });
}

// Reports the first text or count the protocol string cannot hold and returns true; later problems
// wait for the next OK. Nothing is changed here, so the caller can simply return and leave the
// window open for the correction.
bool FrmTitProt::refusesToStore() {
  // The fields are joined with commas, so a comma in one text would shift every field after it.
  for (const FieldBox& b : kFieldBoxes)
    if (box(b.box)->currentText().contains(QLatin1Char(','))) {
      prompts::MsgBox(QStringLiteral("The box \"%1\" holds a comma, which the protocol cannot store. Remove it and "
                                     "press OK again.")
                          .arg(b.shownAs));
      return true;
    }
  // The reagent labels come from the burette window whatever the type, so even a "time"
  // protocol would carry a comma typed there into its fields.
  for (const char* name : {"lblReagentType", "lblReagentName"})
    for (int i = 0; i < 2; ++i)
      if (const QString text = label(name, i)->text(); text.contains(QLatin1Char(','))) {
        prompts::MsgBox(QStringLiteral("The reagent \"%1\" holds a comma, which the protocol cannot store. Rename it "
                                       "in the burette window and choose the type again.")
                            .arg(text));
        return true;
      }
  // The half sets the limit at 21.5, so a typed "21.4" passes and "22" is refused. In the message
  // one arg call fills both %1 places.
  if (ctl<QCheckBox>("chkUserDefinedSched")->isChecked() &&
      rt::Val(box("CmbPoints")->currentText()) > titration::kUserSetPointFields + 0.5) {
    prompts::MsgBox(QStringLiteral("A user defined schedule holds at most %1 points. Choose %1 points or fewer and "
                                   "press OK again.")
                        .arg(titration::kUserSetPointFields));
    return true;
  }
  return false;
}

// Runs in stages, and the early ones can end it with the editor still open: the reagent check, the
// texts that cannot be stored, the burettes, and then the check of the composed protocol. Only
// after these is the slot written, the remaining time estimated, the design frame given back and
// the window unloaded.
void FrmTitProt::cmdOK_Click() {
  const QString proc = QStringLiteral("cmdOK_Click");
  const auto step = [&](const std::function<void()>& s) { Step(kWindow, proc, s); };
  // A return inside a step leaves only that lambda, so this flag carries the decision to stop out
  // to the handler.
  bool stop = false;
  step([&] {
    gSubtask = "Check reagents";
    const int r = checkReagents();
    if (auto caption = titration::ReagentCaption(r)) ctl<QGroupBox>("FraReagent")->setTitle(*caption);
    stop = titration::ReagentResultStops(r);
  });
  if (stop) return;
  // Texts the protocol cannot hold are refused before any burette is touched or anything written.
  if (refusesToStore()) return;
  // Read once, before the burette stage. Cancel there switches the box to "None" but also ends the
  // handler, so this copy cannot go stale.
  const QString type = box("cmbType")->currentText();
  if (type == QLatin1String("pH ramp") || type == QLatin1String("pH Stat") || type == QLatin1String("ml")) {
    step([&] {
      gSubtask = "Initialize burettes";
      FrmBurettes& b = ui::Forms::get<FrmBurettes>();
      const int16_t s1 = gComponentStatus[ComponentIndex::Burette1], s2 = gComponentStatus[ComponentIndex::Burette2];
      // A Tag of "1" on a burette frame marks that burette as required. The prompt appears only if
      // a required burette has a status below 3; a burette that is not required does not cause it.
      const bool need1 = b.ctl<QWidget>("Frame", 0)->property("Tag").toString() == QLatin1String("1");
      const bool need2 = b.ctl<QWidget>("Frame", 1)->property("Tag").toString() == QLatin1String("1");
      // Leaves the step alone with stop still false, so storing goes on without a prompt.
      if (!((need1 && s1 < 3) || (need2 && s2 < 3))) return;
      const QString text = QStringLiteral(
          "One or more required Burettes were not initialized during startup.\r\n\r\n"
          "You must initialize burettes before starting a titration.\r\n"
          "If your sample is not yet loaded, click OK to initialize now.\r\n\r\n"
          "If your sample is already installed, click Cancel.\r\n\r\n"
          "If you still want to do a titration on this sample, retrieve sample,\r\n"
          "fill sensor with water, initialize burette, and then redefine your titration protocol.");
      if (prompts::MsgBox(text, prompts::OKCancel | prompts::Critical, "Burette not initialized") == prompts::OK) {
        // A burette with a status below 1 is passed over even after OK. The second status is read
        // after the first burette's initialization has been pressed.
        if (gComponentStatus[ComponentIndex::Burette1] >= 1) PressBuretteInitialize(0);
        if (gComponentStatus[ComponentIndex::Burette2] >= 1) PressBuretteInitialize(1);
      } else {
        box("cmbType")->setCurrentIndex(titration::kNone);
        stop = true;
      }
    });
    if (stop) return;
  }
  step([] { gSubtask = "Create protocol string"; });
  titration::ProtocolFields f;
  // Field numbers with their boxes, whose texts are copied as they stand. Fields 8 and 9 are
  // handled apart because they store a position, not the text shown.
  const std::pair<int, const char*> boxes[] = {
      {2, "cmbMin"},         {3, "CmbMax"},         {4, "CmbPoints"},    {5, "CmbSweeps"},      {6, "cmbScale"},
      {7, "cmbIniDir"},      {10, "cmbTolerance"},  {11, "cmbDrift"},    {14, "cmbMinMeq"},     {15, "cmbMaxMeq"},
      {16, "cmbMaxReagentA"}, {17, "cmbMaxReagentB"}, {18, "cmbMaxReagent"}, {19, "cmbMaxConductivity"},
      {20, "cmbMinZP"},      {21, "cmbCurvature"},  {22, "cmbMinEqTime"}, {23, "cmbMaxEqTime"},
      {24, "cmbSpeedFactor"}, {28, "cmbMaxZPStep"},  {52, "cmbMaxAddRate"}};
  step([&] { f(1) = type; });
  for (auto& [field, name] : boxes) step([&] { f(field) = box(name)->currentText(); });
  for (auto [field, name] : {std::pair{8, "cmbIniPoint"}, std::pair{9, "cmbFinPoint"}})
    step([&] {
      const int at = box(name)->currentIndex();
      // The reverse of loading: index 2 is stored as "3", and no selection as a blank.
      f(field) = at < 0 ? QString() : QString::number(at + 1);
    });
  step([&] { f(12) = label("lblReagentType", 0)->text(); });
  step([&] { f(13) = label("lblReagentType", 1)->text(); });
  step([&] { f(26) = label("lblReagentName", 0)->text(); });
  step([&] { f(27) = label("lblReagentName", 1)->text(); });
  step([&] {
    // A alone gives " 1", B alone " 2", both " 3". The blank in front does not matter to
    // Form_Load, which reads the field as a number.
    const int used = (chkReagent(0)->isChecked() ? 1 : 0) + (chkReagent(1)->isChecked() ? 2 : 0);
    f(25) = QStringLiteral(" %1").arg(used);
  });
  const bool user = ctl<QCheckBox>("chkUserDefinedSched")->isChecked();
  step([&] { f(29) = user ? "1" : "0"; });
  step([&] { Graph1()->setThisSet(1); });
  if (user) {
    int n = 0;
    step([&] { n = titration::WholeOfText(box("CmbPoints")->currentText()); });
    // The first point goes to field 30 and the 21st to field 50. One more would land on field 51,
    // which the next step overwrites with the point count.
    for (int i = 1; i <= n; ++i) step([&] { f(29 + i) = rt::CStr(Graph1()->pointValue(1, i)); });
  }
  // Must precede the time estimate, which takes its number of points from this field.
  step([&] { f(51) = titration::PointCountField(type, Graph1()->NumPoints(), box("CmbPoints")->currentText()); });
  step([&] {
    // Passes the rate to the burette window on every OK that gets this far, before it is known
    // whether the protocol will be stored.
    ui::Forms::get<FrmBurettes>().ctl<QLineEdit>("txtMaxAddRate")->setText(box("cmbMaxAddRate")->currentText());
  });
  // The data view's editor has no slot of its own: it shows a stored protocol and stores none.
  bool stored = false;
  int slot = 0;
  // A protocol the run would refuse is not stored: the editor stays open on it. "meq", a
  // type of the editor's list without a layout of its own, is stored as composed and refused
  // by the run's start.
  if ((Tag == QLatin1String("3") || Tag == QLatin1String("4")) &&
      titration::TypeOf(type) != titration::TitrationType::Meq) {
    std::optional<QString> problem;
    // Tests the composed string, exactly as it would be stored, against the reagents installed
    // now. On a problem the return below comes before the slot is written, so its old protocol
    // stays.
    step([&] { problem = InstalledProtocolProblem(titration::ComposeProtocol(f)); });
    if (problem) {
      prompts::MsgBox(*problem, prompts::OKOnly | prompts::Exclamation);
      return;
    }
  }
  step([&] {
    if (Tag != QLatin1String("3") && Tag != QLatin1String("4")) return;
    slot = Tag.toInt();
    ProtocolStrings(slot) = titration::ComposeProtocol(f);
    // Set after the assignment, so the display and the estimate below run only when the slot was
    // really written.
    stored = true;
  });
  if (stored) {
    step([&] { design::ShowDimensionProtocol(slot, ProtocolStrings(slot)); });
    // Combines the measured sample properties with the entries just stored. The result is kept in
    // SecondsLeft, which the next step shows in the status bar, so the two must stay in this
    // order.
    step([&] {
      gSubtask = "Compute ExperimentTimeLeft";
      titration::EstimateInput e;
      const design::MeasuredProperties measured = design::Measured(true);
      e.attenuation = measured.attenuation;
      e.conductivity = measured.conductivity;
      e.cvi = measured.cvi;
      e.impedance = measured.impedance;
      e.rta = console::RunTimeAnalysisMarked();
      e.minEqTime = rt::Val(box("cmbMinEqTime")->currentText());
      e.pointCount = rt::Val(f(51));
      e.timeType = type == QLatin1String("time");
      e.maxValue = rt::Val(box("CmbMax")->currentText());
      SecondsLeft = titration::EstimateSecondsLeft(e);
    });
    step([&] {
      // Without a main window or its status panel the estimate is still kept; it is just not
      // shown.
      if (QWidget* main = MainFrame())
        if (auto* panel = main->findChild<QLabel*>(QStringLiteral("StatusBar.Panel2")))
          panel->setText("Finish in " + SecondsToText(SecondsLeft));
    });
  }
  step([] { GiveBackDesignAfterTitrationEditor(); });
  // Comes last because the steps above still read this window's boxes.
  step([&] { unload(); });
}

// Closing the window other than by OK gives the design frame back too; else it stays locked.
void FrmTitProt::Form_Unload(bool&) { GiveBackDesignAfterTitrationEditor(); }

// Enables the design frame again and, except in demo mode, the Run control. In demo mode Run is
// left as it was. Both OK and an unload of the window call this.
void GiveBackDesignAfterTitrationEditor() {
  design::SetFrameEnabled(true);
  if (!(gOptionsStartup & OptionBits::Startup::DemoMode)) console::SetRunEnabled(true, false);
}

// Returns a loaded window, creating one if needed. The setters and actions below all go through
// here, so calling one after the editor was closed opens a fresh window filled from slot 4,
// without the Tag or choices of the old one.
FrmTitProt& TitProtEditor::window() {
  // The unloaded window may still be running its own OK handler, so its deletion is left to the
  // event loop. release() must come first, or the pointer would delete it a second time.
  if (window_ && window_->isUnloaded()) window_.release()->deleteLater();
  if (!window_) window_ = std::make_unique<FrmTitProt>();
  if (!window_->isLoaded()) window_->load();
  return *window_;
}

// Has to be set before pressOK for anything to be stored: with a Tag other than "3" or "4", OK
// closes the editor without writing a slot.
void TitProtEditor::setTag(const QString& slot) { window().Tag = slot; }
void TitProtEditor::setCaption(const QString& caption) { window().setCaption(caption); }
void TitProtEditor::show() { window().show(); }
// The index follows the cmbType list, so 2 chooses "pH ramp".
void TitProtEditor::chooseType(int index) { window().box("cmbType")->setCurrentIndex(index); }
// This is a position in the list, not a number of points: 5 chooses "11".
void TitProtEditor::choosePoints(int index) { window().box("CmbPoints")->setCurrentIndex(index); }
// Presses the button itself, so the checks and prompts of an operator's OK can appear and may
// leave the window open.
void TitProtEditor::pressOK() { ui::press(window().ctl<QPushButton>("cmdOK")); }

std::unique_ptr<TitrationEditorWindow> MakeTitProtEditor() { return std::make_unique<TitProtEditor>(); }

namespace {
// Owns the one shared editor for as long as the program runs or until ResetTitProtState drops it.
std::unique_ptr<TitProtEditor> gDataViewTitProt;
}

// Creates the editor on first use. The reference is good only until ResetTitProtState, so callers
// should ask again rather than keep it.
TitProtEditor& DataViewTitProt() {
  if (!gDataViewTitProt) gDataViewTitProt = std::make_unique<TitProtEditor>();
  return *gDataViewTitProt;
}

void ResetTitProtState() { gDataViewTitProt.reset(); }

// Hands the check a lookup instead of names, so each call judges the protocol by what the burettes
// hold at that moment.
std::optional<QString> InstalledProtocolProblem(const QString& protocol) {
  return titration::ProtocolProblem(protocol, [](int burette) { return InstalledReagent(burette); });
}

// Offers a finished protocol to the editor. If the check finds a problem, the operator is told,
// false is returned, and slot 4 and the editor stay untouched.
bool HandOverTitrationProtocol(const QString& protocol) {
  if (const auto problem = InstalledProtocolProblem(protocol)) {
    prompts::MsgBox(*problem, prompts::OKOnly | prompts::Exclamation);
    return false;
  }
  // The slot must be written before show(), because showing may create and load a window, and
  // Form_Load fills it from this slot.
  ProtocolStrings(4) = protocol;
  // A loaded editor keeps what it shows; it reads the slot at its next load.
  DataViewTitProt().show();
  return true;
}
