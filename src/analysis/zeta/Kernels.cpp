/*
 * Computes the complex surface conductivity term F and, from it, a complex sum over the particle
 * size classes, stored as g_poly_re and g_poly_im. GPolySurface takes the Debye parameter, kappa a
 * and Maxwell-Wagner frequency from ZetaVariables, so DoubleLayer has to fill them first. For each
 * class it forms the layer ratios, the hydrodynamic terms and F, then adds four weighted sums that
 * are combined after the loop. Complex numbers are carried as separate real and imaginary
 * variables throughout.
 */
#include "analysis/zeta/Kernels.h"

#include <cmath>

#include "analysis/size/RunAbort.h"
#include "analysis/size/TheoryNumbers.h"
#include "platform/Prompts.h"

namespace {

enum class Fault { None, Overflow, DivisionByZero };

// F's four terms; the fault a statement of it would raise.
Fault ConductivityF(double Du, double w, double er, double phi, double& re, double& im) {
  const double P1 = (1 - phi) * (1 - 2 * Du);
  const double P2 = (1 - phi) * (1 - er) * w;
  const double Q1 = 2 * ((1 + Du) + (0.5 - Du) * phi);
  const double Q2 = ((2 + er) + (1 - er) * phi) * w;
  const double den = Q1 * Q1 + Q2 * Q2;
  // The quotient (P1 + i P2) / (Q1 + i Q2), multiplied out with the conjugate of the denominator.
  // With Du = 0, w = 0 and phi = 0.1 it is 0.9 / 2.1, about 0.429.
  const double nr = P1 * Q1 + P2 * Q2, ni = P2 * Q1 - P1 * Q2;
  if (!std::isfinite(den) || !std::isfinite(nr) || !std::isfinite(ni)) return Fault::Overflow;
  if (den == 0) return Fault::DivisionByZero;
  re = nr / den;
  im = ni / den;
  if (!std::isfinite(re) || !std::isfinite(im)) return Fault::Overflow;
  return Fault::None;
}

double Report(Fault fault, const char* tag) {
  QString text = fault == Fault::Overflow ? QStringLiteral("Overflow") : QStringLiteral("Division by zero ");
  if (tag) text += QStringLiteral(" ") + QLatin1String(tag);
  const int answer = prompts::MsgBox(text, prompts::AbortRetryIgnore | prompts::Critical, "Conduct Error");
  // Only Abort leaves the run, by exception; Retry and Ignore both continue with 0 and nothing is
  // recomputed.
  if (answer == prompts::Abort) throw RunAborted{};
  return 0;  // the result is set only by the last statement
}

}  // namespace

double zeta_realFM(double Du, double w, double eps_r, double phi) {
  double re = 0, im = 0;
  const Fault fault = ConductivityF(Du, w, eps_r, phi, re, im);
  return fault == Fault::None ? re : Report(fault, nullptr);
}

double zeta_imagFM(double Du, double w, double eps_r, double phi) {
  double re = 0, im = 0;
  const Fault fault = ConductivityF(Du, w, eps_r, phi, re, im);
  return fault == Fault::None ? im : Report(fault, "Sub zeta_imagF");
}

// atan of the quotient keeps the angle within -90..90 degrees, so (-1, -1) gives 45, the same as
// (1, 1).
double PhaseOf(double re, double im) { return std::atan(im / re) * 180 / theory::kPi; }

