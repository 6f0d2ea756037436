/*
 * Adds up the theoretical attenuation at one frequency from its viscous, intrinsic, scattering and
 * thermal parts. Each part but the intrinsic one can be computed beforehand for a whole spectrum
 * into a SpectrumTerms: SpectrumTermsAhead goes first, because ViscousSumsAhead reads the count
 * and density ratios it stores. The per-frequency call then takes what the terms hold and computes
 * the rest itself. Failures met ahead are only recorded, and are reported when their frequency has
 * its turn. The lane code repeats the plain loops' operations in the same order, so that both
 * routes give the same sums.
 */
#include "analysis/size/Polydisperse.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "analysis/size/Intrinsic.h"
#include "analysis/size/OrderedTrials.h"
#include "analysis/size/Scattering.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ViscousDrag.h"
#include "platform/Prompts.h"

using namespace theory;

// The lane code is always inlined, never called across files.
#pragma GCC diagnostic ignored "-Wpsabi"

void theory::ShowFailure(const char* procedure) {
  // The throw comes before any box is shown and abandons the calculation midway, so a trial run
  // ahead must work on a state of its own that can be dropped.
  if (RunningAhead()) throw NeedsTurn{};
  prompts::MsgBox(QString::fromLatin1(procedure), prompts::OKOnly);
}

// Leaves X and Y untouched when it returns false. With b = 3, S1 = 1, S2 = 0: Qr = 2, Q2 = 4, so x
// = (4 * 2 / 4 - 1) / 3 = 1/3. With b = 2, Qr and Q2 are 1 and x is 0/0, which the finite test
// turns into false.
bool WavenumberSquare(double b, double S1, double S2, double& X, double& Y) {
  const double Qr = (b - 2) * S1 + 1, Qi = (b - 2) * S2;
  const double Q2 = Qr * Qr + Qi * Qi;
  const double x = ((b - 1) * (b - 1) * Qr / Q2 - 1) / ((b - 2) * b);
  const double y = -((b - 1) * (b - 1) * S2 / Q2) / b;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  X = x;
  Y = y;
  return true;
}

namespace {

// The viscous term's factor of sqrt(M - X).
double ViscousFactor(double cm, double phi, double cs) { return (cm * kNeperDb) / (phi * cs * std::sqrt(2.0)); }

}  // namespace

// For X = 3, Y = 4, M is 5 and the root of M - X = 2 cancels the sqrt(2) in ViscousFactor, leaving
// cm * kNeperDb / (phi * cs).
double ViscousTerm(double X, double Y, double cm, double phi, double cs) {
  const double M = std::sqrt(X * X + Y * Y);
  // M equals X when Y is 0 and X is not negative; the negated test also sends a NaN to 0 instead
  // of into the root.
  if (!(M - X > 0)) return 0;
  return ViscousFactor(cm, phi, cs) * std::sqrt(M - X);
}

