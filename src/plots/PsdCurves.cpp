#include "plots/PsdCurves.h"

namespace plots {

PsdArrays::PsdArrays()
    : psd_size(0, 301), psd_density(0, 301), psd_cumulative(0, 301), psd_log_size(0, 301), psd_mode1(0, 301),
      psd_mode2(0, 301) {}

double BoundedLognormal(double, double, double, double, double, double, float&) { return 0; }
void calculation_psd(PsdArrays&, const PsdDistribution&, ModelParameters&, const PsdOptions&, PlotAbort&) {}

}  // namespace plots
