/*
 * Keeps the window's controls as plain data, so the analysis can read and write boxes without
 * touching a real window. The constructor fills a map from one fixed table, and later accesses
 * look a control up by name and index. A control may be bound to a field of the record:
 * refreshBound brings the record's values in, setText marks what the program changes, and
 * takeChanged hands those changes out for storing. Pending changes have to be taken before the
 * next refresh, which drops them.
 */
#include "analysis/engine/AnalysisPanel.h"

#include <QDateTime>

#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace analysis {

namespace {

// Name and index together are the key of a control. An index of -1 means a single control, 0
// upwards an element of an array. The elements need not be consecutive:
// cmbSaveIntrinsicAttenuation has 0, 2, 3 and 4, so asking for 1 raises an error.
struct ControlRow {
  const char* name;
  int index;
  ControlKind kind;
  // The starting text, for boxes as well as captions: txtDmax begins as 1000 and txtFmin as 1,
  // until a refresh brings the record's value.
  const char* caption;
  // Empty means unbound, and refreshes and stores then pass the control by. Two controls may name
  // one field, as txtMeasurementDate and lblRecordProperty do with Measurement Date; a refresh
  // gives both the same text, while setText changes just the one it names.
  const char* field;
};

using Kind = ControlKind;

// The window's controls that the analysis reads or writes, with their bindings.
const ControlRow kControls[] = {
    {"attenuation", 0, Kind::Label, "a0", "A1"},
    {"attenuation", 1, Kind::Label, "a1", "A2"},
    {"attenuation", 2, Kind::Label, "a2", "A3"},
    {"attenuation", 3, Kind::Label, "a3", "A4"},
    {"attenuation", 4, Kind::Label, "a4", "A5"},
    {"attenuation", 5, Kind::Label, "a5", "A6"},
    {"attenuation", 6, Kind::Label, "a6", "A7"},
    {"attenuation", 7, Kind::Label, "a7", "A8"},
    {"attenuation", 8, Kind::Label, "a8", "A9"},
    {"attenuation", 9, Kind::Label, "a9", "A10"},
    {"attenuation", 10, Kind::Label, "a10", "A11"},
    {"attenuation", 11, Kind::Label, "a11", "A12"},
    {"attenuation", 12, Kind::Label, "a12", "A13"},
    {"attenuation", 13, Kind::Label, "a13", "A14"},
    {"attenuation", 14, Kind::Label, "a14", "A15"},
    {"attenuation", 15, Kind::Label, "a15", "A16"},
    {"attenuation", 16, Kind::Label, "a16", "A17"},
    {"attenuation", 17, Kind::Label, "a17", "A18"},
    {"chkBimodalSimulation", -1, Kind::CheckBox, "bimodal simulation", ""},
    {"chkNewtonianTest", -1, Kind::CheckBox, "Longitudinal viscosity and Newtonian test", ""},
    {"chkPhaseDu0", -1, Kind::CheckBox, "phase", ""},
    {"chkPhaseDuMW", -1, Kind::CheckBox, "phase", ""},
    {"chkPrediction", -1, Kind::CheckBox, "prediction", ""},
    {"chkRheologyUnits", -1, Kind::CheckBox, "plot M\"", ""},
    {"chkScatterAdjust", 0, Kind::CheckBox, "automatic", ""},
    {"chkScatterAdjust", 1, Kind::CheckBox, "scatter only", ""},
    {"chkThExp", -1, Kind::CheckBox, "th.expansion only", ""},
    {"chkThExpLog", -1, Kind::CheckBox, "automatic", ""},
    {"chkTripleMixture", -1, Kind::CheckBox, "triple mixture", ""},
    {"chkVFRsearch", 0, Kind::CheckBox, "automatic", ""},
    {"chkVFRsearch", 1, Kind::CheckBox, "vfr only", ""},
    {"chkVFRsearch", 2, Kind::CheckBox, " from s.speed", ""},
    {"chkVFRsearch", 3, Kind::CheckBox, "particle ss", ""},
    {"chkVirial", 0, Kind::CheckBox, "automatic ", ""},
    {"chkVirial", 1, Kind::CheckBox, "Hook coeff. only", ""},
    {"chkVirial", 2, Kind::CheckBox, "microviscosity", ""},
    {"chkZetaBimodal", -1, Kind::CheckBox, "zeta bimodal", ""},
    {"cmbSaveIntrinsicAttenuation", 0, Kind::Button, "Save intrinsic attenuation", ""},
    {"cmbSaveIntrinsicAttenuation", 2, Kind::Button, "Save", ""},
    {"cmbSaveIntrinsicAttenuation", 3, Kind::Button, "Save", ""},
    {"cmbSaveIntrinsicAttenuation", 4, Kind::Button, "Estimate dynamic viscosity", ""},
    {"cmdOverlay", -1, Kind::Button, "Overlay", ""},
    {"CommandPSD", -1, Kind::Button, "Re-calculate", ""},
    {"Data1", -1, Kind::DataControl, "record", ""},
    {"Data2", -1, Kind::DataControl, "materials", ""},
    {"Frame8", -1, Kind::Frame, "Setup parameters", ""},
    {"frmAdvancedCVI", -1, Kind::Frame, "Advanced CVI aqueous", ""},
    {"frmbimodal", -1, Kind::Frame, "Bimodal", ""},
    {"frmConductivity", -1, Kind::Frame, "Conductivity", ""},
    {"frmCVIexperiment", -1, Kind::Frame, "CVI experiment and input", ""},
    {"frmElectric", -1, Kind::Frame, "Classic theory", ""},
    {"frmlognormal", -1, Kind::Frame, "Unimodal", ""},
    {"frmMono", -1, Kind::Frame, "Monodisperse", ""},
    {"frmNonAqueous", -1, Kind::Frame, "Non-aqueous, Nano-colloids", ""},
    {"frmRheology", -1, Kind::Frame, "Rheology longitudinal", ""},
    {"frmTripleMixture", -1, Kind::Frame, "Triple Mixture", ""},
    {"frmUserDefinedOutput", -1, Kind::Frame, "Cumulatives", ""},
    {"grpAttenuation", -1, Kind::Chart, "", ""},
    {"grpPSD", -1, Kind::Chart, "", ""},
    {"Label17", 0, Kind::Label, "10%", ""},
    {"Label17", 1, Kind::Label, "16%", ""},
    {"Label17", 2, Kind::Label, "50%", ""},
    {"Label17", 3, Kind::Label, "84%", ""},
    {"Label17", 4, Kind::Label, "90%", ""},
    {"Label17", 5, Kind::Label, "mean size [micron]", ""},
    {"Label39", 0, Kind::Label, "size median [micron]", ""},
    {"Label39", 1, Kind::Label, "standard deviation", ""},
    {"Label39", 2, Kind::Label, "fitting error, %", ""},
    {"Label39", 3, Kind::Label, "size median mode 2 [micron]", ""},
    {"Label39", 4, Kind::Label, "larger mode fraction vfr2/vfr ", ""},
    {"Label52", -1, Kind::Label, "", "Medium"},
    {"Label55", -1, Kind::Label, "", "Chemical name"},
    {"Label9", 2, Kind::Label, "Extra phase wfr", ""},
    {"lblAttFitError", 0, Kind::Label, "", "V6"},
    {"lblAttFitError", 1, Kind::Label, "", "V18"},
    {"lblAttFitError", 2, Kind::Label, "", "V13"},
    {"lblBiErr", -1, Kind::Label, "", "ERR_BI"},
    {"lblBilbl", 0, Kind::Label, "size 1", ""},
    {"lblBilbl", 1, Kind::Label, "size 2", ""},
    {"lblBilbl", 2, Kind::Label, "vfr2/vfr", ""},
    {"lblBilbl", 3, Kind::Label, "st.dev ", ""},
    {"lblBilbl", 4, Kind::Label, "st.dev 2", ""},
    {"lblBilbl", 5, Kind::Label, "fitting error,%", ""},
    {"lblCVI", -1, Kind::Label, "", "C1"},
    {"lblCVPPhase", -1, Kind::Label, "", "C6"},
    {"lblCVPPhase2", -1, Kind::Label, "", "K21"},
    {"lblDispersedPhase", -1, Kind::Label, "", "Dispersed Phase"},
    {"lblDu", -1, Kind::Label, "", "K12"},
    {"lblExtraDispersedPhase", 0, Kind::Label, "", "Extra Dispersed Phase"},
    {"lblExtraDispersedPhase", 1, Kind::Label, "", "wtf extra"},
    {"lblFileName", -1, Kind::Label, "", ""},
    {"lblFreqMVliq", -1, Kind::Label, "", "K11"},
    {"lblGeneralInfo", 5, Kind::Label, "", ""},
    {"lblGprime", 0, Kind::Label, "", "V11"},
    {"lblGprime", 1, Kind::Label, "", ""},
    {"lblGprime", 2, Kind::Label, "", "V12"},
    {"lblGprime", 3, Kind::Label, "", "VN11"},
    {"lblGprime", 4, Kind::Label, "", "VN12"},
    {"lblGprime", 5, Kind::Label, "", "VN13"},
    {"lblGprime", 6, Kind::Label, "", ""},
    {"lblGprime", 7, Kind::Label, "", ""},
    {"lblHenryOhshima", -1, Kind::Label, "", ""},
    {"lblIntrinsicFit", 0, Kind::Label, "", ""},
    {"lblIntrinsicFit", 1, Kind::Label, "", ""},
    {"lblIntrinsicFit", 2, Kind::Label, "", ""},
    {"lblIntrinsicFit", 3, Kind::Label, "", ""},
    {"lblKA", -1, Kind::Label, "", "K5"},
    {"lblKAPA", -1, Kind::Label, "", "K6"},
    {"lblLogErr", -1, Kind::Label, "", "ERR_LOG"},
    {"lblMean", -1, Kind::Label, "", "PSMN"},
    {"lblMonoErr", -1, Kind::Label, "", "ERR_MONO"},
    {"lblPH", -1, Kind::Label, "", "pH"},
    {"lblPhaseCorr", -1, Kind::Label, "", "err_th_con"},
    {"lblPhaseCorr2", -1, Kind::Label, "", "K4"},
    {"lblPhaseDu0", -1, Kind::Label, "", "K16"},
    {"lblPhaseNonAqueous", -1, Kind::Label, "", "K20"},
    {"lblRDMobility", -1, Kind::Label, "", "K7"},
    {"lblSizeFromPhase", -1, Kind::Label, "", "K18"},
    {"lblSSpeedBi", -1, Kind::Label, "", "V5"},
    {"lblSSpeedError", -1, Kind::Label, "", "VN1"},
    {"lblSSpeedExp", -1, Kind::Label, "", "V1"},
    {"lblSSpeedFrequency", -1, Kind::Label, "", "V2"},
    {"lblSSpeedLog", -1, Kind::Label, "", "V4"},
    {"lblSSpeedParticle", -1, Kind::Label, "", ""},
    {"lblSSReport", -1, Kind::Label, "", "V3"},
    {"lblSurfaceCharge", 0, Kind::Label, "", "K19"},
    {"lblSurfaceCharge", 1, Kind::Label, "", "E15"},
    {"lblTemp", -1, Kind::Label, "", "Temp"},
    {"lblThExp", -1, Kind::Label, "th.exp", ""},
    {"lblVfrReport", -1, Kind::Label, "", "V21"},
    {"lblVTphase", -1, Kind::Label, "", "V19"},
    {"lblWeightFraction", -1, Kind::Label, "", "Weight_Fraction"},
    {"lblZeta", -1, Kind::Label, "", "zp"},
    {"lblZetaDu0", -1, Kind::Label, "", "K15"},
    {"lblZetaDuMW", -1, Kind::Label, "", "K2"},
    {"lblZetaNonAq", -1, Kind::Label, "", "K14"},
    {"lstMeasDate", -1, Kind::ListBox, "", ""},
    {"mnuAdvansedCVI", -1, Kind::MenuItem, "Advanced CVI", ""},
    {"mnuAutoPrint", -1, Kind::MenuItem, "AutoPrint each measurement", ""},
    {"mnubimodalonly", -1, Kind::MenuItem, "Bimodal", ""},
    {"mnufile", -1, Kind::MenuItem, "File", ""},
    {"mnuFOpenLastAttFile", -1, Kind::MenuItem, "Open last Report with Excel", ""},
    {"mnuFOpenLastPSDfile", -1, Kind::MenuItem, "Open last PSD with Excel", ""},
    {"mnuFSaveAttPSD", -1, Kind::MenuItem, "Save ZudeDUV Report", ""},
    {"mnulognormalbimodal", -1, Kind::MenuItem, "Unimodal and Bimodal", ""},
    {"mnulognormalonly", -1, Kind::MenuItem, "Unimodal", ""},
    {"mnuMessages", -1, Kind::MenuItem, "Messages", ""},
    {"mnuRecalculate", -1, Kind::MenuItem, "Tools", ""},
    {"mnuReport", -1, Kind::MenuItem, "Report", ""},
    {"mnuSaveAs", -1, Kind::MenuItem, "Save to Excel as...", ""},
    {"mnuView", -1, Kind::MenuItem, "View", ""},
    {"optOverlay", 0, Kind::OptionButton, "Unimodal", ""},
    {"optOverlay", 1, Kind::OptionButton, "Bimodal", ""},
    {"optSize", 0, Kind::OptionButton, "size", ""},
    {"optSize", 1, Kind::OptionButton, "cum%", ""},
    {"run_recordset", -1, Kind::CheckBox, "recordset", ""},
    {"txtConductivity", -1, Kind::TextBox, "", "K1"},
    {"txtCumDecades", 0, Kind::TextBox, "", ""},
    {"txtCumDecades", 1, Kind::TextBox, "", ""},
    {"txtCumDecades", 2, Kind::TextBox, "", ""},
    {"txtCumDecades", 3, Kind::TextBox, "", ""},
    {"txtCumDecades", 4, Kind::TextBox, "", ""},
    {"txtDensityFractal", 0, Kind::TextBox, "1.4", "V9"},
    {"txtDensityFractal", 1, Kind::TextBox, "1.4", "V11"},
    {"txtDensityFractal", 2, Kind::TextBox, "1.4", "V8"},
    {"txtDiffusionCoefficient", -1, Kind::TextBox, "", "K13"},
    {"txtDmax", -1, Kind::TextBox, "1000", "max_size"},
    {"txtDmin", -1, Kind::TextBox, "0", "min_size"},
    {"txtErrorSelect", -1, Kind::TextBox, "3", ""},
    {"txtFmax", -1, Kind::TextBox, "100", "F_max"},
    {"txtFmin", -1, Kind::TextBox, "1", "F_min"},
    {"txtLogDev", -1, Kind::TextBox, "", "PSW"},
    {"txtLogSize", -1, Kind::TextBox, "", "PSM"},
    {"txtMeasurementDate", -1, Kind::TextBox, "", "Measurement Date"},
    {"txtMode1Dev", -1, Kind::TextBox, "", "PSW_1"},
    {"txtMode1Free", -1, Kind::TextBox, "", "D15"},
    {"txtMode1Size", -1, Kind::TextBox, "", "PSM_1"},
    {"txtMode2Dev", -1, Kind::TextBox, "", "PSW_2"},
    {"txtMode2Fr", -1, Kind::TextBox, "", "Cont_2"},
    {"txtMode2Free", -1, Kind::TextBox, "", "D50"},
    {"txtMode2Size", -1, Kind::TextBox, "", "PSM_2"},
    {"txtMode3Dev", -1, Kind::TextBox, "", "SQR(D85/D16)"},
    {"txtMode3Size", -1, Kind::TextBox, "", "D85"},
    {"txtPsdChoice", -1, Kind::TextBox, "PsdChoice", "VN20"},
    {"txtScatterAdjust", -1, Kind::TextBox, "1", "E20"},
    {"txtSizeMono", -1, Kind::TextBox, "", "PSMM"},
    {"txtSizeZeta", -1, Kind::TextBox, "", "a_zeta"},
    {"txtStDevZeta", -1, Kind::TextBox, "", "K3"},
    {"txtVFRsearch", -1, Kind::TextBox, "1", ""},
    {"txtVirial", 0, Kind::TextBox, "0", "VN21"},
    {"txtVirial", 1, Kind::TextBox, "3", "V10"},
    {"txtVirial", 2, Kind::TextBox, "0.01", "N8"},
    {"txtVirial", 3, Kind::TextBox, "0", "V14"},
    // The window itself, its record lists and the data view hand-over.
    {"deconvolution", -1, Kind::Window, "Analysis", ""},
    {"lblGeneralInfo", 5, Kind::Label, "", ""},
    {"lstSampleID", -1, Kind::ListBox, "", ""},
    {"lstRecordSelect", -1, Kind::ListBox, "", ""},
    {"lstFieldSelect", -1, Kind::ListBox, "", ""},
    {"cmbQuery", -1, Kind::ListBox, "", ""},
    {"lblRecordProperty", -1, Kind::Label, "", "Measurement Date"},
    {"lblSelectSampleID", -1, Kind::Label, "", "Chemical Name"},
    // The analysis protocol's controls and the window's general information.
    {"txtUserSize", 0, Kind::TextBox, "", ""},
    {"txtUserSize", 1, Kind::TextBox, "", ""},
    {"txtUserSize", 2, Kind::TextBox, "", ""},
    {"txtUserSize", 3, Kind::TextBox, "", ""},
    {"txtUserSize", 4, Kind::TextBox, "", ""},
    {"txtUserSize", 5, Kind::TextBox, "", ""},
    {"txtUserSize", 6, Kind::TextBox, "", ""},
    {"txtUserSize", 7, Kind::TextBox, "", ""},
    {"txtUserSize", 8, Kind::TextBox, "", ""},
    {"txtUserCum", 0, Kind::TextBox, "", ""},
    {"txtUserCum", 1, Kind::TextBox, "", ""},
    {"txtUserCum", 2, Kind::TextBox, "", ""},
    {"txtUserCum", 3, Kind::TextBox, "", ""},
    {"txtUserCum", 4, Kind::TextBox, "", ""},
    {"txtUserCum", 5, Kind::TextBox, "", ""},
    {"txtUserCum", 6, Kind::TextBox, "", ""},
    {"txtUserCum", 7, Kind::TextBox, "", ""},
    {"txtUserCum", 8, Kind::TextBox, "", ""},
    {"txtAnalysisStrategy", -1, Kind::TextBox, "0", ""},
    {"mnuSoundSpeedFrm", -1, Kind::MenuItem, "Sound Speed", ""},
    {"lblGeneralInfo", 0, Kind::Label, "", ""},
    {"lblGeneralInfo", 1, Kind::Label, "", ""},
    {"txtTitleNew", -1, Kind::TextBox, "", ""},
};

}  // namespace

