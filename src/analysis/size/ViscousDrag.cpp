#include "analysis/size/ViscousDrag.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstring>

#include "analysis/size/DragLanes.h"
#include "analysis/size/TheoryNumbers.h"

using namespace theory;

// The lane code is always inlined, never called across files.
#pragma GCC diagnostic ignored "-Wpsabi"

double LayerScale(float f, float nu) {
  const double s = std::sqrt(kPi * f / nu);
  return std::isfinite(s) ? s : 0;
}

namespace {

inline void SetLayerParameters(float d, float c, float D, double s, TheoryVariables& t) {
  const double r = d / 2.0;
  const double shell = D == 1 ? r : std::pow(r, double(D));
  double x = 0, z = 0;
  Store(x, r * 0.1 * s);
  Store(z, (c * shell + r) * 0.1 * s);
  Store(t.particle_layer_ratio, x);
  Store(t.shell_layer_ratio, z);
  Store(t.shell_layer_gap, double(t.shell_layer_ratio) - t.particle_layer_ratio);
}

}  // namespace

void LayerParameters(float d, float c, float D, double s, TheoryVariables& t) { SetLayerParameters(d, c, D, s, t); }

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the lane code is inlined

// The drags of n classes, n a multiple of the lanes.
template <class V>
THEORY_LANE void DragLanes(const double* xs, const double* zs, double* re, double* im, int n) {
  for (int j = 0; j < n; j += LaneTypes<V>::count) {
    V x, z, r, i;
    std::memcpy(&x, xs + j, sizeof x);
    std::memcpy(&z, zs + j, sizeof z);
    DragValue(x, z, r, i);
    std::memcpy(re + j, &r, sizeof r);
    std::memcpy(im + j, &i, sizeof i);
  }
}

THEORY_WIDEST void DragLanesWidest(const double* xs, const double* zs, double* re, double* im,
                                                        int n) {
  DragLanes<Lanes8>(xs, zs, re, im, n);
}

// The bits just past the largest single's: a magnitude below them stores as a single.
constexpr unsigned long long kPastSingle = std::bit_cast<unsigned long long>(double(FLT_MAX)) + 1;

// A lane of drags as computed, as the class arrays store them (-re and im as singles) and
// whether both store.
template <class V>
THEORY_LANE typename LaneTypes<V>::Bits StoreDrags(const V& r, const V& i, double* re, double* im, float* sre,
                                                   float* sim, long long* fine) {
  using Single = typename LaneTypes<V>::Single;
  using Bits = typename LaneTypes<V>::Bits;
  const Single a = __builtin_convertvector(-r, Single), b = __builtin_convertvector(i, Single);
  const Bits ok = MagnitudeBelow(r, kPastSingle) & MagnitudeBelow(i, kPastSingle);
  std::memcpy(re, &r, sizeof r);
  std::memcpy(im, &i, sizeof i);
  std::memcpy(sre, &a, sizeof a);
  std::memcpy(sim, &b, sizeof b);
  std::memcpy(fine, &ok, sizeof ok);
  return ok;
}

