#pragma once
// A sample of the size theory, and the one-size cases on which the spectrum a lane of
// frequencies at once must leave exactly the bits of the loop over the frequencies.
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "analysis/size/FitError.h"
#include "analysis/size/MeasuredSpectrum.h"
#include "analysis/size/Monodisperse.h"
#include "analysis/size/ShellCoefficient.h"
#include "analysis/size/SizeGrid.h"
#include "analysis/size/TheoryNumbers.h"

namespace onesize {

struct TheoryBench {
  MaterialVariables v;
  PsdModel psd;
  TheoryVariables t;
  std::array<float, 22> freq{};
  TheoryBench() {
    v.sample_temperature = 25;
    v.medium_density = 0.997f;
    v.particle_density = 2.2f;
    v.medium_sound_speed = 149670;
    v.particle_sound_speed = 596800;
    v.medium_kinematic_viscosity = 0.00893f;
    v.medium_thermal_conductivity = 6.07f;
    v.particle_thermal_conductivity = 13.8f;
    v.medium_heat_capacity = 4.18f;
    v.particle_heat_capacity = 0.74f;
    v.medium_thermal_expansion = 2.57f;
    v.particle_thermal_expansion = 0.0165f;
    v.medium_intrinsic_a1 = 0.0019f;
    v.volume_fraction = 0.05f;
    v.dispersion_density = 1.0574f;
    v.mixture_sound_speed = 150500;
    psd.class_count = 21;
    psd.trial_median = 0.5f;
    psd.trial_st_dev = 0.2f;
    PsdLognormal(psd, v.volume_fraction, 0, 1000);
    t.shell_coefficient = ShellCoefficient(psd, 1, v.volume_fraction, 0);
    for (int i = 1; i <= 18; ++i) freq[size_t(i)] = float(std::pow(10.0, 0.5 + 1.5 * (i - 1) / 17.0));
  }
  Theory theory() { return Theory{v, psd, t, freq, {}}; }
};

// A theory sample with the measured spectrum and the fit a search works on.
struct SearchSample : TheoryBench {
  SpectrumVariables sp;
  FitVariables fit;
};

template <class T>
bool Bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Two searches left the same size model, theory and fit, bit for bit.
inline bool SameSearchState(const SearchSample& a, const SearchSample& b) {
  return Bits(a.psd, b.psd) && Bits(a.t, b.t) && Bits(a.fit, b.fit);
}

// The extra dispersed phase the bimodal cases mix in: a dense oxide.
inline void SetExtraPhase(MaterialVariables& v) {
  v.extra_density = 3.9f;
  v.extra_sound_speed = 1.1e6f;
  v.extra_heat_capacity = 0.78f;
  v.extra_thermal_conductivity = 0.3f;
  v.extra_thermal_expansion = 0.002f;
}

// The one size's spectrum a lane of frequencies at once must leave the bits the loop over
// the frequencies leaves: samples that take every branch, checked at two lanes and at four
// where the machine has them (the benchmark checks them again before it times).
struct OneSizeCase {
  const char* name;
  float diameter, kinematic, conductivity, scatter_speed;
  int16_t kind;
  int count;
  float particle_density = 2.2f;
  float medium_a1 = 0.0019f;
  float shell_exponent = 1;
};

inline const OneSizeCase kOneSizeCases[] = {
    {"the bench's sample", 0, 0.00893f, 13.8f, 150500, 0, 18},
    {"large: table and large-particle scattering", 120, 0.00893f, 13.8f, 150500, 0, 18},
    {"beyond the layer limit at the top", 900, 0.0005f, 13.8f, 150500, 0, 18},
    {"no thermal term", 2, 0.00893f, -1, 150500, 0, 18},
    {"a particle conductivity of 0", 2, 0.00893f, 0, 150500, 0, 18},
    {"two dispersed phases", 5, 0.00893f, 13.8f, 150500, 1, 18},
    {"three frequencies", 0.2f, 0.00893f, 13.8f, 150500, 0, 3},
    {"shell exponent 1.6", 3, 0.00893f, 13.8f, 150500, 0, 18, 2.2f, 0.0019f, 1.6f},
    {"ka on the table from 0.3", 30, 0.01f, 13.8f, 9000, 0, 21},
    {"statements that fail: a particle density of 0", 2, 0.00893f, 13.8f, 150500, 0, 18, 0},
    {"and an intrinsic law beyond a single", 2, 0.00893f, 13.8f, 150500, 0, 18, 0, 3e38f},
};

template <class T>
inline bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

inline void Apply(const OneSizeCase& c, TheoryBench& b) {
  b.v.medium_kinematic_viscosity = c.kinematic;
  b.v.particle_thermal_conductivity = c.conductivity;
  b.v.mixture_sound_speed = c.scatter_speed;
  b.v.mixture_kind = c.kind;
  b.v.particle_density = c.particle_density;
  b.v.medium_intrinsic_a1 = c.medium_a1;
  // What a failed statement keeps is what the arrays held before.
  b.t.theory_attenuation.fill(0.5f);
  b.t.intrinsic_attenuation.fill(0.25f);
  b.t.shell_exponent = c.shell_exponent;
  b.psd.class_index = 11;
  if (c.diameter > 0) b.psd.class_diameter[11] = c.diameter;
  for (int i = 19; i <= 21; ++i) b.freq[size_t(i)] = float(std::pow(10.0, 0.5 + 1.5 * (i - 1) / 17.0));
}

inline bool SameState(const TheoryBench& plain, const TheoryBench& lanes) {
  const TheoryVariables &p = plain.t, &q = lanes.t;
  return Same(p.freq_index, q.freq_index) && Same(p.theory_attenuation, q.theory_attenuation) &&
         Same(p.viscous_attenuation, q.viscous_attenuation) && Same(p.intrinsic_attenuation, q.intrinsic_attenuation) &&
         Same(p.scattering_attenuation, q.scattering_attenuation) &&
         Same(p.thermal_attenuation, q.thermal_attenuation) && Same(p.particle_layer_ratio, q.particle_layer_ratio) &&
         Same(p.shell_layer_ratio, q.shell_layer_ratio) && Same(p.shell_layer_gap, q.shell_layer_gap) &&
         Same(p.drag_re, q.drag_re) && Same(p.drag_im, q.drag_im) && Same(p.mono_drag_re, q.mono_drag_re) &&
         Same(p.mono_drag_im, q.mono_drag_im) && Same(p.scattering_table, q.scattering_table) &&
         Same(p.aggregate_density, q.aggregate_density) &&
         Same(p.aggregate_volume_fraction, q.aggregate_volume_fraction) &&
         Same(plain.v.particle_thermal_conductivity, lanes.v.particle_thermal_conductivity) &&
         Same(plain.v.volume_fraction, lanes.v.volume_fraction) &&
         Same(plain.v.particle_density, lanes.v.particle_density) &&
         Same(plain.v.dispersion_density, lanes.v.dispersion_density) &&
         Same(plain.psd.class_index, lanes.psd.class_index);
}

inline std::string OneSizeDifference(const OneSizeCase& c, int width) {
  TheoryBench plain, lanes;
  Apply(c, plain);
  Apply(c, lanes);
  Theory a = plain.theory(), z = lanes.theory();
  for (plain.t.freq_index = 1; plain.t.freq_index <= c.count; ++plain.t.freq_index) {
    MonoDrag(a, plain.freq[size_t(plain.t.freq_index)]);
    AttenuationMonodisperse(a);
  }
  const int kept = theory::LaneWidth();
  theory::LaneWidth() = width;
  MonodisperseSpectrum(z, c.count);
  theory::LaneWidth() = kept;
  if (!SameState(plain, lanes)) return std::string(c.name) + ", " + std::to_string(width) + " lanes";
  return {};
}

}  // namespace onesize
