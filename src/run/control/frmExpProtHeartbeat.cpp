// The heartbeat: every data-acquisition tick shows the time left, steps the controllers,
// starts a point when every controller is at its set point, moves on when its data are
// ready, and ends the run at the last point or after Stop.
#include <algorithm>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <map>
#include <optional>
#include <utility>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/NumericHelpers.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "devices/temperature/FrmTempContr.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/frmSet.h"
#include "state/run/RunState.h"
#include "run/control/RunControl.h"
#include "run/control/RunSteps.h"
#include "titration/controller/FrmTitContr.h"
#include "titration/burettes/FrmBurettes.h"

namespace run {
namespace {

// Presses keyed by menu item name, filled by SetRunEndWizardNext. The function-local static is
// built at the first call, so an installer that comes early still finds the map ready.
std::map<QString, std::function<void()>>& WizardNexts() {
  static std::map<QString, std::function<void()>> nexts;
  return nexts;
}

// The wizard that waits for the end of its run: the geometry wizard first.
void PressWizardNext() {
  // The first ticked item decides and the loop ends there: a ticked mnuCAcousticGeom with no
  // installed press still keeps the mnuCQuadMixer press from running.
  for (MainMenu item : {MainMenu::mnuCAcousticGeom, MainMenu::mnuCQuadMixer}) {
    if (!MainMenuChecked(item)) continue;
    const auto it = WizardNexts().find(NameOf(item));
    if (it != WizardNexts().end() && it->second) it->second();
    return;
  }
}

}  // namespace

void PressDiffractionWizardNextAtStart() {
  // The installed press reaches only a loaded window; the mark says that it is the open one.
  if (!MainMenuChecked(MainMenu::mnuCAcousticGeom)) return;
  const auto it = WizardNexts().find(NameOf(MainMenu::mnuCAcousticGeom));
  if (it != WizardNexts().end() && it->second) it->second();
}

namespace {

// The mark outlives the tick that set it, because the point goes on after cmdNewInfo_Click has
// returned. A later tick or ReleaseHeldPoint clears it.
std::optional<PointMark>& HeldPoint() {
  static std::optional<PointMark> point;
  return point;
}

// The callers here ignore the result, so the code after a step runs whatever Step reports. That is
// why the controller loops wrap each slot in its own step.
bool Do(const std::function<void()>& statement) { return Step("frmExpProt", "cmdNewInfo_click", statement); }

void Press(QAbstractButton* b) {
  if (b) ui::press(b);
}

void Colour(int slot, int bgr) { design::ColourDimension(slot, bgr); }
// Colours carry red in the lowest byte: 0xFF is full red, 0x8000 is a green of 128.
constexpr int kRed = 0xFF, kGreen = 0x8000, kWindowText = -1;

// The set-up window's deferred start has not yet run its loop.
bool StartPending() {
  // Either sign is enough: the ticked box or the timer still enabled means the start lies ahead.
  // Without a loaded set-up window nothing is pending.
  frmSet* set = ui::Forms::loaded<frmSet>();
  return set && (set->ctl<QCheckBox>("chkStart")->isChecked() || set->ctl<clk::Timer>("TimerSet")->enabled());
}

// The mode text must match exactly, capitals included. With other modes the countdown appears only
// when FinishEstimated is set.
bool TitrationTimed() {
  FrmTitContr* t = TitrationController();
  if (!t) return false;
  const QString mode = t->txtTitMode()->text();
  return mode == "pH ramp" || mode == "ml" || mode == "pH stat" || mode == "time";
}

// Slot 5 alone counts: a temperature controller sitting in slot 4 is reset and stopped with the
// run even when its protocol type is "Continuous".
bool ContinuousTemperature(int slot) {
  return slot == 5 && ProtocolTypeOf(Control(5)) == QLatin1String("Continuous");
}

void EndSequence() {
  const int last = LastControllerSlot();
  Do([] {
    if (frmSet* set = ui::Forms::loaded<frmSet>()) ui::press(set->ctl<QPushButton>("CmdEnd"));
  });
  // All resets come before the first Stop, hence two loops rather than one. With a last slot below
  // 4 neither loop does anything. A continuous controller is passed over in both, so the run's end
  // leaves its regulation alone.
  for (int i = 4; i <= last; ++i)
    Do([i] {
      if (ExperimentController* c = Control(i); c && !ContinuousTemperature(i)) Press(c->CmdReset());
    });
  for (int i = 4; i <= last; ++i)
    Do([i] {
      if (ExperimentController* c = Control(i); c && !ContinuousTemperature(i)) c->selectMode(ControllerMode::Stop);
    });
  // With the grid point unticked and the protocol ticked as done, the start condition in
  // cmdNewInfo_Click fails, so a tick that comes in during the steps below starts no new point.
  SetMainTicked(MainCtl::chkGridPointSet, false);
  SetMainTicked(MainCtl::chkLastGridPoint, false);
  SetMainTicked(MainCtl::chkProtocolDone, true);
  // StopRequested() is asked here, before SetRunButton further down puts the phase back to Idle.
  SetMainStatusText(StopRequested() ? " Experiment was stopped before it was complete"
                                    : " Experiment Protocol is complete");
  LockDefinitions(false);
  EndImpedanceCalibration();
  // An open calibration procedure keeps the menu locked until its window closes.
  if (!CalibrationProcedureOpen()) SetMainMenuEnabled(MainMenu::mnuCalibration, true);
  if (design::AnyPropertyMeasured()) SetMainMenuEnabled(MainMenu::mnuSetupParameters, true);
  // The frames are already unlocked when the wizard's Next runs, so the wizard finds the
  // definitions open for change.
  Do([] { PressWizardNext(); });
  if (FrmTitContr* t = TitrationController()) {
    Do([t] {
      if (t->txtTitMode()->text() != QLatin1String("None"))
        for (const char* m : {"mnuFSaveTitration", "mnuFOpenLastExperiment", "mnuFSaveAs"}) t->menu(m)->setEnabled(true);
      if (t->menu("mnuFSaveTitrationDetails")->isChecked()) t->WriteTitrationDetails();
    });
    // The results come back through the two arguments. They are listed below an empty line with
    // three decimals, so 7.2 reads 7.200.
    Do([t] {
      double pH = 0, meq = 0;
      t->ComputeIsoelectricPoint(pH, meq);
      t->lstData()->addItem(QString());
      t->lstData()->addItem("isoelectric Meq =   " + rt::Format(meq, "##0.000"));
      t->lstData()->addItem("isoelectric pH  =   " + rt::Format(pH, "##0.000"));
    });
  }
  // Both conditions must hold: a stirrer whose status is 2 and the user's option bit. Otherwise
  // the stirrer keeps its state after the run.
  if (gComponentStatus[ComponentIndex::DigitalStirrer] == 2 && (gOptionsUser & OptionBits::User::AutoStirOffAtEnd))
    Do([] { StirOff(); });
  SetRunButton(RunButtonState::Ended);
  SetMainStatusText(" Experiment ended at " + rt::FormatDate(clk::Now(), "Long Time"));
  SetMainPanel2Text(QString());
  Do([] { LockBuretteFrames(false); });
}

}  // namespace

// Resetting an empty optional does nothing, so this may be called with no point held.
void ReleaseHeldPoint() { HeldPoint().reset(); }

// The item must be spelled as NameOf() gives it, since the presses are looked up by that name. A
// second call for the same item replaces the first press, and an empty function removes it.
void SetRunEndWizardNext(const QString& item, std::function<void()> pressNext) {
  if (pressNext) WizardNexts()[item] = std::move(pressNext);
  else WizardNexts().erase(item);
}

namespace {
CalibrationMenu*& InstalledCalibrationMenu() {
  static CalibrationMenu* menu = nullptr;
  return menu;
}
// The null menu stands in while none is installed, so the callers need no null check.
CalibrationMenu& TheCalibrationMenu() {
  static NullCalibrationMenu none;
  return InstalledCalibrationMenu() ? *InstalledCalibrationMenu() : none;
}
}  // namespace

// Returns the menu installed before, so that a caller can put it back. The pointer is not owned
// here: whoever installs a menu must keep it alive or install another in its place.
CalibrationMenu* InstallCalibrationMenu(CalibrationMenu* menu) {
  return std::exchange(InstalledCalibrationMenu(), menu);
}
bool CalibrationProcedureOpen() { return TheCalibrationMenu().procedureOpen(); }
void EndImpedanceCalibration() { TheCalibrationMenu().releaseImpedance(); }

// The status boxes carry the state from tick to tick: grid point set, collecting, data ready, then
// the next point or the end. Each tick works through the stages in this order, so one tick can set
// a box and act on it further down.
void cmdNewInfo_Click() {
  TickScope tick;
  const int last = LastControllerSlot();

  gSubtask = "Display time to complete experiment";
  Do([] {
    auto* run = MainWidget<QPushButton>(MainCtl::cmdRun);
    if (!run || run->text() == QLatin1String("Run") || Phase() != RunPhase::Running) return;
    // A run estimated at its start counts down too, not only a timed titration.
    if (!TitrationTimed() && !FinishEstimated) return;
    // While paused SecondsLeft is not renewed, so the display stands still. A finish time already
    // past gives 0 instead of a negative count; one 90 s ahead gives 90.
    if (!Paused()) SecondsLeft = int32_t(std::max<qint64>(0, clk::Now().secsTo(FinishTime)));
    SetMainPanel2Text("Finish in " + SecondsToText(SecondsLeft));
  });
  gSubtask = "Update temperature control";
  Do([] {
    // This stands before the InRun() return below, so a due continuous temperature control is also
    // stepped between runs.
    if (ContinuousTemperatureControlDue())
      if (ExperimentController* t = TemperatureController()) Press(t->CmdCompute());
  });
  if (!InRun() || RunSetupInProgress()) return;

  // The point started through the set-up window ends when its loop has run and returned.
  // A point given up after Stop is no longer collected, whatever the loop left in the box.
  if (HeldPoint() && !StartPending() && !ExperimentLoopRunning()) {
    HeldPoint().reset();
    // The end condition at the bottom waits for this box to be clear after a Stop; left ticked, it
    // would hold the run open.
    if (StopRequested()) SetMainTicked(MainCtl::chkCollectingData, false);
  }

  // Entered at the first tick after the set-up has certified the run. SetRunButton moves the phase
  // to Running, so the block is passed over from then on.
  if (Phase() == RunPhase::Certified) {
    gSubtask = "Set cmdRun properties";
    SetRunButton(RunButtonState::Running);
    if (auto* pause = MainWidget<QPushButton>(MainCtl::cmdPauseRestart)) {
      pause->setText("Pause");
      pause->setEnabled(true);
    }
    SetMainStatusText(" Experiment is starting");
  }
  gSubtask = "Send cmdCompute message to titration control";
  Do([] {
    if (TitControllerLoaded != 0)
      if (FrmTitContr* t = TitrationController()) Press(t->CmdCompute());
  });
  if (last == 5) {
    gSubtask = "Send cmdCompute message to temperature controller";
    Do([] {
      if (ExperimentController* t = Control(5)) Press(t->CmdCompute());
    });
  }
  gSubtask = "Last matrix point? ";
  Do([last] {
    // A missing controller counts as not done. With slot 4 done and slot 5 not, the box stays
    // clear, since the last point needs both.
    bool done = true;
    for (int i = 4; i <= last; ++i)
      if (ExperimentController* c = Control(i); !c || !c->ChkStatusDone()->isChecked()) done = false;
    SetMainTicked(MainCtl::chkLastGridPoint, done);
  });
  gSubtask = "Is MatrixPoint set? ";
  Do([last] {
    bool set = true;
    for (int i = 4; i <= last; ++i) {
      ExperimentController* c = Control(i);
      const bool at = c && c->ChkStatusSet()->isChecked();
      // The colour is set before the results are joined, so a slot behind one that is not at its
      // set point still shows its own state.
      Colour(i, at ? kGreen : kRed);
      set = set && at;
    }
    SetMainTicked(MainCtl::chkGridPointSet, set);
  });
  if (StopRequested()) SetMainTicked(MainCtl::chkProtocolDone, true);

  // A tick inside another (a demo wait, a message box, a wizard's Next) only keeps the
  // display, the control steps and the status boxes current.
  if (TickDepth() > 1) return;

  gSubtask = "Make measurement";
  // Each clause bars a second start: a point being collected, data not yet taken over, a finished
  // protocol, or a mark still active.
  if (MainTicked(MainCtl::chkGridPointSet) && !MainTicked(MainCtl::chkCollectingData) && !MainTicked(MainCtl::chkDataReady) &&
      !MainTicked(MainCtl::chkProtocolDone) && !PointActive()) {
    SetMainTicked(MainCtl::chkCollectingData, true);
    Colour(0, kRed);
    if (gOptionsStartup & OptionBits::Startup::DemoMode) {
      // The local mark lasts to the end of this branch and so covers ticks that arrive during the
      // wait.
      PointMark point;
      SetMainStatusText(" Measuring hardware not available in Demo Mode. No data measured.");
      Do([] { WaitTicks(72); });
      SetMainTicked(MainCtl::chkCollectingData, false);
      SetMainTicked(MainCtl::chkDataReady, true);
      SetMainTicked(MainCtl::chkProtocolDone, true);
    } else {
      // The mark is set before the box is ticked and before DoEvents, because either may let in a
      // tick, which must find the point already active.
      HeldPoint().emplace();
      Do([] { ui::Forms::get<frmSet>().ctl<QCheckBox>("chkStart")->setChecked(true); });
      clk::DoEvents();
    }
  }

  gSubtask = "Go to next gridpoint? ";
  if (MainTicked(MainCtl::chkDataReady) && !MainTicked(MainCtl::chkLastGridPoint) && !StopRequested() && !Paused() && !PointActive()) {
    Do([] {
      const QDateTime now = clk::Now();
      // The duration of the last point stands for the remaining ones: 120 s with 5 points left
      // gives 600 s, a finish ten minutes from now. Without a valid start time both figures are 0.
      const qint64 perPoint = PointStartTime.isValid() ? PointStartTime.secsTo(now) : 0;
      PointStartTime = now;
      FrmTitContr* t = TitrationController();
      const double left = t ? rt::Val(t->txtPtsLeft()->text()) : 0;
      SecondsLeft = rt::CLng(left * double(perPoint));
      FinishTime = now.addSecs(SecondsLeft);
    });
    Do([] {
      if (FrmTitContr* t = TitrationController()) Press(t->CmdNextPt());
    });
    // The done marks are read after the titration has stepped but before a further controller
    // moves, so stepping one slot cannot change the decision for the next.
    bool marked[7] = {};
    for (int i = 4; i <= last; ++i)
      Do([&, i] {
        ExperimentController* c = Control(i);
        marked[i] = c && c->ChkStatusDone()->isChecked();
      });
    // Slots advance like the wheels of a counter: slot 5 moves only if slot 4 is marked done, slot
    // 6 only if slot 5 is too. The loop ends at the first unmarked slot.
    for (int k = 5; k <= last && marked[k - 1]; ++k)
      Do([k] {
        if (ExperimentController* c = Control(k)) Press(c->CmdNextPt());
      });
    // Clearing this box allows the next measurement to start once the controllers are at their new
    // set points.
    SetMainTicked(MainCtl::chkDataReady, false);
    Colour(0, kWindowText);
  }

  if (PointActive()) return;
  // After a Stop the run ends without waiting for data, but not while a point is still being
  // collected; a later tick then ends it.
  if ((MainTicked(MainCtl::chkDataReady) && MainTicked(MainCtl::chkLastGridPoint)) || (StopRequested() && !MainTicked(MainCtl::chkCollectingData)))
    EndSequence();
}

}  // namespace run
