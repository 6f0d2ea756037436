#pragma once
// psd_large: the log-normal distribution of large (rank 2) and porous (rank 7) particles,
// started at two thirds of the wavelength at the attenuation peak, with the scatter
// coefficient fitted when the operator asks for it or the material has none fitted yet.
#include "analysis/size/ScatterSearch.h"

struct LargeOptions {
  bool automatic = false;             // chkScatterAdjust(0)
  bool scatterOnly = false;           // chkScatterAdjust(1): only the coefficient, for the boxes' size
  float box_median = 0, box_dev = 0;  // txtLogSize, txtLogDev
  float sound_speed = 0;              // lblSSpeedExp's leading number, m/s
};

// The start median, micron: (2/3) v / f_peak; empty when the peak frequency gives no number.
std::optional<float> LargeStartMedian(float soundSpeedMs, float peakMhz);

// From th.psd.trial_median (the median a failed start keeps) and the current coefficient.
// Leaves r (median, deviation, error), the trial on it and the coefficient.
void PsdLarge(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io, const LargeOptions& o,
              UnimodalResult& r);
