/*
 * Computes the attenuation spectrum of one particle size, frequency by frequency or several at
 * once. MonoDrag leaves the layer ratios and the drag pair in th.t, and AttenuationMonodisperse
 * reads that pair, so they run in this order for the same freq_index and class_index.
 * MonodisperseSpectrum first tries MonodisperseLanes, which does the same arithmetic in vectors
 * and writes its results when they fit; otherwise PlainSpectrum calls the scalar pair per
 * frequency. A change to a statement or a rounding in one path has to be made in the other, or
 * their results drift apart.
 */
#include "analysis/size/Monodisperse.h"

#include <algorithm>
#include <cstring>

#include "analysis/size/DepthLanes.h"
#include "analysis/size/DragLanes.h"
#include "analysis/size/Intrinsic.h"
#include "analysis/size/Polydisperse.h"
#include "analysis/size/Round6.h"
#include "analysis/size/Scattering.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ViscousDrag.h"

using namespace theory;

// The lane code is always inlined, never called across files.
#pragma GCC diagnostic ignored "-Wpsabi"

void MonoDrag(Theory& th, float f) {
  // A class index outside 0 to 1000 returns with the earlier drag values still in place.
  TheoryVariables& t = th.t;
  const int c = th.psd.class_index;
  if (c < 0 || c > 1000) return;
  const float nu = th.v.medium_kinematic_viscosity;
  // LayerScale is worked out from f and nu, so these two form the key; a further input would have
  // to join it, or an old value could be reused.
  const double scale = RememberedAt<22>(t.freq_index, std::array<float, 2>{f, nu}, [&] { return LayerScale(f, nu); });
  LayerParameters(th.psd.class_diameter[size_t(c)], t.shell_coefficient, t.shell_exponent, scale, t);
  if (t.shell_layer_gap > kLayerLimit || t.particle_layer_ratio > kLayerLimit || t.shell_layer_ratio > kLayerLimit) {
    // Beyond the limit the pair is set to (-1.5, 0) without calling ViscousDrag, and drag_re and
    // drag_im keep the values of an earlier call. The lane code copies both habits.
    t.mono_drag_re = -1.5f;
    t.mono_drag_im = 0;
    return;
  }
  ViscousDrag(t.particle_layer_ratio, t.shell_layer_ratio, t.drag_re, t.drag_im);
  Store(t.mono_drag_re, -t.drag_re);
  Store(t.mono_drag_im, t.drag_im);
}

