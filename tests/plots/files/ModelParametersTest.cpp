/*
 * Checks the numbers that the theory curves are computed from: first the property laws alone, then
 * the whole parameter set of one measurement record. The record tests insert rows with addRecord,
 * open the record set with query, and let parameters() stand on one row and run
 * calculation_parameters on the shared state s. Expected values are worked out again here from
 * Kell, Wood and the weight-to-volume rule, so they do not lean on the code under test. Operator
 * boxes are part of the result: answers are queued in op before the call, and asked() is compared
 * after it.
 */
#include <cmath>

#include "analysis/materials/MaterialLaw.h"
#include "plots/FieldText.h"
#include "plots/files/PlotFilesFixture.h"
#include "plots/overlay/ModelParameters.h"

namespace {

using plots::LawProperty;
using plots::ModelParameters;

// Water density in g/cm³ at t degrees Celsius. The polynomial is in kg/m³, so 0.001 scales it: at
// 0 degrees it gives 999.84 * 0.001 = 0.99984, the value the table below expects for code 2.
double Kell(double t) {
  return 0.001 *
         (999.84 + 16.95 * t - 7.99e-3 * t * t - 46.17e-6 * t * t * t + 105.56e-9 * std::pow(t, 4) -
          280.54e-12 * std::pow(t, 5)) /
         (1 + 16.88e-3 * t);
}

// Wood's equation for the phases' volumes and their densities and speeds.
double Wood(std::initializer_list<std::array<double, 3>> phases /* fraction, density, speed */) {
  // Both compressibility and density are averaged by volume, and the speed is 1 /
  // sqrt(compressibility * density). The fractions must add up to 1. A single phase {1, rho, c}
  // gives back c.
  double compressibility = 0, density = 0;
  for (const auto& [phi, rho, c] : phases) {
    compressibility += phi / (rho * c * c);
    density += phi * rho;
  }
  return std::sqrt(1 / compressibility / density);
}

// Code 0 is the constant Co, and code 1 a series in x = t - Tr whose C2 is halved and C3 divided
// by 6. With x = 10 the third row gives 1 + 0.01 * 10 + 0.001 * 100 = 1.2. Codes 2 and 3 ignore Tr
// and the coefficients, which is why those rows carry fillers such as 99 and 5.
TEST(ModelFormulaTest, TheLawAboutTrByItsCode) {
  const struct {
    LawProperty property;
    // The code is a float, so a row can hold 1.5 and show that it is not rounded to a neighbouring
    // law.
    float code, t, tr, co, c1, c2, c3;
    // Empty where the property has no law of that code; the tolerance is then not used.
    std::optional<double> value;
    double tolerance;
  } cases[] = {
      {LawProperty::Density, 0, 80, 25, 1.5f, 1, 1, 1, 1.5, 0},
      {LawProperty::Density, 1, 25, 25, 1.5f, 1, 1, 1, 1.5, 0},
      {LawProperty::SoundSpeed, 1, 35, 25, 1, 0.01f, 0.002f, 0, 1.2, 1e-6},
      // Tr elsewhere than 25: x = 15.
      {LawProperty::Viscosity, 1, 35, 20, 1, 0.01f, 0.002f, 0.006f, 1 + 0.15 + 0.001 * 225 + 0.001 * 3375, 1e-6},
      {LawProperty::Density, 2, 20, 99, 5, 5, 5, 5, 0.998273, 1e-6},
      {LawProperty::Density, 2, 0, 25, 0, 0, 0, 0, 0.99984, 1e-6},
      {LawProperty::Density, 2, 4, 25, 0, 0, 0, 0, Kell(4), 1e-6},
      {LawProperty::Viscosity, 3, 20, 25, 0, 0, 0, 0, 1.002, 1e-6},
      {LawProperty::Viscosity, 3, 10, 25, 0, 0, 0, 0, 1.307, 1e-3},
      {LawProperty::Viscosity, 3, 25, 25, 0, 0, 0, 0, 0.890, 1e-3},
      // Only the viscosity has code 3; codes compare exactly.
      {LawProperty::Density, 3, 20, 25, 1, 0, 0, 0, std::nullopt, 0},
      {LawProperty::SoundSpeed, 3, 20, 25, 1, 0, 0, 0, std::nullopt, 0},
      {LawProperty::Density, 1.5f, 20, 25, 1, 0, 0, 0, std::nullopt, 0},
      {LawProperty::Density, -1, 20, 25, 1, 0, 0, 0, std::nullopt, 0},
      {LawProperty::Density, 4, 20, 25, 1, 0, 0, 0, std::nullopt, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << int(k.property) << " code " << k.code << " at " << k.t);
    const std::optional<float> v = plots::LawValue(k.property, k.code, k.t, k.tr, k.co, k.c1, k.c2, k.c3);
    // This must be an ASSERT: it ends the test on a mismatch, so below a filled v means that
    // k.value is filled too and may be dereferenced.
    ASSERT_EQ(v.has_value(), k.value.has_value());
    if (v) EXPECT_NEAR(*v, *k.value, k.tolerance);
  }
  // The analysis's law takes C2 whole: the same row gives 1.3 there, 1.2 here.
  EXPECT_FLOAT_EQ(materials::PropertyAt({1, 0.01f, 0.002f, 0}, 35), 1.3f);
}

class ModelParametersTest : public PlotFilesTest {
 protected:
  // Reads the parameters of the record at a zero-based position in Measurement Date order, so
  // query() has to come first. The cursor stays on that row afterwards, and s is shared between
  // calls, so anything a call leaves in s is seen by the next one.
  ModelParameters parameters(int record) {
    s.DataTitle.moveFirst();
    for (int i = 0; i < record; ++i) s.DataTitle.moveNext();
    return plots::calculation_parameters(s);
  }
};

// Two ways for a law to fail. An unknown code keeps the value already there and shows no box; an
// overflow shows one. The single entry expected in asked() at the end covers both calls.
TEST_F(ModelParametersTest, AnUnknownCodeLeavesTheValueAndTheTheory) {
  ModelParameters m;
  m.law_value = 7;
  m.law_code = 5;
  plots::PlotAbort abort;
  plots::formula(m, LawProperty::Density, abort);
  EXPECT_EQ(m.law_value, 7);
  EXPECT_FALSE(m.theory_computable);
  // Starting again from defaults drops the 7, so the 0 expected below shows that the overflowing
  // result was not stored.
  m = {};
  m.law_code = 1;
  // With x = 30 - 25 = 5 the sum is 3e38 + 5 * 3e38 = 1.8e39, beyond the largest float of about
  // 3.4e38.
  m.law_co = 3e38f;
  m.law_c1 = 3e38f;
  m.sample_temp = 30;
  m.law_tr = 25;
  op->answer(prompts::Retry);
  plots::formula(m, LawProperty::Density, abort);
  EXPECT_EQ(m.law_value, 0);
  EXPECT_FALSE(m.theory_computable);
  EXPECT_EQ(asked(), QStringList{"OverflowSub formula"});
}

// The plain case, free of boxes. At 25 degrees the sound-speed series of Water has x = 0, so only
// its Co of 1497 counts.
TEST_F(ModelParametersTest, ASampleInWaterAtItsTemperature) {
  addRecord(0, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}},
            {{"Temp", 25}, {"Density", 2200}, {"Part_S_Speed", 5900}, {"Weight_Fraction", 0.1}});
  query();
  const ModelParameters m = parameters(0);
  EXPECT_TRUE(op->asked().empty()) << asked().join("\n").toStdString();
  EXPECT_TRUE(m.theory_computable);
  // The limits' defaults.
  EXPECT_FALSE(m.f_min || m.f_max);
  EXPECT_EQ(m.size_lo, 0.0001f);
  EXPECT_EQ(m.size_hi, 1000.0f);
  // Without mixture limits of their own, the mixture's range is the size range widened by 1%:
  // 0.0001 / 1.01 below and 1000 * 1.01 = 1010 above.
  EXPECT_NEAR(m.mix_size_lo, 0.000099010, 1e-9);
  EXPECT_EQ(m.mix_size_hi, 1010.0f);
  EXPECT_EQ(m.conc_factor, 1.0f);
  // The record holds kg/m³ and m/s, the parameters g/cm³ and cm/s: 2200 becomes 2.2 and 5900
  // becomes 590000.
  EXPECT_EQ(m.rho_p, 2.2f);
  EXPECT_EQ(m.c_p, 590000.0f);
  // The constants as stored.
  EXPECT_EQ(m.tc_p, 14.0f);
  EXPECT_EQ(m.cp_p, 0.74f);
  EXPECT_EQ(m.te_p, 0.005f);
  EXPECT_EQ(m.att_a0_p, 0.1f);
  EXPECT_EQ(m.att_a1_p, 0.2f);
  EXPECT_EQ(m.tc_m, 6.07f);
  EXPECT_EQ(m.att_a0_m, 0.0f);
  EXPECT_EQ(m.att_a1_m, 0.0019f);
  // The laws at 25 degrees.
  EXPECT_NEAR(m.rho_m, Kell(25), 1e-6);
  // The law gives 0.890 centipoise; times 0.01 and divided by the density this is the kinematic
  // viscosity in cm²/s.
  EXPECT_NEAR(m.nu_m, 0.890e-2 / Kell(25), 1e-5);
  EXPECT_EQ(m.c_m, 149700.0f);
  // Weight fraction to volume fraction, w * ρm / (w * ρm + (1 - w) * ρp). Here 10% by weight is
  // only about 4.8% by volume, as the particles are denser than water.
  const double phi = 0.1 * m.rho_m / (0.1 * m.rho_m + 0.9 * 2.2);
  EXPECT_NEAR(m.vol_fraction, phi, 1e-7);
  EXPECT_NEAR(m.rho_s, phi * 2.2 + (1 - phi) * m.rho_m, 1e-6);
  EXPECT_NEAR(m.c_s, Wood({{phi, 2.2, 590000}, {1 - phi, m.rho_m, 149700}}), 0.5);
  EXPECT_EQ(m.mixture_flag, 0);
}

