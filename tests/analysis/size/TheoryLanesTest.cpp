// The class drags and the thermal sum run a lane of classes at once (two; four with AVX,
// eight with AVX-512).
// exp a lane at once gives the C library's bits.
// Each lane must give the bits of the one-class statements: compared here, both widths,
// against the plain loops over the public one-class procedures, for a table of
// distributions with empty classes, classes beyond the layer limit and drags with no value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "analysis/size/FitError.h"
#include "analysis/size/LaneWidthTest.h"
#include "analysis/size/OneSizeLaneCases.h"
#include "analysis/size/Polydisperse.h"
#include "analysis/size/Round6.h"
#include "analysis/size/ShellCoefficient.h"
#include "analysis/size/SizeGrid.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ViscousDrag.h"

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Case {
  const char* name;
  float median, dev, kinematic, shell_exponent;
  int count;
  // Each class k with k % empty_every == 0 is emptied; class odd_class gets odd_diameter
  // and a fraction of 0.01: of diameter 0 it has a drag with no value, of 3e38 a layer ratio
  // beyond a single.
  int empty_every;
  int odd_class;
  float odd_diameter;
};

const Case kCases[] = {
    {"silica 0.5 micron", 0.5f, 0.2f, 0.00893f, 1, 21, 0, 0, 0},
    {"wide, small and large", 3, 0.8f, 0.00893f, 1, 21, 0, 0, 0},
    {"beyond the layer limit", 400, 0.3f, 0.001f, 1, 21, 0, 0, 0},
    {"nanometres", 0.005f, 0.3f, 0.5f, 1, 21, 0, 0, 0},
    {"empty classes", 1, 0.4f, 0.01f, 1, 21, 3, 0, 0},
    {"shell exponent 1.6", 2, 0.3f, 0.01f, 1.6f, 21, 0, 0, 0},
    {"fewer classes", 1, 0.2f, 0.01f, 1, 7, 0, 0, 0},
    {"one class", 1, 0.2f, 0.01f, 1, 1, 0, 0, 0},
    {"a drag with no value first", 1, 0.3f, 0.01f, 1, 21, 0, 1, 0},
    {"a drag with no value inside", 1, 0.3f, 0.01f, 1, 21, 4, 10, 0},
    {"a layer ratio beyond a single", 1, 0.3f, 0.01f, 1, 21, 0, 15, 3e38f},
};

struct Sample {
  MaterialVariables v;
  PsdModel psd;
  TheoryVariables t;
  std::array<float, 22> freq{};
  explicit Sample(const Case& c) {
    v.sample_temperature = 25;
    v.medium_density = 0.997f;
    v.particle_density = 2.2f;
    v.medium_sound_speed = 149670;
    v.particle_sound_speed = 596800;
    v.medium_kinematic_viscosity = c.kinematic;
    v.medium_thermal_conductivity = 6.07f;
    v.particle_thermal_conductivity = 13.8f;
    v.medium_heat_capacity = 4.18f;
    v.particle_heat_capacity = 0.74f;
    v.medium_thermal_expansion = 2.57f;
    v.particle_thermal_expansion = 0.0165f;
    v.volume_fraction = 0.05f;
    v.dispersion_density = 1.0574f;
    v.mixture_sound_speed = 150500;
    psd.class_count = 21;
    psd.trial_median = c.median;
    psd.trial_st_dev = c.dev;
    PsdLognormal(psd, v.volume_fraction, 0, 1000);
    t.shell_exponent = c.shell_exponent;
    t.shell_coefficient = ShellCoefficient(psd, t.shell_exponent, v.volume_fraction, 0);
    if (c.empty_every)
      for (int k = c.empty_every; k <= 21; k += c.empty_every) psd.class_volume_fraction[size_t(k)] = 0;
    if (c.odd_class) {
      psd.class_diameter[size_t(c.odd_class)] = c.odd_diameter;
      psd.class_volume_fraction[size_t(c.odd_class)] = 0.01f;
    }
    // A drag the evaluation before left, which a first drag with no value repeats.
    t.drag_re = 0.25;
    t.drag_im = 0.125;
  }
  Theory theory() { return Theory{v, psd, t, freq, {}}; }
};

// The last class's layer variables and drag, which the drag procedures leave behind.
void ExpectSameLeftBehind(const Sample& a, const Sample& b) {
  EXPECT_EQ(a.psd.class_index, b.psd.class_index);
  EXPECT_TRUE(SameBits(a.t.particle_layer_ratio, b.t.particle_layer_ratio));
  EXPECT_TRUE(SameBits(a.t.shell_layer_ratio, b.t.shell_layer_ratio));
  EXPECT_TRUE(SameBits(a.t.shell_layer_gap, b.t.shell_layer_gap));
  EXPECT_TRUE(SameBits(a.t.drag_re, b.t.drag_re));
  EXPECT_TRUE(SameBits(a.t.drag_im, b.t.drag_im));
}

