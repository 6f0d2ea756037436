// The spectrum drivers: the theory's frequencies and display factors, the class fractions,
// and the loops over frequencies and classes that fill theory_att.
#include <cmath>

#include "analysis/size/ViscousDrag.h"
#include "platform/NumberForms.h"
#include "plots/overlay/OverlayChecks.h"
#include "plots/overlay/OverlayTheory.h"

namespace plots {

using namespace checked;

// Each point k is exp(ln f_min + (k - 1) * step), formatted to one decimal and read back, so later
// calculations use the rounded frequency. With f_min 1 and f_max 100 the step is 0.2303: k = 2
// gives 1.2589, stored as 1.3, and k = 11 gives 10.
void calculation_frequencies(Overlay& o) {
  PlotProcedure proc(o.abort, "calculation_frequencies", "Graph Error");
  OverlayState& s = o.s;
  const OverlayInputs& p = o.p;
  float step = 0;
  // Twenty equal steps in the logarithm, so k = 21 lands on f_max.
  proc.step([&] { step = Sng((Log(p.f_max) - Log(p.f_min)) / 20); });
  for (size_t k = 1; k <= kTheoryPoints; ++k)
    proc.step(
        [&] { s.freq_list[k] = Sng(rt::Val(rt::Format(Exp(Log(p.f_min) + double(step) * double(k - 1)), "##0.0"))); });
}

// Factors for a loss held in dB/cm/MHz; options 1 and 2 need freq_list filled first. An option
// outside 0 to 3 returns before any step and leaves the earlier factors in place.
void calculation_units(Overlay& o, int option) {
  if (option < 0 || option > 3) return;
  PlotProcedure proc(o.abort, "calculation_units", "Graph Error");
  OverlayState& s = o.s;
  const OverlayInputs& p = o.p;
  for (size_t k = 1; k <= kTheoryPoints; ++k) {
    proc.step([&] {
      switch (option) {
        case 0:
          s.units_factor[k] = 1;
          break;
        case 1:
          s.units_factor[k] = s.freq_list[k];
          break;
        case 2:
          // 8.686 is 20 / ln 10, the decibels in a neper: at 10 MHz the factor is 1.151.
          s.units_factor[k] = Sng(s.freq_list[k] / 8.686);
          break;
        default:
          // The inverse of ToDbPerCmMhz, leading back to the reduced unit. With c_m 150000 and a
          // volume fraction of 0.1 it is 0.2387; a zero fraction raises.
          s.units_factor[k] = Sng(Div(p.c_m, 2 * 3.14159 * 1e6 * p.vol_fraction));
          break;
      }
    });
  }
}

// Turns the size density into the volume fraction held by each class. It reads the current
// vol_fraction, so it must run again whenever that changes. With density 0.5, log_step 0.1 and
// vol_fraction 0.2, class 2 gets 0.01 and class 1 gets 0.005.
void calculation_vfr(Overlay& o) {
  PlotProcedure proc(o.abort, "calculation_vfr", "Graph Error");
  OverlayState& s = o.s;
  const OverlayInputs& p = o.p;
  // The first class counts half.
  proc.step([&] { s.class_vfr[1] = Sng(s.psd_density[1] * s.log_step * p.vol_fraction * 0.5); });
  for (size_t k = 2; k <= kTheoryPoints; ++k)
    proc.step([&] { s.class_vfr[k] = Sng(s.psd_density[k] * s.log_step * p.vol_fraction); });
  // Without a mixture the two per-phase arrays keep what they held; att_spe_mixture is their
  // reader.
  if (p.mixture_flag != 1) return;
  for (size_t k = 1; k <= kTheoryPoints; ++k) {
    proc.step([&] { s.class_vfr1[k] = Sng(p.vol_fraction * s.psd_mode1[k] * s.log_step); });
    proc.step([&] { s.class_vfr2[k] = Sng(p.vol_fraction * s.psd_mode2[k] * s.log_step); });
  }
}

namespace {

// The drag terms of every class at freq_index: the engine's class loop, its failures
// reported as the cell's procedures report them.
void ClassDrags(Overlay& o) {
  OverlayState& s = o.s;
  const float f = s.freq_list[size_t(s.freq_index)];
  // Written as a negation so that a NaN viscosity takes this branch too.
  if (!(o.p.nu_m > 0)) {
    // No viscous depth: every class takes the large-layer limit.
    PlotProcedure proc(o.abort, "cell_parameters", "Graph Error");
    // Raised once for the whole frequency rather than once per class; the limit values below are
    // filled in regardless.
    proc.step([&] { rt::Raise(o.p.nu_m == 0 ? rt::ErrDivisionByZero : rt::ErrInvalidCall); });
    for (size_t k = 1; k <= kTheoryPoints; ++k) {
      const bool empty = s.class_vfr[k] == 0;
      s.class_drag_re[k] = empty ? 0 : -1.5f;
      s.class_drag_im[k] = 0;
    }
    s.class_index = kTheoryPoints + 1;
    return;
  }
  // The engine works on its own copies, so the class volumes, shell factor and frequency index
  // have to be carried over before the drags are computed.
  MapToEngine(o);
  Theory th{s.v, s.psd, s.t, s.freq_list, {}};
  int failed = 0;
  FillClassDragWithin(th, f, kTheoryPoints, false, &failed);
  // The models read the overlay's fields, not the engine's, so the results are copied back even
  // when some classes failed.
  s.class_drag_re = s.t.class_drag_re;
  s.class_drag_im = s.t.class_drag_im;
  s.layer_particle = s.t.particle_layer_ratio;
  s.layer_cell = s.t.shell_layer_ratio;
  s.layer_gap = s.t.shell_layer_gap;
  s.drag_re = float(s.t.drag_re);
  s.drag_im = float(s.t.drag_im);
  s.class_index = s.psd.class_index;
  if (failed > 0) {
    PlotProcedure proc(o.abort, "drag_Happel", "Analysis Error");
    // One box for each failed class, until one of them requests an abort.
    for (int n = 0; n < failed && !o.abort.requested; ++n) proc.step([] { rt::Raise(rt::ErrOverflow); });
  }
}

}  // namespace

void calculation_att_spe(Overlay& o) {
  PlotProcedure proc(o.abort, "calculation_att_spe", "Graph Error");
  OverlayState& s = o.s;
  OverlayInputs& p = o.p;
  const bool scaled = p.conc_factor > 1;
  if (scaled) {
    // From here to the end of the loop everything works at the raised concentration: 0.05 with a
    // factor of 4 becomes 0.2, and densities of 2.5 and 1 then give rho_s = 1.3.
    proc.step([&] { p.vol_fraction = Sng(double(p.vol_fraction) * p.conc_factor); });
    proc.step([&] { p.rho_s = Sng(double(p.vol_fraction) * p.rho_p + (1 - double(p.vol_fraction)) * p.rho_m); });
    // K is the reciprocal of the volume-weighted compressibilities 1 / (rho * c * c). With
    // fraction 0.2, c_p 600000, c_m 150000 and densities 2.5 and 1, K is about 2.795e10 and c_s
    // about 146600 cm/s.
    float K = 0;
    proc.step([&] {
      K = p.vol_fraction > 0 ? Sng(1 / (Div(p.vol_fraction, double(p.c_p) * p.c_p * p.rho_p) +
                                        Div(1 - double(p.vol_fraction), double(p.c_m) * p.c_m * p.rho_m)))
                             : 0;
    });
    if (p.rho_s > 0) proc.step([&] { p.c_s = Sng(Sqrt(double(K) / p.rho_s)); });
  }
  // A lognormal has no mode fractions: with an extra phase it is still the one-phase model.
  const bool mixture = p.mixture_flag == 1 && p.psd_type != 1;
  // The order matters: the densities feed the class volumes, and those feed the shell factor that
  // ClassDrags uses.
  if (!proc.ended()) calculation_psd_att(o);
  if (!proc.ended() && !o.abort.requested) calculation_vfr(o);
  if (!proc.ended() && !o.abort.requested) cell_width(o);
  // freq_index is shared state: the drags, losses and models called below take their frequency and
  // output slot from it.
  for (s.freq_index = 1; s.freq_index <= s.freq_count && !proc.ended(); ++s.freq_index) {
    ClassDrags(o);
    if (o.abort.requested) break;
    if (!mixture) {
      att_spe_polydisperse(o);
      if (scaled) proc.step([&] { s.theory_att[size_t(s.freq_index)] /= p.conc_factor; });
    } else {
      att_spe_mixture(o);
    }
  }
  // Undone only after the loop, because every model call reads the raised fraction.
  if (scaled && !o.abort.requested) proc.step([&] { p.vol_fraction = Sng(double(p.vol_fraction) / p.conc_factor); });
}

void calculation_att_spe_mono(Overlay& o) {
  PlotProcedure proc(o.abort, "calculation_att_spe_mono", "Graph Error");
  OverlayState& s = o.s;
  const OverlayInputs& p = o.p;
  for (s.freq_index = 1; s.freq_index <= s.freq_count && !proc.ended(); ++s.freq_index) {
    const size_t j = size_t(s.freq_index);
    proc.step([&] {
      // Radius over viscous depth. The 0.1 joins 1e-4 cm per micrometre with the 1e3 that MHz
      // leaves under the root. For 1 micrometre, 10 MHz and nu_m 0.01 the result is 2.80.
      s.layer_particle = Sng((double(p.mono_size) / 2) * 0.1 * Sqrt(Div(double(s.freq_list[j]) * 3.14159, p.nu_m)));
    });
    // The cell holds one particle at the sample's concentration, so its radius grows as the cube
    // root of 1 / vol_fraction: at 0.125 it is twice the particle's. A zero fraction raises here.
    proc.step([&] { s.layer_cell = Sng(Div(s.layer_particle, std::pow(double(p.vol_fraction), 1.0 / 3))); });
    proc.step([&] { s.layer_gap = Sng(double(s.layer_cell) - s.layer_particle); });
    // Past 500 viscous depths the large-layer limit replaces drag_Happel, the same pair ClassDrags
    // uses when there is no viscous depth.
    if (s.layer_gap > 500 || s.layer_particle > 500 || s.layer_cell > 500) {
      s.mono_drag_re = -1.5f;
      s.mono_drag_im = 0;
    } else {
      drag_Happel(o);
      if (o.abort.requested) return;
      // The models form 1 - r2 * drag and expect the sign of the -1.5 limit, so the real part is
      // turned round here.
      s.mono_drag_re = -s.drag_re;
      s.mono_drag_im = s.drag_im;
    }
    att_spe_monodisperse(o);
    if (o.abort.requested) return;
  }
}

}  // namespace plots
