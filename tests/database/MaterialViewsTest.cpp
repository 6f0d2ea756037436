/*
 * Checks which boxes, labels and captions appear for a material type and its two flags.
 * visibility_change turns these three numbers into a View, which maps control names to visibility
 * and carries optional captions. The cases read that map directly, so no window is needed. Type 0
 * gives a reset view, types out of range give an empty one, and AllPropertiesView shows every
 * property control.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "database/materials/MaterialViews.h"

namespace {

using materials::View;

// The value boxes a view shows, as short names.
QSet<QString> ShownValues(const View& v) {
  // Short names keep the expected sets in the table below readable, and comparing whole sets
  // catches a box that is shown by mistake as well as one that is missing.
  const std::pair<const char*, const char*> boxes[] = {
      {"txtDensity", "density"},          {"txtScatteringCoefficient", "scattering"},
      {"txtViscosity", "viscosity"},      {"txtDielectricPermittivity", "dielper"},
      {"txtHeatCapacity", "cp"},          {"txtHeatConductance", "conductance"},
      {"txtThermalExpansion", "expansion"}, {"txtSoundSpeed", "speed"},
      {"txtFractalNumber", "fractal"},    {"txtIntrinsicAttenuation(0)", "A0"},
      {"txtIntrinsicAttenuation(2)", "A2"}, {"txtIntrinsicAttenuation(3)", "A3"},
      {"txtAttC0", "attC0"}};
  QSet<QString> out;
  // A control that is not in the map reads as false, so it counts as hidden.
  for (const auto& [box, name] : boxes)
    if (v.visible.value(box)) out << name;
  return out;
}

TEST(MaterialViews, TypeAndFlagsGiveTheVisibleBoxes) {
  using S = QSet<QString>;
  // These boxes appear together when types 4, 5 and 6 have the acoustic flag; the plus in the rows
  // below forms the union with the boxes of the type itself.
  const S acousticLiquid{"density", "speed", "A0", "A2", "A3", "attC0"};
  struct Case {
    // The flags act separately: for type 4 the acoustic flag adds the attenuation and sound speed
    // boxes, and the electroacoustic flag adds only the dielectric permittivity. Type 7 shows the
    // same boxes with both flags as with none.
    int type, acoustic, electro;
    S shown;
  } cases[] = {
      {1, 0, 0, {"density"}},
      {2, 0, 0, {"density"}},
      {3, 0, 0, {"density", "scattering"}},
      {4, 0, 0, {"density", "viscosity"}},
      {5, 0, 0, {"density"}},
      {6, 0, 0, {"density", "scattering"}},
      {7, 0, 0, {"density", "fractal", "A0", "A2"}},
      {1, 1, 0, {"density", "scattering"}},
      {2, 1, 0, {"density", "scattering"}},
      {3, 1, 0, {"density", "scattering", "cp", "conductance", "expansion"}},
      {4, 1, 0, S{"viscosity"} + acousticLiquid},
      {4, 0, 1, {"density", "viscosity", "dielper"}},
      {5, 0, 1, {"density", "viscosity", "dielper"}},
      {5, 1, 1, S{"viscosity", "dielper", "cp", "conductance", "expansion"} + acousticLiquid},
      {6, 1, 0, S{"scattering", "cp", "conductance", "expansion"} + acousticLiquid},
      {6, 0, 1, {"density", "scattering"}},
      {7, 1, 1, {"density", "fractal", "A0", "A2"}},
      // A flag counts only when it is exactly 1.
      {4, 2, 0, {"density", "viscosity"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShownValues(materials::visibility_change(c.type, c.acoustic, c.electro)), c.shown)
        << c.type << " A" << c.acoustic << " E" << c.electro;
}

TEST(MaterialViews, LabelsAndLinesFollowTheirRow) {
  const View v = materials::visibility_change(5, 1, 0);
  // Viscosity is hidden without the electroacoustic flag, its temperature line with it.
  for (const char* c :
       {"txtViscosity", "Label7", "lblMaterialName(1)", "txtV1(1)", "txtV2(1)", "txtReferenceTemperature(1)"})
    EXPECT_FALSE(v.visible.value(c)) << c;
  for (const char* c : {"Label15(0)", "Label15(3)", "Label15(6)", "Label14(1)", "Label14(2)", "txtV1(7)", "txtV2(7)"})
    EXPECT_TRUE(v.visible.value(c)) << c;
  // With only the electroacoustic flag, type 6 shows just density and scattering, so the labels of
  // the attenuation group are hidden and its caption is left unset.
  const View dry = materials::visibility_change(6, 0, 1);
  for (const char* c : {"Label15(0)", "Label15(3)", "Label15(4)", "Label15(6)", "Label14(0)", "Label14(2)", "txtAttC0"})
    EXPECT_FALSE(dry.visible.value(c)) << c;
  EXPECT_FALSE(dry.label14Caption.has_value());
}

TEST(MaterialViews, PorousAllPropertiesAndType4Captions) {
  // The fractal box serves as the porosity box for type 7, so its label has to be renamed along
  // with it.
  const View porous = materials::visibility_change(7, 1, 1);
  EXPECT_EQ(porous.label12Caption, "porosity");
  EXPECT_EQ(porous.label14Caption, "SEI=A0+A1*d+A2*d*d;  d:pore diameter in nm");
  EXPECT_TRUE(porous.visible.value("Label12"));
  EXPECT_TRUE(porous.visible.value("Label14(0)"));
  EXPECT_TRUE(porous.visible.value("Label15(2)"));
  // The porous formula ends at A2, so the box for A3 and its label stay hidden.
  for (const char* c : {"txtIntrinsicAttenuation(3)", "Label15(3)", "Label14(1)", "Label14(2)", "txtAttC0"})
    EXPECT_FALSE(porous.visible.value(c)) << c;

  const View all = materials::AllPropertiesView();
  // Without a single type the shared box could mean either quantity, so the caption names both.
  EXPECT_EQ(all.label12Caption, "fractal number / porosity");
  EXPECT_EQ(all.label14Caption, "Intrinsic attenuation of liquid");
  for (const QString& c : materials::PropertyControls()) EXPECT_TRUE(all.visible.value(c)) << c.toStdString();

  EXPECT_EQ(materials::visibility_change(4, 1, 0).label14Caption, "Intrinsic attenuation of liquid");
  // An unset caption differs from an empty one: the view gives no text for these labels. Type 4
  // gets the attenuation caption only with the acoustic flag.
  const View quiet = materials::visibility_change(4, 0, 0);
  EXPECT_FALSE(quiet.label14Caption.has_value());
  EXPECT_FALSE(quiet.label12Caption.has_value());
  EXPECT_FALSE(quiet.visible.value("Label14(0)"));
}

TEST(MaterialViews, ResetViewAndTypesOutOfRange) {
  const View reset = materials::visibility_change(0, 1, 1);
  EXPECT_EQ(reset.label14Caption, "Intrinsic attenuation of liquid");
  EXPECT_FALSE(reset.label12Caption.has_value());
  for (const QString& c : materials::PropertyControls()) {
    // In the reset view visibility follows the kind of control: text boxes, whose names start with
    // txt, are shown and all other property controls are hidden, even with both flags set.
    const bool box = c.startsWith("txt");
    EXPECT_EQ(reset.visible.value(c), box) << c.toStdString();
  }
  // Types outside 0 to 7 yield a view with nothing in it, not a fallback to the reset view.
  for (int t : {8, -1, 100}) EXPECT_TRUE(materials::visibility_change(t, 1, 1).empty()) << t;
}

}  // namespace
