#include "analysis/size/ThermalTerm.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "analysis/size/DepthLanes.h"
#include "analysis/size/TheoryNumbers.h"

using namespace theory;

// The lane code is always inlined, never called across files.
#pragma GCC diagnostic ignored "-Wpsabi"

double ThermalScale(float f, double rho, double C, double kappa) {
  const double q = std::sqrt(kPi * f * rho * C) / std::sqrt(kappa / 10);
  return std::isfinite(q) ? q : 0;
}

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the lane code is inlined

// The depth function of a lane of radii. A radius 0 (the padding past the classes) gives
// ratios 0, whose function is 0; it takes 1 instead, so that the lane's exponentials stay
// within the lanes' range rather than going to the library one by one.
template <class V>
THEORY_LANE V DepthOfRadius(const V& r, double qp, double qm, const V& k) {
  const auto none = r == 0.0;
  const V rr = none ? 1.0 : r;
  const V depth = DepthLanes(rr * qp, rr * qm, k);
  return none ? 0.0 : depth;
}

// Each class's share w / r^2 times its depth function, n classes (a multiple of the lanes)
// into `share`.
template <class V>
THEORY_LANE void ShareLanes(const double* radius, const double* weight, double qp, double qm, double k,
                            double* share, int n) {
  const V kk = V{} + k;
  for (int j = 0; j < n; j += LaneTypes<V>::count) {
    V r, w;
    std::memcpy(&r, radius + j, sizeof r);
    std::memcpy(&w, weight + j, sizeof w);
    const V out = w / (r * r) * DepthOfRadius(r, qp, qm, kk);
    std::memcpy(share + j, &out, sizeof out);
  }
}

THEORY_WIDEST void ShareLanesWidest(const double* radius, const double* weight, double qp,
                                                         double qm, double k, double* share, int n) {
  ShareLanes<Lanes8>(radius, weight, qp, qm, k, share, n);
}

__attribute__((target("avx"))) void ShareLanesWide(const double* radius, const double* weight, double qp, double qm,
                                                   double k, double* share, int n) {
  ShareLanes<Lanes4>(radius, weight, qp, qm, k, share, n);
}

void ShareLanesNarrow(const double* radius, const double* weight, double qp, double qm, double k, double* share,
                      int n) {
  ShareLanes<Lanes2>(radius, weight, qp, qm, k, share, n);
}

// The depth functions alone, n classes (a multiple of the lanes) into `depth`.
template <class V>
THEORY_LANE void DepthOnlyLanes(const double* radius, double qp, double qm, double k, double* depth, int n) {
  const V kk = V{} + k;
  for (int j = 0; j < n; j += LaneTypes<V>::count) {
    V r;
    std::memcpy(&r, radius + j, sizeof r);
    const V out = DepthOfRadius(r, qp, qm, kk);
    std::memcpy(depth + j, &out, sizeof out);
  }
}

THEORY_WIDEST void DepthOnlyWidest(const double* radius, double qp, double qm, double k,
                                                        double* depth, int n) {
  DepthOnlyLanes<Lanes8>(radius, qp, qm, k, depth, n);
}

__attribute__((target("avx"))) void DepthOnlyWide(const double* radius, double qp, double qm, double k, double* depth,
                                                  int n) {
  DepthOnlyLanes<Lanes4>(radius, qp, qm, k, depth, n);
}

void DepthOnlyNarrow(const double* radius, double qp, double qm, double k, double* depth, int n) {
  DepthOnlyLanes<Lanes2>(radius, qp, qm, k, depth, n);
}

// Each class's share w / r^2 times its depth function given, n classes (a multiple of 8).
template <class V>
THEORY_LANE void WeighLanes(const double* radius, const double* weight, const double* depth, double* share, int n) {
  for (int j = 0; j < n; j += LaneTypes<V>::count) {
    V r, w, d;
    std::memcpy(&r, radius + j, sizeof r);
    std::memcpy(&w, weight + j, sizeof w);
    std::memcpy(&d, depth + j, sizeof d);
    const V out = w / (r * r) * d;
    std::memcpy(share + j, &out, sizeof out);
  }
}

THEORY_WIDEST void WeighWidest(const double* radius, const double* weight, const double* depth,
                                                    double* share, int n) {
  WeighLanes<Lanes8>(radius, weight, depth, share, n);
}