void AttenuationMonodisperse(Theory& th) {
  const int fi = th.t.freq_index, ci = th.psd.class_index;
  if (fi < 0 || fi > 21 || ci < 0 || ci > 1000) {
    if (th.options.messages) ShowFailure("attenuation_monodisperse");
    return;
  }
  MaterialVariables& v = th.v;
  TheoryVariables& t = th.t;
  // A failed store shows its message and the run goes on. Nothing below returns early, which the
  // restoring of the aggregate values at the end relies on.
  const auto fail = [&] {
    if (th.options.messages) ShowFailure("attenuation_monodisperse");
  };
  const double f = th.frequency[size_t(fi)];
  const double d = th.psd.class_diameter[size_t(ci)];
  const double cm = v.medium_sound_speed;
  float& out = t.theory_attenuation[size_t(fi)];

  // Aggregates: their volume fraction and density stand in for the particles' meanwhile.
  const bool aggregates = 1 < v.fractal_dimension && v.fractal_dimension < 3;
  const float keptDensity = v.dispersion_density, keptParticleDensity = v.particle_density;
  if (aggregates) {
    v.saved_volume_fraction = v.volume_fraction;
    const double ratio = d / t.primary_size, Df = v.fractal_dimension;
    // The powers are the size's, the same at every frequency of it.
    struct Powers {
      double up, down;
    };
    const Powers& p = Remembered(std::array<double, 2>{ratio, Df},
                                 [&] { return Powers{std::pow(ratio, 3 - Df), std::pow(ratio, Df - 3)}; });
    // With ratio 100 and dimension 2 the volume fraction grows 100 times and the density excess
    // over the medium shrinks 100 times: 0.001 of density 2 in a medium of 1 becomes 0.1 of
    // density 1.01. The mixture density is 1.001 either way, since fraction times excess is
    // unchanged.
    if (!Store(v.volume_fraction, p.up * v.volume_fraction)) fail();
    if (!Store(v.particle_density, p.down * (double(v.particle_density) - v.medium_density) + v.medium_density))
      fail();
    // Comes last because it uses the new fraction and the new particle density.
    if (!Store(v.dispersion_density,
               double(v.volume_fraction) * v.particle_density + (1 - double(v.volume_fraction)) * v.medium_density))
      fail();
  }
  const double phi = v.volume_fraction;

  // Viscous term, kept as it shows with "0.0####".
  {
    struct Ratios {
      float b = 0, dr = 0;
      // Counts the failed stores inside the remembered block, so that the messages also appear on
      // calls that reuse the ratios.
      int failed = 0;
    };
    const Ratios& ratios =
        Remembered(std::array<float, 3>{v.dispersion_density, v.particle_density, v.medium_density}, [&] {
          Ratios r;
          if (!Store(r.b, double(v.dispersion_density) / v.particle_density)) ++r.failed;
          if (!Store(r.dr, double(v.medium_density) / v.particle_density)) ++r.failed;
          return r;
        });
    for (int n = 0; n < ratios.failed; ++n) fail();
    const float b = ratios.b, dr = ratios.dr;
    const double re = 1 - double(t.mono_drag_re) * dr, im = double(t.mono_drag_im) * dr;
    const double D = re * re + im * im;
    double S1 = 0, S2 = 0, X = 0, Y = 0;
    if (D == 0) {
      fail();
    } else {
      S1 = phi * re / D;
      S2 = phi * dr * t.mono_drag_im / D;
    }
    if (!WavenumberSquare(b, S1, S2, X, Y)) fail();
    // sqrt((M - X) / 2) is the imaginary part of the square root of X + iY; the division by 2 sits
    // in scale as sqrt(2.0). For X = 3, Y = 4: M = 5, sqrt(2 / 2) = 1, and indeed (2 + i)^2 = 3 +
    // 4i.
    const double M = std::sqrt(X * X + Y * Y);
    // No excess of M over X means no loss, and the test also keeps the square root off a negative
    // rounding residue.
    if (M - X > 0) {
      const double scale = Remembered(std::array<float, 3>{v.medium_sound_speed, v.volume_fraction, v.mixture_sound_speed},
                                      [&] { return kNeperDb * cm / (phi * v.mixture_sound_speed * std::sqrt(2.0)); });
      const double V = R5(scale * std::sqrt(M - X));
      if (!Store(out, V)) fail();
    } else {
      out = 0;
    }
  }

  CalculationIntrinsicAttenuation(th);
  if (!Store(out, double(out) + t.intrinsic_attenuation[size_t(fi)])) fail();

  // Scattering, one dispersed phase only.
  {
    struct Prefactor {
      float L1 = 0;
      int failed = 0;
    };
    const std::array<float, 5> in = {v.medium_sound_speed, v.particle_density, v.medium_density,
                                     v.particle_sound_speed, float(v.mixture_kind)};
    const Prefactor& pre = Remembered(in, [&] {
      Prefactor p;
      float& L1 = p.L1;
      const double twoPi = 2 * kPi;
      // L1 passes through a single after each step. Folding the steps into one expression would
      // round less often and shift the last bits away from the lane code.
      if (!Store(L1, 1e12 * twoPi * twoPi * twoPi * twoPi / (4 * cm * cm * cm * cm))) ++p.failed;
      if (!Store(L1, 2 * 8.868 * double(L1) / 8)) ++p.failed;
      if (v.mixture_kind == 0) {
        const double rp = v.particle_density, rm = v.medium_density, cp = v.particle_sound_speed;
        const double bm = 1 / (cm * cm * rm), bp = 1 / (cp * cp * rp);
        const double contrast = (rp - rm) / (2 * rp + rm);
        // Without a finite, positive compressibility of the medium the second part is the constant
        // 1/3, the value it takes for bp = 0.
        const double G = std::isfinite(bm) && bm > 0 ? contrast * contrast + (1 - bp / bm) * (1 - bp / bm) / 3
                                                      : contrast * contrast + 1.0 / 3;
        if (!Store(L1, G * L1)) ++p.failed;
      }
      return p;
    });
    for (int n = 0; n < pre.failed; ++n) fail();
    const float L1 = pre.L1;
    float lambda = 0, s = 0;
    ScatFunction(t.scattering_table);
    // Cleared before the kind is tested, so a mixture shows 0 here rather than an earlier value.
    t.scattering_attenuation[size_t(fi)] = 0;
    struct Wavelength {
      float lambda = 0;
      bool stored = false;
    };
    const Wavelength w = RememberedAt<22>(fi, std::array<double, 2>{f, v.mixture_sound_speed}, [&] {
      Wavelength l;
      l.stored = Store(l.lambda, (v.mixture_sound_speed / 100.0) / f);
      return l;
    });
    if (w.stored)
      lambda = w.lambda;
    else
      fail();
    if (v.mixture_kind == 0) {
      float ka = 0;
      if (!Store(ka, d * 3.14 / lambda)) fail();
      const double base = d * d * d * L1 * phi;
      double value;
      // Below 0.3 the bare d^3 law holds. At ka = 20 the factor is 0.408 * 0.314 / 8000, about
      // 1.6e-5; between the limits a table value takes the place of the 0.314.
      if (ka < 0.3)
        value = base;
      else if (ka >= 19)
        value = base * (9.0 / 7) * (1 / 3.149) * (6.283 / ka) / (double(ka) * ka * ka);
      else
        value = base * (9.0 / 7) * (1 / 3.149) * t.scattering_table[size_t(ScatteringIndex(ka))] /
                (double(ka) * ka * ka);
      if (!Store(s, value)) fail();
      float& sc = t.scattering_attenuation[size_t(fi)];
      if (!Store(sc, f * f * f * s)) fail();
      // phi was multiplied in with base and is divided out here; both steps stay because of the
      // roundings between them.
      if (!Store(sc, cm * sc / (1e6 * 2 * kPi * phi))) fail();
      if (!Store(sc, double(sc) * v.scatter_coefficient)) fail();
      if (!Store(out, double(out) + sc)) fail();
    }
  }

  // Thermal term.
  {
    // This changes the material variables for good: later calls see the medium's conductivity in
    // the particle. The lane path makes the same assignment before it builds its key.
    if (v.particle_thermal_conductivity == 0 && v.medium_thermal_conductivity > 0)
      v.particle_thermal_conductivity = v.medium_thermal_conductivity;
    float& th_ = t.thermal_attenuation[size_t(fi)];
    if (!(v.particle_thermal_conductivity > 0) || !(v.medium_thermal_conductivity > 0) ||
        !(v.medium_heat_capacity > 0)) {
      th_ = 0;
    } else {
      const float r = float(d / 2);
      // The phases' ratios per micron at this frequency, as DepthFunctionPhase1 takes them.
      struct Scales {
        double qp, qm, k;
      };
      const std::array<float, 7> in = {float(f),           v.particle_density,          v.particle_heat_capacity,
                                       v.medium_density,   v.medium_heat_capacity,      v.particle_thermal_conductivity,
                                       v.medium_thermal_conductivity};
      const Scales q = RememberedAt<22>(fi, in, [&] {
        Scales sc{ThermalScale(float(f), v.particle_density, v.particle_heat_capacity, v.particle_thermal_conductivity),
                  ThermalScale(float(f), v.medium_density, v.medium_heat_capacity, v.medium_thermal_conductivity), 0};
        Store(sc.k, v.medium_thermal_conductivity / double(v.particle_thermal_conductivity));
        return sc;
      });
      if (!Store(th_, phi / (double(r) * r) * DepthFunction(r * q.qp, r * q.qm, q.k))) fail();
      if (!Store(th_, double(th_) * ThermalPrefactor(v) / f)) fail();
      if (!Store(th_, cm * th_ / (1e6 * 2 * kPi * phi))) fail();
    }
    if (!Store(out, double(out) + th_)) fail();
  }

  if (aggregates) {
    // Uses the aggregates' fraction, so it has to precede the restoring below. In the example
    // above the sum is multiplied by 0.1 / 0.001 = 100.
    if (!Store(out, double(out) * v.volume_fraction / v.saved_volume_fraction)) fail();
    t.aggregate_density = v.particle_density;
    t.aggregate_volume_fraction = v.volume_fraction;
    v.dispersion_density = keptDensity;
    v.particle_density = keptParticleDensity;
    v.volume_fraction = v.saved_volume_fraction;
  }
}

