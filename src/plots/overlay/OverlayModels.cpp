// The three models: the viscous part of the class drags, with the other losses for one
// dispersed phase, converted from the reduced unit to dB/cm/MHz.
#include <cmath>

#include "analysis/size/MixtureAttenuation.h"
#include "analysis/size/Polydisperse.h"
#include "analysis/size/ThermalTerm.h"
#include "plots/overlay/OverlayChecks.h"
#include "plots/overlay/OverlayTheory.h"

namespace plots {

using namespace checked;

namespace {

constexpr double kReduced = 1e6 * 2 * 3.14159;  // times phi over c_m: reduced unit to dB/cm/MHz

// Raises instead of returning a failure, so it has to be called inside a step. X and Y are the
// results; b is the ratio of suspension to particle density.
double Wavenumber(double b, double S1, double S2, double& X, double& Y) {
  if (!WavenumberSquare(b, S1, S2, X, Y)) rt::Raise(b == 2 || b == 0 ? rt::ErrDivisionByZero : rt::ErrOverflow);
  return X;
}

// The viscous part, reduced unit.
float Viscous(const OverlayInputs& p, double X, double Y) {
  // Tested first so that a zero is reported as a division by zero rather than as an overflow.
  if (p.vol_fraction == 0 || p.c_s == 0) rt::Raise(rt::ErrDivisionByZero);
  return Sng(ViscousTerm(X, Y, p.c_m, p.vol_fraction, p.c_s));
}

// With vol_fraction 0.1 and c_m 150000, a reduced loss of 0.5 becomes 2.094 dB/cm/MHz.
float ToDbPerCmMhz(const OverlayInputs& p, float reduced) {
  return Sng(Div(kReduced * p.vol_fraction * reduced, p.c_m));
}

// On false the caller must return even if the runner would continue, since freq_index is no valid
// subscript.
bool Valid(Overlay& o, PlotProcedure& proc) {
  const size_t j = size_t(o.s.freq_index);
  if (j >= 1 && j <= kTheoryPoints) return true;
  proc.step([] { rt::Raise(rt::ErrSubscript); });
  return false;
}

}  // namespace

// One phase, many sizes: the class drags are summed into S1 and S2, which give the wavenumber and
// from it the viscous loss, and the other three losses are added. The drags and class volumes must
// already be set for the current freq_index.
void att_spe_polydisperse(Overlay& o) {
  PlotProcedure proc(o.abort, "att_spe_polydisperse", "Graph Error");
  if (!Valid(o, proc)) return;
  OverlayState& s = o.s;
  const OverlayInputs& p = o.p;
  const size_t j = size_t(s.freq_index);
  float r1 = 0, r2 = 0;
  proc.step([&] { r1 = Sng(Div(p.rho_s, p.rho_p)); });
  proc.step([&] { r2 = Sng(Div(p.rho_m, p.rho_p)); });
  double S1 = 0, S2 = 0, X = 0, Y = 0;
  proc.step([&] {
    double a = 0, b = 0;
    for (size_t k = 1; k <= kTheoryPoints; ++k) {
      // Each class adds its volume divided by the complex number re - i * im, the real part going
      // to S1 and the imaginary part to S2. With r2 0.4 and the limit drag of -1.5 and 0, re is
      // 1.6 and den 2.56, so a volume of 0.01 adds 0.00625 to S1 and nothing to S2.
      const double re = 1 - double(r2) * s.class_drag_re[k], im = double(r2) * s.class_drag_im[k];
      const double den = re * re + im * im;
      a += Div(re * s.class_vfr[k], den);
      b += Div(im * s.class_vfr[k], den);
    }
    // Assigned after the loop, so a class that raises leaves both sums at zero instead of partly
    // filled.
    S1 = a;
    S2 = b;
  });
  proc.step([&] { Wavenumber(r1, S1, S2, X, Y); });
  // For other plot types the wavenumber is still computed, so its errors still show, but
  // theory_att is not written.
  if (p.plot_type != 1) return;
  float& out = s.theory_att[j];
  proc.step([&] { out = Viscous(p, X, Y); });
  if (proc.ended()) return;
  attenuation_intrinsic(o);
  proc.step([&] { out = Sng(double(out) + s.att_intrinsic[j]); });
  if (proc.ended()) return;
  attenuation_sca_new(o);
  proc.step([&] { out = Sng(double(out) + s.att_scattering[j]); });
  if (proc.ended()) return;
  attenuation_thermo(o);
  proc.step([&] { out = Sng(double(out) + s.att_thermal[j]); });
  // Converted last, because the viscous part and the three added losses are all in the reduced
  // unit.
  proc.step([&] { out = ToDbPerCmMhz(p, out); });
}

// The same model with the whole volume in one size, so S1 and S2 need no sum. It takes the drag
// from mono_drag_re and mono_drag_im, which must be set for this frequency first.
void att_spe_monodisperse(Overlay& o) {
  PlotProcedure proc(o.abort, "att_spe_monodisperse", "Graph Error");
  if (!Valid(o, proc)) return;
  OverlayState& s = o.s;
  OverlayInputs& p = o.p;
  const size_t j = size_t(s.freq_index);
  const double f = s.freq_list[j], phi = p.vol_fraction, cm = p.c_m;
  float r1 = 0, r2 = 0, S1 = 0, S2 = 0, X = 0, Y = 0;
  proc.step([&] { r1 = Sng(Div(p.rho_s, p.rho_p)); });
  proc.step([&] { r2 = Sng(Div(p.rho_m, p.rho_p)); });
  double den = 0;
  proc.step([&] {
    const double re = 1 - double(r2) * s.mono_drag_re, im = double(r2) * s.mono_drag_im;
    den = re * re + im * im;
  });
  // With r2 0.4, the limit drag -1.5 and a fraction of 0.1 this is 1.6 * 0.1 / 2.56 = 0.0625.
  proc.step([&] { S1 = Sng(Div((1 - double(r2) * s.mono_drag_re) * phi, den)); });
  proc.step([&] { S2 = Sng(Div(double(r2) * phi * s.mono_drag_im, den)); });
  proc.step([&] {
    double x = 0, y = 0;
    Wavenumber(r1, S1, S2, x, y);
    X = Sng(x);
    Y = Sng(y);
  });
  if (p.plot_type != 1) return;
  float& out = s.theory_att[j];
  proc.step([&] { out = Viscous(p, X, Y); });
  if (proc.ended()) return;
  attenuation_intrinsic(o);
  proc.step([&] { out = Sng(double(out) + s.att_intrinsic[j]); });

  // Long-wave scattering of the one size.
  float Kr = 0;
  float& scat = s.att_scattering[j];
  proc.step([&] {
    const double twoPi = 2 * 3.14159, contrast = Div(double(p.rho_p) - p.rho_m, 2.0 * p.rho_p + p.rho_m);
    // The 1e12 is what remains of MHz to the fourth power (1e24) and cubic micrometres (1e-12).
    // Densities of 2.5 and 1 give a contrast of 0.25, so the last bracket is 0.3958.
    Kr = Sng(Div(twoPi * twoPi * twoPi * twoPi * 1e12, 4 * cm * cm * cm * cm) * (contrast * contrast + 1.0 / 3));
  });
  const double d = p.mono_size;
  // The loss is per MHz, so the fourth power of frequency appears as a cube; doubling the size
  // makes it eight times larger.
  proc.step([&] { scat = Sng(double(Kr) * d * d * d * phi * f * f * f); });
  // Brought to the reduced unit so that it can be added to out; the final conversion multiplies
  // the same factor back in.
  proc.step([&] { scat = Sng(Div(cm * scat, kReduced * phi)); });
  proc.step([&] { out = Sng(double(out) + scat); });
  if (proc.ended()) return;

  // Thermal: a particle without conductivity takes the medium's, for the later curves too.
  if (p.tc_p == 0 && p.tc_m > 0) p.tc_p = p.tc_m;
  float& heat = s.att_thermal[j];
  // ValueReH reports a conductivity that is not above zero as an error, so such a record gets no
  // thermal loss instead of a box.
  if (p.tc_p > 0 && p.tc_m > 0) {
    // Must follow the replacement of tc_p above, or the prefactor would be taken from the old
    // conductivity.
    MapToEngine(o);
    const double K = ThermalPrefactor(s.v);
    if (!(p.cp_m > 0)) {
      heat = 0;
    } else {
      const float r = float(d / 2);
      const double H = ValueReH(o, r, float(f));
      // A failed ValueReH returns 0, which must not be stored as a real thermal loss once an abort
      // is requested.
      if (o.abort.requested) return;
      proc.step([&] { heat = Sng(Div(H * phi, double(r) * r)); });
      proc.step([&] { heat = Sng(Div(K * heat, f)); });
      proc.step([&] { heat = Sng(Div(cm * heat, kReduced * phi)); });
    }
  } else {
    heat = 0;
  }
  proc.step([&] { out = Sng(double(out) + heat); });
  proc.step([&] { out = ToDbPerCmMhz(p, out); });
}

// Two phases share one set of class drags, but each has its own density and class volumes. Only
// the viscous part is computed; the intrinsic, scattering and thermal losses are not added.
void att_spe_mixture(Overlay& o) {
  PlotProcedure proc(o.abort, "att_spe_mixture", "Prediction Error");
  if (!Valid(o, proc)) return;
  OverlayState& s = o.s;
  const OverlayInputs& p = o.p;
  const size_t j = size_t(s.freq_index);
  double X = 0, Y = 0;
  proc.step([&] {
    const double rho[2] = {p.rho_main, p.rho_extra};
    // The order must match rho: class_vfr1 goes with rho_main and class_vfr2 with rho_extra.
    // calculation_vfr fills both only when mixture_flag is 1.
    const float* w[2] = {s.class_vfr1.data(), s.class_vfr2.data()};
    if (!MixtureWavenumber(2, rho, w, kTheoryPoints, s.class_drag_re, s.class_drag_im, p.rho_m, p.rho_s, p.vol_fraction,
                           X, Y))
      rt::Raise(p.rho_s == 0 ? rt::ErrDivisionByZero : rt::ErrOverflow);
  });
  if (p.plot_type != 1) return;
  float& out = s.theory_att[j];
  proc.step([&] { out = Viscous(p, X, Y); });
  proc.step([&] { out = ToDbPerCmMhz(p, out); });
}

}  // namespace plots