__attribute__((target("avx"))) void WeighWide(const double* radius, const double* weight, const double* depth,
                                              double* share, int n) {
  WeighLanes<Lanes4>(radius, weight, depth, share, n);
}

void WeighNarrow(const double* radius, const double* weight, const double* depth, double* share, int n) {
  WeighLanes<Lanes2>(radius, weight, depth, share, n);
}

constexpr int kFrequencyLanes = 24;  // 21 frequencies padded to whole lanes of 8

// The bits just past the largest single's: a magnitude below them stores as a single (at
// eight lanes, where a comparison of doubles joined to another goes lane by lane).
constexpr unsigned long long kPastSingle = 0x47efffffe0000001ull;

// The thermal class sums of frequencies side by side (frequency k at k - 1), each a single
// summed in class order as Store has it: a sum that would not store stays, and its lane
// says so. Class c's depth functions at depth + c * kFrequencyLanes, its share
// weight / radius^2 taken here, where the sums' latencies leave room for its division;
// classes of radius 0 have no term.
template <class V>
THEORY_LANE void ThermalSumLanes(const double* depth, const double* radius, const double* weight, double* sums,
                                 long long* held) {
  using Bits = typename LaneTypes<V>::Bits;
  using Single = typename LaneTypes<V>::Single;
  constexpr int lanes = LaneTypes<V>::count, groups = kFrequencyLanes / lanes;
  V S[groups];
  Bits ok[groups];
  for (int g = 0; g < groups; ++g) {
    S[g] = V{};
    ok[g] = ~Bits{};
  }
  for (int c = 0; c < 21; ++c) {
    if (radius[c] == 0) continue;
    const double w = weight[c] / (radius[c] * radius[c]);
    for (int g = 0; g < groups; ++g) {
      V d;
      std::memcpy(&d, depth + c * kFrequencyLanes + g * lanes, sizeof d);
      const V next = S[g] + w * d;
      Bits fits;
      if constexpr (lanes == 8)
        fits = MagnitudeBelow(next, kPastSingle);
      else
        fits = (next <= double(FLT_MAX)) & (next >= -double(FLT_MAX));
      S[g] = fits ? __builtin_convertvector(__builtin_convertvector(next, Single), V) : S[g];
      ok[g] &= fits;
    }
  }
  for (int g = 0; g < groups; ++g) {
    std::memcpy(sums + g * lanes, &S[g], sizeof S[g]);
    std::memcpy(held + g * lanes, &ok[g], sizeof ok[g]);
  }
}

THEORY_WIDEST void ThermalSumsWidest(const double* depth, const double* radius, const double* weight, double* sums,
                                     long long* held) {
  ThermalSumLanes<Lanes8>(depth, radius, weight, sums, held);
}

__attribute__((target("avx"))) void ThermalSumsWide(const double* depth, const double* radius, const double* weight,
                                                    double* sums, long long* held) {
  ThermalSumLanes<Lanes4>(depth, radius, weight, sums, held);
}

void ThermalSumsNarrow(const double* depth, const double* radius, const double* weight, double* sums,
                       long long* held) {
  ThermalSumLanes<Lanes2>(depth, radius, weight, sums, held);
}

#pragma GCC diagnostic pop

}  // namespace

void DepthTanh(double xp, double& A, double& B) {
  if (float(4 * xp) >= 700.0f) {
    A = 1;
    B = 0;
    return;
  }
  TanhValue(xp, A, B);
}

double DepthFunction(double xp, double xm, double k) {
  double A = 0, B = 0;
  DepthTanh(xp, A, B);
  double den;
  const double value = DepthValue(xp, xm, k, A, B, den);
  if (!(den > 0)) return 0;
  return std::isfinite(value) ? value : 0;
}

