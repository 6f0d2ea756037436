// The theory inside the run: the composition check compares the intrinsic term with the
// measured spectrum, and a failing statement shows the box the operator asked for.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/AnalysisFixture.h"
#include "analysis/size/RunAbort.h"

namespace {

using analysis_test::Material;
using analysis_test::Record;

// Twelve points from 2 to 80 MHz with attenuations 1..12 dB/cm/MHz (8..12 above 20 MHz).
QVariantMap Spectrum() {
  QVariantMap r{{"F_low", 2.0}, {"F_high", 80.0}, {"N_exp", 12.0}, {"V7", QVariant()}};
  for (int i = 1; i <= 12; ++i) r[QStringLiteral("A%1").arg(i)] = double(i);
  return Record(r);
}

const char* const kComposition = "Particle size can not be determined due to wrongfully specified sample composition";

class Searching : public analysis::AnalysisEngine {
 public:
  using AnalysisEngine::AnalysisEngine;
  int searches = 0;

 protected:
  void psd_search() override { ++searches; }
};

class TheoryRun : public AppTest {};

TEST_F(TheoryRun, IntrinsicAboveMeasuredAbove20MHzEndsTheRunAndTheBatch) {
  struct {
    const char* name;
    double a0, a1;
    bool stops;
  } cases[] = {
      // About 19.6 against 8..12 above 20 MHz.
      {"excess above 20 MHz", 20, 0, true},
      // 11.5 against 1 at 2 MHz, but below the measured points above 20 MHz.
      {"excess below 20 MHz only", 12, -0.25, false},
  };
  for (const auto& c : cases) {
    analysis::NullAnalysisHost host;
    host.addMaterial(Material("water", 4, 1497, 1.0, {{"Attenuation  Ao", c.a0}, {"Attenuation  A1", c.a1}}));
    host.addMaterial(Material("silica", 1, 5000, 2.2));
    host.setRecords({Spectrum(), Spectrum()});
    host.panel().setTicked("run_recordset", true);
    op->clear();
    Searching engine(host);
    engine.a_main_program();
    int shown = 0;
    for (const auto& p : op->asked()) shown += p.text.startsWith(kComposition);
    EXPECT_EQ(shown, c.stops ? 1 : 0) << c.name;
    EXPECT_EQ(engine.searches, c.stops ? 0 : 2) << c.name;
    EXPECT_EQ(int(host.calls().count("setup_form")), c.stops ? 1 : 2) << c.name;
    EXPECT_EQ(host.state().intrinsic_excess > 0, c.stops) << c.name;
  }
}

}  // namespace

namespace {

// Particles in water whose low-frequency speed is missing: the viscous statement divides by it.
class TheoryFailure : public analysis_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto& s = host.state();
    s.medium_density = 1;
    s.particle_density = 2.2f;
    s.volume_fraction = 0.1f;
    s.dispersion_density = 1.12f;
    s.medium_sound_speed = 150000;
    s.particle_sound_speed = 500000;
    s.mixture_sound_speed = 0;
    s.medium_kinematic_viscosity = 0.01f;
    s.medium_intrinsic_a0 = 1;
    s.mixture_kind = 1;
    s.frequency[1] = 10;
    s.freq_index = 1;
    s.psd.class_count = 1;
    s.psd.class_diameter[1] = 1;
    s.psd.class_volume_fraction[1] = 0.1f;
    s.psd.class_index = 1;
    s.class_drag_re[1] = 0.5f;
    s.class_drag_im[1] = 0.5f;
  }
  int boxes(const char* text) const {
    int n = 0;
    for (const auto& p : op->asked()) n += p.text == text;
    return n;
  }
};

TEST_F(TheoryFailure, AFailedViscousStatementKeepsItsValueAndTheOtherTermsStillAdd) {
  for (const bool messages : {false, true}) {
    op->clear();
    host.panel().setTicked("mnuMessages", messages);
    auto& s = host.state();
    s.theory_attenuation[1] = 5;
    analysis::AnalysisEngine engine(host);
    engine.attenuation_polydisperse();
    EXPECT_EQ(s.viscous_attenuation[1], 5) << messages;
    EXPECT_GT(s.intrinsic_attenuation[1], 0);
    EXPECT_FLOAT_EQ(s.theory_attenuation[1], 5 + s.intrinsic_attenuation[1]) << messages;
    EXPECT_EQ(boxes("attenuation_polydisperse"), messages ? 1 : 0);
    EXPECT_EQ(int(op->asked().size()), messages ? 1 : 0);

    op->clear();
    s.mono_drag_re = 0.5f;
    s.mono_drag_im = 0.5f;
    engine.attenuation_monodisperse();
    EXPECT_GE(boxes("attenuation_monodisperse"), messages ? 1 : 0);
    EXPECT_EQ(boxes("attenuation_monodisperse"), int(op->asked().size()));
  }
}

