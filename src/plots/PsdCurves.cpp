/*
 * Computes one size-distribution curve into shared arrays. Curve::compute lays a logarithmic grid,
 * fills in the densities, applies either the number or area basis or the tail cut, then forms the
 * cumulative sums and the optional linear form. For a histogram it repeats most of this on a
 * coarser grid taken from the finished first curve. The steps work in place on the same arrays, so
 * their order matters. Each runs through Statements, which hands a failure to the error box; after
 * Ignore or Abort the remaining statements are skipped.
 */
#include "plots/PsdCurves.h"

#include <cmath>
#include <exception>

#include "analysis/size/Round6.h"
#include "analysis/size/SizeGrid.h"
#include "platform/NumberForms.h"
#include "sample/SampleNumbers.h"

namespace plots {

PsdArrays::PsdArrays()
    : psd_size(0, 301),
      psd_density(0, 301),
      psd_cumulative(0, 301),
      psd_log_size(0, 301),
      psd_mode1(0, 301),
      psd_mode2(0, 301) {}

namespace {

const double kLn10 = std::log(10.0);
// The short pi belongs to the results: a longer one changes the densities by about 4 parts in ten
// million, enough to flip a rounded sixth decimal.
const double kRootTwoPi = std::sqrt(2 * 3.14159);

using sample::Div;
using sample::Sng;

double Log10(double v) { return Log(v) / kLn10; }

// The runner's statements without a std::function for each: a statement builds the
// report only when it fails, so a grid of 300 points costs no allocation.
class Statements {
 public:
  explicit Statements(PlotAbort& abort)
      : p_(abort, QStringLiteral("calculation_psd"), QStringLiteral("Graph Error")) {}
  bool ended() const { return p_.ended(); }
  template <class F>
  bool operator()(F&& statement) {
    if (p_.ended()) return false;
    try {
      statement();
      return true;
    } catch (...) {
      // The exception is kept and thrown again inside step, so that the mapping to a number, the
      // box and its answer stay in one place.
      const std::exception_ptr e = std::current_exception();
      p_.step([&] { std::rethrow_exception(e); });
      return false;
    }
  }

 private:
  PlotProcedure p_;
};

class Curve {
 public:
  Curve(PsdArrays& a, const PsdDistribution& dist, ModelParameters& lim, const PsdOptions& opt, PlotAbort& abort)
      : a_(a), t_(dist.psd_type), dist_(dist), lim_(lim), opt_(opt), run_(abort) {}

  void compute() {
    run_([&] {
      a_.psd_points = 300;
      a_.grid_min = 0.0001f;
      a_.grid_max = 1000;
    });
    if (!grid()) return;
    basis();
    if (run_.ended()) return;
    if (opt_.basis != kBasisNumber && opt_.basis != kBasisArea) {
      cut();
      // At most one point above the cut leaves no curve to draw.
      if (run_.ended() || a_.psd_points <= 0) return;
    }
    // The cumulative sums need densities per decade, so they come before linear overwrites those.
    cumulative();
    linear();
    if (run_.ended() || !opt_.histogram) return;
    histogram();
  }

