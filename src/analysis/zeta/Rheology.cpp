/*
 * Turns an attenuation spectrum and a sound speed into viscosities, moduli and a Newtonian or
 * non-Newtonian verdict, then lays the results out for display, saving and a report. Fit does the
 * work in a fixed order: the cubic and the straight line, the liquid's density and viscosity, the
 * viscosity spectrum, the test, the captions and finally the coefficients kept for saving. Later
 * steps read what earlier ones left in the shared MaterialVariables and RheologyVariables, so a
 * failed step passes an older value on. FillReportColumns and Curves::series read the results and
 * must run after Fit.
 */
#include "analysis/zeta/Rheology.h"

#include <cmath>

#include "analysis/materials/MaterialLaw.h"
#include "analysis/size/RunAbort.h"
#include "core/LsqFit.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace rheology {

using materials::Divide;
using materials::Single;

namespace {

bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

// Raises before the caller's assignment takes place, so an infinite or NaN result never replaces
// the value already held.
double Checked(double v) {
  if (!std::isfinite(v)) rt::Raise(rt::ErrOverflow);
  return v;
}

}  // namespace

int16_t PlotMode(bool newtonianTest, bool rheologyUnits) { return newtonianTest ? 1 : rheologyUnits ? 2 : 0; }

// The loop does not stop at the first hit, so with ascending frequencies the last one below the
// limit wins: 3, 6, 11, 12 and 20 MHz give 3, since 12 itself does not count.
int16_t NewtonianStart(const std::array<float, 22>& f, int16_t N) {
  // Without a frequency below 12 MHz the whole spectrum is the fit range.
  int16_t k = 1;
  for (int16_t i = 1; i <= N; ++i)
    if (f.at(size_t(i)) < 12) k = i;
  return k;
}

// The highest frequency enters twice, here and in the ratio f_N / f_i, so the result scales with
// f_N squared over f_i. At i = N the ratio is 1; at 10 MHz in a spectrum ending at 100 it is 10.
// 8.686 converts decibels to nepers.
double LongitudinalViscosity(double v, double f_i, double f_N, double c, double rho) {
  double L = v * (f_N / 8.686) * c / (1e6 * 3.14159 * 2 * 3.14159);
  L = L / 1e5 * rho;
  L = c * c * L;
  L = L * Divide(f_N, f_i);
  return Checked(L);
}

// The first term is the longitudinal viscosity at the highest frequency, from which four thirds of
// the shear viscosity is taken. No frequency appears because at 100 MHz its factor cancels against
// the conversion from 1/cm to 1/m. The term matches LongitudinalViscosity at i = N = 100 MHz,
// apart from the rounding of the constants.
double BulkViscosity(double a_N, double rho, double c, double eta_s) {
  return Checked(1000 * (2 * a_N * rho * c * c * c) / (1e12 * 4 * 3.14 * 3.14 * 8.69) - 4.0 / 3.0 * eta_s);
}

// A plain proportion: an attenuation of about 0.1047 gives 0.89, and twice that attenuation gives
// twice the viscosity.
double ViscosityEstimate(double a_N) { return a_N * 0.89 * 12.43 / (0.186 * 7); }

double LossModulus(double v, double c, double rho, bool measured) {
  // Here 100 converts 1/cm to 1/m and is not a frequency; v is already per MHz, so no frequency is
  // needed. The 1e5 below sets the unit of the result.
  const double x = v * (100 / 8.686) * c / (1e6 * 3.14159);
  const double y = measured ? x : v;
  const double d = 1 + y * y / 4;
  return Checked(Divide(x / 1e5 * rho * c * c, d * d));
}

int16_t PointsBeyond(const std::array<double, 22>& eta, const std::array<float, 22>& eta_newt, float P, int16_t k,
                     int16_t N) {
  int16_t m = 0;
  for (int16_t i = k; i <= N; ++i) {
    const double e = eta.at(size_t(i));
    // Points with a zero or negative viscosity are not counted, and the distance must exceed P:
    // with a mean of 2.0 and P = 0.5, 2.4 is within and 2.6 is beyond.
    if (e > 0 && std::fabs(double(eta_newt.at(size_t(i))) - e) > P) ++m;
  }
  return m;
}

