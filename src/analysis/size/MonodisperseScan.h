#pragma once
// The one size whose theory fits the measured spectrum best, from a fixed logarithmic grid
// of diameters (1000, or 100 for fractal aggregates) with no iteration. The error of every
// grid diameter goes to a file; the grid stays in the model's class arrays afterwards.
#include <QString>
#include <cstdint>
#include <functional>

#include "analysis/size/FitError.h"

struct MonoScanInput {
  float size_min = 0, size_max = 0;  // the size boxes, micron
  int16_t fractal_particles = 0;
  QString path;                      // "amono.dat"; empty: not written
  std::function<void()> yield;       // one turn of the event loop
};

struct MonoScanResult {
  float mono_dmin = 0, mono_dmax = 0;
  int16_t mono_grid_count = 0;
  int16_t mono_best_index = 0;
  float mono_size = 0;
  float mono_fit_error = 0;
};

// Grid point i's sum of |theory - measured| over the kept points; theory_attenuation holds
// that diameter's spectrum.
double MonoScanSum(Theory& th, const SpectrumVariables& sp, int i);

// The same a frequency at a time, the drag and the one size's attenuation in turn; the
// lanes of MonoScanSum must leave its bits.
double MonoScanSumPlain(Theory& th, const SpectrumVariables& sp, int i);

// calculation_monodisperse: theory_attenuation holds the best diameter's spectrum and
// fit.fit_error its error; a file that cannot be opened leaves the scan itself whole.
MonoScanResult CalculationMonodisperse(Theory& th, const SpectrumVariables& sp, FitVariables& fit,
                                       const MonoScanInput& in);