 private:
  // Steps 2 to 5 on the grid of psd_points from grid_min to grid_max; false once ended.
  bool grid() {
    // Runs first because the index search below reads the limits it may replace.
    limits();
    const int n = a_.psd_points;
    // The spacing in decades: 300 points from 0.0001 to 1000 span 7 decades in 299 steps, about
    // 0.0234 each.
    run_([&] { a_.log_step = Div(Log(a_.grid_max) - Log(a_.grid_min), (n - 1) * kLn10); });
    double logMin = 0;
    run_([&] { logMin = Log10(a_.grid_min); });
    // ilo_ ends as the last point at or below the lower limit and ihi_ as the last one below the
    // upper limit, since the sizes ascend. Starting ilo_ at 1 means point 1 is set to zero in any
    // case.
    ilo_ = 1, ihi_ = n;
    int mlo = 1, mhi = n;
    for (int i = 1; i <= n; ++i) {
      run_([&] {
        const double y = logMin + (i - 1) * a_.log_step;
        a_.psd_log_size(i) = y;
        a_.psd_size(i) = Sng(TenToThe(y));
      });
      const float d = a_.psd_size(i);
      if (d <= lim_.size_lo) ilo_ = i;
      if (d < lim_.size_hi) ihi_ = i;
      if (d <= lim_.mix_size_lo) mlo = i;
      if (d < lim_.mix_size_hi) mhi = i;
    }
    if (run_.ended()) return false;
    const auto zero = [&](int i) {
      a_.psd_density(i) = 0;
      a_.psd_mode1(i) = 0;
      a_.psd_mode2(i) = 0;
    };
    // Points on or outside the limits get zeros and never reach BoundedLognormal, whose quotient
    // or logarithm would raise for them.
    for (int i = 1; i <= ilo_; ++i) zero(i);
    for (int i = ihi_ + 1; i <= n; ++i) zero(i);

    const float Lmin = lim_.size_lo, Lmax = lim_.size_hi, Mmin = lim_.mix_size_lo, Mmax = lim_.mix_size_hi;
    const double c = dist_.mode2_share;
    const bool mixture = lim_.mixture_flag == 1;
    // The mixture's lower limit narrows mode 2 only where it lies above the general lower limit
    // and below that mode's median. The next line mirrors this for the upper limit and mode 1.
    const bool cutMode2 = mixture && Lmin < Mmin && Mmin < dist_.mode2_size;
    const bool cutMode1 = mixture && Lmax > Mmax && Mmax > dist_.mode1_size;
    for (int i = ilo_ + 1; i <= ihi_ && !run_.ended(); ++i) {
      const double d = a_.psd_size(i);
      if (t_ == 1) {
        run_([&] {
          a_.psd_density(i) = BoundedLognormal(d, Lmin, Lmax, dist_.size_median, dist_.size_width, 1, a_.size_jacobian);
        });
        continue;
      }
      // Both modes are computed even when only one is drawn (types 3 and 4), because basis divides
      // by sums over the two together.
      run_([&] {
        a_.psd_mode2(i) = BoundedLognormal(d, Lmin, Lmax, dist_.mode2_size, dist_.mode2_width, c, a_.size_jacobian);
      });
      run_([&] {
        a_.psd_mode1(i) =
            BoundedLognormal(d, Lmin, Lmax, dist_.mode1_size, dist_.mode1_width, 1 - c, a_.size_jacobian);
      });
      // Overwrites the value just stored with one for the narrower range. Points up to mlo are at
      // or below the new limit, where the function would raise, so they are set to 0.
      if (cutMode2)
        run_([&] {
          a_.psd_mode2(i) =
              i <= mlo ? 0 : BoundedLognormal(d, Mmin, Lmax, dist_.mode2_size, dist_.mode2_width, c, a_.size_jacobian);
        });
      if (cutMode1)
        run_([&] {
          a_.psd_mode1(i) = i >= mhi ? 0
                                     : BoundedLognormal(d, Lmin, Mmax, dist_.mode1_size, dist_.mode1_width, 1 - c,
                                                        a_.size_jacobian);
        });
      run_([&] {
        if (t_ == 2) a_.psd_density(i) = R6(a_.psd_mode1(i) + a_.psd_mode2(i));
        if (t_ == 3) a_.psd_density(i) = a_.psd_mode1(i);
        if (t_ == 4) a_.psd_density(i) = a_.psd_mode2(i);
      });
    }
    return !run_.ended();
  }

  void limits() {
    run_([&] {
      if (t_ == 1) {
        // An upper limit of 2 with a median of 5 becomes 1000, the top of the first grid. With two
        // modes the upper limit is tested against mode 2 and the lower against mode 1.
        if (lim_.size_hi <= dist_.size_median) lim_.size_hi = 1000;
        if (lim_.size_lo >= dist_.size_median) lim_.size_lo = 0.0001f;
      } else {
        if (lim_.size_hi <= dist_.mode2_size) lim_.size_hi = 1000;
        if (lim_.size_lo >= dist_.mode1_size) lim_.size_lo = 0.0001f;
      }
    });
  }

  // Number and area bases share the sums of the whole distribution, so that the modes'
  // curves add up to the bimodal one.
  void basis() {
    if (opt_.basis != kBasisNumber && opt_.basis != kBasisArea) return;
    const int n = a_.psd_points;
    double S3 = 0, S1 = 0;
    // The whole sum is one statement, so a fault in it shows one box and not one for each point.
    run_([&] {
      double s3 = 0, s1 = 0;
      for (int i = 1; i <= n; ++i) {
        const double g = t_ == 1 ? a_.psd_density(i) : R6(a_.psd_mode1(i) + a_.psd_mode2(i));
        const double d = a_.psd_size(i);
        s3 += Div(g * a_.log_step, d * d * d);
        s1 += Div(g * a_.log_step, d);
      }
      S3 = s3, S1 = s1;
    });
    for (int i = 1; i <= n && !run_.ended(); ++i)
      run_([&] {
        const double d = a_.psd_size(i);
        // Dividing by the sum makes density times log_step add up to 1 over the whole
        // distribution; a single mode adds up to its share of that.
        a_.psd_density(i) = opt_.basis == kBasisNumber ? Div(a_.psd_density(i), d * d * d * S3)
                                                       : Div(a_.psd_density(i), d * S1);
      });
  }