// Four records read in turn through one state, with one check at the end that none of them raised
// a box.
TEST_F(ModelParametersTest, ATableOfRecords) {
  // Oil at 30 degrees: its series about 20 degrees, x = 10.
  addRecord(0, {{"Dispersed Phase", "Silica"}, {"Medium", "Oil"}},
            {{"Temp", 30},
             {"Density", 2200},
             {"Part_S_Speed", 5900},
             {"Weight_Fraction", 0.1},
             {"F_min", 1},
             {"F_max", 100},
             {"min_size", 0.01},
             {"max_size", 50},
             {"min_size_mix", 0.02},
             {"Cont_2", 0.5}});
  // A medium with an apostrophe; the limits' mixture range from the record's limits.
  addRecord(1, {{"Dispersed Phase", "Silica"}, {"Medium", "O'Brien"}},
            {{"Temp", 20}, {"Density", 2200}, {"Part_S_Speed", 5900}, {"Weight_Fraction", 0.3}, {"max_size", 20},
             {"Cont_2", 2}});
  // No dispersed phase: the missing material is not looked up.
  addRecord(2, {{"Dispersed Phase", "Nowhere"}, {"Medium", "Water"}},
            {{"Temp", 20}, {"Density", 2200}, {"Part_S_Speed", 5900}, {"Weight_Fraction", 0}});
  // Particles lighter than the medium by more than the weight share make up no volume.
  addRecord(3, {{"Dispersed Phase", "Silica"}, {"Medium", "Unit"}},
            {{"Temp", 20}, {"Density", 1100}, {"Part_S_Speed", 2000}, {"Weight_Fraction", 0.95}});
  query();

  ModelParameters m = parameters(0);
  EXPECT_TRUE(m.theory_computable);
  EXPECT_EQ(m.f_min, 1.0f);
  EXPECT_EQ(m.f_max, 100.0f);
  EXPECT_EQ(m.size_lo, 0.01f);
  EXPECT_EQ(m.size_hi, 50.0f);
  EXPECT_EQ(m.mix_size_lo, 0.02f);
  // Only the lower mixture limit is stored in this record; the upper one is derived from max_size
  // as 50 * 1.01.
  EXPECT_NEAR(m.mix_size_hi, 50.5, 1e-5);
  EXPECT_EQ(m.conc_factor, 1.0f) << "a content below 1 counts 1";
  EXPECT_NEAR(m.rho_m, 0.9 - 0.007 + 0.00001 * 100, 1e-6);
  // The viscosity series gives 20 - 0.5 * 10 = 15 centipoise, then converted by 0.01 and divided
  // by the density.
  EXPECT_NEAR(m.nu_m, (20 - 5) * 0.01 / m.rho_m, 1e-6);
  EXPECT_EQ(m.c_m, 145000.0f);

  m = parameters(1);
  EXPECT_TRUE(m.theory_computable) << asked().join("\n").toStdString();
  EXPECT_EQ(m.rho_m, 1.5f);
  EXPECT_NEAR(m.nu_m, 0.02 / 1.5, 1e-7);
  EXPECT_EQ(m.conc_factor, 2.0f);
  // 0.45 / (0.45 + 1.54) is about 0.226, not doubled although conc_factor is 2.
  EXPECT_NEAR(m.vol_fraction, 0.3 * 1.5 / (0.3 * 1.5 + 0.7 * 2.2), 1e-7) << "the content counts for a mixture only";
  EXPECT_EQ(m.size_lo, 0.0001f);
  EXPECT_EQ(m.size_hi, 20.0f);
  EXPECT_NEAR(m.mix_size_lo, 0.0001 / 1.01, 1e-10);
  EXPECT_NEAR(m.mix_size_hi, 20.2, 1e-5);

  // The empty list of boxes at the end also covers this record: with a weight fraction of 0 the
  // name Nowhere is never searched for.
  m = parameters(2);
  EXPECT_TRUE(m.theory_computable);
  EXPECT_EQ(m.vol_fraction, 0.0f);
  EXPECT_EQ(m.c_s, 0.0f) << "no particles, K 0";
  EXPECT_EQ(m.tc_p, 0.0f) << "the phase's constants are not read";
  EXPECT_GT(m.rho_s, 0.99f);

  m = parameters(3);
  // |1.1 / 0.1| = 11 is above 0.95: the volume branch. ρp 1.1 against 1.
  EXPECT_NEAR(m.vol_fraction, 0.95 / (0.95 + 0.05 * 1.1), 1e-6);
  EXPECT_EQ(m.tc_m, 0.0f) << "a Null conductivity reads 0";
  EXPECT_EQ(m.cp_m, 0.0f);
  EXPECT_TRUE(op->asked().empty()) << asked().join("\n").toStdString();
}