namespace {

// WavenumberSquare on a lane of frequencies, statement for statement: X and Y 0 where it has
// no value.
template <class V>
THEORY_LANE typename LaneTypes<V>::Bits WavenumberLanes(double b, const V& S1, const V& S2, V& X, V& Y) {
  // Keep these expressions in step with WavenumberSquare, grouping included: a regrouped product
  // or quotient can round differently, and the result would then depend on which route computed
  // it.
  const V Qr = (b - 2) * S1 + 1.0, Qi = (b - 2) * S2;
  const V Q2 = Qr * Qr + Qi * Qi;
  const double b1 = (b - 1) * (b - 1);
  const V x = (b1 * Qr / Q2 - 1.0) / ((b - 2) * b);
  const V y = -(b1 * S2 / Q2) / b;
  const auto found = LaneFinite(x) & LaneFinite(y);
  // A lane without a value gets zeros, so its M - X is 0 and its viscous term 0, as in
  // Polydisperse, where X and Y start at 0 and stay so on failure.
  X = found ? x : 0.0;
  Y = found ? y : 0.0;
  return found;
}

// WavenumberSquare and ViscousTerm on n frequencies side by side (n a multiple of the lanes),
// the roots as the lanes' own instruction has them.
#define THEORY_VISCOUS_LANES(V, root)                                                    \
  for (int j = 0; j < n; j += LaneTypes<V>::count) {                                     \
    V s1, s2, X, Y;                                                                      \
    std::memcpy(&s1, S1 + j, sizeof s1);                                                 \
    std::memcpy(&s2, S2 + j, sizeof s2);                                                 \
    const auto ok = WavenumberLanes(b, s1, s2, X, Y);                                    \
    const V M = (V)root(X * X + Y * Y), t = M - X;                                        \
    const V value = LanePositive(t) ? factor * (V)root(t) : 0.0;                         \
    std::memcpy(out + j, &value, sizeof value);                                          \
    std::memcpy(found + j, &ok, sizeof ok);                                              \
  }

// The eight lanes' root with its lanes all taken (the plain form leaves its pass-through unset).
THEORY_WIDEST inline __m512d Root8(__m512d a) { return _mm512_maskz_sqrt_pd(0xff, a); }

// Uses 512-bit instructions, so it may be reached only where LaneWidth() is 8.
THEORY_WIDEST void ViscousWidest(double b, double factor, const double* S1, const double* S2, double* out,
                                 long long* found, int n) {
  THEORY_VISCOUS_LANES(Lanes8, Root8)
}
// The target attribute allows AVX in this function alone; the rest of the file is still built for
// the base processor, and the LaneWidth() test must guard each call.
__attribute__((target("avx"))) void ViscousWide(double b, double factor, const double* S1, const double* S2,
                                                double* out, long long* found, int n) {
  THEORY_VISCOUS_LANES(Lanes4, _mm256_sqrt_pd)
}
// Two lanes need only SSE2, which every x86-64 processor has, so this is the fallback for the
// other widths.
void ViscousNarrow(double b, double factor, const double* S1, const double* S2, double* out, long long* found, int n) {
  THEORY_VISCOUS_LANES(Lanes2, _mm_sqrt_pd)
}
#undef THEORY_VISCOUS_LANES

// 24 is also a multiple of 4 and 2, so the same arrays serve all three widths, in 3, 6 or 12
// passes.
constexpr int kPadded = 24;  // 21 classes padded to whole lanes of 8

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the lane code is inlined

// Each class's w re / D and w im / D, a lane of classes at once; false where some D is 0.
template <class V>
THEORY_LANE bool ShareLanes(const double* w, const double* R, const double* I, double d, double* a, double* b) {
  // The loop runs to its end even after a zero is seen, so on false the outputs may hold
  // infinities or NaNs and must not be used.
  bool zero = false;
  for (int j = 0; j < kPadded; j += LaneTypes<V>::count) {
    V wk, Rk, Ik;
    std::memcpy(&wk, w + j, sizeof wk);
    std::memcpy(&Rk, R + j, sizeof Rk);
    std::memcpy(&Ik, I + j, sizeof Ik);
    const V re = 1.0 - d * Rk, im = d * Ik;
    const V D = re * re + im * im;
    // D is 0 only when both parts are, as with d = 0.5, R = 2, I = 0. A NaN counts as nonzero
    // here, just as it passes the plain loop's Dk == 0 test. Padding lanes with R = I = 0 give D =
    // 1 and never trip it.
    zero |= !AllLanes(D != 0.0);
    const V x = wk * re / D, y = wk * im / D;
    std::memcpy(a + j, &x, sizeof x);
    std::memcpy(b + j, &y, sizeof y);
  }
  return !zero;
}

// The template is inlined into each of these wrappers and so compiled with that wrapper's
// instruction set; ClassSums picks one by LaneWidth().
THEORY_WIDEST bool SharesWidest(const double* w, const double* R, const double* I, double d, double* a, double* b) {
  return ShareLanes<Lanes8>(w, R, I, d, a, b);
}
__attribute__((target("avx"))) bool SharesWide(const double* w, const double* R, const double* I, double d, double* a,
                                               double* b) {
  return ShareLanes<Lanes4>(w, R, I, d, a, b);
}
bool SharesNarrow(const double* w, const double* R, const double* I, double d, double* a, double* b) {
  return ShareLanes<Lanes2>(w, R, I, d, a, b);
}

constexpr int kFrequencyLanes = 24;  // 21 frequencies padded to whole lanes of 8

// ShareLanes on the class drags of `rows` frequencies, each from its `at` on in the class
// arrays' singles, into rows of kPadded; false where some D is 0. The lanes past the classes
// (weight 0) read the next frequency's drags.
template <class V>
THEORY_LANE bool RowShareLanes(const float* re, const float* im, const int* at, int rows, const double* w, double d,
                               double* a, double* b) {
  using Single = typename LaneTypes<V>::Single;
  constexpr int lanes = LaneTypes<V>::count;
  bool zero = false;
  // Each row reads kPadded singles from its start whatever the class count, so the drag arrays
  // must be readable that far past the last row's start.
  for (int q = 0; q < rows; ++q)
    for (int j = 0; j < kPadded; j += lanes) {
      Single Rs, Is;
      V wk;
      std::memcpy(&Rs, re + at[q] + j, sizeof Rs);
      std::memcpy(&Is, im + at[q] + j, sizeof Is);
      std::memcpy(&wk, w + j, sizeof wk);
      // The drags are widened to double before any arithmetic, as the plain loop does with its
      // casts.
      const V Rk = __builtin_convertvector(Rs, V), Ik = __builtin_convertvector(Is, V);
      const V r = 1.0 - d * Rk, i = d * Ik;
      const V D = r * r + i * i;
      // A zero in a padding lane also gives false. That costs only speed, since the caller then
      // leaves the sums to each frequency's own turn.
      zero |= !AllLanes(D != 0.0);
      const V x = wk * r / D, y = wk * i / D;
      std::memcpy(a + q * kPadded + j, &x, sizeof x);
      std::memcpy(b + q * kPadded + j, &y, sizeof y);
    }
  return !zero;
}

THEORY_WIDEST bool RowSharesWidest(const float* re, const float* im, const int* at, int rows, const double* w, double d,
                                   double* a, double* b) {
  return RowShareLanes<Lanes8>(re, im, at, rows, w, d, a, b);
}
__attribute__((target("avx"))) bool RowSharesWide(const float* re, const float* im, const int* at, int rows,
                                                  const double* w, double d, double* a, double* b) {
  return RowShareLanes<Lanes4>(re, im, at, rows, w, d, a, b);
}
bool RowSharesNarrow(const float* re, const float* im, const int* at, int rows, const double* w, double d, double* a,
                     double* b) {
  return RowShareLanes<Lanes2>(re, im, at, rows, w, d, a, b);
}

#pragma GCC diagnostic pop

// The viscous class sums S1 and S2 with each class's terms a lane of classes at once, summed
// in class order. False, the sums untouched, where a class's denominator is 0: the plain
// loop then runs, with its failures.
bool ClassSums(const PsdModel& m, const TheoryVariables& t, float d, int classes, double& S1, double& S2) {
  // With no classes the caller's plain loop has nothing to do either, and both sums stay 0.
  if (classes < 1) return false;
  alignas(64) std::array<double, kPadded> w, R, I, a, b;
  // The model counts classes from 1, the lane arrays from 0.
  for (int k = 1; k <= classes; ++k) {
    w[size_t(k - 1)] = m.class_volume_fraction[size_t(k)];
    R[size_t(k - 1)] = t.class_drag_re[size_t(k)];
    I[size_t(k - 1)] = t.class_drag_im[size_t(k)];
  }
  // Zero weight and drag make a padding lane's D equal 1 and its shares 0; left unset, they could
  // report a false zero.
  for (size_t j = size_t(classes); j < kPadded; ++j) w[j] = R[j] = I[j] = 0;
  const bool ok = LaneWidth() == 8   ? SharesWidest(w.data(), R.data(), I.data(), d, a.data(), b.data())
                  : LaneWidth() == 4 ? SharesWide(w.data(), R.data(), I.data(), d, a.data(), b.data())
                                     : SharesNarrow(w.data(), R.data(), I.data(), d, a.data(), b.data());
  if (!ok) return false;
  // Added one by one rather than lane by lane: floating-point addition depends on its order, and
  // the total must equal the plain loop's. The locals keep S1 and S2 unchanged until success is
  // certain.
  double s1 = S1, s2 = S2;
  for (int j = 0; j < classes; ++j) {
    s1 += a[size_t(j)];
    s2 += b[size_t(j)];
  }
  S1 = s1;
  S2 = s2;
  return true;
}

}  // namespace

