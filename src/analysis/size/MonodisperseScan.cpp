#include "analysis/size/MonodisperseScan.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/size/Monodisperse.h"
#include "analysis/size/OrderedTrials.h"
#include "analysis/size/SizeGrid.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ViscousDrag.h"
#include "platform/SeqFile.h"

using namespace theory;

namespace {

void Yield(const MonoScanInput& in) {
  if (in.yield) in.yield();
}

}  // namespace

double MonoScanSumPlain(Theory& th, const SpectrumVariables& sp, int i) {
  MaterialVariables& v = th.v;
  TheoryVariables& t = th.t;
  PsdModel& m = th.psd;
  if (i < 1 || i > 1000) return 0;
  m.class_index = int16_t(i);
  const double Df = v.fractal_dimension, d0 = t.primary_size, phi = v.volume_fraction;
  const bool aggregates = 1 < Df && Df < 3;
  const double d = m.class_diameter[size_t(i)];
  const double shellDivisor = std::cbrt(aggregates ? std::pow(d / d0, 3 - Df) * phi : phi);
  const int M = std::min<int>(sp.freq_count, 21);
  double S = 0;
  for (int k = 1; k <= M; ++k) {
    t.freq_index = int16_t(k);
    const double x = (d / 2) * 0.1 * LayerScale(th.frequency[size_t(k)], v.medium_kinematic_viscosity);
    // The shell of the volume fraction alone, or of the aggregate's own solid fraction.
    Store(t.particle_layer_ratio, x);
    Store(t.shell_layer_ratio, x / shellDivisor);
    Store(t.shell_layer_gap, double(t.shell_layer_ratio) - t.particle_layer_ratio);
    if (t.shell_layer_gap <= kLayerLimit && t.particle_layer_ratio <= kLayerLimit &&
        t.shell_layer_ratio <= kLayerLimit) {
      if (ViscousDrag(t.particle_layer_ratio, t.shell_layer_ratio, t.drag_re, t.drag_im)) {
        Store(t.mono_drag_re, -t.drag_re);
        Store(t.mono_drag_im, t.drag_im);
      }
    } else {
      t.mono_drag_re = -1.5f;
      t.mono_drag_im = 0;
    }
    AttenuationMonodisperse(th);
    const double diff = std::fabs(double(t.theory_attenuation[size_t(k)]) - sp.exp_attenuation[size_t(k)]);
    if (std::isfinite(diff)) S += diff;
  }
  return S;
}

double MonoScanSum(Theory& th, const SpectrumVariables& sp, int i) {
  const MaterialVariables& v = th.v;
  TheoryVariables& t = th.t;
  if (i < 1 || i > 1000) return 0;
  th.psd.class_index = int16_t(i);
  const double Df = v.fractal_dimension, phi = v.volume_fraction;
  // Aggregates and statements that fail go the plain way.
  const bool aggregates = 1 < Df && Df < 3;
  const int M = std::min<int>(sp.freq_count, 21);
  const double shellDivisor = std::cbrt(phi);
  if (aggregates || shellDivisor == 0 || !MonodisperseLanes(th, M, shellDivisor)) return MonoScanSumPlain(th, sp, i);
  // The plain loop's index stops at its last frequency.
  t.freq_index = int16_t(M);
  double S = 0;
  for (int k = 1; k <= M; ++k) {
    const double diff = std::fabs(double(t.theory_attenuation[size_t(k)]) - sp.exp_attenuation[size_t(k)]);
    if (std::isfinite(diff)) S += diff;
  }
  return S;
}

