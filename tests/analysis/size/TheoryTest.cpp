// The theoretical spectrum against independent physics: the isolated rigid sphere's viscous
// loss in the dilute limit, the long-wave limits, tanh for the thermal depth, and the
// exact cases the terms are built to keep.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "analysis/size/Intrinsic.h"
#include "analysis/size/Monodisperse.h"
#include "analysis/size/Polydisperse.h"
#include "analysis/size/Scattering.h"
#include "analysis/size/ShellCoefficient.h"
#include "analysis/size/SizeGrid.h"
#include "analysis/size/SoundSpeed.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ViscousDrag.h"
#include "support/Fixture.h"

namespace {

// Silica-like particles in a water-like medium at 25 C; no loss but the one a test turns on.
class Theory_ : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    v.sample_temperature = 25;
    v.medium_density = 1;
    v.particle_density = 2.2f;
    v.medium_sound_speed = 150000;
    v.particle_sound_speed = 500000;
    v.medium_kinematic_viscosity = 0.01f;
    // Goes last, since setFraction reads the densities and sound speeds set above it.
    setFraction(0.1f);
  }
  // The fraction and the dispersion's density and low-frequency speed that follow from it.
  void setFraction(float phi) {
    // At phi 0.1 with the default phases the density is 0.1 * 2.2 + 0.9 * 1 = 1.12. K is the
    // fraction-weighted compressibility, about 4.018e-11, so the speed comes to about 149 000
    // cm/s. Call this again after changing a density or a phase speed, or both derived values stay
    // those of the old phases.
    v.volume_fraction = phi;
    v.dispersion_density = phi * v.particle_density + (1 - phi) * v.medium_density;
    const double K = phi / (double(v.particle_density) * v.particle_sound_speed * v.particle_sound_speed) +
                     (1 - phi) / (double(v.medium_density) * v.medium_sound_speed * v.medium_sound_speed);
    v.mixture_sound_speed = float(1 / std::sqrt(K * v.dispersion_density));
  }
  // Sets all six thermal properties but neither density, so a test that changed a density must put
  // it back itself.
  void thermalOn() {
    v.medium_thermal_conductivity = 6.07f;
    v.particle_thermal_conductivity = 13.8f;
    v.medium_heat_capacity = 4.18f;
    v.particle_heat_capacity = 0.74f;
    v.medium_thermal_expansion = 2.57f;
    v.particle_thermal_expansion = 0.0165f;
  }
  // One class of diameter d holding the whole fraction, in its cell.
  void oneSize(float d) {
    // Starts from a fresh model so that no class of an earlier grid survives. The shell
    // coefficient is worked out last because it depends on the classes just written.
    psd = PsdModel{};
    psd.class_count = 1;
    psd.class_diameter[1] = d;
    psd.class_volume_fraction[1] = v.volume_fraction;
    t.shell_coefficient = ShellCoefficient(psd, t.shell_exponent, v.volume_fraction, 0);
  }
  void lognormal(float median, float dev) {
    psd = PsdModel{};
    psd.class_count = 21;
    psd.trial_median = median;
    psd.trial_st_dev = dev;
    PsdLognormal(psd, v.volume_fraction, 0, 1000);
    t.shell_coefficient = ShellCoefficient(psd, t.shell_exponent, v.volume_fraction, 0);
  }
  // The four terms at frequency f (MHz) for the classes in psd.
  float poly(float f) {
    // Only slot 1 of the spectrum is used, so each call overwrites the results of the one before.
    // The class drags are filled at the same f before the attenuation is taken from them.
    freq[1] = f;
    t.freq_index = 1;
    Theory th = theory();
    FillClassDrag(th, f, psd.class_count);
    AttenuationPolydisperse(th);
    return t.theory_attenuation[1];
  }
  float speed(float f) {
    freq[1] = f;
    Theory th = theory();
    CalculationSoundSpeed(th, 1);
    return t.theory_sound_speed[1];
  }
  // The procedures write through this view into the fixture's own t, which is where the tests read
  // their results.
  Theory theory() { return Theory{v, psd, t, freq, options}; }

  MaterialVariables v;
  PsdModel psd;
  TheoryVariables t;
  std::array<float, 22> freq{};
  TheoryOptions options;
};

