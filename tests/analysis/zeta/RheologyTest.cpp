/*
 * Checks the rheology fit of a liquid on two levels. The RheologyFit tests build an Input from a
 * made-up spectrum, call rheology::Fit through FitOf or directly, and look at the outputs it
 * fills. The RheologyRun tests put the same spectra into a record, run a_main_program, and compare
 * the panel, the stored record, the chart and report.csv with each other. Spectra come as alpha/f,
 * so a Newtonian liquid gives a line through the origin. Arrays passed to the fit count from 1,
 * while the helper vectors count from 0.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlField>
#include <cmath>

#include "analysis/AnalysisFixture.h"
#include "analysis/zeta/Rheology.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"

namespace {

using analysis_test::Material;
using analysis_test::Record;

constexpr double kPi = 3.14159265358979;
constexpr int kPoints = 12;
constexpr double kSoundSpeed = 1500;  // m/s
constexpr double kDensity = 1.0;       // g/cc

// The frequencies a record from 3 to 100 MHz in twelve points gives, as the spectrum reader rounds them.
std::vector<double> Frequencies() {
  // Equal steps in ln f, then rounding to one decimal: the list begins 3.0, 4.1, 5.7, 7.8, 10.7,
  // 14.8. Later checks rely on the rounded values, such as 10.7 as the start of the fit range.
  std::vector<double> f;
  const double step = (std::log(100.0) - std::log(3.0)) / (kPoints - 1);
  for (int i = 0; i < kPoints; ++i) f.push_back(rt::Val(rt::Format(std::exp(std::log(3.0) + step * i), "##0.0")));
  return f;
}

// Classical absorption of a liquid of longitudinal viscosity etaCp, as alpha/f in dB/cm/MHz.
double Classical(double etaCp, double fMhz, double rhoKgM3 = 1000 * kDensity, double c = kSoundSpeed) {
  // omega squared times viscosity over 2 rho c cubed gives Np/m; 8.686 turns Np into dB, 100 turns
  // metres into cm, and the last division gives alpha/f. For 3 cP at 100 MHz: 175.5 Np/m, 15.24
  // dB/cm, 0.1524 dB/cm/MHz.
  const double omega = 2 * kPi * fMhz * 1e6;
  const double alphaNpM = omega * omega * etaCp * 1e-3 / (2 * rhoKgM3 * c * c * c);
  return alphaNpM * 8.686 / 100 / fMhz;
}

// A liquid whose longitudinal viscosity relaxes: alpha/f levels off above 20 MHz.
double Relaxing(double fMhz) { return Classical(3, fMhz) / std::sqrt(1 + std::pow(fMhz / 20, 2)); }

// Leaves liquid unset, so a test that needs table values must point it at a row that outlives the
// call of Fit. Value i of the spectrum goes to slot i + 1.
rheology::Input InputOf(const std::vector<double>& f, double (*spectrum)(double)) {
  rheology::Input in;
  in.freq_count = int16_t(f.size());
  for (size_t i = 0; i < f.size(); ++i) {
    in.frequency[i + 1] = float(f[i]);
    in.exp_attenuation[i + 1] = float(spectrum(f[i]));
  }
  in.soundSpeedCaption = rt::CStr(kSoundSpeed);
  in.temperatureCaption = "25";
  in.rheologyOption = 1;
  return in;
}

double Newtonian3cP(double f) { return Classical(3, f); }

// Builds a detached row from a field map. A null QVariant still appends its field, which gives the
// fit a column that is present but null.
QSqlRecord Row(const QVariantMap& fields) {
  QSqlRecord row;
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
    QSqlField f(it.key(), QMetaType(QMetaType::Double));
    f.setValue(it.value());
    row.append(f);
  }
  return row;
}

struct Fitted {
  MaterialVariables m;
  RheologyVariables r;
  rheology::Captions shown;
  rheology::Curves curves;
};

// Starts from new output objects. Tests about values kept from an earlier fit fill a Fitted
// themselves and call Fit directly.
Fitted FitOf(const rheology::Input& in) {
  Fitted out;
  rheology::Fit(in, out.m, out.r, out.shown, out.curves);
  return out;
}

TEST(RheologyFit, ANewtonianLiquidGivesItsViscosityAtEveryFrequency) {
  const QSqlRecord water = Row(Material("water", 4, 1497, kDensity));
  rheology::Input in = InputOf(Frequencies(), Newtonian3cP);
  in.liquid = &water;
  in.newtonianTest = true;
  const Fitted fit = FitOf(in);
  EXPECT_EQ(fit.r.rheology_plot_mode, 1);
  EXPECT_EQ(fit.curves.k, 5);  // 10.7 MHz is the last below 12
  for (int i = 1; i <= kPoints; ++i) EXPECT_NEAR(fit.r.longitudinal_viscosity[size_t(i)], 3, 3 * 0.002) << i;
  EXPECT_EQ(fit.shown.frame, rheology::kNewtonian);
  EXPECT_EQ(fit.shown.attFitError[2], "0");
  EXPECT_FLOAT_EQ(fit.m.medium_viscosity, 1);  // the table's, cP
  EXPECT_FLOAT_EQ(fit.m.dispersion_density, 1);

  // The bulk viscosity and 4/3 of the shear viscosity make up the viscosity at 100 MHz.
  const double aN = in.exp_attenuation[kPoints];
  // The last argument is the shear viscosity, 1 cP. With a longitudinal viscosity of 3 cP the bulk
  // part is about 3 - 4/3 = 1.67 cP.
  const double bulk = rheology::BulkViscosity(aN, 1000, kSoundSpeed, 1);
  EXPECT_NEAR((bulk + 4.0 / 3.0) / rheology::LongitudinalViscosity(aN, 100, 100, kSoundSpeed, 1000), 1, 0.001);

  // What is kept for saving is the line through the origin: a(N) 0.01 f per MHz.
  const std::array<double, 8> newtonian{0, 0, 0.01, 0, 0, aN, 0, 0};
  EXPECT_EQ(fit.r.intrinsic_fit_coef, newtonian);
  // With a(N) about 0.1524 the slope is 0.001524 per MHz, shown as 0.00152.
  EXPECT_EQ(fit.shown.intrinsicFit[1], rt::Format(aN / 100, "0.00000"));
  EXPECT_EQ(fit.shown.intrinsicFit[0], "0");
  EXPECT_DOUBLE_EQ(fit.r.measured_sound_speed, kSoundSpeed);
}

TEST(RheologyFit, ARelaxingLiquidIsNonNewtonianAndKeepsItsNormalisedCubic) {
  const QSqlRecord water = Row(Material("water", 4, 1497, kDensity));
  rheology::Input in = InputOf(Frequencies(), Relaxing);
  in.liquid = &water;
  const Fitted fit = FitOf(in);
  EXPECT_EQ(fit.r.rheology_plot_mode, 0);
  EXPECT_EQ(fit.shown.frame, rheology::kNonNewtonian);
  EXPECT_GE(rt::Val(fit.shown.attFitError[2]), 3);
  const double aN = in.exp_attenuation[kPoints];
  // Slot 5 holds the scale a(N) and slots 1 to 4 the cubic divided by it, so a reader of the saved
  // coefficients must multiply the two back together.
  EXPECT_DOUBLE_EQ(fit.r.intrinsic_fit_coef[5], aN);
  EXPECT_EQ(fit.r.intrinsic_fit_coef[6], 0);
  // The normalised cubic times a(N) gives the cubic shown (plain number form, leading blank).
  for (int j = 0; j < 4; ++j) {
    // The relative part of the tolerance allows for the number text; the absolute part keeps the
    // check usable when a coefficient is near 0.
    EXPECT_NEAR(fit.r.intrinsic_fit_coef[size_t(j + 1)] * aN, rt::Val(fit.shown.intrinsicFit[size_t(j)]),
                1e-12 + 1e-9 * std::fabs(rt::Val(fit.shown.intrinsicFit[size_t(j)])));
    const bool negative = fit.shown.intrinsicFit[size_t(j)].startsWith('-');
    EXPECT_EQ(fit.shown.intrinsicFit[size_t(j)].startsWith(' '), !negative) << fit.shown.intrinsicFit[size_t(j)].toStdString();
  }
  // The cubic in log10 f follows the spectrum closely.
  for (int i = 1; i <= kPoints; ++i)
    EXPECT_NEAR(fit.curves.a_fit[size_t(i)], in.exp_attenuation[size_t(i)], 0.05 * in.exp_attenuation[size_t(i)]) << i;
}

TEST(RheologyFit, TheModeFollowsTheTwoBoxes) {
  // The Newtonian box wins: with both boxes ticked the mode is 1. The units box chooses between 0
  // and 2 when the Newtonian box is clear.
  const struct {
    bool newtonian, units;
    int mode;
    QString title;
  } cases[] = {{false, false, 0, "attenuation [dB/cm/MHz]"},
               {false, true, 2, "M'' e+05 [Pa]"},
               {true, false, 1, "longitudinal viscosity [centipoise]"},
               {true, true, 1, "longitudinal viscosity [centipoise]"}};
  const QSqlRecord water = Row(Material("water", 4, 1497, kDensity));
  for (const auto& c : cases) {
    EXPECT_EQ(rheology::PlotMode(c.newtonian, c.units), c.mode);
    rheology::Input in = InputOf(Frequencies(), Newtonian3cP);
    in.liquid = &water;
    in.newtonianTest = c.newtonian;
    in.rheologyUnits = c.units;
    const Fitted fit = FitOf(in);
    EXPECT_EQ(fit.curves.axisTitle, c.title);
    // Mode 1 draws from the start of the fit range, the others from the first point.
    EXPECT_EQ(fit.curves.plotStart, c.mode == 1 ? 5 : 1);
    EXPECT_EQ(fit.curves.series(1, fit.r.rheology_plot_mode, fit.r, in).size(), size_t(c.mode == 1 ? 8 : 12));
  }
}

TEST(RheologyFit, TheFitRangeStartsAtTheLastFrequencyBelow12MHz) {
  // The limit is strict: 11.9 counts and 12 does not. When no frequency lies below 12 the range
  // starts at point 1.
  const struct {
    std::vector<float> f;
    int k;
  } cases[] = {{{3, 5, 11.9f, 12, 50, 100}, 3}, {{12, 20, 50, 100}, 1}, {{15, 100}, 1}, {{1, 2, 3, 100}, 3}};
  for (const auto& c : cases) {
    std::array<float, 22> f{};
    for (size_t i = 0; i < c.f.size(); ++i) f[i + 1] = c.f[i];
    EXPECT_EQ(rheology::NewtonianStart(f, int16_t(c.f.size())), c.k);
  }
}

TEST(RheologyFit, TwoPointsBeyondTheToleranceAreStillNewtonian) {
  // eta_newt 3 everywhere, tolerance 0.1; the points beyond it are 1.0 away.
  const struct {
    std::vector<double> eta;
    int16_t k;
    int beyond;
  } cases[] = {
      {{3, 3, 3, 3, 3, 3}, 1, 0},
      {{4, 3, 4, 3, 3, 3}, 1, 2},
      {{4, 3, 4, 3, 4, 3}, 1, 3},
      {{4, 4, 4, 3, 3, 3}, 3, 1},  // only k..N count
      {{3, -40, 0, 3, 3, 3}, 1, 0},  // never a viscosity that is not positive
  };
  for (const auto& c : cases) {
    std::array<double, 22> eta{};
    std::array<float, 22> newt{};
    for (size_t i = 0; i < c.eta.size(); ++i) {
      eta[i + 1] = c.eta[i];
      newt[i + 1] = 3;
    }
    const int16_t m = rheology::PointsBeyond(eta, newt, 0.1f, c.k, int16_t(c.eta.size()));
    EXPECT_EQ(m, c.beyond);
    // The cases with 2 and 3 points beyond stand on either side of the limit: two outliers are
    // forgiven, a third changes the caption.
    EXPECT_EQ(rheology::Caption(m), c.beyond <= 2 ? rheology::kNewtonian : rheology::kNonNewtonian);
  }
}

TEST(RheologyFit, TheModulusIsShownWithThreeDecimalsAndKeptWithFour) {
  const QSqlRecord liquid = Row(Material("oil", 5, 1400, kDensity));
  rheology::Input in = InputOf(Frequencies(), Newtonian3cP);
  in.liquid = &liquid;
  // The modulus is density times sound speed squared, so the root of 2.2456e6 with 1000 kg/m3
  // gives 2.2456e9 Pa.
  in.soundSpeedCaption = rt::CStr(std::sqrt(2.2456e6));  // M' = 2.2456 E09 Pa
  for (int mode : {0, 2}) {
    in.rheologyUnits = mode == 2;
    rheology::Input shownIn = in;
    shownIn.rheologyOption = 1;
    Fitted fit;
    rheology::Fit(shownIn, fit.m, fit.r, fit.shown, fit.curves);
    // Rounded twice: 2.2456 becomes 2.246, then is written with four decimals as 2.2460. The
    // reciprocal goes the same way, 10 / 2.2456 = 4.4532 to 4.453 to 4.4530.
    EXPECT_EQ(fit.shown.gprime[0], "2.2460") << mode;
    EXPECT_EQ(fit.shown.gprime[2], rt::Format(rt::Val(rt::Format(1e10 / 2.2456e9, "0.000")), "0.0000"));
    EXPECT_EQ(fit.shown.gprime[6], "10.7");
    EXPECT_EQ(fit.shown.gprime[7], "100.0");
  }
  EXPECT_EQ(rt::Format(2.2456, "0.000"), "2.246");
}

TEST(RheologyFit, WithoutTheRheologyOptionEveryValueIsZero) {
  const QSqlRecord water = Row(Material("water", 4, 1497, kDensity));
  for (bool units : {false, true}) {
    rheology::Input in = InputOf(Frequencies(), Newtonian3cP);
    in.liquid = &water;
    in.rheologyUnits = units;
    in.rheologyOption = 0;
    Fitted fit;
    // The old text must be replaced: a caption the fit skipped would still read "old".
    fit.shown.gprime.fill("old");
    rheology::Fit(in, fit.m, fit.r, fit.shown, fit.curves);
    for (const QString& caption : fit.shown.gprime) EXPECT_EQ(caption, "0");
  }
}

// in.liquid is not set here. The fit must then keep the coefficient, viscosity and density it was
// given, and show that viscosity, 2.5, as 2.50.
TEST(RheologyFit, WithoutTheLiquidsRowTheTableValuesKeepTheirPreviousValues) {
  rheology::Input in = InputOf(Frequencies(), Newtonian3cP);
  Fitted fit;
  fit.m.property_co = 0.5f;
  fit.m.medium_viscosity = 2.5f;
  fit.m.dispersion_density = 0.8f;
  rheology::Fit(in, fit.m, fit.r, fit.shown, fit.curves);
  EXPECT_FLOAT_EQ(fit.m.property_co, 0.5f);
  EXPECT_FLOAT_EQ(fit.m.medium_viscosity, 2.5f);
  EXPECT_FALSE(fit.r.liquid_row.has_value());
  EXPECT_EQ(fit.shown.gprime[1], "2.50");
  // Neither is made of the coefficients some other property left.
  EXPECT_FLOAT_EQ(fit.m.dispersion_density, 0.8f);
}

TEST(RheologyFit, ANullDensityCoefficientKeepsItsPreviousValue) {
  const QSqlRecord oil = Row(Material("oil", 5, 1400, 0.9, {{"Density  C1", QVariant()}}));
  rheology::Input in = InputOf(Frequencies(), Newtonian3cP);
  in.liquid = &oil;
  // The caption is taken to one decimal, 35.0, before the density is worked out: 0.9 - 0.001 * (35
  // - 25) = 0.89. With 35.04 the result would miss the 1e-6 tolerance.
  in.temperatureCaption = "35.04";
  Fitted fit;
  fit.m.property_c1 = -0.001f;
  rheology::Fit(in, fit.m, fit.r, fit.shown, fit.curves);
  EXPECT_FLOAT_EQ(fit.m.sample_temperature, 35.0f);
  EXPECT_NEAR(fit.m.dispersion_density, 0.9 - 0.001 * 10, 1e-6);
}

// ---- The run of a liquid record ----

class RheologyRun : public analysis_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gComponentStatus[size_t(ComponentIndex::RheologyOption)] = 1;
    // The name must equal the Medium field set in Liquid, which ties the record to this row.
    host.addMaterial(Material("glycerol solution", 4, 1500, kDensity, {{"RevDate", QVariant()}}));
    // The Analysis window's layout for a liquid: no electroacoustic frames.
    for (const char* frame : {"frmCVIexperiment", "frmConductivity"}) host.panel().setVisible(frame, false);
  }

  // A record of the liquid: 3..100 MHz in twelve points, its sound speed in V1.
  void Liquid(double (*spectrum)(double), const QVariantMap& extra = {}) {
    QVariantMap fields{{"Weight_Fraction", 0.0}, {"Medium", "glycerol solution"}, {"Dispersed Phase", "silica"},
                       {"F_low", 3.0},          {"F_high", 100.0},                {"N_exp", double(kPoints)},
                       {"V1", kSoundSpeed},     {"Temp", 25.0}};
    const std::vector<double> f = Frequencies();
    for (int i = 0; i < kPoints; ++i) fields.insert(QStringLiteral("A%1").arg(i + 1), spectrum(f[size_t(i)]));
    // Runs last so that a test can override a default, as the Weight_Fraction test does.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) fields[it.key()] = it.value();
    host.setRecords({Record(fields)});
  }

  std::vector<QStringList> report() const {
    std::vector<QStringList> rows;
    QFile file(paths::DataFile("report.csv"));
    // EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Blank lines are dropped, so row numbers in the tests count only lines with text. Splitting
    // ignores quotes, and a quoted item with a comma of its own falls into two cells.
    for (const QByteArray& line : file.readAll().split('\n'))
      if (!line.trimmed().isEmpty()) rows.push_back(QString::fromUtf8(line.trimmed()).split(','));
    return rows;
  }
};

TEST_F(RheologyRun, ALiquidRecordIsFittedShownStoredAndReported) {
  Liquid(Newtonian3cP);
  // With the box ticked the run is in mode 1, so chart and report hold viscosities and the chart
  // starts at point 5.
  host.panel().setTicked("chkNewtonianTest", true);
  // Captions an earlier analysis left.
  for (int j = 0; j < 8; ++j) host.panel().ctl("lblGprime", j).text = "9.99";
  analysis::AnalysisEngine(host).a_main_program();

  const analysis::AnalysisState& s = host.state();
  EXPECT_EQ(host.panel().text("frmRheology"), rheology::kNewtonian);
  // 1000 kg/m3 times 1500 squared is 2.25e9 Pa.
  EXPECT_EQ(host.panel().text("lblGprime", 0), "2.2500");
  EXPECT_EQ(host.panel().text("lblGprime", 1), "1.00");
  EXPECT_EQ(host.panel().text("lblGprime", 6), "10.7");
  EXPECT_NEAR(rt::Val(host.panel().text("lblGprime", 5)), 3, 0.01);
  // The record keeps what is shown.
  const struct {
    const char* field;
    QString label;
  } stored[] = {{"V11", host.panel().text("lblGprime", 0)},     {"V12", host.panel().text("lblGprime", 2)},
                {"VN11", host.panel().text("lblGprime", 3)},    {"VN12", host.panel().text("lblGprime", 4)},
                {"VN13", host.panel().text("lblGprime", 5)},    {"V6", "0.0"},
                {"V18", host.panel().text("lblAttFitError", 1)}, {"V13", "0"}};
  for (const auto& f : stored) EXPECT_DOUBLE_EQ(host.recordField(0, f.field).toDouble(), rt::Val(f.label)) << f.field;

  // The graph: three sets from the fit range on, with their legends and the axis title.
  ASSERT_EQ(host.charts["grpAttenuation"].size(), 3u);
  const analysis::ChartSet& measured = host.charts["grpAttenuation"][0];
  EXPECT_EQ(measured.legend, "experiment");
  EXPECT_EQ(host.charts["grpAttenuation"][2].legend, "non_newtonian");
  ASSERT_EQ(measured.y.size(), 8u);
  EXPECT_FLOAT_EQ(float(measured.x[0]), 10.7f);
  EXPECT_EQ(host.axisTitles["grpAttenuation"], "longitudinal viscosity [centipoise]");

  // The report carries this analysis's values, and every row its own viscosity.
  const std::vector<QStringList> rows = report();
  // Seven heading rows, then one for each of the 12 points, so point i is in row 6 + i.
  ASSERT_EQ(rows.size(), size_t(7 + kPoints));  // the empty lines are left out here
  EXPECT_EQ(rows[0][0], "\"" + rheology::kNewtonian + "\"");
  EXPECT_EQ(rows[3][0], "\"viscosity dynamic\"");
  EXPECT_EQ(rows[3][4], "\"" + host.panel().text("lblGprime", 3) + "\"");
  EXPECT_EQ(rows[4][4], "\"2.2500\"");
  // The spelling here and in the next check is that of the report itself; row 5 is joined again
  // because its first item contains a comma.
  EXPECT_EQ(rows[2][3], "\"temprature C\"");
  EXPECT_TRUE(rows[5].join(",").startsWith("\"zeta potentia, mV\",")) << rows[5].join(",").toStdString();
  EXPECT_EQ(rows[6], QStringList({"\"ft(i)\"", "\"experiment\"", "\"Newtonian fit\"", "\"NonNewtonian fit\""}));
  for (int i = 1; i <= kPoints; ++i) {
    const QStringList& row = rows[size_t(6 + i)];
    EXPECT_NEAR(rt::Val(row[1]), 3, 0.006) << i;
    EXPECT_NEAR(rt::Val(row[1]), s.longitudinal_viscosity[size_t(i)], 1e-12);
    // The spectrum is Newtonian, so its fitted attenuation must fall on the measured one.
    EXPECT_NEAR(rt::Val(row[2]), s.exp_attenuation[size_t(i)], 1e-6);  // the fits stay in dB/cm/MHz
  }
}

TEST_F(RheologyRun, InModeZeroTheReportAndTheGraphCarryTheAttenuation) {
  // Neither box is ticked, which gives mode 0: the chart shows all 12 points, and column 1 of the
  // report holds the attenuation, compared as exact text.
  Liquid(Relaxing);
  analysis::AnalysisEngine(host).a_main_program();
  const analysis::AnalysisState& s = host.state();
  EXPECT_EQ(host.panel().text("frmRheology"), rheology::kNonNewtonian);
  const std::vector<QStringList> rows = report();
  ASSERT_EQ(rows.size(), size_t(7 + kPoints));
  const std::vector<analysis::ChartSet>& sets = host.charts["grpAttenuation"];
  ASSERT_EQ(sets.size(), 3u);
  ASSERT_EQ(sets[0].y.size(), size_t(kPoints));
  for (int i = 1; i <= kPoints; ++i) {
    EXPECT_EQ(rows[size_t(6 + i)][1], rt::PlainNumberSng(s.exp_attenuation[size_t(i)])) << i;
    EXPECT_FLOAT_EQ(float(sets[0].y[size_t(i - 1)]), s.exp_attenuation[size_t(i)]);
  }
  EXPECT_EQ(host.axisTitles["grpAttenuation"], "attenuation [dB/cm/MHz]");
}

TEST_F(RheologyRun, TheReportsWeightFractionIsTheRecordsOwn) {
  // If this leftover were used the report would show 25 instead of 0.05, the record's 0.0005 as a
  // percentage.
  host.state().weight_fraction = 0.25f;  // left by a record of particles
  Liquid(Newtonian3cP, {{"Weight_Fraction", 0.0005}});
  analysis::AnalysisEngine(host).a_main_program();
  const std::vector<QStringList> rows = report();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[2][1], "\"0.05\"");
}

}  // namespace
