/*
 * Checks how a zeta potential is worked out from a measured CVI magnitude and phase, from the
 * single formulas up to a whole run. The plain tests and the Dispersion tests call the free
 * functions on a bare state: the double layer, the conductivity function, the sum G over size
 * classes, and the searches that invert them. Most ZetaRecord tests load a record, let
 * read_cvi_experiment move it into the state, then call zeta_search and read the panel, the record
 * or report.csv. That order matters, because the read fills cvi_frequency_low, which several tests
 * then replace by hand.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <complex>
#include <iostream>
#include <cmath>

#include "analysis/AnalysisFixture.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/SizeGrid.h"
#include "analysis/zeta/CviInput.h"
#include "analysis/zeta/DoubleLayer.h"
#include "analysis/zeta/Kernels.h"
#include "analysis/zeta/ZetaSearch.h"
#include "core/CoreState.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"

namespace {

using analysis_test::Record;

// Silica in water at 3 MHz.
void SilicaInWater(analysis::AnalysisState& s) {
  // The values are in cgs units: 150000 cm/s is 1500 m/s, and the kinematic viscosity is 0.0089 /
  // 0.997 = 0.00893.
  s.particle_density = 2.2f;
  s.medium_density = 0.997f;
  s.medium_viscosity = 0.0089f;
  s.medium_kinematic_viscosity = 0.00893f;
  s.medium_permittivity = 78.5f;
  s.particle_permittivity = 4.5f;
  s.volume_fraction = 0.05f;
  s.dispersion_density = 0.95f * 0.997f + 0.05f * 2.2f;
  s.mixture_sound_speed = 150000;
  s.medium_sound_speed = 149700;
  s.shell_exponent = 1;
  s.cvi_frequency_low = 3;
  s.mw_frequency = 1000;
}

void Lognormal(PsdModel& m, float median, float dev, float phi = 0.05f) {
  // PsdLognormal takes no median or deviation, so both trial values and the class count must be
  // set before the call.
  m.trial_median = median;
  m.trial_st_dev = dev;
  m.class_count = 21;
  PsdLognormal(m, phi, 0.01f, 1000);
}

CviMedium Medium(const analysis::AnalysisState& s, double cvi) {
  return {cvi, s.volume_fraction, s.particle_density, s.medium_density, s.medium_viscosity, s.medium_permittivity,
          std::sqrt(double(s.dispersion_density) * s.mixture_sound_speed)};
}

// Gives the magnitude of G for conductivity K and fails the test if the sum fails. Tests of a
// failing sum call GPolySurface directly.
double Kernel(analysis::AnalysisState& s, double K) {
  EXPECT_TRUE(GPolySurface(s, s.psd, s, s, K));
  return std::hypot(double(s.g_poly_re), double(s.g_poly_im));
}

class Engine : public analysis::AnalysisEngine {
 public:
  using AnalysisEngine::AnalysisEngine;
  using AnalysisEngine::calculation_cvi_frequencies;
  using AnalysisEngine::read_cvi_experiment;
  using AnalysisEngine::zeta_calculation_conductivity;
  using AnalysisEngine::zeta_search;
};

// A record of silica in water on the null host, with its window's boxes.
class ZetaRecord : public analysis_test::EngineTest {
 protected:
  void load(const QVariantMap& fields) {
    host.setRecords({Record(fields)});
    SilicaInWater(host.state());
    host.panel().setText("txtDmin", "0.01");
    host.panel().setText("txtDmax", "1000");
  }
  analysis::AnalysisPanel& p() { return host.panel(); }
  analysis::AnalysisState& s() { return host.state(); }
  Engine engine{host};
};

TEST_F(ZetaRecord, LayoutAndRangeOfTheExperiment) {
  // With K17 null or 0 there is one phase and the range is taken as it stands, even 150 down to 5.
  // With two phases a low of 120, of 0.05 or equal to the high becomes 2, a high of 150 becomes
  // 2.001 and a count of 101 becomes 10.
  struct Case {
    QVariant k17, low, high, count;
    float x100;
    int phases;
    const char *cvi, *phase;
    float lowOut, highOut;
    int countOut;
  } cases[] = {
      {QVariant(), 0.0, 0.0, 0, 0, 1, "C1", "E1", 0, 0, 0},
      {0.0, 150.0, 5.0, 0, 0, 1, "C1", "E1", 150, 5, 0},
      {0.5, 3.0, 30.0, 5, 50, 2, "C2", "C6", 3, 30, 5},
      {1.0, 120.0, 8.0, 5, 100, 2, "C2", "C6", 2, 8, 5},
      {1.0, 4.0, 4.0, 5, 100, 2, "C2", "C6", 2, 4, 5},
      {1.0, 0.05, 150.0, 5, 100, 2, "C2", "C6", 2, 2.001f, 5},
      {1.0, 3.0, 30.0, 101, 100, 2, "C2", "C6", 3, 30, 10},
  };
  for (const Case& c : cases) {
    load({{"K17", c.k17}, {"F_c_low", c.low}, {"F_c_high", c.high}, {"numfreq_c", c.count}, {"C1", 11.0},
          {"E1", 21.0}, {"C2", 12.0}, {"C6", 22.0}, {"C7", 33.0}, {"K21", 44.0}, {"V16", -3.5}});
    engine.read_cvi_experiment();
    const QString where = c.k17.toString() + " " + c.low.toString() + " " + c.high.toString();
    EXPECT_EQ(s().cvi_k17_x100, c.x100) << where.toStdString();
    EXPECT_EQ(s().cvi_phase_count, c.phases) << where.toStdString();
    EXPECT_EQ(p().ctl("lblCVI").field, c.cvi);
    EXPECT_EQ(p().ctl("lblCVPPhase").field, c.phase);
    EXPECT_EQ(s().cvi_magnitude, c.phases == 1 ? 11 : 12);
    EXPECT_EQ(s().cvi_phase, c.phases == 1 ? 21 : 22);
    // The second phase is read from C7 in the two-phase layout, yet the label stays tied to K21,
    // so storing the label does not touch C7.
    EXPECT_EQ(s().cvi_phase2, c.phases == 1 ? 44 : 33);
    EXPECT_EQ(p().ctl("lblCVPPhase2").field, "K21");
    EXPECT_FLOAT_EQ(s().cvi_frequency_low, c.lowOut) << where.toStdString();
    EXPECT_FLOAT_EQ(s().cvi_frequency_high, c.highOut) << where.toStdString();
    EXPECT_EQ(s().cvi_frequency_count, c.countOut) << where.toStdString();
    EXPECT_EQ(s().record_v16_abs, 3.5f);
  }
}

TEST(CviFrequencies, LogSpacedToOneDecimal) {
  struct {
    float low, high;
    int count;
    std::vector<float> list;
  } cases[] = {{1, 100, 3, {1.0f, 10.0f, 100.0f}}, {2, 20, 3, {2.0f, 6.3f, 20.0f}}};
  for (const auto& c : cases) {
    ZetaVariables z;
    z.cvi_frequency_low = c.low;
    z.cvi_frequency_high = c.high;
    z.cvi_frequency_count = int16_t(c.count);
    int16_t index = 0;
    CalculationCviFrequencies(z, index);
    // The index ends one past the last frequency, like a loop counter. Between 2 and 20 the middle
    // value is the root of 40, 6.32, kept as 6.3.
    EXPECT_EQ(index, c.count + 1);
    for (size_t i = 0; i < c.list.size(); ++i) EXPECT_FLOAT_EQ(z.cvi_frequency_list[i + 1], c.list[i]);
  }
  ZetaVariables many;
  many.cvi_frequency_low = 1;
  many.cvi_frequency_high = 100;
  many.cvi_frequency_count = 30;
  int16_t index = 0;
  CalculationCviFrequencies(many, index);
  // A count of 30 goes past slot 21, yet the spacing still divides by 29, so slot 21 lies 20/29 of
  // the way up the log scale, near 24.
  EXPECT_FLOAT_EQ(many.cvi_frequency_list[21], float(rt::Val(rt::Format(std::exp(std::log(100.0) * 20 / 29), "##0.0"))));
}

TEST(DoubleLayer, DebyeParameterAndHenryFactor) {
  const auto kappa = [](double K, double eps) {
    ZetaVariables z;
    DoubleLayer({K, eps, 1, "", 0}, z);
    return z.debye_kappa;
  };
  // kappa goes with the root of K / eps: four times the conductivity doubles it, four times the
  // permittivity halves it.
  EXPECT_NEAR(kappa(0.04, 78.5) / kappa(0.01, 78.5), 2, 1e-12);
  EXPECT_NEAR(kappa(0.01, 4 * 78.5) / kappa(0.01, 78.5), 0.5, 1e-12);

  ZetaVariables z;
  DoubleLayer({0.01, 78.5, 1, "silica", 0.1f}, z);
  EXPECT_NEAR(z.debye_kappa, 85.697, 1e-3);
  EXPECT_NEAR(z.kappa_a, 42.848, 1e-3);
  EXPECT_NEAR(z.mw_frequency, 2.2909, 1e-4);
  EXPECT_NEAR(z.henry_factor, 0.948, 5e-4);
  EXPECT_FLOAT_EQ(z.ion_diffusivity, 1e-9f);

  EXPECT_NEAR(HenryOhshima(1e6), 1, 1e-5);
  EXPECT_NEAR(HenryOhshima(1e-4), 2.0 / 3, 1e-5);
  EXPECT_NEAR(HenryOhshima(3), 0.728, 5e-4);
  EXPECT_NEAR(HenryOhshima(0.5), 0.676, 5e-4);
  // Zero is a case of its own: it gives 1, although small arguments tend to 2/3.
  EXPECT_EQ(HenryOhshima(0), 1);

  // No conductivity: no layer, and the Debye length has nothing to show.
  ZetaVariables none;
  none.debye_kappa = 5;
  DoubleLayer({0, 78.5, 1, "", 0}, none);
  EXPECT_EQ(none.debye_kappa, 0);
  EXPECT_EQ(none.kappa_a, 0);
  EXPECT_EQ(none.henry_factor, 1);

  // The name must match in case as well, and the weight fraction must lie above 0.095; 0.1 is
  // accepted and 0.11 is not.
  struct {
    const char* name;
    float w;
    bool one;
  } ludox[] = {{"silica, Ludox", 0.0951f, true}, {"silica, Ludox", 0.1f, true}, {"silica, Ludox", 0.095f, false},
               {"silica, Ludox", 0.11f, false}, {"Silica, Ludox", 0.1f, false}};
  for (const auto& c : ludox) {
    ZetaVariables l;
    DoubleLayer({0.01, 78.5, 1, c.name, c.w}, l);
    EXPECT_EQ(l.henry_factor == 1.0f, c.one) << c.name << " " << c.w;
  }
}

TEST_F(ZetaRecord, DoubleLayerIsShownAndStored) {
  load({{"K6", 0.5}});
  p().setText("txtConductivity", "0.01");
  p().setText("txtSizeZeta", "1");
  s().medium_permittivity = 78.5f;
  engine.zeta_calculation_conductivity();
  EXPECT_EQ(p().text("lblKAPA"), rt::Format(1 / s().debye_kappa, "0.00000"));
  EXPECT_EQ(p().text("lblKAPA"), "0.01167");
  EXPECT_EQ(p().text("lblKA"), "42.84849");
  EXPECT_EQ(p().text("lblHenryOhshima"), "0.948");
  EXPECT_EQ(p().text("txtDiffusionCoefficient"), "1.000000");
  EXPECT_EQ(p().text("lblRDMobility"), "0.000");
  // The record gets the rounded text, 0.01167, not the full 1 / 85.697 = 0.011669.
  EXPECT_NEAR(host.recordField(0, "K6").toDouble(), 0.01167, 1e-9);
  EXPECT_NEAR(host.recordField(0, "K13").toDouble(), 1, 1e-9);

  // A conductivity of 0 keeps the Debye text the record had.
  load({{"K6", 0.5}});
  p().setText("txtConductivity", "0");
  p().setText("txtSizeZeta", "1");
  engine.zeta_calculation_conductivity();
  EXPECT_EQ(p().text("lblKAPA"), "0.5");
  EXPECT_EQ(p().text("lblKA"), "0.00000");
  EXPECT_EQ(p().text("lblHenryOhshima"), "1.000");
}

TEST(Kernels, ConductivityFunction) {
  for (double er : {0.05, 1.0, 57.0})
    for (double phi : {0.01, 0.3}) {
      // With Du and w both 0 the permittivity drops out, so each er must give the same quotient:
      // 0.7 / 2.3 = 0.304 for phi 0.3.
      EXPECT_NEAR(zeta_realFM(0, 0, er, phi), (1 - phi) / (2 + phi), 1e-15);
      EXPECT_EQ(zeta_imagFM(0, 0, er, phi), 0);
    }
  // The complex quotient itself.
  const double Du = 0.2, w = 0.7, er = 3, phi = 0.1;
  // F / Q is (0.54 - 1.26i) / (2.46 + 3.36i), about -0.168 - 0.283i; the two functions return its
  // real and imaginary parts.
  const std::complex<double> F((1 - phi) * (1 - 2 * Du), (1 - phi) * (1 - er) * w);
  const std::complex<double> Q(2 * ((1 + Du) + (0.5 - Du) * phi), ((2 + er) + (1 - er) * phi) * w);
  EXPECT_NEAR(zeta_realFM(Du, w, er, phi), (F / Q).real(), 1e-15);
  EXPECT_NEAR(zeta_imagFM(Du, w, er, phi), (F / Q).imag(), 1e-15);
}

class ConductError : public AppTest {};

TEST_F(ConductError, BoxAnswersAndAbortEndsTheRun) {
  // Du = -1 with phi = 0 and w = 0 leaves F no denominator.
  op->answer(prompts::Ignore).answer(prompts::Retry).answer(prompts::Abort);
  // The answers are used up in order. Ignore and Retry both yield 0 with one box each, so Retry
  // does not repeat the sum; Abort throws RunAborted. In the third call squares of 1e300 leave the
  // range of a double.
  EXPECT_EQ(zeta_realFM(-1, 0, 1, 0), 0);
  EXPECT_EQ(zeta_imagFM(-1, 0, 1, 0), 0);
  EXPECT_THROW(zeta_realFM(1e300, 1, 1, 0.1), RunAborted);
  ASSERT_EQ(op->asked().size(), 3u);
  EXPECT_EQ(op->asked()[0].title, "Conduct Error");
  EXPECT_EQ(op->asked()[0].text, "Division by zero ");
  EXPECT_EQ(op->asked()[0].style, prompts::AbortRetryIgnore | prompts::Critical);
  EXPECT_EQ(op->asked()[1].text, "Division by zero  Sub zeta_imagF");
  EXPECT_EQ(op->asked()[2].text, "Overflow");
}

class Dispersion : public ::testing::Test {
 protected:
  void SetUp() override { SilicaInWater(s); }
  analysis::AnalysisState s;
};

TEST_F(Dispersion, SmallParticlesAtLowFrequencyGiveOnePlusF) {
  // One class holding all the particles, so that the class fractions sum to phi exactly.
  s.cvi_frequency_low = 0.01f;
  // With a huge mw_frequency the result reaches the limit where permittivity no longer counts: 1 +
  // 0.95 / 2.05 = 1.463 for phi 0.05, at both diameters.
  s.mw_frequency = 1e9f;
  s.psd.class_count = 1;
  for (float phi : {0.01f, 0.05f, 0.2f}) {
    s.volume_fraction = phi;
    for (float d : {0.01f, 0.1f}) {
      s.psd.class_diameter[1] = d;
      s.psd.class_volume_fraction[1] = phi;
      for (float er : {4.5f, 78.5f * 10}) {
        s.particle_permittivity = er;
        Kernel(s, 0);
        EXPECT_NEAR(s.g_poly_re, 1 + (1 - phi) / (2 + phi), 1e-4) << phi << " " << d;
        EXPECT_NEAR(s.g_poly_im / s.g_poly_re, 0, 1e-3) << phi << " " << d;
      }
    }
  }
}

TEST_F(Dispersion, PhaseRisesWithSizeTowards45Degrees) {
  double before = -90;
  for (float d : {0.1f, 0.3f, 1.0f, 3.0f, 10.0f, 30.0f}) {
    Lognormal(s.psd, d, 0.1f);
    Kernel(s, 0);
    const double p = PhaseOf(s.g_poly_re, s.g_poly_im);
    EXPECT_GT(p, before) << d;
    EXPECT_LT(p, 46) << d;
    before = p;
  }
  EXPECT_GT(before, 30);
}

TEST_F(Dispersion, SurfaceConductionMakesGDependOnZeta) {
  Lognormal(s.psd, 1, 0.2f);
  s.kappa_a = 50;
  s.debye_kappa = 100;
  s.mw_frequency = 2.3f;
  const auto at = [&](float zeta, float Du) {
    s.zeta_conducting = zeta;
    s.surface_conduction_number = Du;
    return Kernel(s, 0.01);
  };
  // A number of 0 switches surface conduction off and stays 0. With 0.01 passed in it is replaced
  // class by class, which is why the lambda sets it before each call.
  EXPECT_EQ(at(10, 0), at(100, 0));
  EXPECT_EQ(s.surface_conduction_number, 0);
  const double low = at(10, 0.01f);
  EXPECT_NE(low, at(100, 0.01f));
  // Each class takes its own number; class 8 keeps its own.
  EXPECT_FLOAT_EQ(s.surface_conduction_class8, float(std::exp(100 / 51.4) / (s.psd.class_diameter[8] * 100 / 2)));
  // After the call the number is that of the last class, 21, and the index stands one past it.
  EXPECT_FLOAT_EQ(s.surface_conduction_number, float(std::exp(100 / 51.4) / (s.psd.class_diameter[21] * 100 / 2)));
  EXPECT_EQ(s.psd.class_index, 22);
}

TEST_F(Dispersion, AFailingClassEndsTheCallAndKeepsG) {
  Lognormal(s.psd, 1, 0.2f);
  Kernel(s, 0);
  const float re = s.g_poly_re, im = s.g_poly_im;
  // A diameter of 0 stops the sum at class 5. G must keep both parts from the earlier call, so a
  // caller has to look at the return value to know that they are old.
  s.psd.class_diameter[5] = 0;
  EXPECT_FALSE(GPolySurface(s, s.psd, s, s, 0));
  EXPECT_EQ(s.g_poly_re, re);
  EXPECT_EQ(s.g_poly_im, im);
  EXPECT_EQ(s.psd.class_index, 5);
}

TEST_F(Dispersion, LayerRatiosAreCappedApart) {
  Lognormal(s.psd, 1, 0.2f);
  s.psd.class_count = 1;
  s.psd.class_diameter[1] = 3000;  // x about 3200, y from x
  s.volume_fraction = 0.9f;
  GPolySurface(s, s.psd, s, s, 0);
  EXPECT_EQ(s.particle_layer_ratio, 500);
  EXPECT_EQ(s.shell_layer_ratio, 500);
  s.psd.class_diameter[1] = 200;  // x about 325, y above the cap
  s.volume_fraction = 0.05f;
  GPolySurface(s, s.psd, s, s, 0);
  EXPECT_LT(s.particle_layer_ratio, 500);
  EXPECT_EQ(s.shell_layer_ratio, 500);
}

TEST(ZetaOfCvi, RoundTrip) {
  const CviMedium c{0.8, 0.05, 2.2, 0.997, 0.0089, 78.5, 380};
  for (double g : {0.3, 1.2, 4.0}) EXPECT_NEAR(CviOf(c, ZetaOf(c, g), g), c.cvi, 1e-12);
}

TEST_F(Dispersion, ConductingSearchFindsTheZetaBack) {
  Lognormal(s.psd, 1, 0.2f);
  s.debye_kappa = 100;
  s.kappa_a = 50;
  s.mw_frequency = 2.3f;
  const double m = (s.medium_permittivity / 80) * 0.15;
  // Each trial zeta must carry its own conduction number, since G depends on both. The bracket is
  // cosh(z / 51.4) - 1, which is 0 at z = 0 and grows with zeta.
  const auto kernel = [&](double z) {
    s.zeta_conducting = float(z);
    s.surface_conduction_number =
        float((2 / s.kappa_a) * (3 * m + 1) * (0.5 * std::exp(z / 51.4) + 0.5 * std::exp(-z / 51.4) - 1));
    return Kernel(s, 0.01);
  };
  const double g60 = kernel(60);
  CviMedium c = Medium(s, 1);
  c.cvi = CviOf(c, 60, g60);
  s.surface_conduction_number = 0;
  // The start value ignores surface conduction and comes out below 59, so the search has to climb
  // to reach 60.
  const double zeta_0 = ZetaOf(c, Kernel(s, 0.01));
  EXPECT_LT(zeta_0, 59);
  EXPECT_NEAR(ConductingSearch(c, zeta_0, kernel), 60, 0.1);
  // A CVI no zeta can give stops the climb at its bound.
  c.cvi *= 1e6;
  EXPECT_NEAR(ConductingSearch(c, 0, [](double) { return 1.0; }), kMaxConductingZeta, 0.1);
}

TEST(ZetaSigns, FromThePhaseDifference) {
  struct {
    double d_phase;
    bool lighter;
    double sign;
  } cases[] = {{89.9, false, 1}, {90, false, -1}, {270, false, -1}, {270.1, false, 1}, {-20, false, 1},
               {89.9, true, -1}, {180, true, 1}};
  for (const auto& c : cases) {
    // Signs in the input do not count: the results start from the magnitudes. From 90 to 270
    // inclusive the result is negative, otherwise positive, and particles lighter than the medium
    // turn this round.
    std::array<double, 5> r{-10, 20, -30, 40, 5};
    ApplySigns(c.d_phase, c.lighter, r);
    EXPECT_EQ(r[0], c.sign * 10) << c.d_phase;
    EXPECT_EQ(r[1], c.sign * 20) << c.d_phase;
    EXPECT_EQ(r[3], c.sign * 40) << c.d_phase;
    EXPECT_EQ(r[4], c.sign * 5) << c.d_phase;
  }
  std::array<double, 5> big{250, 0, 0, 250, 0};
  ApplySigns(0, false, big);
  EXPECT_EQ(big[0], 250);
  EXPECT_EQ(rt::Format(big[3], "0.0"), "200.0");
  // Phases past 180 are folded back by 180, so 200 and 20 aim at the same angle. What is then 45
  // or more gives 0, a target without a size: 225 - 180 = 45.
  EXPECT_EQ(TargetPhase(200), 20);
  EXPECT_EQ(TargetPhase(225), 0);
  EXPECT_EQ(TargetPhase(45), 0);
  EXPECT_EQ(TargetPhase(20), 20);
}

TEST_F(Dispersion, SizeFromThePhase) {
  Lognormal(s.psd, 0.8f, 0.3f);
  Kernel(s, 0);
  const double theta = PhaseOf(s.g_poly_re, s.g_poly_im);
  ASSERT_GT(theta, 0);
  ASSERT_LT(theta, 45);
  const auto phaseAt = [&](float median) {
    Lognormal(s.psd, median, 0.3f);
    Kernel(s, 0);
    return PhaseOf(s.g_poly_re, s.g_poly_im);
  };
  EXPECT_NEAR(SizeFromPhase(theta, phaseAt), 0.8, 0.8 * 0.002);

  int calls = 0;
  // A phase that stays at 0 never reaches 20; the search must give up with 0, and in fewer than
  // 200 calls.
  EXPECT_EQ(SizeFromPhase(20, [&](float) { return ++calls, 0.0; }), 0);
  EXPECT_LT(calls, 200);
  EXPECT_EQ(SizeFromPhase(0, phaseAt), 0);
}

TEST(SizeForZeta, HandedToTheNextPass) {
  struct {
    float a_phase;
    bool second;
    float median, dev;
    bool next;
  } cases[] = {{0.75f, true, 0.75f, 0.3f, true}, {0, true, 0.1f, 0.3f, false}, {0.75f, false, 2, 0.25f, false},
               {0, false, 2, 0.25f, false}};
  for (const auto& c : cases) {
    // The pair 2 and 0.25 is the size in use and survives when no second pass was asked for.
    // Otherwise the deviation becomes 0.3 and the median the size from the phase, or 0.1 when that
    // is 0.
    const NextSize n = SizeAfterPass(c.a_phase, c.second, 2, 0.25f);
    EXPECT_EQ(n.median, c.median);
    EXPECT_EQ(n.dev, c.dev);
    EXPECT_EQ(n.secondPass, c.next);
  }
}

TEST_F(ZetaRecord, EmptySizeBoxTakesTheSizeFromThePhase) {
  // A phase of 90 has no matching size, so the default 0.1 is filled in and no second pass
  // follows; 20 gives a size and asks for one.
  struct {
    double phase;
    const char *size, *dev;
    int second;
  } cases[] = {{90, "0.1000", "0.300", 0}, {20, nullptr, "0.300", 1}};
  for (const auto& c : cases) {
    load({{"C1", 1e6}, {"E1", c.phase}});
    engine.read_cvi_experiment();
    // Set after the read, which would otherwise overwrite it with the record's value.
    s().cvi_frequency_low = 3;
    engine.zeta_search();
    EXPECT_EQ(s().zeta_second_pass, c.second) << c.phase;
    EXPECT_EQ(p().text("txtStDevZeta"), c.dev);
    if (c.size)
      EXPECT_EQ(p().text("txtSizeZeta"), c.size);
    else
      EXPECT_GT(p().value("txtSizeZeta"), 0.1);
    EXPECT_NEAR(p().value("lblSizeFromPhase"), c.second ? p().value("txtSizeZeta") : 0, 6e-4);
    EXPECT_EQ(p().text("lblZetaDuMW"), "0.00");  // no conductivity
    EXPECT_FALSE(p().visible("frmConductivity"));
    EXPECT_GT(std::fabs(p().value("lblZeta")), 0);
  }
}

TEST_F(ZetaRecord, SecondPhaseAndSpectrumAreLeftAlone) {
  load({{"K17", 1.0}, {"C2", 0.5}, {"C6", 200.0}, {"C7", 33.3}, {"K21", QVariant()}, {"F_c_low", 3.0},
        {"F_c_high", 30.0}, {"K1", 0.01}});
  engine.read_cvi_experiment();
  p().setText("txtSizeZeta", "0.5");
  p().setText("txtStDevZeta", "0.2");
  // A spectrum is put in place and copied because the search must hand back frequencies, sound
  // speeds and index just as it found them.
  for (int i = 1; i <= 21; ++i) s().frequency[size_t(i)] = float(i);
  s().freq_count = 10;
  s().freq_index = 4;
  const auto frequencies = s().frequency;
  const auto speeds = s().theory_sound_speed;
  engine.zeta_search();
  EXPECT_EQ(s().frequency, frequencies);
  EXPECT_EQ(s().theory_sound_speed, speeds);
  EXPECT_EQ(s().freq_index, 4);
  // C7 holds the measured second phase and must survive; the computed one goes to K21.
  EXPECT_DOUBLE_EQ(host.recordField(0, "C7").toDouble(), 33.3);
  EXPECT_FALSE(p().text("lblCVPPhase2").isEmpty());
  EXPECT_EQ(host.recordField(0, "K21").toString(), p().text("lblCVPPhase2"));
  EXPECT_TRUE(p().visible("frmConductivity"));
  EXPECT_NE(p().text("lblZetaDuMW"), "0.00");  // kappa a about 43: the thin layer
}

TEST_F(ZetaRecord, ElectricReportForTypeFourOnly) {
  for (int type : {3, 4}) {
    // Removed each time so that the file's existence speaks for this type alone.
    QFile::remove(paths::DataFile("report.csv"));
    load({{"C1", 1e6}, {"E1", 20.0}});
    engine.read_cvi_experiment();
    s().cvi_frequency_low = 3;
    s().analysis_type = int16_t(type);
    s().freq_count = 5;
    engine.zeta_search();
    QFile f(paths::DataFile("report.csv"));
    EXPECT_EQ(f.exists(), type == 4);
    if (type != 4) continue;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    ASSERT_EQ(lines.size(), 3 + 2 + 1 + 5 + 2 + 1 + 21 + 1);  // the last line end
    // Every item is a quoted text, some with a comma of their own.
    const std::vector<int> items = {8, 11, 14, 0, 0, 4};
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(lines[int(i)].count('"') / 2, items[i]) << i;
    EXPECT_EQ(lines[6], R"(" "," "," "," "," "," ")");
    EXPECT_EQ(lines[13].count(',') + 1, 8);
    EXPECT_EQ(lines[34].count(',') + 1, 6);
  }
}

TEST_F(ZetaRecord, ThickLayerAndThePorousBodyMode) {
  // A nano-colloid in a poorly conducting medium: kappa a below 3.
  for (int mode : {0, 3}) {
    load({{"C1", 1e6}, {"E1", 200.0}});
    engine.read_cvi_experiment();
    s().cvi_frequency_low = 3;
    p().setText("txtSizeZeta", "0.05");
    p().setText("txtStDevZeta", "0.1");
    // At a tenth of the conductivity kappa is 85.7 / 3.16 = 27.1, and half of 0.05 makes kappa a
    // about 0.68, well below 3.
    p().setText("txtConductivity", "0.001");
    p().setTicked("mnuReport", true);
    gSampleMode = int16_t(mode);
    engine.zeta_search();
    EXPECT_LT(s().kappa_a, 3);
    EXPECT_TRUE(p().visible("frmNonAqueous"));
    EXPECT_TRUE(p().visible("frmConductivity"));
    EXPECT_NE(p().text("lblZetaNonAq"), "0.0");
    EXPECT_NE(p().text("lblSurfaceCharge", 1), "0.0");  // charges per particle
    // In mode 3 lblZeta keeps the classic value; otherwise it agrees with lblZetaNonAq, where
    // 0.051 allows for one decimal.
    if (mode == 3)
      EXPECT_EQ(p().text("lblZeta"), rt::Format(s().zeta_classic, "0.00"));
    else
      EXPECT_NEAR(p().value("lblZeta"), p().value("lblZetaNonAq"), 0.051);
    EXPECT_EQ(p().text("lblZeta"), rt::Format(s().ZetaValue, "0.00"));
  }
  // The mode is a global, so it is put back for the tests that follow.
  gSampleMode = 0;
}

TEST_F(ZetaRecord, AFailingKernelIsReportedAndTheSearchGoesOn) {
  load({{"C1", 1e6}, {"E1", 20.0}});
  engine.read_cvi_experiment();
  s().cvi_frequency_low = 3;
  // Has to follow load, which sets 0.05 again.
  s().volume_fraction = 0;  // no cell: every kernel call fails
  p().setTicked("mnuMessages", true);
  engine.zeta_search();
  ASSERT_FALSE(op->asked().empty());
  EXPECT_EQ(op->asked()[0].text, "zeta search");
  EXPECT_EQ(p().text("lblSizeFromPhase"), "0.000");  // the phase never reached
  EXPECT_EQ(p().text("lblVfrReport"), "1");
}

TEST_F(ZetaRecord, CviFrequenciesOfTheRecord) {
  load({{"K17", 1.0}, {"F_c_low", 1.0}, {"F_c_high", 100.0}, {"numfreq_c", 3}});
  engine.read_cvi_experiment();
  engine.calculation_cvi_frequencies();
  EXPECT_EQ(s().freq_index, 4);
  EXPECT_FLOAT_EQ(s().cvi_frequency_list[2], 10.0f);
}

TEST_F(ZetaRecord, TheRunSearchesAgainWithTheSizeFromThePhase) {
  // Each run has a host of its own, so the DoEvents count belongs to it alone. An empty a_zeta
  // costs one more search, seen as one more DoEvents.
  const auto run = [&](const QVariant& size) {
    analysis::NullAnalysisHost fresh;
    fresh.addMaterial(analysis_test::Material("water", 4, 1497, 1.0));
    fresh.addMaterial(analysis_test::Material("silica", 1, 5000, 2.2));
    fresh.setRecords({Record({{"C1", 1e6}, {"E1", 20.0}, {"F_c_low", 3.0}, {"a_zeta", size}, {"K3", 0.2}})});
    analysis::AnalysisEngine(fresh).a_main_program();
    struct {
      int turns;
      QVariant size, dev, fromPhase;
    } out{int(fresh.calls().count("DoEvents")), fresh.recordField(0, "a_zeta"), fresh.recordField(0, "K3"),
          fresh.recordField(0, "K18")};
    return out;
  };
  const auto given = run(0.5);
  const auto replaced = run(QVariant());
  EXPECT_EQ(replaced.turns, given.turns + 1);  // one more zeta search
  EXPECT_GT(replaced.fromPhase.toDouble(), 0);
  EXPECT_NEAR(replaced.size.toDouble(), replaced.fromPhase.toDouble(), 6e-4);
  EXPECT_EQ(replaced.dev.toString(), "0.3");
  EXPECT_EQ(given.size.toDouble(), 0.5);
  EXPECT_EQ(given.dev.toDouble(), 0.2);
}

}  // namespace

namespace {

// The record keeps the protocol its zeta potential was found with, where it has the field.
TEST_F(ZetaRecord, TheRecordKeepsTheProtocolOfItsAnalysis) {
  for (const int present : {1, 0}) {
    load({{"C1", 1e6}, {"E1", 20.0}, {"AnalysisProtocol", "older"}});
    engine.read_cvi_experiment();
    s().cvi_frequency_low = 3;
    s().freq_count = 5;
    // With the flag at 0 the search must leave the record's text alone, so "older" is still there.
    s().ProtocolFieldPresent = int16_t(present);
    s().CurrentAnalysisString = "this,analysis";
    engine.zeta_search();
    EXPECT_EQ(host.records().front().value("AnalysisProtocol").toString(), present ? "this,analysis" : "older")
        << present;
  }
}

}  // namespace
