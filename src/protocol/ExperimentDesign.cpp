/*
 * Runs the experiment design part of the main window: the property boxes, the protocol slots and
 * the editors behind them. A click on a property box goes through one shared rebuild that commits
 * the ticked properties. For a protocol, a slot is first put into SelectedDimension and the Edit
 * button's handler then opens the editor for that slot, so the selection has to come before the
 * press. The slots' texts are kept in ProtocolStrings, and a Tag of "1" on a slot's option marks
 * it as held for an editor. Accessors at the end serve other code.
 */
#include "protocol/ExperimentDesign.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "devices/temperature/FrmTempProt.h"
#include "devices/temperature/TemperatureDimension.h"
#include "devices/temperature/TemperatureProtocol.h"
#include "platform/Clock.h"
#include "platform/EnabledHold.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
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
#include "state/run/RunConsoleView.h"

// The slot that the Edit button opens: 0 the measurement protocol, 3 and 4 the titration editors,
// 5 the temperature protocol.
int16_t SelectedDimension = 0;

namespace design {

namespace {

const QString kWindow = QStringLiteral("frmExpProt");
// The experiment protocol's slot, used alike as the index of its option button and of its text in
// ProtocolStrings.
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
  // Later steps run even after an earlier one failed, so a result handed from step to step is kept
  // in a local that starts with the cautious answer, such as No, Cancel or false.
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
  // The frame stays disabled until the queued events have been handled, so a click made during the
  // commit falls on a disabled control and does not start a second rebuild.
  step([] { C(MainCtl::fraExperiment)->setEnabled(false); });
  step([] { sample::MenuItem(MainMenu::mnuSetupParameters)->setEnabled(false); });
  step([] { CommitMeasurementSelection(); });
  step([] { clk::DoEvents(); });
  step([] { C(MainCtl::fraExperiment)->setEnabled(true); });
  // Comes last and reads the boxes afresh, so the menu item is available only while something is
  // still ticked.
  step([] { sample::MenuItem(MainMenu::mnuSetupParameters)->setEnabled(AnyPropertyTicked()); });
}

// Offers to measure the medium alone before the sample. After a Yes it reduces the sample to its
// medium, puts a short protocol into slot 4, resets the temperature slot, ticks attenuation and
// asks whether to run. Each refusal ends it at that point.
void MeasureMediumFirst(const Steps& step) {
  // Stays false if the test itself fails, in which case no question is asked.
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
  sample::ReduceSampleToMedium(step);
  // Selects slot 4 and presses Edit, so the editor is opened before the next steps choose its type
  // and points and press its OK.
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
  // Lets the events raised by the editor and the tick be handled before the prompt comes up.
  step([] { clk::DoEvents(); });
  int run = prompts::Cancel;
  step([&] {
    run = prompts::MsgBox(" Load sample, press OK to Run, or Cancel to abort ", prompts::OKCancel,
                          "Measure attenuation and sound speed of medium");
  });
  // Cancel only skips the run; the reduced sample and the protocols set above stay as they are.
  if (run == prompts::OK) step([] { console::PressRun(); });
}

}  // namespace

void chkAttenuation_Click() {
  const Steps step{"frmExpProt.chkAttenuation_click"};
  // The ticked choice is committed before the question about the medium, whose steps go on to
  // change the sample and the protocols.
  RebuildFromProperties(step, true);
  MeasureMediumFirst(step);
}

void ChkConductivity_Click() { RebuildFromProperties({"frmExpProt.chkConductivity_click"}, true); }
void ChkCVp_Click() { RebuildFromProperties({"frmExpProt.chkCVP_click"}, true); }
// Unlike the other three property boxes, this one leaves gSubtask as it is.
void chkImpedance_Click() { RebuildFromProperties({"frmExpProt.chkImpedance_click"}, false); }

void cmbNumMeas_Click() {
  const Steps step{"frmExpProt.cmbNumMeas_click"};
  step([] { gSubtask.clear(); });
  // The chosen entry's text is read, not its position: "15" gives 15 although it stands at index 8
  // of the list.
  step([] { m.RepeatCount = rt::CInt(rt::Val(C<QComboBox>(MainCtl::cmbNumMeas)->currentText())); });
}

