// The theory's pieces against worked values: the cell model, the thermal function, the
// scattering table's index, the size classes and the drivers' frequencies, units and class
// fractions.
#include <numeric>

#include "plots/overlay/OverlayFixture.h"

namespace {

using namespace plots;

// With D = 1 the cell radius is (1 + factor) times the particle's, and the cells must hold the
// classes' particles plus the liquid, 1 - phi. In the second case that is 0.1 * (1 + factor)^3 =
// 0.8 + 0.1, so the factor is the cube root of 9 less 1, 1.0801.
TEST_F(OverlayTest, TheCellWidthFillsTheVolumeAndAnEmptyDistributionIsReported) {
  const struct {
    std::vector<float> vfr;
    float phi;
    float expected;
  } cases[] = {{{0.05f, 0.05f}, 0.1f, 1.1544f}, {{0.05f, 0.05f}, 0.2f, 1.0801f}, {{0.125f}, 0.125f, 1.0f}};
  for (const auto& k : cases) {
    s = {};
    p.shell_coefficient = 1;
    p.vol_fraction = k.phi;
    for (size_t i = 0; i < k.vfr.size(); ++i) {
      s.psd_size[i + 1] = float(i + 1);
      s.class_vfr[i + 1] = k.vfr[i];
    }
    cell_width(o);
    EXPECT_NEAR(s.shell_factor, k.expected, 1e-4) << k.phi;
  }
  // D = 2 over real sizes: the cells of the classes fill the volume.
  s = {};
  p.shell_coefficient = 2;
  p.vol_fraction = 0.1f;
  for (size_t k = 1; k <= 21; ++k) {
    // Sizes run from 0.6 to 2.6, because with D = 2 the relative width of the cell grows with the
    // particle and equal sizes would not show it.
    s.psd_size[k] = 0.5f + 0.1f * float(k);
    s.class_vfr[k] = 0.1f / 21;
  }
  cell_width(o);
  double filled = 0;
  for (size_t k = 1; k <= 21; ++k) {
    // psd_size is a diameter, so it is halved first. The layer is factor * a^D, here with D = 2.
    const double a = s.psd_size[k] / 2.0, b = a + s.shell_factor * a * a;
    filled += s.class_vfr[k] * std::pow(b / a, 3);
  }
  EXPECT_NEAR(filled, 1, 1e-5);

  // No class holds anything: the box, and the factor of the curve before stays.
  s.class_vfr = {};
  // A value the calculation would not produce by itself, so finding it afterwards proves that
  // nothing was written.
  s.shell_factor = 0.75f;
  // Answers are queued before the call that raises the box, here and in the tests below.
  op->answer(prompts::Retry);
  cell_width(o);
  EXPECT_EQ(boxes(), std::vector<QString>{"Graph Error: Division by zero Sub cell_width"});
  EXPECT_EQ(s.shell_factor, 0.75f);
}

TEST_F(OverlayTest, LayerParametersAndTheDragOfTheCellModel) {
  p.nu_m = 0.01f;
  p.shell_coefficient = 1;
  // With D = 1 and a factor of 1 the cell radius is twice the particle's, hence the doubled
  // layer_cell below.
  s.shell_factor = 1;
  s.psd_size[3] = 1;
  s.freq_list[2] = 10;
  s.class_index = 3;
  s.freq_index = 2;
  cell_parameters(o);
  // Radius over viscous layer depth, a * sqrt(omega / (2 nu)): 0.5e-4 cm * sqrt(6.283e7 / 0.02) =
  // 2.8025.
  EXPECT_NEAR(s.layer_particle, 2.8025, 1e-4);
  EXPECT_NEAR(s.layer_cell, 5.6050, 1e-4);
  EXPECT_NEAR(s.layer_gap, 2.8025, 1e-4);

  // In the first two rows the cell wall is far away and the drag is a lone sphere's: 0.5 + 9/(4x)
  // and 9/4 * (1/x + 1/x^2), so x = 1 gives 2.75 and 4.5. The third has a cell of ten particle
  // volumes, 6.0378 / 2.8025 = 2.1544. In the last the layers are thin and the real part nears the
  // inviscid (1 + 2/8) / (2 - 2/8) = 0.714.
  const struct {
    float x, y, re, im, tol;
  } drags[] = {{1, 100, 2.75f, 4.5f, 1e-4f},
               {2, 200, 1.625f, 1.6875f, 1e-4f},
               {2.8025f, 6.0378f, 1.6674f, 1.4605f, 1e-4f},
               {200, 400, 0.7290f, 0.0148f, 1e-4f}};
  for (const auto& d : drags) {
    s.layer_particle = d.x;
    s.layer_cell = d.y;
    drag_Happel(o);
    EXPECT_NEAR(s.drag_re, d.re, d.tol) << d.x;
    EXPECT_NEAR(s.drag_im, d.im, d.tol) << d.x;
  }

  // No viscosity, no particle radius: reported under their procedures' titles.
  p.nu_m = 0;
  op->answer(prompts::Retry);
  cell_parameters(o);
  // Zeroed by hand after cell_parameters, so that drag_Happel meets the zero radius whatever the
  // failed call left.
  s.layer_particle = 0;
  op->answer(prompts::Retry);
  drag_Happel(o);
  EXPECT_EQ(boxes(), (std::vector<QString>{"Graph Error: Division by zero Sub cell_parameters",
                                           "Analysis Error: Division by zero Sub drag_Happel"}));
  EXPECT_NEAR(s.drag_re, 0.7290f, 1e-4) << "the failed drag keeps the terms it had";
}

TEST_F(OverlayTest, TheThermalFunctionOfOneRadius) {
  // The theory's own rounded pi, so that it cancels in the frequencies 1/pi and 4/pi. They make
  // the radius 1 and 2 thermal layer depths, as the ratio grows with the square root of frequency.
  // In the first row 1/H = 0.599 - 1.711i, whose inverse has the real part 0.599 / 3.287 = 0.1822.
  // A particle without heat capacity gives plain 0 and no box.
  const double pi = 3.14159;
  const struct {
    float f, tcm, cpp;
    double expected;
  } cases[] = {{float(1 / pi), 10, 1, 0.18221},
               {float(4 / pi), 10, 1, 0.83743},
               {float(1 / pi), 20, 1, 0.07991},
               {float(1 / pi), 10, 0, 0}};
  for (const auto& k : cases) {
    p.rho_p = p.rho_m = 1;
    p.cp_m = 1;
    p.cp_p = k.cpp;
    p.tc_p = 10;
    p.tc_m = k.tcm;
    EXPECT_NEAR(ValueReH(o, 1, k.f), k.expected, 1e-5) << k.f << " " << k.tcm << " " << k.cpp;
  }
  p.tc_p = 0;
  op->answer(prompts::Retry);
  // Zero particle conductivity is a divisor, unlike zero heat capacity: it raises the box and the
  // function returns 0.
  EXPECT_EQ(ValueReH(o, 1, 1), 0);
  EXPECT_EQ(boxes(), std::vector<QString>{"Analysis Error: Division by zero Sub ValueReH"});
}

TEST_F(OverlayTest, TheScatteringTableIndexRule) {
  // Up to 5 the index is ten times ka, rounded: 1.23 gives 12 and 4.96 gives 50. Beyond that the
  // entries lie further apart: 5.5 and 6 take 51 and 52, and 18.5 takes only 64.
  const std::pair<float, int> cases[] = {{1.23f, 12}, {4.96f, 50}, {5.03f, 50}, {5.5f, 51}, {6.0f, 52}, {18.5f, 64}};
  for (const auto& [ka, entry] : cases) EXPECT_EQ(ScatTableIndex(ka), entry) << ka;
  scat_function(o);
  EXPECT_EQ(s.scat_table[3], 0.054929f);
  EXPECT_EQ(s.scat_table[4], 0.138468f);
  EXPECT_EQ(s.scat_table[65], 0.31f);
}

TEST_F(OverlayTest, ScatteringBelowTheTableIsTheLongWaveLaw) {
  plainPhases();
  // Adds a speed contrast to the density contrast of plainPhases, so both terms of the law take
  // part.
  p.c_p = 2.0e5f;
  for (size_t k = 1; k <= 21; ++k) {
    s.psd_size[k] = 0.01f * float(k);  // ka far below 0.3 at 1 MHz
    s.class_vfr[k] = 0.1f / 21;
  }
  s.freq_list[1] = 1;
  s.freq_index = 1;
  attenuation_sca_new(o);
  const double twoPi = 2 * 3.14159, cm = p.c_m;
  const double bm = 1 / (cm * cm * p.rho_m), bp = 1 / (double(p.c_p) * p.c_p * p.rho_p);
  // The density term: (1.5 / 6)^2 = 0.0625.
  const double g = std::pow((p.rho_p - p.rho_m) / (2.0 * p.rho_p + p.rho_m), 2);
  const double Ks =
      std::pow(twoPi, 4) * 1e12 / (4 * std::pow(cm, 4)) * 8.868 * 2 / 8 * ((1 - bp / bm) * (1 - bp / bm) / 3 + g);
  double sum = 0;
  // The loss goes with the cube of the size, so each class counts by size^3 times its volume
  // fraction.
  for (size_t k = 1; k <= 21; ++k) sum += std::pow(double(s.psd_size[k]), 3) * s.class_vfr[k];
  // att_scattering is stored multiplied by c / (2 pi 1e6 phi), so the expected value is scaled
  // alike. The comparison is a ratio because the values are very small.
  EXPECT_NEAR(s.att_scattering[1] / (Ks * sum * cm / (twoPi * 1e6 * 0.1)), 1, 1e-5);

  // No contrast: nothing scattered.
  p.rho_p = p.rho_m;
  // Both must match: equal densities clear the density term, and only then do equal speeds make
  // the compressibilities equal. The result is exactly 0.
  p.c_p = p.c_m;
  attenuation_sca_new(o);
  EXPECT_EQ(s.att_scattering[1], 0);
}

TEST_F(OverlayTest, IntrinsicLossIsTheVolumeMixOfThePhasesAndItsConcentrationTerm) {
  plainPhases(0.2f);
  p.rho_p = p.rho_m;
  p.c_p = p.c_m;
  p.att_a0_m = 0.01f;
  p.att_a1_m = 0.002f;
  p.att_a0_p = 0.1f;
  p.att_a1_p = 0.03f;
  s.freq_list[1] = 10;
  s.freq_index = 1;
  // The scale in which the loss terms are kept before the spectrum converts them back: 1.5e5 /
  // (6.283e6 * 0.2) = 0.1194.
  const double reduce = p.c_m / (2 * 3.14159e6 * 0.2);
  attenuation_intrinsic(o);
  // Each phase's loss is a1 * f + a0, weighted by volume: 0.8 * 0.03 + 0.2 * 0.4 = 0.104.
  const double mix = 0.8 * (0.002 * 10 + 0.01) + 0.2 * (0.03 * 10 + 0.1);
  EXPECT_NEAR(s.att_intrinsic[1] / reduce, mix, 1e-6);
  // Twice the concentration: the medium's share the factor adds.
  p.conc_factor = 2;
  attenuation_intrinsic(o);
  // The added part is 0.2 * 0.03 = 0.006, scaled with half the volume fraction: 0.006 * 0.2387 =
  // 0.00143 on top of 0.01241.
  EXPECT_NEAR(s.att_intrinsic[1], mix * reduce + 1 * p.c_m * 0.2 * (0.002 * 10 + 0.01) / (2 * 3.14159e6 * 0.2 / 2),
              1e-5);
  // No particles: the division by the volume fraction is reported.
  p.conc_factor = 1;
  p.vol_fraction = 0;
  op->answer(prompts::Retry);
  attenuation_intrinsic(o);
  EXPECT_EQ(boxes(), std::vector<QString>{"Analysis Error: Division by zero Sub attenuation_intrinsic"});
}

TEST_F(OverlayTest, SizeClassesOfALognormalAndItsLimits) {
  p.psd_type = 1;
  p.size_median = 1;
  p.size_width = 0.2f;
  calculation_psd_att(o);
  // The plain grid spans three widths each side of the median in log10, 10^-0.6 to 10^0.6, in 20
  // steps of 0.06.
  EXPECT_NEAR(s.grid_min, 0.251189, 1e-6);
  EXPECT_NEAR(s.grid_max, 3.981072, 1e-6);
  EXPECT_NEAR(s.log_step, 0.06, 1e-8);
  // The plain densities come rounded to six decimals, which is why they can be compared exactly.
  // Three widths out the value is 1.9947 * exp(-4.5) = 0.022159.
  EXPECT_DOUBLE_EQ(s.psd_density[1], 0.022159);
  EXPECT_DOUBLE_EQ(s.psd_density[21], 0.022159);
  EXPECT_DOUBLE_EQ(s.psd_density[2], 0.052105);
  EXPECT_DOUBLE_EQ(s.psd_density[20], 0.052105);
  EXPECT_DOUBLE_EQ(s.psd_density[11], 1.994712);
  const double sum = std::accumulate(s.psd_density.begin() + 1, s.psd_density.end(), 0.0) * s.log_step;
  EXPECT_NEAR(sum, 0.998, 1e-3);

  // A lower limit inside: the upper end widens once, the ends take the floor value.
  p.size_lo = 0.5f;
  calculation_psd_att(o);
  EXPECT_EQ(s.psd_size[1], 0.5f);
  EXPECT_NEAR(s.grid_max, 4.020883, 1e-6);
  // An end class holds a weight of 1e-4, so its density is that over the step. The step is
  // log10(4.020883 / 0.5) / 20 = 0.04527, giving 0.002209.
  EXPECT_NEAR(s.psd_density[1], 0.002209, 1e-6);
  EXPECT_EQ(s.psd_density[1], s.psd_density[21]);
  const double bounded = std::accumulate(s.psd_density.begin() + 2, s.psd_density.begin() + 21, 0.0) * s.log_step;
  EXPECT_NEAR(bounded, 1, 0.02) << "the bounded lognormal integrates to 1 between its ends";

  // Both limits inside and around the median: exactly between them, no widening.
  p.size_hi = 2;
  calculation_psd_att(o);
  EXPECT_EQ(s.psd_size[1], 0.5f);
  EXPECT_EQ(s.psd_size[21], 2.0f);

  // A limit at an end of the plain range: the bounded grid over that range.
  p.size_lo = 0.0001f;
  p.size_hi = 1000;
  calculation_psd_att(o);
  const float dmax = s.grid_max;
  // The end is read back as a float so that the limit equals it exactly: a limit on the end still
  // counts as inside, and class 21 takes the floor instead of 0.022159.
  p.size_hi = dmax;
  calculation_psd_att(o);
  EXPECT_EQ(s.grid_max, dmax);
  EXPECT_NEAR(s.psd_density[21], 1e-4 / s.log_step, 1e-12);

  // Limits outside, or on the wrong side of the median: the plain end classes.
  for (const auto& [lo, hi] : {std::pair{0.0001f, 1000.0f}, std::pair{1.5f, 1000.0f}, std::pair{0.0001f, 0.9f}}) {
    p.size_lo = lo;
    p.size_hi = hi;
    calculation_psd_att(o);
    EXPECT_DOUBLE_EQ(s.psd_density[1], 0.022159) << lo << " " << hi;
  }
}

TEST_F(OverlayTest, SizeClassesOfAMixtureConfineEachMode) {
  p.psd_type = 2;
  p.mode1_size = 0.5f;
  p.mode2_size = 3;
  p.mode1_width = p.mode2_width = 0.15f;
  p.mode2_share = 0.3f;
  p.mixture_flag = 1;
  // The limits overlap: the first mode must stay below 1.5 and the second must not reach below 1,
  // so between them both have weight.
  p.mix_size_lo = 1;
  p.mix_size_hi = 1.5f;
  calculation_psd_att(o);
  const double floor = 1e-4 / s.log_step;
  // Counted because the checks in the loop are conditional and would pass unseen if no class lay
  // beyond a limit.
  int floored1 = 0, floored2 = 0;
  for (size_t i = 2; i <= 20; ++i) {
    if (s.psd_size[i] >= p.mix_size_hi) {
      EXPECT_NEAR(s.psd_mode1[i], floor, 1e-6) << i;
      ++floored1;
    }
    if (s.psd_size[i] < p.mix_size_lo) {
      EXPECT_NEAR(s.psd_mode2[i], floor, 1e-6) << i;
      ++floored2;
    }
  }
  EXPECT_GT(floored1, 0);
  EXPECT_GT(floored2, 0);
  for (size_t i = 1; i <= 21; ++i) EXPECT_NEAR(s.psd_density[i], s.psd_mode1[i] + s.psd_mode2[i], 1e-6) << i;

  // Limits that miss the modes leave the plain two-mode grid.
  p.mix_size_hi = 0.4f;
  calculation_psd_att(o);
  for (size_t i = 1; i <= 21; ++i) EXPECT_NEAR(s.psd_density[i], s.psd_mode1[i] + s.psd_mode2[i], 2e-6) << i;
  EXPECT_GT(s.psd_mode2[21], 0.001);
}

TEST_F(OverlayTest, FrequenciesUnitsAndClassFractions) {
  const struct {
    float fmax;
    std::vector<float> list;
  } grids[] = {{100, {1.0f,  1.3f,  1.6f,  2.0f,  2.5f,  3.2f,  4.0f,  5.0f,  6.3f,  7.9f,  10.0f,
                      12.6f, 15.8f, 20.0f, 25.1f, 31.6f, 39.8f, 50.1f, 63.1f, 79.4f, 100.0f}},
               {50, {1.0f, 1.2f,  1.5f,  1.8f,  2.2f,  2.7f,  3.2f,  3.9f,  4.8f,  5.8f, 7.1f,
                     8.6f, 10.5f, 12.7f, 15.5f, 18.8f, 22.9f, 27.8f, 33.8f, 41.1f, 50.0f}}};
  for (const auto& g : grids) {
    p.f_min = 1;
    p.f_max = g.fmax;
    // Frequencies are spaced evenly in the logarithm and rounded to 0.1 MHz: 100^(1/20) = 1.259 is
    // listed as 1.3, 50^(1/20) = 1.216 as 1.2.
    calculation_frequencies(o);
    EXPECT_EQ(std::vector<float>(s.freq_list.begin() + 1, s.freq_list.end()), g.list) << g.fmax;
  }

  s.freq_list[3] = 10;
  p.c_m = 1.5e5f;
  p.vol_fraction = 0.1f;
  // Factors on a loss in dB/cm/MHz at 10 MHz: unchanged, times f for dB/cm, f / 8.686 for nepers,
  // and c / (2 pi 1e6 phi) = 0.2387.
  const double factors[] = {1, 10, 1.1513, 0.23873};
  for (int option = 0; option < 4; ++option) {
    calculation_units(o, option);
    EXPECT_NEAR(s.units_factor[3], factors[option], 1e-4) << option;
  }
  s.units_factor[3] = 5;
  calculation_units(o, -1);
  EXPECT_EQ(s.units_factor[3], 5) << "no option chosen keeps the factors";
  p.vol_fraction = 0;
  // The division fails at each of the 21 frequencies on its own, so each needs an answer.
  for (int i = 0; i < 21; ++i) op->answer(prompts::Retry);
  calculation_units(o, 3);
  EXPECT_EQ(s.units_factor[3], 5);
  EXPECT_EQ(boxes().size(), 21u);
  EXPECT_EQ(boxes().front(), "Graph Error: Division by zero Sub calculation_units");

  s.psd_density.fill(0.5);
  s.log_step = 0.1;
  p.vol_fraction = 0.2f;
  calculation_vfr(o);
  // A class takes density * step * phi = 0.5 * 0.1 * 0.2 = 0.01. The first takes half of that, the
  // last does not.
  EXPECT_FLOAT_EQ(s.class_vfr[1], 0.005f);
  for (size_t k = 2; k <= 21; ++k) EXPECT_FLOAT_EQ(s.class_vfr[k], 0.01f);
}

TEST_F(OverlayTest, TheOneSizeCellAndItsViscousPart) {
  plainPhases();
  p.mono_size = 1;
  p.f_min = p.f_max = 0;
  s.freq_list[1] = 10;
  // Limits the run to the one frequency set by hand above.
  s.freq_count = 1;
  calculation_att_spe_mono(o);
  EXPECT_NEAR(s.layer_particle, 2.8025, 1e-4);
  // With a single size the cell holds 1/phi = 10 particle volumes, so its radius is 2.8025 *
  // 2.1544 = 6.0378.
  EXPECT_NEAR(s.layer_cell, 6.0378, 1e-4);
  EXPECT_NEAR(s.layer_gap, 3.2353, 1e-4);
  // The drivers store the real part of drag_Happel's result with its sign turned; the imaginary
  // part keeps its sign.
  EXPECT_NEAR(s.mono_drag_re, -1.6674, 1e-4);
  EXPECT_NEAR(s.mono_drag_im, 1.4605, 1e-4);
  // No thermal or intrinsic terms; the long-wave scattering of a micron is tiny beside it.
  EXPECT_NEAR(s.theory_att[1], 2.609, 2e-3);

  // The worked drag itself.
  s.mono_drag_re = -1.6674f;
  s.mono_drag_im = 1.4605f;
  s.freq_index = 1;
  att_spe_monodisperse(o);
  // Turns the stored scattering back into the spectrum's unit, so that subtracting it leaves the
  // viscous part.
  const double scattering = s.att_scattering[1] * 2 * 3.14159e6 * 0.1 / p.c_m;
  EXPECT_NEAR(s.theory_att[1] - scattering, 2.609, 1e-3);

  // A zero drag and no particle share leave no viscous part.
  plainPhases();
  // Only the classes are emptied. vol_fraction stays 0.1, because the loss terms divide by it.
  s.class_vfr = {};
  s.class_drag_re = {};
  s.class_drag_im = {};
  s.psd_size.fill(1);
  att_spe_polydisperse(o);
  EXPECT_NEAR(s.theory_att[1], s.att_scattering[1] * 2 * 3.14159e6 * 0.1 / p.c_m, 1e-6);
}

}  // namespace
