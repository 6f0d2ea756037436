// The Analysis window's controls: the frames at their design places, the controls inside a
// frame laid out in rows of our own, and the value holders in the parking zone right of the
// widest layout, which the borderless window never shows.
#include <QAction>
#include <QButtonGroup>
#include <QRadioButton>
#include <QLabel>
#include <QListWidget>

#include "analysis/deconvolution.h"
#include "platform/Chart.h"
#include "platform/ItemSizes.h"
#include "platform/NumberForms.h"

namespace {

using ui::Kind;

// The order of the members matters, because the tables below fill them by position. Left and top
// count from the frame that holds the control, or from the window when there is none, in the units
// the layout code handles as twips.
struct Place {
  int left, top, width, height;
};

// One frame as it stands at design. The place serves twice in buildControls: it positions the
// frame, and its width tells the rows inside where to wrap. Narrowing a frame here can therefore
// push its controls onto more rows than its height has room for.
struct FrameRow {
  const char* name;
  // -1 marks a control that stands alone; 0 and up marks a member of a group sharing one name, as
  // the two frmLarge frames do. The pair of name and index has to be unique, since every lookup
  // goes by it.
  int index;
  // Captions do not identify a frame: "Cumulatives" is the caption of both frmUserDefinedOutput
  // and frmCumDecades.
  const char* caption;
  const char* container;  // empty: the window
  Place place;
};

// Design places of the frames; those of the parking zone from 12885 on. The frames of the
// right column and "Rheology longitudinal" end where the next frame or graph begins, and
// "Cumulatives" begins where the widened "Unimodal" of the report ends. The electroacoustic
// frames sit on the window beside "Classic theory", which has the width the layouts give it, and
// the four keep a gap between them; "Bimodal" keeps one from the widened "Unimodal" and from
// "Cumulatives", and "Conductivity" ends above the result row, so no two overlap in any layout.
const FrameRow kFrames[] = {
    {"Frame5", -1, "Sample Definition", "", {15, 750, 10800, 900}},
    {"frmElectric", -1, "Classic theory", "", {30, 1665, 1365, 1110}},
    {"frmCVIexperiment", -1, "CVI experiment and input", "", {1410, 1695, 2775, 1095}},
    {"frmConductivity", -1, "Conductivity", "", {4200, 1680, 1590, 1095}},
    {"frmAdvancedCVI", -1, "Advanced CVI aqueous", "", {5805, 1680, 2475, 1095}},
    {"frmNonAqueous", -1, "Non-aqueous, Nano-colloids", "", {8295, 1695, 2490, 1080}},
    {"frmlognormal", -1, "Unimodal", "", {15, 2790, 2430, 1065}},
    {"frmbimodal", -1, "Bimodal", "", {2505, 2820, 3225, 1080}},
    {"frmUserDefinedOutput", -1, "Cumulatives", "", {5790, 2805, 5040, 1080}},
    {"frmRheology", -1, "Rheology longitudinal", "", {30, 3690, 10800, 1065}},
    {"frmSoundSpeed", -1, "Sound Speed theory [m/s]", "", {5925, 3885, 3195, 1110}},
    {"frmGeneralInfo", -1, "General Information", "", {30, 9660, 10770, 855}},
    {"frmVolumeFraction", -1, "Vfr search", "", {10830, 0, 1755, 1830}},
    {"frmStructure", -1, "Structure", "", {10860, 1830, 1725, 2490}},
    {"frmLarge", 0, "Large particles", "", {10860, 4320, 1725, 1650}},
    {"frmLarge", 1, "Thermal properties", "", {10860, 5970, 1740, 1905}},
    {"Frame8", -1, "Setup parameters", "", {10845, 7875, 1770, 2685}},
    {"frmTripleMixture", -1, "Triple Mixture", "", {13275, 1110, 2610, 1110}},
    {"frmMono", -1, "Monodisperse", "", {13275, 2400, 2610, 1110}},
    {"frmCVIphases", -1, "CVI phase", "", {13275, 3600, 2610, 1110}},
    {"frmCumDecades", -1, "Cumulatives", "", {13275, 4800, 2610, 1110}},
};

// A control without a place of its own. buildControls hands out places in table order, so moving a
// row moves its control on screen and shifts those that follow it in the same frame. A caption has
// to come directly before the value it names.
struct Row {
  Kind kind;
  const char* name;
  int index;
  const char* caption;
  // The text must match a key of frameSize: the plain name, or "frmLarge(1)" with the index in
  // brackets for a grouped frame. A name without a match would give a frame width of 0, and each
  // cell after the first would start a new row. "*title" and "*picture" mark the two controls that
  // buildControls places by hand on the window.
  const char* container;  // empty: the parking zone
  int width = 0;          // 0: as wide as its kind and caption make it
  // Has no effect on the first cell of a frame, which starts at the frame's usual left.
  int rowLeft = 0;        // above 0: starts a row of its own at this left
};

// Every control the analysis names, by frame in reading order.
const Row kRows[] = {
    {Kind::TextBox, "txtTitleNew", -1, "", "*title"},
    {Kind::PictureBox, "Picture1", -1, "", "*picture"},
    // Sample Definition
    {Kind::ListBox, "lstMeasDate", -1, "", "Frame5"},
    {Kind::ListBox, "lstSampleID", -1, "", "Frame5"},
    // The record's values are bound labels without captions of their own: each gets one.
    {Kind::Label, "lblSampleCaption", 0, "particles", "Frame5"},
    {Kind::Label, "lblDispersedPhase", -1, "", "Frame5", 1500},
    {Kind::Label, "lblSampleCaption", 1, "in", "Frame5", 240},
    {Kind::Label, "Label52", -1, "", "Frame5", 1500},
    {Kind::Label, "lblSampleCaption", 2, "pH", "Frame5", 270},
    {Kind::Label, "lblPH", -1, "", "Frame5"},
    {Kind::Label, "lblSampleCaption", 3, "temperature, C", "Frame5", 0, 2250},
    {Kind::Label, "lblTemp", -1, "", "Frame5"},
    {Kind::Label, "lblSampleCaption", 4, "weight fraction", "Frame5"},
    {Kind::Label, "lblWeightFraction", -1, "", "Frame5"},
    {Kind::Label, "lblSampleCaption", 5, "volume fraction", "Frame5"},
    {Kind::Label, "lblVfrReport", -1, "", "Frame5"},
    {Kind::Label, "lblExtraDispersedPhase", 0, "", "Frame5"},
    {Kind::Label, "Label9", 0, "Total wfr", "Frame5"},
    {Kind::Label, "Label9", 2, "Extra phase wfr", "Frame5"},
    {Kind::Label, "lblExtraDispersedPhase", 1, "", "Frame5"},
    // Classic theory and its inner frames
    {Kind::Label, "lblZeta", -1, "", "frmElectric"},
    {Kind::Label, "lblCVI", -1, "", "frmCVIexperiment"},
    {Kind::Label, "lblCVPPhase", -1, "", "frmCVIexperiment"},
    {Kind::Label, "lblRDMobility", -1, "", "frmCVIexperiment"},
    {Kind::Label, "lblSizeFromPhase", -1, "", "frmCVIexperiment"},
    {Kind::TextBox, "txtSizeZeta", -1, "", "frmCVIexperiment", 705},
    {Kind::TextBox, "txtStDevZeta", -1, "", "frmCVIexperiment", 600},
    {Kind::TextBox, "txtConductivity", -1, "", "frmConductivity", 1470},
    {Kind::Label, "lblKA", -1, "", "frmConductivity", 705},
    {Kind::Label, "lblKAPA", -1, "", "frmConductivity", 705},
    {Kind::TextBox, "txtDiffusionCoefficient", -1, "", "frmConductivity", 840},
    {Kind::Label, "lblDu", -1, "", "frmAdvancedCVI"},
    {Kind::Label, "lblFreqMVliq", -1, "", "frmAdvancedCVI"},
    {Kind::Label, "lblZetaDu0", -1, "", "frmAdvancedCVI"},
    {Kind::Label, "lblZetaDuMW", -1, "", "frmAdvancedCVI"},
    {Kind::Label, "lblPhaseDu0", -1, "", "frmAdvancedCVI"},
    {Kind::Label, "lblHenryOhshima", -1, "", "frmAdvancedCVI"},
    {Kind::CheckBox, "chkPhaseDu0", -1, "phase", "frmAdvancedCVI"},
    {Kind::CheckBox, "chkPhaseDuMW", -1, "phase", "frmAdvancedCVI"},
    {Kind::CheckBox, "chkZetaBimodal", -1, "zeta bimodal", "frmAdvancedCVI"},
    {Kind::Label, "lblSurfaceCharge", 0, "", "frmNonAqueous"},
    {Kind::Label, "lblSurfaceCharge", 1, "", "frmNonAqueous"},
    {Kind::Label, "lblZetaNonAq", -1, "", "frmNonAqueous"},
    // Unimodal
    {Kind::Label, "Label39", 0, "size median [micron]", "frmlognormal", 1560},
    {Kind::TextBox, "txtLogSize", -1, "", "frmlognormal", 705},
    {Kind::Label, "Label39", 1, "standard deviation", "frmlognormal", 1560},
    {Kind::TextBox, "txtLogDev", -1, "", "frmlognormal", 705},
    {Kind::Label, "Label39", 2, "fitting error, %", "frmlognormal", 1560},
    {Kind::Label, "lblLogErr", -1, "", "frmlognormal", 705},
    {Kind::Label, "Label17", 5, "mean size [micron]", "frmlognormal", 1560},
    {Kind::Label, "lblMean", -1, "", "frmlognormal", 705},
    // Bimodal
    {Kind::Label, "lblBilbl", 0, "size 1", "frmbimodal"},
    {Kind::TextBox, "txtMode1Size", -1, "", "frmbimodal", 690},
    {Kind::Label, "lblBilbl", 1, "size 2", "frmbimodal"},
    {Kind::TextBox, "txtMode2Size", -1, "", "frmbimodal", 690},
    {Kind::Label, "lblBilbl", 2, "vfr2/vfr", "frmbimodal"},
    {Kind::TextBox, "txtMode2Fr", -1, "", "frmbimodal", 690},
    {Kind::Label, "lblBilbl", 3, "st.dev ", "frmbimodal"},
    {Kind::TextBox, "txtMode1Dev", -1, "", "frmbimodal", 690},
    {Kind::Label, "lblBilbl", 5, "fitting error,%", "frmbimodal", 1335},
    {Kind::Label, "lblBiErr", -1, "", "frmbimodal", 690},
    {Kind::CheckBox, "chkTripleMixture", -1, "triple mixture", "frmbimodal"},
    // Cumulatives
    {Kind::OptionButton, "optSize", 0, "size", "frmUserDefinedOutput"},
    {Kind::TextBox, "txtUserSize", 0, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserSize", 1, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserSize", 2, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserSize", 3, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserSize", 4, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserSize", 5, "", "frmUserDefinedOutput", 630, 1005},
    {Kind::TextBox, "txtUserSize", 6, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserSize", 7, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserSize", 8, "", "frmUserDefinedOutput", 630},
    {Kind::OptionButton, "optSize", 1, "cum%", "frmUserDefinedOutput", 0, 60},
    {Kind::TextBox, "txtUserCum", 0, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserCum", 1, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserCum", 2, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserCum", 3, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserCum", 4, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserCum", 5, "", "frmUserDefinedOutput", 630, 1005},
    {Kind::TextBox, "txtUserCum", 6, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserCum", 7, "", "frmUserDefinedOutput", 630},
    {Kind::TextBox, "txtUserCum", 8, "", "frmUserDefinedOutput", 630},
    // Rheology longitudinal
    {Kind::CheckBox, "chkNewtonianTest", -1, "Longitudinal viscosity and Newtonian test", "frmRheology"},
    {Kind::CheckBox, "chkRheologyUnits", -1, "plot M\"", "frmRheology"},
    {Kind::CommandButton, "cmbSaveIntrinsicAttenuation", 0, "Save intrinsic attenuation", "frmRheology"},
    {Kind::CommandButton, "cmbSaveIntrinsicAttenuation", 4, "Estimate dynamic viscosity", "frmRheology"},
    {Kind::Label, "lblSSpeedExp", -1, "", "frmRheology"},
    {Kind::Label, "lblAttFitError", 0, "", "frmRheology"},
    {Kind::Label, "lblAttFitError", 1, "", "frmRheology"},
    {Kind::Label, "lblAttFitError", 2, "", "frmRheology"},
    {Kind::Label, "lblGprime", 0, "", "frmRheology"},
    {Kind::Label, "lblGprime", 1, "", "frmRheology"},
    {Kind::Label, "lblGprime", 2, "", "frmRheology"},
    {Kind::Label, "lblGprime", 3, "", "frmRheology"},
    {Kind::Label, "lblGprime", 4, "", "frmRheology"},
    {Kind::Label, "lblGprime", 5, "", "frmRheology"},
    {Kind::Label, "lblGprime", 6, "", "frmRheology"},
    {Kind::Label, "lblGprime", 7, "", "frmRheology"},
    {Kind::Label, "lblIntrinsicFit", 0, "", "frmRheology"},
    {Kind::Label, "lblIntrinsicFit", 1, "", "frmRheology"},
    {Kind::Label, "lblIntrinsicFit", 2, "", "frmRheology"},
    {Kind::Label, "lblIntrinsicFit", 3, "", "frmRheology"},
    // Sound speed theory
    {Kind::Label, "lblSSpeedLog", -1, "", "frmSoundSpeed"},
    {Kind::Label, "lblSSpeedBi", -1, "", "frmSoundSpeed"},
    {Kind::Label, "lblSSReport", -1, "", "frmSoundSpeed"},
    {Kind::Label, "lblSSpeedError", -1, "", "frmSoundSpeed"},
    {Kind::Label, "lblSSpeedFrequency", -1, "", "frmSoundSpeed"},
    {Kind::Label, "lblSSpeedParticle", -1, "", "frmSoundSpeed"},
    {Kind::Label, "lblVTphase", -1, "", "frmSoundSpeed"},
    {Kind::CheckBox, "chkVFRsearch", 3, "particle ss", "frmSoundSpeed"},
    // General Information
    {Kind::Label, "Label1", 0, "Software", "frmGeneralInfo"},
    {Kind::Label, "lblGeneralInfo", 0, "", "frmGeneralInfo", 1500},
    {Kind::Label, "Label1", 1, "System SN", "frmGeneralInfo"},
    {Kind::Label, "lblGeneralInfo", 1, "", "frmGeneralInfo", 1500},
    {Kind::Label, "lblGeneralInfo", 5, "", "frmGeneralInfo", 1860},
    {Kind::Label, "lblFileName", -1, "", "frmGeneralInfo", 3960},
    {Kind::CheckBox, "chkPrediction", -1, "prediction", "frmGeneralInfo"},
    {Kind::CommandButton, "CommandPSD", -1, "Re-calculate", "frmGeneralInfo"},
    {Kind::DropDownList, "cmbQuery", -1, "", "frmGeneralInfo"},
    {Kind::CommandButton, "cmdOverlay", -1, "Overlay", "frmGeneralInfo"},
    {Kind::OptionButton, "optOverlay", 0, "Unimodal", "frmGeneralInfo", 1140},
    {Kind::OptionButton, "optOverlay", 1, "Bimodal", "frmGeneralInfo", 1140},
    // The right column
    {Kind::CheckBox, "chkVFRsearch", 0, "automatic", "frmVolumeFraction"},
    {Kind::CheckBox, "chkVFRsearch", 1, "vfr only", "frmVolumeFraction"},
    {Kind::TextBox, "txtVFRsearch", -1, "1", "frmVolumeFraction"},
    {Kind::CommandButton, "cmdSaveVFR", -1, "Save", "frmVolumeFraction"},
    {Kind::CheckBox, "chkVirial", 0, "automatic ", "frmStructure"},
    {Kind::CheckBox, "chkVirial", 1, "Hook coeff. only", "frmStructure", 1575},
    {Kind::CheckBox, "chkVirial", 2, "microviscosity", "frmStructure"},
    {Kind::TextBox, "txtVirial", 0, "0", "frmStructure"},
    {Kind::TextBox, "txtVirial", 1, "3", "frmStructure"},
    {Kind::TextBox, "txtVirial", 3, "0", "frmStructure"},
    {Kind::CheckBox, "chkScatterAdjust", 0, "automatic", "frmLarge(0)"},
    {Kind::TextBox, "txtScatterAdjust", -1, "1", "frmLarge(0)"},
    {Kind::CommandButton, "cmbSaveIntrinsicAttenuation", 2, "Save", "frmLarge(0)"},
    {Kind::CheckBox, "chkThExpLog", -1, "automatic", "frmLarge(1)"},
    {Kind::CheckBox, "chkThExp", -1, "th.expansion only", "frmLarge(1)", 1680},
    {Kind::Label, "lblThExp", -1, "th.exp", "frmLarge(1)"},
    {Kind::CommandButton, "cmbSaveIntrinsicAttenuation", 3, "Save", "frmLarge(1)"},
    {Kind::TextBox, "txtFmin", -1, "1", "Frame8", 600},
    {Kind::TextBox, "txtFmax", -1, "100", "Frame8", 600},
    {Kind::TextBox, "txtDmin", -1, "0", "Frame8", 600},
    {Kind::TextBox, "txtDmax", -1, "1000", "Frame8", 600},
    {Kind::TextBox, "txtErrorSelect", -1, "3", "Frame8", 600},
    {Kind::CheckBox, "run_recordset", -1, "recordset", "Frame8"},
    {Kind::ListBox, "lstFieldSelect", -1, "", "Frame8", 1650, 60},
    {Kind::ListBox, "lstRecordSelect", -1, "", "Frame8", 1650, 60},
    // Triple mixture, monodisperse, CVI phase, cumulative decades (parked frames)
    {Kind::TextBox, "txtMode1Free", -1, "", "frmTripleMixture"},
    {Kind::TextBox, "txtMode2Free", -1, "", "frmTripleMixture"},
    {Kind::TextBox, "txtMode3Size", -1, "", "frmTripleMixture"},
    {Kind::TextBox, "txtMode3Dev", -1, "", "frmTripleMixture"},
    {Kind::TextBox, "txtSizeMono", -1, "", "frmMono"},
    {Kind::Label, "lblMonoErr", -1, "", "frmMono"},
    {Kind::TextBox, "txtDensityFractal", 0, "1.4", "frmMono"},
    {Kind::TextBox, "txtDensityFractal", 1, "1.4", "frmMono"},
    {Kind::TextBox, "txtDensityFractal", 2, "1.4", "frmMono"},
    {Kind::Label, "lblCVPPhase2", -1, "", "frmCVIphases"},
    {Kind::Label, "lblPhaseCorr", -1, "", "frmCVIphases"},
    {Kind::Label, "lblPhaseCorr2", -1, "", "frmCVIphases"},
    {Kind::Label, "lblPhaseNonAqueous", -1, "", "frmCVIphases"},
    {Kind::Label, "Label17", 0, "10%", "frmCumDecades"},
    {Kind::TextBox, "txtCumDecades", 0, "", "frmCumDecades"},
    {Kind::Label, "Label17", 1, "16%", "frmCumDecades"},
    {Kind::TextBox, "txtCumDecades", 1, "", "frmCumDecades"},
    {Kind::Label, "Label17", 2, "50%", "frmCumDecades"},
    {Kind::TextBox, "txtCumDecades", 2, "", "frmCumDecades"},
    {Kind::Label, "Label17", 3, "84%", "frmCumDecades"},
    {Kind::TextBox, "txtCumDecades", 3, "", "frmCumDecades"},
    {Kind::Label, "Label17", 4, "90%", "frmCumDecades"},
    {Kind::TextBox, "txtCumDecades", 4, "", "frmCumDecades"},
    // The parking zone
    {Kind::Label, "Data1", -1, "record", ""},
    {Kind::Label, "Data2", -1, "materials", ""},
    {Kind::TextBox, "txtMeasurementDate", -1, "", ""},
    {Kind::Label, "lblRecordProperty", -1, "", ""},
    {Kind::Label, "lblSelectSampleID", -1, "", ""},
    {Kind::Label, "Label55", -1, "", ""},
    {Kind::Label, "attenuation", 0, "a0", ""},
    {Kind::Label, "attenuation", 1, "a1", ""},
    {Kind::Label, "attenuation", 2, "a2", ""},
    {Kind::Label, "attenuation", 3, "a3", ""},
    {Kind::Label, "attenuation", 4, "a4", ""},
    {Kind::Label, "attenuation", 5, "a5", ""},
    {Kind::Label, "attenuation", 6, "a6", ""},
    {Kind::Label, "attenuation", 7, "a7", ""},
    {Kind::Label, "attenuation", 8, "a8", ""},
    {Kind::Label, "attenuation", 9, "a9", ""},
    {Kind::Label, "attenuation", 10, "a10", ""},
    {Kind::Label, "attenuation", 11, "a11", ""},
    {Kind::Label, "attenuation", 12, "a12", ""},
    {Kind::Label, "attenuation", 13, "a13", ""},
    {Kind::Label, "attenuation", 14, "a14", ""},
    {Kind::Label, "attenuation", 15, "a15", ""},
    {Kind::Label, "attenuation", 16, "a16", ""},
    {Kind::Label, "attenuation", 17, "a17", ""},
    {Kind::TextBox, "txtPsdChoice", -1, "PsdChoice", ""},
    {Kind::Label, "lblAnalysisStrategy", -1, "Analysis strategy", ""},
    {Kind::TextBox, "txtAnalysisStrategy", -1, "0", ""},
    {Kind::TextBox, "txtMode2Dev", -1, "", ""},
    {Kind::TextBox, "txtRun", -1, "", ""},
    {Kind::Label, "lblBilbl", 4, "st.dev 2", ""},
    {Kind::CheckBox, "chkVFRsearch", 2, " from s.speed", ""},
    {Kind::CheckBox, "chkScatterAdjust", 1, "scatter only", ""},
    {Kind::CheckBox, "chkBjerrum", -1, "Bjerrum corr.", ""},
    {Kind::CheckBox, "chkBimodalSimulation", -1, "bimodal simulation", ""},
    {Kind::TextBox, "txtVirial", 2, "0.01", ""},
};

// A control with a fixed place, kept out of the flow of rows. It has to be, because its left edge
// lies beyond the design width of its frame: "Unimodal" is 2430 wide and its first report field
// starts at 2520, so the flow would wrap it back under the ordinary controls.
struct PlacedRow {
  Kind kind;
  const char* name;
  int index;
  const char* caption;
  const char* container;
  Place place;
};

// The report's fields, right of what the narrow frames show: only the report's widths
// (5760 and 10800) bring them into view. A value column holds the conductivity's twelve
// decimals whole.
const PlacedRow kReportFields[] = {
    {Kind::Label, "Label39", 3, "size median mode 2 [micron]", "frmlognormal", {2520, 195, 2250, 195}},
    {Kind::Label, "lblPSDreport", 0, "none", "frmlognormal", {4800, 195, 900, 195}},
    {Kind::Label, "Label39", 4, "larger mode fraction vfr2/vfr ", "frmlognormal", {2520, 480, 2250, 195}},
    {Kind::Label, "lblPSDreport", 1, "none", "frmlognormal", {4800, 480, 900, 195}},
    {Kind::Label, "lblElectricReportCaption", 0, "Conductivity [S/m]", "frmElectric", {1440, 195, 2250, 195}},
    {Kind::Label, "lblElectricReport", 0, "", "frmElectric", {3750, 195, 1560, 195}},
    {Kind::Label, "lblElectricReportCaption", 1, "Debye length [nm]", "frmElectric", {1440, 480, 2250, 195}},
    {Kind::Label, "lblElectricReport", 1, "", "frmElectric", {3750, 480, 1560, 195}},
    {Kind::Label, "lblElectricReportCaption", 2, "Surface charge 10-6 C/cm2.", "frmElectric", {1440, 765, 2250, 195}},
    {Kind::Label, "lblElectricReport", 2, "", "frmElectric", {3750, 765, 1560, 195}},
    {Kind::Label, "lblElectricReportCaption", 3, "Dynamic mobility [micron/sec/V/cm]", "frmElectric", {5400, 195, 2760, 195}},
    {Kind::Label, "lblElectricReport", 3, "", "frmElectric", {8220, 195, 1560, 195}},
    {Kind::Label, "lblElectricReportCaption", 4, "Du number", "frmElectric", {5400, 480, 2760, 195}},
    {Kind::Label, "lblElectricReport", 4, "", "frmElectric", {8220, 480, 1560, 195}},
    {Kind::Label, "lblElectricReportCaption", 5, "Maxwell-Wagner frequency [MHz]", "frmElectric", {5400, 765, 2760, 195}},
    {Kind::Label, "lblElectricReport", 5, "", "frmElectric", {8220, 765, 1560, 195}},
};

// Our places inside a frame: one cell after the other, in rows; a cell as wide as its caption.
Place CellSize(Kind kind, const QString& caption) {
  // Only width and height are meant here; left and top stay 0 and the caller works out the
  // position. The length is that of the design caption, so a label whose text arrives later is
  // measured as empty and needs a width in its table row if 600 is too narrow.
  const int chars = int(caption.size());
  switch (kind) {
    case Kind::ListBox:
      return {0, 0, 1650, 225};
    case Kind::DropDownList:
      return {0, 0, 1800, 285};
    case Kind::CheckBox:
    case Kind::OptionButton:
      // The 420 leaves room for the mark beside the text. "triple mixture" has 14 characters and
      // gets 1540; "phase" would come to 820 and is lifted to the floor of 900.
      return {0, 0, std::max(900, 80 * chars + 420), 210};
    case Kind::CommandButton:
      // "Overlay" with 7 characters gets 1040, while "Save" would come to 800 and is lifted to
      // 900.
      return {0, 0, std::max(900, 80 * chars + 480), 285};
    case Kind::Label:
      // A value label without a caption would come to 120, so the floor gives it 600. "weight
      // fraction" with 15 characters gets 1320.
      return {0, 0, std::max(600, 80 * chars + 120), 195};
    default:
      // Text boxes end up here. Their caption is initial content and does not widen them, so one
      // that must show more than 450 allows has its width in the table.
      return {0, 0, 450, 210};
  }
}

}  // namespace

// Collects one list of specifications from the three tables, builds it in a single call, and then
// adds the menus, the charts and the settings the tables cannot express. Everything after build
// looks widgets up by name, so it cannot move above that call. A new control normally needs only a
// table row.
void deconvolution::buildControls() {
  // Frames are entered first, so a container stands in the list ahead of the controls that name
  // it.
  std::vector<ui::ControlSpec> specs;
  QHash<QString, Place> frameSize;
  for (const FrameRow& f : kFrames) {
    specs.emplace_back(Kind::Frame, f.name, f.caption, f.place.left, f.place.top, f.place.width, f.place.height,
                       f.index, f.container);
    // The key is spelled the way Row::container spells it: a frame with index -1 goes in under its
    // plain name, the second frmLarge as "frmLarge(1)". Changing one spelling without the other
    // breaks the lookup of the width.
    frameSize[f.index < 0 ? QString(f.name) : QStringLiteral("%1(%2)").arg(f.name).arg(f.index)] = f.place;
  }
  // A frame without an entry has received no cell yet; the rowLeft test below relies on that.
  QHash<QString, QPoint> cursor;   // next free place in each frame
  // Height of the tallest cell so far in the current row of each frame. It is the distance to the
  // next row and goes back to 0 whenever a row is begun.
  QHash<QString, int> rowHeight;
  // The parked column starts right of the parked frames, which end at 13275 + 2610 = 15885, so the
  // value holders do not cover them.
  int parkedTop = 60, parkedLeft = 16200;
  for (const Row& r : kRows) {
    // Made a QString so that the comparisons below compare text; comparing the table's plain
    // pointers would compare addresses.
    const QString container = r.container;
    const QString caption = r.caption;
    // The title runs from 1635 to 10770 across the top of the window. It is given no container and
    // takes no part in the flow, hence the early continue.
    if (container == "*title") {
      specs.emplace_back(r.kind, r.name, caption, 1635, 75, 9135, 585, r.index);
      continue;
    }
    // The picture ends at 75 + 1500 = 1575, which leaves 60 before the title begins.
    if (container == "*picture") {
      specs.emplace_back(r.kind, r.name, caption, 75, 75, 1500, 585, r.index);
      continue;
    }
    Place cell = CellSize(r.kind, caption);
    // A width in the table replaces the estimate even when it is smaller, as the 270 for "pH" is.
    // The height still follows the kind.
    if (r.width > 0) cell.width = r.width;
    // Room under the entry for the scroll bar of a name wider than the list.
    if (container == "Frame8" && r.kind == Kind::ListBox) cell.height = 480;
    // Parked controls share one width, so a width in their table row would have no effect; only
    // the height of the cell is used.
    if (container.isEmpty()) {
      specs.emplace_back(r.kind, r.name, caption, parkedLeft, parkedTop, 1500, cell.height, r.index);
      parkedTop += 300;
      // Tops run 60, 360, 660 and so on. The 37th control sits at 10860; after it the top becomes
      // 11160, and the next control would open a new column at 17800. Columns are 1600 apart for
      // controls 1500 wide, which leaves a gap of 100.
      if (parkedTop > 11000) {
        parkedTop = 60;
        parkedLeft += 1600;
      }
      continue;
    }
    // The record lists keep the places their handlers give them; the sample data flows beside.
    if (r.kind == Kind::ListBox && container == "Frame5") {
      // Dates at top 240 and sample names at 585, both from 60 to 2160. They leave the cursor
      // alone, so the labels of the frame start as if the lists were not there.
      specs.emplace_back(r.kind, r.name, caption, 60, QString(r.name) == "lstMeasDate" ? 240 : 585, 2100, 225,
                         r.index, container);
      continue;
    }
    // In "Sample Definition" the rows begin 90 to the right of the two lists, which end at 2160;
    // starting at 60 would put the labels over them.
    const int flowLeft = container == "Frame5" ? 2250 : 60;
    const Place frame = frameSize.value(container);
    // The first row starts at 195, leaving the strip above it for the frame's caption.
    QPoint at = cursor.value(container, QPoint(flowLeft, 195));
    // A forced row needs an earlier row to step down from, so the frame's first cell skips this
    // branch. The 1005 in the "Cumulatives" rows comes from this flow: the "size" button is 900
    // wide at 60, and with the gap of 45 its first text box lands at 60 + 900 + 45 = 1005. The
    // sixth box starts there too and so stands under the first.
    if (r.rowLeft > 0 && cursor.contains(container)) {
      at = QPoint(r.rowLeft, at.y() + rowHeight.value(container, 210));
      // Without the reset a tall cell of the row just closed would go on stretching the distance
      // below later rows.
      rowHeight[container] = 0;
    } else if (at.x() + cell.width > frame.width - 60 && at.x() > flowLeft) {
      // A cell wraps when it would pass the frame's width less 60. In "Unimodal" that limit is
      // 2370: the label takes 60 to 1620, its box 1665 to 2370 and just fits, and the next label,
      // due at 2415, goes to the left at 195 + 210 = 405. A cell already at the left edge stays
      // put however wide it is, since a new row would give it no more room.
      at = QPoint(flowLeft, at.y() + rowHeight.value(container, 210));
      rowHeight[container] = 0;
    }
    specs.emplace_back(r.kind, r.name, caption, at.x(), at.y(), cell.width, cell.height, r.index, container);
    // Cells of unequal height can share a row; keeping the largest stops the next row from running
    // into the taller one.
    rowHeight[container] = std::max(rowHeight.value(container), cell.height);
    // The gap of 45 is added after the cell whether or not another fits; the wrap test for the
    // next cell decides that.
    cursor[container] = QPoint(at.x() + cell.width + 45, at.y());
  }
  // These go into the same frames as the flowed cells but do not move the cursor. The flow in
  // "Unimodal" stops at 2370 and the fields start at 2520, so the two do not meet even when the
  // frame is widened for the report.
  for (const PlacedRow& r : kReportFields)
    specs.emplace_back(r.kind, r.name, r.caption, r.place.left, r.place.top, r.place.width, r.place.height, r.index,
                       r.container);
  // From here on the controls exist; no ctl lookup may come before this call.
  build(specs);

  // An entry with two texts is a menu of its own, and a third text names the menu the entry
  // belongs to, which stands earlier in the list. "Tools" has no entries under it: the click on it
  // is itself the command that changes the window's width.
  buildMenus({{"mnufile", "File"},
              {"mnuFPrintAnalysis", "Print  ", "mnufile"},
              {"mnuFAutosave", "Save to Excel", "mnufile"},
              {"mnuSaveAs", "Save to Excel as...", "mnufile"},
              {"mnuFOpenLastAttFile", "Open last Report with Excel", "mnufile"},
              {"mnuFOpen", "Explore saved Excel files", "mnufile"},
              {"mnuSaveReportSetup", "Save Analysis Protocol", "mnufile"},
              {"mnuMessages", "Messages", "mnufile"},
              {"mnuAutoPrint", "AutoPrint each measurement", "mnufile"},
              {"mnuFSaveAttPSD", "Save ZudeDUV Report", "mnufile"},
              {"mnuFOpenLastPSDfile", "Open last PSD with Excel", "mnufile"},
              {"mnuView", "View"},
              {"mnuReport", "Report", "mnuView"},
              {"mnulognormalonly", "Unimodal", "mnuView"},
              {"mnubimodalonly", "Bimodal", "mnuView"},
              {"mnulognormalbimodal", "Unimodal and Bimodal", "mnuView"},
              {"mnuSoundSpeedFrm", "Sound Speed", "mnuView"},
              {"mnuAdvansedCVI", "Advanced CVI", "mnuView"},
              {"mnuRecalculate", "Tools"}});
  // These marks are state that other methods read, for instance mnuReport in showDistribution. A
  // QAction that is not checkable keeps no mark, so this has to come before anything sets one.
  for (const char* item : {"mnuMessages", "mnuAutoPrint", "mnuReport", "mnulognormalonly", "mnubimodalonly",
                           "mnulognormalbimodal", "mnuSoundSpeedFrm", "mnuAdvansedCVI"})
    menu(item)->setCheckable(true);
  // AutoPrint has no entry of its own: only the analysis protocol ticks it.
  for (const char* item : {"mnuFSaveAttPSD", "mnuFOpenLastPSDfile", "mnuAutoPrint"}) menu(item)->setVisible(false);
  // The overlay's two choices exclude each other, "Unimodal" chosen at design.
  auto* overlayChoice = new QButtonGroup(this);
  // A QButtonGroup is exclusive unless told otherwise, so checking one button clears the other.
  // The window owns the group as its parent.
  for (int k : {0, 1}) overlayChoice->addButton(ctl<QRadioButton>("optOverlay", k));
  ctl<QRadioButton>("optOverlay", 0)->setChecked(true);
  // The overlay draws the records chosen here with Ctrl or Shift.
  ctl<QListWidget>("lstSampleID")->setSelectionMode(QAbstractItemView::ExtendedSelection);

  // One-line lists: a date is read whole, not scrolled to; a field name longer than the
  // narrow column is scrolled to.
  for (const char* name : {"lstMeasDate", "lstSampleID"})
    ctl<QListWidget>(name)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The record lists are filled with the same dates one after the other.
  ui::ShareItemSizes(
      {ctl<QListWidget>("lstRecordSelect"), ctl<QListWidget>("lstMeasDate"), ctl<QListWidget>("lstSampleID")});
  // The charts are in none of the tables, so they are made by hand here.
  for (const char* name : {"grpPSD", "grpAttenuation"}) {
    auto* chart = new ui::Chart(client());
    // The object name is the only handle on a chart: the findChild call below, and part() when a
    // layout places a graph, both search by it.
    chart->setObjectName(name);
    // The explicit hide matters, because a child that was never hidden appears together with its
    // window.
    chart->hide();
  }
  // The sizes of a distribution span decades.
  findChild<ui::Chart*>("grpPSD")->setXAxisLog(true);
  // Shown from the View menu over the attenuation graph, the sound speeds lie above it.
  ctl<QWidget>("frmSoundSpeed")->raise();
  // Shown by the layout for the record's type; the right column when the window is widened.
  for (const char* name : {"frmRheology", "frmSoundSpeed", "frmVolumeFraction", "frmStructure", "Frame8"})
    ctl<QWidget>(name)->hide();
  // The two frmLarge frames need their index and so cannot join the list of names above. They
  // belong to the right column, which showRightColumn shows or hides as one.
  for (int k : {0, 1}) ctl<QWidget>("frmLarge", k)->hide();
}

// The widgets the panel mirrors: every row of the table the panel knows.
std::vector<std::pair<QString, int>> deconvolutionMirrored(const analysis::AnalysisPanel& panel) {
  // Reads the same tables that buildControls builds from, so a control added there is picked up
  // here without a second list. Rows the panel does not know are skipped silently.
  std::vector<std::pair<QString, int>> out;
  for (const FrameRow& f : kFrames)
    if (panel.has(f.name, f.index)) out.emplace_back(f.name, f.index);
  for (const Row& r : kRows)
    if (panel.has(r.name, r.index)) out.emplace_back(r.name, r.index);
  for (const PlacedRow& r : kReportFields)
    if (panel.has(r.name, r.index)) out.emplace_back(r.name, r.index);
  // The charts have no table row, so they are named by hand. They go in without asking the panel,
  // unlike the rows above.
  for (const char* chart : {"grpPSD", "grpAttenuation"}) out.emplace_back(chart, -1);
  return out;
}