// DragLanes, with each drag also as the class arrays store it and whether both store; two
// lanes side by side while there are two. True when every pair stores.
template <class V>
THEORY_LANE bool DragSingleLanes(const double* xs, const double* zs, double* re, double* im, float* sre, float* sim,
                                 long long* fine, int n) {
  using Bits = typename LaneTypes<V>::Bits;
  constexpr int lanes = LaneTypes<V>::count;
  const int pairs = n / (2 * lanes) * (2 * lanes);
  // Every pair's exponentials and sines in the lanes' range (the usual case): checked once here
  // rather than at each of them.
  Bits inside = ~Bits{};
  for (int j = 0; j < pairs; j += lanes) {
    V x, z;
    std::memcpy(&x, xs + j, sizeof x);
    std::memcpy(&z, zs + j, sizeof z);
    inside &= DragInside(x, z);
  }
  const bool unchecked = AllLanes(inside);
  Bits every = ~Bits{};
  int j = 0;
  for (; j < pairs; j += 2 * lanes) {
    V x[2], z[2], a[2], b[2], c[2], d[2], r[2], i[2];
    std::memcpy(x, xs + j, sizeof x);
    std::memcpy(z, zs + j, sizeof z);
    if (unchecked)
      DragValueTermsPair<true>(x, z, a, b, c, d);
    else
      DragValueTermsPair<false>(x, z, a, b, c, d);
    DragOf(a[0], b[0], c[0], d[0], r[0], i[0]);
    DragOf(a[1], b[1], c[1], d[1], r[1], i[1]);
    every &= StoreDrags(r[0], i[0], re + j, im + j, sre + j, sim + j, fine + j);
    every &= StoreDrags(r[1], i[1], re + j + lanes, im + j + lanes, sre + j + lanes, sim + j + lanes, fine + j + lanes);
  }
  for (; j < n; j += lanes) {
    V x, z, r, i;
    std::memcpy(&x, xs + j, sizeof x);
    std::memcpy(&z, zs + j, sizeof z);
    DragValue(x, z, r, i);
    every &= StoreDrags(r, i, re + j, im + j, sre + j, sim + j, fine + j);
  }
  return AllLanes(every);
}

THEORY_WIDEST bool DragSinglesWidest(const double* xs, const double* zs, double* re, double* im, float* sre, float* sim,
                                     long long* fine, int n) {
  return DragSingleLanes<Lanes8>(xs, zs, re, im, sre, sim, fine, n);
}

__attribute__((target("avx"))) bool DragSinglesWide(const double* xs, const double* zs, double* re, double* im,
                                                    float* sre, float* sim, long long* fine, int n) {
  return DragSingleLanes<Lanes4>(xs, zs, re, im, sre, sim, fine, n);
}

bool DragSinglesNarrow(const double* xs, const double* zs, double* re, double* im, float* sre, float* sim,
                       long long* fine, int n) {
  return DragSingleLanes<Lanes2>(xs, zs, re, im, sre, sim, fine, n);
}

__attribute__((target("avx"))) void DragLanesWide(const double* xs, const double* zs, double* re, double* im, int n) {
  DragLanes<Lanes4>(xs, zs, re, im, n);
}

void DragLanesNarrow(const double* xs, const double* zs, double* re, double* im, int n) {
  DragLanes<Lanes2>(xs, zs, re, im, n);
}

#pragma GCC diagnostic pop

}  // namespace

bool ViscousDrag(double x, double z, double& re, double& im) {
  double gRe, gIm;
  DragValue(x, z, gRe, gIm);
  if (!std::isfinite(gIm) || !std::isfinite(gRe)) return false;
  re = gRe;
  im = gIm;
  return true;
}

void FillClassDrag(Theory& th, float f, int count) { FillClassDragWithin(th, f, count, false); }