// A weight fraction above 1 put through the usual formula would give 2 / (2 - 2.2) = -10. The rule
// yields 0 instead, and the suspension then has the medium's density.
TEST_F(ModelParametersTest, TheOtherBranchOfTheVolumeRule) {
  // |2.2 / (2.2 - 1)| = 1.83 is not above a weight fraction of 2: no volume.
  addRecord(0, {{"Dispersed Phase", "Silica"}, {"Medium", "Unit"}},
            {{"Temp", 20}, {"Density", 2200}, {"Part_S_Speed", 5900}, {"Weight_Fraction", 2}});
  query();
  const ModelParameters m = parameters(0);
  EXPECT_EQ(m.vol_fraction, 0.0f);
  EXPECT_EQ(m.rho_s, 1.0f);
  EXPECT_EQ(m.c_s, 0.0f);
  EXPECT_TRUE(m.theory_computable);
}

// Two kinds of particles in one medium, followed by the same sample without the second kind.
TEST_F(ModelParametersTest, AMixtureAndTheRecordAfterIt) {
  addRecord(0, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}, {"Extra Dispersed Phase", "Latex"}, {"wtf extra", 5}},
            {{"Temp", 25}, {"Density", 2200}, {"Part_S_Speed", 5900}, {"Weight_Fraction", 0.2}, {"Cont_2", 2}});
  addRecord(1, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}},
            {{"Temp", 25}, {"Density", 2200}, {"Part_S_Speed", 5900}, {"Weight_Fraction", 0.2}, {"Cont_2", 2}});
  query();
  ModelParameters m = parameters(0);
  EXPECT_TRUE(m.theory_computable) << asked().join("\n").toStdString();
  EXPECT_EQ(m.mixture_flag, 1);
  // The extra fraction is stored in percent, so 5 becomes 0.05, and the main kind gets the rest of
  // the total: 0.2 - 0.05 = 0.15.
  EXPECT_FLOAT_EQ(m.wt_extra, 0.05f);
  EXPECT_FLOAT_EQ(m.wt_main, 0.15f);
  EXPECT_EQ(m.rho_extra, 1.05f);
  EXPECT_EQ(m.rho_main, 2.2f);
  // Mode 2's share of the particle volume, each weight being divided by its own density: 0.11 /
  // (0.11 + 0.1575), about 0.411.
  const double share = 0.05 * 2.2 / (0.05 * 2.2 + 0.15 * 1.05);
  EXPECT_NEAR(m.mode2_share, share, 1e-7);
  const double rho_a = (1 - share) * 2.2 + share * 1.05, rm = m.rho_m;
  // The particles count as one material of mean density rho_a, about 1.727. That gives a volume
  // fraction near 0.126, which the content of 2 doubles to about 0.252.
  const double phi = 2 * (0.2 * rm / (0.2 * rm + 0.8 * rho_a));
  EXPECT_NEAR(m.vol_fraction, phi, 1e-6) << "the mean density's volume times the content";
  EXPECT_NEAR(m.rho_s, (1 - share) * phi * 2.2 + share * phi * 1.05 + (1 - phi) * rm, 1e-6);
  // Both kinds of particles enter with the same speed of 590000; the row of Latex holds none.
  EXPECT_NEAR(m.c_s, Wood({{(1 - share) * phi, 2.2, 590000}, {share * phi, 1.05, 590000}, {1 - phi, rm, m.c_m}}), 0.5);

  // Nothing of the mixture carries over.
  m = parameters(1);
  EXPECT_EQ(m.mixture_flag, 0);
  EXPECT_EQ(m.rho_extra, 0.0f);
  EXPECT_EQ(m.mode2_share, 0.0f);
  // The medium and temperature are those of record 0, so rm still holds. Cont_2 is 2 here as well,
  // but without a mixture it does not multiply the volume.
  EXPECT_NEAR(m.vol_fraction, 0.2 * rm / (0.2 * rm + 0.8 * 2.2), 1e-7);
  EXPECT_TRUE(op->asked().empty()) << asked().join("\n").toStdString();
}

