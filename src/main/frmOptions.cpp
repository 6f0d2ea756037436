/*
 * A tabbed dialog that edits the program's option masks, one mask per tab and one bit per tick
 * box. Loading creates the boxes, labels them, ticks them from the current masks and then imposes
 * the forced Preferences bits. Until OK or Apply the ticks live only in the boxes; those two
 * gather them into new masks, make these current, store them and have the main configuration redo
 * its form. Cancel and Escape unload without doing so. Hidden boxes and tabs still count, because
 * the masks are read from the boxes whether they show or not.
 */
#include "main/frmOptions.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>

#include "core/ErrorReport.h"
#include "main/MainConfiguration.h"
#include "main/frmExpProt.h"
#include "platform/Events.h"
#include "platform/Prompts.h"

namespace {

using ui::Kind;

// Sizes are in twips. The run-time width has to hold the controls: the frames end at 240 + 3900 =
// 4140 and Apply ends at 2880 + 1215 = 4095, both inside 4410. Downward the frames end at 480 +
// 4635 = 5115, above the buttons at 5220.
constexpr int kRunWidth = 4410;
constexpr int kDesignWidth = 7365;
constexpr int kDesignHeight = 5715;
constexpr int kFrameLeft = 240;
constexpr int kFrameTop = 480;
constexpr int kFrameWidth = 3900;
constexpr int kFrameHeight = 4635;
constexpr int kStartupBoxWidth = 3500;

// Indexed by tab, so the order must match the tab strip, the tool tips and the list at the end of
// TextsOf.
const char* const kBoxArrays[kOptionTabCount] = {"chkOptionsStartup", "chkOptionsUser", "chkOptionsSecurity",
                                                 "chkOptionsShutDown", "chkOptionsTest"};

const char* const kTabToolTips[kOptionTabCount] = {
    "Set Options during Startup of instrument", "Set preferences for normal operation", "Set Security features",
    "Set Options during Shutdown of Instrument", "Set options for testing System"};

std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c = {
      {Kind::TabStrip, "tbsOptions", "Startup|Preferences|Security|ShutDown|Test", 120, 120, 4080, 360},
      // All three inside the dialog's run-time width, so the mouse reaches Cancel too.
      {Kind::CommandButton, "cmdOK", "OK", 240, 5220, 1215, 375},
      {Kind::CommandButton, "cmdCancel", "Cancel", 1560, 5220, 1215, 375},
      {Kind::CommandButton, "cmdApply", "Apply", 2880, 5220, 1215, 375},
  };
  for (int tab = 0; tab < kOptionTabCount; ++tab) {
    // Box 0 of each array goes into the frame that carries the tab's own index; createBoxes adds
    // the boxes after it.
    const QString frame = QStringLiteral("fraSample1(%1)").arg(tab);
    c.push_back({Kind::Frame, "fraSample1", "", 120, kFrameTop, 4095, kFrameHeight, tab});
    c.push_back({Kind::CheckBox, kBoxArrays[tab], "option1", 120, 240, 3615, 285, 0, frame});
  }
  return c;
}

// A box's caption and tool tip; nullptr leaves the one the box has.
struct BoxText {
  int box;
  const char* caption;
  const char* toolTip;
};

