#pragma once
// What the electroacoustic analysis reads from the record and hands back to the run.
#include <array>
#include <cstdint>

struct ZetaVariables {
  // The electroacoustic experiment of the record.
  float cvi_k17_x100 = 0;      // 0: one-phase layout
  int16_t cvi_phase_count = 1;
  float cvi_magnitude = 0;
  float cvi_phase = 0, cvi_phase2 = 0;  // degrees
  float cvi_frequency_low = 0, cvi_frequency_high = 0;  // MHz
  int16_t cvi_frequency_count = 0;
  std::array<float, 22> cvi_frequency_list{};
  // The record's given zeta potential (mV), median size (micron) and standard deviation for
  // the volume fraction from the electroacoustic current, as absolute values.
  float record_v15_abs = 0;
  float record_v16_abs = 0;
  float record_v17_abs = 0;

  // The double layer from the conductivity.
  double conductivity = 0;  // S/m
  float ion_diffusivity = 0;  // m2/s
  double debye_kappa = 0;   // 1/micron
  double kappa_a = 0;
  float mw_frequency = 0;   // MHz
  float henry_factor = 1;

  // The kernel's inputs and outputs at the CVI frequency.
  float zeta_conducting = 0;  // mV, the trial zeta of the kernel
  float surface_conduction_number = 0;
  float surface_conduction_class8 = 0;
  float g_poly_re = 0, g_poly_im = 0;

  float zeta_classic = 0, phase_classic = 0;

  // 1 when the zeta search asks to be run once more.
  int16_t zeta_second_pass = 0;
  float ZetaValue = 0;
};