// The scattering term without a volume fraction divides by zero in its reduced unit.
TEST_F(TheoryFailure, PredictionErrorRetryGoesOnIgnoreLeavesAbortEndsTheRun) {
  auto& s = host.state();
  s.mixture_kind = 0;
  s.mixture_sound_speed = 150000;
  s.volume_fraction = 0;
  s.scatter_coefficient = 2;
  analysis::AnalysisEngine engine(host);
  const auto run = [&](int answer) {
    op->clear();
    op->answer(answer);
    s.scattering_attenuation[1] = -1;
    engine.attenuation_scattering();
    EXPECT_EQ(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].text, "Division by zero Sub attenuation_scattering");
    EXPECT_EQ(op->asked()[0].title, "Prediction Error");
    EXPECT_EQ(op->asked()[0].style, prompts::AbortRetryIgnore | prompts::Critical);
    return s.scattering_attenuation[1];
  };
  const float retried = run(prompts::Retry);
  const float ignored = run(prompts::Ignore);
  EXPECT_GT(ignored, 0);
  EXPECT_FLOAT_EQ(retried, 2 * ignored);  // Retry went on to the coefficient
  op->clear();
  op->answer(prompts::Abort);
  EXPECT_THROW(engine.attenuation_scattering(), RunAborted);
}

// The phases' factors are kept for a class set only when none of their statements fails: a
// failing one asks again at every frequency of the same classes.
TEST_F(TheoryFailure, APhaseStatementThatFailsAsksAtEveryFrequency) {
  auto& s = host.state();
  s.mixture_kind = 0;
  s.mixture_sound_speed = 150000;
  s.particle_sound_speed = 0;
  analysis::AnalysisEngine engine(host);
  std::vector<float> terms;
  for (int i = 0; i < 3; ++i) {
    op->clear();
    op->answer(prompts::Retry);
    s.scattering_attenuation[1] = -1;
    engine.attenuation_scattering();
    ASSERT_EQ(op->asked().size(), 1u) << "call " << i;
    EXPECT_EQ(op->asked()[0].text, "Division by zero Sub attenuation_scattering");
    terms.push_back(s.scattering_attenuation[1]);
  }
  EXPECT_GT(terms[0], 0);
  EXPECT_EQ(terms[1], terms[0]);
  EXPECT_EQ(terms[2], terms[0]);
  // Sound phases again: the term of the classes, without a box.
  op->clear();
  s.particle_sound_speed = 596800;
  engine.attenuation_scattering();
  EXPECT_TRUE(op->asked().empty());
  EXPECT_NE(s.scattering_attenuation[1], terms[0]);
}

TEST_F(TheoryFailure, AggregatesStandInForTheParticlesOnlyWhileTheOneSizeIsComputed) {
  auto& s = host.state();
  s.mixture_sound_speed = 150000;
  s.mixture_kind = 0;
  s.fractal_dimension = 2;
  s.primary_size = 0.5f;  // the class is 2 primaries wide
  s.medium_thermal_conductivity = 6;
  s.particle_thermal_conductivity = 0;
  analysis::AnalysisEngine engine(host);
  engine.attenuation_monodisperse();
  EXPECT_FLOAT_EQ(s.aggregate_volume_fraction, 0.2f);
  EXPECT_FLOAT_EQ(s.aggregate_density, 1.6f);
  EXPECT_FLOAT_EQ(s.volume_fraction, 0.1f);
  EXPECT_FLOAT_EQ(s.particle_density, 2.2f);
  EXPECT_FLOAT_EQ(s.dispersion_density, 1.12f);
  EXPECT_EQ(s.particle_thermal_conductivity, 6);  // taken from the medium for good
  EXPECT_TRUE(op->asked().empty());
}

}  // namespace
