#pragma once
// The sample definition's procedures of the main window: the content calculator, the
// mixture's density and sound speed, the medium and phase selection and the sample name
// lists. They act on the loaded main window's controls; each reports a failing
// step and goes on with the next, as its procedure text says.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace ui {
class Form;
}

namespace sample {

// Content calculator. Result of the content check: the tag of cmdCalculateSampleContent,
// "1" accepted, "0" refused.
void Parameters();
void calculation();
void vol_wei();
void vol_wei_p3();
void wei_vol();
void wei_vol_p();
void wei_vol_p3();
void pyncnometer();
void cut();
void clean();

void calculate_content();
void cmdCalculateSampleContent_Click();
// Mixture density into txtDensityDispersion, Wood's speed into lblWoodSpeed and
// txtGivenSoundSpeed.
void wood_speed();

// Medium and phase selection.
void medium_dropdown();
void phase_2_DropDown();
void phase_3_DropDown();
void medium_click();
void phase_2_Click();
void phase_3_Click();
void phase_2_LostFocus();
void phase_3_LostFocus();
void ShowExtraDispersePhase();
void HideExtraDispersePhase();
void mnuVExtraDispersedPhase_Click();
void mnuVExtraSampleDef_Click();

// Sample name lists.
void Chemical_Name_DropDown();
void Manufacturer_DropDown();
void Trade_Name_DropDown();

// The skeleton weight fraction of a sediment of the current material row's porous particles
// in the medium, with the void percentage of txtVoid; 0 outside the formula's bounds. Each
// failing step is reported under `procedure`.
float SkeletonWeightFraction(const char* procedure);

// The sample frame as designed (the extra phase's boxes hidden) and its handlers.
void PrepareSampleDefinition(ui::Form& w);
// The View items of the sample definition with the handlers the menu runs.
std::vector<std::pair<QString, std::function<void()>>> SampleMenuHandlers(ui::Form& w);

}  // namespace sample