namespace {

constexpr int kLayerClasses = 21, kLayerPadded = 24;  // padded to whole lanes of 8

// What the layer ratios take of the classes and the shell alone: r 0.1 and (c r^D + r) 0.1
// of each class (1..n at 0..n-1), so that a frequency's ratios are one product each.
struct LayerClasses {
  alignas(64) std::array<double, kLayerPadded> particle{}, shell{};
};

struct LayerKey {
  float c, D;
  int32_t count;
  std::array<float, kLayerClasses> diameter;
};

const LayerClasses& ClassLayers(const PsdModel& m, double c, double D, int n) {
  LayerKey in{};
  in.c = float(c);
  in.D = float(D);
  in.count = n;
  for (int k = 1; k <= n; ++k) in.diameter[size_t(k - 1)] = m.class_diameter[size_t(k)];
  thread_local struct {
    LayerKey in;
    LayerClasses classes;
    bool set = false;
  } last;
  if (last.set && std::memcmp(&last.in, &in, sizeof in) == 0) return last.classes;
  last.classes = LayerClasses{};
  for (int k = 1; k <= n; ++k) {
    const double r = m.class_diameter[size_t(k)] / 2.0;
    const double shell = D == 1 ? r : std::pow(r, D);
    last.classes.particle[size_t(k - 1)] = r * 0.1;
    last.classes.shell[size_t(k - 1)] = (c * shell + r) * 0.1;
  }
  last.in = in;
  last.set = true;
  return last.classes;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the lane code is inlined

// Each class's ratios at one frequency, a lane of classes at once: x and z as doubles and as
// singles, and the gap of the singles as a double and as a single.
struct LayerRatios {
  alignas(64) std::array<double, kLayerPadded> x, z, xf, zf, g, gf;
};

template <class V>
struct RatioLane {
  V x, z, xf, zf, g, gf;
};

// One lane of classes from j at the scale s; clears in `inside` the lanes whose ratios do not
// store as singles or pass the layer limit.
template <class V>
THEORY_LANE RatioLane<V> RatioOfLane(const LayerClasses& c, int j, double s, bool bothSigns,
                                     typename LaneTypes<V>::Bits& inside) {
  using Single = typename LaneTypes<V>::Single;
  using Bits = typename LaneTypes<V>::Bits;
  // By the bits, as the lanes tell magnitudes: a value that stores as a single lies below
  // the bits past FLT_MAX's, one no larger than the limit is negative or lies below the bits
  // past the limit's. A ratio no single holds fails before either.
  constexpr unsigned long long single = kPastSingle, limit = std::bit_cast<unsigned long long>(kLayerLimit) + 1;
  V p, q;
  std::memcpy(&p, c.particle.data() + j, sizeof p);
  std::memcpy(&q, c.shell.data() + j, sizeof q);
  RatioLane<V> r;
  r.x = p * s;
  r.z = q * s;
  r.xf = __builtin_convertvector(__builtin_convertvector(r.x, Single), V);
  r.zf = __builtin_convertvector(__builtin_convertvector(r.z, Single), V);
  r.g = r.zf - r.xf;
  r.gf = __builtin_convertvector(__builtin_convertvector(r.g, Single), V);
  inside &= MagnitudeBelow(r.x, single) & MagnitudeBelow(r.z, single) & MagnitudeBelow(r.g, single);
  inside &= (((Bits)r.gf >> 63) | MagnitudeBelow(r.gf, limit)) & (((Bits)r.xf >> 63) | MagnitudeBelow(r.xf, limit)) &
            (((Bits)r.zf >> 63) | MagnitudeBelow(r.zf, limit));
  if (bothSigns) inside &= ~((Bits)r.zf >> 63) | MagnitudeBelow(r.zf, limit);
  return r;
}

// Also whether every lane's ratios store as singles and lie within the layer limit.
template <class V>
THEORY_LANE bool RatioLanes(const LayerClasses& c, double s, bool bothSigns, LayerRatios& out) {
  using Bits = typename LaneTypes<V>::Bits;
  Bits inside = ~Bits{};
  for (int j = 0; j < kLayerPadded; j += LaneTypes<V>::count) {
    const RatioLane<V> r = RatioOfLane<V>(c, j, s, bothSigns, inside);
    std::memcpy(out.x.data() + j, &r.x, sizeof r.x);
    std::memcpy(out.z.data() + j, &r.z, sizeof r.z);
    std::memcpy(out.xf.data() + j, &r.xf, sizeof r.xf);
    std::memcpy(out.zf.data() + j, &r.zf, sizeof r.zf);
    std::memcpy(out.g.data() + j, &r.g, sizeof r.g);
    std::memcpy(out.gf.data() + j, &r.gf, sizeof r.gf);
  }
  return AllLanes(inside);
}

// RatioLanes' singles x and z of `rows` frequencies at the scales s, each frequency's n classes
// from xs + row * n, zs + row * n on (the lanes past them then run into the next frequency's);
// whether every frequency's lie within the layer limit.
template <class V>
THEORY_LANE bool RowRatioLanes(const LayerClasses& c, const double* s, int rows, int n, bool bothSigns, double* xs,
                               double* zs) {
  using Bits = typename LaneTypes<V>::Bits;
  Bits inside = ~Bits{};
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < kLayerPadded; j += LaneTypes<V>::count) {
      const RatioLane<V> r = RatioOfLane<V>(c, j, s[i], bothSigns, inside);
      std::memcpy(xs + i * n + j, &r.xf, sizeof r.xf);
      std::memcpy(zs + i * n + j, &r.zf, sizeof r.zf);
    }
  return AllLanes(inside);
}

THEORY_WIDEST bool RowRatiosWidest(const LayerClasses& c, const double* s, int rows, int n, bool bothSigns, double* xs,
                                   double* zs) {
  return RowRatioLanes<Lanes8>(c, s, rows, n, bothSigns, xs, zs);
}

__attribute__((target("avx"))) bool RowRatiosWide(const LayerClasses& c, const double* s, int rows, int n,
                                                  bool bothSigns, double* xs, double* zs) {
  return RowRatioLanes<Lanes4>(c, s, rows, n, bothSigns, xs, zs);
}

bool RowRatiosNarrow(const LayerClasses& c, const double* s, int rows, int n, bool bothSigns, double* xs, double* zs) {
  return RowRatioLanes<Lanes2>(c, s, rows, n, bothSigns, xs, zs);
}

THEORY_WIDEST bool RatiosWidest(const LayerClasses& c, double s, bool bothSigns, LayerRatios& out) {
  return RatioLanes<Lanes8>(c, s, bothSigns, out);
}

__attribute__((target("avx"))) bool RatiosWide(const LayerClasses& c, double s, bool bothSigns, LayerRatios& out) {
  return RatioLanes<Lanes4>(c, s, bothSigns, out);
}

bool RatiosNarrow(const LayerClasses& c, double s, bool bothSigns, LayerRatios& out) {
  return RatioLanes<Lanes2>(c, s, bothSigns, out);
}

#pragma GCC diagnostic pop

// What the layer pass of FillClassDragWithin leaves for classes 1..n (n <= 21) when none of
// its statements fails: each class's ratios in locals, the layer variables given the last
// class's at the end. False, and nothing planned, when some statement would fail; the plain
// pass then runs, with its order of partial assignments. The classes that take a drag go to
// which, xs and zs.
bool PlanLayers(const PsdModel& m, const LayerClasses& classes, double s, int n, bool bothSigns, bool holding,
                LayerPlan& p, unsigned char* which, double* xs, double* zs) {
  LayerRatios ratio;
  // The classes past n have ratios 0, which pass.
  const bool inside = LaneWidth() == 8   ? RatiosWidest(classes, s, bothSigns, ratio)
                      : LaneWidth() == 4 ? RatiosWide(classes, s, bothSigns, ratio)
                                         : RatiosNarrow(classes, s, bothSigns, ratio);
  // Every class holding particles and taking a drag: the ratios as they are, no branch a class.
  if (inside && holding) {
    for (int j = 0; j < n; ++j) which[j] = static_cast<unsigned char>(j + 1);
    std::memcpy(xs, ratio.xf.data(), size_t(n) * sizeof *xs);
    std::memcpy(zs, ratio.zf.data(), size_t(n) * sizeof *zs);
    p.all = p.any = true;
    p.taken = n;
    p.x = float(ratio.xf[size_t(n - 1)]);
    p.z = float(ratio.zf[size_t(n - 1)]);
    p.gap = float(ratio.gf[size_t(n - 1)]);
    return true;
  }
  bool ok = true;
  p.all = p.any = false;
  p.x = p.z = p.gap = 0;
  p.kind.fill(0);
  p.taken = 0;
  for (int k = 1; k <= n; ++k) {
    if (m.class_volume_fraction[size_t(k)] == 0) continue;
    const size_t j = size_t(k - 1);
    ok &= FitsSingle(ratio.x[j]) & FitsSingle(ratio.z[j]) & FitsSingle(ratio.g[j]);
    const float xf = float(ratio.xf[j]), zf = float(ratio.zf[j]), gf = float(ratio.gf[j]);
    p.any = true;
    p.x = xf;
    p.z = zf;
    p.gap = gf;
    if (gf > kLayerLimit || xf > kLayerLimit || zf > kLayerLimit || (bothSigns && zf < -kLayerLimit)) {
      p.kind[size_t(k)] = 1;
      continue;
    }
    p.kind[size_t(k)] = 2;
    which[p.taken] = static_cast<unsigned char>(k);
    xs[p.taken] = xf;
    zs[p.taken] = zf;
    ++p.taken;
  }
  return ok;
}

// The plan's assignments but the drags'.
void ApplyLayers(Theory& th, const LayerPlan& p, int n) {
  TheoryVariables& t = th.t;
  if (!p.all)
    for (int k = 1; k <= n; ++k) {
      if (p.kind[size_t(k)] == 2) continue;
      t.class_drag_re[size_t(k)] = p.kind[size_t(k)] == 1 ? -1.5f : 0;
      t.class_drag_im[size_t(k)] = 0;
    }
  if (p.any) {
    t.particle_layer_ratio = p.x;
    t.shell_layer_ratio = p.z;
    t.shell_layer_gap = p.gap;
  }
  th.psd.class_index = int16_t(n + 1);
}

// The drags of n pairs (a multiple of the lanes in force).
void DragsOf(const double* xs, const double* zs, double* re, double* im, int n) {
  if (LaneWidth() == 8)
    DragLanesWidest(xs, zs, re, im, n);
  else if (LaneWidth() == 4)
    DragLanesWide(xs, zs, re, im, n);
  else
    DragLanesNarrow(xs, zs, re, im, n);
}

// Whether classes 1..n all hold particles.
bool AllHolding(const PsdModel& m, int n) {
  bool all = true;
  for (int k = 1; k <= n; ++k) all &= m.class_volume_fraction[size_t(k)] != 0;
  return all;
}

// The drags given out in class order, so that a failed one repeats the one before it.
void GiveDrags(TheoryVariables& t, const unsigned char* which, const double* res, const double* ims, int taken,
               int* failed) {
  // Every drag a value that stores: each class its own, the last one left.
  bool all = taken > 0;
  for (int j = 0; j < taken; ++j) all &= FitsSingle(res[j]) & FitsSingle(ims[j]);
  if (all) {
    for (int j = 0; j < taken; ++j) {
      t.class_drag_re[which[j]] = float(-res[j]);
      t.class_drag_im[which[j]] = float(ims[j]);
    }
    t.drag_re = res[taken - 1];
    t.drag_im = ims[taken - 1];
    return;
  }
  for (int j = 0; j < taken; ++j) {
    const size_t k = which[j];
    if (std::isfinite(res[j]) && std::isfinite(ims[j])) {
      t.drag_re = res[j];
      t.drag_im = ims[j];
    } else if (failed) {
      ++*failed;
    }
    Store(t.class_drag_re[k], -t.drag_re);
    Store(t.class_drag_im[k], t.drag_im);
  }
}

// The lanes past the last pair take harmless ratios; returns the padded count.
int Padded(double* xs, double* zs, int taken) {
  const int lanes = LaneWidth(), padded = (taken + lanes - 1) / lanes * lanes;
  for (int j = taken; j < padded; ++j) {
    xs[j] = 1;
    zs[j] = 2;
  }
  return padded;
}

}  // namespace