void chkNumberMeasurements_Click() {
  const Steps step{"frmExpProt.chkNumberMeasurements_click"};
  // Tag, selection and text are all in place before Edit is pressed, so slot 4 already holds the
  // built-in protocol when its editor is opened.
  step([] { C(MainCtl::OptProtocol, kProtocolSlot)->setProperty("Tag", QStringLiteral("1")); });
  step([] { SelectedDimension = kProtocolSlot; });
  step([] { ProtocolStrings(kProtocolSlot) = BuiltInTimeProtocol(); });
  step([] { ui::press(C<QPushButton>(MainCtl::CmdEdit)); });
  step([] { clk::DoEvents(); });
}

void chkUseCvp_Click() {
  // Once this has run, the caption is no longer "Electroacoustics", so
  // CviCaptionedElectroacoustics answers false.
  C<QCheckBox>(MainCtl::ChkCVp)->setText(C<QCheckBox>(MainCtl::chkUseCvp)->isChecked() ? "CVP for zp" : "CVI for zp");
}

void Label6_DblClick() {
  QWidget* box = C(MainCtl::chkUseCvp);
  // isHidden looks at the box's own flag, so the toggle also works while a parent is not shown.
  // The box starts hidden, and the first double click shows it.
  box->setVisible(box->isHidden());
}

void OptProtocol_Click(int16_t index) {
  const Steps step{"frmExpProt.OptProtocol_click"};
  // A single click selects the slot without opening or tagging anything.
  step([index] { SelectedDimension = index; });
  step([] { clk::DoEvents(); });
}

void OptProtocol_DblClick(int16_t index) {
  const Steps step{"OptProtocol_DblClick"};
  step([index] { C(MainCtl::OptProtocol, index)->setProperty("Tag", QStringLiteral("1")); });
  // Has to come before the press, because cmdEdit_Click takes the slot from this variable.
  step([index] { SelectedDimension = index; });
  step([] { ui::press(C<QPushButton>(MainCtl::CmdEdit)); });
}

