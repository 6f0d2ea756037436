// The material editor's control table and menu, in twips. The two left frames and the
// property frame fill the 6750 twips of the window; the temperature-correction frame lies
// beyond them until View > "temperature corrections" widens the window; it is wide enough for
// its reference temperatures, which the operator edits with the coefficients. The pycnometer frame stands below the property
// frame, where the help texts send the operator, as wide as its longest caption. The bound labels of the fields no box
// shows lie below the window's bottom.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "database/materials/frmNewMaterial.h"

#include <QRegularExpression>
#include "platform/Events.h"

using ui::Kind;

namespace {

// Element i captions optMaterial(i) in buildControls, and that index is what optMaterial_Click
// receives. The order is therefore part of the behaviour: moving a caption changes which index its
// button sends. The indexes run from 0 to 6, while the help texts count material types from 1 to
// 7.
const char* const kTypeCaptions[] = {"solid rigid particle",   "large particles, >10 micron",
                                     "soft particles (latex)", "aqueous medium for solid particles",
                                     "emulsion medium (oil) ", "emulsion droplet (oil)",
                                     "porous particle"};

// The property rows of the value frame: caption label, its caption, value box.
struct PropertyRow {
  // Name of the caption label, which wireHandlers passes to the help lookup when the caption is
  // clicked.
  const char* label;
  // Shown as it stands on the form. BoxCaption trims it, since some captions carry a leading
  // space.
  const char* caption;
  // Name of the value box, and the key by which BoxCaption finds the row.
  const char* box;
};
// The order here is the order on screen, not that of the label numbers. Row i stands at 240 + 390
// * i, so the tenth row starts at 3750 and ends at 4140, just above the attenuation caption at
// 4170. An eleventh row would overlap that caption unless everything below it moved down.
const PropertyRow kPropertyRows[] = {
    {"Label2", "material type", "txtMaterialTypeIndex"},
    {"Label1", " density in g/cm.cu", "txtDensity"},
    {"Label6", "scattering coefficient only for size > 3 micron", "txtScatteringCoefficient"},
    {"Label7", "viscosity in cP", "txtViscosity"},
    {"Label8", "dielectric permittivity, relative", "txtDielectricPermittivity"},
    {"Label9", "heat capacity, Cp in J/g/C", "txtHeatCapacity"},
    {"Label10", "heat conductivity in mW/cm/C", "txtHeatConductance"},
    {"Label11", "thermal expansion in 1/C 10E-4", "txtThermalExpansion"},
    {"Label13", "sound speed m/sec", "txtSoundSpeed"},
    {"Label12", "fractal number", "txtFractalNumber"},
};

// Element k names line k of the temperature frame, and so the boxes txtV1(k), txtV2(k) and
// txtReferenceTemperature(k). BoxCaption builds its names from the same array, so a reordered
// entry would mislabel coefficients both on the form and in messages.
const char* const kLineCaptions[] = {"density",     "viscosity",     "diel.per.", "Cp",
                                     "heat cond. ", "th. expansion", "s.speed"};

// Indexes of the Label3 array: 0 and 1 head the two temperature columns, 2 to 4 name rows with a
// box in each column, 5 to 7 name rows with a single box.
const char* const kPycnometerLabels[] = {"T1,C ",
                                         "T2,C",
                                         "density liquid ",
                                         "density particle",
                                         "density dispersion",
                                         "th.expansion liquid",
                                         "th.expansion particle",
                                         "wfr solids, %"};
// Starting texts of txtPyncnometer by element: 0 and 1 are the temperatures, 2 to 7 the density
// pairs with the T1 value first, 8 to 10 the single values. Elements 2 and 3, for instance, give
// the liquid 1 at T1 and 0.9 at T2.
const char* const kPycnometerTexts[] = {"25", "35", "1", "0.9", "2", "1.8", "2.2", "2.1", "2.5", "2", "10"};

}  // namespace

// Tries the property table first, then the indexed temperature boxes, then the one attenuation box
// without an index. Boxes that match none of these, such as txtComment or
// txtIntrinsicAttenuation(1), come back as the field name the caller passed.
QString frmNewMaterial::BoxCaption(const QString& key, const QString& field) {
  for (const PropertyRow& r : kPropertyRows)
    if (key == QLatin1String(r.box)) return QString::fromLatin1(r.caption).trimmed();
  // Static, so the pattern is compiled once. The anchors demand the whole key: "txtV1(3)" yields
  // "txtV1" and "3", while a bare "txtV1" does not match.
  static const QRegularExpression indexed("^(txtV1|txtV2|txtReferenceTemperature)\\((\\d+)\\)$");
  const QRegularExpressionMatch m = indexed.match(key);
  if (m.hasMatch()) {
    const int k = m.captured(2).toInt();
    const QString line = k < 7 ? QString::fromLatin1(kLineCaptions[k]).trimmed() : k == 7 ? "att" : "conductivity";
    if (m.captured(1) == QLatin1String("txtReferenceTemperature")) return "Tref of " + line;
    return line + (m.captured(1) == QLatin1String("txtV1") ? " C1" : " C2");
  }
  // Its key has no index in parentheses, so the pattern above cannot catch it.
  if (key == QLatin1String("txtAttC0")) return "att C0";
  return field;
}