namespace {

// sqrt(3.14159 f rho C) / sqrt(kappa / 10) with the second root given.
double ScaleWith(float f, double rho, double C, double root) {
  const double q = std::sqrt(kPi * f * rho * C) / root;
  return std::isfinite(q) ? q : 0;
}

double Depth(const MaterialVariables& v, double rho, double C, double kappa, float radius, float f) {
  if (!(kappa > 0)) return 0;
  struct Roots {
    double particle, medium, k;
  };
  const Roots& c = Remembered(std::array<double, 2>{kappa, v.medium_thermal_conductivity}, [&] {
    Roots r{std::sqrt(kappa / 10), std::sqrt(v.medium_thermal_conductivity / 10.0), 0};
    Store(r.k, v.medium_thermal_conductivity / kappa);
    return r;
  });
  const double xp = radius * ScaleWith(f, rho, C, c.particle);
  const double xm = radius * ScaleWith(f, v.medium_density, v.medium_heat_capacity, c.medium);
  return DepthFunction(xp, xm, c.k);
}

}  // namespace

double DepthFunctionPhase1(const MaterialVariables& v, float radius, float f) {
  return Depth(v, v.particle_density, v.particle_heat_capacity, v.particle_thermal_conductivity, radius, f);
}

double DepthFunctionPhase2(const MaterialVariables& v, float radius, float f) {
  return Depth(v, v.extra_density, v.extra_heat_capacity, v.extra_thermal_conductivity, radius, f);
}

double ThermalPrefactor(const MaterialVariables& v) {
  if (!(v.particle_heat_capacity > 0 && v.medium_heat_capacity > 0)) return 0;
  const std::array<float, 9> in = {v.medium_thermal_expansion, v.medium_density, v.medium_heat_capacity,
                                   v.particle_thermal_expansion, v.particle_density, v.particle_heat_capacity,
                                   v.medium_sound_speed, v.sample_temperature, v.medium_thermal_conductivity};
  return Remembered(in, [&] {
    const double contrast = v.medium_thermal_expansion / (double(v.medium_density) * v.medium_heat_capacity) -
                            v.particle_thermal_expansion / (double(v.particle_density) * v.particle_heat_capacity);
    double H = 0;
    Store(H, contrast * contrast * 1e-10 * 13.029 * v.medium_sound_speed * (v.sample_temperature + 273.0) *
                 v.medium_thermal_conductivity * v.medium_density);
    return H;
  });
}

bool& ThermalDepthCache() {
  static bool on = true;
  return on;
}

namespace {

constexpr int kDepthClasses = 24;  // 21 classes padded to whole lanes of 8
using ClassArray = std::array<double, kDepthClasses>;

// The depth functions of a grid at one frequency, kept by the radii and the phases' ratios
// bit for bit: the bimodal scan lays the same grid under every share, a share's move changes
// the weights alone, and the depth function is most of the thermal term.
struct DepthEntry {
  ClassArray radius;
  double qp, qm, k;
  ClassArray depth;
  bool set = false;
};

uint64_t Mixed(uint64_t h, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  h = (h ^ bits) * 1099511628211ull;
  return h ^ (h >> 29);
}

// Whether a and b hold the same bits, without a call.
bool SameBits(const ClassArray& a, const ClassArray& b) {
  uint64_t differ = 0;
  for (size_t c = 0; c < kDepthClasses; ++c) {
    uint64_t x, y;
    std::memcpy(&x, &a[c], sizeof x);
    std::memcpy(&y, &b[c], sizeof y);
    differ |= x ^ y;
  }
  return differ == 0;
}

// A grid's radii with their part of the table's hash, which every frequency shares.
struct DepthGrid {
  const ClassArray& radius;
  uint64_t h = Mixed(Mixed(Mixed(1469598103934665603ull, radius[0]), radius[10]), radius[20]);
};

const ClassArray& ClassDepths(const DepthGrid& grid, double qp, double qm, double k) {
  constexpr size_t kEntries = 1024;
  // On the heap: every thread of the program would otherwise carry it.
  thread_local std::unique_ptr<std::array<DepthEntry, kEntries>> kept;
  if (!kept) kept = std::make_unique<std::array<DepthEntry, kEntries>>();
  std::array<DepthEntry, kEntries>& table = *kept;
  const ClassArray& radius = grid.radius;
  DepthEntry& e = table[size_t(Mixed(Mixed(grid.h, qp), qm) % kEntries)];
  if (e.set && SameBits(e.radius, radius) && std::memcmp(&e.qp, &qp, sizeof qp) == 0 &&
      std::memcmp(&e.qm, &qm, sizeof qm) == 0 && std::memcmp(&e.k, &k, sizeof k) == 0)
    return e.depth;
  if (LaneWidth() == 8)
    DepthOnlyWidest(radius.data(), qp, qm, k, e.depth.data(), kDepthClasses);
  else if (LaneWidth() == 4)
    DepthOnlyWide(radius.data(), qp, qm, k, e.depth.data(), kDepthClasses);
  else
    DepthOnlyNarrow(radius.data(), qp, qm, k, e.depth.data(), kDepthClasses);
  e.radius = radius;
  e.qp = qp;
  e.qm = qm;
  e.k = k;
  e.set = true;
  return e.depth;
}

}  // namespace

