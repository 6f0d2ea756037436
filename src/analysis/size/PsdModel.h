#pragma once
// The size distribution the theory works on: a grid of classes equally spaced in log10
// diameter, its densities and class volume fractions, and the parameters of the unimodal,
// bimodal and triple-mixture distributions. Diameters in micron, deviations in decades.
// The volume fraction itself stands with the material values, which set it.
#include <array>
#include <cstdint>

struct PsdModel {
  int16_t class_count = 0;
  std::array<float, 1001> class_diameter{};
  std::array<float, 1001> class_log_diameter{};
  float grid_dmin = 0;
  float grid_dmax = 0;
  std::array<float, 122> class_psd{};
  std::array<float, 122> class_volume_fraction{};
  int16_t psd_bounded = 0;
  int16_t class_index = 0;

  float trial_median = 0;
  float trial_st_dev = 0;

  float bimodal_size1 = 0;
  float bimodal_size2 = 0;
  float bimodal_dev = 0;
  // Share of mode 2 in the dispersed volume; with an extra dispersed phase, its share.
  float bimodal_fraction2 = 0;
  std::array<float, 122> mode1_psd{};
  std::array<float, 122> mode2_psd{};
  std::array<float, 122> mode1_class_fraction{};
  std::array<float, 122> mode2_class_fraction{};
  float bimodal_log_step = 0;

  // Triple mixture: mode 1 holds 1 - mode2_share - mode3_share.
  float mode1_size = 0, mode2_size = 0, mode3_size = 0;
  float mode1_dev = 0, mode2_dev = 0, mode3_dev = 0;
  float mode2_share = 0, mode3_share = 0;
  float mode1_dmin = 0, mode1_dmax = 0, mode2_dmin = 0, mode2_dmax = 0, mode3_dmin = 0, mode3_dmax = 0;
  std::array<float, 22> mode3_psd{};
  std::array<float, 22> mode3_class_fraction{};
  // The material of mode 3: both phases' share not free, with the extra phase's speed.
  float mode3_material_density = 0;  // g/cc
  float mode3_sound_speed = 0;       // cm/s
};
