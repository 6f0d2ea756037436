#include "analysis/size/ViscousDrag.h"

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
THEORY_LANE void RatioLanes(const LayerClasses& c, double s, LayerRatios& out) {
  using Single = typename LaneTypes<V>::Single;
  for (int j = 0; j < kLayerPadded; j += LaneTypes<V>::count) {
    V p, q;
    std::memcpy(&p, c.particle.data() + j, sizeof p);
    std::memcpy(&q, c.shell.data() + j, sizeof q);
    const V x = p * s, z = q * s;
    const V xf = __builtin_convertvector(__builtin_convertvector(x, Single), V);
    const V zf = __builtin_convertvector(__builtin_convertvector(z, Single), V);
    const V g = zf - xf;
    const V gf = __builtin_convertvector(__builtin_convertvector(g, Single), V);
    std::memcpy(out.x.data() + j, &x, sizeof x);
    std::memcpy(out.z.data() + j, &z, sizeof z);
    std::memcpy(out.xf.data() + j, &xf, sizeof xf);
    std::memcpy(out.zf.data() + j, &zf, sizeof zf);
    std::memcpy(out.g.data() + j, &g, sizeof g);
    std::memcpy(out.gf.data() + j, &gf, sizeof gf);
  }
}

THEORY_WIDEST void RatiosWidest(const LayerClasses& c, double s, LayerRatios& out) {
  RatioLanes<Lanes8>(c, s, out);
}

__attribute__((target("avx"))) void RatiosWide(const LayerClasses& c, double s, LayerRatios& out) {
  RatioLanes<Lanes4>(c, s, out);
}

void RatiosNarrow(const LayerClasses& c, double s, LayerRatios& out) { RatioLanes<Lanes2>(c, s, out); }

#pragma GCC diagnostic pop

// The layer pass of FillClassDragWithin for classes 1..n (n <= 21) without a statement that
// fails: each class's ratios in locals, the layer variables given the last class's at the
// end. False, and nothing written, when some statement would fail; the plain pass then
// runs, with its order of partial assignments.
bool QuickLayers(Theory& th, double s, int n, bool bothSigns, int* which, double* xs, double* zs, int& taken) {
  TheoryVariables& t = th.t;
  const PsdModel& m = th.psd;
  const LayerClasses& classes = ClassLayers(m, t.shell_coefficient, t.shell_exponent, n);
  LayerRatios ratio;
  if (LaneWidth() == 8)
    RatiosWidest(classes, s, ratio);
  else if (LaneWidth() == 4)
    RatiosWide(classes, s, ratio);
  else
    RatiosNarrow(classes, s, ratio);
  // Every class holding particles and taking a drag: the ratios as they are, no branch a class.
  bool all = true;
  for (int k = 1; k <= n; ++k) {
    const size_t j = size_t(k - 1);
    const double xf = ratio.xf[j], zf = ratio.zf[j], gf = ratio.gf[j];
    all &= FitsSingle(ratio.x[j]) & FitsSingle(ratio.z[j]) & FitsSingle(ratio.g[j]) & (gf <= kLayerLimit) &
           (xf <= kLayerLimit) & (zf <= kLayerLimit) & (!bothSigns | (zf >= -kLayerLimit)) &
           (m.class_volume_fraction[size_t(k)] != 0);
  }
  if (all) {
    for (int j = 0; j < n; ++j) {
      which[j] = j + 1;
      xs[j] = ratio.xf[size_t(j)];
      zs[j] = ratio.zf[size_t(j)];
    }
    taken = n;
    t.particle_layer_ratio = float(ratio.xf[size_t(n - 1)]);
    t.shell_layer_ratio = float(ratio.zf[size_t(n - 1)]);
    t.shell_layer_gap = float(ratio.gf[size_t(n - 1)]);
    th.psd.class_index = int16_t(n + 1);
    return true;
  }
  bool ok = true, any = false;
  float lx = 0, lz = 0, lg = 0;
  // What each class gets: 0 empty, 1 beyond the layer limit, 2 a drag.
  std::array<unsigned char, 22> kind{};
  taken = 0;
  for (int k = 1; k <= n; ++k) {
    if (m.class_volume_fraction[size_t(k)] == 0) continue;
    const size_t j = size_t(k - 1);
    ok &= FitsSingle(ratio.x[j]) & FitsSingle(ratio.z[j]) & FitsSingle(ratio.g[j]);
    const float xf = float(ratio.xf[j]), zf = float(ratio.zf[j]), gf = float(ratio.gf[j]);
    any = true;
    lx = xf;
    lz = zf;
    lg = gf;
    if (gf > kLayerLimit || xf > kLayerLimit || zf > kLayerLimit || (bothSigns && zf < -kLayerLimit)) {
      kind[size_t(k)] = 1;
      continue;
    }
    kind[size_t(k)] = 2;
    which[taken] = k;
    xs[taken] = xf;
    zs[taken] = zf;
    ++taken;
  }
  if (!ok) return false;
  for (int k = 1; k <= n; ++k) {
    if (kind[size_t(k)] == 2) continue;
    t.class_drag_re[size_t(k)] = kind[size_t(k)] == 1 ? -1.5f : 0;
    t.class_drag_im[size_t(k)] = 0;
  }
  if (any) {
    t.particle_layer_ratio = lx;
    t.shell_layer_ratio = lz;
    t.shell_layer_gap = lg;
  }
  th.psd.class_index = int16_t(n + 1);
  return true;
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
  std::array<int, kMaxClasses> which;
  alignas(64) std::array<double, kMaxClasses + kMaxLanes> xs, zs, res, ims;
  int taken = 0;
  const bool quick = n >= 1 && n <= kMaxClasses && QuickLayers(th, s, n, bothSigns, which.data(), xs.data(), zs.data(), taken);
  if (!quick) taken = 0;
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
    which[size_t(taken)] = int(k);
    xs[size_t(taken)] = t.particle_layer_ratio;
    zs[size_t(taken)] = t.shell_layer_ratio;
    ++taken;
  }
  if (taken == 0) return;
  // The lanes past the last class take harmless ratios.
  const int lanes = LaneWidth(), padded = (taken + lanes - 1) / lanes * lanes;
  for (int j = taken; j < padded; ++j) {
    xs[size_t(j)] = 1;
    zs[size_t(j)] = 2;
  }
  if (lanes == 8)
    DragLanesWidest(xs.data(), zs.data(), res.data(), ims.data(), padded);
  else if (lanes == 4)
    DragLanesWide(xs.data(), zs.data(), res.data(), ims.data(), padded);
  else
    DragLanesNarrow(xs.data(), zs.data(), res.data(), ims.data(), padded);
  for (int j = 0; j < taken; ++j) {
    const size_t k = size_t(which[size_t(j)]);
    if (std::isfinite(res[size_t(j)]) && std::isfinite(ims[size_t(j)])) {
      t.drag_re = res[size_t(j)];
      t.drag_im = ims[size_t(j)];
    } else if (failed) {
      ++*failed;
    }
    Store(t.class_drag_re[k], -t.drag_re);
    Store(t.class_drag_im[k], t.drag_im);
  }
}
