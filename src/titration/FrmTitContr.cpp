/*
 * Builds the titration controller's window and answers the run through its check boxes and text
 * fields. Loading a protocol writes "None" or nothing into txtTitMode, and the later handlers
 * decide from that text, so a load has to come before a reset or a next point. With "None" the
 * reset ticks both set and done; with another protocol the load ticks ChkAbort instead.
 * TitControllerLoaded tells the rest of the program whether the window is loaded.
 */
#include "titration/FrmTitContr.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/CoreState.h"
#include "platform/Events.h"
#include "run/state/ProtocolStrings.h"

namespace {

using ui::Kind;

// The names are the keys by which the ctl lookups below find the controls, so a rename here has to
// be made there too.
std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c = {
      {Kind::CommandButton, "CmdLoadProtocol", "Load", 120, 120, 900, 315},
      {Kind::CommandButton, "CmdReset", "Reset", 1080, 120, 900, 315},
      {Kind::CommandButton, "CmdCompute", "Compute", 2040, 120, 900, 315},
      {Kind::CommandButton, "CmdNextPt", "Next Pt", 3000, 120, 900, 315},
      {Kind::Frame, "fraMode", "Mode", 120, 540, 1500, 1620},
      {Kind::CheckBox, "ChkStatusSet", "Set", 1740, 600, 1200, 255},
      {Kind::CheckBox, "ChkStatusDone", "Done", 1740, 900, 1200, 255},
      {Kind::CheckBox, "ChkAbort", "Abort", 1740, 1200, 1200, 255},
      {Kind::TextBox, "txtTitMode", "", 3000, 600, 1200, 315},
      {Kind::TextBox, "txtPtsLeft", "", 3000, 960, 1200, 315},
      {Kind::TextBox, "txtReagentVolume", "0", 3000, 1320, 1200, 315},
      {Kind::TextBox, "txtPointNum", "", 3000, 1680, 1200, 315},
      {Kind::TextBox, "TxtReagentA", "", 120, 2280, 1980, 315},
      {Kind::TextBox, "txtReagentB", "", 2220, 2280, 1980, 315},
      {Kind::Label, "lblSample", "", 120, 2700, 4080, 255},
      {Kind::ListBox, "lstData", "", 120, 3000, 4080, 1500},
      {Kind::PictureBox, "grpZetaPH", "", 4320, 600, 3000, 3900},
  };
  const char* modes[] = {"Normal", "Hold", "Predict", "Stop", "Manual"};
  // The buttons share the name OptMode and differ by index k. There are five captions, so
  // kControllerModeCount must not exceed 5. The last top is 240 + 270 * 4 = 1320, which with its
  // height of 255 still fits the frame's 1620.
  for (int k = 0; k < kControllerModeCount; ++k)
    c.push_back({Kind::OptionButton, "OptMode", modes[k], 120, 240 + 270 * k, 1200, 255, k, "fraMode"});
  const char* data[] = {"zp", "conductivity", "med size", "stdev"};
  for (int k = 0; k < 4; ++k) c.push_back({Kind::Label, "lblData", data[k], 120 + 1020 * k, 4620, 960, 255, k});
  // These boxes have no size or place; the constructor hides them after the build, and they serve
  // as named text holders.
  for (const char* t : kExperimentControllerTexts) c.push_back({Kind::TextBox, t, "", 0, 0, 0, 0});
  return c;
}

}  // namespace

bool IsNoTitrationProtocol(const QString& protocol) { return protocol.contains("None", Qt::CaseInsensitive); }