// The class drags one class at a time, as the procedures read.
void PlainClassDrag(Theory& th, float f, int count) {
  TheoryVariables& t = th.t;
  PsdModel& m = th.psd;
  const double s = LayerScale(f, th.v.medium_kinematic_viscosity);
  for (m.class_index = 1; m.class_index <= count; ++m.class_index) {
    const size_t k = size_t(m.class_index);
    if (m.class_volume_fraction[k] == 0) {
      t.class_drag_re[k] = 0;
      t.class_drag_im[k] = 0;
      continue;
    }
    LayerParameters(m.class_diameter[k], t.shell_coefficient, t.shell_exponent, s, t);
    if (t.shell_layer_gap > kLayerLimit || t.particle_layer_ratio > kLayerLimit || t.shell_layer_ratio > kLayerLimit) {
      t.class_drag_re[k] = -1.5f;
      t.class_drag_im[k] = 0;
      continue;
    }
    ViscousDrag(t.particle_layer_ratio, t.shell_layer_ratio, t.drag_re, t.drag_im);
    theory::Store(t.class_drag_re[k], -t.drag_re);
    theory::Store(t.class_drag_im[k], t.drag_im);
  }
}

// The thermal sum before its prefactor, one class at a time.
float PlainThermalSum(const MaterialVariables& v, const PsdModel& m, float f) {
  const double qp = ThermalScale(f, v.particle_density, v.particle_heat_capacity, v.particle_thermal_conductivity);
  const double qm = ThermalScale(f, v.medium_density, v.medium_heat_capacity, v.medium_thermal_conductivity);
  const double k = double(v.medium_thermal_conductivity) / v.particle_thermal_conductivity;
  float out = 0;
  for (int c = 1; c <= 21; ++c) {
    const float r = float(m.class_diameter[size_t(c)] / 2.0);
    if (r == 0) continue;
    const double w = m.class_volume_fraction[size_t(c)];
    theory::Store(out, out + w / (double(r) * r) * DepthFunction(r * qp, r * qm, k));
  }
  return out;
}

class TheoryLanes : public onesize::LaneWidthTest {};

TEST_P(TheoryLanes, ClassDragsAreThePlainLoopsBits) {
  const float freqs[] = {0.5f, 3, 17.3f, 99, 250};
  for (const Case& c : kCases) {
    for (float f : freqs) {
      Sample fast(c), plain(c);
      Theory a = fast.theory(), b = plain.theory();
      FillClassDrag(a, f, c.count);
      PlainClassDrag(b, f, c.count);
      SCOPED_TRACE(testing::Message() << c.name << " at " << f << " MHz");
      for (int k = 1; k <= 21; ++k) {
        EXPECT_TRUE(SameBits(fast.t.class_drag_re[size_t(k)], plain.t.class_drag_re[size_t(k)])) << "class " << k;
        EXPECT_TRUE(SameBits(fast.t.class_drag_im[size_t(k)], plain.t.class_drag_im[size_t(k)])) << "class " << k;
      }
      ExpectSameLeftBehind(fast, plain);
    }
  }
}

// The fit error takes every frequency's class drags at once, a lane of them across the
// frequencies; in each frequency's turn they leave what the pass at that frequency leaves,
// the drag a failed one repeats carried from the frequency before.
TEST_P(TheoryLanes, ClassDragsOfEveryFrequencyAtOnceAreEachFrequencysBits) {
  const float freqs[] = {0.5f, 3, 17.3f, 99, 250, 2500};
  constexpr int kCount = int(std::size(freqs));
  for (const Case& c : kCases) {
    for (bool bothSigns : {false, true}) {
      Sample ahead(c), each(c);
      for (int i = 1; i <= kCount; ++i) ahead.freq[size_t(i)] = each.freq[size_t(i)] = freqs[i - 1];
      Theory a = ahead.theory(), b = each.theory();
      ClassDragSpectrum drags;
      ClassDragsAhead(a, kCount, c.count, bothSigns, drags);
      for (int i = 1; i <= kCount; ++i) {
        TakeClassDrags(a, drags, i);
        FillClassDragWithin(b, each.freq[size_t(i)], c.count, bothSigns);
        SCOPED_TRACE(testing::Message() << c.name << " at " << freqs[i - 1] << " MHz, both signs " << bothSigns);
        EXPECT_TRUE(onesize::Bits(ahead.t.class_drag_re, each.t.class_drag_re));
        EXPECT_TRUE(onesize::Bits(ahead.t.class_drag_im, each.t.class_drag_im));
        ExpectSameLeftBehind(ahead, each);
      }
    }
  }
}

