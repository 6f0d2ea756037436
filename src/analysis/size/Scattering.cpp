#include "analysis/size/Scattering.h"

#include <cstring>
#include <utility>

#include "analysis/size/OrderedTrials.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/TheoryNumbers.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"

using namespace theory;

// The lane code is always inlined, never called across files.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr float kTable[kScatteringEntries + 1] = {
    0,          0.00267548f, 0.0199228f, 0.055f,      0.135202f,   0.252275f,   0.388832f,   0.540621f,
    0.700124f,  0.859823f,   1.0094f,    1.121083f,   1.19726f,    1.24f,       1.26265f,    1.268f,
    1.2584f,    1.247f,      1.2398f,    1.237227f,   1.22599f,    1.21f,       1.20849f,    1.19f,
    1.18023f,   1.162875f,   1.14495f,   1.1294982f,  1.1131872f,  1.0971278f,  1.08132f,    1.0657638f,
    1.0504591f, 1.0354062f,  1.0206048f, 1.006055f,   0.9917568f,  0.9777102f,  0.9639152f,  0.9503718f,
    0.93708f,   0.9240398f,  0.9112512f, 0.8987142f,  0.8864288f,  0.874395f,   0.8626128f,  0.8510822f,
    0.8398032f, 0.8287758f,  0.818f,     0.725f,      0.6542857f,  0.6f,        0.5555556f,  0.52f,
    0.48636365f, 0.45833334f, 0.43307692f, 0.4107143f, 0.39133334f, 0.371875f,  0.35470587f, 0.33888888f,
    0.32368422f, 0.31f};

constexpr double kTableFactor = (9.0 / 7) * (1 / 3.149);

// The statement that failed, as the box names it.
QString FailureText(int code) {
  switch (code) {
    case rt::ErrOverflow: return QStringLiteral("Overflow");
    case rt::ErrDivisionByZero: return QStringLiteral("Division by zero ");
    case 76: return QStringLiteral("ERROR 76: That path doesn't exist.");
    default: return QStringLiteral("ERROR %1 occurred.").arg(code);
  }
}

// Outcome of a checked statement: on, or leave the procedure.
enum class Go { On, Leave };

// Abort ends the analysis run, not the program: the run's closing steps still run.
bool EngineFailed(int code) {
  // A box comes in the order of the evaluations: one run ahead leaves it to its turn.
  if (RunningAhead()) throw NeedsTurn{};
  const int answer = prompts::MsgBox(FailureText(code) + QStringLiteral("Sub attenuation_scattering"),
                                     prompts::AbortRetryIgnore | prompts::Critical, QStringLiteral("Prediction Error"));
  if (answer == prompts::Abort) throw RunAborted{};
  return answer != prompts::Ignore;
}

// The checked statements of one evaluation, with its box.
struct Checked {
  const ScatteringFailure& failed;
  Go Failed(int code) const { return failed(code) ? Go::On : Go::Leave; }
  // target = value, the division's divisor given so that a zero one reads as the runtime's.
  Go Assign(float& target, double value, double divisor = 1) const {
    if (divisor == 0) return Failed(value == 0 || std::isnan(value) ? rt::ErrOverflow : rt::ErrDivisionByZero);
    if (!FitsSingle(value)) return Failed(rt::ErrOverflow);
    target = float(value);
    return Go::On;
  }
};

}  // namespace

void ScatFunction(std::array<float, 101>& table) {
  std::memcpy(&table[1], &kTable[1], kScatteringEntries * sizeof(float));
}

int ScatteringIndexText(float ka) {
  int i = 0;
  if (ka < 5) {
    i = int(std::lround(rt::Val(rt::Format(double(ka), "0.0")) * 10));
  } else {
    i = int(std::floor(double(ka))) + 45;
  }
  if (10.0 * ka - i > 0.5) ++i;
  return i;
}

int ScatteringIndex(float ka) {
  // 10 ka of a single is exact in double, and no single lies within the 15-digit text's
  // reach of a half but the halves themselves, which the text rounds away from zero too.
  const double y = 10.0 * double(ka);
  int i = ka < 5 ? int(std::floor(y + 0.5)) : int(double(ka)) + 45;
  if (y - i > 0.5) ++i;
  return i;
}

