#pragma once
// What the sample frame shows, for the folders that read it: they ask here, never the boxes.
// Empty when the main window is not loaded.
#include <QString>
#include <functional>

namespace ui {
class Form;
}

namespace sample {

// The mixture's sound speed (m/s) and density (g/cm3), as the frame shows them.
QString MixtureSoundSpeedText();
QString DispersionDensityText();

// The phases and the content as the frame shows them, for the records; each raises 91
// without the main window. A weight box the frame hides is not shown.
QString MediumText();
QString DispersedPhaseText();
QString ExtraPhaseText();
QString MediumWeightText();
QString DispersedWeightText();
QString ExtraWeightText();
QString TotalWeightText();
void SetTotalWeightText(const QString& text);
bool DispersedWeightShown();
bool ExtraWeightShown();
QString DispersedSoundSpeedText();
QString DispersedDensityText();
QString GivenSoundSpeedText();

// The sample's three names as the frame shows them; each raises 91 without the main window.
enum class SampleName { Manufacturer, TradeName, ChemicalName };
QString NameText(SampleName which);
void SetNameText(SampleName which, const QString& text);

// Marks a name or the dispersed weight as the procedure file left it unsure (yellow) or not.
void MarkNameUnsure(SampleName which, bool unsure);
void MarkDispersedWeightUnsure(bool unsure);
// Writes the dispersed and the extra weight boxes as code does; each raises 91 without the
// main window.
void SetDispersedWeightText(const QString& text);
void SetExtraWeightText(const QString& text);
// The sample temperature box by the leading-number rule; raises 91 without the main window.
double TemperatureNumber();

// The phases with their states, as the procedure files keep them.
struct PhaseTexts {
  QString medium, phase2State, phase2, phase3State, phase3;
};
PhaseTexts CurrentPhases();
// The state the dispersed (2) or extra (3) phase's state list ends on when searched for
// `wanted`: that entry, or its last.
QString PhaseStateFound(int phase, const QString& wanted);
// Restores the medium, the dispersed phase and the extra phase with their states as an
// operator would pick them, each statement through `run`: `item(at)` is the medium and the
// four items after it the phases' states and names. A name the lists lack gets its box.
void RestorePhases(const std::function<void(const std::function<void()>&)>& run,
                   const std::function<QString(int)>& item, int at);

void SetMediumWeightText(const QString& text);
// The frame as a porous sample's zeta measurement shows it: "Solid matrix" for the dispersed
// phase, the sound speeds and the mixture's speed hidden; raises 91 without the main window.
void ShowPorousZetaLabels();
// Runs `left` whenever the operator leaves the sample's name box (the window's construction).
void OnSampleNameLeft(ui::Form& main, std::function<void()> left);

// What the frame shows for the run's start and its files; empty texts without the main window.
struct ShownSample {
  QString medium, dispersedPhase, dispersedWeight, chemicalName, manufacturer, dielectricConstant;
};
ShownSample Shown();
// Chooses the medium as code does; raises 91 without the main window.
void SetMediumText(const QString& text);
// The content calculation refused the sample it was given (its button's tag 0); false
// without the main window.
bool ContentRefused();

// Types the sample's name and clears the dispersed phase, as the operator would; both raise
// 91 without the main window.
void SetSampleName(const QString& name);
void ClearDispersedPhase();
// A calibration's run borrows the sample definition (its name, phases and content) and gives
// it back when the calibration ends, however it ends. Lending twice keeps the first loan;
// giving back without a loan does nothing. Nothing without the main window.
void LendDefinition();
void TakeBackDefinition();
void ForgetLentDefinition();
// Enables or disables the sample definition frame; nothing without the main window.
void SetFrameEnabled(bool on);
// The run's hold of the sample frame: disabled, and at the release given back what it was
// before (or, once ReleaseFrameEnabled ran, enabled); nothing without the main window.
void HoldFrameForRun(bool held);
void ReleaseFrameEnabled();

}  // namespace sample