TEST_P(TheoryLanes, ACaseWithNoDragValueRepeatsTheOneBefore) {
  // The guard of the table's cases: a class of diameter 0 that holds a fraction has no drag.
  Sample s(kCases[9]);
  Theory th = s.theory();
  FillClassDrag(th, 3, 21);
  EXPECT_EQ(s.t.class_drag_re[10], s.t.class_drag_re[9]);
  EXPECT_EQ(s.t.class_drag_im[10], s.t.class_drag_im[9]);
  Sample first(kCases[8]);
  Theory th1 = first.theory();
  FillClassDrag(th1, 3, 21);
  EXPECT_EQ(first.t.class_drag_re[1], -0.25f);
  EXPECT_EQ(first.t.class_drag_im[1], 0.125f);
}

TEST_P(TheoryLanes, ThermalSumIsThePlainLoopsBits) {
  // Frequencies up to where the depth function's guard takes the large classes.
  const float freqs[] = {0.5f, 3, 17.3f, 99, 250, 2500};
  for (const Case& c : kCases) {
    for (float f : freqs) {
      Sample s(c);
      s.freq[1] = f;
      s.t.freq_index = 1;
      const float plain = PlainThermalSum(s.v, s.psd, f);
      float expected = plain;
      theory::Store(expected, ThermalPrefactor(s.v) * expected / f);
      theory::Store(expected, s.v.medium_sound_speed * double(expected) / (1e6 * 2 * theory::kPi * s.v.volume_fraction));
      Theory th = s.theory();
      AttenuationViscoThermal(th);
      SCOPED_TRACE(testing::Message() << c.name << " at " << f << " MHz");
      EXPECT_TRUE(SameBits(s.t.thermal_attenuation[1], expected)) << s.t.thermal_attenuation[1] << " " << expected;
      EXPECT_EQ(s.psd.class_index, 22);
    }
  }
}

// The fit error takes every frequency's scattering and thermal term at once, the frequencies'
// single sums side by side; it leaves the bits of the plain loop, a frequency at a time, also
// where the thermal statements overflow and keep what they held, and for a bimodal grid.
TEST_P(TheoryLanes, TheFitErrorsTermsAtOnceAreTheLoopsBits) {
  struct Spectrum {
    const char* name;
    float median, dev, expansion, coefficient;
    int frequencies;
    bool bimodal;
  };
  const Spectrum spectra[] = {
      {"silica 0.5 micron", 0.5f, 0.2f, 0.0165f, 1, 18, false},
      {"large: table and large-particle scattering", 40, 0.3f, 0.0165f, 1, 21, false},
      {"the thermal term overflows", 0.5f, 0.2f, 3e19f, 1, 18, false},
      {"no scattering coefficient", 2, 0.3f, 0.0165f, 0, 18, false},
      {"two modes", 0.21f, 0.12f, 0.0165f, 1, 18, true},
      {"one frequency", 0.3f, 0.2f, 0.0165f, 1, 1, false},
  };
  for (const Spectrum& c : spectra) {
    onesize::SearchSample given, plain;
    for (onesize::SearchSample* s : {&given, &plain}) {
      s->v.particle_thermal_expansion = c.expansion;
      s->v.scatter_coefficient = c.coefficient;
      s->v.mixture_sound_speed = c.median > 10 ? 9000 : 150500;
      for (int i = 19; i <= 21; ++i) s->freq[size_t(i)] = float(std::pow(10.0, 0.5 + 1.5 * (i - 1) / 17.0));
      s->sp.freq_count = int16_t(c.frequencies);
      for (int i = 1; i <= c.frequencies; ++i) {
        s->sp.exp_attenuation[size_t(i)] = float(i);
        s->sp.exp_attenuation_sum += float(i);
      }
      s->psd.trial_median = s->psd.bimodal_size1 = c.median;
      s->psd.trial_st_dev = s->psd.bimodal_dev = c.dev;
      s->psd.bimodal_size2 = 2.1f;
      s->psd.bimodal_fraction2 = 0.3f;
    }
    Theory a = given.theory(), b = plain.theory();
    plain.psd.class_count = 21;
    if (c.bimodal) {
      FitErrorBimodal(a, given.sp, given.fit, std::nullopt, {});
      PsdBimodal(plain.psd, plain.v.volume_fraction, std::nullopt);
    } else {
      FitErrorLognormal(a, given.sp, given.fit, 0.001f, 1000);
      PsdLognormal(plain.psd, plain.v.volume_fraction, 0.001f, 1000);
    }
    plain.t.shell_coefficient = ShellCoefficient(plain.psd, plain.t.shell_exponent, plain.v.volume_fraction,
                                                 plain.t.shell_coefficient);
    SpectrumFitError(b, plain.sp, plain.fit, c.bimodal, AttenuationPolydisperse);
    // Field by field: the structures' padding is not theirs to compare.
    const TheoryVariables &x = given.t, &y = plain.t;
    EXPECT_TRUE(onesize::Bits(x.theory_attenuation, y.theory_attenuation) &&
                onesize::Bits(x.viscous_attenuation, y.viscous_attenuation) &&
                onesize::Bits(x.intrinsic_attenuation, y.intrinsic_attenuation) &&
                onesize::Bits(x.scattering_attenuation, y.scattering_attenuation) &&
                onesize::Bits(x.thermal_attenuation, y.thermal_attenuation) &&
                onesize::Bits(x.class_drag_re, y.class_drag_re) && onesize::Bits(x.class_drag_im, y.class_drag_im) &&
                onesize::Bits(x.scattering_table, y.scattering_table) && SameBits(x.drag_re, y.drag_re) &&
                SameBits(x.drag_im, y.drag_im) && SameBits(x.particle_layer_ratio, y.particle_layer_ratio) &&
                SameBits(x.shell_layer_gap, y.shell_layer_gap))
        << c.name;
    EXPECT_EQ(given.psd.class_index, plain.psd.class_index) << c.name;
    EXPECT_TRUE(SameBits(given.fit.fit_error, plain.fit.fit_error)) << c.name;
    EXPECT_GT(given.fit.fit_error, 0) << c.name;
  }
}