// Records 0 to 4 each spoil one input, and record 5 is the intact control, read last to show that
// the failures before it leave nothing behind.
TEST_F(ModelParametersTest, WhatLeavesTheTheoryNotComputable) {
  const QVariantMap good = {{"Temp", 25}, {"Density", 2200}, {"Part_S_Speed", 5900}, {"Weight_Fraction", 0.1}};
  const auto without = [&](const char* field) {
    QVariantMap m = good;
    // The key stays in the map with a null value, so the column is written as Null explicitly.
    m[field] = QVariant();
    return m;
  };
  // Each Null of the sample: no box.
  addRecord(0, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}}, without("Temp"));
  addRecord(1, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}}, without("Density"));
  addRecord(2, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}}, without("Part_S_Speed"));
  addRecord(3, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}}, without("Weight_Fraction"));
  // A density code the laws do not know: no box.
  addRecord(4, {{"Dispersed Phase", "Silica"}, {"Medium", "Strange"}}, good);
  addRecord(5, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}}, good);
  query();
  for (int r = 0; r <= 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_FALSE(parameters(r).theory_computable);
  }
  EXPECT_TRUE(op->asked().empty()) << asked().join("\n").toStdString();
  // A Null temperature is its Null state, not the record's before.
  EXPECT_EQ(parameters(0).sample_temp, 0.0f);
  EXPECT_TRUE(parameters(5).theory_computable);
}