// An empty string differs from nullptr: it blanks the text. Startup box 10, for example, keeps its
// caption but loses its tool tip, and box 0 does the reverse. The tab must be in range, as it
// indexes the list unchecked.
const std::vector<BoxText>& TextsOf(int tab) {
  static const std::vector<BoxText> startup = {
      {0, "", nullptr},
      {1, "", "Check to start making measurements automatically on startup"},
      {2, "On-line Measurements", "Check to do On-line Measurements"},
      {3, "Continuous Temperature Control", "Check to provide continuous temperature control"},
      {4, "Preset sample to values at last shutdown", "Check if you typically measure same sample day after day"},
      {5, "", nullptr},
      {6, "Demo Mode", "Check to demonstrate software without having any hardware"},
      {7, "Bypass Reference Channel Test", "Check to save time during system startup"},
      {8, "Bypass SP Built-in-test", "Check to save time during system startup"},
      {9, "LogIn automatically as User", ""},
      {10, nullptr, ""},
      {11, "", nullptr},
  };
  static const std::vector<BoxText> user = {
      {0, "Hide messages", "Check to suppress checklist of questions before running experiment"},
      {1, "Calculate Wfr from zp", "Check only in special cases where chemistry is unchanged and function is calibrated"},
      {2, "Save raw attenuation data", "Check to save attenuation data for each gap and frequency"},
      {3, "AutoStir On at start of Experiment", "Automatically starts stirrer when Run button pressed"},
      {4, "AutoStir Off at End of Experiment", "Automatically stops stirrer when experiment is finished"},
      {5, "Show extra sample definition fields",
       "Allows user to enter miscellaneous sample info in 'Mfr' and 'Trade Name' fields"},
      {6, "Always show Analysis", ""},
      {7, "Always show DataView", ""},
      {8, "Always show Continuous data", ""},
      {9, "Allow use of MS Access to display data",
       "Allows display of Material Table and Data Queries using Access application"},
      {10, "Enable use of Define Material form", ""},
      {11, "Use Standard Operating Procedure mode", "Using SOP makes operation by technician much simpler"},
      {12, "Save Null, not zero, if no data", "Saving Null instead of zero makes spreadsheet data easier to read"},
      {13, "Emphasize temperature corrections",
       "Accurate temperature corrections will improve PSD performance at low wt% or with viscous media"},
      {14, "Enable CVI Background Calibration", nullptr},
  };
  static const std::vector<BoxText> security = {{6, "", ""}, {7, "", ""}, {8, "", ""}, {9, "", ""}};
  static const std::vector<BoxText> shutDown = {};
  static const std::vector<BoxText> test = [] {
    std::vector<BoxText> t = {
        {0, "Replace RF module with resistor plug", "Used with resistor plug to simulate RF module"},
        {1, "Exit on Startup", "Used for repetitive tests of program"},
        {2, "Display SP startup in DOS window", "Used for testing SP"},
    };
    // The remaining Test boxes get blank texts up to the tab's last box, however many there are.
    // HiddenBoxes lists its Test boxes by number instead, so a box added beyond 10 would show
    // without a caption until it is listed there.
    for (int box = 3; box <= OptionLastBox(TabTest); ++box) t.push_back({box, "", ""});
    return t;
  }();
  static const std::vector<BoxText>* all[kOptionTabCount] = {&startup, &user, &security, &shutDown, &test};
  return *all[tab];
}

// The boxes never shown; Preferences hides its forced boxes after forcing them.
std::vector<int> HiddenBoxes(int tab) {
  switch (tab) {
    case TabStartup: return {0, 1, 5, 10, 11, 12};
    case TabUser: return {};
    case TabTest: return {3, 4, 5, 6, 7, 8, 9, 10};
    default: {
      std::vector<int> all;
      for (int box = 0; box <= OptionLastBox(tab); ++box) all.push_back(box);
      return all;
    }
  }
}

// Serves as the dialog's left position; 0, the left edge, when the main window is not loaded.
int MainWindowWidth() {
  const frmExpProt* main = ui::Forms::loaded<frmExpProt>();
  return main ? ui::twipsGeometry(main).width() : 0;
}

// Shifts unsigned so that box 31 reaches the top bit without signed overflow; box 3 gives 8. The
// box must lie in 0 to 31.
int32_t BoxBit(int box) { return int32_t(uint32_t(1) << box); }

}  // namespace

frmOptions::frmOptions() : Form("frmOptions") {
  setCaption("Options");
  // A fixed dialog border without minimise and maximise, kept out of the task bar.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  build(Controls());
  setTwipsGeometry(0, 0, kDesignWidth, kDesignHeight);

  ui::onClick(ctl<QTabBar>("tbsOptions"), [this] { tbsOptions_Click(); });
  ui::onClick(this, "chkOptionsStartup", [this](int index) { chkOptionsStartup_Click(index); });
  ui::onClick(ctl<QPushButton>("cmdOK"), [this] { cmdOK_Click(); });
  ui::onClick(ctl<QPushButton>("cmdCancel"), [this] { cmdCancel_Click(); });
  ui::onClick(ctl<QPushButton>("cmdApply"), [this] { cmdApply_Click(); });
}