bool GPolySurface(const MaterialVariables& v, PsdModel& m, TheoryVariables& t, ZetaVariables& z, double conductivity) {
  const double phi = v.volume_fraction, rp = v.particle_density, rm = v.medium_density;
  const double f = z.cvi_frequency_low;
  const double rs = (1 - phi) * rm + phi * rp;
  const double scale = 0.1 * std::sqrt(f * theory::kPi / v.medium_kinematic_viscosity);
  // The particle to cell radius ratio is the cube root of phi: phi = 0.125 gives 0.5, so the
  // cell's layer ratio is twice the particle's.
  const double cell = std::cbrt(phi);
  const float w = float(f / z.mw_frequency);
  const float er = float(double(v.particle_permittivity) / v.medium_permittivity);
  const double drho = rp - rm;
  double S1 = 0, S2 = 0, S3 = 0, S4 = 0;
  const bool conducting = conductivity > 0 && z.kappa_a > 0;
  // The loop index is the shared class_index, and the layer ratios and surface conduction number
  // are shared too, so they change even when the function returns false.
  for (m.class_index = 1; m.class_index <= m.class_count; ++m.class_index) {
    const size_t i = size_t(m.class_index);
    if (i > 121) return false;  // beyond the class arrays
    const double d = m.class_diameter[i];
    const double x0 = (d / 2) * scale;
    const double y0 = x0 / cell;
    // A phi of 0 is caught here, where y0 is no longer finite.
    if (!std::isfinite(x0) || !std::isfinite(y0)) return false;
    // The cap keeps exp(x) and exp(y) below within the range of a double.
    t.particle_layer_ratio = float(std::min(x0, 500.0));
    t.shell_layer_ratio = float(std::min(y0, 500.0));
    const double x = t.particle_layer_ratio, y = t.shell_layer_ratio;

    double sx, cx, sy, cy;
    theory::SinCos(x, &sx, &cx);
    theory::SinCos(y, &sy, &cy);
    const double ex = std::exp(x), emx = std::exp(-x), ey = std::exp(y), emy = std::exp(-y);
    const double x2 = x * x, y2 = y * y, y3 = y2 * y;
    const double A1 = ((x + 1) * sx - x * cx) * emx / x2, A2 = ((x + 1) * cx + x * sx) * emx / x2;
    const double B1 = ((y + 1) * sy - y * cy) * emy / y2, B2 = ((y + 1) * cy + y * sy) * emy / y2;
    const double C1 = ((x - 1) * sx + x * cx) * ex / x2, C2 = ((1 - x) * cx + x * sx) * ex / x2;
    const double D1 = ((y - 1) * sy + y * cy) * ey / y2, D2 = ((1 - y) * cy + y * sy) * ey / y2;
    // N = A D - B C in complex form, with A and C taken at the particle surface x, and B and D at
    // the cell boundary y.
    const double N1 = A1 * D1 - A2 * D2 - B1 * C1 + B2 * C2;
    const double N2 = A1 * D2 + A2 * D1 - B1 * C2 - B2 * C1;

    const double P = 1.5 * (x + 1) / y2 - (1 - y) * ((x2 + 1.5 * x) / y3 - 1 / x);
    const double Q = 1.5 * (x + 1) * (1 - y) / y3 + (x / y) * (x / y) + 1.5 * x / y2 - y / x;
    const double R = 1.5 * (x - 1) / y2 - (y + 1) * ((x2 - 1.5 * x) / y3 - 1 / x);
    const double S = 1.5 * (1 - x) * (y + 1) / y3 - (x / y) * (x / y) + 1.5 * x / y2 + y / x;

    double sd, cd;
    theory::SinCos(y - x, &sd, &cd);
    // H and K need only the exponentials of the gap y - x, one the inverse of the other.
    const double Ep = std::exp(x - y), Em = std::exp(y - x);
    const double H1 = (cd * (Ep * R - Em * P) + sd * (Ep * S + Em * Q)) / y2;
    const double H2 = (cd * (Ep * S - Em * Q) - sd * (Ep * R + Em * P)) / y2;

    const double U1 = -6 * y - 3 * y / x - 2 * x * y + 2 * x + 3;
    const double U2 = 3 * y / x - 2 * x * y - 3 / x - 3;
    const double U3 = 6 * y - 3 * y / x - 2 * x * y - 2 * x + 3;
    const double U4 = 3 * y / x - 2 * x * y + 3 / x - 3;
    const double K1 = (sd * (Ep * U4 - Em * U2) + cd * (Em * U1 + Ep * U3)) / (2 * x2 * y2);
    const double K2 = (sd * (Em * U1 - Ep * U3) + cd * (Em * U2 + Ep * U4)) / (2 * x2 * y2);

    // The number is both switch and result: 0 on entry keeps surface conduction off for every
    // class, while a positive one is replaced by the class's own. With zeta_conducting 0, d = 0.2
    // and kappa = 50 it is 1 / 5 = 0.2.
    if (conducting && z.surface_conduction_number > 0) {
      float Du = 0;
      if (!theory::Store(Du, std::exp(double(z.zeta_conducting) / 51.4) / (d * z.debye_kappa / 2))) return false;
      z.surface_conduction_number = Du;
    }
    if (i == 8) z.surface_conduction_class8 = z.surface_conduction_number;

    const double Du = z.surface_conduction_number;
    const double Fr = 1 + zeta_realFM(Du, w, er, phi);
    // The sign is reversed, so Fr + i Fi is the conjugate of 1 + F.
    const double Fi = -zeta_imagFM(Du, w, er, phi);

    // G is (drho H - 1.5 rm K) / H1, divided by the real part of H alone, which is why drho stands
    // without a factor here.
    const double Gr = drho - 1.5 * rm * K1 / H1;
    const double Gi = drho * H2 / H1 - 1.5 * rm * K2 / H1;
    const double M = Gr * Gr + Gi * Gi;
    // T2 and T1 are the real and imaginary parts of N times the conjugate of G; dividing by M
    // below completes N / G. V1 and V2 do the same for (1.5 K + H) / H1.
    const double T1 = Gr * N2 - Gi * N1, T2 = Gr * N1 + Gi * N2;
    const double V1 = Gi * (1.5 * K2 / H1 + H2 / H1) + Gr * (1.5 * K1 / H1 + 1);
    const double V2 = Gr * (1.5 * K2 / H1 + H2 / H1) - Gi * (1.5 * K1 / H1 + 1);

    const double wi = m.class_volume_fraction[i];
    const double den = (1 - phi) * x * H1 * M;
    const double s1 = wi * (T1 * Fr - Fi * T2) / den, s2 = wi * (Fi * T1 + T2 * Fr) / den;
    const double s3 = wi * V1 / M, s4 = wi * V2 / M;
    // Tested before adding, so the sums stay free of non-finite terms; one failing class ends the
    // whole calculation.
    if (!std::isfinite(s1) || !std::isfinite(s2) || !std::isfinite(s3) || !std::isfinite(s4)) return false;
    S1 += s1;
    S2 += s2;
    S3 += s3;
    S4 += s4;
  }
  const double Dr = 1 - rp * S3 / (1 - phi), Di = rp * S4 / (1 - phi);
  // The complex quotient (S1 + i S2) / (Dr + i Di).
  const double g_re = (Dr * S1 + Di * S2) / (Di * Di + Dr * Dr);
  const double g_im = (Dr * S2 - Di * S1) / (Di * Di + Dr * Dr);
  const double k = 2.25 * rs / ((1 - phi) * phi);
  float re = 0, im = 0;
  // Both parts go through locals, so g_poly_re and g_poly_im change together or not at all.
  if (!theory::Store(re, k * g_re) || !theory::Store(im, k * g_im)) return false;
  z.g_poly_re = re;
  z.g_poly_im = im;
  return true;
}
