/*
 * Runs the last stages of the main window's load in a fixed order: menus and frames, demo notice,
 * burettes, ready text. The order matters, because the demo stage disables items after the general
 * enabling, and the busy pointer is given back before the burettes' question is asked. Nearly
 * every action is its own load step, and what a step finds out reaches later code through locals
 * declared outside it. The start-up flag is set in the very last step.
 */
#include "main/EndOfStartup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "main/Startup.h"
#include "main/frmExpProt.h"
#include "main/frmInstrumentStatus.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "state/run/RunState.h"
#include "titration/burettes/FrmBurettes.h"

namespace {

// Wraps one action as a load step. A local that a step fills has its starting value chosen for the
// case where the step fails before assigning it, so keep both when moving code between steps.
void step(const std::function<void()>& f) { LoadStep(f); }

const char* const kMeasurementBoxes[] = {"ChkAttenuation", "ChkCVp", "ChkConductivity", "chkImpedance"};

// "Unknown" (0) counts as present here.
bool BurettePresent(int i) {
  // Only a negative status means absent: -1 gives false, 0 and 1 give true. Index 0 is the first
  // burette and any other index the second.
  return gComponentStatus[size_t(i == 0 ? ComponentIndex::Burette1 : ComponentIndex::Burette2)] >= 0;
}

void StageMenusAndFrames(frmExpProt& w) {
  step([] { gSubtask = "Enable menus, frames"; });
  // Whatever the sample stage did, the wizard is off afterwards.
  step([&] { w.menu("mnuTContent")->setChecked(true); });
  // The handler runs with the tick already set, so it starts from the same state whatever came
  // before. Swapping these two steps would make the result depend on the earlier tick.
  step([&] { w.mnuTContent_Click(); });
  // A menu-bar entry with neither items nor a handler has nothing to offer.
  const auto enable = [&](const char* name) {
    step([&] {
      if (w.hasAction(name)) w.menu(name)->setEnabled(true);
    });
  };
  for (const char* name : {"mnu_File", "mnuView", "mnuCalibration"}) enable(name);
  bool ticked = true;
  // A failing test goes on with the step it guards.
  step([&] {
    bool any = false;
    // A partly checked box counts as ticked too. Once one box is found ticked, the boxes after it
    // are no longer looked up.
    for (const char* box : kMeasurementBoxes) any = any || w.ctl<QCheckBox>(box)->checkState() != Qt::Unchecked;
    // Copied out only after the whole loop, so a lookup that fails halfway leaves the outer value
    // true and the menu is still enabled.
    ticked = any;
  });
  // With all four boxes unticked the menu is left as it was; nothing here disables it.
  if (ticked) enable("mnuSetupParameters");
  for (const char* name : {"mnuTools", "mnuLogin", "mnuHelp", "mnuMinimize"}) enable(name);
  step([&] { w.ctl<QWidget>("fraSampleComposition")->setEnabled(true); });
  step([&] { w.ctl<QWidget>("fraExperiment")->setEnabled(true); });
  step([&] { w.menu("mnuVExtraSampleDef")->setChecked(false); });
}

void StageDemoNotice(frmExpProt& w) {
  // Runs after the general enabling, so these settings are the ones that last. Outside demo mode
  // only the pointer is restored.
  if (gOptionsStartup & OptionBits::Startup::DemoMode) {
    for (const char* name : {"mnuCNullIonVibration", "mnuCAcousticGeom", "mnuVSignalProcessor", "mnuVTemperatureControl"})
      step([&] { w.menu(name)->setEnabled(false); });
    step([&] { w.menu("mnuVGrid")->setEnabled(true); });
    step([&] { w.menu("mnuVMotorControl")->setEnabled(false); });
    step([] {
      const QString CRLF = "\r\n";
      prompts::MsgBox("The software is now working in Demo mode. You will be able to explore " + CRLF +
                          "many of the software features without having any installed hardware. " + CRLF +
                          "You can define materials, define a sample, set up an experiment, define titration "
                          "protocols," +
                          CRLF + "review existing data, import data from another Ostrel instrument, " + CRLF +
                          "and re-calculate results from old measurements." + CRLF + CRLF +
                          "However, some menu items and controls that require hardware have been disabled.  " + CRLF +
                          "For example, you can not push the 'Run' button to actually make a new measurement.",
                      prompts::OKOnly | prompts::Information, "Demo mode operation");
    });
  }
  // The busy pointer shown since the start of the load ends here.
  step([] { QApplication::restoreOverrideCursor(); });
}

void StageBurettes(frmExpProt& w) {
  step([] { gSubtask = "initialize burettes"; });
  bool any = true;
  step([&] { any = BurettePresent(0) || BurettePresent(1); });
  // Both burettes must be known absent to stop here. With statuses -1 and 0 the second counts as
  // present, and the stage goes on.
  if (!any) return;
  step([&] { w.menu("mnuVBuretteControl")->setEnabled(true); });
  bool hide = false;
  step([&] { hide = (gOptionsUser & OptionBits::User::HideMessages) != 0; });
  // With messages hidden the stage ends here: the menu item is already enabled, but the burette
  // frames are not set and no initialization is offered.
  if (hide) return;
  // Touching the window loads it (and opens the burettes' port); it is not shown.
  for (int i = 0; i < 2; ++i)
    step([&] { SetBuretteFramePresent(i, BurettePresent(i)); });
  bool yes = true;
  step([&] {
    const QString LF = "\n";
    yes = prompts::MsgBox("Would you like to initialize all installed burettes now?" + LF + LF +
                              "If you plan any titration experiments it would be better to do this now"
                              ", but you can do it later if you wish." +
                              LF + LF + "To initialize now, fill test chamber with water and then click on Yes",
                          prompts::YesNo | prompts::Information, "Start-up Tests, Burette") == prompts::Yes;
  });
  if (!yes) return;
  for (int i = 0; i < 2; ++i)
    step([&] {
      // The question is asked once if either burette is present, so each is tested again here.
      // With only the second fitted, index 0 does nothing and index 1 is pressed.
      if (BurettePresent(i)) PressBuretteInitialize(i);
    });
}

// Without a main database the status bar keeps saying so in place of the ready text.
void StageReady(frmExpProt& w, const QString& databaseStatus) {
  bool measurable = true;
  step([&] {
    bool any = false;
    // The impedance box is not consulted here, unlike in the test for the parameters menu.
    for (const char* box : {"ChkAttenuation", "ChkCVp", "ChkConductivity"}) {
      QWidget* b = w.ctl<QWidget>(box);
      // Asks for the box's own enabled state relative to its parent, so a disabled frame around it
      // does not make the instrument look unable to measure.
      any = any || b->isEnabledTo(b->parentWidget());
    }
    measurable = any;
  });
  step([&] {
    if (!databaseStatus.isEmpty())
      w.setStatusText(databaseStatus);
    else
      w.setStatusText(measurable ? "Ready for measurements!" : "Ready for demo!");
  });
  // The pause comes before the unload, so an instrument status window still open stays up that
  // much longer.
  step([] { WaitTicks(18); });
  step([] { ui::Forms::unload<frmInstrumentStatus>(); });
  step([] {
    StartTemperature = -1.0f;
    // Set after all the other stages, so code reading the flag during the message boxes above
    // still sees the start-up as unfinished.
    gStartupDone = -1;
  });
}

}  // namespace

void EndOfStartup(frmExpProt& w, const QString& databaseStatus) {
  StageMenusAndFrames(w);
  StageDemoNotice(w);
  StageBurettes(w);
  StageReady(w, databaseStatus);
}