void frmOptions::showFromMenu() {
  frmOptions& f = ui::Forms::get<frmOptions>();
  f.show();
  f.raise();
  f.activateWindow();
}

// Lifts the size limits before setting the geometry, since a fixed size from an earlier call would
// hold the window to it. The height is carried over; only the width changes to the run-time value.
void frmOptions::configureForm() {
  const int height = ui::twipsGeometry(this).height();
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setTwipsGeometry(MainWindowWidth(), 0, kRunWidth, height);
  setFixedSize(size());
  ui::keepOnScreen(this);  // beside the main window as far as the screen allows
}

// The check keeps a bad tab from reading past kBoxArrays; the box number is left to the lookup.
QCheckBox* frmOptions::optionBox(int tab, int box) const {
  if (tab < 0 || tab >= kOptionTabCount) rt::Raise(rt::ErrSubscript);
  return ctl<QCheckBox>(kBoxArrays[tab], box);
}

void frmOptions::Form_Load() {
  configureForm();
  auto* tabs = ctl<QTabBar>("tbsOptions");
  for (int i = 0; i < tabs->count(); ++i) {
    ui::setTwipsGeometry(ctl<QWidget>("fraSample1", i), kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
    tabs->setTabToolTip(i, kTabToolTips[i]);
  }
  ui::setTwipsWidth(optionBox(TabStartup, 0), kStartupBoxWidth);
  createBoxes();
  setCaptions();
  setBoxesFromMasks();

  // Every box of these two tabs is hidden: an empty page says nothing to the operator.
  for (int tab : {int(TabSecurity), int(TabShutDown)}) tabs->setTabVisible(tab, false);
  tabs->setCurrentIndex(TabUser);
  // Called directly so that the frames match the selected page even if selecting it raised no
  // click.
  tbsOptions_Click();

  // Runs after the masks are loaded, or they would overwrite the forced states. Clearing comes
  // before setting, so a bit in both constants ends up ticked. The forced states reach the masks
  // only with OK or Apply.
  for (int box = 0; box <= OptionLastBox(TabUser); ++box) {
    if (kForcedClearUserBits & BoxBit(box)) optionBox(TabUser, box)->setChecked(false);
    if (kForcedSetUserBits & BoxBit(box)) optionBox(TabUser, box)->setChecked(true);
  }
  for (int box = 0; box <= OptionLastBox(TabUser); ++box)
    if ((kForcedClearUserBits | kForcedSetUserBits) & BoxBit(box)) optionBox(TabUser, box)->hide();

  // Must follow createBoxes, because only controls that exist by now get the key handler.
  previewKeys();
}

// Stacks each box directly under the one before it, so they must be made in rising order: box 0 at
// top 240 with height 285 puts box 1 at 525.
void frmOptions::createBoxes() {
  for (int tab = 0; tab < kOptionTabCount; ++tab) {
    for (int box = 1; box <= OptionLastBox(tab); ++box) {
      loadElement(kBoxArrays[tab], box);
      const QRect above = ui::twipsGeometry(optionBox(tab, box - 1));
      QCheckBox* b = optionBox(tab, box);
      ui::setTwipsTop(b, above.y() + above.height());
      b->show();
    }
  }
}

void frmOptions::setCaptions() {
  for (int tab = 0; tab < kOptionTabCount; ++tab) {
    for (const BoxText& t : TextsOf(tab)) {
      QCheckBox* b = optionBox(tab, t.box);
      if (t.caption) b->setText(QString::fromUtf8(t.caption));
      if (t.toolTip) b->setToolTip(QString::fromUtf8(t.toolTip));
    }
    for (int box : HiddenBoxes(tab)) optionBox(tab, box)->hide();
  }
}

// Box by box upward, so ticking On-line Measurements enables box 3 before box 3 is set.
void frmOptions::setBoxesFromMasks() {
  // Each bit decides one box: a mask of 5 ticks boxes 0 and 2 and clears the others.
  const OptionMaskSet masks = CurrentOptionMasks();
  for (int tab = 0; tab < kOptionTabCount; ++tab)
    for (int box = 0; box <= OptionLastBox(tab); ++box)
      optionBox(tab, box)->setChecked((masks[size_t(tab)] & BoxBit(box)) != 0);
}

// Starts from zero, so a bit above a tab's last box is dropped from the result rather than carried
// over from the current masks.
OptionMaskSet frmOptions::masksFromBoxes() const {
  OptionMaskSet masks{};
  for (int tab = 0; tab < kOptionTabCount; ++tab)
    for (int box = 0; box <= OptionLastBox(tab); ++box)
      if (optionBox(tab, box)->isChecked()) masks[size_t(tab)] |= BoxBit(box);
  return masks;
}

void frmOptions::tbsOptions_Click() {
  auto* tabs = ctl<QTabBar>("tbsOptions");
  for (int i = 0; i < tabs->count(); ++i) ctl<QWidget>("fraSample1", i)->setVisible(tabs->currentIndex() == i);
}

// Only the on-line box has side effects. The rule for its new state decides whether to warn,
// enable or clear; the warning comes before the other boxes change. Enabling boxes 1 and 3 does
// not tick them again.
void frmOptions::chkOptionsStartup_Click(int index) {
  if (index != kOnlineMeasurementsBox) return;
  const OnlineRule rule = OnlineMeasurementsRule(optionBox(TabStartup, index)->isChecked());
  if (rule.warn) prompts::MsgBox(kOnlineDatabaseWarning, prompts::Exclamation | prompts::OKOnly);
  if (rule.enableDependents)
    for (int box : {1, 3}) optionBox(TabStartup, box)->setEnabled(true);
  if (rule.clearDependents) {
    for (int box : kOnlineDependentBoxes) {
      optionBox(TabStartup, box)->setEnabled(false);
      // Unticked as well as disabled, because masksFromBoxes would still count a disabled box that
      // is ticked.
      optionBox(TabStartup, box)->setChecked(false);
    }
  }
}

// The form sees every key before its controls, so each control passes its keys here too;
// Ctrl+Tab is swallowed where it is handled, so it never acts twice.
void frmOptions::previewKeys() {
  auto handler = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
  ui::onKeyDown(this, handler);
  for (QWidget* w : findChildren<QWidget*>())
    if (w->focusPolicy() != Qt::NoFocus) ui::onKeyDown(w, handler);
}

// Setting keyCode to 0 marks the key as used. Escape counts only without modifiers and Tab only
// with Ctrl alone, so Ctrl+Shift+Tab passes through unchanged.
void frmOptions::Form_KeyDown(int& keyCode, int shift) {
  constexpr int kTabKey = 9;
  constexpr int kEscapeKey = 27;
  constexpr int kCtrlAlone = 2;
  if (keyCode == kEscapeKey && shift == 0) {
    keyCode = 0;
    ui::press(ctl<QPushButton>("cmdCancel"));
    return;
  }
  if (keyCode != kTabKey || shift != kCtrlAlone) return;
  auto* tabs = ctl<QTabBar>("tbsOptions");
  int next = tabs->currentIndex();
  // Steps over hidden tabs and wraps: from index 1, with 2 and 3 hidden, it lands on 4, and from
  // there on 0. Coming back to the current tab ends the search, so it stops even when no other tab
  // is visible.
  do next = (next + 1) % tabs->count();
  while (!tabs->isTabVisible(next) && next != tabs->currentIndex());
  tabs->setCurrentIndex(next);
  keyCode = 0;
}

// The new masks are made current before the main configuration redoes its form, so that it can
// work from them. procedureText names the calling handler.
void frmOptions::applyMasks(const QString& procedureText) {
  const OptionMaskSet masks = masksFromBoxes();
  SetCurrentOptionMasks(masks);
  StoreOptionMasks(masks, objectName(), procedureText);
  Step(objectName(), procedureText, [] { InstalledMainConfiguration().configureForm(); });
}

// Unloads last, because the masks are read from the boxes; an exception from applyMasks would
// leave the dialog open.
void frmOptions::cmdOK_Click() {
  applyMasks("cmdOK_Click");
  unload();
}

void frmOptions::cmdApply_Click() { applyMasks("cmdApply_Click"); }

// Drops the ticks made since the last Apply; what Apply has already set stays in force.
void frmOptions::cmdCancel_Click() { unload(); }
