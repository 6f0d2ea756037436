#include "analysis/size/BestChoice.h"

#include <algorithm>
#include <cmath>

bool BimodalChosen(const SpectrumVariables& sp, const ChoiceInput& in) {
  float D = 0, B = 0, E = 0;
  const int n = std::min<int>(sp.freq_count, 21);
  for (int i = 1; i <= n; ++i) {
    const size_t k = size_t(i);
    const float apart = std::fabs(sp.theory_unimodal[k] - sp.theory_bimodal[k]);
    if (!(apart > sp.PointFlag[k])) continue;
    D += apart;
    B += std::fabs(sp.theory_bimodal[k] - sp.exp_attenuation[k]) + sp.PointFlag[k];
    E += sp.exp_attenuation[k];
  }
  if (!(E > 0)) return false;
  if (0 < in.lognormal_median && in.lognormal_median < 0.04f && in.particle_density == 2.2f && in.mixture_kind == 0)
    return false;
  if (in.dmax_box < in.bimodal_size2 || in.dmin_box > in.bimodal_size1) return false;
  // The threshold adds to the bimodal error in percent; both sides as singles.
  const float unimodalPercent = 100 * in.lognormal_fit_error;
  const float bimodalPercent = 100 * in.bimodal_fit_error + in.error_select;
  if (in.bimodal_fraction2 > 0.02f && D > B && unimodalPercent > bimodalPercent && in.mixture_kind == 0 &&
      in.fractal_particles == 0)
    return true;
  if (in.mixture_kind >= 1) return true;
  if (in.lognormal_median == 0 || in.lognormal_st_dev == 0) return true;
  return false;
}