// Whether each ratio could be stored is kept, not reported, because Polydisperse reports it at
// every frequency it handles. The viscous sums are not touched here.
void SpectrumTermsAhead(const Theory& th, int count, SpectrumTerms& terms) {
  terms.count = std::clamp(count, 0, 21);
  terms.b = terms.d = 0;
  terms.bStored = Store(terms.b, double(th.v.dispersion_density) / th.v.particle_density);
  terms.dStored = Store(terms.d, double(th.v.medium_density) / th.v.particle_density);
  ScatteringSpectrum(th, terms.count, terms.scattering, terms.scatteringGiven);
  ThermalSpectrum(th, terms.count, terms.thermal, terms.thermalStored);
  terms.thermalGiven = true;
}

void ViscousSumsAhead(const Theory& th, const ClassDragSpectrum& drags, SpectrumTerms& terms) {
  // Cleared first, so that each early return below leaves no sums marked as given and Polydisperse
  // works them out itself.
  terms.sumsGiven.fill(false);
  terms.sumClasses = 0;
  const int classes = drags.classes, count = std::min(drags.count, terms.count);
  // With addHooke on, Polydisperse changes the class drags before it sums them, so sums over the
  // drags as they stand here would not match.
  if (th.options.addHooke || classes < 1 || classes > 21 || count < 1) return;
  if (!terms.dStored) return;
  const float d = terms.d;
  // Only the frequencies whose class arrays take every class's drag as computed.
  std::array<int, 21> list, at;
  int rows = 0;
  for (int i = 1; i <= count; ++i) {
    const LayerPlan& p = drags.plan[size_t(i)];
    if (!drags.given[size_t(i)] || !p.all || p.taken != classes || !drags.allFine[size_t(i)]) continue;
    // Rows are packed without gaps while list keeps each row's frequency number, in rising order;
    // the padding of n further down relies on that order.
    list[size_t(rows)] = i;
    at[size_t(rows++)] = drags.first[size_t(i)];
  }
  if (rows == 0) return;
  // Zero-filled, so the lanes past the classes carry no weight.
  alignas(64) std::array<double, kPadded> w{};
  for (int k = 1; k <= classes; ++k) w[size_t(k - 1)] = th.psd.class_volume_fraction[size_t(k)];
  alignas(64) std::array<double, 21 * kPadded> a, b;
  const float *re = drags.sre.data(), *im = drags.sim.data();
  const bool ok = LaneWidth() == 8   ? RowSharesWidest(re, im, at.data(), rows, w.data(), d, a.data(), b.data())
                  : LaneWidth() == 4 ? RowSharesWide(re, im, at.data(), rows, w.data(), d, a.data(), b.data())
                                     : RowSharesNarrow(re, im, at.data(), rows, w.data(), d, a.data(), b.data());
  // One zero denominator gives up the sums of all rows; the plain loop then finds the class
  // concerned and reports it in its turn.
  if (!ok) return;
  // Each frequency's sums in class order, four frequencies side by side in registers (the
  // rows past the last repeat it).
  for (int q = 0; q < rows; q += 4) {
    // With 6 rows the second group has m = 2: a0 and a1 are rows 4 and 5, while a2 and a3 point at
    // row 4 again. This keeps the reads inside filled rows, and the repeated sums are not stored.
    const int m = std::min(4, rows - q);
    const double *a0 = &a[size_t(q * kPadded)], *a1 = a0 + (m > 1 ? kPadded : 0), *a2 = a0 + (m > 2 ? 2 * kPadded : 0),
                 *a3 = a0 + (m > 3 ? 3 * kPadded : 0);
    const double *b0 = &b[size_t(q * kPadded)], *b1 = b0 + (a1 - a0), *b2 = b0 + (a2 - a0), *b3 = b0 + (a3 - a0);
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0, t0 = 0, t1 = 0, t2 = 0, t3 = 0;
    // Each row is still added in class order, so its total is the one ClassSums would give; only
    // separate rows run side by side.
    for (int k = 0; k < classes; ++k) {
      s0 += a0[k];
      s1 += a1[k];
      s2 += a2[k];
      s3 += a3[k];
      t0 += b0[k];
      t1 += b1[k];
      t2 += b2[k];
      t3 += b3[k];
    }
    const double S1[4] = {s0, s1, s2, s3}, S2[4] = {t0, t1, t2, t3};
    for (int u = 0; u < m; ++u) {
      const size_t i = size_t(list[size_t(q + u)]);
      terms.S1[i] = S1[u];
      terms.S2[i] = S2[u];
      terms.sumsGiven[i] = true;
    }
  }
  // Lets Polydisperse refuse these sums if its class count is a different one.
  terms.sumClasses = classes;
  // The viscous term of every frequency with its sums, a lane of frequencies at once rather
  // than one in each frequency's turn: its divisions and roots are most of it.
  const MaterialVariables& v = th.v;
  // Placed by frequency number, not by row, with zeros for frequencies that have no sums. Results
  // computed in those gaps are never read.
  alignas(64) std::array<double, kFrequencyLanes> s1{}, s2{}, viscous;
  alignas(64) std::array<long long, kFrequencyLanes> found;
  for (int q = 0; q < rows; ++q) {
    const size_t i = size_t(list[size_t(q)]);
    s1[i - 1] = terms.S1[i];
    s2[i - 1] = terms.S2[i];
  }
  const double factor = ViscousFactor(v.medium_sound_speed, v.volume_fraction, v.mixture_sound_speed);
  // Rounds the highest listed frequency up to whole lanes: with lanes of 8, frequency 9 gives 16
  // and frequency 21 gives 24, which just fills the arrays.
  const int n = (list[size_t(rows - 1)] + kMaxLanes - 1) / kMaxLanes * kMaxLanes;
  if (LaneWidth() == 8)
    ViscousWidest(terms.b, factor, s1.data(), s2.data(), viscous.data(), found.data(), n);
  else if (LaneWidth() == 4)
    ViscousWide(terms.b, factor, s1.data(), s2.data(), viscous.data(), found.data(), n);
  else
    ViscousNarrow(terms.b, factor, s1.data(), s2.data(), viscous.data(), found.data(), n);
  for (int q = 0; q < rows; ++q) {
    const size_t i = size_t(list[size_t(q)]);
    // A missing wavenumber is only noted here; Polydisperse reports it when this frequency comes
    // up.
    terms.wavenumberFound[i] = found[i - 1] != 0;
    terms.viscous[i] = viscous[i - 1];
  }
}