void FillClassDragWithin(Theory& th, float f, int count, bool bothSigns, int* failed) {
  TheoryVariables& t = th.t;
  PsdModel& m = th.psd;
  const double s = LayerScale(f, th.v.medium_kinematic_viscosity);
  // The classes that take a drag, their ratios as the layer variables held them; the drags
  // are computed a lane at once, then given out in class order so that a failed one still
  // repeats the one before it.
  constexpr int kMaxClasses = 21;
  const int n = count;
  std::array<unsigned char, kMaxClasses> which;
  alignas(64) std::array<double, kMaxClasses + kMaxLanes> xs, zs, res, ims;
  int taken = 0;
  LayerPlan plan;
  const bool quick = n >= 1 && n <= kMaxClasses &&
                     PlanLayers(m, ClassLayers(m, t.shell_coefficient, t.shell_exponent, n), s, n, bothSigns,
                                AllHolding(m, n), plan, which.data(), xs.data(), zs.data());
  if (quick) {
    ApplyLayers(th, plan, n);
    taken = plan.taken;
  }
  if (!quick) m.class_index = 1;
  for (; !quick && m.class_index <= n; ++m.class_index) {
    const size_t k = size_t(m.class_index);
    if (m.class_volume_fraction[k] == 0) {
      t.class_drag_re[k] = 0;
      t.class_drag_im[k] = 0;
      continue;
    }
    SetLayerParameters(m.class_diameter[k], t.shell_coefficient, t.shell_exponent, s, t);
    if (t.shell_layer_gap > kLayerLimit || t.particle_layer_ratio > kLayerLimit || t.shell_layer_ratio > kLayerLimit ||
        (bothSigns && t.shell_layer_ratio < -kLayerLimit)) {
      t.class_drag_re[k] = -1.5f;
      t.class_drag_im[k] = 0;
      continue;
    }
    if (n > kMaxClasses) {
      // More classes than the arrays hold only the plain way, one by one.
      if (!ViscousDrag(t.particle_layer_ratio, t.shell_layer_ratio, t.drag_re, t.drag_im) && failed) ++*failed;
      Store(t.class_drag_re[k], -t.drag_re);
      Store(t.class_drag_im[k], t.drag_im);
      continue;
    }
    which[size_t(taken)] = static_cast<unsigned char>(k);
    xs[size_t(taken)] = t.particle_layer_ratio;
    zs[size_t(taken)] = t.shell_layer_ratio;
    ++taken;
  }
  if (taken == 0) return;
  DragsOf(xs.data(), zs.data(), res.data(), ims.data(), Padded(xs.data(), zs.data(), taken));
  GiveDrags(t, which.data(), res.data(), ims.data(), taken, failed);
}