double ScatteringContrast(double rhoP, double rhoM, double cP, double cM) {
  const double km = 1 / (cM * cM * rhoM), kp = 1 / (cP * cP * rhoP);
  const double D = (rhoP - rhoM) / (2 * rhoP + rhoM);
  return km > 0 ? (1.0 / 3) * (1 - kp / km) * (1 - kp / km) + D * D : 1.0 / 3 + D * D;
}

void AttenuationScattering(Theory& th) {
  static const ScatteringFailure engine = EngineFailed;
  AttenuationScattering(th, kTable, engine);
}

namespace {

constexpr int kKeptClasses = 21;

// What the scattering of one dispersed phase takes of the phases and the classes alone: the
// prefactor with the contrast, and each class's d 3.14 and d^3 P w, bare and times the
// table's factor.
struct ClassScattering {
  std::array<double, kKeptClasses> ka{}, base{}, baseTable{};  // class k at k - 1
};

// The phases and classes those come from, bit for bit.
struct ClassSet {
  std::array<float, 4> phases;
  int32_t count;
  std::array<float, kKeptClasses> diameter, fraction;
};

// Target = value as Assign has it, without its box: false where Assign would fail.
bool Quiet(float& target, double value, double divisor = 1) {
  if (divisor == 0 || !FitsSingle(value)) return false;
  target = float(value);
  return true;
}

// The class set's factors, null when one of their statements fails (the plain pass then
// shows its box). One memory a thread: a search's frequencies share a class set.
const ClassScattering* ClassFactors(const MaterialVariables& v, const PsdModel& m) {
  ClassSet in{};
  const int n = m.class_count;
  in.phases = {v.medium_sound_speed, v.particle_density, v.medium_density, v.particle_sound_speed};
  in.count = n;
  for (int k = 1; k <= n; ++k) {
    in.diameter[size_t(k - 1)] = m.class_diameter[size_t(k)];
    in.fraction[size_t(k - 1)] = m.class_volume_fraction[size_t(k)];
  }
  thread_local struct {
    ClassSet in;
    ClassScattering factors;
    bool set = false, ok = false;
  } last;
  if (last.set && std::memcmp(&last.in, &in, sizeof in) == 0) return last.ok ? &last.factors : nullptr;
  last.in = in;
  last.set = true;
  last.ok = false;
  // The statements of the plain pass, in its order and roundings.
  const double cm = v.medium_sound_speed, rp = v.particle_density, rm = v.medium_density, cp = v.particle_sound_speed;
  const double twoPi = 2 * kPi;
  float P0 = 0, P1 = 0, P = 0, km = 0, kp = 0, D = 0;
  if (!Quiet(P0, twoPi * twoPi * twoPi * twoPi * 1e12 / (4 * cm * cm * cm * cm), cm)) return nullptr;
  if (!Quiet(P1, P0 * 8.868 * 2 / 8)) return nullptr;
  if (!Quiet(km, 1 / (cm * cm * rm), cm * cm * rm)) return nullptr;
  if (!Quiet(kp, 1 / (cp * cp * rp), cp * cp * rp)) return nullptr;
  if (!Quiet(D, (rp - rm) / (2 * rp + rm), 2 * rp + rm)) return nullptr;
  if (km > 0) {
    const double ratio = double(kp) / km;
    if (!Quiet(P, P1 * ((1.0 / 3) * (1 - ratio) * (1 - ratio) + double(D) * D))) return nullptr;
  } else if (!Quiet(P, P1 * (1.0 / 3 + double(D) * D))) {
    return nullptr;
  }
  ClassScattering& f = last.factors;
  f = ClassScattering{};
  for (int k = 1; k <= n; ++k) {
    const double d = m.class_diameter[size_t(k)];
    const size_t j = size_t(k - 1);
    f.ka[j] = d * 3.14;
    f.base[j] = d * d * d * P * m.class_volume_fraction[size_t(k)];
    f.baseTable[j] = f.base[j] * kTableFactor;
  }
  last.ok = true;
  return &f;
}

constexpr int kFrequencyLanes = 24;  // 21 frequencies padded to whole lanes of 8

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the lane code is inlined

// The class sums of frequencies side by side (frequency k at k - 1, wavelengths in `lambda`),
// each a single summed in class order: S and, per frequency, whether every statement of the
// sum stored.
// floor of a lane of values in [0, 2^51): the nearest integer by adding and taking away
// 2^52, less one where that rounded up (at eight lanes by the bits, which for two numbers
// not below 0 compare as the numbers).
template <class V>
THEORY_LANE V Floor(const V& a) {
  using Bits = typename LaneTypes<V>::Bits;
  const V r = (a + 0x1p52) - 0x1p52;
  if constexpr (LaneTypes<V>::count == 8)
    return (Bits)a < (Bits)r ? r - 1.0 : r;
  else
    return r > a ? r - 1.0 : r;
}

// Where a lane's magnitude is a finite single: its bits against FLT_MAX's, no number above.
template <class V>
THEORY_LANE typename LaneTypes<V>::Word FitsSingleLanes(const V& a) {
  return (typename LaneTypes<V>::Word)MagnitudeBelow(a, 0x47efffffe0000001ull);  // FLT_MAX as a double, and up to it
}

// The table's entries at a lane of indices, as doubles.
template <class V, class Word, size_t... L>
THEORY_LANE V Entries(const float* table, const Word& index, std::index_sequence<L...>) {
  return V{double(table[index[L]])...};
}

template <class V>
THEORY_LANE void SumLanes(const ClassScattering& c, int n, const float* table, const double* lambda, double* sums,
                          long long* stored) {
  using Bits = typename LaneTypes<V>::Bits;
  using Word = typename LaneTypes<V>::Word;
  using Single = typename LaneTypes<V>::Single;
  constexpr int lanes = LaneTypes<V>::count, groups = kFrequencyLanes / lanes;
  V lam[groups], S[groups];
  Word ok[groups];
  Bits none[groups];
  for (int g = 0; g < groups; ++g) {
    std::memcpy(&lam[g], lambda + g * lanes, sizeof lam[g]);
    S[g] = V{};
    none[g] = lam[g] == 0.0;
    ok[g] = (Word)~none[g];
  }
  // Class after class, the groups of frequencies side by side: their divisions overlap.
  for (int j = 0; j < n; ++j) {
    const V base = V{} + c.baseTable[size_t(j)];
    for (int g = 0; g < groups; ++g) {
      const V q = c.ka[size_t(j)] / lam[g];
      ok[g] &= FitsSingleLanes(q);
      const V x = __builtin_convertvector(__builtin_convertvector(q, Single), V);
      // The ratio's comparisons by its bits: exact where it is a number, and a lane that is
      // none has failed its store. The lanes without a wavelength (those past the frequencies
      // among them) have failed too: they take the long-wave law, so that the others keep off
      // the table where they can.
      const Bits small = LaneBelow(x, 0.3) | none[g], large = ~LaneBelow(x, 19.0) & ~none[g];
      V term = V{} + c.base[size_t(j)];
      if (!AllLanes(small)) {
        // ScatteringIndex on the lanes that read the table, a harmless ka on the others.
        const V xi = (small | large) ? 1.0 : x;
        const V y = 10.0 * xi;
        const V i0 = LaneBelow(xi, 5.0) ? Floor(y + 0.5) : Floor(xi) + 45.0;
        const V i = LaneAbove(y - i0, 0.5) ? i0 + 1.0 : i0;
        const Word index = (Word)(i + 0x1p52) & 0xffff;
        V top = base * Entries<V>(table, index, std::make_index_sequence<lanes>{});
        if (!AllLanes(large == 0)) top = large ? base * (6.283 / x) : top;
        term = small ? term : top / (x * x * x);
      }
      const V sum = S[g] + term;
      ok[g] &= FitsSingleLanes(sum);
      S[g] = __builtin_convertvector(__builtin_convertvector(sum, Single), V);
    }
  }
  for (int g = 0; g < groups; ++g) {
    std::memcpy(sums + g * lanes, &S[g], sizeof S[g]);
    std::memcpy(stored + g * lanes, &ok[g], sizeof ok[g]);
  }
}

THEORY_WIDEST void SumsWidest(const ClassScattering& c, int n, const float* table, const double* lambda,
                              double* sums, long long* stored) {
  SumLanes<Lanes8>(c, n, table, lambda, sums, stored);
}

__attribute__((target("avx"))) void SumsWide(const ClassScattering& c, int n, const float* table,
                                             const double* lambda, double* sums, long long* stored) {
  SumLanes<Lanes4>(c, n, table, lambda, sums, stored);
}

void SumsNarrow(const ClassScattering& c, int n, const float* table, const double* lambda, double* sums,
                long long* stored) {
  SumLanes<Lanes2>(c, n, table, lambda, sums, stored);
}

#pragma GCC diagnostic pop

}  // namespace