AnalysisPanel::AnalysisPanel() {
  // The other methods here look controls up and add none, so a control the analysis needs must
  // have its row in the table.
  for (const ControlRow& row : kControls) {
    PanelControl c;
    c.kind = row.kind;
    c.text = QString::fromUtf8(row.caption);
    c.field = QString::fromUtf8(row.field);
    // This is an assignment, so a key that comes twice keeps the later row; lblGeneralInfo with
    // index 5 does, with the same content both times.
    controls_[{QString::fromUtf8(row.name), row.index}] = c;
  }
}

// Asks without raising, which lets lockNavigation pass over names the panel lacks. The index has
// to match too: attenuation is found with 0 but not with -1.
bool AnalysisPanel::has(const QString& name, int index) const { return controls_.count({name, index}) > 0; }

// Gives the live control, so a caller may change it through the reference, as the engine does with
// the top and left of frmMono. Text written this way is not marked as changed; for a bound control
// it has to go through setText to reach takeChanged.
PanelControl& AnalysisPanel::ctl(const QString& name, int index) {
  auto it = controls_.find({name, index});
  // The lookup uses find, which adds nothing for an unknown key. Raise must not return, since the
  // iterator is at the end here. The message shows the index only for array elements, as in
  // "attenuation(20) is not a control of the window".
  if (it == controls_.end())
    rt::Raise(340, index < 0 ? name + " is not a control of the window"
                             : QStringLiteral("%1(%2) is not a control of the window").arg(name).arg(index));
  return it->second;
}