// The frequency (MHz) at which a particle of diameter d has layer ratio x.
float FrequencyFor(double x, double d, double nu) {
  // Solves x = d/2 * 0.1 * sqrt(pi * f / nu) for f; the 0.1 joins the 1e-4 cm in a micron to the
  // 1e3 from the root of a megahertz. For x = 1, d = 1 and nu = 0.01, s is 20 and f about 1.27
  // MHz.
  const double s = x / (d / 2 * 0.1);
  return float(s * s * nu / 3.14159);
}

// Reduced viscous loss of one rigid sphere in an unbounded medium (the dilute limit).
double IsolatedSphere(double sigma, double x) {
  // For sigma 2.2 and x = 1, tau is 2.75 and s is 4.5, which gives about 0.629. The squared (sigma
  // - 1) makes the loss vanish at equal densities, and 8.686 turns nepers into decibels.
  const double tau = 0.5 + 9 / (4 * x), s = (9 / (4 * x)) * (1 + 1 / x);
  return 8.686 * 0.5 * (sigma - 1) * (sigma - 1) * s / (s * s + (sigma + tau) * (sigma + tau));
}

TEST_F(Theory_, TheDiluteViscousTermIsTheIsolatedSpheresLoss) {
  setFraction(0.001f);
  v.mixture_kind = 1;  // viscous only
  for (const float sigma : {0.5f, 2.2f, 4.0f}) {
    v.particle_density = sigma;
    // Repeated for each sigma because the dispersion's density follows from the particle density.
    // It also rewrites the mixture speed, so the override below has to come after it.
    setFraction(0.001f);
    // The cell's own speed is that of the medium to the fraction's order; compare the drag's part alone.
    v.mixture_sound_speed = v.medium_sound_speed;
    oneSize(1);
    for (const double x : {0.3, 0.5, 1.0, 2.0, 3.0, 5.0, 10.0, 20.0, 30.0}) {
      poly(FrequencyFor(x, 1, v.medium_kinematic_viscosity));
      // Takes the layer ratio the drag left behind instead of x, so that rounding the frequency to
      // a single does not count as an error.
      const double expected = IsolatedSphere(sigma, t.particle_layer_ratio);
      EXPECT_NEAR(t.viscous_attenuation[1], expected, 0.01 * expected) << "sigma " << sigma << " x " << x;
    }
  }
}

TEST_F(Theory_, TheLongWaveLimitKeepsTheLowFrequencySpeedAndAViscousTermInXSquared) {
  lognormal(1, 0.1f);
  const float f1 = FrequencyFor(0.03, 1, v.medium_kinematic_viscosity);
  const float f2 = FrequencyFor(0.015, 1, v.medium_kinematic_viscosity);
  v.mixture_kind = 1;
  // The comma runs poly first and then reads the term it left; the next poly overwrites that slot,
  // so the value is copied here.
  const double r1 = (poly(f1), t.viscous_attenuation[1]);
  const double r2 = (poly(f2), t.viscous_attenuation[1]);
  // Halving x from 0.03 to 0.015 divides a term in x squared by four; the tolerance is 2 %.
  EXPECT_NEAR(r1 / r2, 4.0, 0.08);
  for (const float f : {f1, f2})
    EXPECT_NEAR(speed(f), v.mixture_sound_speed / 100, 1e-5 * v.mixture_sound_speed / 100) << f;
}