namespace {

bool ThermalOn(const MaterialVariables& v) {
  return v.particle_thermal_conductivity > 0 && v.medium_thermal_conductivity > 0 && v.medium_heat_capacity > 0 &&
         v.particle_heat_capacity > 0;
}

// The radii and volume fractions of classes 1..21 at 0..20, the lanes past them 0.
void ClassRadii(const PsdModel& m, ClassArray& radius, ClassArray& weight) {
  radius.fill(0);
  weight.fill(0);
  for (int c = 1; c <= 21; ++c) {
    radius[size_t(c - 1)] = float(m.class_diameter[size_t(c)] / 2.0);
    weight[size_t(c - 1)] = m.class_volume_fraction[size_t(c)];
  }
}

// The term's last two statements on the class sum `out`.
bool Scaled(const MaterialVariables& v, double H, float f, float& out) {
  bool stored = Store(out, H * out / f);
  stored &= Store(out, v.medium_sound_speed * double(out) / (1e6 * 2 * kPi * v.volume_fraction));
  return stored;
}

}  // namespace

bool AttenuationViscoThermal(Theory& th) {
  const int i = th.t.freq_index;
  if (i < 0 || i > 21) return false;
  const MaterialVariables& v = th.v;
  const float f = th.frequency[size_t(i)];
  float& out = th.t.thermal_attenuation[size_t(i)];
  const double H = ThermalPrefactor(v);
  out = 0;
  bool stored = true;
  if (ThermalOn(v)) {
    // The ratios per micron and the conductivity ratio are the frequency's, not the class's.
    const double qp = ThermalScale(f, v.particle_density, v.particle_heat_capacity, v.particle_thermal_conductivity);
    const double qm = ThermalScale(f, v.medium_density, v.medium_heat_capacity, v.medium_thermal_conductivity);
    const double k = double(v.medium_thermal_conductivity) / v.particle_thermal_conductivity;
    PsdModel& m = th.psd;
    // Each class's share, a lane of classes at once; then summed in class order, as single
    // as ever.
    constexpr int kClasses = 21, kPadded = kDepthClasses;
    alignas(64) ClassArray radius, weight, share{};
    ClassRadii(m, radius, weight);
    if (ThermalDepthCache()) {
      const std::array<double, kPadded>& depth = ClassDepths(DepthGrid{radius}, qp, qm, k);
      if (LaneWidth() == 8)
        WeighWidest(radius.data(), weight.data(), depth.data(), share.data(), kPadded);
      else if (LaneWidth() == 4)
        WeighWide(radius.data(), weight.data(), depth.data(), share.data(), kPadded);
      else
        WeighNarrow(radius.data(), weight.data(), depth.data(), share.data(), kPadded);
    } else if (LaneWidth() == 8) {
      ShareLanesWidest(radius.data(), weight.data(), qp, qm, k, share.data(), kPadded);
    } else if (LaneWidth() == 4) {
      ShareLanesWide(radius.data(), weight.data(), qp, qm, k, share.data(), kPadded);
    } else {
      ShareLanesNarrow(radius.data(), weight.data(), qp, qm, k, share.data(), kPadded);
    }
    for (m.class_index = 1; m.class_index <= kClasses; ++m.class_index) {
      const size_t c = size_t(m.class_index - 1);
      // A class of diameter 0 has no term.
      if (radius[c] == 0) continue;
      stored &= Store(out, out + share[c]);
    }
  }
  return Scaled(v, H, f, out) && stored;
}