FrmTitContr::FrmTitContr() : Form("FrmTitContr") {
  buildMenus({{"mnuFile", "&File"},
              {"mnuFSaveTitration", "&Save Titration", "mnuFile"},
              {"mnuFOpenLastExperiment", "&Open Last Experiment", "mnuFile"},
              {"mnuFSaveAs", "Save &As ...", "mnuFile"},
              {"mnuFSaveTitrationDetails", "Save Titration &Details", "mnuFile"}});
  build(Controls());
  // Has to follow build(), which creates the controls looked up here.
  for (const char* t : kExperimentControllerTexts) ctl<QWidget>(t)->hide();
  menu("mnuFSaveTitrationDetails")->setCheckable(true);
  ui::onClick(ctl<QPushButton>("CmdLoadProtocol"), [this] { CmdLoadProtocol_Click(); });
  ui::onClick(ctl<QPushButton>("CmdReset"), [this] { CmdReset_Click(); });
  ui::onClick(ctl<QPushButton>("CmdCompute"), [this] { CmdCompute_Click(); });
  ui::onClick(ctl<QPushButton>("CmdNextPt"), [this] { CmdNextPt_Click(); });
  setTwipsGeometry(0, 0, 7500, 5400);
}

QLineEdit* FrmTitContr::txtTitMode() const { return ctl<QLineEdit>("txtTitMode"); }
QLineEdit* FrmTitContr::txtPtsLeft() const { return ctl<QLineEdit>("txtPtsLeft"); }
QLineEdit* FrmTitContr::txtReagentVolume() const { return ctl<QLineEdit>("txtReagentVolume"); }
QLineEdit* FrmTitContr::txtPointNum() const { return ctl<QLineEdit>("txtPointNum"); }
QLineEdit* FrmTitContr::TxtReagentA() const { return ctl<QLineEdit>("TxtReagentA"); }
QLineEdit* FrmTitContr::txtReagentB() const { return ctl<QLineEdit>("txtReagentB"); }
QLabel* FrmTitContr::lblSample() const { return ctl<QLabel>("lblSample"); }
QListWidget* FrmTitContr::lstData() const { return ctl<QListWidget>("lstData"); }

void FrmTitContr::Form_Load() {
  setCaption("Titration Control");
  for (const char* m : {"mnuFSaveTitration", "mnuFOpenLastExperiment", "mnuFSaveAs"}) menu(m)->setEnabled(false);
  // Starts the count afresh for each load of the window, as loading a protocol does.
  computeCount = 0;
  TitControllerLoaded = -1;
}

void FrmTitContr::Form_Unload(bool&) { TitControllerLoaded = 0; }

// An exact comparison, unlike the loose one on the protocol text: it works because
// CmdLoadProtocol_Click writes this very spelling, whatever case the protocol used.
bool FrmTitContr::noTitration() const { return txtTitMode()->text() == QLatin1String("None"); }

void FrmTitContr::CmdLoadProtocol_Click() {
  const int slot = Tag().toInt();
  // The window's Tag carries the slot number. A Tag that is no number gives slot 0, and a slot
  // outside 0..6 gets an empty protocol, which does not count as "None" and so ends in ChkAbort.
  const QString protocol = slot >= 0 && slot <= 6 ? ProtocolStrings(slot) : QString();
  const bool none = IsNoTitrationProtocol(protocol);
  txtTitMode()->setText(none ? QStringLiteral("None") : QString());
  // Written on both paths, so loading "None" after another protocol also takes the abort back.
  ChkAbort()->setChecked(!none);
  computeCount = 0;
}

void FrmTitContr::CmdReset_Click() {
  txtPointNum()->setText("1");
  txtReagentVolume()->setText("0");
  // With nothing to titrate the only point is set and is the last one from the start.
  txtPtsLeft()->setText("0");
  // Both boxes are set either way, so a reset also clears ticks left by an earlier protocol.
  ChkStatusSet()->setChecked(noTitration());
  ChkStatusDone()->setChecked(noTitration());
}

void FrmTitContr::CmdCompute_Click() { ++computeCount; }

void FrmTitContr::CmdNextPt_Click() {
  if (noTitration()) ChkStatusDone()->setChecked(true);
}

int FrmTitContr::ComputeIsoelectricPoint(double&, double&) { return 0; }