// The one size's spectrum runs a lane of frequencies at once: the statements of MonoDrag
// and AttenuationMonodisperse lane by lane, each rounding as the scalar one does (the
// singles through a conversion and back, no fused multiply-add). Nothing is written unless
// every statement at every frequency stores; otherwise the plain loop runs, with its
// messages and its order of partial assignments.
namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the lane code is inlined

// At most 21 frequencies, rounded up to 24 by four lanes, so the padded run stays inside the
// arrays.
constexpr int kMonoSlots = 21 + 4;

// What the one size shares at every frequency.
struct MonoConstants {
  double d = 0;            // diameter, micron
  double xScale = 0;       // r 0.1, x = xScale s
  double zScale = 0;       // (c r^D + r) 0.1
  bool byDivisor = false;  // z = x / shellDivisor instead
  double shellDivisor = 0;
  double phi = 0, cm = 0, b = 0, dr = 0, phiDr = 0;
  double viscousScale = 0;
  float L1 = 0;                    // the scattering prefactor with its contrast
  double base = 0, baseTable = 0;  // d^3 L1 phi, and that times (9/7)(1/3.149)
  double Z = 0, reduce = 0;
  double rT = 0, rT2 = 0, H = 0, k = 0;  // the thermal radius (a single), phi / rT^2
  bool scattering = false, thermal = false;
};