bool ScatteringSpectrum(const Theory& th, int count, std::array<float, 22>& value, std::array<bool, 22>& given) {
  given.fill(false);
  const MaterialVariables& v = th.v;
  const PsdModel& m = th.psd;
  const int n = m.class_count;
  if (v.mixture_kind != 0 || n < 1 || n > kKeptClasses || count < 1 || count > 21) return false;
  const ClassScattering* kept = ClassFactors(v, m);
  if (!kept) return false;
  alignas(64) std::array<double, kFrequencyLanes> lambda{}, sums{};
  alignas(64) std::array<long long, kFrequencyLanes> stored{};
  std::array<bool, kFrequencyLanes> ok{};
  for (int k = 1; k <= count; ++k) {
    float l = 0;
    const double f = th.frequency[size_t(k)];
    ok[size_t(k - 1)] = Quiet(l, (v.mixture_sound_speed / 100.0) / f, f);
    lambda[size_t(k - 1)] = l;
  }
  if (LaneWidth() == 8)
    SumsWidest(*kept, n, kTable, lambda.data(), sums.data(), stored.data());
  else if (LaneWidth() == 4)
    SumsWide(*kept, n, kTable, lambda.data(), sums.data(), stored.data());
  else
    SumsNarrow(*kept, n, kTable, lambda.data(), sums.data(), stored.data());
  const double cm = v.medium_sound_speed, reduce = 1e6 * 2 * kPi * v.volume_fraction;
  bool any = false;
  for (int k = 1; k <= count; ++k) {
    const size_t j = size_t(k - 1);
    const double f = th.frequency[size_t(k)];
    float out = 0;
    given[size_t(k)] = ok[j] && stored[j] != 0 && Quiet(out, f * f * f * sums[j]) &&
                       Quiet(out, cm * out / reduce, reduce) && Quiet(out, double(out) * v.scatter_coefficient);
    value[size_t(k)] = out;
    any |= given[size_t(k)];
  }
  return any;
}

