#pragma once
// The experiment design of the main window: the measured-property boxes, each of which
// rebuilds m at once through the setup editor's commit; the offer to measure the medium
// first when its intrinsic attenuation is undefined; the repetition box; "# measurements ";
// the experiment dimensions with "Edit " and "Save "; and the CVI/CVP switch. The handlers
// act on the loaded main window's controls by name. Each one with a procedure text reports
// a failing step and goes on with the next, so the frame and the menu item always come back.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;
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

// Ticks or clears a measured-property box, or chooses entry `index` of the repetition list,
// as code does (the box's own handling runs as for any change of its value); each raises 91
// without the main window.
void SetAttenuationMeasured(bool on);
void SetCviMeasured(bool on);
void SetConductivityMeasured(bool on);
void ChooseRepeatEntry(int index);
// Clears dimension `index`'s option on its own (its group let go meanwhile), so that choosing
// it again runs its click; chooses it; presses "Edit " and "Save "; all raise 91 without the
// main window.
void ClearDimension(int index);
void ChooseDimension(int index);
void PressEdit();
void PressSave();
// Enables or disables the experiment design frame; nothing without the main window.
void SetFrameEnabled(bool on);
// The run's hold of the design: every control of the frame but `spared` (the run's own, which
// sit in it) disabled, and at the release each given back what it was before; the frame stays
// enabled. False, with nothing done, without the main window or when already so.
bool HoldFrameForRun(bool held, const std::vector<const QWidget*>& spared);
// The frame held by the run; false without the main window.
bool FrameHeldForRun();
// The frame's name, for a control another folder builds inside it.
QString FrameName();
// What the design shows, for the run; false without the main window: any of the four
// measured-property boxes ticked; the CVI box captioned "Electroacoustics"; "meas cvp" ticked.
bool AnyPropertyMeasured();
bool CviCaptionedElectroacoustics();
bool CvpMeasured();
// The four measured-property boxes ticked; with `countPartly`, a box partly ticked counts.
struct MeasuredProperties {
  bool attenuation = false, conductivity = false, cvi = false, impedance = false;
};
MeasuredProperties Measured(bool countPartly = false);
// The four boxes' states as the procedure files keep them (0 unticked, 1 ticked, 2 grey);
// setting one runs its click handler when the state changes; each raises 91 without the
// main window, 380 for a state outside 0..2.
enum class Property { Attenuation, Conductivity, Cvi, Impedance };
int16_t PropertyState(Property which);
void SetPropertyState(Property which, int16_t state);
// Ticks or clears a box (its handler runs as for any change) and opens it to the operator or
// closes it; each raises 91 without the main window.
void SetPropertyTicked(Property which, bool on);
void SetPropertyEnabled(Property which, bool on);
// The CVI box's caption; raises 91 without the main window.
void SetCviCaption(const QString& text);
// The design as a porous sample's zeta measurement shows it: the attenuation box lower and
// cleared, dimension 4's option hidden with its protocol name beside the frame's edge,
// dimension 5 lower, "# measurements " shown. Raises 91 without the main window.
void ShowPorousZetaLayout();
// Where dimension 4's protocol name stands in that layout: on the row below the count, where
// the whole protocol text has room.
void PlacePorousProtocolName(QWidget* name);
// The order box of dimension `order`, if the window has it.
std::optional<QString> OrderText(int order);
// Opens "Edit " and "Save " to the operator or closes them; nothing without the main window.
void SetDimensionEditing(bool on);
// Any of the four boxes open to the operator, whatever holds the window.
bool AnyPropertyBoxEnabled();
// Shows `text` as the only entry, chosen, of dimension `index`'s protocol list; nothing
// without the main window.
void ShowDimensionProtocol(int index, const QString& text);
// The protocol name dimension `index`'s list shows; raises 91 without the main window.
QString DimensionProtocolName(int index);
// Paints dimension `index`'s option in the colour 0xBBGGRR (its ForeColor), or back in
// the window's text colour for a negative one; and the measurement dimension (0) green,
// once its loop has ended.
void ColourDimension(int index, int bgr);
void ShowMeasurementDimensionDone();
// A dimension marked for its editor (its option's tag "1"; false without the main window),
// and the mark taken off (nothing without the main window).
bool DimensionHeldForEditor(int index);
void ReleaseDimension(int index);
// The hooks below the design into it: the sample definition's medium offer's dimension and
// titration editor, the temperature windows' dimension; part of the program's wiring.
void WireExperimentDesign();

// Wires the handlers to the main window's controls (its construction).
void PrepareExperimentDesign(ui::Form& w);

// What the start-up gives the design: each protocol slot its start text and each
// CmbProtoName(i) that text as its only entry; the repetition list filled, "1" chosen.
void SetInitialExperimentDesign();

}  // namespace design

void ResetExperimentDesignState();
