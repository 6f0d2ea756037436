/*
 * Gives callers outside the sample frame access to its boxes by text, number, colour and
 * visibility, and puts a whole definition back in two ways. RestorePhases replays five saved texts
 * through the phase lists, reporting each name it cannot find. LendDefinition copies the name,
 * phases and content into one shared loan, which TakeBackDefinition writes back or
 * ForgetLentDefinition drops. Both ways choose a phase's state before its material, and the loan's
 * content boxes are written only after the phases.
 */
#include "sample/SampleValues.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/MainFace.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "platform/Prompts.h"
#include "platform/NumberForms.h"
#include "sample/SampleControls.h"
#include "sample/SampleDefinition.h"
#include "platform/EnabledHold.h"

namespace sample {

QString MixtureSoundSpeedText() { return MainText(MainCtl::lblWoodSpeed); }
QString DispersionDensityText() { return MainText(MainCtl::txtDensityDispersion); }

QString MediumText() { return Text(MainCtl::Medium); }
QString DispersedPhaseText() { return Text(MainCtl::phase_2); }
QString ExtraPhaseText() { return Text(MainCtl::phase_3); }
QString MediumWeightText() { return Text(MainCtl::Weight_P_M); }
QString DispersedWeightText() { return Text(MainCtl::Weight_P_2); }
QString ExtraWeightText() { return Text(MainCtl::Weight_P_3); }
QString TotalWeightText() { return Text(MainCtl::txtWeightFractionTotal); }
void SetTotalWeightText(const QString& text) { SetText(MainCtl::txtWeightFractionTotal, text); }
bool DispersedWeightShown() { return !IsHidden(MainCtl::Weight_P_2); }
bool ExtraWeightShown() { return !IsHidden(MainCtl::Weight_P_3); }
QString DispersedSoundSpeedText() { return Text(MainCtl::Sound_2); }
QString DispersedDensityText() { return Text(MainCtl::Density_2); }
QString GivenSoundSpeedText() { return Text(MainCtl::txtGivenSoundSpeed); }

static MainCtl NameBox(SampleName which) {
  switch (which) {
    case SampleName::Manufacturer: return MainCtl::Manufacturer;
    case SampleName::TradeName: return MainCtl::Trade_Name;
    case SampleName::ChemicalName: break;
  }
  // ChemicalName breaks out to this return, which also gives a value outside the enumeration a
  // box.
  return MainCtl::Chemical_Name;
}
QString NameText(SampleName which) { return Text(NameBox(which)); }
void SetNameText(SampleName which, const QString& text) { SetText(NameBox(which), text); }

void MarkNameUnsure(SampleName which, bool unsure) { PaintUnsure(NameBox(which), unsure); }
void MarkDispersedWeightUnsure(bool unsure) { PaintUnsure(MainCtl::Weight_P_2, unsure); }
void SetDispersedWeightText(const QString& text) { SetText(MainCtl::Weight_P_2, text); }
void SetExtraWeightText(const QString& text) { SetText(MainCtl::Weight_P_3, text); }
double TemperatureNumber() { return Number(MainCtl::Temperature); }

PhaseTexts CurrentPhases() {
  // The order must follow the fields of PhaseTexts: all five are strings, so a swapped pair would
  // still compile.
  return {Text(MainCtl::Medium), Text(MainCtl::PH_2_C), Text(MainCtl::phase_2), Text(MainCtl::PH_3_C),
          Text(MainCtl::phase_3)};
}

// The match is exact and case sensitive. In a list of A, B, C a search for B gives B and a search
// for b gives C; an empty list gives an empty text. Any phase number but 3 means the dispersed
// phase.
QString PhaseStateFound(int phase, const QString& wanted) {
  QComboBox* list = List(phase == 3 ? MainCtl::PH_3_C : MainCtl::PH_2_C);
  if (list->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return wanted;
  return list->count() > 0 ? list->itemText(list->count() - 1) : QString();
}

// With at = 10, item 10 is the medium, 11 and 12 are the dispersed phase's state and name, 13 and
// 14 the extra phase's. Each statement goes through run by itself, so run decides whether a
// failure stops the rest.
void RestorePhases(const std::function<void(const std::function<void()>&)>& run,
                   const std::function<QString(int)>& item, int at) {
  run([] { List(MainCtl::PH_M_C)->setCurrentIndex(0); });
  run([] { medium_dropdown(); });
  run([&] { EntrySearch(List(MainCtl::Medium), item(at)); });
  // The box is read back after the search, so the message depends on what is really chosen.
  run([&] {
    if (Text(MainCtl::Medium) != item(at)) prompts::MsgBox("Unable to find media " + item(at), prompts::OKOnly);
  });
  // The state is chosen first, then the drop-down handler runs, and only then is the name searched
  // for.
  run([&] { EntrySearch(List(MainCtl::PH_2_C), item(at + 1)); });
  run([] { phase_2_DropDown(); });
  run([&] { EntrySearch(List(MainCtl::phase_2), item(at + 2)); });
  run([&] {
    if (Text(MainCtl::phase_2) != item(at + 2))
      prompts::MsgBox("Unable to find disperse phase " + item(at + 2), prompts::OKOnly);
  });
  run([&] { EntrySearch(List(MainCtl::PH_3_C), item(at + 3)); });
  run([] { phase_3_DropDown(); });
  run([&] { EntrySearch(List(MainCtl::phase_3), item(at + 4)); });
  run([&] {
    if (Text(MainCtl::phase_3) != item(at + 4))
      prompts::MsgBox("Unable to find extra disperse phase " + item(at + 4), prompts::OKOnly);
  });
}

namespace {

struct Loan {
  QString name;
  PhaseTexts phases;
  // Each text is kept with its box, so giving back needs no second walk over kLentBoxes.
  std::vector<std::pair<MainCtl, QString>> boxes;
};

// The one loan, created empty at first use. An empty optional means that nothing is lent; callers
// get a reference so they can test, fill and empty it.
std::optional<Loan>& Lent() {
  static std::optional<Loan> loan;
  return loan;
}

// The content a loan covers. The boxes are saved in this order and written back in it.
constexpr MainCtl kLentBoxes[] = {
    MainCtl::WEIGHT_G_M,  MainCtl::WEIGHT_G_2,  MainCtl::WEIGHT_G_3,   MainCtl::Weight_P_M,
    MainCtl::Weight_P_2,  MainCtl::Weight_P_3,  MainCtl::VOLUME_M_M,   MainCtl::VOLUME_M_2,
    MainCtl::VOLUME_M_3,  MainCtl::Volume_P_M,  MainCtl::Volume_P_2,   MainCtl::Volume_P_3,
    MainCtl::Total_Weight, MainCtl::Total_Volume, MainCtl::txtWeightFractionTotal, MainCtl::txtDensityDispersion};

}  // namespace

void LendDefinition() {
  if (Lent() || !MainFrame()) return;
  // The loan is built aside and stored last, so a read that raises leaves no half-filled loan
  // behind.
  Loan loan;
  loan.name = Text(MainCtl::Chemical_Name);
  loan.phases = CurrentPhases();
  for (MainCtl box : kLentBoxes) loan.boxes.emplace_back(box, Text(box));
  Lent() = std::move(loan);
}

void TakeBackDefinition() {
  if (!Lent()) return;
  // The loan leaves the shared slot before any box is touched. Moving out alone would leave the
  // optional engaged, so the reset is what allows the next loan; it also drops the loan when the
  // main window is gone.
  const Loan loan = std::move(*Lent());
  Lent().reset();
  if (!MainFrame()) return;
  // An exception ends only the statement that raised it, so the later boxes still get their texts
  // back.
  const auto quietly = [](const std::function<void()>& statement) {
    try {
      statement();
    } catch (...) {
    }
  };
  // Only what the calibration changed is chosen again, from the list as it stands when it
  // holds the material, else from the list refilled.
  const auto takeBack = [&](MainCtl state, const QString& stateText, MainCtl list, const QString& text,
                            void (*dropDown)()) {
    // PH_M_C stands for a phase without a saved state: the medium's state is neither compared nor
    // searched for. For the other two, a matching name under a changed state is still chosen
    // again.
    if (Text(list) == text && (state == MainCtl::PH_M_C || Text(state) == stateText)) return;
    if (state != MainCtl::PH_M_C && Text(state) != stateText) quietly([&] { EntrySearch(List(state), stateText); });
    // findText gives -1 for a missing text, and only then is the list refilled; the state was set
    // just before, so the refill works under the restored state.
    if (List(list)->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) quietly(dropDown);
    quietly([&] { EntrySearch(List(list), text); });
  };
  const PhaseTexts& was = loan.phases;
  takeBack(MainCtl::PH_M_C, QString(), MainCtl::Medium, was.medium, &medium_dropdown);
  takeBack(MainCtl::PH_2_C, was.phase2State, MainCtl::phase_2, was.phase2, &phase_2_DropDown);
  takeBack(MainCtl::PH_3_C, was.phase3State, MainCtl::phase_3, was.phase3, &phase_3_DropDown);
  // The phases' own handlers may empty the content; it comes back after them.
  for (const auto& [box, text] : loan.boxes) quietly([&] { SetText(box, text); });
  quietly([&] { SetText(MainCtl::Chemical_Name, loan.name); });
}

// Drops the loan without writing to any box.
void ForgetLentDefinition() { Lent().reset(); }

void SetMediumWeightText(const QString& text) { SetText(MainCtl::Weight_P_M, text); }

void ShowPorousZetaLabels() {
  Ctl<QLabel>(MainCtl::Label12)->setText("Solid matrix");
  for (MainCtl name : {MainCtl::Sound_M, MainCtl::Sound_2, MainCtl::lblWoodSpeed, MainCtl::Sound_3})
    SetVisible(name, false);
}

void OnSampleNameLeft(ui::Form& main, std::function<void()> left) {
  ui::onLostFocus(main.ctl<QWidget>(NameOf(MainCtl::Chemical_Name)), std::move(left));
}

ShownSample Shown() {
  return {MainText(MainCtl::Medium),         MainText(MainCtl::phase_2),      MainText(MainCtl::Weight_P_2),
          MainText(MainCtl::Chemical_Name), MainText(MainCtl::Manufacturer), MainText(MainCtl::lblDielectricC)};
}
void SetMediumText(const QString& text) { SetText(MainCtl::Medium, text); }
bool ContentRefused() {
  const QWidget* calc = MainWidget<QWidget>(MainCtl::cmdCalculateSampleContent);
  // Without the main window the button pointer is null and the test ends before the tag is read.
  return calc && rt::Val(calc->property("Tag").toString()) == 0;
}

void SetSampleName(const QString& name) { Ctl<QComboBox>(MainCtl::Chemical_Name)->setCurrentText(name); }
// Index -1 deselects in a QComboBox; the list's entries stay.
void ClearDispersedPhase() { Ctl<QComboBox>(MainCtl::phase_2)->setCurrentIndex(-1); }

void SetFrameEnabled(bool on) {
  // Sets the widget itself, whereas HoldFrameForRun and ReleaseFrameEnabled go through the ui hold
  // functions.
  if (QWidget* frame = MainWidget<QWidget>(MainCtl::fraSampleComposition)) frame->setEnabled(on);
}

void HoldFrameForRun(bool held) {
  if (QWidget* frame = MainWidget<QWidget>(MainCtl::fraSampleComposition)) ui::HoldDisabled(frame, held);
}

void ReleaseFrameEnabled() {
  if (QWidget* frame = MainWidget<QWidget>(MainCtl::fraSampleComposition)) ui::ReleaseEnabled(frame);
}

}  // namespace sample
