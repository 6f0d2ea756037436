// The drivers and models at their edges: empty classes, the layer limit, the concentration
// factor, the mixture model's one-phase case, the one size's conductivity, and an Abort.
#include <QCoreApplication>

#include "plots/overlay/OverlayFixture.h"

namespace {

using namespace plots;

class OverlayModelsTest : public OverlayTest {
 protected:
  void lognormal(float median, float width) {
    plainPhases();
    p.tc_m = 0.6f;
    p.tc_p = 1.4f;
    p.cp_m = 4.18f;
    p.cp_p = 0.74f;
    p.te_m = 2.57f;
    p.te_p = 0.015f;
    p.psd_type = 1;
    p.size_median = median;
    p.size_width = width;
    p.shell_coefficient = 1;
    p.f_min = 1;
    p.f_max = 100;
    calculation_frequencies(o);
  }
  // The dispersion of volume fraction phi, by Wood's equation.
  void dispersion(float phi) {
    p.vol_fraction = phi;
    p.rho_s = float(double(phi) * p.rho_p + (1 - double(phi)) * p.rho_m);
    const float K =
        float(1 / (phi / (double(p.c_p) * p.c_p * p.rho_p) + (1 - double(phi)) / (double(p.c_m) * p.c_m * p.rho_m)));
    p.c_s = float(std::sqrt(double(K) / p.rho_s));
  }
  std::array<float, 22> spectrum() {
    calculation_att_spe(o);
    return s.theory_att;
  }
};

TEST_F(OverlayModelsTest, EmptyClassesAndClassesBeyondTheLayerLimitTakeFixedDrags) {
  // A lower limit that leaves class 20 without weight.
  lognormal(1, 0.2f);
  p.size_lo = 0.5f;
  spectrum();
  ASSERT_EQ(s.class_vfr[20], 0);
  EXPECT_EQ(s.class_drag_re[20], 0);
  EXPECT_EQ(s.class_drag_im[20], 0);
  EXPECT_NE(s.class_drag_re[19], 0);

  // 100 micron particles at 100 MHz: far past the limit, no drag computed.
  lognormal(100, 0.1f);
  spectrum();
  EXPECT_EQ(s.class_drag_re[11], -1.5f);
  EXPECT_EQ(s.class_drag_im[11], 0);
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(OverlayModelsTest, AMediumWithoutViscosityIsReportedOnceAFrequencyAndTakesTheLayerLimit) {
  lognormal(0.4f, 0.2f);
  p.nu_m = 0;
  for (int i = 0; i < 21; ++i) op->answer(prompts::Retry);
  spectrum();
  EXPECT_EQ(boxes().size(), 21u);
  EXPECT_EQ(boxes().front(), "Graph Error: Division by zero Sub cell_parameters");
  for (size_t k = 1; k <= 21; ++k) EXPECT_EQ(s.class_drag_re[k], s.class_vfr[k] == 0 ? 0 : -1.5f) << k;
  EXPECT_GT(s.theory_att[21], 0);
}

TEST_F(OverlayModelsTest, TheConcentrationFactorScalesTheClassesAndIsRestored) {
  lognormal(0.4f, 0.2f);
  p.conc_factor = 1;
  dispersion(0.2f);
  const auto doubled = spectrum();
  lognormal(0.4f, 0.2f);
  p.conc_factor = 2;
  const float rhoS = p.rho_s;
  const auto scaled = spectrum();
  EXPECT_EQ(p.vol_fraction, 0.1f) << "restored";
  EXPECT_NE(p.rho_s, rhoS) << "the dispersion's density stays as scaled";
  for (size_t k = 1; k <= 21; ++k) EXPECT_NEAR(scaled[k], doubled[k] / 2, 1e-5 * doubled[k]) << k;

  // A mixture is not divided.
  lognormal(0.4f, 0.2f);
  p.psd_type = 2;
  p.mode1_size = 0.3f;
  p.mode2_size = 2;
  p.mode1_width = p.mode2_width = 0.15f;
  p.mode2_share = 0.3f;
  p.mixture_flag = 1;
  p.rho_main = p.rho_p;
  p.rho_extra = 1.5f;
  p.mix_size_lo = 0.0001f;
  p.mix_size_hi = 1010;
  p.conc_factor = 1;
  dispersion(0.2f);
  const auto mixDoubled = spectrum();
  p.conc_factor = 2;
  p.vol_fraction = 0.1f;
  const auto mixScaled = spectrum();
  for (size_t k = 1; k <= 21; ++k) EXPECT_NEAR(mixScaled[k], mixDoubled[k], 1e-5 * mixDoubled[k]) << k;
}

TEST_F(OverlayModelsTest, AMixtureWithoutItsExtraFractionsIsTheOnePhaseModel) {
  lognormal(0.4f, 0.2f);
  p.tc_m = p.tc_p = 0;  // no thermal term
  p.c_p = p.c_m;
  calculation_psd_att(o);
  calculation_vfr(o);
  cell_width(o);
  s.freq_index = 11;
  for (s.class_index = 1; s.class_index <= 21; ++s.class_index) {
    const size_t k = size_t(s.class_index);
    cell_parameters(o);
    drag_Happel(o);
    s.class_drag_re[k] = -s.drag_re;
    s.class_drag_im[k] = s.drag_im;
  }
  // The particles are the classes' sum.
  double sum = 0;
  for (size_t k = 1; k <= 21; ++k) sum += s.class_vfr[k];
  p.vol_fraction = float(sum);
  p.rho_s = float(sum * p.rho_p + (1 - sum) * p.rho_m);
  att_spe_polydisperse(o);
  const double convert = 2 * 3.14159e6 * p.vol_fraction / p.c_m;
  const double onePhase = s.theory_att[11] - s.att_scattering[11] * convert;

  s.class_vfr1 = s.class_vfr;
  s.class_vfr2 = {};
  p.rho_main = p.rho_p;
  att_spe_mixture(o);
  EXPECT_NEAR(s.theory_att[11], onePhase, 1e-5 * onePhase);
  // No intrinsic, scattering or thermal term in a mixture, whatever the constants.
  p.att_a0_m = 1;
  const float before = s.theory_att[11];
  att_spe_mixture(o);
  EXPECT_EQ(s.theory_att[11], before);
}

TEST_F(OverlayModelsTest, ALognormalWithAnExtraPhaseIsTheOnePhaseModel) {
  lognormal(0.4f, 0.2f);
  const auto onePhase = spectrum();
  p.mixture_flag = 1;
  p.rho_main = p.rho_p;
  p.rho_extra = 1.5f;
  p.mode2_share = 0.6f;
  EXPECT_EQ(spectrum(), onePhase) << "no mode fractions to read";
  // The bimodal curve of the same record is the mixture's: viscous only.
  p.psd_type = 2;
  p.mode1_size = 0.3f;
  p.mode2_size = 2;
  p.mode1_width = p.mode2_width = 0.15f;
  const auto mixture = spectrum();
  p.mixture_flag = 0;
  EXPECT_NE(spectrum(), mixture);
}

TEST_F(OverlayModelsTest, TheOneSizeGivesAParticleWithoutConductivityTheMediumsForLaterCurves) {
  lognormal(0.4f, 0.2f);
  p.tc_p = 0;
  p.mono_size = 0.5f;
  calculation_att_spe_mono(o);
  EXPECT_EQ(p.tc_p, p.tc_m);
  EXPECT_GT(s.att_thermal[11], 0);
  const float thermal = s.att_thermal[11];
  p.tc_p = p.tc_m;
  calculation_att_spe_mono(o);
  EXPECT_EQ(s.att_thermal[11], thermal);
  // A medium without heat capacity: no thermal term, the sum still converted.
  p.cp_m = 0;
  calculation_att_spe_mono(o);
  EXPECT_EQ(s.att_thermal[11], 0);
  EXPECT_GT(s.theory_att[11], 0);
}

TEST_F(OverlayModelsTest, APlotTypeOtherThanAttenuationLeavesTheSpectrum) {
  lognormal(0.4f, 0.2f);
  p.mono_size = 0.5f;
  s.theory_att.fill(7);
  for (const int16_t type : {0, 2}) {
    p.plot_type = type;
    calculation_att_spe(o);
    calculation_att_spe_mono(o);
    for (size_t k = 1; k <= 21; ++k) EXPECT_EQ(s.theory_att[k], 7) << type;
  }
}

TEST_F(OverlayModelsTest, AnAbortInTheTheoryEndsThePlotNotTheProgram) {
  lognormal(0.4f, 0.2f);
  p.vol_fraction = 0;  // every loss divides by it
  op->answer(prompts::Abort);
  calculation_att_spe(o);
  EXPECT_TRUE(abort.requested);
  ASSERT_EQ(op->asked().size(), 1u) << "nothing runs after the Abort";
  EXPECT_FALSE(QCoreApplication::closingDown());
  // Ignore leaves the procedure, the driver goes on.
  abort = {};
  for (int i = 0; i < 200; ++i) op->answer(prompts::Ignore);
  calculation_att_spe(o);
  EXPECT_FALSE(abort.requested);
  EXPECT_GT(op->asked().size(), 2u);
}

}  // namespace