// Collects the specifications in one list and hands them to build in a single call. The four
// numbers are left, top, width and height, measured inside the frame named last; -1 marks a
// control that is not an array element. Names and indexes must agree with those used by BoxCaption
// and wireHandlers.
void frmNewMaterial::buildControls() {
  std::vector<ui::ControlSpec> c;
  const QString create = "frmCreateNewMaterial", modify = "frmModifyExistingMaterial";
  c.push_back({Kind::Frame, create, "Create new material", 60, 120, 3105, 3780});
  // The seventh button ends at 240 + 6 * 285 + 255 = 2205, just clear of the instruction label at
  // 2280.
  for (int i = 0; i < 7; ++i)
    c.push_back({Kind::OptionButton, "optMaterial", kTypeCaptions[i], 90, 240 + i * 285, 2955, 255, i, create});
  c.push_back({Kind::Label, "Label4",
               "Select material type, modify properties, type new material name and click SaveAs", 90, 2280, 2925, 600,
               -1, create});
  c.push_back({Kind::TextBox, "txtNewMaterialName", "", 90, 2940, 2925, 285, -1, create});
  c.push_back({Kind::CommandButton, "cmdSaveAs", "Save As", 90, 3300, 1215, 375, -1, create});
  c.push_back({Kind::CommandButton, "cmdExit", "Exit", 1800, 3300, 1215, 375, -1, create});

  c.push_back({Kind::Frame, modify, "Modify existing material", 60, 4020, 3105, 1830});
  c.push_back(
      {Kind::Label, "Label5", "Select material name, modify property and click Save", 90, 240, 2925, 420, -1, modify});
  c.push_back({Kind::ComboBox, "cmbMaterialName", "", 90, 720, 2925, 315, -1, modify});
  c.push_back({Kind::CommandButton, "cmdSave", "Save", 90, 1200, 1215, 375, -1, modify});
  c.push_back({Kind::CommandButton, "cmdCancel", "Cancel", 1800, 1200, 1215, 375, -1, modify});

  const QString value = "frmSpecifyValue";
  c.push_back({Kind::Frame, value, "Specify property value", 3240, 120, 3375, 6450});
  int top = 240;
  for (const PropertyRow& r : kPropertyRows) {
    c.push_back({Kind::Label, r.label, r.caption, 60, top, 2400, 390, -1, value});
    // The box is lowered by 45 so that its 285 twips sit near the middle of the 390 twips of the
    // caption.
    c.push_back({Kind::TextBox, r.box, "", 2490, top + 45, 825, 285, -1, value});
    top += 390;
  }
  c.push_back({Kind::Label, "Label14", "intrinsic attenuation of liquid", 60, 4170, 3255, 420, 0, value});
  c.push_back({Kind::Label, "Label14", "frequency expansion", 60, 4590, 3255, 225, 1, value});
  for (int k = 0; k < 4; ++k) {
    // Label15 is shared by two rows: elements 0 to 3 head the frequency boxes A0 to A3, and 4 to 6
    // head the temperature boxes below.
    c.push_back({Kind::Label, "Label15", QString("A%1").arg(k), 60 + k * 810, 4815, 780, 195, k, value});
    c.push_back({Kind::TextBox, "txtIntrinsicAttenuation", "", 60 + k * 810, 5010, 780, 285, k, value});
  }
  c.push_back({Kind::Label, "Label14", "T  expansion", 60, 5355, 3255, 225, 2, value});
  const char* const attCaptions[] = {"att C0", "att C1", "att C2"};
  for (int j = 0; j < 3; ++j)
    c.push_back({Kind::Label, "Label15", attCaptions[j], 60 + j * 1080, 5580, 1050, 195, 4 + j, value});
  c.push_back({Kind::TextBox, "txtAttC0", "", 60, 5775, 1050, 285, -1, value});
  // Element 7 of the same arrays whose elements 0 to 6 stand in the temperature frame. Code that
  // walks txtV1 or txtV2 therefore meets controls in two different frames.
  c.push_back({Kind::TextBox, "txtV1", "", 1140, 5775, 1050, 285, 7, value});
  c.push_back({Kind::TextBox, "txtV2", "", 2220, 5775, 1050, 285, 7, value});
  c.push_back({Kind::Label, "Label16", "Click Caption for HELP", 60, 6120, 3255, 225, -1, value});

  const QString tc = "frmTemperatureCorrection";
  // Starts at 6750, exactly where the normal window width ends, so its right edge is at 10770 once
  // the window is widened.
  c.push_back({Kind::Frame, tc, "Temperature Correction", 6750, 120, kTemperatureFrameWidth, 6450});
  c.push_back({Kind::Label, "Label17", "C1", 1065, 240, 990, 225, -1, tc});
  c.push_back({Kind::Label, "Label18", "C2", 2070, 240, 975, 225, -1, tc});
  c.push_back({Kind::Label, "Label20", "Tref", 3330, 240, 600, 225, -1, tc});
  for (int k = 0; k < 7; ++k) {
    const int y = 480 + k * 345;
    c.push_back({Kind::Label, "lblMaterialName", kLineCaptions[k], 45, y + 30, 1005, 225, k, tc});
    c.push_back({Kind::TextBox, "txtV1", "", 1065, y, 990, 285, k, tc});
    c.push_back({Kind::TextBox, "txtV2", "", 2070, y, 975, 285, k, tc});
  }
  // Two more elements than the coefficient rows: 7 and 8 belong to attenuation and conductivity.
  // They stand at 2895 and 3240, to the right of the comment label and box, which end at 3030.
  for (int k = 0; k <= 8; ++k)
    c.push_back({Kind::TextBox, "txtReferenceTemperature", "25", 3330, 480 + k * 345, 600, 285, k, tc});
  c.push_back({Kind::Label, "Label19", "COMMENT", 45, 3000, 2985, 225, -1, tc});
  c.push_back({Kind::TextBox, "txtComment", "", 45, 3225, 2985, 285, -1, tc});
  c.push_back({Kind::Label, "Label21",
               "If you do not know T correction, default 0 value would be saved to the database ", 45, 3630, 2985, 600,
               -1, tc});
  c.push_back({Kind::Label, "Label22", "All properties assume the same polinomial expansion around reference T=25C", 45,
               4290, 2985, 600, -1, tc});
  c.push_back({Kind::Label, "Label23", "C0 + C1(T-25) + C2(T-25)^2", 45, 4950, 2985, 225, -1, tc});

  // The calculator: the temperatures in the first row, a density row for each of liquid,
  // particle and dispersion, then the single values.
  const QString pyc = "frmPyncnometer";
  c.push_back({Kind::Frame, pyc, "Pyncnometer", 60, 6630, 5100, 2535});
  c.push_back({Kind::CommandButton, "cmdPyncnometer", "Calculate", 120, 300, 1200, 405, -1, pyc});
  c.push_back({Kind::Label, "Label3", kPycnometerLabels[0], 1620, 240, 645, 195, 0, pyc});
  c.push_back({Kind::Label, "Label3", kPycnometerLabels[1], 2280, 240, 645, 195, 1, pyc});
  c.push_back({Kind::TextBox, "txtPyncnometer", kPycnometerTexts[0], 1620, 435, 645, 285, 0, pyc});
  c.push_back({Kind::TextBox, "txtPyncnometer", kPycnometerTexts[1], 2280, 435, 645, 285, 1, pyc});
  // Row r takes label 2 + r and boxes 2 + 2r and 3 + 2r. For r = 1 that is "density particle" with
  // boxes 4 and 5, showing 2 under T1 and 1.8 under T2.
  for (int r = 0; r < 3; ++r) {
    const int y = 720 + r * 285;
    c.push_back({Kind::Label, "Label3", kPycnometerLabels[2 + r], 45, y + 30, 1560, 225, 2 + r, pyc});
    c.push_back({Kind::TextBox, "txtPyncnometer", kPycnometerTexts[2 + 2 * r], 1620, y, 645, 285, 2 + 2 * r, pyc});
    c.push_back({Kind::TextBox, "txtPyncnometer", kPycnometerTexts[3 + 2 * r], 2280, y, 645, 285, 3 + 2 * r, pyc});
  }
  // Continues the 285 spacing, as 1575 is 720 + 3 * 285. Row r takes label 5 + r and box 8 + r, so
  // the last row pairs label 7 with box 10.
  for (int r = 0; r < 3; ++r) {
    const int y = 1575 + r * 285;
    c.push_back({Kind::Label, "Label3", kPycnometerLabels[5 + r], 45, y + 30, 1560, 225, 5 + r, pyc});
    c.push_back({Kind::TextBox, "txtPyncnometer", kPycnometerTexts[8 + r], 1620, y, 645, 285, 8 + r, pyc});
  }

  // Bound to fields no box shows.
  c.push_back({Kind::TextBox, "txtMaterialName", "", 120, 9900, 1500, 285});
  const char* const stowed[] = {"lblFreezingTr",         "lblBoilingTr",     "lblDateTime",     "lblInstrumentType",
                                "lblModifiedScattering", "lblModifiedThExp", "lblModifiedAttA1"};
  for (int i = 0; i < 7; ++i) c.push_back({Kind::Label, stowed[i], "", 1740 + i * 1200, 9900, 1100, 255});
  // The controls must exist before the alignment loop looks them up by name.
  build(c);
  // A caption stands level with its box, so that a caption of two lines keeps clear of the
  // next row's.
  for (const PropertyRow& r : kPropertyRows) ctl<QLabel>(r.label)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  buildMenus({{"mnuView", "&View"},
              {"mnuViewTCorrections", "temperature corrections", "mnuView"},
              {"mnuAllProperties", "all properties", "mnuView"},
              {"mnuStandardMaterials", "standard materials", "mnuView"}});
  // Only a checkable action holds a mark, which the handler in wireHandlers reads and sets.
  menu("mnuStandardMaterials")->setCheckable(true);
}

