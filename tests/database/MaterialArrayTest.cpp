/*
 * Follows a material from box texts to numbers, through the range checks and back to texts.
 * create_array parses the boxes into a MaterialArray, verify_array judges it by its type and
 * gathers messages, and write_array prints it again. The type shown on screen is passed
 * separately, because it decides where the shared fractal box is stored. verify_array can also
 * change the array, so it has to run after create_array on the same object. StrictNumber is a
 * separate parser that refuses text from which create_array would take a leading number.
 */
#include <gtest/gtest.h>

#include "database/materials/MaterialArray.h"

namespace {

using namespace materials;

// A type-5 emulsion medium that passes every check, to spoil one value at a time.
BoxTexts GoodEmulsionMedium() {
  // No temperature coefficient is set, so a test that adds one brings in the temperature
  // correction by itself.
  return {{"txtMaterialTypeIndex", "5"},   {"txtNewMaterialName", "oil"},     {"txtDensity", "0.8"},
          {"txtViscosity", "2"},           {"txtDielectricPermittivity", "2"}, {"txtHeatCapacity", "2"},
          {"txtHeatConductance", "1.5"},   {"txtThermalExpansion", "9"},       {"txtSoundSpeed", "1400"},
          {"txtAttC0", "1"},               {"txtComment", "test oil"}};
}

// Each call starts from a fresh array, so no value carries over between checks. The text of the A1
// box is passed beside the array because verify_array looks at how it was typed, not just at its
// number.
Verdict Check(BoxTexts boxes, int shownType = 0, const QString& a1 = {}) {
  MaterialArray a;
  create_array(a, boxes, shownType);
  return verify_array(a, shownType, a1);
}

TEST(MaterialArrayRead, LeadingNumbersTypeRoundingAndOverflow) {
  struct Case {
    const char* type;
    // Halves round to even, so 2.5 gives 2 and 3.5 gives 4. Empty or non-numeric text gives type
    // 0, but a number outside the 16-bit range leaves the type without a value.
    std::optional<int16_t> expected;
  } cases[] = {{"2.5", 2}, {"3.5", 4}, {"7.6", 8}, {" 4 ", 4}, {"", 0}, {"x", 0}, {"32767", 32767}, {"40000", {}},
               {"-40000", {}}};
  for (const Case& c : cases) {
    MaterialArray a;
    create_array(a, {{"txtMaterialTypeIndex", c.type}}, 0);
    EXPECT_EQ(a.type, c.expected) << c.type;
  }
  MaterialArray a;
  // Parsing stops at the first character that does not belong to the number: " 1.25 g" gives 1.25,
  // "abc" gives 0 and "1e3" gives 1000.
  create_array(a, {{"txtDensity", " 1.25 g"}, {"txtV1(0)", "abc"}, {"txtSoundSpeed", "1e3"}}, 0);
  EXPECT_EQ(a.value[kDensity], 1.25f);
  EXPECT_EQ(a.value[kDensityC1], 0.0f);
  EXPECT_EQ(a.value[kSoundSpeed], 1000.0f);
}

TEST(MaterialArrayRead, TheFractalBoxGoesWhereTheViewSays) {
  MaterialArray a;
  // The 9s are markers that show which slot a call has written. View 3 touches neither, view 7
  // writes the porosity and view 1 the fractal number.
  a.value[kFractal] = 9;
  a.value[kPorosity] = 9;
  create_array(a, {{"txtFractalNumber", "0.4"}}, 3);
  EXPECT_EQ(a.value[kFractal], 9.0f);
  EXPECT_EQ(a.value[kPorosity], 9.0f);
  create_array(a, {{"txtFractalNumber", "0.4"}}, 7);
  EXPECT_EQ(a.value[kPorosity], 0.4f);
  EXPECT_EQ(a.value[kFractal], 9.0f);
  create_array(a, {{"txtFractalNumber", "2"}}, 1);
  EXPECT_EQ(a.value[kFractal], 2.0f);
}

// Inclusive bounds by type and property, the temperature-corrected ones at 10 and 50 °C.
TEST(MaterialChecks, BoundsByTypeAndProperty) {
  // A value can pass at 25 °C and still fail after correction. Viscosity 0.4 with a linear
  // coefficient of -0.01 is 0.4 - 0.01·25 = 0.15 at 50 °C, below the minimum of 0.3. Heat capacity
  // 5 with a quadratic coefficient of 0.0001 gains 0.0001·25² = 0.0625 and passes its maximum of
  // 5, while 0.1 with the same coefficient only rises and stays in range.
  struct Case {
    int type;
    std::vector<std::pair<QString, QString>> boxes;
    // Properties outside the type's own checks do not count: type 4 passes with a heat capacity of
    // 99.
    bool fails;
  } cases[] = {
      {1, {{"txtFractalNumber", "3"}}, false},
      {1, {{"txtFractalNumber", "1"}}, false},
      {1, {{"txtFractalNumber", "3.0001"}}, true},
      {1, {{"txtFractalNumber", "0.99"}}, true},
      {7, {{"txtFractalNumber", "0.01"}}, false},
      {7, {{"txtFractalNumber", "0.99"}}, false},
      {7, {{"txtFractalNumber", "0.009"}}, true},
      {2, {{"txtScatteringCoefficient", "100"}}, false},
      {2, {{"txtScatteringCoefficient", "0.5"}}, true},
      {2, {{"txtScatteringCoefficient", "1"}, {"txtFractalNumber", "9"}}, false},  // no fractal check for type 2
      {4, {{"txtViscosity", "0.4"}, {"txtDielectricPermittivity", "78"}, {"txtSoundSpeed", "1500"}}, false},
      {4,
       {{"txtViscosity", "0.4"}, {"txtV1(1)", "-0.01"},
        {"txtDielectricPermittivity", "78"}, {"txtSoundSpeed", "1500"}},
       true},
      {4,
       {{"txtViscosity", "0.3"}, {"txtDielectricPermittivity", "10000"},
        {"txtSoundSpeed", "6000"}, {"txtAttC0", "50"}},
       false},
      // An empty box reads 0.
      {4, {{"txtViscosity", ""}, {"txtDielectricPermittivity", "78"}, {"txtSoundSpeed", "1500"}}, true},
      {4,
       {{"txtViscosity", "1"}, {"txtDielectricPermittivity", "78"},
        {"txtSoundSpeed", "1500"}, {"txtHeatCapacity", "99"}},
       false},
      {3, {{"txtHeatCapacity", "0.1"}, {"txtHeatConductance", "10"}, {"txtThermalExpansion", "1"}}, false},
      {3,
       {{"txtHeatCapacity", "0.1"}, {"txtV2(3)", "0.0001"},
        {"txtHeatConductance", "10"}, {"txtThermalExpansion", "1"}},
       false},
      {3,
       {{"txtHeatCapacity", "5"}, {"txtV2(3)", "0.0001"},
        {"txtHeatConductance", "1"}, {"txtThermalExpansion", "1"}},
       true},
      {6,
       {{"txtHeatCapacity", "2"}, {"txtHeatConductance", "1"},
        {"txtThermalExpansion", "20"}, {"txtSoundSpeed", "1000"}},
       false},
      {6,
       {{"txtHeatCapacity", "2"}, {"txtHeatConductance", "1"},
        {"txtThermalExpansion", "20"}, {"txtSoundSpeed", "1000"}, {"txtAttC0", "-1"}},
       true},
  };
  for (const Case& c : cases) {
    BoxTexts b{{"txtMaterialTypeIndex", QString::number(c.type)}};
    for (const auto& [k, v] : c.boxes) b[k] = v;
    // Types 1 and 7 need their own view, since it decides whether the fractal box fills the
    // fractal number or the porosity. The other types run under view 0.
    const int shown = c.type == 1 || c.type == 7 ? c.type : 0;
    EXPECT_EQ(Check(b, shown).checkFailed, c.fails) << c.type << " " << c.boxes.front().first.toStdString() << " "
                                                    << c.boxes.front().second.toStdString();
  }
}

TEST(MaterialChecks, SoundSpeedAt25AndOverTheRangeHaveTheirOwnMessages) {
  // The slope of 3 gives 1500 - 45 = 1455 at 10 °C and 1500 + 75 = 1575 at 50 °C, both between
  // 1000 and 6000.
  BoxTexts b{{"txtMaterialTypeIndex", "4"}, {"txtViscosity", "1"}, {"txtDielectricPermittivity", "78"},
             {"txtSoundSpeed", "1500"}, {"txtV1(6)", "3"}};
  EXPECT_TRUE(Check(b).messages.isEmpty());
  b["txtV1(6)"] = "-30";  // 1950 at 10 °C, 750 at 50 °C
  EXPECT_EQ(Check(b).messages,
            QStringList{"something wrong with T correction, sound_speed must in the range from 1000 to 6000 for the "
                        "full T range from 10 to 50 C"});
  // Without a slope, 999 is too low at 25 °C and over the whole temperature range, so both
  // messages appear, the one for 25 °C first.
  b["txtSoundSpeed"] = "999";
  b["txtV1(6)"] = "0";
  const Verdict v = Check(b);
  EXPECT_EQ(v.messages.size(), 2);
  EXPECT_EQ(v.messages.value(0), "sound_speed must in the range from 1000 to 6000");
}

TEST(MaterialChecks, MessagesInTheTablesOrderEachOnce) {
  // The unspoiled medium has to pass first, or the messages below could not be put down to the
  // changes.
  EXPECT_FALSE(Check(GoodEmulsionMedium()).checkFailed);
  BoxTexts b = GoodEmulsionMedium();
  b["txtViscosity"] = "0.2";
  b["txtV1(1)"] = "-1";  // fails at 25, 10 and 50 °C: one message
  // Expansion is spoiled before heat capacity but reported after it: the order of the messages
  // does not depend on the order of the edits.
  b["txtThermalExpansion"] = "30";
  b["txtHeatCapacity"] = "0";
  b["txtAttC0"] = "60";
  const Verdict v = Check(b);
  EXPECT_TRUE(v.checkFailed);
  EXPECT_EQ(v.messages, (QStringList{"microviscosity must in the range from 0.3 to 1000 cP",
                                     "heat capacity must in the range from 0.1 to 5",
                                     "thermal_expansion must in the range from 1 to 20",
                                     "att C0 must in the range from 0 to 50"}));
}

TEST(MaterialChecks, TheTypeAloneChoosesTheChecks) {
  // Type 9 has no checks, so a material without any other value passes.
  BoxTexts b{{"txtMaterialTypeIndex", "9"}};
  EXPECT_FALSE(Check(b).checkFailed);
  // 100000 does not fit a 16-bit type, so the array has no type at all, and that is not reported
  // as a failed check either.
  b["txtMaterialTypeIndex"] = "100000";
  EXPECT_FALSE(Check(b).checkFailed);
}

TEST(MaterialChecks, APorousViewTurnsAnA1OfExactlyZeroIntoOne) {
  struct Case {
    int shownType;
    const char* a1;
    // The rule compares text, not numbers: "0.0" and " 0" also read as 0 but stay 0. It also
    // depends on the view, as the last row has material type 7 under view 4 and is left alone.
    float expected;
  } cases[] = {{7, "0", 1}, {7, "0.0", 0}, {7, " 0", 0}, {4, "0", 0}};
  for (const Case& c : cases) {
    MaterialArray a;
    create_array(a, {{"txtMaterialTypeIndex", "7"}, {"txtFractalNumber", "0.5"}, {"txtIntrinsicAttenuation(1)", c.a1}},
                 c.shownType);
    // The verdict is ignored because the change made to the array is what counts here.
    verify_array(a, c.shownType, c.a1);
    EXPECT_EQ(a.value[kA1], c.expected) << c.shownType << " '" << c.a1 << "'";
  }
}

TEST(MaterialArrayWrite, PrintFormOriginAndTheFractalBox) {
  MaterialArray a;
  create_array(a, {{"txtMaterialTypeIndex", "7"}, {"txtNewMaterialName", "pores"}, {"txtFractalNumber", "0.5"},
                   {"txtDensity", "2.2"}, {"txtV1(0)", "-0.00025114"}, {"txtComment", "c"}},
               7);
  // The flags 1 and 0 give the origin "S0". Numbers are printed with a blank for a plus sign and
  // no zero before the point, so 0.5 becomes " .5". The name is read from txtNewMaterialName but
  // written to txtMaterialName.
  const BoxTexts t = write_array(a, 1, 0);
  EXPECT_EQ(t.value("txtMaterialName"), "pores");
  EXPECT_EQ(t.value("txtMaterialTypeIndex"), " 7");
  EXPECT_EQ(t.value("txtFractalNumber"), " .5");
  EXPECT_EQ(t.value("txtDensity"), " 2.2");
  EXPECT_EQ(t.value("txtV1(0)"), "-.00025114");
  EXPECT_EQ(t.value("txtComment"), "c");
  EXPECT_EQ(t.value("lblInstrumentType"), "S0");
  // Only the type changes, so the missing fractal box below is due to the type and not to the
  // stored values.
  a.type = 4;
  EXPECT_FALSE(write_array(a, 0, 0).contains("txtFractalNumber"));
  struct Case {
    int acoustic, electro;
    // A flag counts only when it is exactly 1: the pair 2 and 1 gives "R00", just like 0 and 1.
    const char* origin;
  } origins[] = {{1, 1, "Q0"}, {0, 1, "R00"}, {1, 0, "S0"}, {0, 0, "unknown"}, {2, 1, "R00"}};
  for (const Case& c : origins) EXPECT_EQ(OriginFor(c.acoustic, c.electro), c.origin);
}

TEST(StrictNumber, WholeNumbersWithBlanksAroundEmptyIsNull) {
  struct Case {
    const char* text;
    // Blank text is valid but null, which keeps "no value" apart from a failed parse. A D is
    // accepted as exponent sign, so "1D3" is 1000, while a thousands comma or trailing letters
    // make the text fail.
    bool ok, null;
    double value;
  } cases[] = {{" 1.5 ", true, false, 1.5}, {"-2.5114E-04", true, false, -2.5114e-4}, {".5", true, false, 0.5},
               {"1D3", true, false, 1000},  {"", true, true, 0},  {"   ", true, true, 0}, {"1.5x", false, false, 0},
               {"1,600", false, false, 0},  {"abc", false, false, 0}, {"1 2", false, false, 0}};
  for (const Case& c : cases) {
    const StoredNumber n = StrictNumber(c.text);
    EXPECT_EQ(n.ok, c.ok) << c.text;
    EXPECT_EQ(n.null, c.null) << c.text;
    // The value is compared only where the parse yields one.
    if (c.ok && !c.null) EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
  }
}

}  // namespace
