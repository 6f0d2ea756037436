/*
 * Turns a material type and two instrument flags into the visibility of the editor's boxes and
 * labels. Rows() is the table behind it: each row ties a group of controls to a string of seven
 * state letters. visibility_change reads the letter of the shown type and adds captions, while
 * AllPropertiesView and PropertyControls ignore the letters. No widget is touched here; the caller
 * applies the returned View.
 */
#include "database/materials/MaterialViews.h"

#include <QStringList>
#include <vector>

namespace materials {

namespace {

const QString kLiquidCaption = QStringLiteral("Intrinsic attenuation of liquid");

struct Row {
  QStringList boxes;
  QStringList labels;
  // Per type 1..7: 'S' shown, 'H' hidden, 'A' with the acoustic flag, 'E' with the
  // electroacoustic flag.
  const char* states;
};

QStringList Line(int k) {
  return {QString("txtV1(%1)").arg(k), QString("txtV2(%1)").arg(k), QString("txtReferenceTemperature(%1)").arg(k)};
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> r;
    r.push_back({QStringList{"txtDensity"} + Line(0), {"Label1", "lblMaterialName(0)"}, "SSSSSSS"});
    r.push_back({{"txtScatteringCoefficient"}, {"Label6"}, "AASHHSH"});
    r.push_back({QStringList{"txtViscosity"} + Line(1), {"Label7", "lblMaterialName(1)"}, "HHHSEHH"});
    r.push_back({QStringList{"txtDielectricPermittivity"} + Line(2), {"Label8", "lblMaterialName(2)"}, "HHHEEHH"});
    r.push_back({QStringList{"txtHeatCapacity"} + Line(3), {"Label9", "lblMaterialName(3)"}, "HHAHAAH"});
    r.push_back({QStringList{"txtHeatConductance"} + Line(4), {"Label10", "lblMaterialName(4)"}, "HHAHAAH"});
    r.push_back({QStringList{"txtThermalExpansion"} + Line(5), {"Label11", "lblMaterialName(5)"}, "HHAHAAH"});
    r.push_back({QStringList{"txtSoundSpeed"} + Line(6), {"Label13", "lblMaterialName(6)"}, "HHHAAAH"});
    r.push_back({{"txtFractalNumber"}, {"Label12"}, "HHHHHHS"});
    r.push_back({{"txtIntrinsicAttenuation(0)", "txtIntrinsicAttenuation(1)", "txtIntrinsicAttenuation(2)",
                  "txtIntrinsicAttenuation(3)"},
                 {"Label15(0)", "Label15(1)", "Label15(2)", "Label15(3)", "Label14(0)", "Label14(1)"},
                 "HHHAAAS"});
    r.push_back({{"txtAttC0", "txtV1(7)", "txtV2(7)", "txtReferenceTemperature(7)"},
                 {"Label15(4)", "Label15(5)", "Label15(6)", "Label14(2)"},
                 "HHHAAAH"});
    return r;
  }();
  return rows;
}

// Position of the intrinsic attenuation group in Rows(), counted from 0; inserting or removing a
// row above it must change this number too.
const int kIntrinsicRow = 9;

}  // namespace

View visibility_change(int shownType, int acousticFlag, int electroacousticFlag) {
  View v;
  if (shownType == 0) {
    // The reset view turns the boxes on and their labels off, whatever the flags are.
    for (const Row& r : Rows()) {
      for (const QString& b : r.boxes) v.visible[b] = true;
      for (const QString& l : r.labels) v.visible[l] = false;
    }
    v.label14Caption = kLiquidCaption;
    return v;
  }
  if (shownType < 1 || shownType > 7) return v;
  const bool acoustic = acousticFlag == 1, electro = electroacousticFlag == 1;
  for (const Row& r : Rows()) {
    // Types count from 1 and the letters from 0. For viscosity, "HHHSEHH", type 4 reads letter 3,
    // 'S', and is shown; type 5 reads 'E' and is shown only when the electroacoustic flag is 1.
    const char s = r.states[shownType - 1];
    const bool on = s == 'S' || (s == 'A' && acoustic) || (s == 'E' && electro);
    for (const QString& b : r.boxes) v.visible[b] = on;
    for (const QString& l : r.labels) v.visible[l] = on;
  }
  // This must follow the loop: the table shows the whole intrinsic group for type 7, and the three
  // controls named here are then hidden again.
  if (shownType == 7) {
    v.label12Caption = QStringLiteral("porosity");
    for (const char* n : {"txtIntrinsicAttenuation(3)", "Label15(3)", "Label14(1)"}) v.visible[n] = false;
    v.label14Caption = QStringLiteral("SEI=A0+A1*d+A2*d*d;  d:pore diameter in nm");
  } else if (Rows()[kIntrinsicRow].states[shownType - 1] != 'H' && v.visible.value("Label14(0)")) {
    // Set only when the label is shown; otherwise the caption stays empty and the window keeps its
    // present text.
    v.label14Caption = kLiquidCaption;
  }
  return v;
}

View AllPropertiesView() {
  View v;
  for (const Row& r : Rows()) {
    for (const QString& b : r.boxes) v.visible[b] = true;
    for (const QString& l : r.labels) v.visible[l] = true;
  }
  v.label12Caption = QStringLiteral("fractal number / porosity");
  v.label14Caption = kLiquidCaption;
  return v;
}

QStringList PropertyControls() {
  QStringList out;
  for (const Row& r : Rows()) out << r.boxes << r.labels;
  return out;
}

}  // namespace materials