TEST_F(Theory_, NoContrastOrNoParticlesGiveNoViscousLossAndTheLowFrequencySpeed) {
  struct {
    const char* name;
    bool equalDensities;
    bool empty;
  } cases[] = {{"equal densities", true, false}, {"empty classes", false, true}};
  v.mixture_kind = 1;
  for (const auto& c : cases) {
    if (c.equalDensities) v.particle_density = v.medium_density;
    setFraction(0.1f);
    lognormal(1, 0.2f);
    // Emptied after the grid and shell coefficient are built, while v.volume_fraction stays at
    // 0.1, so a zero result cannot come from a zero total fraction.
    if (c.empty) psd.class_volume_fraction.fill(0);
    const float f = 10;
    freq[1] = f;
    t.freq_index = 1;
    Theory th = theory();
    // Comes before the made-up drags below, which it would otherwise overwrite.
    FillClassDrag(th, f, 21);
    // Whatever the drag holds.
    if (c.equalDensities)
      for (int k = 1; k <= 21; ++k) {
        t.class_drag_re[size_t(k)] = 0.3f * float(k);
        t.class_drag_im[size_t(k)] = 2.0f / float(k);
      }
    AttenuationPolydisperse(th);
    CalculationSoundSpeedPoint(th);
    EXPECT_EQ(t.viscous_attenuation[1], 0) << c.name;
    const float cs = v.mixture_sound_speed / 100;
    if (c.empty)
      EXPECT_EQ(t.theory_sound_speed[1], cs) << c.name;
    else
      EXPECT_NEAR(t.theory_sound_speed[1], cs, 1e-6 * cs) << c.name;
  }
}

TEST_F(Theory_, ANarrowLogNormalIsItsMediansOneSize) {
  thermalOn();
  v.medium_intrinsic_a1 = 0.0019f;
  for (const float median : {0.1f, 1.0f, 10.0f}) {
    for (const float f : {1.0f, 10.0f, 100.0f}) {
      lognormal(median, 0.002f);
      // Kept in a local because the one-size calculation below writes the same slot of
      // theory_attenuation.
      const float polydisperse = poly(f);
      oneSize(median);
      psd.class_index = 1;
      // freq[1] and freq_index still hold what poly set, so both calculations run at the same
      // frequency.
      Theory th = theory();
      MonoDrag(th, f);
      AttenuationMonodisperse(th);
      EXPECT_NEAR(t.theory_attenuation[1], polydisperse, 0.005 * polydisperse) << median << " um, " << f << " MHz";
    }
  }
}

// The scattering term of one class at ka, by its regime: the table entry, 0 for the
// long-wave law, -1 for the large-particle law.
TEST_F(Theory_, ScatteringTakesTheRegimeAndTableEntryOfKa) {
  // lambda = cs/100/f = 3.14 micron at 1 MHz, so ka is the diameter.
  v.mixture_sound_speed = 314;
  freq[1] = 1;
  t.freq_index = 1;
  psd.class_count = 1;
  psd.class_volume_fraction[1] = 0.1f;
  const float below = std::nextafter(0.3f, 0.0f);
  // Entries go by tenths up to ka 5 (0.3 is entry 3, 5.0 is entry 50) and in coarser steps above,
  // 18.5 falling on 64. The first and last cases sit just outside the table: the next single under
  // 0.3, and 19 itself.
  struct {
    float ka;
    int entry;
  } cases[] = {{below, 0}, {0.3f, 3}, {5.0f, 50}, {5.5f, 51}, {6.0f, 52}, {18.5f, 64}, {19.0f, -1}};
  std::array<float, 101> table{};
  ScatFunction(table);
  for (const auto& c : cases) {
    psd.class_diameter[1] = c.ka;
    Theory th = theory();
    AttenuationScattering(th);
    const double d = c.ka, x = c.ka;
    // The long-wave law, written out for 1 MHz so that no power of the frequency appears. The two
    // lines after S replace its growth with ka by the table entry, or by 6.283 / x, over x cubed.
    const double P = (std::pow(2 * 3.14159, 4) * 1e12 / (4 * std::pow(150000.0, 4))) * 8.868 * 2 / 8 *
                     ScatteringContrast(2.2, 1, 500000, 150000);
    double S = d * d * d * P * 0.1;
    if (c.entry > 0) S *= (9.0 / 7) / 3.149 * table[size_t(c.entry)] / (x * x * x);
    if (c.entry < 0) S *= (9.0 / 7) / 3.149 * (6.283 / x) / (x * x * x);
    // The same reduction the other terms get: medium speed over 2 pi f and the fraction, here with
    // f = 1e6 Hz and 0.1.
    const double expected = 150000 * S / (1e6 * 2 * 3.14159 * 0.1);
    EXPECT_NEAR(t.scattering_attenuation[1], expected, 1e-5 * expected) << c.ka;
    if (c.entry > 0) {
      EXPECT_EQ(ScatteringIndex(c.ka), c.entry) << c.ka;
      EXPECT_EQ(ScatteringIndexText(c.ka), c.entry) << c.ka;
    }
  }
}

