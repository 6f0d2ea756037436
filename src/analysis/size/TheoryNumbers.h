#pragma once
// The theory's statements check before they assign: a value that is no finite single (an
// overflow, a division by zero, a root of a negative number) leaves the target as it was.
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace theory {

inline constexpr double kPi = 3.14159;    // the theory's pi, not the full one
inline constexpr double kNeperDb = 8.686;

// No number and the infinities fail the comparison too.
inline bool FitsSingle(double v) { return std::fabs(v) <= FLT_MAX; }
inline bool Store(float& target, double v) {
  if (!FitsSingle(v)) return false;
  target = float(v);
  return true;
}
inline bool Store(double& target, double v) {
  if (!std::isfinite(v)) return false;
  target = v;
  return true;
}

// What `compute` gave for the last inputs equal bit for bit to `in` (a plain array, no
// padding), one per call site and thread: the phases' constants are the same at every
// frequency and trial of a search, so the divisions and roots they take run once.
template <class Inputs, class F>
const std::invoke_result_t<F>& Remembered(const Inputs& in, F compute) {
  using Value = std::invoke_result_t<F>;
  thread_local struct {
    Inputs in;
    Value value;
    bool set = false;
  } last;
  if (!last.set || std::memcmp(&last.in, &in, sizeof in) != 0) {
    last.value = compute();
    last.in = in;
    last.set = true;
  }
  return last.value;
}

// The same with one memory a slot (a frequency index below Slots): what depends on the
// frequency and the phases alone stays from one trial size or distribution to the next.
template <int Slots, class Inputs, class F>
std::invoke_result_t<F> RememberedAt(int slot, const Inputs& in, F compute) {
  using Value = std::invoke_result_t<F>;
  struct Entry {
    Inputs in;
    Value value;
    bool set = false;
  };
  thread_local std::array<Entry, Slots> last;
  if (slot < 0 || slot >= Slots) return compute();
  Entry& e = last[size_t(slot)];
  if (!e.set || std::memcmp(&e.in, &in, sizeof in) != 0) {
    e.value = compute();
    e.in = in;
    e.set = true;
  }
  return e.value;
}

// sin and cos of |a| up to a few thousand, to an ulp or two: the arguments of the drag and
// the depth function, where the library's sincos was most of the inner loop's time.
// Cody-Waite reduction by pi/2 in three parts (the first two exact in their products for
// quadrants below 2^20), then the minimax kernels of fdlibm on |r| <= pi/4.
inline void SinCos(double a, double* s, double* c) {
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kPio2a = 1.57079632673412561417e+00, kPio2b = 6.07710050630396597660e-11,
                   kPio2c = 2.02226624871116645580e-21;
  // Below 2^51 adding and taking away 1.5 * 2^52 is nearbyint, without the call.
  const double q2 = a * kTwoOverPi;
  const double k = std::fabs(q2) < 0x1p51 ? (q2 + 0x1.8p52) - 0x1.8p52 : std::nearbyint(q2);
  const double r = ((a - k * kPio2a) - k * kPio2b) - k * kPio2c;
  const double z = r * r;
  const double sr = r + r * z * (-1.66666666666666324348e-01 + z * (8.33333333332248946124e-03 +
                    z * (-1.98412698298579493134e-04 + z * (2.75573137070700676789e-06 +
                    z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
  const double cr = 1 - 0.5 * z + z * z * (4.16666666666666019037e-02 + z * (-1.38888888888741095749e-03 +
                    z * (2.48015872894767294178e-05 + z * (-2.75573143513906633035e-07 +
                    z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
  const int q = int(static_cast<long long>(k) & 3);
  const double ss = (q & 1) ? cr : sr, cc = (q & 1) ? sr : cr;
  *s = (q & 2) ? -ss : ss;
  *c = ((q + 1) & 2) ? -cc : cc;
}

// A lane of classes at once: each operation runs on every lane, each lane rounding exactly
// as the scalar statement does. Plain IEEE operations only (no fused multiply-add), so the
// lanes give the scalar code's bits on every machine (the theory's files are compiled with
// -ffp-contract=off). Two lanes fill a register of the baseline target, four one of AVX,
// eight one of AVX-512; the lane code is always inlined, so it takes the instructions of the
// function it runs in.
typedef double Lanes2 __attribute__((vector_size(16)));
typedef double Lanes4 __attribute__((vector_size(32)));
typedef double Lanes8 __attribute__((vector_size(64)));
typedef long long LaneBits2 __attribute__((vector_size(16)));
typedef long long LaneBits4 __attribute__((vector_size(32)));
typedef long long LaneBits8 __attribute__((vector_size(64)));
typedef float LanesSingle2 __attribute__((vector_size(8)));
typedef float LanesSingle4 __attribute__((vector_size(16)));
typedef float LanesSingle8 __attribute__((vector_size(32)));
inline constexpr int kMaxLanes = 8;

template <class V> struct LaneTypes;
typedef unsigned long long LaneWord2 __attribute__((vector_size(16)));
typedef unsigned long long LaneWord4 __attribute__((vector_size(32)));
typedef unsigned long long LaneWord8 __attribute__((vector_size(64)));

template <> struct LaneTypes<Lanes2> {
  using Bits = LaneBits2;
  using Word = LaneWord2;
  using Single = LanesSingle2;
  static constexpr int count = 2;
};
template <> struct LaneTypes<Lanes4> {
  using Bits = LaneBits4;
  using Word = LaneWord4;
  using Single = LanesSingle4;
  static constexpr int count = 4;
};
template <> struct LaneTypes<Lanes8> {
  using Bits = LaneBits8;
  using Word = LaneWord8;
  using Single = LanesSingle8;
  static constexpr int count = 8;
};
template <class V> concept LaneVector = requires { LaneTypes<V>::count; };

#define THEORY_LANE inline __attribute__((always_inline))
// The eight lanes' functions: the processors with AVX-512 that take them have FMA and the
// double-word instructions (a lane's comparison as a whole word, conversions to 64-bit
// integers), and the theory's files are compiled without contraction, so fused
// multiply-adds come only where a statement asks.
#define THEORY_WIDEST __attribute__((target("avx512f,avx512dq,avx2,fma")))

// The lanes the processor runs at once: 8 with AVX-512 (with its double words), 4 with AVX, else 2. Tests set it
// lower to compare the widths.
inline int& LaneWidth() {
  static int width = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") ? 8
                     : __builtin_cpu_supports("avx")                                          ? 4
                                                                                              : 2;
  return width;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the lane code is inlined, never called across files

// exp as the C library rounds it, a lane at once. The library takes e^x = 2^(k/128) e^r,
// |r| <= ln2/256, from a table of 2^(j/128) and a polynomial of degree 5 in r; built for AVX2
// with FMA its multiply-adds are fused, otherwise each rounds. The lanes take whichever of the
// two this process's library gives, found once on arguments where the two differ; a library
// that gives neither, and arguments outside [2^-54, 512) (its other paths), keep its own call
// lane by lane. The scalar statements call the library.
enum class ExpForm { Library, Rounded, Fused };
ExpForm FindExpForm();
// Inline: the lanes read it at every exponential, where a call would spill their registers.
inline ExpForm& LaneExpForm() {  // tests set Library to compare
  static ExpForm form = FindExpForm();
  return form;
}

// All ones in the lanes whose magnitude's bits lie below `bits` (no number lies above every
// finite bound), by the sign of the difference: a comparison's result as a vector is taken
// apart lane by lane in the lane templates, which are compiled for the baseline target
// before they are inlined.
template <LaneVector V>
THEORY_LANE typename LaneTypes<V>::Bits MagnitudeBelow(const V& a, unsigned long long bits) {
  using Bits = typename LaneTypes<V>::Bits;
  const Bits magnitude = (Bits)a & 0x7fffffffffffffffll;
  return (magnitude - (long long)bits) >> 63;
}

// Whether every lane of a comparison holds, without a branch a lane.
template <class B>
THEORY_LANE bool AllLanes(const B& lanes) {
  long long all = -1;
  for (size_t i = 0; i < sizeof lanes / sizeof all; ++i) all &= (long long)lanes[i];
  return all != 0;
}

// Entry 2j is the correction T of 2^(j/128) = H (1 + T), entry 2j + 1 the bits of H less j << 45.
extern const unsigned long long kExpTable[256];

template <class V>
THEORY_LANE V FusedMultiplyAdd(const V& a, const V& b, const V& c) {
  V out;
  for (int i = 0; i < LaneTypes<V>::count; ++i) out[i] = __builtin_fma(a[i], b[i], c[i]);
  return out;
}

template <bool Fused, class V>
THEORY_LANE V MultiplyAdd(const V& a, const V& b, const V& c) {
  if constexpr (Fused)
    return FusedMultiplyAdd(a, b, c);
  else
    return a * b + c;
}

// The library's statements on arguments inside [2^-54, 512). Fused only inside a function
// compiled for FMA.
template <bool Fused, LaneVector V>
THEORY_LANE V ExpLanes(const V& x) {
  using Word = typename LaneTypes<V>::Word;
  constexpr double kInvLn2N = 0x1.71547652b82fep0 * 128, kShift = 0x1.8p52;
  constexpr double kNegLn2HiN = -0x1.62e42fefa0000p-8, kNegLn2LoN = -0x1.cf79abc9e3b3ap-47;
  constexpr double kC2 = 0x1.ffffffffffdbdp-2, kC3 = 0x1.555555555543cp-3, kC4 = 0x1.55555cf172b91p-5,
                   kC5 = 0x1.1111167a4d017p-7;
  const V shifted = MultiplyAdd<Fused>(V{} + kInvLn2N, x, V{} + kShift);
  const Word k = (Word)shifted;
  const V kd = shifted - kShift;
  const V r = MultiplyAdd<Fused>(kd, V{} + kNegLn2LoN, MultiplyAdd<Fused>(kd, V{} + kNegLn2HiN, x));
  const Word j = (k & 127) << 1;
  Word tail, scale;
  for (int i = 0; i < LaneTypes<V>::count; ++i) {
    tail[i] = kExpTable[j[i]];
    scale[i] = kExpTable[j[i] + 1];
  }
  scale += k << 45;
  const V r2 = r * r;
  const V tmp = MultiplyAdd<Fused>(r2 * r2, MultiplyAdd<Fused>(r, V{} + kC5, V{} + kC4), MultiplyAdd<Fused>(r2, MultiplyAdd<Fused>(r, V{} + kC3, V{} + kC2), (V)tail + r));
  return MultiplyAdd<Fused>((V)scale, tmp, (V)scale);
}

// The fused statements on one lane, compiled for FMA (with AVX2 and AVX-512 for the wider).
__attribute__((target("fma"))) void ExpFused2(const double* x, double* e);
__attribute__((target("avx2,fma"))) void ExpFused4(const double* x, double* e);
__attribute__((target("avx512f,avx2,fma"))) void ExpFused8(const double* x, double* e);
template <LaneVector V>
THEORY_LANE V ExpFused(const V& x) {
  alignas(64) double in[LaneTypes<V>::count], out[LaneTypes<V>::count];
  std::memcpy(in, &x, sizeof x);
  if constexpr (LaneTypes<V>::count == 8)
    ExpFused8(in, out);
  else if constexpr (LaneTypes<V>::count == 4)
    ExpFused4(in, out);
  else
    ExpFused2(in, out);
  V e;
  std::memcpy(&e, out, sizeof e);
  return e;
}

// exp of n arguments (a multiple of the lane width in force), a lane at once.
void LaneExps(const double* x, double* e, int n);

// The lanes whose magnitude lies inside [2^-54, 512), where the lanes take exp.
template <LaneVector V>
THEORY_LANE typename LaneTypes<V>::Bits ExpInside(const V& a) {
  return MagnitudeBelow(a, 0x4080000000000000ull) & ~MagnitudeBelow(a, 0x3c90000000000000ull);
}

// LaneExp where every lane is known to lie inside.
template <LaneVector V>
THEORY_LANE V LaneExpInside(const V& a) {
  const ExpForm form = LaneExpForm();
  if (form == ExpForm::Fused) {
    if constexpr (LaneTypes<V>::count == 8)
      return ExpLanes<true>(a);  // in a THEORY_WIDEST function
    else
      return ExpFused(a);
  }
  if (form == ExpForm::Rounded) return ExpLanes<false>(a);
  V e;
  for (int i = 0; i < LaneTypes<V>::count; ++i) e[i] = std::exp(a[i]);
  return e;
}

inline double LaneExp(double a) { return std::exp(a); }
template <LaneVector V>
THEORY_LANE V LaneExp(const V& a) {
  if (AllLanes(ExpInside(a))) return LaneExpInside(a);
  V e;
  for (int i = 0; i < LaneTypes<V>::count; ++i) e[i] = std::exp(a[i]);
  return e;
}

// The comparisons of doubles that pick between values. At eight lanes by the bits, as
// integers: there a comparison of doubles joined to another or taken as a select goes lane
// by lane. At fewer, where the integer lanes are the slower, as they are written.

// True in the lanes that hold a finite value (inf - inf and NaN - NaN are NaN; the bits of
// a finite magnitude lie below the infinity's).
template <LaneVector V>
THEORY_LANE typename LaneTypes<V>::Bits LaneFinite(const V& a) {
  if constexpr (LaneTypes<V>::count == 8)
    return MagnitudeBelow(a, 0x7ff0000000000000ull);
  else
    return (a - a) == 0.0;
}

// True in the lanes above 0 (the infinity too): one less than the bits of a positive number
// lies below the infinity's.
template <LaneVector V>
THEORY_LANE typename LaneTypes<V>::Bits LanePositive(const V& a) {
  if constexpr (LaneTypes<V>::count == 8)
    return ((typename LaneTypes<V>::Word)a - 1) < 0x7ff0000000000000ull;
  else
    return a > 0.0;
}

// a < c and a > c for a constant c above 0: the bits as signed integers are in the order of
// the numbers at and below c; a lane that is no number gives either at eight lanes.
template <LaneVector V>
THEORY_LANE typename LaneTypes<V>::Bits LaneBelow(const V& a, double c) {
  if constexpr (LaneTypes<V>::count == 8)
    return (typename LaneTypes<V>::Bits)a < std::bit_cast<long long>(c);
  else
    return a < c;
}
template <LaneVector V>
THEORY_LANE typename LaneTypes<V>::Bits LaneAbove(const V& a, double c) {
  if constexpr (LaneTypes<V>::count == 8)
    return (typename LaneTypes<V>::Bits)a > std::bit_cast<long long>(c);
  else
    return a > c;
}

// The lanes whose magnitude lies below 2^40, where the lanes take SinCos.
template <LaneVector V>
THEORY_LANE typename LaneTypes<V>::Bits SinCosInside(const V& a) {
  return MagnitudeBelow(a, 0x4270000000000000ull);
}

// SinCos on a lane of arguments, the same bits lane by lane: nearbyint as the add-and-subtract
// of 1.5 * 2^52, whose low bits are then the quadrant. Every lane known to lie inside.
template <LaneVector V>
THEORY_LANE void SinCosLanesInside(const V& a, V* s, V* c) {
  using Bits = typename LaneTypes<V>::Bits;
  constexpr double kTwoOverPi = 6.36619772367581382433e-01, kShifter = 6755399441055744.0;
  constexpr double kPio2a = 1.57079632673412561417e+00, kPio2b = 6.07710050630396597660e-11,
                   kPio2c = 2.02226624871116645580e-21;
  const V shifted = a * kTwoOverPi + kShifter;
  const V k = shifted - kShifter;
  const V r = ((a - k * kPio2a) - k * kPio2b) - k * kPio2c;
  const V z = r * r;
  const V sr = r + r * z * (-1.66666666666666324348e-01 + z * (8.33333333332248946124e-03 +
               z * (-1.98412698298579493134e-04 + z * (2.75573137070700676789e-06 +
               z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
  const V cr = 1.0 - 0.5 * z + z * z * (4.16666666666666019037e-02 + z * (-1.38888888888741095749e-03 +
               z * (2.48015872894767294178e-05 + z * (-2.75573143513906633035e-07 +
               z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
  const Bits q = (Bits)shifted & 3;
  const Bits odd = (q & 1) != 0, neg_s = (q & 2) != 0, neg_c = ((q + 1) & 2) != 0;
  const V ss = odd ? cr : sr, cc = odd ? sr : cr;
  *s = neg_s ? -ss : ss;
  *c = neg_c ? -cc : cc;
}

// SinCos on a lane of arguments; arguments outside 2^40 go one by one.
template <LaneVector V>
THEORY_LANE void SinCos(const V& a, V* s, V* c) {
  if (AllLanes(SinCosInside(a))) return SinCosLanesInside(a, s, c);
  for (int i = 0; i < LaneTypes<V>::count; ++i) {
    double si, ci;
    SinCos(a[i], &si, &ci);
    (*s)[i] = si;
    (*c)[i] = ci;
  }
}

#pragma GCC diagnostic pop

// The box a failed statement of `procedure` shows when the operator asked for messages.
void ShowFailure(const char* procedure);

}  // namespace theory