void ThermalSpectrum(const Theory& th, int count, std::array<float, 22>& value, std::array<bool, 22>& stored) {
  const MaterialVariables& v = th.v;
  const double H = ThermalPrefactor(v);
  count = std::clamp(count, 0, 21);
  std::array<float, 22> sum{};
  std::array<bool, 22> ok{};
  ok.fill(true);
  if (ThermalOn(v)) {
    const double k = double(v.medium_thermal_conductivity) / v.particle_thermal_conductivity;
    alignas(64) ClassArray radius, weight;
    ClassRadii(th.psd, radius, weight);
    // The phases' ratios per micron at each frequency: a search's frequencies and phases stay.
    struct Scales {
      std::array<double, 22> qp, qm;
    };
    std::array<float, 28> in{};
    in[0] = float(count);
    in[1] = v.particle_density;
    in[2] = v.particle_heat_capacity;
    in[3] = v.particle_thermal_conductivity;
    in[4] = v.medium_density;
    in[5] = v.medium_heat_capacity;
    in[6] = v.medium_thermal_conductivity;
    for (int i = 1; i <= count; ++i) in[size_t(i + 6)] = th.frequency[size_t(i)];
    const Scales& scales = Remembered(in, [&] {
      Scales q{};
      for (int i = 1; i <= count; ++i) {
        const float f = th.frequency[size_t(i)];
        q.qp[size_t(i)] = ThermalScale(f, v.particle_density, v.particle_heat_capacity, v.particle_thermal_conductivity);
        q.qm[size_t(i)] = ThermalScale(f, v.medium_density, v.medium_heat_capacity, v.medium_thermal_conductivity);
      }
      return q;
    });
    // Each frequency's depth functions, kept (copied: a later frequency may take the entry)
    // or computed, as the term at that frequency takes them; class c's of every frequency
    // side by side at c * kFrequencyLanes.
    alignas(64) std::array<double, 21 * kFrequencyLanes> depth;
    for (size_t c = 0; c < 21; ++c)
      std::fill_n(depth.begin() + std::ptrdiff_t(c * kFrequencyLanes) + count, kFrequencyLanes - count, 0.0);
    alignas(64) ClassArray computed;
    const DepthGrid grid{radius};
    for (int i = 1; i <= count; ++i) {
      const double qp = scales.qp[size_t(i)], qm = scales.qm[size_t(i)];
      const double* d = computed.data();
      if (ThermalDepthCache())
        d = ClassDepths(grid, qp, qm, k).data();
      else if (LaneWidth() == 8)
        DepthOnlyWidest(radius.data(), qp, qm, k, computed.data(), kDepthClasses);
      else if (LaneWidth() == 4)
        DepthOnlyWide(radius.data(), qp, qm, k, computed.data(), kDepthClasses);
      else
        DepthOnlyNarrow(radius.data(), qp, qm, k, computed.data(), kDepthClasses);
      for (size_t c = 0; c < 21; ++c) depth[c * kFrequencyLanes + size_t(i - 1)] = d[c];
    }
    // Class after class, the frequencies' single sums side by side: each keeps its order.
    alignas(64) std::array<double, kFrequencyLanes> sums;
    alignas(64) std::array<long long, kFrequencyLanes> held;
    if (LaneWidth() == 8)
      ThermalSumsWidest(depth.data(), radius.data(), weight.data(), sums.data(), held.data());
    else if (LaneWidth() == 4)
      ThermalSumsWide(depth.data(), radius.data(), weight.data(), sums.data(), held.data());
    else
      ThermalSumsNarrow(depth.data(), radius.data(), weight.data(), sums.data(), held.data());
    for (int i = 1; i <= count; ++i) {
      sum[size_t(i)] = float(sums[size_t(i - 1)]);
      ok[size_t(i)] = held[size_t(i - 1)] != 0;
    }
  }
  for (int i = 1; i <= count; ++i) {
    stored[size_t(i)] = Scaled(v, H, th.frequency[size_t(i)], sum[size_t(i)]) && ok[size_t(i)];
    value[size_t(i)] = sum[size_t(i)];
  }
}

bool TakeThermal(Theory& th, float value, bool stored) {
  th.t.thermal_attenuation[size_t(th.t.freq_index)] = value;
  if (ThermalOn(th.v)) th.psd.class_index = 22;
  return stored;
}