TEST_F(Theory_, TheFastTableIndexIsTheTextRuleAtEveryBoundary) {
  std::vector<float> probes;
  for (int n = 3; n <= 190; ++n) {
    // An edge such as 0.35 is where rounding to one decimal changes its answer; whole values such
    // as 0.3 are where a decimal has no exact single. Each is probed with the three singles on
    // either side.
    const float edge = float(n / 10.0 + 0.05), whole = float(n / 10.0);
    for (const float p : {edge, whole}) {
      float lo = p, hi = p;
      for (int k = 0; k < 4; ++k) {
        probes.push_back(lo);
        probes.push_back(hi);
        lo = std::nextafter(lo, 0.0f);
        hi = std::nextafter(hi, 100.0f);
      }
    }
  }
  for (const float ka : probes) {
    // Outside 0.3 to 19 there is no table entry to compare, and the probes around both ends stray
    // over.
    if (ka < 0.3f || ka >= 19) continue;
    ASSERT_EQ(ScatteringIndex(ka), ScatteringIndexText(ka)) << std::setprecision(9) << ka;
  }
}

TEST_F(Theory_, TheLongWaveScatteringGrowsAsFCubedAndDCubedAndWithTheCoefficient) {
  // At 1 MHz the wavelength is near 1490 micron, so a 0.1 micron particle has ka of about 0.0002
  // and even the doubled values stay far below the 0.3 where the table begins.
  oneSize(0.1f);
  const auto term = [&](float f, float d, float C) {
    psd.class_diameter[1] = d;
    v.scatter_coefficient = C;
    freq[1] = f;
    t.freq_index = 1;
    Theory th = theory();
    AttenuationScattering(th);
    return double(t.scattering_attenuation[1]);
  };
  const double base = term(1, 0.1f, 1);
  ASSERT_GT(base, 0);
  // Scattering goes as f to the fourth and the reduction divides by f once, so doubling f gives 2
  // cubed. The diameter gives 8 as well, because the class keeps its volume fraction while d
  // doubles.
  EXPECT_NEAR(term(2, 0.1f, 1) / base, 8, 8e-6);
  EXPECT_NEAR(term(1, 0.2f, 1) / base, 8, 8e-6);
  EXPECT_NEAR(term(1, 0.1f, 2) / base, 2, 2e-6);

  struct {
    const char* name;
    float rhoP, cP;
    int16_t kind;
  } none[] = {{"no contrast", 1, 150000, 0}, {"second phase", 2.2f, 500000, 1}, {"triple", 2.2f, 500000, 2}};
  // Each case sets all three fields, so none depends on the case before it. The last two keep the
  // phases' contrast, which shows that the mixture kind alone switches the term off.
  for (const auto& c : none) {
    v.particle_density = c.rhoP;
    v.particle_sound_speed = c.cP;
    v.mixture_kind = c.kind;
    EXPECT_EQ(term(1, 0.1f, 1), 0) << c.name;
  }
}

// The layer ratios reach 500 and the depth arguments 350; the quadrants' edges included.
TEST(TheorySinCos, IsTheLibrarysToAnUlp) {
  std::vector<double> args;
  for (double a = -1000; a <= 1000; a += 0.0173) args.push_back(a);
  // Multiples of pi/2 and points 1e-12 to either side, where the reduction changes quadrant and
  // one of the two functions is close to zero.
  for (int k = -600; k <= 600; ++k)
    for (const double d : {-1e-12, 0.0, 1e-12}) args.push_back(k * 1.5707963267948966 + d);
  for (const double a : args) {
    double s = 0, c = 0;
    theory::SinCos(a, &s, &c);
    // The tolerance is absolute, so next to a zero of the function this does not bound the
    // relative error.
    ASSERT_NEAR(s, std::sin(a), 4.5e-16) << a;
    ASSERT_NEAR(c, std::cos(a), 4.5e-16) << a;
  }
}