void cmdEdit_Click() {
  const Steps step{"frmExpProt.CmdEdit_Click"};
  // Copied once, so the test below and the switch act on the same slot even if the selection
  // changes in between.
  const int dimension = SelectedDimension;
  // Only an editor that opens gives the frame and the Run button back when it closes.
  bool opens = false;
  step([&] {
    // Slots 3 and 4 open only when their editor exists; for 1, 2 and 6 nothing happens and the
    // frame stays usable.
    opens = dimension == 0 || dimension == 5 || (dimension == 3 && TitProtChem()) ||
            (dimension == kProtocolSlot && TitProtExp());
  });
  if (!opens) return;
  step([] { C(MainCtl::fraExperiment)->setEnabled(false); });
  step([] { console::SetRunEnabled(false); });
  switch (dimension) {
    case 0:
      step([] { ui::Forms::get<FrmMeasProt>().setCaption("Measurement Protocol"); });
      // Registered before the form is shown, so the callback is in place whenever the form is
      // closed.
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
  // If the protocols cannot be read this stays false and the reminder about the burettes is shown.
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
  // Swaps the maximized flag for the minimized one and keeps the window's other state bits.
  step([] { W().setWindowState((W().windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); });
}

void SetAttenuationMeasured(bool on) { sample::Ctl<QCheckBox>(MainCtl::ChkAttenuation)->setChecked(on); }
void SetCviMeasured(bool on) { sample::Ctl<QCheckBox>(MainCtl::ChkCVp)->setChecked(on); }
void SetConductivityMeasured(bool on) { sample::Ctl<QCheckBox>(MainCtl::ChkConductivity)->setChecked(on); }
void ChooseRepeatEntry(int index) { sample::Ctl<QComboBox>(MainCtl::cmbNumMeas)->setCurrentIndex(index); }

void ClearDimension(int index) {
  auto* option = sample::Ctl<QRadioButton>(MainCtl::OptProtocol, index);
  QButtonGroup* group = option->group();
  // Qt does not let the checked button of an exclusive group be unticked, so the group is opened
  // for the change and closed again, leaving no slot chosen.
  if (group) group->setExclusive(false);
  option->setChecked(false);
  if (group) group->setExclusive(true);
}

void ChooseDimension(int index) { sample::Ctl<QRadioButton>(MainCtl::OptProtocol, index)->setChecked(true); }
void PressEdit() { ui::press(sample::Ctl<QPushButton>(MainCtl::CmdEdit)); }
void PressSave() { ui::press(sample::Ctl<QPushButton>(MainCtl::CmdOK)); }

void SetFrameEnabled(bool on) {
  // Does nothing when the frame is not there.
  if (QWidget* frame = MainWidget<QWidget>(MainCtl::fraExperiment)) frame->setEnabled(on);
}

// Holds or releases the frame's direct children for a run, except the spared ones, and answers
// true only when the state changed. The release needs the same spared list as the hold; a child
// spared only at the release would stay held.
bool HoldFrameForRun(bool held, const std::vector<const QWidget*>& spared) {
  QWidget* frame = MainWidget<QWidget>(MainCtl::fraExperiment);
  // The Locked property remembers the present state, so a second hold or a second release returns
  // here and does not reach the children twice.
  if (!frame || frame->property("Locked").toBool() == held) return false;
  for (QWidget* child : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (std::find(spared.begin(), spared.end(), child) == spared.end()) ui::HoldDisabled(child, held);
  // A disabled parent disables its children in Qt, so the frame itself must be enabled for the
  // spared ones to work.
  frame->setEnabled(true);
  frame->setProperty("Locked", held);
  return true;
}

bool FrameHeldForRun() {
  QWidget* frame = MainWidget<QWidget>(MainCtl::fraExperiment);
  return frame && frame->property("Locked").toBool();
}

QString FrameName() { return NameOf(MainCtl::fraExperiment); }

bool AnyPropertyMeasured() {
  return MainTicked(MainCtl::ChkAttenuation) || MainTicked(MainCtl::ChkCVp) || MainTicked(MainCtl::ChkConductivity) ||
         MainTicked(MainCtl::chkImpedance);
}

bool AnyPropertyBoxEnabled() {
  // Asks for the box's own state relative to its parent, so a box counts as enabled even while the
  // whole frame is disabled.
  for (MainCtl box : {MainCtl::ChkAttenuation, MainCtl::ChkCVp, MainCtl::ChkConductivity, MainCtl::chkImpedance})
    if (auto* b = MainWidget<QWidget>(box); b && b->isEnabledTo(b->parentWidget())) return true;
  return false;
}

bool CviCaptionedElectroacoustics() {
  // Judged by the caption alone, so it changes with SetCviCaption and with a click on chkUseCvp.
  auto* box = MainWidget<QCheckBox>(MainCtl::ChkCVp);
  return box && box->text() == QLatin1String("Electroacoustics");
}

bool CvpMeasured() { return MainTicked(MainCtl::chkUseCvp); }

// With countPartly a box in the third, partly ticked state counts as measured, and a box that does
// not exist counts as not measured.
MeasuredProperties Measured(bool countPartly) {
  const auto ticked = [countPartly](MainCtl box) {
    if (!countPartly) return MainTicked(box);
    auto* tick = MainWidget<QCheckBox>(box);
    return tick && tick->checkState() != Qt::Unchecked;
  };
  // The values are matched to the structure by position: attenuation, conductivity, CVp,
  // impedance. Conductivity stands before CVp here, unlike in the loops over the boxes.
  return {ticked(MainCtl::ChkAttenuation), ticked(MainCtl::ChkConductivity), ticked(MainCtl::ChkCVp),
          ticked(MainCtl::chkImpedance)};
}

static MainCtl PropertyBox(Property which) {
  switch (which) {
    case Property::Attenuation: return MainCtl::ChkAttenuation;
    case Property::Conductivity: return MainCtl::ChkConductivity;
    case Property::Cvi: return MainCtl::ChkCVp;
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    case Property::Impedance: break;
  }
  return MainCtl::chkImpedance;
}
int16_t PropertyState(Property which) { return sample::CheckValue(PropertyBox(which)); }
void SetPropertyState(Property which, int16_t state) { sample::SetCheckValue(PropertyBox(which), state); }

void SetPropertyTicked(Property which, bool on) { sample::Ctl<QCheckBox>(PropertyBox(which))->setChecked(on); }
void SetPropertyEnabled(Property which, bool on) { sample::Ctl<QCheckBox>(PropertyBox(which))->setEnabled(on); }
void SetCviCaption(const QString& text) { sample::Ctl<QCheckBox>(MainCtl::ChkCVp)->setText(text); }

// Twips are 1/1440 inch, so 1110 of them are 74 pixels at 96 dots per inch.
void PlacePorousProtocolName(QWidget* name) { ui::setTwipsGeometry(name, 1110, 1650, 1935, 240); }

void ShowPorousZetaLayout() {
  auto* attenuation = sample::Ctl<QCheckBox>(MainCtl::ChkAttenuation);
  ui::setTwipsTop(attenuation, 2500);
  // Attenuation is unticked as well as moved, so this call changes what is measured and not just
  // the layout.
  attenuation->setChecked(false);
  sample::Ctl<QWidget>(MainCtl::OptProtocol, 4)->hide();
  QWidget* name4 = sample::Ctl<QWidget>(MainCtl::CmbProtoName, 4);
  name4->show();
  PlacePorousProtocolName(name4);
  // The option and the name of slot 5 get the same top, which keeps them on one line.
  ui::setTwipsTop(sample::Ctl<QWidget>(MainCtl::OptProtocol, 5), 3200);
  ui::setTwipsTop(sample::Ctl<QWidget>(MainCtl::CmbProtoName, 5), 3200);
  QWidget* count = sample::Ctl<QWidget>(MainCtl::chkNumberMeasurements);
  count->show();
  ui::setTwipsTop(count, 1350);
}

// An empty result means that the box does not exist, which a caller can tell apart from a box with
// empty text.
std::optional<QString> OrderText(int order) {
  if (auto* box = MainWidget<QLineEdit>(MainCtl::txtOrder, order)) return box->text();
  return std::nullopt;
}
void SetDimensionEditing(bool on) {
  for (MainCtl button : {MainCtl::CmdOK, MainCtl::CmdEdit})
    if (auto* w = MainWidget<QWidget>(button)) w->setEnabled(on);
}

QString DimensionProtocolName(int index) {
  return sample::Ctl<QComboBox>(MainCtl::CmbProtoName, index)->currentText();
}

void ShowDimensionProtocol(int index, const QString& text) {
  QComboBox* names = MainWidget<QComboBox>(MainCtl::CmbProtoName, index);
  if (!names) return;
  // The list is left with this one entry, already chosen. Only the display changes;
  // ProtocolStrings is not written here.
  names->clear();
  names->addItem(text);
  names->setCurrentIndex(0);
}

// The number holds red in its lowest byte, then green, then blue: 0x0000FF is red and 0x008000 is
// green at 128. A negative number brings back the application's default text colour.
void ColourDimension(int index, int bgr) {
  if (auto* o = MainWidget<QRadioButton>(MainCtl::OptProtocol, index)) {
    QPalette p = o->palette();
    if (bgr < 0) p.setColor(QPalette::WindowText, QPalette().color(QPalette::WindowText));
    else p.setColor(QPalette::WindowText, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    o->setPalette(p);
    // Stores the number as given, negative included, so the chosen colour can be read back without
    // unpacking the palette.
    o->setProperty("ForeColor", bgr);
  }
}

void ShowMeasurementDimensionDone() {
  if (auto* first = MainWidget<QWidget>(MainCtl::OptProtocol, 0)) {
    QPalette palette = first->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 128, 0));  // &H8000
    palette.setColor(QPalette::ButtonText, QColor(0, 128, 0));
    first->setPalette(palette);
  }
}

bool DimensionHeldForEditor(int index) {
  auto* option = MainWidget<QWidget>(MainCtl::OptProtocol, index);
  // The mark is set by OptProtocol_DblClick and chkNumberMeasurements_Click and lifted by
  // ReleaseDimension.
  return option && option->property("Tag").toString() == QLatin1String("1");
}

void ReleaseDimension(int index) {
  if (auto* option = MainWidget<QWidget>(MainCtl::OptProtocol, index)) option->setProperty("Tag", QStringLiteral("0"));
}

void WireExperimentDesign() {
  // Hands the temperature protocol code the functions it needs to test and release a slot, show
  // its text and enable the frame again.
  tempdesign::Install({.heldForEditor = DimensionHeldForEditor,
                       .release = ReleaseDimension,
                       .showProtocol = ShowDimensionProtocol,
                       .enableFrame = [] { SetFrameEnabled(true); }});
  // The sample definition's medium offer drives the dimensions and the editor through these.
  sample::SetOptProtocolDblClickHook([](int16_t index) { OptProtocol_DblClick(index); });
  sample::SetTitrationEditorHook([](int slot, int typeIndex, int pointsIndex) {
    // Slot 3 takes the first editor and any other number the experiment editor. Without an editor
    // the hook returns and the slot's protocol stays as it was.
    TitrationEditorWindow* editor = slot == 3 ? TitProtChem() : TitProtExp();
    if (!editor) return;
    editor->chooseType(typeIndex);
    editor->choosePoints(pointsIndex);
    editor->pressOK();
  });
}

void PrepareExperimentDesign(ui::Form& w) {
  SelectedDimension = 0;
  // Hidden until Label6 is double-clicked.
  w.ctl<QWidget>(NameOf(MainCtl::chkUseCvp))->hide();
  ui::onClick(w.ctl<QCheckBox>(NameOf(MainCtl::ChkAttenuation)), [] { chkAttenuation_Click(); });
  ui::onClick(w.ctl<QCheckBox>(NameOf(MainCtl::ChkConductivity)), [] { ChkConductivity_Click(); });
  ui::onClick(w.ctl<QCheckBox>(NameOf(MainCtl::ChkCVp)), [] { ChkCVp_Click(); });
  ui::onClick(w.ctl<QCheckBox>(NameOf(MainCtl::chkImpedance)), [] { chkImpedance_Click(); });
  ui::onClick(w.ctl<QComboBox>(NameOf(MainCtl::cmbNumMeas)), [] { cmbNumMeas_Click(); });
  ui::onClick(w.ctl<QCheckBox>(NameOf(MainCtl::chkNumberMeasurements)), [] { chkNumberMeasurements_Click(); });
  ui::onClick(w.ctl<QCheckBox>(NameOf(MainCtl::chkUseCvp)), [] { chkUseCvp_Click(); });
  ui::onDblClick(w.ctl<QLabel>(NameOf(MainCtl::Label6)), [] { Label6_DblClick(); });
  // One dimension at a time across both frames, and apart from the frame's other options.
  auto* dimensions = new QButtonGroup(&w);
  const QString dimension = NameOf(MainCtl::OptProtocol);
  // Each button's id in the group is its control index. This is the exclusive group that
  // ClearDimension has to open, and as a child of the form it is deleted with it.
  for (int i : w.indices(dimension)) dimensions->addButton(w.ctl<QRadioButton>(dimension, i), i);
  ui::onClick(&w, dimension, [](int i) { OptProtocol_Click(int16_t(i)); });
  ui::onDblClick(&w, dimension, [](int i) { OptProtocol_DblClick(int16_t(i)); });
  ui::onClick(w.ctl<QPushButton>(NameOf(MainCtl::CmdEdit)), [] { cmdEdit_Click(); });
  ui::onClick(w.ctl<QPushButton>(NameOf(MainCtl::CmdOK)), [] { cmdOK_Click(); });
}

void SetInitialExperimentDesign() {
  const Steps step{"frmExpProt.load"};
  // Slots 0 to 6 each get a start text and then show it. The text is stored first because the name
  // list is filled from ProtocolStrings.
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
    // Index 1 is the entry "1", a single repetition.
    repeat->setCurrentIndex(1);
  });
}

}  // namespace design

void ResetExperimentDesignState() {
  // Puts the selection back to slot 0, the same start that PrepareExperimentDesign gives it.
  SelectedDimension = 0;
  ResetTitrationEditorState();
}