TEST_P(TheoryLanes, ExpIsTheLibrarysBits) {
  // The ends of the lanes' range and what lies beyond it (the library's own paths), each
  // among arguments inside so that one such lane sends the whole lane to the library.
  std::vector<double> x = {0x1p-54, -0x1p-54, std::nextafter(0x1p-54, 0.0), 0, -0.0, 511.9999999999999, 512,
                           -512, -511.9999999999999, 709.7, -745.2, 1e-300, 4.9e-324, INFINITY, -INFINITY, NAN,
                           1, -1, 0.5 * std::log(2.0) / 128, std::log(2.0) / 128, 88.7, -88.7, 500, -500};
  // Then spans where the quadrant of the table and the polynomial's last bits vary.
  uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return double(seed >> 11) * 0x1p-53;
  };
  for (int i = 0; i < 200000; ++i) x.push_back((next() * 2 - 1) * (i % 3 == 0 ? 511 : i % 3 == 1 ? 30 : 0.02));
  while (x.size() % 8) x.push_back(1);
  std::vector<double> e(x.size());
  theory::LaneExps(x.data(), e.data(), int(x.size()));
  int differ = 0;
  for (size_t i = 0; i < x.size(); ++i)
    if (!SameBits(e[i], std::exp(x[i])) && !(std::isnan(e[i]) && std::isnan(x[i])) && ++differ <= 5)
      ADD_FAILURE() << "exp(" << std::hexfloat << x[i] << ") = " << e[i] << ", the library's " << std::exp(x[i]);
  EXPECT_EQ(differ, 0);
}

// The log-normal grid takes its classes' exponentials a lane at once, in parts of 24 classes:
// each class keeps the bits of its own statements, at any class count.
TEST_P(TheoryLanes, TheLognormalGridsClassesAreTheirOwnStatementsBits) {
  for (const int count : {2, 9, 21, 25, 48, 121})
    for (const float median : {0.5f, 40.0f}) {
      PsdModel m;
      m.class_count = int16_t(count);
      m.trial_median = median;
      m.trial_st_dev = 0.3f;
      PsdLognormal(m, 0.05f, 0, 1000);
      for (int i = 2; i <= count; ++i) {
        const double L = m.class_log_diameter[size_t(i)];
        SCOPED_TRACE(testing::Message() << count << " classes about " << median << ", class " << i);
        EXPECT_TRUE(SameBits(m.class_diameter[size_t(i)], float(TenToThe(L))));
        EXPECT_TRUE(SameBits(m.class_psd[size_t(i)], float(R6(LognormalDensity(L, median, 0.3f)))));
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, TheoryLanes, ::testing::Values(2, 4, 8),
                         [](const auto& info) { return "Lanes" + std::to_string(info.param); });

}  // namespace