TEST_F(Theory_, TheThermalDepthIsTanhAndItsGuardItsLimit) {
  for (const double xp : {0.01, 0.1, 0.5, 1.0, 2.0, 5.0, 10.0, 30.0, 100.0}) {
    // DepthTanh gives tanh(xp + i xp) as A - iB, hence the sign change on B below.
    double A = 0, B = 0;
    DepthTanh(xp, A, B);
    const std::complex<double> expected = std::tanh(std::complex<double>(xp, xp));
    EXPECT_NEAR(A, expected.real(), 1e-12) << xp;
    EXPECT_NEAR(-B, expected.imag(), 1e-12) << xp;
  }
  double A = 0, B = 0;
  // The largest single under the guard's 175. There B is of the order of exp(-350), about 1e-152:
  // tiny but still not zero in a double, which tells the formula from the guard's exact 0.
  DepthTanh(std::nextafter(175.0f, 0.0f), A, B);
  EXPECT_NEAR(A, 1, 1e-12);
  EXPECT_NE(B, 0);  // the formula, not the guard
  DepthTanh(175.0, A, B);
  EXPECT_EQ(A, 1);
  EXPECT_EQ(B, 0);
}

TEST_F(Theory_, TheThermalTermVanishesWithoutContrastOrWithoutAProperty) {
  lognormal(1, 0.2f);
  const auto thermal = [&] {
    freq[1] = 10;
    t.freq_index = 1;
    Theory th = theory();
    AttenuationViscoThermal(th);
    return t.thermal_attenuation[1];
  };
  thermalOn();
  // Shows the term is there to begin with, so that the zeros below mean something.
  ASSERT_GT(thermal(), 0);
  // Expansion over density and heat capacity alike: 2 / (1 * 2) and 1 / (2 * 0.5).
  v.medium_heat_capacity = 2;
  v.medium_thermal_expansion = 2;
  v.particle_density = 2;
  v.particle_heat_capacity = 0.5f;
  v.particle_thermal_expansion = 1;
  EXPECT_EQ(thermal(), 0) << "no contrast";
  // Brings back the density that thermalOn does not set, so the two phases differ again and each
  // zero in the loop comes from the bad property.
  v.particle_density = 2.2f;
  float* properties[] = {&v.medium_thermal_conductivity, &v.particle_thermal_conductivity, &v.medium_heat_capacity,
                         &v.particle_heat_capacity};
  for (float* p : properties)
    for (const float bad : {0.0f, -1.0f}) {
      // Restores the property that the previous round spoiled, leaving exactly one bad value at a
      // time.
      thermalOn();
      *p = bad;
      EXPECT_EQ(thermal(), 0) << bad;
    }
}

TEST_F(Theory_, TheIntrinsicTermIsTheMediumsLawWithoutParticlesAndA3ChoosesTheLaw) {
  v.medium_intrinsic_a0 = 0.01f;
  v.medium_intrinsic_a1 = 0.002f;
  v.medium_intrinsic_a2 = 0.0001f;
  // Large beside the medium's coefficients, so any share of it left at zero fraction would show.
  v.particle_intrinsic_a1 = 0.5f;
  v.volume_fraction = 0;
  for (const float f : {1.0f, 10.0f, 100.0f}) {
    float out = -1;
    IntrinsicAttenuation(v, f, out);
    EXPECT_FLOAT_EQ(out, 0.01f + 0.002f * f + 0.0001f * f * f) << f;
  }
  float quadratic = 0, cubic = 0;
  IntrinsicAttenuation(v, 10, quadratic);
  // Tiny in value but not zero, which is enough to switch the law. At 10 MHz the quadratic law
  // gives 0.01 + 0.02 + 0.01 = 0.04 and the logarithmic one 0.0121.
  v.medium_intrinsic_a3 = 1e-12f;
  IntrinsicAttenuation(v, 10, cubic);
  // log10(10) = 1: the cubic law in the logarithm.
  EXPECT_FLOAT_EQ(cubic, 0.01f + 0.002f + 0.0001f + 1e-12f);
  EXPECT_NE(quadratic, cubic);
}

}  // namespace
