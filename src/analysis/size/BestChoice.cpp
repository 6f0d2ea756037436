/*
 * Sums the evidence over the points where the two theories differ, then goes through the rules in
 * order until one returns. The order matters: the refusals come before the rules that force a
 * bimodal result, so a mixture can still be refused.
 */
#include "analysis/size/BestChoice.h"

#include <algorithm>
#include <array>
#include <cmath>

bool BimodalChosen(const SpectrumVariables& sp, const ChoiceInput& in) {
  // The inverse of the conversion the component tables applied.
  const double toReduced = in.volume_fraction > 0 ? double(in.medium_sound_speed) /
                                                        (2 * 3.14159 * 1e6 * double(in.volume_fraction))
                                                  : 1.0;
  const auto reduced = [&](const std::array<float, 22>& spectrum, size_t k) {
    return float(double(spectrum[k]) * toReduced);
  };
  float D = 0, B = 0, E = 0;
  const int n = std::min<int>(sp.freq_count, 21);
  for (int i = 1; i <= n; ++i) {
    const size_t k = size_t(i);
    const float unimodal = reduced(sp.theory_unimodal, k), bimodal = reduced(sp.theory_bimodal, k);
    const float measured = reduced(sp.exp_attenuation, k);
    const float apart = std::fabs(unimodal - bimodal);
    // The negated test also skips a point whose difference is not a number.
    if (!(apart > sp.PointFlag[k])) continue;
    D += apart;
    B += std::fabs(bimodal - measured) + sp.PointFlag[k];
    E += measured;
  }
  // No point counted leaves E at 0, and the unimodal result stands.
  if (!(E > 0)) return false;
  if (0 < in.lognormal_median && in.lognormal_median < 0.04f && in.particle_density == 2.2f && in.mixture_kind == 0)
    return false;
  if (in.dmax_box < in.bimodal_size2 || in.dmin_box > in.bimodal_size1) return false;
  // The threshold adds to the bimodal error in percent; both sides as singles.
  const float unimodalPercent = 100 * in.lognormal_fit_error;
  // Errors of 0.08 and 0.05 with threshold 2 compare 8 with 7, and bimodal passes; threshold 4
  // makes it 9, and it fails.
  const float bimodalPercent = 100 * in.bimodal_fit_error + in.error_select;
  if (in.bimodal_fraction2 > 0.02f && D > B && unimodalPercent > bimodalPercent && in.mixture_kind == 0 &&
      in.fractal_particles == 0)
    return true;
  if (in.mixture_kind >= 1) return true;
  if (in.lognormal_median == 0 || in.lognormal_st_dev == 0) return true;
  return false;
}
