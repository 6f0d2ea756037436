#include "calibration/wizards/frmAcousticGeom.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>
#include <vector>

#include "calibration/ConstantsGate.h"
#include "calibration/CalibrationWindows.h"
#include "state/calibration/HandOver.h"
#include "calibration/wizards/CalibrationRun.h"
#include "calibration/wizards/WizardSteps.h"
#include "calibration/wizards/WizardWindow.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/Services.h"
#include "gridview/frmGrid.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/TitrationEditor.h"
#include "run/RunConsole.h"
#include "sample/SampleValues.h"

const QString kAcousticGeomStep1Text = QStringLiteral(
    "Make sure chamber is clean. Fill chamber with distilled water. Check that stirrer is working properly. Click on "
    "'Next' when ready.");
const QString kAcousticGeomStep2Text =
    QStringLiteral("Please wait about 10 minutes while measuring acoustic attenuation of water sample.");
const QString kAcousticGeomStep3Text = QStringLiteral("Analysis of measured data is complete.");
const QString kAcousticGeomRereadFailedText = QStringLiteral(
    "The instrument constants could not be read back from \"IC.dat\". The constants held when the calibration "
    "was opened are in use again; the file was not changed.");

namespace {

const QString kName = QStringLiteral("frmAcousticGeom");
constexpr MainMenu kItem = MainMenu::mnuCAcousticGeom;

// A statement of the step handler: a failure gets the handler's own box, then the next
// statement runs.
void NextStep(const std::function<void()>& statement) {
  wizard::NextStatement(QStringLiteral("cmdNext in frmAcousticGeom"), statement);
}

void LoadStep(const std::function<void()>& statement) {
  if (wizard::StatementError(statement)) prompts::MsgBox(QStringLiteral("frmCAcousticGeom"), prompts::OKOnly);
}

using wizard::Main;

void Hourglass() {
  if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
}
void DefaultPointer() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void EnableFrames(bool on) {
  design::SetFrameEnabled(on);
  sample::SetFrameEnabled(on);
}

}  // namespace

frmAcousticGeom::frmAcousticGeom() : Form(kName) {
  using ui::Kind;
  wizard::StartWizardWindow(*this, "Acoustic Sensor Diffraction Calibration", Qt::Dialog);
  build({
      {Kind::MultiLineTextBox, "txtInstructions", " ", 240, 120, 3255, 1335},
      {Kind::CommandButton, "cmdNext", "Next", 3720, 120, 975, 375},
      {Kind::CommandButton, "cmdCancel", "Cancel", 3720, 600, 975, 375},
      {Kind::CommandButton, "cmdSave", "Finish", 3720, 1080, 975, 375},
  });
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  wizard::ShowInstructionsOnly(txtInstructions());
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);

  ui::onClick(cmdNext(), [this] { cmdNext_Click(); });
  ui::onClick(cmdSave(), [this] { cmdSave_Click(); });
  ui::onClick(cmdCancel(), [this] { cmdCancel_Click(); });
}

QPlainTextEdit* frmAcousticGeom::txtInstructions() const { return ctl<QPlainTextEdit>("txtInstructions"); }
QPushButton* frmAcousticGeom::cmdNext() const { return ctl<QPushButton>("cmdNext"); }
QPushButton* frmAcousticGeom::cmdCancel() const { return ctl<QPushButton>("cmdCancel"); }
QPushButton* frmAcousticGeom::cmdSave() const { return ctl<QPushButton>("cmdSave"); }

bool frmAcousticGeom::alive() const { return isLoaded(); }

void frmAcousticGeom::Form_Load() {
  openingConstants_ = IC;
  LoadStep([this] {
    const int top = MainFrame() ? ui::twipsGeometry(MainFrame()).height() : 0;
    setTwipsGeometry(0, top, 4815, 1710);
  });
  LoadStep([this] { WizardStep = 1; });
  LoadStep([this] { ui::press(cmdNext()); });
}

// However the window goes, the main window is given back: item, menu, frames, and no
// calibration in progress.
void frmAcousticGeom::Form_Unload(bool&) {
  CloseCalibrationProcedure(kItem, CalibrationTag::Set);
  EnableFrames(true);
  run::ReleaseSampleFrameAfterTheRun();
  CalibrationInProgress = 0;
  DefaultPointer();
}

void frmAcousticGeom::cmdNext_Click() {
  QPointer<frmAcousticGeom> self(this);
  switch (WizardStep) {
    case 1: step1(); break;
    case 2: step2(); break;
    case 3: step3(); break;
    default: break;
  }
  if (self && self->alive()) ++WizardStep;
}