// Looks up controls and menu items by name, so it has to run after buildControls.
void frmNewMaterial::wireHandlers() {
  auto* names = ctl<QComboBox>("cmbMaterialName");
  ui::onDropDown(names, [this] { cmbMaterialName_DropDown(); });
  ui::onClick(names, [this] { cmbMaterialName_Click(); });
  ui::onLostFocus(names, [this] { cmbMaterialName_LostFocus(); });
  ui::onClick(ctl<QAbstractButton>("cmdSave"), [this] { cmdSave_Click(); });
  ui::onClick(ctl<QAbstractButton>("cmdCancel"), [this] { cmdCancel_Click(); });
  ui::onClick(ctl<QAbstractButton>("cmdSaveAs"), [this] { cmdSaveAs_Click(); });
  ui::onClick(ctl<QAbstractButton>("cmdExit"), [this] { cmdExit_Click(); });
  ui::onClick(ctl<QAbstractButton>("cmdPyncnometer"), [this] { cmdPyncnometer_Click(); });
  // One call covers the whole array; the handler learns from the index which button was clicked.
  ui::onClick(this, "optMaterial", [this](int i) { optMaterial_Click(i); });
  ui::onChange(ctl<QLineEdit>("txtNewMaterialName"), [this] { txtNewMaterialName_Change(); });
  ui::onChange(ctl<QLineEdit>("txtScatteringCoefficient"), [this] { txtScatteringCoefficient_Change(); });
  ui::onChange(ctl<QLineEdit>("txtThermalExpansion"), [this] { txtThermalExpansion_Change(); });
  ui::onChange(this, "txtIntrinsicAttenuation", [this](int i) { txtIntrinsicAttenuation_Change(i); });
  ui::onClick(menu("mnuViewTCorrections"), [this] { mnuViewTCorrections_Click(); });
  ui::onClick(menu("mnuAllProperties"), [this] { mnuAllProperties_Click(); });
  QAction* standard = menu("mnuStandardMaterials");
  // The toolkit flips the mark before the handler; the handler is the one that flips it.
  ui::onClick(standard, [this, standard] {
    // With the mark off, a click turns it on and this line turns it off again, so
    // mnuStandardMaterials_Click sees the state from before the click.
    standard->setChecked(!standard->isChecked());
    mnuStandardMaterials_Click();
  });
  // The same ten labels as in kPropertyRows. A new property row needs its label here too, and a
  // text in HelpText, before its caption answers a click.
  for (const char* label :
       {"Label1", "Label10", "Label9", "Label2", "Label8", "Label11", "Label12", "Label13", "Label6", "Label7"}) {
    const QString name = QString::fromLatin1(label);
    // The name is captured by value, so the handler keeps its own copy after the loop ends. The
    // mouse arguments are ignored.
    ui::onMouseUp(ctl<QLabel>(name), [this, name](int, int, float, float) { HelpCaption_Click(name); });
  }
  // The three attenuation captions are elements of one array and share one help text, so the index
  // is dropped.
  ui::forEachElement<QLabel>(this, "Label14", [this](QLabel* l, int i) {
    if (i <= 2) ui::onMouseUp(l, [this](int, int, float, float) { HelpCaption_Click("Label14"); });
  });
}
