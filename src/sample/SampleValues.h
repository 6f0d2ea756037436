#pragma once
// What the sample frame shows, for the folders that read it: they ask here, never the boxes.
// Empty when the main window is not loaded.
#include <QString>

namespace sample {

// The mixture's sound speed (m/s) and density (g/cm3), as the frame shows them.
QString MixtureSoundSpeedText();
QString DispersionDensityText();

// The phases and the content as the frame shows them, for the records; each raises 91
// without the main window. A weight box the frame hides is not shown.
QString MediumText();
QString DispersedPhaseText();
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

// Types the sample's name and clears the dispersed phase, as the operator would; both raise
// 91 without the main window.
void SetSampleName(const QString& name);
void ClearDispersedPhase();
// Enables or disables the sample definition frame; nothing without the main window.
void SetFrameEnabled(bool on);

}  // namespace sample
