#pragma once
// The experiment design of the main window: the measured-property boxes, each of which
// rebuilds m at once through the setup editor's commit; the offer to measure the medium
// first when its intrinsic attenuation is undefined; the repetition box; "# measurements ";
// the experiment dimensions with "Edit " and "Save "; and the CVI/CVP switch. The handlers
// act on the loaded main window's controls by name. Each one with a procedure text reports
// a failing step and goes on with the next, so the frame and the menu item always come back.
#include <QString>
#include <cstdint>

namespace ui {
class Form;
}

// The dimension chosen last (OptProtocol's index): 0 when the main window loads; only
// "Edit " reads it.
extern int16_t SelectedDimension;

namespace design {

void chkAttenuation_Click();
void ChkConductivity_Click();
void ChkCVp_Click();
void chkImpedance_Click();
void cmbNumMeas_Click();
void chkNumberMeasurements_Click();
void chkUseCvp_Click();
void Label6_DblClick();
void OptProtocol_Click(int16_t index);
void OptProtocol_DblClick(int16_t index);
void cmdEdit_Click();
void cmdOK_Click();

// The sample definition's hooks into the design: its medium offer's dimension and titration
// editor; part of the program's wiring.
void WireExperimentDesign();

// Wires the handlers to the main window's controls (its construction).
void PrepareExperimentDesign(ui::Form& w);

// What the start-up gives the design: each protocol slot its start text and each
// CmbProtoName(i) that text as its only entry; the repetition list filled, "1" chosen.
void SetInitialExperimentDesign();

}  // namespace design

void ResetExperimentDesignState();