void TakeScattering(Theory& th, float value, bool tableHeld) {
  if (!tableHeld) std::memcpy(&th.t.scattering_table[1], &kTable[1], kScatteringEntries * sizeof(float));
  th.t.scattering_attenuation[size_t(th.t.freq_index)] = value;
  th.psd.class_index = int16_t(th.psd.class_count + 1);
}

void AttenuationScattering(Theory& th, const float* table, const ScatteringFailure& failed) {
  const Checked check{failed};
  const auto Assign = [&check](float& target, double value, double divisor = 1) {
    return check.Assign(target, value, divisor);
  };
  const auto Failed = [&check](int code) { return check.Failed(code); };
  const int fi = th.t.freq_index;
  if (fi < 0 || fi > 21) return;
  const MaterialVariables& v = th.v;
  PsdModel& m = th.psd;
  TheoryVariables& t = th.t;
  float& out = t.scattering_attenuation[size_t(fi)];
  const double f = th.frequency[size_t(fi)];
  const double cm = v.medium_sound_speed;
  const bool single = v.mixture_kind == 0;

  float P0 = 0, P1 = 0, P = 0, km = 0, kp = 0, D = 0, lambda = 0, S = 0;
  const int n = m.class_count;
  // The phases' and classes' factors kept from the class set's last frequency: the same
  // statements, skipped. (A frequency's terms a lane of classes at once were slower: the sum
  // in single, class after class, is the loop's length, not its divisions.)
  const ClassScattering* kept = single && n >= 1 && n <= kKeptClasses ? ClassFactors(v, m) : nullptr;
  if (kept) {
    std::memcpy(&t.scattering_table[1], &table[1], kScatteringEntries * sizeof(float));
    out = 0;
    if (Assign(lambda, (v.mixture_sound_speed / 100.0) / f, f) == Go::Leave) return;
    for (m.class_index = 1; m.class_index <= n; ++m.class_index) {
      const size_t j = size_t(m.class_index - 1);
      float x = 0;
      if (Assign(x, kept->ka[j] / lambda, lambda) == Go::Leave) return;
      double term;
      if (x < 0.3) {
        term = kept->base[j];
      } else if (x >= 19) {
        term = kept->baseTable[j] * (6.283 / x) / (double(x) * x * x);
      } else {
        term = kept->baseTable[j] * t.scattering_table[size_t(ScatteringIndex(x))] / (double(x) * x * x);
      }
      if (Assign(S, S + term) == Go::Leave) return;
    }
    if (Assign(out, f * f * f * S) == Go::Leave) return;
    const double reduce = 1e6 * 2 * kPi * v.volume_fraction;
    if (Assign(out, cm * out / reduce, reduce) == Go::Leave) return;
    Assign(out, double(out) * v.scatter_coefficient);
    return;
  }
  const double twoPi = 2 * kPi;
  if (Assign(P0, twoPi * twoPi * twoPi * twoPi * 1e12 / (4 * cm * cm * cm * cm), cm) == Go::Leave) return;
  if (Assign(P1, P0 * 8.868 * 2 / 8) == Go::Leave) return;
  P = P1;
  if (single) {
    const double rp = v.particle_density, rm = v.medium_density, cp = v.particle_sound_speed;
    if (Assign(km, 1 / (cm * cm * rm), cm * cm * rm) == Go::Leave) return;
    if (Assign(kp, 1 / (cp * cp * rp), cp * cp * rp) == Go::Leave) return;
    if (Assign(D, (rp - rm) / (2 * rp + rm), 2 * rp + rm) == Go::Leave) return;
    if (km > 0) {
      const double ratio = double(kp) / km;
      if (Assign(P, P1 * ((1.0 / 3) * (1 - ratio) * (1 - ratio) + double(D) * D)) == Go::Leave) return;
    } else if (Assign(P, P1 * (1.0 / 3 + double(D) * D)) == Go::Leave) {
      return;
    }
  }
  std::memcpy(&t.scattering_table[1], &table[1], kScatteringEntries * sizeof(float));
  out = 0;
  if (Assign(lambda, (v.mixture_sound_speed / 100.0) / f, f) == Go::Leave) return;
  if (single) {
    for (m.class_index = 1; m.class_index <= n; ++m.class_index) {
      const size_t k = size_t(m.class_index);
      if (k > 121) {
        if (Failed(rt::ErrSubscript) == Go::Leave) return;
        continue;
      }
      const double d = m.class_diameter[k];
      float x = 0;
      if (Assign(x, d * 3.14 / lambda, lambda) == Go::Leave) return;
      const double base = d * d * d * P * m.class_volume_fraction[k];
      double term;
      if (x < 0.3) {
        term = base;
      } else if (x >= 19) {
        term = base * kTableFactor * (6.283 / x) / (double(x) * x * x);
      } else {
        term = base * kTableFactor * t.scattering_table[size_t(ScatteringIndex(x))] / (double(x) * x * x);
      }
      if (Assign(S, S + term) == Go::Leave) return;
    }
  }
  if (Assign(out, f * f * f * S) == Go::Leave) return;
  const double reduce = 1e6 * 2 * kPi * v.volume_fraction;
  if (Assign(out, cm * out / reduce, reduce) == Go::Leave) return;
  Assign(out, double(out) * v.scatter_coefficient);
}
