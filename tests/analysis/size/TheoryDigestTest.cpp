// The size theory's bits on a table of samples: every term of every frequency, the class
// drags, the layer variables and the fitting error of a search's worth of evaluations, and
// the results of whole searches, folded into one digest a sample. A change to the theory's
// arithmetic that moves any bit shows here, whatever the lane width.
// The digests hold for the C library's exp, log and pow as they round on this processor:
// with fused multiply-adds or without (each recorded), or the test says it cannot tell.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "analysis/size/FitError.h"
#include "analysis/size/LaneWidthTest.h"
#include "analysis/size/MixtureAttenuation.h"
#include "analysis/size/Monodisperse.h"
#include "analysis/size/MonodisperseScan.h"
#include "analysis/size/OneSizeLaneCases.h"
#include "analysis/size/SoundSpeed.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/UnimodalSearch.h"

namespace {

using onesize::TheoryBench;

struct Digest {
  uint64_t h = 1469598103934665603ull;
  template <class T>
  void add(const T& value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  }
};

void AddTheory(Digest& d, const TheoryBench& b) {
  const TheoryVariables& t = b.t;
  d.add(t.theory_attenuation);
  d.add(t.viscous_attenuation);
  d.add(t.intrinsic_attenuation);
  d.add(t.scattering_attenuation);
  d.add(t.thermal_attenuation);
  d.add(t.theory_sound_speed);
  d.add(t.class_drag_re);
  d.add(t.class_drag_im);
  d.add(t.particle_layer_ratio);
  d.add(t.shell_layer_ratio);
  d.add(t.shell_layer_gap);
  d.add(t.drag_re);
  d.add(t.drag_im);
  d.add(t.mono_drag_re);
  d.add(t.mono_drag_im);
  d.add(t.scattering_table);
  d.add(b.psd.class_index);
}

struct Case {
  const char* name;
  float kinematic;             // medium viscosity, cm2/s
  float particleConductivity;  // 0 or below: no thermal term
  float shellExponent;
  float scatterSpeed;          // the mixture's speed the scattering's wavelength takes
  float particleDensity;
  int16_t mixtureKind;
  int frequencies;
  float median, dev;           // of the measured spectrum; the trials walk around it
  float size2, share;          // a second mode, 0: one mode
};

const Case kCases[] = {
    {"silica 0.5 micron, thermal on", 0.00893f, 13.8f, 1, 150500, 2.2f, 0, 18, 0.5f, 0.2f, 0, 0},
    {"no thermal term", 0.00893f, 0, 1, 150500, 2.2f, 0, 18, 0.5f, 0.2f, 0, 0},
    {"shell exponent 1.6", 0.00893f, 13.8f, 1.6f, 150500, 2.2f, 0, 18, 2, 0.3f, 0, 0},
    {"large: table and large-particle scattering", 0.00893f, 13.8f, 1, 9000, 2.2f, 0, 21, 40, 0.3f, 0, 0},
    {"beyond the layer limit", 0.0005f, 13.8f, 1, 150500, 2.2f, 0, 18, 300, 0.3f, 0, 0},
    {"nanometres", 0.5f, 13.8f, 1, 150500, 2.2f, 0, 18, 0.01f, 0.3f, 0, 0},
    {"a wide distribution", 0.00893f, 13.8f, 1, 150500, 3.9f, 0, 18, 3, 0.8f, 0, 0},
    {"two modes", 0.00893f, 13.8f, 1, 150500, 2.2f, 0, 18, 0.21f, 0.12f, 2.1f, 0.3f},
    {"two modes, shell exponent 1.6", 0.00893f, 13.8f, 1.6f, 150500, 2.2f, 0, 18, 0.3f, 0.1f, 3, 0.4f},
    {"an extra dispersed phase", 0.00893f, 13.8f, 1, 150500, 2.2f, 1, 18, 0.3f, 0.1f, 3, 0.4f},
    {"three materials", 0.00893f, 13.8f, 1, 150500, 2.2f, 2, 18, 0.3f, 0.1f, 3, 0.4f},
    {"three frequencies", 0.00893f, 13.8f, 1, 150500, 2.2f, 0, 3, 0.2f, 0.2f, 0, 0},
};

using Sample = onesize::SearchSample;

std::unique_ptr<Sample> MakeSample(const Case& c) {
  auto s = std::make_unique<Sample>();
  s->v.medium_kinematic_viscosity = c.kinematic;
  s->v.particle_thermal_conductivity = c.particleConductivity;
  s->v.mixture_sound_speed = c.scatterSpeed;
  s->v.particle_density = c.particleDensity;
  s->v.particle1_density = c.particleDensity;
  s->v.mixture_kind = c.mixtureKind;
  onesize::SetExtraPhase(s->v);
  s->t.shell_exponent = c.shellExponent;
  for (int i = 19; i <= 21; ++i) s->freq[size_t(i)] = float(std::pow(10.0, 0.5 + 1.5 * (i - 1) / 17.0));
  s->sp.freq_count = int16_t(c.frequencies);
  for (int i = 1; i <= c.frequencies; ++i) s->sp.frequency[size_t(i)] = s->freq[size_t(i)];
  return s;
}

bool Bimodal(const Case& c) { return c.size2 > 0; }

float Evaluate(const Case& c, Sample& s, float median, float dev) {
  Theory th = s.theory();
  if (Bimodal(c)) {
    s.psd.bimodal_size1 = median;
    s.psd.bimodal_size2 = c.size2;
    s.psd.bimodal_fraction2 = c.share;
    s.psd.bimodal_dev = dev;
    return FitErrorBimodal(th, s.sp, s.fit, std::nullopt, AttenuationBimodalMixture);
  }
  s.psd.trial_median = median;
  s.psd.trial_st_dev = dev;
  return FitErrorLognormal(th, s.sp, s.fit, 0.001f, 1000);
}

// The sample's measured spectrum is its own theory at (median, dev); the trials then walk
// a grid around it, revisiting points as a search does, with the one size and the phase
// speed between them.
uint64_t CaseDigest(const Case& c) {
  std::unique_ptr<Sample> s = MakeSample(c);
  Evaluate(c, *s, c.median, c.dev);
  for (int i = 1; i <= c.frequencies; ++i) {
    s->sp.exp_attenuation[size_t(i)] = s->t.theory_attenuation[size_t(i)] * (1 + 0.01f * float(i % 3));
    s->sp.exp_attenuation_sum += s->sp.exp_attenuation[size_t(i)];
  }
  Digest d;
  const float steps[] = {1, 1.1f, 0.9f, 1, 1.3f, 0.7f, 1.1f};
  for (float a : steps)
    for (float b : steps) {
      d.add(Evaluate(c, *s, c.median * a, c.dev * b));
      AddTheory(d, *s);
    }
  Theory th = s->theory();
  CalculationSoundSpeed(th, c.frequencies);
  AddTheory(d, *s);
  if (!Bimodal(c) && c.mixtureKind == 0) {
    s->psd.class_index = 11;
    s->psd.class_diameter[11] = c.median;
    MonodisperseSpectrum(th, c.frequencies);
    AddTheory(d, *s);
    const MonoScanResult scan = CalculationMonodisperse(th, s->sp, s->fit, {0.001f, 1000});
    d.add(scan);
    AddTheory(d, *s);
    s->psd.trial_median = c.median * 1.5f;
    s->psd.trial_st_dev = c.dev;
    const UnimodalResult r = PsdLogSearch(th, s->sp, s->fit, {0.001f, 1000}, {});
    d.add(r.lognormal_median);
    d.add(r.lognormal_st_dev);
    d.add(r.lognormal_fit_error);
    d.add(s->fit.fit_evaluations);
    AddTheory(d, *s);
  }
  return d.h;
}

class TheoryDigest : public onesize::LaneWidthTest {};

// Recorded with the library rounding its exp with fused multiply-adds and without; the
// two differ only where the nanometre drags keep the last bits of an exponential.
struct Recorded {
  uint64_t fused, rounded;
};
constexpr Recorded kDigests[] = {
    {0x080b1f9b665135dcull, 0x080b1f9b665135dcull},  // silica 0.5 micron, thermal on
    {0xf50fa348fe90a9b8ull, 0xf50fa348fe90a9b8ull},  // no thermal term
    {0x89e8ac5ad1135de8ull, 0x89e8ac5ad1135de8ull},  // shell exponent 1.6
    {0x3cf1bcbda6e3b04full, 0x3cf1bcbda6e3b04full},  // large: table and large-particle scattering
    {0xcac3548813bd28b4ull, 0xcac3548813bd28b4ull},  // beyond the layer limit
    {0x54d0ddffe313fcf2ull, 0x03c6c8324ffac8d2ull},  // nanometres
    {0x8e085d432675d985ull, 0x8e085d432675d985ull},  // a wide distribution
    {0x5602c1ff0ec0bf16ull, 0x5602c1ff0ec0bf16ull},  // two modes
    {0x956cd9ae9604f096ull, 0x956cd9ae9604f096ull},  // two modes, shell exponent 1.6
    {0x3a2ec397c674d3e5ull, 0x3a2ec397c674d3e5ull},  // an extra dispersed phase
    {0xbf84c31fe64c6a51ull, 0xbf84c31fe64c6a51ull},  // three materials
    {0xc11fe9fa4bf28b72ull, 0xc11fe9fa4bf28b72ull},  // three frequencies
};
static_assert(std::size(kDigests) == std::size(kCases));

TEST_P(TheoryDigest, EverySampleKeepsItsBits) {
  const theory::ExpForm form = theory::LaneExpForm();
  if (form == theory::ExpForm::Library) GTEST_SKIP() << "the C library's exp is neither form recorded";
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const uint64_t expected = form == theory::ExpForm::Fused ? kDigests[i].fused : kDigests[i].rounded;
    EXPECT_EQ(CaseDigest(kCases[i]), expected) << kCases[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, TheoryDigest, ::testing::Values(2, 4, 8),
                         [](const auto& info) { return "Lanes" + std::to_string(info.param); });

}  // namespace
