// The 21 size classes of a record's stored distribution, bounded where its size limits cut
// into it, with the modes of a mixture confined to their own ranges.
#include <cmath>

#include "analysis/size/Round6.h"
#include "analysis/size/SizeGrid.h"
#include "plots/overlay/OverlayChecks.h"
#include "plots/overlay/OverlayTheory.h"

namespace plots {

using namespace checked;

namespace {

const double kRootTwoPi = std::sqrt(2 * 3.14159);  // the curves' pi

// Passes the value through R6 and raises an overflow for a NaN, so a class array never receives a
// NaN from here.
double Rounded(double v) {
  const double r = R6(Dbl(v));
  if (std::isnan(r)) rt::Raise(rt::ErrOverflow);
  return r;
}

// The lognormal density per decade at log10 diameter y.
double Plain(double y, double median, double width) {
  // The width is in decades, so z counts widths from the median: median 10, width 0.2 and y = 1.2
  // give z = (1.2 - 1) / 0.2 = 1 and a density of 0.6065 / (0.2 * 2.5066), about 1.21.
  const double z = Div(y - Log10(median), width);
  return Div(std::exp(-0.5 * z * z), width * kRootTwoPi);
}

// The density of the bounded lognormal between a and b, before its Jacobian.
double Bounded(double d, double a, double b, double median, double width) {
  // Stretches the open interval a..b onto 0..infinity, so the density dies away at both ends. With
  // a = 1, b = 100, median 10 and d = 50, x = 49 * 99 / (50 * 10) = 9.7. d must lie strictly
  // between a and b: at b the divisor is 0, at a the logarithm is of 0.
  const double x = Div((d - a) * (b - a), (b - d) * median);
  const double z = Div(Log10(x), width);
  return Div(std::exp(-0.5 * z * z), width * kRootTwoPi);
}

// The slope of log10 x in Bounded against log10 d, which turns its value into a density per decade
// of d. For a = 1, b = 100, d = 50 it is 50/49 + 50/50 = 2.02; it grows without limit towards
// either end.
float Jacobian(double d, double a, double b) { return Sng(Div(d, d - a) + Div(d, b - d)); }

// The operations on the grid's ends and classes, working directly on the overlay's state. The
// members s and p are initialised from o, so o has to stay declared before them.
struct Grid {
  Overlay& o;
  PlotProcedure& proc;
  OverlayState& s = o.s;
  const OverlayInputs& p = o.p;
  bool single() const { return p.psd_type == 1; }
  // A limit is judged against the nearest median: for two modes the lower end looks at mode 1 and
  // the upper end at mode 2, which takes mode 1 to be the finer one.
  double lowMedian() const { return single() ? p.size_median : p.mode1_size; }
  double highMedian() const { return single() ? p.size_median : p.mode2_size; }

