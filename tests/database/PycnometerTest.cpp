/*
 * Tests the calculator that derives thermal expansion, particle density or porosity from measured
 * densities. PycnometerModeOf picks a mode from the material type, pyncnometer_setup prepares the
 * boxes for that mode, and pyncnometer computes from eleven box texts and a separate density text.
 * Its result holds the box and property texts to write and, on failure, one message. Boxes are
 * known by index: 0 and 1 are temperatures, 2 to 7 densities of liquid, particle and dispersion in
 * pairs, 8 and 9 expansions, and 10 the weight percentage.
 */
#include <gtest/gtest.h>

#include "database/materials/Pycnometer.h"

namespace {

using materials::PycnometerResult;

// The design texts of the eleven boxes, with the changes a case makes.
std::array<QString, 11> Boxes(std::initializer_list<std::pair<int, const char*>> changes) {
  std::array<QString, 11> b = {"25", "35", "1", "0.9", "2", "1.8", "2.2", "2.1", "2.5", "2", "10"};
  // The index is not checked, so a case must stay within 0 to 10.
  for (const auto& [k, text] : changes) b[size_t(k)] = text;
  return b;
}

// Messages are compared character for character, so even the two blanks after "Temperature"
// matter.
const char* const kTemperature = "Temperature  T1 must be less than T2. Both T must be in range 10 - 90 degrees C";
const char* const kLiquidExpansion =
    "th.expansion coefficient of liquid must be in range from 1 to 20 in units 10E-4 1/C. You should verify input "
    "parameters.";
const char* const kNoSolution = "There is no positive solutions for density. You should verify input parameters.";
const char* const kWeight = "weight fraction must be specified in % and is in the range from 0.1 to 80";
const char* const kLiquid = "density of liquid must be specified in g/cm.cu and is in the range from 0.5 to 20. ";
const char* const kOrder = "density of particle must be less then density of solid, and more then density of liquid";

TEST(Pycnometer, ModeFollowsTheType) {
  // Types 0 and 8 have no mode, which is an empty optional and not mode 0, since that is a real
  // mode.
  const std::pair<int, std::optional<int>> cases[] = {{1, 1}, {2, 1}, {3, 2}, {6, 2}, {4, 0},
                                                      {5, 0}, {7, 3}, {0, {}}, {8, {}}};
  for (const auto& [type, mode] : cases) EXPECT_EQ(materials::PycnometerModeOf(type), mode) << type;
}

TEST(Pycnometer, SetupByMode) {
  const auto m0 = materials::pyncnometer_setup(0);
  // The optional has to hold a setup before it is dereferenced below.
  ASSERT_TRUE(m0);
  EXPECT_EQ(m0->caption, "Th.exp. from density at 2 T");
  // The map names just the boxes whose text the setup replaces; here box 8, where the result will
  // go, is blanked.
  EXPECT_EQ(m0->texts, (QMap<int, QString>{{8, " "}}));
  const auto m2 = materials::pyncnometer_setup(2);
  for (int k = 0; k <= 10; ++k) EXPECT_TRUE(m2->visible[size_t(k)]);
  // The red boxes are the ones this mode computes: both particle densities and the particle
  // expansion. Box 8 is an input here, so it is not red.
  EXPECT_TRUE(m2->red[4] && m2->red[5] && m2->red[9] && !m2->red[8]);
  const auto m3 = materials::pyncnometer_setup(3);
  EXPECT_EQ(m3->caption, "Porosity from the particle density");
  EXPECT_TRUE(m3->visible[2] && m3->visible[4] && !m3->visible[6]);
  EXPECT_EQ(m3->texts, (QMap<int, QString>{{2, "1"}, {4, "1.8"}}));
  EXPECT_EQ(materials::pyncnometer_setup(1)->texts, (QMap<int, QString>{{4, " "}, {8, "2.5"}}));
  EXPECT_FALSE(materials::pyncnometer_setup(4));
}

TEST(Pycnometer, ChecksInOrderAndResultsInTheirFormats) {
  // Expansion is the density drop divided by the second density and the temperature step: (0.9982
  // - 0.9922) / (0.9922·20) is about 3.0 in units of 1e-4. Particle density from liquid 1,
  // dispersion 1.06 and 10 % is 0.1·1.06 / (1 - 0.9·1.06) = 2.3; with a dispersion of 1.2 the
  // divisor turns negative, hence no solution. Porosity is (2.6 - 1.8) / (2.6 - 1) = 0.5.
  struct Case {
    int mode;
    std::array<QString, 11> boxes;
    // The density text comes from outside the eleven boxes; mode 3 takes it as the density of the
    // solid.
    QString density;
    std::optional<QString> message;
    // The whole map is compared, so an extra box written by mistake fails the case. Some failures
    // still write a box: an expansion that is refused is set to "0".
    QMap<int, QString> boxesSet;
    QMap<QString, QString> properties;
  } cases[] = {
      // Liquid expansion: the design values give 111.1, out of range.
      {0, Boxes({}), "", kLiquidExpansion, {{8, "0"}}, {}},
      {0, Boxes({{0, "20"}, {1, "40"}, {2, "0.9982"}, {3, "0.9922"}}), "", {}, {{8, "3.0"}},
       {{"txtThermalExpansion", "3.0"}, {"txtV1(0)", "-0.000300"}}},
      {0, Boxes({{0, "30"}, {1, "30"}}), "", kTemperature, {}, {}},
      {0, Boxes({{0, "9.9"}}), "", kTemperature, {}, {}},
      {0, Boxes({{0, "9.9"}, {2, "30"}}), "", kTemperature, {}, {}},  // the temperatures come first
      {0, Boxes({{0, "20"}, {1, "40"}, {2, "0.9"}, {3, "0.95"}}), "",
       "density of liquid must be specified in g/cm.cu and is in the range from 0.5 to 20, density at T1 must be more "
       "than density at T2",
       {}, {}},
      // Particle density.
      {1, Boxes({{2, "1"}, {6, "1.06"}, {10, "10"}}), "", {}, {{4, "2.3"}}, {{"txtDensity", "2.3"}}},
      {1, Boxes({{2, "1"}, {6, "1.2"}, {10, "10"}}), "", kNoSolution, {}, {}},
      {1, Boxes({{2, "0.4"}, {6, "1.2"}, {10, "0.05"}}), "", kLiquid, {}, {}},
      {1, Boxes({{2, "1"}, {6, "1.06"}, {10, "0.05"}}), "", kWeight, {}, {}},
      {1, Boxes({{2, "1"}, {6, "1.06"}, {10, "90"}}), "", kWeight, {}, {}},
      {1, Boxes({{2, "1"}, {6, "1.0001"}, {10, "0.1"}}), "", {}, {{4, "1.11"}}, {{"txtDensity", "1.11"}}},
      // Particle expansion: the liquid's expansion is checked before the temperatures.
      {2, Boxes({{8, "25"}, {0, "5"}}), "", kLiquidExpansion, {{8, "0"}}, {}},
      {2, Boxes({{0, "5"}, {2, "1"}, {6, "1.06"}, {7, "1.05"}}), "", kTemperature, {}, {}},
      {2, Boxes({{2, "1"}, {6, "1.06"}, {7, "1.07"}}), "",
       "th.expansion coefficient must be positive. You should verify input parameters.", {{9, "0"}}, {}},
      // Porosity: liquid, then particle and solid, then their order; equal densities are refused.
      {3, Boxes({{2, "1"}, {4, "1.8"}}), "2.6", {}, {}, {{"txtFractalNumber", "0.50"}}},
      {3, Boxes({{2, "1"}, {4, "0.9"}}), "2.6", kOrder, {}, {}},
      {3, Boxes({{2, "1"}, {4, "1"}}), "1", kOrder, {}, {}},
      {3, Boxes({{2, "0.1"}, {4, "1"}}), "1",
       "density of liquid must be specified in g/cm.cu and is in the range from 0.5 to 20", {}, {}},
      {3, Boxes({{2, "1"}, {4, "1.8"}}), "",
       "density of particle and density of solid must be specified in g/cm.cu and is in the range from 0.5 to 20", {},
       {}},
  };
  // The counter identifies the failing row, since several rows share a mode and a message.
  int n = 0;
  for (const Case& c : cases) {
    const PycnometerResult r = materials::pyncnometer(c.mode, c.boxes, c.density);
    EXPECT_EQ(r.message, c.message) << "case " << n;
    EXPECT_EQ(r.boxes, c.boxesSet) << "case " << n;
    EXPECT_EQ(r.properties, c.properties) << "case " << n;
    ++n;
  }
}

TEST(Pycnometer, ParticleExpansionWritesBothDensitiesAndThePorosityReachesTheSnapshot) {
  // Liquid 1 at 25 °C expanding 2.5e-4 per °C, dispersions 1.06 and 1.055 at 25 and 35 °C.
  const PycnometerResult r = materials::pyncnometer(2, Boxes({{2, "1"}, {6, "1.06"}, {7, "1.055"}}), "");
  ASSERT_FALSE(r.message) << r.message->toStdString();
  // The weight of 10 % comes from the default texts: 0.106 / 0.046 = 2.304, given here with three
  // decimals where mode 1 writes "2.3".
  EXPECT_EQ(r.boxes.value(4), "2.304");
  EXPECT_EQ(r.properties.value("txtDensity"), "2.304");
  EXPECT_TRUE(r.boxes.contains(5) && r.boxes.contains(9));
  // Property and box must carry the same text, so the material receives exactly what the operator
  // sees.
  EXPECT_EQ(r.properties.value("txtThermalExpansion"), r.boxes.value(9));
  const PycnometerResult p = materials::pyncnometer(3, Boxes({{2, "1"}, {4, "1.8"}}), "2.6");
  // The porosity is also returned as a number, beside the text "0.50" meant for the box.
  ASSERT_TRUE(p.porosity);
  EXPECT_FLOAT_EQ(*p.porosity, 0.5f);
}

}  // namespace
