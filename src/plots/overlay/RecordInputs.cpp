/*
 * Copies a record's stored model parameters into the plain input block that the overlay theory
 * computes from. The curve's own fields, such as the plot type and the distribution, are left
 * untouched here. The return value passes on whether the theory can be computed at all.
 */
#include "plots/overlay/RecordInputs.h"

namespace plots {

bool OverlayInputsFrom(const ModelParameters& m, OverlayInputs& p) {
  if (m.f_min && m.f_max) {
    p.f_min = *m.f_min;
    p.f_max = *m.f_max;
  } else {
    p.f_min = p.f_max = 0;
  }
  p.size_lo = m.size_lo;
  p.size_hi = m.size_hi;
  p.mix_size_lo = m.mix_size_lo;
  p.mix_size_hi = m.mix_size_hi;
  p.sample_temp = m.sample_temp;
  p.rho_p = m.rho_p;
  p.c_p = m.c_p;
  p.wt_total = m.wt_total;
  p.conc_factor = m.conc_factor;
  p.tc_p = m.tc_p;
  p.tc_m = m.tc_m;
  p.cp_p = m.cp_p;
  p.cp_m = m.cp_m;
  p.te_p = m.te_p;
  p.te_m = m.te_m;
  p.att_a0_p = m.att_a0_p;
  p.att_a1_p = m.att_a1_p;
  p.att_a0_m = m.att_a0_m;
  p.att_a1_m = m.att_a1_m;
  p.rho_m = m.rho_m;
  p.nu_m = m.nu_m;
  p.c_m = m.c_m;
  p.vol_fraction = m.vol_fraction;
  p.rho_s = m.rho_s;
  p.c_s = m.c_s;
  p.mixture_flag = m.mixture_flag;
  p.rho_main = m.rho_main;
  p.rho_extra = m.rho_extra;
  p.mode2_share = m.mode2_share;
  // Returned after the copying, so p has been overwritten even when the answer is false.
  return m.theory_computable;
}

bool RecordOverlayInputs(RunPlotState& s, OverlayInputs& p, db::Connection* materials) {
  return OverlayInputsFrom(calculation_parameters(s, materials), p);
}

}  // namespace plots
