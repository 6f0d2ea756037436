#include "protocol/ExperimentDesign.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "devices/temperature/FrmTempProt.h"
#include "devices/temperature/TemperatureProtocol.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "protocol/DesignProtocols.h"
#include "protocol/FrmMeasProt.h"
#include "state/protocol/MeasurementProtocol.h"
#include "protocol/TitrationEditor.h"
#include "sample/MediumOffer.h"
#include "state/run/ProtocolStrings.h"
#include "sample/SampleControls.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleState.h"

int16_t SelectedDimension = 0;

namespace design {

namespace {

const QString kWindow = QStringLiteral("frmExpProt");
constexpr int kProtocolSlot = 4;

// The loaded main window; raises 91 when there is none.
QWidget& W() {
  if (QWidget* w = MainFrame()) return *w;
  rt::Raise(rt::ErrObjectVariable, QStringLiteral("The main window is not loaded"));
}
template <class T = QWidget>
T* C(MainCtl name, int index = -1) {
  return sample::Ctl<T>(name, index);
}

// One procedure's steps: a failing one is reported with the procedure's text and the next runs.
struct Steps {
  QString proc;
  bool operator()(const std::function<void()>& statement) const { return Step(kWindow, proc, statement); }
};

bool AnyPropertyTicked() {
  for (MainCtl box : {MainCtl::ChkAttenuation, MainCtl::ChkCVp, MainCtl::ChkConductivity, MainCtl::chkImpedance})
    if (C<QCheckBox>(box)->isChecked()) return true;
  return false;
}

// The rebuild every property box runs, ticked or unticked: the editor, loaded unseen, commits
// the boxes' choice while the frame and the menu item are held off.
void RebuildFromProperties(const Steps& step, bool clearSubtask) {
  if (clearSubtask) step([] { gSubtask.clear(); });
  step([] { C(MainCtl::fraExperiment)->setEnabled(false); });
  step([] { sample::MenuItem(MainMenu::mnuSetupParameters)->setEnabled(false); });
  step([] { CommitMeasurementSelection(); });
  step([] { clk::DoEvents(); });
  step([] { C(MainCtl::fraExperiment)->setEnabled(true); });
  step([] { sample::MenuItem(MainMenu::mnuSetupParameters)->setEnabled(AnyPropertyTicked()); });
}

// The sample definition reduced to the medium alone.
void ReduceSampleToMedium(const Steps& step) {
  for (MainCtl box : {MainCtl::WEIGHT_G_M, MainCtl::Weight_P_M, MainCtl::VOLUME_M_M, MainCtl::Volume_P_M, MainCtl::Total_Weight, MainCtl::Total_Volume,
                          MainCtl::WEIGHT_G_2, MainCtl::Weight_P_2, MainCtl::VOLUME_M_2, MainCtl::Volume_P_2})
    step([box] { C(box)->hide(); });
  step([] { C(MainCtl::phase_2)->setEnabled(false); });
  for (MainCtl control : {MainCtl::Density_2, MainCtl::txtDensityDispersion, MainCtl::lblWoodSpeed, MainCtl::Sound_2, MainCtl::Label24})
    step([control] { C(control)->hide(); });
  // A list never dropped down holds no phase, so there is nothing to select.
  step([] {
    QComboBox* phase = C<QComboBox>(MainCtl::phase_2);
    if (phase->count() > 0) phase->setCurrentIndex(0);
  });
  step([] { sample::cut(); });
}

void MeasureMediumFirst(const Steps& step) {
  bool offer = false;
  step([&] {
    offer = sample::MediumQuestionDue();
  });
  if (!offer) return;
  int answer = prompts::No;
  step([&] {
    answer = prompts::MsgBox(sample::MediumOfferQuestion(), prompts::YesNo,
                             "Intrinsic Attenuation and sound speed of medium not defined!");
  });
  if (answer != prompts::Yes) return;
  ReduceSampleToMedium(step);
  step([] { OptProtocol_DblClick(kProtocolSlot); });
  // A two-point "time" protocol into the experiment slot; without an editor the slot stays.
  step([] {
    if (TitrationEditorWindow* editor = TitProtExp()) editor->chooseType(5);
  });
  step([] {
    if (TitrationEditorWindow* editor = TitProtExp()) editor->choosePoints(1);
  });
  step([] {
    if (TitrationEditorWindow* editor = TitProtExp()) editor->pressOK();
  });
  step([] { ProtocolStrings(5) = kDefaultTemperatureProtocol; });
  step([] { C<QCheckBox>(MainCtl::ChkAttenuation)->setChecked(true); });
  step([] { clk::DoEvents(); });
  int run = prompts::Cancel;
  step([&] {
    run = prompts::MsgBox(" Load sample, press OK to Run, or Cancel to abort ", prompts::OKCancel,
                          "Measure attenuation and sound speed of medium");
  });
  if (run == prompts::OK) step([] { ui::press(C<QPushButton>(MainCtl::cmdRun)); });
}

}  // namespace

void chkAttenuation_Click() {
  const Steps step{"frmExpProt.chkAttenuation_click"};
  RebuildFromProperties(step, true);
  MeasureMediumFirst(step);
}

void ChkConductivity_Click() { RebuildFromProperties({"frmExpProt.chkConductivity_click"}, true); }
void ChkCVp_Click() { RebuildFromProperties({"frmExpProt.chkCVP_click"}, true); }
void chkImpedance_Click() { RebuildFromProperties({"frmExpProt.chkImpedance_click"}, false); }

void cmbNumMeas_Click() {
  const Steps step{"frmExpProt.cmbNumMeas_click"};
  step([] { gSubtask.clear(); });
  step([] { m.RepeatCount = rt::CInt(rt::Val(C<QComboBox>(MainCtl::cmbNumMeas)->currentText())); });
}

void chkNumberMeasurements_Click() {
  const Steps step{"frmExpProt.chkNumberMeasurements_click"};
  step([] { C(MainCtl::OptProtocol, kProtocolSlot)->setProperty("Tag", QStringLiteral("1")); });
  step([] { SelectedDimension = kProtocolSlot; });
  step([] { ProtocolStrings(kProtocolSlot) = BuiltInTimeProtocol(); });
  step([] { ui::press(C<QPushButton>(MainCtl::CmdEdit)); });
  step([] { clk::DoEvents(); });
}

void chkUseCvp_Click() {
  C<QCheckBox>(MainCtl::ChkCVp)->setText(C<QCheckBox>(MainCtl::chkUseCvp)->isChecked() ? "CVP for zp" : "CVI for zp");
}

void Label6_DblClick() {
  QWidget* box = C(MainCtl::chkUseCvp);
  box->setVisible(box->isHidden());
}

void OptProtocol_Click(int16_t index) {
  const Steps step{"frmExpProt.OptProtocol_click"};
  step([index] { SelectedDimension = index; });
  step([] { clk::DoEvents(); });
}

void OptProtocol_DblClick(int16_t index) {
  const Steps step{"OptProtocol_DblClick"};
  step([index] { C(MainCtl::OptProtocol, index)->setProperty("Tag", QStringLiteral("1")); });
  step([index] { SelectedDimension = index; });
  step([] { ui::press(C<QPushButton>(MainCtl::CmdEdit)); });
}

void cmdEdit_Click() {
  const Steps step{"frmExpProt.CmdEdit_Click"};
  const int dimension = SelectedDimension;
  // Only an editor that opens gives the frame and the Run button back when it closes.
  bool opens = false;
  step([&] {
    opens = dimension == 0 || dimension == 5 || (dimension == 3 && TitProtChem()) ||
            (dimension == kProtocolSlot && TitProtExp());
  });
  if (!opens) return;
  step([] { C(MainCtl::fraExperiment)->setEnabled(false); });
  step([] { C(MainCtl::cmdRun)->setEnabled(false); });
  switch (dimension) {
    case 0:
      step([] { ui::Forms::get<FrmMeasProt>().setCaption("Measurement Protocol"); });
      step([] { ui::Forms::get<FrmMeasProt>().whenUnloaded(GiveBackExperimentDesign); });
      step([] { ui::Forms::get<FrmMeasProt>().show(); });
      break;
    case 3:
      step([] { TitProtChem()->setCaption("Titration Protocol"); });
      step([] { TitProtChem()->show(); });
      step([] { TitProtChem()->setTag("3"); });
      break;
    case kProtocolSlot:
      step([] { TitProtExp()->setTag("4"); });
      step([] { TitProtExp()->setCaption("Experiment Protocol"); });
      step([] { TitProtExp()->show(); });
      break;
    case 5: step([] { ui::Forms::get<FrmTempProt>().show(); }); break;
    default: break;
  }
}

void cmdOK_Click() {
  const Steps step{".cmdOK_Click"};
  bool noReagents = false;
  step([&] { noReagents = NoReagentsDispensed(ProtocolStrings(3), ProtocolStrings(kProtocolSlot)); });
  if (!noReagents) {
    step([] {
      prompts::MsgBox(
          "Since your protocol requires that reagents be dispensed from the burettes, please check that the burettes "
          "are initialized and setup with specified reagents. We must do this now before loading sample to avoid "
          "adding extra reagent to sample while purging the tubing to the dispensing port.");
    });
    step([] { ShowBurettes(); });
  }
  step([] { W().setWindowState((W().windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); });
}

void WireExperimentDesign() {
  // The sample definition's medium offer drives the dimensions and the editor through these.
  sample::SetOptProtocolDblClickHook([](int16_t index) { OptProtocol_DblClick(index); });
  sample::SetTitrationEditorHook([](int slot, int typeIndex, int pointsIndex) {
    TitrationEditorWindow* editor = slot == 3 ? TitProtChem() : TitProtExp();
    if (!editor) return;
    editor->chooseType(typeIndex);
    editor->choosePoints(pointsIndex);
    editor->pressOK();
  });
}

void PrepareExperimentDesign(ui::Form& w) {
  SelectedDimension = 0;
  w.ctl<QWidget>("chkUseCvp")->hide();
  ui::onClick(w.ctl<QCheckBox>("ChkAttenuation"), [] { chkAttenuation_Click(); });
  ui::onClick(w.ctl<QCheckBox>("ChkConductivity"), [] { ChkConductivity_Click(); });
  ui::onClick(w.ctl<QCheckBox>("ChkCVp"), [] { ChkCVp_Click(); });
  ui::onClick(w.ctl<QCheckBox>("chkImpedance"), [] { chkImpedance_Click(); });
  ui::onClick(w.ctl<QComboBox>("cmbNumMeas"), [] { cmbNumMeas_Click(); });
  ui::onClick(w.ctl<QCheckBox>("chkNumberMeasurements"), [] { chkNumberMeasurements_Click(); });
  ui::onClick(w.ctl<QCheckBox>("chkUseCvp"), [] { chkUseCvp_Click(); });
  ui::onDblClick(w.ctl<QLabel>("Label6"), [] { Label6_DblClick(); });
  // One dimension at a time across both frames, and apart from the frame's other options.
  auto* dimensions = new QButtonGroup(&w);
  for (int i : w.indices("OptProtocol")) dimensions->addButton(w.ctl<QRadioButton>("OptProtocol", i), i);
  ui::onClick(&w, "OptProtocol", [](int i) { OptProtocol_Click(int16_t(i)); });
  ui::onDblClick(&w, "OptProtocol", [](int i) { OptProtocol_DblClick(int16_t(i)); });
  ui::onClick(w.ctl<QPushButton>("CmdEdit"), [] { cmdEdit_Click(); });
  ui::onClick(w.ctl<QPushButton>("CmdOK"), [] { cmdOK_Click(); });
}

void SetInitialExperimentDesign() {
  const Steps step{"frmExpProt.load"};
  for (int slot = 0; slot <= 6; ++slot) {
    step([slot] { ProtocolStrings(slot) = StartProtocolText(slot); });
    step([slot] {
      QComboBox* names = C<QComboBox>(MainCtl::CmbProtoName, slot);
      names->clear();
      names->addItem(ProtocolStrings(slot));
      names->setCurrentIndex(0);
    });
  }
  step([] {
    QComboBox* repeat = C<QComboBox>(MainCtl::cmbNumMeas);
    repeat->clear();
    repeat->addItems(kRepetitionEntries);
    repeat->setCurrentIndex(1);
  });
}

}  // namespace design

void ResetExperimentDesignState() {
  SelectedDimension = 0;
  ResetTitrationEditorState();
}