  void cut() {
    double level = 0;
    // The default text "0.001" gives a level of 0.0001, compared with the fraction in one grid
    // step, not with the density itself.
    run_([&] { level = 0.1 * rt::Val(opt_.cutTail); });
    const int n = a_.psd_points;
    const auto tail = [&](int i) { return a_.psd_density(i) * a_.log_step <= level; };
    // The bounds n - 1 and 2 stop both searches when the whole curve lies below the level.
    for (int i = 1; tail(i) && i != n - 1; ++i) ilo_ = i;
    for (int i = n; tail(i) && i != 2; --i) ihi_ = i;
    // The highest point above the level goes with the top tail.
    const int kept = ihi_ - ilo_ - 2;
    // With ilo_ 50 and ihi_ 251, points 51 to 250 lie above the level; kept is 199, so 51 to 249
    // remain.
    if (kept <= 0) {
      a_.psd_points = 0;
      return;
    }
    a_.psd_points = int16_t(kept);
    // Moves the kept points down to index 1. Going upwards is needed: each source lies above its
    // target and is read before it is overwritten. The modes and log sizes are not moved, as no
    // later step reads them.
    for (int i = 1; i <= kept; ++i) {
      a_.psd_size(i) = a_.psd_size(i + ilo_);
      a_.psd_density(i) = a_.psd_density(i + ilo_);
    }
  }

  void cumulative() {
    const int n = a_.psd_points;
    // The first point counts for half a step; each later one adds its full step.
    run_([&] { a_.psd_cumulative(1) = 0.5 * a_.psd_density(1) * a_.log_step; });
    for (int i = 2; i <= n; ++i)
      run_([&] { a_.psd_cumulative(i) = a_.psd_cumulative(i - 1) + a_.psd_density(i) * a_.log_step; });
  }

  void linear() {
    if (!opt_.linear) return;
    const int n = a_.psd_points;
    for (int i = 2; i <= n && !run_.ended(); ++i)
      run_([&] {
        // Fraction per step over the step's width gives a density per micrometre. Point 1 has no
        // predecessor and keeps its value per decade.
        a_.psd_density(i) =
            Div(a_.psd_density(i) * a_.log_step, double(a_.psd_size(i)) - double(a_.psd_size(i - 1)));
      });
  }

  // A coarser grid whose spacing follows the bin width, through the basis, the cumulative
  // and the linear form as the first grid; the tail cut stays that of the first grid.
  void histogram() {
    float w = 0;
    // The width is entered in nanometres: "10" becomes 0.01 micrometres.
    if (!run_([&] { w = Sng(rt::Val(opt_.binWidth) / 1000); })) return;
    if (double(w) <= 0.0001 || w >= 10) return;
    const int n = a_.psd_points;
    double nb = 0;
    // Whole bins in the curve's range plus one: a range of 0.855 with bins of 0.01 gives 85 + 1 =
    // 86.
    if (!run_([&] { nb = std::floor(Div(double(a_.psd_size(n)) - double(a_.psd_size(1)), w)) + 1; })) return;
    // The finished first curve stays unless the new grid is coarser than it and has more than 3
    // points. This also keeps nb within int16_t.
    if (nb >= n || nb <= 3) return;
    run_([&] {
      // The ends are read from the first curve here, before grid overwrites psd_size.
      a_.grid_min = a_.psd_size(1);
      a_.grid_max = Sng(double(a_.grid_min) + nb * w);
      a_.psd_points = int16_t(nb);
    });
    if (!grid()) return;
    basis();
    cumulative();
    linear();
    if (opt_.perBin)
      for (int i = 1; i <= a_.psd_points; ++i) run_([&] { a_.psd_density(i) = a_.psd_density(i) * a_.log_step; });
  }

  PsdArrays& a_;
  const int t_;
  const PsdDistribution& dist_;
  ModelParameters& lim_;
  const PsdOptions& opt_;
  Statements run_;
  int ilo_ = 1, ihi_ = 1;
};

}  // namespace

double BoundedLognormal(double d, double a, double b, double m, double s, double w, float& size_jacobian) {
  // Maps the open range a to b onto 0 to infinity; for a near 0 and a very large b it approaches d
  // / m, the plain lognormal. With a = 1, b = 10, m = 3 and d = 4 it is 3 * 9 / (6 * 3) = 1.5.
  const double x = Div((d - a) * (b - a), (b - d) * m);
  // The derivative of ln x by ln d, which keeps the result a density per decade of d; the same
  // numbers give 4/3 + 4/6 = 2.
  size_jacobian = Sng(Div(d, d - a) + Div(d, b - d));
  const double z = Div(Log10(x), s);
  return R6(size_jacobian * Div(w, s * kRootTwoPi) * std::exp(-0.5 * z * z));
}

void calculation_psd(PsdArrays& psd, const PsdDistribution& dist, ModelParameters& limits, const PsdOptions& options,
                     PlotAbort& abort) {
  Curve(psd, dist, limits, options, abort).compute();
}

}  // namespace plots