namespace {

// Without terms everything is computed on the spot; with them each part is taken or computed
// separately, so partly filled terms work too.
void Polydisperse(Theory& th, const SpectrumTerms* terms) {
  const int i = th.t.freq_index;
  // Index 0 is accepted, but the terms start at 1, so it is always computed on the spot.
  if (i < 0 || i > 21) return;
  TheoryVariables& t = th.t;
  const MaterialVariables& v = th.v;
  PsdModel& m = th.psd;
  // Unless ShowFailure throws, control comes back and the calculation goes on with what it has;
  // with messages off a failure passes silently.
  const auto fail = [&] {
    if (th.options.messages) ShowFailure("attenuation_polydisperse");
  };
  const bool given = terms && i >= 1 && i <= terms->count;
  float b = 0, d = 0;
  if (given ? !terms->bStored : !Store(b, double(v.dispersion_density) / v.particle_density)) fail();
  if (given ? !terms->dStored : !Store(d, double(v.medium_density) / v.particle_density)) fail();
  if (given) {
    b = terms->b;
    d = terms->d;
  }

  const int n = m.class_count;
  // Too many classes are reported, then cut to what the arrays hold: 25 are summed as 21.
  if (n > 21) fail();
  const int classes = std::min(n, 21);
  // Changes the drags in place, so a second call on the same drags would add the coefficient
  // again.
  if (th.options.addHooke)
    for (m.class_index = 1; m.class_index <= classes; ++m.class_index)
      t.class_drag_re[size_t(m.class_index)] += t.hooke_coefficient;

  double S1 = 0, S2 = 0;
  const bool sumsGiven = given && terms->sumsGiven[size_t(i)] && terms->sumClasses == classes && !th.options.addHooke;
  if (sumsGiven) {
    S1 = terms->S1[size_t(i)];
    S2 = terms->S2[size_t(i)];
    // The plain loop would leave the index one past the last class. Setting it so skips that loop
    // and keeps the model's bytes the same on either route, which matters where states are
    // compared byte for byte.
    m.class_index = int16_t(classes + 1);
  } else {
    m.class_index = ClassSums(m, t, d, classes, S1, S2) ? int16_t(classes + 1) : int16_t(1);
  }
  // Runs only when ClassSums declined, from class 1 and with both sums still 0. A class with a
  // zero denominator is reported and left out, and the others still count.
  for (; m.class_index <= classes; ++m.class_index) {
    const size_t k = size_t(m.class_index);
    const double w = m.class_volume_fraction[k];
    const double re = 1 - d * double(t.class_drag_re[k]), im = d * double(t.class_drag_im[k]);
    const double Dk = re * re + im * im;
    if (Dk == 0) {
      fail();
      continue;
    }
    S1 += w * re / Dk;
    S2 += w * im / Dk;
  }

  double viscous = 0;
  if (sumsGiven) {
    if (!terms->wavenumberFound[size_t(i)]) fail();
    viscous = terms->viscous[size_t(i)];
  } else {
    double X = 0, Y = 0;
    if (!WavenumberSquare(b, S1, S2, X, Y)) fail();
    viscous = ViscousTerm(X, Y, v.medium_sound_speed, v.volume_fraction, v.mixture_sound_speed);
  }
  // A reference to the running total: each part is added to it and stored again as a float, so
  // changing the order of the parts could change the rounding. The viscous part is copied while it
  // is still the whole total.
  float& out = t.theory_attenuation[size_t(i)];
  if (!Store(out, viscous)) fail();
  t.viscous_attenuation[size_t(i)] = out;

  // Has to come before the next addition, which reads the intrinsic part for this frequency.
  CalculationIntrinsicAttenuation(th);
  if (!Store(out, double(out) + t.intrinsic_attenuation[size_t(i)])) fail();
  if (given && terms->scatteringGiven[size_t(i)]) {
    TakeScattering(th, terms->scattering[size_t(i)], terms->tableCopied);
    // Written through the const terms, so it carries over to the calls for later frequencies on
    // the same terms.
    terms->tableCopied = true;
  } else {
    AttenuationScattering(th);
  }
  if (!Store(out, double(out) + t.scattering_attenuation[size_t(i)])) fail();
  if (given && terms->thermalGiven)
    TakeThermal(th, terms->thermal[size_t(i)], terms->thermalStored[size_t(i)]);
  else
    AttenuationViscoThermal(th);
  if (!Store(out, double(out) + t.thermal_attenuation[size_t(i)])) fail();
}

}  // namespace

void AttenuationPolydisperse(Theory& th) { Polydisperse(th, nullptr); }
// The terms must have been built from the same materials and drags that th holds now; apart from
// the class count and addHooke, nothing here checks that.
void AttenuationPolydisperseGiven(Theory& th, const SpectrumTerms& terms) { Polydisperse(th, &terms); }