void frmAcousticGeom::step1() {
  NextStep([this] { txtInstructions()->setPlainText(kAcousticGeomStep1Text); });
  NextStep([this] {
    cmdSave()->hide();
    cmdCancel()->show();
  });
}

void frmAcousticGeom::step2() {
  QPointer<frmAcousticGeom> self(this);
  // The waits give the operator the event loop: after a Cancel there, nothing more is set
  // up and no run starts.
  auto gone = [self] { return !self || !self->alive(); };
  NextStep([this] { txtInstructions()->setPlainText(kAcousticGeomStep2Text); });
  NextStep([] { Hourglass(); });
  NextStep([this] {
    cmdNext()->hide();
    cmdSave()->hide();
    cmdCancel()->show();
  });
  NextStep([] { sample::LendDefinition(); });
  NextStep([] { sample::ClearDispersedPhase(); });
  NextStep([] { sample::SetSampleName("Distilled water for diffraction calibration"); });
  NextStep([] { design::SetAttenuationMeasured(true); });
  NextStep([] { WaitTicks(40); });
  if (gone()) return;
  NextStep([] { design::SetCviMeasured(false); });
  NextStep([] { WaitTicks(40); });
  if (gone()) return;
  NextStep([] { design::SetConductivityMeasured(false); });
  NextStep([] { WaitTicks(40); });
  if (gone()) return;
  NextStep([] { design::ChooseRepeatEntry(1); });
  NextStep([] { run::SetRunTimeAnalysis(false); });
  // Off and then on, so that its click runs even when it was on already.
  NextStep([] { design::ClearDimension(4); });
  NextStep([] { design::ChooseDimension(4); });
  if (gone()) return;
  NextStep([] { design::PressEdit(); });
  NextStep([] {
    if (TitrationEditorWindow* editor = TitProtExp()) {
      editor->chooseType(0);
      editor->pressOK();
    }
  });
  if (gone()) return;
  NextStep([] { ui::Forms::get<frmGrid>().ctl<QCheckBox>("chkDoDiffractionCal")->setChecked(true); });
  NextStep([] { run::PressRunButton(); });
  // The run's start gives the event loop its turns too: a Cancel there has closed the window
  // before the run could be stopped, so it stops now.
  if (gone()) {
    calrun::CalibrationRun::StopRunningRun();
    return;
  }
  NextStep([] { ui::Forms::get<frmGrid>().show(); });
}

void frmAcousticGeom::step3() {
  NextStep([this] { txtInstructions()->setPlainText(kAcousticGeomStep3Text); });
  NextStep([] { DefaultPointer(); });
  NextStep([] { EnableFrames(false); });
  NextStep([this] {
    cmdNext()->hide();
    cmdCancel()->show();
    cmdSave()->show();
  });
  NextStep([] {
    if (frmGrid* grid = ui::Forms::loaded<frmGrid>()) grid->ctl<QCheckBox>("chkDoDiffractionCal")->setChecked(false);
  });
}

void frmAcousticGeom::cmdSave_Click() {
  // The run's reduction set its constants in IC; they are the rows Finish stores.
  std::vector<icgate::Change> changes;
  for (int k = 1; k <= kICUpper; ++k)
    if (std::memcmp(&IC(k), &openingConstants_(k), sizeof(float)) != 0) changes.push_back({k, double(IC(k))});
  const rt::Array<float> computed = IC;
  IC = openingConstants_;
  const icgate::Outcome saved = icgate::Save(changes, objectName(), QStringLiteral("cmdSave_Click"), caption());
  if (saved != icgate::Outcome::Saved) {
    // Memory keeps what the file holds until Cancel; a write that failed may be tried again.
    if (saved == icgate::Outcome::Refused) cmdSave()->hide();
    else IC = computed;
    return;
  }
  HandOverConstants();
  unload();
}

void frmAcousticGeom::cmdCancel_Click() {
  gSubtask = "IC.dat";
  if (wizard::StatementError([] { RereadICFile(); })) {
    IC = openingConstants_;
    prompts::MsgBox(kAcousticGeomRereadFailedText, prompts::OKOnly | prompts::Exclamation, caption());
  }
  if (frmGrid* grid = ui::Forms::loaded<frmGrid>()) {
    grid->ctl<QCheckBox>("chkCalAcousticFixedGap")->setChecked(false);
    // Left ticked, every later attenuation run would rewrite IC(51..) in memory.
    grid->ctl<QCheckBox>("chkDoDiffractionCal")->setChecked(false);
  }
  // The water run is stopped through its Run button, as the operator would, whatever step it
  // is at: from its first seconds on, it would otherwise go on computing constants into IC.
  calrun::CalibrationRun::StopRunningRun();
  unload();
}