void ClassDragsAhead(const Theory& th, int count, int classes, bool bothSigns, ClassDragSpectrum& d) {
  d.count = std::clamp(count, 0, 21);
  d.classes = classes;
  d.bothSigns = bothSigns;
  d.given.fill(false);
  d.allFine.fill(false);
  if (classes < 1 || classes > 21 || d.count == 0) return;
  const PsdModel& m = th.psd;
  const LayerClasses& layers = ClassLayers(m, th.t.shell_coefficient, th.t.shell_exponent, classes);
  const bool holding = AllHolding(m, classes);
  std::array<double, 21> scale;
  for (int i = 1; i <= d.count; ++i)
    scale[size_t(i - 1)] = LayerScale(th.frequency[size_t(i)], th.v.medium_kinematic_viscosity);
  int packed = 0;
  // Every class of every frequency taking a drag (a search's usual case): the ratios of all
  // frequencies at once, packed as the plans have them.
  const auto all = [&] {
    if (!holding) return false;
    double *xs = d.x.data(), *zs = d.z.data();
    return LaneWidth() == 8   ? RowRatiosWidest(layers, scale.data(), d.count, classes, bothSigns, xs, zs)
           : LaneWidth() == 4 ? RowRatiosWide(layers, scale.data(), d.count, classes, bothSigns, xs, zs)
                              : RowRatiosNarrow(layers, scale.data(), d.count, classes, bothSigns, xs, zs);
  };
  if (all()) {
    std::array<unsigned char, 21> order;
    for (int k = 0; k < classes; ++k) order[size_t(k)] = static_cast<unsigned char>(k + 1);
    for (int i = 1; i <= d.count; ++i) {
      LayerPlan& p = d.plan[size_t(i)];
      const size_t last = size_t(packed + classes - 1);
      std::memcpy(d.which.data() + packed, order.data(), size_t(classes));
      p.all = p.any = true;
      p.taken = classes;
      p.x = float(d.x[last]);
      p.z = float(d.z[last]);
      p.gap = float(d.z[last] - d.x[last]);
      d.given[size_t(i)] = true;
      d.first[size_t(i)] = int16_t(packed);
      packed += classes;
    }
  } else {
    for (int i = 1; i <= d.count; ++i) {
      LayerPlan& p = d.plan[size_t(i)];
      d.given[size_t(i)] = PlanLayers(m, layers, scale[size_t(i - 1)], classes, bothSigns, holding, p,
                                      d.which.data() + packed, d.x.data() + packed, d.z.data() + packed);
      d.first[size_t(i)] = int16_t(packed);
      if (d.given[size_t(i)]) packed += p.taken;
    }
  }
  if (packed == 0) return;
  const int n = Padded(d.x.data(), d.z.data(), packed);
  // Every drag storing (the usual case, the padding's too) answers for every frequency at once.
  const bool every =
      LaneWidth() == 8
          ? DragSinglesWidest(d.x.data(), d.z.data(), d.re.data(), d.im.data(), d.sre.data(), d.sim.data(),
                              d.fine.data(), n)
      : LaneWidth() == 4
          ? DragSinglesWide(d.x.data(), d.z.data(), d.re.data(), d.im.data(), d.sre.data(), d.sim.data(), d.fine.data(),
                            n)
          : DragSinglesNarrow(d.x.data(), d.z.data(), d.re.data(), d.im.data(), d.sre.data(), d.sim.data(),
                              d.fine.data(), n);
  // A frequency's row of the viscous sums reads a whole lane width past its classes.
  std::fill(d.sre.begin() + n, d.sre.end(), 0.0f);
  std::fill(d.sim.begin() + n, d.sim.end(), 0.0f);
  for (int i = 1; i <= d.count; ++i) {
    if (!d.given[size_t(i)]) continue;
    const size_t j = size_t(d.first[size_t(i)]);
    const int taken = d.plan[size_t(i)].taken;
    long long fine = taken > 0 ? -1 : 0;
    if (!every)
      for (int k = 0; k < taken; ++k) fine &= d.fine[j + size_t(k)];
    d.allFine[size_t(i)] = fine != 0;
  }
}

