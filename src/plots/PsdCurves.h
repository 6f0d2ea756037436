#pragma once
// The density and cumulative curves of a record's stored size distribution on a logarithmic
// grid of diameters, shaped by the window's basis, tail cut, linear axis and histogram.
// Diameters in micrometres, widths in decades, densities in fractions per decade.
#include <QString>
#include <cstdint>

#include "platform/Array.h"
#include "plots/PlotErrors.h"
#include "plots/overlay/ModelParameters.h"

namespace plots {

// The window's size grid arrays, 0..301, shared with the theory's size classes: each call of
// either overwrites them; elements above psd_points are left as they were.
struct PsdArrays {
  PsdArrays();
  int16_t psd_points = 0;
  rt::Array<float> psd_size;
  rt::Array<double> psd_density, psd_cumulative;
  rt::Array<double> psd_log_size, psd_mode1, psd_mode2;
  double log_step = 0;
  float grid_min = 0, grid_max = 0;
  float size_jacobian = 0;
};

// The distribution a curve is drawn of. psd_type: 1 lognormal, 2 bimodal, 3 mode 1 alone,
// 4 mode 2 alone.
struct PsdDistribution {
  int16_t psd_type = 1;
  float size_median = 0, size_width = 0;
  float mode1_size = 0, mode2_size = 0;
  float mode1_width = 0, mode2_width = 0;
  float mode2_share = 0;
};

// The positions of the "PSD Basis" group.
enum PsdBasis { kBasisWeight = 0, kBasisNumber = 1, kBasisVolume = 2, kBasisArea = 3 };

// What the curve reads of the window: chkOption, txtCutTail, optLinear, chkHistogram,
// txtNopoints (nm) and chkBin.
struct PsdOptions {
  int basis = kBasisWeight;
  QString cutTail = QStringLiteral("0.001");
  bool linear = false;
  bool histogram = false;
  QString binWidth = QStringLiteral("10");
  bool perBin = false;
};

// The bounded lognormal B(d; a, b, m, s, w) with a < d < b, rounded to six decimals; the
// factor J of the point is stored in `size_jacobian`. Faults (a width or median of 0, a
// median below 0, d on an end) raise.
double BoundedLognormal(double d, double a, double b, double m, double s, double w, float& size_jacobian);

// One curve into `psd`: points 1..psd_points of psd_size, psd_density, psd_cumulative. A
// limit replaced for lying on the wrong side of the median stays replaced in `limits` for
// the rest of the record. Faults go to the runner "calculation_psd" under "Graph Error".
void calculation_psd(PsdArrays& psd, const PsdDistribution& dist, ModelParameters& limits, const PsdOptions& options,
                     PlotAbort& abort);

}  // namespace plots