// A material the table lacks is one box naming the record and the material, not one for
// every constant its phase would read; the plot's other records that name it see none.
TEST_F(ModelParametersTest, AMissingMaterialIsOneBoxNamingTheRecordAndTheMaterial) {
  const QVariantMap sample = {{"Temp", 25}, {"Density", 2200}, {"Part_S_Speed", 5900}, {"Weight_Fraction", 0.1}};
  addRecord(0, {{"Dispersed Phase", "Silica"}, {"Medium", "Nowhere"}}, sample);
  // A Null medium's name is the empty text: no row either.
  addRecord(1, {{"Dispersed Phase", "Silica"}}, sample);
  query();
  const struct {
    int record;
    int answer;
    const char* names;  // what the box's text holds
  } cases[] = {{0, prompts::Ignore, "medium \"Nowhere\""}, {1, prompts::Ignore, "names no material"},
               {0, prompts::Retry, "medium \"Nowhere\""}};
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.record << " " << k.answer);
    // The state remembers the materials already reported. Without clearing it, the third case,
    // which names Nowhere again, would raise no box.
    s.missing_materials.clear();
    op->clear();
    op->answer(k.answer);
    const ModelParameters m = parameters(k.record);
    // The first box is indexed right below, so the test has to stop here if there is none.
    ASSERT_EQ(op->asked().size(), 1u) << asked().join("\n").toStdString();
    const QString text = asked()[0];
    EXPECT_TRUE(text.contains(k.names)) << text.toStdString();
    const QString when = plots::FieldText(s.DataTitle, QStringLiteral("Measurement Date"));
    // The date is read from the row where parameters() left the cursor. It must not be empty, or
    // the search would match the bare words "the record of ".
    EXPECT_TRUE(!when.isEmpty() && text.contains("the record of " + when)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" Sub calculation_parameters")) << text.toStdString();
    EXPECT_EQ(op->asked()[0].title, "Graph Error");
    EXPECT_FALSE(m.theory_computable);
    EXPECT_EQ(m.tc_p, 14.0f) << "what came before the medium stays";
    // This holds for Retry too: going on does not supply a density for the medium, and the theory
    // stays not computable.
    EXPECT_EQ(m.rho_m, 0.0f);
  }
  // Within the same plot the material is told once.
  op->clear();
  EXPECT_FALSE(parameters(0).theory_computable);
  EXPECT_TRUE(op->asked().empty()) << asked().join("\n").toStdString();
}