const PanelControl& AnalysisPanel::ctl(const QString& name, int index) const {
  // The cast serves to share one lookup and its error; the other ctl modifies nothing itself, and
  // the caller gets a const reference again.
  return const_cast<AnalysisPanel*>(this)->ctl(name, index);
}

void AnalysisPanel::setText(const QString& name, const QString& text, int index) {
  PanelControl& c = ctl(name, index);
  // Equal text leaves the control as it is, so rewriting the run's bounds for each record marks
  // only those that differ. Texts are compared, not numbers: 0.10 over 0.1 counts as a change.
  if (c.text == text) return;
  c.text = text;
  // Unbound controls stay unmarked, so they add no entry with an empty field name to takeChanged.
  // The mark stays even if the old text comes back: going from 1000 to 500 and back is still
  // handed out, as 1000.
  if (!c.field.isEmpty()) c.changed = true;
}

// The number is parsed from the text at each call and not cached, so a test in the engine sees
// what the last setText or refresh left.
double AnalysisPanel::value(const QString& name, int index) const { return rt::Val(text(name, index)); }

// The shown text stays until the next refreshBound, and an empty field name unbinds the control.
void AnalysisPanel::bind(const QString& name, int index, const QString& field) {
  PanelControl& c = ctl(name, index);
  c.field = field;
  // A pending change belonged to the old field; left marked, it would be handed out under the new
  // field's name. A caller that wants it stored has to call takeChanged before bind.
  c.changed = false;
}