MonoScanResult CalculationMonodisperse(Theory& th, const SpectrumVariables& sp, FitVariables& fit,
                                       const MonoScanInput& in) {
  MaterialVariables& v = th.v;
  TheoryVariables& t = th.t;
  PsdModel& m = th.psd;
  MonoScanResult r;

  std::unique_ptr<rt::SeqWriter> file;
  if (!in.path.isEmpty()) {
    try {
      file = std::make_unique<rt::SeqWriter>(in.path);
    } catch (...) {
      file.reset();
    }
  }

  float upper = in.size_max, lower = in.size_min;
  if (in.size_max >= 1000 && in.size_min <= 0.001f) {
    upper = 100;
    lower = 0.01f;
  }
  if (in.fractal_particles == 1) {
    upper = 1.0f;
    lower = 0.001f;
  }
  r.mono_dmax = upper;
  r.mono_dmin = lower;

  int n = 1000;
  float gmax = upper, gmin = lower;
  const double Df = v.fractal_dimension, d0 = t.primary_size, phi = v.volume_fraction;
  const bool aggregates = 1 < Df && Df < 3;
  if (aggregates) {
    float top = 0;
    if (Store(top, d0 * std::pow(0.6 / phi, 1 / (3 - Df)))) gmax = std::min(top, upper);
    gmin = float(d0);
    n = 100;
  }
  r.mono_grid_count = int16_t(n);
  m.grid_dmax = gmax;
  m.grid_dmin = gmin;

  const double h = (std::log(double(gmax)) - std::log(double(gmin))) / ((n - 1) * std::log(10.0));
  if (std::isfinite(h)) {
    for (int i = 1; i <= n; ++i) {
      Store(m.class_log_diameter[size_t(i)], std::log10(double(gmin)) + h * (i - 1));
      Store(m.class_diameter[size_t(i)], TenToThe(m.class_log_diameter[size_t(i)]));
    }
  }

  // The scan's lines are written in one go: a flush a line was most of the scan's time. What
  // was scanned reaches the file also when a turn of the event loop aborts the run.
  QString text;
  const auto writeLines = [&] {
    if (!file) return;
    try {
      file->printNoNewline(text);
      file->close();
    } catch (...) {
    }
    file.reset();
  };

  // The diameters are independent, so they are computed first on the cores and the scan's
  // turns of the event loop then come in their places; not when a trial would change the
  // phases the threads share (aggregates, a particle conductivity still to be set) or a
  // failure's box must come in order.
  struct Point {
    double S = 0;
    std::array<float, 22> theory{};
    float density = 0, fraction = 0;
  };
  std::vector<Point> points(size_t(n) + 1);
  std::vector<QString> lines(file ? size_t(n) + 1 : 0);
  auto initial = std::make_unique<TheoryState>();
  SaveState(*initial, th, fit);
  const auto trial = [&](Theory& at, FitVariables& f, int k) {
    const int i = k + 1;
    Point& p = points[size_t(i)];
    p.S = MonoScanSum(at, sp, i);
    ++f.fit_evaluations;
    p.theory = at.t.theory_attenuation;
    p.density = at.t.aggregate_density;
    p.fraction = at.t.aggregate_volume_fraction;
    if (!lines.empty()) lines[size_t(i)] = rt::WriteLine({float(at.psd.class_diameter[size_t(i)]), float(p.S)});
    return float(p.S);
  };
  const bool ahead = !aggregates && !(v.particle_thermal_conductivity == 0 && v.medium_thermal_conductivity > 0) &&
                     !th.options.messages;
  if (ahead) RunTrialsInOrder(th, fit, n, trial);

  const int M = std::min<int>(sp.freq_count, 21);
  double best = 1000;
  std::array<float, 22> bestTheory = initial->t.theory_attenuation;
  float bestDensity = initial->t.aggregate_density, bestFraction = initial->t.aggregate_volume_fraction;
  for (int i = 1; i <= n; ++i) {
    if (!ahead) trial(th, fit, i - 1);
    const Point& p = points[size_t(i)];
    // Only a strictly smaller sum replaces the best: a tie keeps the smaller size.
    if (p.S < best) {
      best = p.S;
      r.mono_best_index = int16_t(i);
      try {
        Yield(in);
      } catch (...) {
        writeLines();
        if (ahead) {
          // What the scan in order held when this turn threw.
          RestoreState(*initial, th, fit);
          for (int k = 0; k < i; ++k) {
            MonoScanSum(th, sp, k + 1);
            ++fit.fit_evaluations;
          }
        }
        throw;
      }
      bestTheory = p.theory;
      bestDensity = p.density;
      bestFraction = p.fraction;
    }
    if (file) text += lines[size_t(i)] + QStringLiteral("\r\n");
  }
  writeLines();

  // A measured sum of 0 fails the division: the error keeps the value it had.
  if (sp.exp_attenuation_sum != 0) Store(fit.fit_error, best / sp.exp_attenuation_sum);
  for (int k = 1; k <= M; ++k) t.theory_attenuation[size_t(k)] = bestTheory[size_t(k)];
  t.aggregate_density = bestDensity;
  t.aggregate_volume_fraction = bestFraction;
  r.mono_fit_error = fit.fit_error;
  r.mono_size = m.class_diameter[size_t(r.mono_best_index)];
  Yield(in);
  return r;
}