void TakeClassDrags(Theory& th, const ClassDragSpectrum& d, int i) {
  if (i < 1 || i > d.count || !d.given[size_t(i)]) {
    FillClassDragWithin(th, th.frequency[size_t(std::clamp(i, 0, 21))], d.classes, d.bothSigns);
    return;
  }
  const LayerPlan& p = d.plan[size_t(i)];
  ApplyLayers(th, p, d.classes);
  const size_t j = size_t(d.first[size_t(i)]);
  const int taken = p.taken;
  // Every drag a value that stores: each class its own as computed, the last one left.
  if (!d.allFine[size_t(i)]) {
    GiveDrags(th.t, d.which.data() + j, d.re.data() + j, d.im.data() + j, taken, nullptr);
    return;
  }
  TheoryVariables& t = th.t;
  if (p.all) {
    std::memcpy(&t.class_drag_re[1], d.sre.data() + j, size_t(taken) * sizeof(float));
    std::memcpy(&t.class_drag_im[1], d.sim.data() + j, size_t(taken) * sizeof(float));
  } else {
    for (int k = 0; k < taken; ++k) {
      t.class_drag_re[d.which[j + size_t(k)]] = d.sre[j + size_t(k)];
      t.class_drag_im[d.which[j + size_t(k)]] = d.sim[j + size_t(k)];
    }
  }
  t.drag_re = d.re[j + size_t(taken) - 1];
  t.drag_im = d.im[j + size_t(taken) - 1];
}