// The volume rule divides by the difference of the densities, ρp / (ρp - ρm). Particles of 1000
// kg/m³ in Unit make that 1 / (1 - 1).
TEST_F(ModelParametersTest, EqualDensitiesDivideByZero) {
  addRecord(0, {{"Dispersed Phase", "Silica"}, {"Medium", "Unit"}},
            {{"Temp", 25}, {"Density", 1000}, {"Part_S_Speed", 5900}, {"Weight_Fraction", 0.1}});
  query();
  op->answer(prompts::Retry);
  const ModelParameters m = parameters(0);
  EXPECT_EQ(asked(), QStringList{"Division by zero Sub calculation_parameters"});
  EXPECT_FALSE(m.theory_computable);
  EXPECT_EQ(m.vol_fraction, 0.0f);
  EXPECT_EQ(m.rho_s, 1.0f) << "Retry goes on with the next step";
  EXPECT_EQ(m.c_m, 150000.0f);
}

// Two faults of the record set itself: no current row, then a row without the needed columns.
TEST_F(ModelParametersTest, ARecordWithoutCurrentRowOrField) {
  query("\"Measurement Date\", \"Temp\"");
  // The record set stands on no row.
  op->answer(prompts::Ignore);
  // Called directly, not through parameters(), which would first try to move to a row.
  ModelParameters m = plots::calculation_parameters(s);
  EXPECT_EQ(asked(), QStringList{"This eperiment record is not completeSub calculation_parameters"});
  EXPECT_FALSE(m.theory_computable);
  // A field the record set does not have: the engine's own number.
  addRecord(0, {}, {{"Temp", 25}});
  // The row now exists, but only two columns are selected, so the first other field asked for is
  // not in the record set.
  query("\"Measurement Date\", \"Temp\"");
  // Drops the first box, so that the list compared below holds the second one alone.
  op->clear();
  op->answer(prompts::Ignore);
  m = parameters(0);
  EXPECT_EQ(asked(), QStringList{"ERROR 3265 occurred.Sub calculation_parameters"});
  EXPECT_FALSE(m.theory_computable);
}

}  // namespace