// The caller supplies the reader. An exception from it stops the loop: controls already passed
// show the new record, the others still their earlier text.
void AnalysisPanel::refreshBound(const std::function<QVariant(const QString&)>& field) {
  for (auto& [key, c] : controls_) {
    // Only bound controls follow the record; txtErrorSelect, for one, is unbound and keeps its
    // text across moves.
    if (c.field.isEmpty()) continue;
    // Written directly, because setText would mark the refreshed value as a change and send it
    // back to the record.
    c.text = FieldText(field(c.field));
    c.changed = false;
  }
}

// Clears the marks while collecting, so a second call gives an empty list until something changes
// again. The returned list is then the only trace of what was changed, and a caller whose storing
// fails has to hold on to it.
std::vector<std::pair<QString, QString>> AnalysisPanel::takeChanged() {
  std::vector<std::pair<QString, QString>> out;
  for (auto& [key, c] : controls_) {
    if (!c.changed) continue;
    // The text is the one standing now: setting 500 and then 800 gives a single entry with 800.
    out.emplace_back(c.field, c.text);
    c.changed = false;
  }
  return out;
}

// The value's own type picks the form of the text. For numbers that form matters beyond the
// display, since value parses them back out of it for the calculations.
QString AnalysisPanel::FieldText(const QVariant& value) {
  // Null becomes empty text, so a field without a value looks different from one that holds 0.
  // isNull also catches a variant that has a type but no value.
  if (!value.isValid() || value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return rt::CStr(value.toDouble());
    case QMetaType::Bool:
      // Spelled out because QVariant's own toString gives true and false in lower case.
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
      return rt::FormatDate(value.toDateTime(), QStringLiteral("General Date"));
    default:
      // Integers and strings end here, where QVariant's own conversion is enough. A QDate without
      // a time does too, since its type is not QDateTime.
      return value.toString();
  }
}

}  // namespace analysis
