// The overlay's lognormal spectrum against the analysis's theory of the same dispersion:
// equal where the two agree, apart by each difference on its own.
#include <QSqlField>
#include <QSqlRecord>

#include "analysis/engine/DispersionTheory.h"
#include "plots/overlay/OverlayFixture.h"

namespace {

using namespace plots;

// Holds one phase's inputs for Row() and parameters(). speedC2 comes last with a default, so an
// initialiser list that ends at rank leaves the sound speed constant in temperature.
struct Material {
  QString name;
  double speed, density, conductivity, heat, expansion, viscosity, a0, a1;
  QVariant rank;
  double speedC2 = 0;
};

// A Materials row with laws of Co alone about 25 C (C2 where asked), an attenuation factor of
// 1 and no fitted flags.
QSqlRecord Row(const Material& m) {
  QSqlRecord r;
  const auto add = [&r](const QString& name, const QVariant& v) {
    // An invalid QVariant carries no type, so its column is declared Double and stays NULL, as
    // "Cation Z" does below.
    QSqlField f(name, v.isValid() ? v.metaType() : QMetaType(QMetaType::Double));
    f.setValue(v);
    r.append(f);
  };
  add("Name", m.name);
  const std::pair<const char*, double> laws[] = {{"S_Speed", m.speed},
                                                 {"Density", m.density},
                                                 {"Thermal Conductivity", m.conductivity},
                                                 {"Heat Capacity", m.heat},
                                                 {"ThermoExpansion", m.expansion},
                                                 {"Viscosity", m.viscosity},
                                                 {"Diel_Per", 10},
                                                 {"Attenuation", 1}};
  for (const auto& [stem, co] : laws) {
    // The spacing is part of the column name: two spaces before Tr, Co and C1 to C3, but one
    // before Formula.
    add(QString(stem) + "  Tr", 25.0);
    add(QString(stem) + "  Co", co);
    add(QString(stem) + "  C1", 0.0);
    add(QString(stem) + "  C2", QString(stem) == "S_Speed" ? m.speedC2 : 0.0);
    add(QString(stem) + "  C3", 0.0);
    add(QString(stem) + " Formula", QString(stem) == "Attenuation" ? 0.0 : 1.0);
  }
  add("Attenuation  Ao", m.a0);
  add("Attenuation  A1", m.a1);
  add("Attenuation  A2", 0.0);
  add("Attenuation  A3", 0.0);
  add("Rank", m.rank);
  add("Standard", false);
  add("Cation Z", QVariant());
  add("Anion Z", QVariant());
  add("Attenuation Frequency Err", QVariant());
  add("thermoExpansion Err", QVariant());
  return r;
}

// The laws as the overlay's parameters evaluate them: the Taylor series about Tr.
double Law(double co, double c2, double T) { return co + c2 / 2 * (T - 25) * (T - 25); }

class OneTheoryTest : public OverlayTest {
 public:
  Material water{"Water", 1497, 0.997, 0.6, 4.18, 2.57, 0.89, 0.0002, 0.00002, 4};
  Material silica{"Silica", 5900, 2.2, 1.4, 0.74, 0.015, 0, 0.001, 0.0005, 4};
  double wt = 0.1, median = 0.3, width = 0.15, T = 25;