std::vector<double> Curves::series(int set, int16_t mode, const RheologyVariables& r, const Input& in) const {
  std::vector<double> y;
  // The first element returned belongs to plotStart, not to index 1, so the caller must offset the
  // frequencies in the same way.
  for (int i = plotStart; i <= in.freq_count; ++i) {
    const size_t u = size_t(i);
    switch (set) {
      case 1: y.push_back(mode == 0 ? double(in.exp_attenuation.at(u)) : r.longitudinal_viscosity.at(u)); break;
      case 2: y.push_back(mode == 0 ? a_newt.at(u) : eta_newt.at(u)); break;
      default: y.push_back(mode == 0 ? a_fit.at(u) : eta_fit.at(u)); break;
    }
  }
  return y;
}

void Fit(const Input& in, MaterialVariables& m, RheologyVariables& r, Captions& shown, Curves& curves) {
  const int16_t N = in.freq_count;
  const auto f = [&](int i) { return double(in.frequency.at(size_t(i))); };
  const auto a = [&](int i) { return double(in.exp_attenuation.at(size_t(i))); };

  // 1. Mode.
  r.rheology_plot_mode = PlotMode(in.newtonianTest, in.rheologyUnits);
  const int16_t mode = r.rheology_plot_mode;

  // 2. The liquid's row, selected by the caller.
  r.liquid_row = in.liquid ? std::optional<QSqlRecord>(*in.liquid) : std::nullopt;

  // 3. Sound speed.
  Step([&] { r.measured_sound_speed = rt::Val(in.soundSpeedCaption); });
  // Copied once for all the formulas below; if the step above failed, this is the speed of the
  // record before.
  const double c = r.measured_sound_speed;

  // 4. The cubic fit in log10 f, on arrays of its own.
  std::array<double, 4> coef{};
  std::array<double, 22> X{};
  Step([&] {
    // The arrays have 22 elements with index 0 unused, so 21 points are the limit. A failure here
    // leaves coef at zero, and the fitted curve is then zero too.
    if (N < 1 || N > 21) rt::Raise(rt::ErrSubscript);
    rt::Array<double> x(1, N), y(1, N), out(1, 4);
    for (int i = 1; i <= N; ++i) {
      X.at(size_t(i)) = std::log(f(i)) / std::log(10.0);
      x(i) = X.at(size_t(i));
      y(i) = a(i);
    }
    int16_t degree = 3;
    double sigma = 0;
    LsqPolyFit(N, x, y, degree, sigma, out);
    // The fit's output counts from 1 and coef from 0, with the constant term first, as the
    // polynomial below expects.
    for (int j = 0; j < 4; ++j) coef[size_t(j)] = out(j + 1);
  });
  for (int j = 0; j < 4; ++j) Step([&] { shown.intrinsicFit[size_t(j)] = rt::Str(coef[size_t(j)]); });

  // 5, 6. The cubic and the Newtonian line through the origin and the highest point.
  curves.a_fit.fill(0);
  curves.a_newt.fill(0);
  for (int i = 1; i <= N; ++i) {
    Step([&] {
      const double x = X.at(size_t(i));
      curves.a_fit.at(size_t(i)) = Single(coef[0] + coef[1] * x + coef[2] * x * x + coef[3] * x * x * x);
    });
    // With 0.2 at 100 MHz, the line gives 0.1 at 50 MHz.
    Step([&] { curves.a_newt.at(size_t(i)) = Single(Divide(a(N) * f(i), f(N))); });
  }

  // 7-9. Density (a Null coefficient keeps the value it had) and temperature. Without the
  // liquid's row the density keeps its value, never a law of another property's coefficients.
  bool densityRead = Step([&] {
    if (!in.liquid) rt::Raise(3021, "No current record.");
    float* const targets[] = {&m.property_co, &m.property_c1, &m.property_c2};
    const char* const names[] = {"Density  Co", "Density  C1", "Density  C2"};
    for (int j = 0; j < 3; ++j) {
      const QVariant v = materials::Field(*in.liquid, names[j]);
      // Only three coefficients are read; property_c3 keeps what it held and still enters the law.
      // If a later field fails, the ones already stored stay changed, but densityRead is then
      // false and the density is not recalculated.
      if (!materials::IsNull(v)) *targets[j] = Single(materials::Number(*in.liquid, names[j], 0));
    }
  });
  Step([&] { m.sample_temperature = materials::SampleTemperature(in.temperatureCaption); });
  m.reference_temperature = 25;
  // Reads the coefficients at the moment of the call, so the same lambda gives the density now and
  // the viscosity once step 10 has replaced them.
  const auto law = [&] {
    return materials::PropertyAt({m.property_co, m.property_c1, m.property_c2, m.property_c3}, m.sample_temperature,
                                 m.reference_temperature);
  };
  if (densityRead) Step([&] { m.dispersion_density = law(); });
  const double rho = 1000 * double(m.dispersion_density);

  // 10. The shear viscosity of the liquid from the table.
  m.property_name = QStringLiteral("viscosity");
  const bool viscosityRead = Step([&] {
    if (!in.liquid) rt::Raise(3021, "No current record.");
    materials::Coefficients k{m.property_co, m.property_c1, m.property_c2, m.property_c3};
    try {
      materials::ReadCoefficients(*in.liquid, m.property_name, k);
    } catch (...) {
      // What was read before the failure is kept in the shared coefficients, as in the density
      // step. The rethrow makes viscosityRead false, so no viscosity is calculated from a mixture
      // of two properties.
      m.property_co = k.co, m.property_c1 = k.c1, m.property_c2 = k.c2, m.property_c3 = k.c3;
      throw;
    }
    m.property_co = k.co, m.property_c1 = k.c1, m.property_c2 = k.c2, m.property_c3 = k.c3;
  });
  if (viscosityRead) Step([&] { m.medium_viscosity = law(); });
  const double eta_s = m.medium_viscosity;
  curves.eta_s = m.medium_viscosity;

  // 11, 12. Bulk viscosity and the estimate of the dynamic viscosity.
  float eta_b = 0;
  Step([&] { eta_b = Single(BulkViscosity(a(N), rho, c, eta_s)); });
  Step([&] { r.viscosity_estimate = Checked(ViscosityEstimate(a(N))); });

  // 13, 14. The fit range and the viscosities; every row gets its own, the test uses k..N.
  Step([&] { curves.k = NewtonianStart(in.frequency, N); });
  const int16_t k = curves.k;
  // Both ends count: k = 7 and N = 18 give 12 points.
  const int n = N - k + 1;
  const auto L = [&](double v, int i) { return LongitudinalViscosity(v, f(i), f(N), c, rho); };
  float eta_low = 0, eta_high = 0;
  Step([&] { eta_low = Single(L(a(k), k)); });
  Step([&] { eta_high = Single(L(a(N), N)); });
  curves.eta_fit.fill(0);
  curves.eta_newt.fill(0);
  for (int i = 1; i <= N; ++i) {
    Step([&] { r.longitudinal_viscosity.at(size_t(i)) = L(a(i), i); });
    Step([&] { curves.eta_fit.at(size_t(i)) = Single(L(curves.a_fit.at(size_t(i)), i)); });
  }

  // 15-17. The Newtonian viscosity, the tolerance and the points beyond it.
  Step([&] {
    double sum = 0;
    for (int i = k; i <= N; ++i) sum += r.longitudinal_viscosity.at(size_t(i));
    // The Newtonian model is one constant viscosity, the mean over k..N. Elements below k stay at
    // the zero set by the fill.
    const float mean = Single(Divide(sum, n));
    for (int i = k; i <= N; ++i) curves.eta_newt.at(size_t(i)) = mean;
  });
  float P = 0;
  Step([&] {
    double sum = 0;
    for (int i = k; i <= N; ++i)
      sum += std::fabs(double(curves.eta_fit.at(size_t(i))) - r.longitudinal_viscosity.at(size_t(i)));
    // The tolerance is five times the mean distance between the cubic and the measured
    // viscosities: distances adding up to 1.2 over 12 points give 0.5. A noisy spectrum therefore
    // widens its own tolerance.
    P = Single(Divide(5 * sum, n));
  });
  int16_t beyond = 0;
  // Must run before step 20, which in mode 2 overwrites the viscosities with M''.
  Step([&] { beyond = PointsBeyond(r.longitudinal_viscosity, curves.eta_newt, P, k, N); });

  // 18, 19. The Newtonian fit's error (not computed: always 0), its precision, its count.
  const auto fitErrors = [&] {
    Step([&] { shown.attFitError[0] = rt::Format(100.0 * 0, "0.0"); });
    Step([&] { shown.attFitError[1] = rt::Format(P, "0.00"); });
    Step([&] { shown.attFitError[2] = rt::Format(beyond, "0"); });
  };
  fitErrors();
  // Two points beyond the tolerance still count as Newtonian, three do not. Step 25 compares this
  // caption to choose what is kept for saving.
  shown.frame = Caption(beyond);

  // 20. The loss modulus replaces the three series.
  if (mode == 2) {
    for (int i = 1; i <= N; ++i) {
      Step([&] { r.longitudinal_viscosity.at(size_t(i)) = LossModulus(a(i), c, rho, true); });
      Step([&] { curves.eta_newt.at(size_t(i)) = Single(LossModulus(curves.a_newt.at(size_t(i)), c, rho, false)); });
      Step([&] { curves.eta_fit.at(size_t(i)) = Single(LossModulus(curves.a_fit.at(size_t(i)), c, rho, false)); });
    }
    // For a density of 997 and a speed of 1497, rho * c * c is about 2.234e9, so the modulus shows
    // 2.234 and the compressibility 4.476.
    Step([&] { shown.gprime[0] = rt::Format(Checked(rho * c * c / 1e9), "0.000"); });
    Step([&] { shown.gprime[2] = rt::Format(Checked(Divide(1e10, rho * c * c)), "0.000"); });
  }

  // 22. The graph: the title and where the drawn series begin.
  curves.axisTitle = mode == 0   ? QStringLiteral("attenuation [dB/cm/MHz]")
                     : mode == 1 ? QStringLiteral("longitudinal viscosity [centipoise]")
                                 : QStringLiteral("M'' e+05 [Pa]");
  // Mode 1 starts at k because the Newtonian viscosity is zero below it.
  curves.plotStart = mode == 1 ? k : 1;

  // 23. The labels.
  const bool installed = in.rheologyOption == 1;
  const auto others = [&] {
    Step([&] { shown.gprime[1] = rt::Format(eta_s, "0.00"); });
    Step([&] { shown.gprime[3] = rt::Format(eta_b, "0.00"); });
    Step([&] { shown.gprime[4] = rt::Format(eta_low, "0.00"); });
    Step([&] { shown.gprime[5] = rt::Format(eta_high, "0.00"); });
  };
  if (installed) {
    Step([&] { shown.gprime[0] = rt::Format(Checked(rho * c * c / 1e9), "0.000"); });
    Step([&] { shown.gprime[2] = rt::Format(Checked(Divide(1e10, rho * c * c)), "0.000"); });
    others();
    Step([&] { shown.gprime[6] = rt::Format(f(k), "0.0"); });
    Step([&] { shown.gprime[7] = rt::Format(f(N), "0.0"); });
  } else {
    // Without the option every label becomes 0, including the two that mode 2 has just set.
    shown.gprime.fill(QStringLiteral("0"));
  }

  // 24. The record keeps the rounded values shown, with four decimals.
  const double modulus = rt::Val(shown.gprime[0]), compressibility = rt::Val(shown.gprime[2]);
  if (installed) {
    // The number comes from the caption, so 2.234 becomes 2.2340; the fourth decimal carries no
    // further precision.
    Step([&] { shown.gprime[0] = rt::Format(modulus, "0.0000"); });
    Step([&] { shown.gprime[2] = rt::Format(compressibility, "0.0000"); });
    others();
  } else {
    for (int j = 0; j <= 5; ++j) shown.gprime[size_t(j)] = QStringLiteral("0");
  }
  fitErrors();

  // 25. The intrinsic attenuation kept for saving.
  if (shown.frame == kNonNewtonian) {
    // The cubic is stored relative to the attenuation at the highest frequency, which element 5
    // keeps as the scale; their product gives the fitted coefficients back.
    for (int j = 1; j <= 4; ++j) Step([&] { r.intrinsic_fit_coef[size_t(j)] = Checked(Divide(coef[size_t(j - 1)], a(N))); });
    Step([&] { r.intrinsic_fit_coef[5] = a(N); });
    r.intrinsic_fit_coef[6] = r.intrinsic_fit_coef[7] = 0;
  } else {
    Step([&] {
      // The leading 0 fills the unused element, so 0.01 lands in A1 and a(N) in the scale. Their
      // product is the slope of the Newtonian line when the spectrum ends at 100 MHz: a(N) = 0.2
      // shows 0.00200.
      r.intrinsic_fit_coef = {0, 0, 0.01, 0, 0, a(N), 0, 0};
      shown.intrinsicFit = {QStringLiteral("0"), rt::Format(a(N) / 100, "0.00000"), QStringLiteral("0"),
                            QStringLiteral("0")};
    });
  }
}

