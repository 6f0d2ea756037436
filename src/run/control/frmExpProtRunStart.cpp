// The Run button: its start checks with the operator, the run set-up, and Stop.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "devices/LiveReadings.h"
#include "devices/temperature/TemperatureProtocol.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/ScopeExit.h"
#include "protocol/AprioriSize.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/frmZpSizeOptions.h"
#include "records/RecordLabels.h"
#include "records/SampleRecords.h"
#include "state/reduction/ReductionState.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RunState.h"
#include "run/control/RunControl.h"
#include "run/control/RunSteps.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleValues.h"
#include "titration/controller/FrmTitContr.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/protocol/FrmTitProt.h"

namespace run {
namespace {

const QString kChecklist = QStringLiteral("Experiment Checklist");

// One statement of the Run button's handler: a file held open elsewhere is asked to be
// closed and the statement runs again; any other failure is reported and the next one runs.
bool Do(const std::function<void()>& statement) {
  static const QString locked =
      QStringLiteral("Can not access file 'Titcurve.csv'. It is open in Excel. Close file and click OK");
  // Callers here ignore the result, so a statement that fails leaves its variables as they were.
  // Each one is therefore given a usable value before its Do, such as stirred = false in RunSetup.
  return StepRetryingLocked("frmExpProt", ".cmdRun_click", locked, prompts::OKOnly, statement);
}

// An icon of 0 gives a plain Yes/No box. Callers compare the answer with the one button that
// changes the course, so the other answer simply goes on.
int Ask(const QString& text, int icon) { return prompts::MsgBox(text, prompts::YesNo | icon, kChecklist); }
void Critical(const QString& text) { prompts::MsgBox(text, prompts::Critical, kChecklist); }

// The comparison is exact, leading space included: " none" counts as no phase, while "none" would
// count as a defined one.
bool NoPhase(const QString& phase) { return phase.isEmpty() || phase == QLatin1String(" none"); }

// The a'priori box's text, empty without the main window.
QString ShownAprioriText(QString (*text)()) {
  try {
    return text();
  } catch (const rt::RuntimeError&) {
    // Only the run-time error is turned into empty text; other exceptions pass through.
    // StartChecks converts the text to a number before comparing it with 0.
    return {};
  }
}

bool MeasurementBoxEnabled() { return design::AnyPropertyBoxEnabled(); }

bool AnyMeasurementTicked() { return design::AnyPropertyMeasured(); }

// Unlocking is not the mirror of locking. The calibration menu comes back only when no calibration
// procedure is open, and the parameter set-up only when some measurement is ticked.
void Lock(bool locked) {
  LockDefinitions(locked);
  LockBuretteFrames(locked);
  SetMainMenuEnabled(MainMenu::mnuCalibration, !locked && !CalibrationProcedureOpen());
  SetMainMenuEnabled(MainMenu::mnuSetupParameters, !locked && AnyMeasurementTicked());
}

// The start checks; true when the run set-up may follow.
bool StartChecks() {
  const bool porous = gSampleMode == SampleMode::Porous;
  Do([] {
    // With SecondsLeft = 90 at 10:00:00 the finish is 10:01:30 and counts as an estimate. With 0
    // the finish equals the present time, and the flag tells readers not to take it as one.
    FinishTime = clk::Now().addSecs(SecondsLeft);
    FinishEstimated = SecondsLeft > 0;
  });
  // Every refusal below just returns false and leaves the button in this state; cmdRun_Click then
  // moves it to Refused and clears the status text.
  SetRunButton(RunButtonState::Checking);
  SetMainStatusText(" Checking user information");
  // A record without a name cannot be found again among the others.
  if (!CalibrationInProgress && sample::Shown().chemicalName.trimmed().isEmpty()) {
    Critical("The sample has no name. Type its name in the \"Sample\" box of the sample definition, then press "
             "Run again.");
    return false;
  }
  Do([] { records::SetSampleTitle(); });
  Do([] {
    readings::ClearIfProbeFed(readings::Reading::Conductivity);
    readings::ClearIfProbeFed(readings::Reading::Permittivity);
  });
  // The ticks are read once here, so the decisions below that use these flags all rest on the same
  // selection.
  const design::MeasuredProperties measured = design::Measured();
  const bool attenuation = measured.attenuation, cvi = measured.cvi;
  const bool conductivity = measured.conductivity, impedance = measured.impedance;
  const double dielectric = rt::Val(sample::Shown().dielectricConstant);
  // No real medium has a relative permittivity below 1, so a smaller value means that none was
  // entered. This is tested before the limit of 30, so that a missing value gets its own message
  // instead of the one about nonaqueous media.
  if (cvi && dielectric < 1) {
    Critical("The dielectric constant for this medium is not defined. You must enter correct value in Material "
             "Table before proceeding.");
    return false;
  }
  // A value of 80 passes; 25 is refused unless the NonAqMedia component has a status of at least
  // 1. Impedance alone does not trigger this check.
  if ((attenuation || cvi || conductivity) && dielectric < 30 && gComponentStatus[ComponentIndex::NonAqMedia] < 1) {
    Critical(" Non-Aqueous option is not installed. Hardware may be damaged by using some nonaqueous media");
    return false;
  }
  // From here on the checks may put questions, which these modes leave out. The name, dielectric
  // and option checks above have applied to them all the same. The content is calculated here
  // because this return bypasses the call further down.
  if ((gOptionsUser & (OptionBits::User::HideMessages | OptionBits::User::SopMode)) || CalibrationInProgress) {
    Do([] { sample::calculate_content(); });
    return true;
  }
  // Yes means that the operator wants data, so the start is given up to let them tick a
  // measurement. No goes on as a titration without measurements. If no measurement box is enabled,
  // there is nothing to tick and nothing is asked.
  if (MeasurementBoxEnabled() && !AnyMeasurementTicked()) {
    const QString first =
        porous ? "Click Yes If you want to collect porosity, zeta potential or pore size data. Select from available "
                 "measurements in Experiment frame and click Run again."
               : "Click Yes If you want to collect particle size, zeta potential or conductivity data. Select from "
                 "available measurements in Experiment frame and click Run again.";
    if (Ask(first + "\n\nClick No to run a simple titration without collecting other data", prompts::Information) ==
        prompts::Yes)
      return false;
  }
  const QString medium = sample::Shown().medium;
  if (medium.isEmpty() || medium == QLatin1String(" none")) Do([] { sample::SetMediumText("water"); });
  const bool phaseDefined = !NoPhase(sample::Shown().dispersedPhase);
  // The question stands last in the condition, so the box opens only when all the other terms
  // hold. Model U0 goes on without being asked.
  if (attenuation && !phaseDefined && gModelCode != QLatin1String("U0") &&
      Ask("You have not defined any disperse phase? Do you want to measure the Intrinsic attenuation of the media?",
          prompts::Information) == prompts::No)
    return false;
  // Set when the vibration signal of the medium alone is to be measured. There are then no
  // particles to size, so the a'priori size check below is skipped. A porous sample without a
  // phase takes this route without a question.
  bool mediaOnly = false;
  if (cvi && !phaseDefined) {
    if (porous) mediaOnly = true;
    else if (Ask("You have not defined any disperse phase? Do you want to measure Ion vibration effects of media?", 0) ==
             prompts::Yes)
      mediaOnly = true;
    else
      return false;
  }
  // This comes after the medium has been defaulted and before the weight fraction is read again
  // below. Its verdict is fetched straight afterwards.
  Do([] { sample::calculate_content(); });
  if (sample::ContentRefused()) return false;
  // At most one of the three questions is put, the first that matches. A dispersion at 0.5 with a
  // phase defined gets the weight question; a porous sample at 0.5 with choice 2 gets the zeta
  // one. Choice 1 looks at the porosity text instead. A value of exactly 1 asks nothing.
  if (cvi || attenuation) {
    const double w2 = rt::Val(sample::Shown().dispersedWeight);
    const QString sure = QStringLiteral("  Are you sure you want to continue?");
    QString question;
    if (w2 < 1 && phaseDefined && !porous)
      question = " The weight fraction should be greater than 1% for accurate measurements of particle size or zeta "
                 "potential.";
    else if (w2 < 1 && records::PorousChoice() == 2 && phaseDefined)
      question = " The porosity should be greater than 1% for accurate measurements of zeta potential.";
    else if (rt::Val(records::PorosityText()) < 1 && records::PorousChoice() == 1 && phaseDefined)
      question = " The porosity should be greater than 1% for accurate measurements of pore size.";
    if (!question.isEmpty() && Ask(question + sure, prompts::Information) == prompts::No) return false;
  }
  // The offer is made only when the analysis is not ticked yet and none of the three listed menu
  // modes is checked. The comparison with Porous relies on the order of the SampleMode values. A
  // Yes ticks chkRunTA, which the next check reads and which AfterMeasurement later uses to choose
  // its branch.
  if ((attenuation || cvi || impedance) && !MainTicked(MainCtl::chkRunTA) && !MainMenuChecked(MainMenu::mnuCAcousticGeom) &&
      !MainMenuChecked(MainMenu::mnuCQuadMixer) && !MainMenuChecked(MainMenu::mnu_Main_Cal_Cond) &&
      (records::PorousChoice() == 2 || gSampleMode < SampleMode::Porous) &&
      Ask("Analyze data to determine particle size or zeta potential while collecting data?", 0) == prompts::Yes)
    SetMainTicked(MainCtl::chkRunTA, true);
  gSubtask = " Check zp size options";
  // Without attenuation the analysis has to start from an a'priori size, so both the mean and the
  // deviation must be above 0. A mean of 0.1 with a deviation of 0 still brings up the size entry.
  if (!attenuation && cvi && MainTicked(MainCtl::chkRunTA) && !mediaOnly &&
      (rt::Val(ShownAprioriText(AprioriMeanSizeText)) <= 0 || rt::Val(ShownAprioriText(AprioriStDevText)) <= 0)) {
    if (!porous) {
      Do([] { ShowZpSizeOptionsModal(); });
    } else {
      // A porous sample gets starting values and the visible frame instead of the modal dialog.
      // The menu item is then ticked and disabled, so the frame cannot be switched off through it.
      Do([] {
        SetAprioriMeanSize("0.1");
        SetAprioriStDev("0.3");
        ShowAprioriFrame();
      });
      SetMainMenuChecked(MainMenu::mnuVAprioriSize, true);
      SetMainMenuEnabled(MainMenu::mnuVAprioriSize, false);
    }
  }
  // Asked last, once the other questions have been settled. No gives up the start so that the
  // protocol can be redefined; without a titration protocol nothing is asked.
  if (!titration::IsNoTitrationProtocol(ProtocolStrings(4)) &&
      Ask("Do you want to do specified titration experiment?\n\nIf Yes, then don't forget to install pH probe if you "
          "need it for this experiment\n\nIf No, then redefine titration protocol press Run again.",
          prompts::Information) == prompts::No)
    return false;
  return true;
}

// The titration protocol is checked whole before anything moves: one that would crash, hang
// or dose what nobody asked for (a "meq" protocol has no dose of its own, a type outside the
// six names nothing the controller knows) is refused with its message.
bool TitrationSupported() {
  const auto problem = InstalledProtocolProblem(ProtocolStrings(4));
  if (!problem) return true;
  Critical(*problem);
  return false;
}

// The temperature protocol likewise, when the run is to step the temperature controller:
// no set point beyond the editor's limits reaches it.
bool TemperatureSupported() {
  // Slot 5 holds the temperature controller. When the last slot is another one, its protocol is
  // not used by this run and is not examined.
  if (LastControllerSlot() != 5) return true;
  const auto problem = TemperatureProtocolProblem(ProtocolStrings(5));
  if (!problem) return true;
  Critical(*problem);
  return false;
}

// Stop's own press, also from the set-up, where the button does not read "Stop" yet.
void StopPath() {
  // Nothing is unloaded or unlocked here; only the button state changes and Pause is disabled.
  SetRunButton(RunButtonState::Stopping);
  SetEnabled(MainCtl::cmdPauseRestart, false);
}

// Slots run from 4 (titration) to last, so last = 5 takes in the temperature controller too. Each
// slot has its own Do, so a failure in slot 4 is reported and slot 5 still gets its turn.
void PressEach(int last, const char* subtask, const std::function<void(ExperimentController&)>& act) {
  gSubtask = subtask;
  for (int i = 4; i <= last; ++i)
    Do([&] {
      ExperimentController* c = Control(i);
      // An empty slot becomes an error that Do reports, before act would dereference the null
      // pointer.
      if (!c) rt::Raise(rt::ErrObjectVariable, QStringLiteral("No controller in slot %1").arg(i));
      act(*c);
    });
}

// Without an order text the order number itself is the slot: order 4 gives slot 4. A text of 7
// raises an error, so no slot outside 0..6 is stored in gControl.
int SlotOf(int order) {
  const double value = rt::Val(design::OrderText(order).value_or(QString::number(order)));
  const int slot = rt::CInt(value);
  if (slot < 0 || slot > 6) rt::Raise(rt::ErrSubscript, QStringLiteral("Controller slot %1 is outside 0..6").arg(slot));
  return slot;
}

// The heads of the titration files (through Do: a file held elsewhere is asked about).
void WriteTitrationHeads(FrmTitContr& titration) {
  // One head serves both files, so they agree on sample and start time. RunSetup must have set the
  // start label before this is called. The after-measurement code later appends its rows to the
  // same TitData.csv.
  TitrationFileHead head;
  head.started = MainText(MainCtl::lblTimeExperimentStarted);
  const sample::ShownSample shown = sample::Shown();
  head.sampleId = shown.chemicalName;
  head.manufacturer = shown.manufacturer;
  head.particles = shown.dispersedPhase;
  head.media = shown.medium;
  head.weightPercent = shown.dispersedWeight;
  head.protocol = ProtocolStrings(4);
  head.reagentA = titration.TxtReagentA()->text();
  head.reagentB = titration.txtReagentB()->text();
  gSubtask = "Create headings for TitData";
  Do([&] { WriteFileWhole(gDataFolder + "TitData.csv", TitDataLines(head)); });
  gSubtask = "Create headings for titcurve.csv";
  Do([&] { WriteFileWhole(gDataFolder + "TitCurve.csv", TitCurveLines(head, gUserPriviledges & UserRight::Service)); });
}

}  // namespace

static bool gSettingUp = false;

bool RunSetupInProgress() { return gSettingUp; }

// The run set-up after the checks; the run is certified unless the records cannot be stored.
void RunSetup() {
  gSettingUp = true;
  // Clears the flag on every way out of the set-up, including the early return of a refused start
  // and an exception.
  const ScopeExit settingUp([] { gSettingUp = false; });
  const int last = LastControllerSlot();
  // Remembers whether this set-up itself started the stirrer, so that a refusal stops it only in
  // that case.
  bool stirred = false;
  if (gComponentStatus[ComponentIndex::DigitalStirrer] == 2 && (gOptionsUser & OptionBits::User::AutoStirOnAtStart) &&
      gSampleMode != SampleMode::Porous)
    Do([&stirred] { stirred = StirOn(); });
  Do([] { Lock(true); });
  gSubtask = " Certify that measurement can start";
  SetRunButton(RunButtonState::Certified);
  Do([] {
    // A single clock reading serves the label and the first point's start, so the two cannot
    // differ. The label is more than display: its text goes into the file heads and is parsed back
    // to count the minutes since the start.
    const QDateTime now = clk::Now();
    SetMainText(MainCtl::lblTimeExperimentStarted, rt::FormatDate(now, "General Date"));
    PointStartTime = now;
    SetMainStatusText(" Starting Experiment Protocol");
  });
  // The two rows and the view stand or fall together; an experiment without its sample row
  // would be linked to another sample, so the start is refused.
  if (!records::WriteSampleAndExperimentRecords()) {
    if (stirred) Do([] { StirOff(); });
    Lock(false);
    EndImpedanceCalibration();
    SetRunButton(RunButtonState::Refused);
    SetMainStatusText(" The experiment could not be recorded; it was not started");
    return;
  }
  gSubtask = " Close open contrillers";
  // A loaded titration window is unloaded first, so that the step defining the slots below loads
  // it afresh. The flag's true value is -1.
  Do([] {
    if (TitControllerLoaded == -1 && TitrationController()) TitrationController()->unload();
  });
  SetMainMenuEnabled(MainMenu::mnuVChem1Control, false);
  // A temperature controller running a "Continuous" protocol stays loaded; one with any other
  // protocol type is unloaded.
  Do([last] {
    if (last != 5 || TempControllerLoaded != -1) return;
    ExperimentController* t = TemperatureController();
    if (t && ProtocolTypeOf(t) != QLatin1String("Continuous")) t->controllerWindow().unload();
  });
  SetMainMenuEnabled(MainMenu::mnuVTemperatureControl, false);
  Do([] { NextMaskValid = 0; });
  for (MainCtl box : {MainCtl::chkGridPointSet, MainCtl::chkCollectingData, MainCtl::chkDataReady, MainCtl::chkLastGridPoint, MainCtl::chkProtocolDone})
    SetMainTicked(box, false);
  design::SetDimensionEditing(true);

  gSubtask = " Define array 'Control'";
  // Must come before the slots are assigned, or it would wipe them.
  gControl = {};
  Do([] {
    FrmTitContr& titration = EnsureTitrationController();
    if (!titration.isLoaded()) titration.load();
    gControl.titrationSlot = SlotOf(4);
  });
  if (last == 5) Do([] { gControl.temperatureSlot = SlotOf(5); });
  SetMainMenuEnabled(MainMenu::mnuVChem1Control, true);
  SetMainMenuChecked(MainMenu::mnuVChem1Control, true);

  gSubtask = " Set properties on titration form";
  // Fetched only after the step above has created and loaded the window; a pointer taken earlier
  // could belong to the one unloaded before.
  FrmTitContr* titration = TitrationController();
  TitrationMeqSeries = TitrationPHSeries = TitrationZetaSeries = {0};
  Do([titration] {
    const sample::ShownSample shown = sample::Shown();
    titration->lblSample()->setText(shown.dispersedWeight + " wt % " + shown.dispersedPhase + " in " + shown.medium +
                                    " ; " + records::SampleDateText() + " ID: " + shown.chemicalName);
    titration->lstData()->clear();
    titration->lstData()->addItem("     pH   zeta     cond     ml");
    QWidget* graph = titration->ctl<QWidget>("grpZetaPH");
    for (const auto& [name, value] :
         {std::pair{"DataReset", 9}, {"NumSets", 1}, {"NumPoints", 1}, {"Tag", 1}, {"DrawMode", 3}})
      graph->setProperty(name, value);
    // The tag is the controller's protocol number: 4 here and 5 for the temperature window below.
    titration->setTag("4");
    titration->setCaption("Titration Control");
  });
  if (last == 5) Do([] { TemperatureController()->setTag("5"); });

  // Each pass finishes for all slots before the next begins. The protocol is loaded before the
  // reset, and the abort boxes are read after both, so they show the state those two passes leave.
  PressEach(last, "Load each controller with protocol", [](ExperimentController& c) { ui::press(c.CmdLoadProtocol()); });
  PressEach(last, "Reset controllers", [](ExperimentController& c) { ui::press(c.CmdReset()); });
  bool aborted = false;
  PressEach(last, " Check each controller if ready", [&aborted](ExperimentController& c) {
    if (!c.ChkAbort()->isChecked()) return;
    prompts::MsgBox(" We must abort this experiment");
    // The abort is only noted here. The remaining passes and the file heads still run, and the
    // stop follows as the last act of the set-up. Each aborting controller shows its own message.
    aborted = true;
  });
  PressEach(last, "Set each controller to Normal",
            [](ExperimentController& c) { c.selectMode(ControllerMode::Normal); });
  PressEach(last, "Show each controller minimized", [](ExperimentController& c) {
    // The state is set before the window is shown, so it appears minimised at once instead of
    // opening at full size first.
    c.controllerWindow().setWindowState(Qt::WindowMinimized);
    c.controllerWindow().show();
  });
  if (titration) WriteTitrationHeads(*titration);
  // An aborting controller ends the run before its first step: nothing is dosed.
  if (aborted) StopPath();
}

// The caption decides what a press means, so it must stay in step with the button states. "Stop"
// and "Run" are the only ones accepted; any other brings a message and changes nothing.
void cmdRun_Click() {
  auto* button = MainWidget<QPushButton>(MainCtl::cmdRun);
  if (!button) return;
  const QString caption = button->text();
  if (caption == QLatin1String("Stop")) {
    StopPath();
    return;
  }
  if (caption != QLatin1String("Run")) {
    prompts::MsgBox("Did not recognize caption in cmdRun command button");
    return;
  }
  // The checks stop at the first refusal, so the protocols are examined only once the operator's
  // questions are settled. All refusals share this one clean-up; RunSetup undoes its own when the
  // records fail.
  if (!StartChecks() || !TitrationSupported() || !TemperatureSupported()) {
    EndImpedanceCalibration();
    SetRunButton(RunButtonState::Refused);
    SetMainStatusText(QString());  // the checks are over
    return;
  }
  RunSetup();
  if (CalibrationStep == 3) Do([] { PressDiffractionWizardNextAtStart(); });
}

}  // namespace run