// Per frequency, padded to whole lanes by repeating the last.
struct MonoInputs {
  std::array<double, kMonoSlots> f{}, s{}, lambda{}, qp{}, qm{};
};

// Per frequency: the layer variables, the drag, the pair and the terms before the sum.
struct MonoOutputs {
  // The arrays have no starting values: a run writes its padded slots, and scattering or thermal
  // stay unset when that term is off, so a reader must ask the flags in MonoConstants first.
  alignas(64) std::array<double, kMonoSlots> x, z, gap, dragRe, dragIm, monoRe, monoIm, beyond;
  alignas(64) std::array<double, kMonoSlots> viscous, positive, scattering, thermal;
};

template <LaneVector V>
THEORY_LANE V Load(const double* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <LaneVector V>
THEORY_LANE void Put(double* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// The value as a single holds it.
template <LaneVector V>
THEORY_LANE V Single(const V& a) {
  return __builtin_convertvector(__builtin_convertvector(a, typename LaneTypes<V>::Single), V);
}

// True where Store into a single would take the value.
template <LaneVector V>
THEORY_LANE typename LaneTypes<V>::Bits Fits(const V& a) {
  // A NaN fails both comparisons and an infinity one of them, so the mask is clear for either.
  return (a <= double(FLT_MAX)) & (a >= -double(FLT_MAX));
}

template <LaneVector V>
THEORY_LANE V Sqrt(const V& a) {
  V r;
  for (int i = 0; i < LaneTypes<V>::count; ++i) r[i] = std::sqrt(a[i]);
  return r;
}

// n frequencies (a multiple of the lanes); false when some statement would not store.
template <LaneVector V>
THEORY_LANE bool MonoLanes(const MonoConstants& k, const MonoInputs& in, const std::array<float, 101>& table,
                           MonoOutputs& o, int n) {
  using Bits = typename LaneTypes<V>::Bits;
  constexpr int w = LaneTypes<V>::count;
  // Comparing zeros with 0 sets every bit of every lane, the start for the &= below.
  Bits ok = Bits{} == 0;
  for (int j = 0; j < n; j += w) {
    const V s = Load<V>(in.s.data() + j), f = Load<V>(in.f.data() + j);

    // MonoDrag: the layer ratios as singles, then the drag unless beyond the limit.
    const V xd = k.xScale * s, zd = k.byDivisor ? xd / k.shellDivisor : k.zScale * s;
    ok &= Fits(xd) & Fits(zd);
    const V x = Single(xd), z = Single(zd);
    const V gd = z - x;
    ok &= Fits(gd);
    const V gap = Single(gd);
    const Bits beyond = (gap > kLayerLimit) | (x > kLayerLimit) | (z > kLayerLimit);
    V gRe, gIm;
    // Lanes beyond the limit get the ordinary pair 1 and 2, because the call computes every lane
    // whether wanted or not. What comes out there is replaced in R and I, and passed over when the
    // drag is written back.
    DragValue(beyond ? 1.0 : x, beyond ? 2.0 : z, gRe, gIm);
    // A lane beyond the limit counts as good whatever its drag, as the scalar code skips the drag
    // there.
    ok &= beyond | (LaneFinite(gRe) & LaneFinite(gIm) & Fits(-gRe) & Fits(gIm));
    const V R = beyond ? -1.5 : Single(-gRe), I = beyond ? 0.0 : Single(gIm);
    Put(o.x.data() + j, x);
    Put(o.z.data() + j, z);
    Put(o.gap.data() + j, gap);
    Put(o.dragRe.data() + j, gRe);
    Put(o.dragIm.data() + j, gIm);
    Put(o.monoRe.data() + j, R);
    Put(o.monoIm.data() + j, I);
    Put(o.beyond.data() + j, beyond ? 1.0 : 0.0);

    // The viscous term before its round trip through the text.
    const V re = 1.0 - R * k.dr, im = I * k.dr;
    const V D = re * re + im * im;
    ok &= D != 0;
    const V S1 = k.phi * re / D, S2 = k.phiDr * I / D;
    const double b = k.b;
    // Complex arithmetic written out, with Q = 1 + (b - 2)(S1 + i S2). For b = 1, X is 1 and Y is
    // 0, so no loss results. For b = 2 or b = 0, X is divided by 0 and the check for finite values
    // sends the run to the plain loop.
    const V Qr = (b - 2) * S1 + 1.0, Qi = (b - 2) * S2;
    const V Q2 = Qr * Qr + Qi * Qi;
    const V X = ((b - 1) * (b - 1) * Qr / Q2 - 1.0) / ((b - 2) * b);
    const V Y = -((b - 1) * (b - 1) * S2 / Q2) / b;
    ok &= LaneFinite(X) & LaneFinite(Y);
    const V M = Sqrt(X * X + Y * Y);
    const Bits positive = (M - X) > 0;
    // Lanes that fail the test take the root of 0; the flag, not this value, decides later whether
    // the term goes through the text.
    Put(o.viscous.data() + j, k.viscousScale * Sqrt(positive ? M - X : 0.0));
    Put(o.positive.data() + j, positive ? 1.0 : 0.0);

    // Scattering.
    if (k.scattering) {
      const V lambda = Load<V>(in.lambda.data() + j);
      const V kad = k.d * 3.14 / lambda;
      ok &= Fits(kad);
      const V ka = Single(kad);
      V F;
      // The table is read lane by lane. Below 0.3 F is 0 and goes unused, as the selection after
      // the loop takes base there.
      for (int i = 0; i < w; ++i) {
        const double a = ka[i];
        F[i] = a >= 19 ? 6.283 / a : a >= 0.3 ? double(table[size_t(ScatteringIndex(float(a)))]) : 0.0;
      }
      const V value = ka < 0.3 ? V{} + k.base : k.baseTable * F / (ka * ka * ka);
      ok &= Fits(value);
      // An intermediate that the scalar code stores in a single passes through Single at the same
      // place: value, sc1, sc2, then sc3 on its way out.
      const V sc1d = f * f * f * Single(value);
      ok &= Fits(sc1d);
      const V sc1 = Single(sc1d);
      const V sc2d = k.cm * sc1 / k.reduce;
      ok &= Fits(sc2d);
      const V sc3d = Single(sc2d) * k.Z;
      ok &= Fits(sc3d);
      Put(o.scattering.data() + j, Single(sc3d));
    }

    // Thermal.
    if (k.thermal) {
      const V qp = Load<V>(in.qp.data() + j), qm = Load<V>(in.qm.data() + j);
      const V t1 = k.rT2 * DepthLanes(k.rT * qp, k.rT * qm, V{} + k.k);
      ok &= Fits(t1);
      const V t2 = Single(t1) * k.H / f;
      ok &= Fits(t2);
      const V t3 = k.cm * Single(t2) / k.reduce;
      ok &= Fits(t3);
      Put(o.thermal.data() + j, Single(t3));
    }
  }
  bool all = true;
  // The mask is gathered over the whole run and looked at once. Padding slots count too, but they
  // repeat the last real frequency and so add no failure of their own.
  for (int i = 0; i < w; ++i) all = all && ok[i] != 0;
  return all;
}

// Needs AVX at run time; MonodisperseLanes calls it when LaneWidth gives at least 4.
__attribute__((target("avx"))) bool MonoLanesWide(const MonoConstants& k, const MonoInputs& in,
                                                  const std::array<float, 101>& table, MonoOutputs& o, int n) {
  return MonoLanes<Lanes4>(k, in, table, o, n);
}

bool MonoLanesNarrow(const MonoConstants& k, const MonoInputs& in, const std::array<float, 101>& table,
                     MonoOutputs& o, int n) {
  return MonoLanes<Lanes2>(k, in, table, o, n);
}

#pragma GCC diagnostic pop

// freq_index itself is the loop variable, as the called functions read it from th.t, and it ends
// at count + 1.
void PlainSpectrum(Theory& th, int count) {
  for (th.t.freq_index = 1; th.t.freq_index <= count; ++th.t.freq_index) {
    MonoDrag(th, th.frequency[size_t(th.t.freq_index)]);
    AttenuationMonodisperse(th);
  }
}

}  // namespace

void MonodisperseSpectrum(Theory& th, int count) {
  if (!MonodisperseLanes(th, count, 0)) PlainSpectrum(th, count);
}

// Returns true with the spectrum in th.t, or false with the intrinsic terms and freq_index as they
// were. The scattering table and the particle's conductivity may have been set even then; the
// plain path sets them the same way. A nonzero shellDivisor gives z = x / shellDivisor in place of
// the shell formula.
bool MonodisperseLanes(Theory& th, int count, double shellDivisor) {
  MaterialVariables& v = th.v;
  TheoryVariables& t = th.t;
  const int ci = th.psd.class_index;
  const bool aggregates = 1 < v.fractal_dimension && v.fractal_dimension < 3;
  // Aggregates are turned away because their fraction and densities change with the size, while
  // the remembered constants hold for a search over sizes.
  if (count < 1 || count > 21 || ci < 0 || ci > 1000 || aggregates) return false;

  // What the first frequency's statements would leave for good.
  if (v.particle_thermal_conductivity == 0 && v.medium_thermal_conductivity > 0)
    v.particle_thermal_conductivity = v.medium_thermal_conductivity;
  ScatFunction(t.scattering_table);
  const std::array<float, 22> keptIntrinsic = t.intrinsic_attenuation;
  const int16_t keptIndex = t.freq_index;
  // Runs ahead of the lanes since the sums need these terms, and since a later failure can still
  // put the old ones back.
  for (t.freq_index = 1; t.freq_index <= count; ++t.freq_index) CalculationIntrinsicAttenuation(th);
  const auto plain = [&] {
    t.intrinsic_attenuation = keptIntrinsic;
    t.freq_index = keptIndex;
    return false;
  };

  // The phases' part, the same at every frequency and size of a search.
  struct Phases {
    MonoConstants k;
    MonoInputs in;
    bool ok = false;
  };
  // 22 frequencies and 21 further values. What the block below reads from v, th.frequency or count
  // has to be in here, or a change of it would go unnoticed.
  std::array<float, 22 + 21> key{};
  std::memcpy(key.data(), th.frequency.data(), sizeof th.frequency);
  const float rest[21] = {float(count),
                          v.medium_kinematic_viscosity,
                          t.shell_coefficient,
                          t.shell_exponent,
                          v.volume_fraction,
                          v.medium_sound_speed,
                          v.mixture_sound_speed,
                          v.particle_sound_speed,
                          v.dispersion_density,
                          v.particle_density,
                          v.medium_density,
                          float(v.mixture_kind),
                          v.scatter_coefficient,
                          v.particle_thermal_conductivity,
                          v.medium_thermal_conductivity,
                          v.particle_heat_capacity,
                          v.medium_heat_capacity,
                          v.particle_thermal_expansion,
                          v.medium_thermal_expansion,
                          v.sample_temperature,
                          0};
  std::memcpy(key.data() + 22, rest, sizeof rest);
  const Phases& ph = Remembered(key, [&] {
    Phases p;
    MonoConstants& k = p.k;
    MonoInputs& in = p.in;
    const double cm = v.medium_sound_speed, phi = v.volume_fraction;
    // &= evaluates each store, so one failure does not skip the others. A false ok is remembered
    // too, and the plain loop then shows the messages.
    bool ok = true;
    float b = 0, dr = 0, L1 = 0;
    ok &= Store(b, double(v.dispersion_density) / v.particle_density);
    ok &= Store(dr, double(v.medium_density) / v.particle_density);
    const double twoPi = 2 * kPi;
    ok &= Store(L1, 1e12 * twoPi * twoPi * twoPi * twoPi / (4 * cm * cm * cm * cm));
    ok &= Store(L1, 2 * 8.868 * double(L1) / 8);
    k.scattering = v.mixture_kind == 0;
    if (k.scattering) {
      const double rp = v.particle_density, rm = v.medium_density, cp = v.particle_sound_speed;
      const double bm = 1 / (cm * cm * rm), bp = 1 / (cp * cp * rp);
      const double contrast = (rp - rm) / (2 * rp + rm);
      const double G = std::isfinite(bm) && bm > 0 ? contrast * contrast + (1 - bp / bm) * (1 - bp / bm) / 3
                                                    : contrast * contrast + 1.0 / 3;
      ok &= Store(L1, G * L1);
    }
    k.phi = phi;
    k.cm = cm;
    k.b = b;
    k.dr = dr;
    k.phiDr = phi * dr;
    k.viscousScale = kNeperDb * cm / (phi * v.mixture_sound_speed * std::sqrt(2.0));
    k.Z = v.scatter_coefficient;
    k.reduce = 1e6 * 2 * kPi * phi;
    k.thermal = v.particle_thermal_conductivity > 0 && v.medium_thermal_conductivity > 0 && v.medium_heat_capacity > 0;
    if (k.thermal) {
      k.H = ThermalPrefactor(v);
      Store(k.k, v.medium_thermal_conductivity / double(v.particle_thermal_conductivity));
    }
    k.L1 = L1;
    for (int i = 0; i < kMonoSlots; ++i) {
      // Slots past count repeat the last frequency, so the padding computes with real numbers: for
      // count = 18, indices 18 to 24 repeat frequency 18.
      const int fi = std::min(i + 1, count);
      const float f = th.frequency[size_t(fi)];
      in.f[size_t(i)] = f;
      in.s[size_t(i)] = LayerScale(f, v.medium_kinematic_viscosity);
      float lambda = 0;
      ok &= Store(lambda, (v.mixture_sound_speed / 100.0) / double(f));
      in.lambda[size_t(i)] = lambda;
      if (k.thermal) {
        in.qp[size_t(i)] = ThermalScale(f, v.particle_density, v.particle_heat_capacity, v.particle_thermal_conductivity);
        in.qm[size_t(i)] = ThermalScale(f, v.medium_density, v.medium_heat_capacity, v.medium_thermal_conductivity);
      }
    }
    p.ok = ok;
    return p;
  });
  if (!ph.ok) return plain();

  // The size's part.
  MonoConstants k = ph.k;
  const float dClass = th.psd.class_diameter[size_t(ci)];
  const double r = dClass / 2.0;
  const double shell = t.shell_exponent == 1 ? r : std::pow(r, double(t.shell_exponent));
  k.xScale = r * 0.1;
  k.zScale = (t.shell_coefficient * shell + r) * 0.1;
  k.byDivisor = shellDivisor != 0;
  k.shellDivisor = shellDivisor;
  const double d = dClass;
  k.d = d;
  // Multiplied from left to right as in the scalar base; another grouping could round differently.
  k.base = d * d * d * k.L1 * k.phi;
  k.baseTable = k.base * (9.0 / 7) * (1 / 3.149);
  const float rT = float(d / 2);
  k.rT = rT;
  k.rT2 = k.phi / (double(rT) * rT);

  // Four lanes at most: the exponentials and the text's round trip go lane by lane anyway,
  // and 18 frequencies fill five blocks of four better than three of eight.
  const int lanes = std::min(LaneWidth(), 4), padded = (count + lanes - 1) / lanes * lanes;
  MonoOutputs o;
  // The padded count is a multiple of the lanes, so the last block is whole: 18 becomes 20 at four
  // lanes and stays 18 at two.
  const bool ok = lanes == 4 ? MonoLanesWide(k, ph.in, t.scattering_table, o, padded)
                             : MonoLanesNarrow(k, ph.in, t.scattering_table, o, padded);
  if (!ok) return plain();

  // The sums, in the statements' order, through the text where the viscous term is.
  std::array<float, 22> total{};
  // The totals gather in a local array, so a sum that does not fit can still return through plain
  // with theory_attenuation untouched.
  for (int i = 0; i < count; ++i) {
    const size_t fi = size_t(i + 1), j = size_t(i);
    float out = 0;
    // A zero flag stands for M - X not above 0, where the scalar code stores 0 without the text.
    if (o.positive[j] != 0) {
      const double V = R5(o.viscous[j]);
      if (!FitsSingle(V)) return plain();
      out = float(V);
    }
    double sum = double(out) + t.intrinsic_attenuation[fi];
    if (!FitsSingle(sum)) return plain();
    out = float(sum);
    if (k.scattering) {
      sum = double(out) + o.scattering[j];
      if (!FitsSingle(sum)) return plain();
      out = float(sum);
    }
    sum = double(out) + (k.thermal ? o.thermal[j] : 0.0);
    if (!FitsSingle(sum)) return plain();
    total[fi] = float(sum);
  }

  // No check is left from here on, so the results are written out in one go.
  for (int i = 0; i < count; ++i) {
    const size_t fi = size_t(i + 1), j = size_t(i);
    t.theory_attenuation[fi] = total[fi];
    t.scattering_attenuation[fi] = k.scattering ? float(o.scattering[j]) : 0.0f;
    t.thermal_attenuation[fi] = k.thermal ? float(o.thermal[j]) : 0.0f;
    // The drag pair keeps the last frequency within the limit, because the scalar code returns
    // before ViscousDrag beyond it.
    if (o.beyond[j] == 0) {
      t.drag_re = o.dragRe[j];
      t.drag_im = o.dragIm[j];
    }
  }
  // The last real frequency, not the last padded slot; these fields hold what the final scalar
  // step would leave.
  const size_t last = size_t(count - 1);
  t.particle_layer_ratio = float(o.x[last]);
  t.shell_layer_ratio = float(o.z[last]);
  t.shell_layer_gap = float(o.gap[last]);
  t.mono_drag_re = float(o.monoRe[last]);
  t.mono_drag_im = float(o.monoIm[last]);
  t.freq_index = int16_t(count + 1);
  return true;
}