  // The 21 classes have 20 intervals, measured in decades: ends of 0.1 and 10 give 2 / 20 = 0.1.
  // It has to run again after either end moves, since the class positions and the density floor
  // depend on it.
  void step() {
    proc.step([&] { s.log_step = Dbl((Log(s.grid_max) - Log(s.grid_min)) / (20 * std::log(10.0))); });
  }
  // The bounded density at class i over the grid's ends, its modes when asked.
  void bounded(size_t i, bool modes) {
    const double d = s.psd_size[i], c = p.mode2_share;
    proc.step([&] { s.size_jacobian = Jacobian(d, s.grid_min, s.grid_max); });
    const double J = s.size_jacobian;
    if (single()) {
      proc.step(
          [&] { s.psd_density[i] = Rounded(J * Bounded(d, s.grid_min, s.grid_max, p.size_median, p.size_width)); });
      return;
    }
    double g1 = 0, g2 = 0;
    proc.step([&] { g1 = Bounded(d, s.grid_min, s.grid_max, p.mode1_size, p.mode1_width); });
    proc.step([&] { g2 = Bounded(d, s.grid_min, s.grid_max, p.mode2_size, p.mode2_width); });
    // The widening asks for the total only, so the mode arrays keep their plain values until the
    // final bounded grid is filled.
    if (modes) {
      proc.step([&] { s.psd_mode1[i] = Rounded(J * (1 - c) * g1); });
      proc.step([&] { s.psd_mode2[i] = Rounded(J * c * g2); });
    }
    // The total is rounded once from the unrounded modes, so it can differ in the last digit from
    // the sum of the two stored modes.
    proc.step([&] { s.psd_density[i] = Rounded(J * ((1 - c) * g1 + c * g2)); });
  }
  // Widens one end by 1 % until the class next to it holds at most 1/1000; past the
  // analysis's own cap the widening is reported as an overflow and stops.
  void widen(bool upper) {
    const size_t end = upper ? 21 : 1, next = upper ? 20 : 2;
    for (int n = 0;; ++n) {
      // Tested before the end moves, so the end is moved at most kMaxWideningSteps times.
      if (n == kMaxWideningSteps) {
        proc.step([] { rt::Raise(rt::ErrOverflow); });
        return;
      }
      if (upper)
        proc.step([&] { s.grid_max = Sng(s.grid_max * 1.01); });
      else
        proc.step([&] { s.grid_min = Sng(s.grid_min / 1.01); });
      // Moving an end changes the step, and the neighbouring class is placed one step inside the
      // end, so the step comes first.
      step();
      proc.step([&] {
        s.psd_size[end] = upper ? s.grid_max : s.grid_min;
        s.psd_log_size[end] = Log10(s.psd_size[end]);
        s.psd_log_size[next] = s.psd_log_size[end] + (upper ? -s.log_step : s.log_step);
        s.psd_size[next] = Sng(std::pow(10.0, s.psd_log_size[next]));
      });
      bounded(next, false);
      if (proc.ended()) return;
      // Density per decade times half a step approximates the content beside the end. With a step
      // of 0.1 the widening stops once the density there is 0.02 or less.
      if (1.0 / 1000 >= s.psd_density[next] * 0.5 * s.log_step) return;
    }
  }
};

}  // namespace

// Fills the classes in up to three passes, each overwriting the one before: the plain grid, the
// bounded grid when a size limit cuts in, and separate ranges for the modes of a mixture. The
// later passes rely on the ends and the step left by the earlier ones.
void calculation_psd_att(Overlay& o) {
  PlotProcedure proc(o.abort, "calculation_psd_att", "Graph Error");
  OverlayState& s = o.s;
  const OverlayInputs& p = o.p;
  Grid g{o, proc};
  const double c = p.mode2_share;
  const int t = p.psd_type;

  // The range: three widths either side of the median(s).
  proc.step([&] {
    const double ln10 = std::log(10.0);
    if (t == 1) {
      // Median 1 and width 0.2 reach 0.6 decades each way, from 0.251 to 3.98, which makes the
      // step 1.2 / 20 = 0.06.
      s.grid_max = Sng(Exp(Log(p.size_median) + 3 * p.size_width * ln10));
      s.grid_min = Sng(Exp(Log(p.size_median) - 3 * p.size_width * ln10));
    } else {
      s.grid_max = Sng(Exp(Log(p.mode2_size) + 3 * p.mode2_width * ln10));
      s.grid_min = Sng(Exp(Log(p.mode1_size) - 3 * p.mode1_width * ln10));
    }
  });
  g.step();

  // The plain grid.
  for (size_t i = 1; i <= kTheoryPoints; ++i) {
    proc.step([&] {
      s.psd_log_size[i] = Log10(s.grid_min) + double(i - 1) * s.log_step;
      s.psd_size[i] = Sng(std::pow(10.0, s.psd_log_size[i]));
    });
    const double y = s.psd_log_size[i];
    if (t == 1) {
      proc.step([&] { s.psd_density[i] = Rounded(Plain(y, p.size_median, p.size_width)); });
    } else {
      proc.step([&] {
        const double g1 = (1 - c) * Plain(y, p.mode1_size, p.mode1_width);
        const double g2 = c * Plain(y, p.mode2_size, p.mode2_width);
        s.psd_mode1[i] = Rounded(g1);
        s.psd_mode2[i] = Rounded(g2);
        s.psd_density[i] = Rounded(g1 + g2);
      });
    }
    if (proc.ended()) return;
  }

  // Size limits that cut into the distribution.
  const float Lmin = p.size_lo, Lmax = p.size_hi;
  if (t >= 1) {
    // A limit counts only between the plain end and the median. With a plain end of 0.251 and a
    // median of 1, a lower limit of 0.5 cuts in, while 0.1 or 1.5 is ignored.
    const bool lower = Lmin > s.grid_min && Lmin < g.lowMedian();
    const bool upper = Lmax < s.grid_max && Lmax > g.highMedian();
    if (lower && upper) {
      s.grid_min = Lmin;
      s.grid_max = Lmax;
      g.step();
    } else if (lower) {
      // One end is now fixed and the density is remapped over the new interval, so the free end is
      // moved outwards until little is left beside it.
      s.grid_min = Lmin;
      g.widen(true);
    } else if (upper) {
      s.grid_max = Lmax;
      g.widen(false);
    }
  }
  if (proc.ended()) return;

  // The bounded grid between the ends.
  if (s.grid_min == Lmin || s.grid_max == Lmax) {
    proc.step([&] {
      s.psd_size[1] = s.grid_min;
      s.psd_log_size[1] = Log10(s.grid_min);
      s.psd_size[21] = s.grid_max;
      s.psd_log_size[21] = Log10(s.grid_max);
    });
    proc.step([&] {
      // The bounded density cannot be evaluated at its own ends, so they get a small value whose
      // product with the step is 1e-4: a step of 0.1 gives 0.001.
      const double floor = Div(1e-4, s.log_step);
      s.psd_density[1] = s.psd_density[21] = floor;
      s.psd_mode1[1] = s.psd_mode1[21] = floor;
      s.psd_mode2[1] = s.psd_mode2[21] = floor;
    });
    for (size_t i = 2; i <= 20; ++i) {
      proc.step([&] {
        s.psd_log_size[i] = s.psd_log_size[i - 1] + s.log_step;
        s.psd_size[i] = Sng(std::pow(10.0, s.psd_log_size[i]));
      });
      g.bounded(i, true);
      if (proc.ended()) return;
    }
  }

  // A mixture's modes, each within its own part of the range.
  const double Mmin = p.mix_size_lo, Mmax = p.mix_size_hi, dmin = s.grid_min, dmax = s.grid_max;
  // Mode 1 is confined to dmin..Mmax and mode 2 to Mmin..dmax. Both limits must lie within the
  // grid and leave each mode's median on its own side, otherwise the densities above stand.
  if (t > 1 && p.mixture_flag == 1 && dmin <= Mmin && Mmin <= dmax && Mmin < p.mode2_size && dmin <= Mmax &&
      Mmax <= dmax && Mmax > p.mode1_size) {
    double floor = 0;
    proc.step([&] {
      floor = Div(1e-4, s.log_step);
      s.psd_mode1[1] = s.psd_mode1[21] = floor;
      s.psd_mode2[1] = s.psd_mode2[21] = floor;
    });
    size_t k1 = 0, k2 = 0;
    for (size_t i = 1; i <= kTheoryPoints; ++i) {
      // Sizes rise with i, so the last hit wins: k1 is the last class below Mmax and k2 the last
      // one below Mmin.
      if (s.psd_size[i] < Mmax) k1 = i;
      if (s.psd_size[i] < Mmin) k2 = i;
    }
    for (size_t i = 2; i <= k1; ++i) {
      proc.step([&] {
        const double d = s.psd_size[i];
        // The same mapping as in Bounded, over dmin..Mmax, but with x1 cut to single before its
        // logarithm is taken.
        const float x1 = Sng(Div((d - dmin) * (Mmax - dmin), (Mmax - d) * p.mode1_size));
        s.size_jacobian = Jacobian(d, dmin, Mmax);
        const double z = Div(Log10(x1), p.mode1_width);
        s.psd_mode1[i] = Rounded(s.size_jacobian * (1 - c) * Div(std::exp(-0.5 * z * z), p.mode1_width * kRootTwoPi));
      });
      if (proc.ended()) return;
    }
    // Classes outside a mode's range get the floor instead of 0, for mode 1 above Mmax and for
    // mode 2 up to Mmin.
    for (size_t i = k1 + 1; i <= 20; ++i) proc.step([&] { s.psd_mode1[i] = Rounded(floor); });
    for (size_t i = 2; i <= k2; ++i) proc.step([&] { s.psd_mode2[i] = Rounded(floor); });
    for (size_t i = k2 + 1; i <= 20; ++i) {
      proc.step([&] {
        const double d = s.psd_size[i];
        const float x2 = Sng(Div((d - Mmin) * (dmax - Mmin), (dmax - d) * p.mode2_size));
        s.size_jacobian = Jacobian(d, Mmin, dmax);
        const double z = Div(Log10(x2), p.mode2_width);
        s.psd_mode2[i] = Rounded(s.size_jacobian * c * Div(std::exp(-0.5 * z * z), p.mode2_width * kRootTwoPi));
      });
      if (proc.ended()) return;
    }
    // The total is rebuilt from the stored modes for the end classes too, where it becomes twice
    // the floor.
    for (size_t i = 1; i <= kTheoryPoints; ++i)
      proc.step([&] { s.psd_density[i] = Rounded(s.psd_mode1[i] + s.psd_mode2[i]); });
  }
}

}  // namespace plots
