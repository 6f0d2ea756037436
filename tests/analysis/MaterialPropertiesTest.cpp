/*
 * Checks how the engine turns a record and the named rows of the materials table into the
 * properties of the medium, the particles and an extra phase. A test fills a host with materials
 * and one record, lets an engine run read_material_properties on it, and then reads the results
 * from the host's state, its panel and the messages it raised. Speeds go in as m/s and come out as
 * cm/s, so 1500 becomes 150000.
 */
#include <gtest/gtest.h>

#include "analysis/AnalysisFixture.h"

namespace {

using analysis_test::Material;
using analysis_test::Record;

class MaterialProperties : public analysis_test::EngineTest {
 protected:
  // Reads the phases of one record against exactly these materials.
  bool read(const QVariantMap& record, const std::vector<QVariantMap>& materials) {
    // A new host for each call, so that neither materials nor results of an earlier call in the
    // same test carry over.
    host = analysis::NullAnalysisHost();
    for (const QVariantMap& m : materials) host.addMaterial(m);
    host.setRecords({Record(record)});
    analysis::AnalysisEngine engine(host);
    return engine.read_material_properties();
  }
  analysis::AnalysisState& s() { return host.state(); }
};

TEST_F(MaterialProperties, TheLawAtTheTemperatureRoundedToOneDecimal) {
  ASSERT_TRUE(read({{"Temp", "19.96"}},
                   {Material("water", 4, 0, 1.0, {{"S_Speed  Co", 1500}, {"S_Speed  C1", 3}, {"S_Speed  C2", -0.04},
                                                  {"S_Speed  C3", 99}}),
                    Material("silica", 1, 5000, 2.2)}));
  EXPECT_FLOAT_EQ(s().sample_temperature, 20.0f);
  // The law is taken about 25 degrees: 1500 + 3 × (-5) - 0.04 × 25 = 1484 m/s. The large C3 has no
  // share in it, and the unrounded 19.96 would give about 1483.9.
  EXPECT_FLOAT_EQ(s().medium_sound_speed, 148400.0f);
}

// The fraction is w rhoM / (w rhoM + (1 - w) rhoP), so the first case is 0.2 / (0.2 + 3.2) =
// 0.0588. In the guarded case the same formula would give 0.77, which the preset 0.123 tells
// apart.
TEST_F(MaterialProperties, VolumeFractionAndItsGuard) {
  struct {
    double w, rhoP, rhoM, phi;
  } cases[] = {
      {0.2, 4.0, 1.0, 0.0588},
      {0.2, 1.0, 1.0, 0.2},    // as dense as the medium
      {0.5, 0.3, 1.0, 0.123},  // |0.3 / -0.7| < 0.5: the earlier value stays
  };
  for (const auto& c : cases) {
    analysis::NullAnalysisHost fresh;
    fresh.state().volume_fraction = 0.123f;
    fresh.addMaterial(Material("water", 4, 1500, c.rhoM));
    fresh.addMaterial(Material("silica", 1, 5000, c.rhoP));
    fresh.setRecords({Record({{"Weight_Fraction", c.w}})});
    analysis::AnalysisEngine engine(fresh);
    ASSERT_TRUE(engine.read_material_properties());
    EXPECT_NEAR(fresh.state().volume_fraction, c.phi, 5e-5) << "w " << c.w << " rho " << c.rhoP;
  }
}

// With porosity 0.4 a particle weighs 0.6 × 3.0 + 0.4 × 1.0 = 2.2 per volume, of which 1.8 is
// skeleton. The weight fraction grows to 0.2 × 2.2 / 1.8 = 0.2444, and the volume fraction follows
// from that and the density 2.2.
TEST_F(MaterialProperties, PorousParticlesCarryTheirPoreLiquid) {
  ASSERT_TRUE(read({{"Weight_Fraction", 0.2}},
                   {Material("water", 4, 1500, 1.0), Material("silica", 7, 5000, 3.0, {{"Anion Z", 0.4}})}));
  EXPECT_NEAR(s().weight_fraction, 0.2444, 5e-5);
  EXPECT_NEAR(s().particle_density, 2.2, 1e-5);
  EXPECT_NEAR(s().volume_fraction, 0.1282, 5e-5);
  EXPECT_NEAR(s().porosity, 0.4, 1e-6);
  EXPECT_NEAR(s().skeleton_density, 3.0, 1e-6);
}

TEST_F(MaterialProperties, ParticlesLikeTheMediumLeaveItsSoundSpeed) {
  ASSERT_TRUE(read({}, {Material("water", 4, 1500, 1.0), Material("silica", 1, 1500, 1.0)}));
  EXPECT_NEAR(s().mixture_sound_speed, s().medium_sound_speed, 0.01);
  EXPECT_NEAR(s().mixture_sound_speed, 150000, 0.01);
}

// Kind 1 needs both a named extra phase and a medium with the A1 coefficient; A2 alone does not
// do. A blank before "none" makes no difference.
TEST_F(MaterialProperties, TheExtraPhaseAndTheMixtureKind) {
  struct {
    QVariant extraName;
    QVariantMap medium;
    int kind;
    int rank;
  } cases[] = {
      {"none", {}, 0, 1},
      {" none", {}, 0, 1},
      {"alumina", {{"Attenuation  A2", 0.5}}, 0, 1},
      {"alumina", {{"Attenuation  A1", 0.5}}, 1, 2},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(read({{"Extra Dispersed Phase", c.extraName}, {"wtf extra", 5.0}},
                     {Material("water", 4, 1500, 1.0, c.medium), Material("silica", 1, 5000, 2.2),
                      Material("alumina", 2, 6000, 3.9)}))
        << c.extraName.toString().toStdString();
    EXPECT_EQ(s().mixture_kind, c.kind) << c.extraName.toString().toStdString();
    EXPECT_EQ(s().MaterialRank, c.rank);
    EXPECT_EQ(host.panel().visible("chkTripleMixture"), c.kind == 1);
  }
  // The extra share x = wx rho1 / (wx rho1 + w1 rhox) with wx 0.05, w1 0.05.
  EXPECT_NEAR(s().psd.bimodal_fraction2, 2.2 / (2.2 + 3.9), 1e-5);
  EXPECT_EQ(host.panel().text("txtMode2Fr"), "0.36");
}

// Each case must end in a false result and a single message naming the phase at fault.
TEST_F(MaterialProperties, AMissingMaterialLeavesTheRecordUnanalysed) {
  struct {
    QVariantMap record;
    QString named;
  } cases[] = {
      {{{"Dispersed Phase", "unobtainium"}}, "dispersed phase \"unobtainium\""},
      {{{"Medium", "brine"}}, "medium \"brine\""},
      {{{"Dispersed Phase", QVariant()}}, "no dispersed phase is named"},
      {{{"Extra Dispersed Phase", "talc"}}, "extra dispersed phase \"talc\""},
  };
  for (const auto& c : cases) {
    op->clear();
    analysis::NullAnalysisHost fresh;
    fresh.addMaterial(Material("water", 4, 1500, 1.0));
    fresh.addMaterial(Material("silica", 1, 5000, 2.2));
    // Marker values: finding them unchanged shows that a failed read did not overwrite these
    // results halfway.
    fresh.state().particle_sound_speed = 777;
    fresh.state().MaterialRank = 6;
    fresh.setRecords({Record(c.record)});
    analysis::AnalysisEngine engine(fresh);
    EXPECT_FALSE(engine.read_material_properties());
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_TRUE(op->asked()[0].text.contains(c.named)) << op->asked()[0].text.toStdString();
    EXPECT_FLOAT_EQ(fresh.state().particle_sound_speed, 777);
    EXPECT_EQ(fresh.state().MaterialRank, 6);
  }
}

TEST_F(MaterialProperties, TheTableShowsOnlyWithMessagesTicked) {
  host.panel().setTicked("mnuMessages", true);
  host.setRecords({Record({{"Temp", 25.04}})});
  analysis::AnalysisEngine engine(host);
  ASSERT_TRUE(engine.read_material_properties());
  ASSERT_EQ(op->asked().size(), 1u);
  const QString text = op->asked()[0].text;
  EXPECT_EQ(op->asked()[0].title, "Calculated parameters at 25 C");
  const QStringList rows = text.split("\r\n");
  ASSERT_EQ(rows.size(), 18);  // 17 rows, each closed
  EXPECT_EQ(rows[0], QString("Parameter").leftJustified(28) + "\tMed\tP1\tP2\t");
  EXPECT_EQ(rows[1], QString("Density, g/cc").leftJustified(28) + "\t1.000\t2.200\t0.000\t");
  // The record names no extra phase, so the P2 column holds zeros, which this row writes as "000".
  EXPECT_EQ(rows[7], QString("Sound speed, cm/s").leftJustified(28) + "\t149700\t500000\t000\t");
  EXPECT_EQ(rows[16], "\t\t\t\t");
}

}  // namespace
