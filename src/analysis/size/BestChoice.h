#pragma once
// Unimodal or bimodal: the simpler unimodal result stands unless the two theories differ
// beyond the points' uncertainties, the bimodal theory explains that difference, its fit
// beats the unimodal one by more than the operator's threshold and mode 2 holds more than
// 2 % of the volume. Some materials and mixtures force the choice.
#include "analysis/size/MeasuredSpectrum.h"

struct ChoiceInput {
  float error_select = 0;  // the threshold, percent
  float dmin_box = 0, dmax_box = 0;  // the size bounds, micron
  float lognormal_median = 0, lognormal_st_dev = 0, lognormal_fit_error = 0;
  float bimodal_size1 = 0, bimodal_size2 = 0, bimodal_fraction2 = 0, bimodal_fit_error = 0;
  float particle_density = 0;
  int mixture_kind = 0;
  int fractal_particles = 0;
  // The spectra stand in dB/cm/MHz by now, the uncertainties still in the reduced unit the
  // reader gave them; with a volume fraction above 0 the spectra are taken back into it.
  float medium_sound_speed = 0;  // cm/s
  float volume_fraction = 0;
};

// The first rule that applies, before the triple-mixture box has its say. The spectra and
// the uncertainties (PointFlag) are read at points 1..freq_count.
bool BimodalChosen(const SpectrumVariables& sp, const ChoiceInput& in);