  // The overlay's parameters of the same record, by hand.
  void parameters() {
    // Clears what an earlier call or test step left, conc_factor above all, so anything set by
    // hand must come after this call.
    p = {};
    p.sample_temp = float(T);
    p.rho_m = float(water.density);
    p.rho_p = float(silica.density);
    // Speeds go from m/s to cm/s: 1497 becomes 149700.
    p.c_m = float(Law(water.speed, water.speedC2, T) * 100);
    p.c_p = float(Law(silica.speed, silica.speedC2, T) * 100);
    // Dynamic viscosity becomes kinematic in cm2/s: 0.89 * 0.01 / 0.997 = 0.00893.
    p.nu_m = float(water.viscosity * 0.01 / water.density);
    p.tc_m = float(water.conductivity);
    p.tc_p = float(silica.conductivity);
    p.cp_m = float(water.heat);
    p.cp_p = float(silica.heat);
    p.te_m = float(water.expansion);
    p.te_p = float(silica.expansion);
    p.att_a0_m = float(water.a0);
    p.att_a1_m = float(water.a1);
    p.att_a0_p = float(silica.a0);
    p.att_a1_p = float(silica.a1);
    p.wt_total = float(wt);
    // Weight fraction to volume fraction: 0.1 * 0.997 / (0.0997 + 0.9 * 2.2) = 0.0479, so a tenth
    // by weight is under a twentieth by volume.
    p.vol_fraction = float(wt * p.rho_m / (wt * p.rho_m + (1 - wt) * p.rho_p));
    const double phi = p.vol_fraction;
    p.rho_s = float(phi * p.rho_p + (1 - phi) * p.rho_m);
    // Wood's equation: the phases' compressibilities 1/(rho c^2) are averaged by volume, and the
    // inverse, with the mixed density, gives the dispersion's sound speed on the next line.
    const double K = 1 / (phi / (double(p.rho_p) * p.c_p * p.c_p) + (1 - phi) / (double(p.rho_m) * p.c_m * p.c_m));
    p.c_s = float(std::sqrt(K / p.rho_s));
    p.f_min = 1;
    p.f_max = 100;
    p.plot_type = 1;
    p.psd_type = 1;
    p.size_median = float(median);
    p.size_width = float(width);
    p.shell_coefficient = 1;
  }

  // The largest relative difference of the two spectra in dB/cm over the theory's grid.
  double difference() {
    s = {};
    // Fills s.freq_list from f_min and f_max. It has to run after s is cleared and before the
    // spectrum, which is computed at those frequencies.
    calculation_frequencies(o);
    calculation_att_spe(o);
    // Built anew from the records on each call, so a changed material, size or fraction reaches
    // the analysis side too.
    analysis::DispersionTheory engine(Row(water), Row(silica), wt, median, width);
    double worst = 0;
    for (size_t k = 1; k <= 21; ++k) {
      const double f = s.freq_list[k];
      const auto point = engine.at(f, T);
      EXPECT_TRUE(point.has_value()) << f;
      if (!point) return 1;
      // theory_att is per MHz, so multiplying by the frequency gives the dB/cm that the engine
      // reports.
      const double overlay = s.theory_att[k] * f;
      worst = std::max(worst, std::fabs(overlay / point->attenuationDbPerCm - 1));
    }
    return worst;
  }
};

TEST_F(OneTheoryTest, WhereTheyAgreeTheLognormalSpectrumIsTheAnalysissOwn) {
  parameters();
  EXPECT_LT(difference(), 1e-4);
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(OneTheoryTest, EachDifferenceOnItsOwnSetsThemApart) {
  // Each change edits the fixture's inputs, not p. parameters() copies no rank, so the three rank
  // cases alter the analysis side alone.
  const struct {
    const char* what;
    std::function<void(OneTheoryTest&)> change;
  } cases[] = {
      {"rank 1: the analysis presets the conductivity", [](OneTheoryTest& t) { t.silica.rank = 1; }},
      {"rank 2", [](OneTheoryTest& t) { t.silica.rank = 2; }},
      {"rank 7", [](OneTheoryTest& t) { t.silica.rank = 7; }},
      {"classes at ka 0.3 to 0.45 read the tables' own entries 3 and 4",
       [](OneTheoryTest& t) {
         t.median = 1.3;
         t.width = 0.1;
       }},
      {"C2: the Taylor series halves it",
       [](OneTheoryTest& t) {
         // T must leave 25 for C2 to count. At 35 C the halved law gives 1497 - 0.025 * 100 =
         // 1494.5 m/s, the unhalved one 1492.
         t.water.speedC2 = -0.05;
         t.T = 35;
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    OneTheoryTest& t = *this;
    // The changes land on the fixture itself, so every input is put back after each case;
    // otherwise the next difference would no longer stand on its own.
    const Material keptWater = water, keptSilica = silica;
    const double keptMedian = median, keptWidth = width, keptT = T;
    k.change(t);
    parameters();
    EXPECT_GT(difference(), 1e-4);
    water = keptWater;
    silica = keptSilica;
    median = keptMedian;
    width = keptWidth;
    T = keptT;
  }
  // A concentration factor above 1: the overlay's classes see twice the particles.
  parameters();
  // Set after parameters(), which would clear it. The engine is given no such factor, so only the
  // overlay's side moves.
  p.conc_factor = 2;
  EXPECT_GT(difference(), 1e-4);
}

}  // namespace