// The experiment column follows the plot mode, but both fit columns are attenuation in every mode.
// Clearing first lets the same Report be filled again.
void FillReportColumns(const Input& in, const RheologyVariables& r, const Curves& curves, Report& report) {
  report.frequency.clear();
  report.experiment.clear();
  report.newtonian.clear();
  report.nonNewtonian.clear();
  // The bound of 21 protects the unchecked indexing below.
  for (int i = 1; i <= in.freq_count && i <= 21; ++i) {
    const size_t u = size_t(i);
    report.frequency.push_back(in.frequency[u]);
    if (r.rheology_plot_mode == 0)
      report.experiment.emplace_back(in.exp_attenuation[u]);
    else
      report.experiment.emplace_back(r.longitudinal_viscosity[u]);
    report.newtonian.push_back(curves.a_newt[u]);
    report.nonNewtonian.push_back(curves.a_fit[u]);
  }
}

void WriteReport(const QString& path, const Report& p) {
  using rt::Item;
  const Item blank(QStringLiteral(" "));
  rt::SeqWriter out(path);
  out.write({p.frameCaption});
  out.write({p.dispersedPhase, "in", p.medium, "measured at", p.measurementDate, blank, "sample ID", p.sampleId});
  out.write({"weight fraction in %", rt::Format(p.weightFraction * 100, "0.00"), blank, "temprature C", p.temperature,
             blank, "pH", p.pH, blank, "porosty/fractal", p.porosity});
  out.write({});
  out.write({"viscosity dynamic", p.eta_s, blank, "viscosity volume", p.bulkViscosity, blank,
             "viscosity extensional at 100 MHz", p.highViscosity});
  out.write({"sound speed", p.soundSpeed, blank, "elastic modulus", p.modulus, blank, "compressibility",
             p.compressibility});
  out.write({});
  out.write({"zeta potentia, mV", p.zeta, blank, "size for zeta", p.sizeZeta, blank, "conductivity, S/m",
             p.conductivity, blank, "Debye length, micron", p.debye, blank, "ka", p.ka});
  out.write({});
  out.write({});
  out.write({"ft(i)", "experiment", "Newtonian fit", "NonNewtonian fit"});
  // The frequency column sets the number of rows. A short experiment column leaves empty items,
  // whereas a short fit column raises from at().
  for (size_t i = 0; i < p.frequency.size(); ++i)
    out.write({p.frequency[i], i < p.experiment.size() ? p.experiment[i] : Item(), p.newtonian.at(i),
               p.nonNewtonian.at(i)});
  out.close();
}

}  // namespace rheology
