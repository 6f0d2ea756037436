/*
 * Turns class drag arrays and density ratios into one sound speed per frequency.
 * CalculationSoundSpeed steps the shared freq_index and has the drag arrays filled for that
 * frequency before the point function reads them, so the fill must come first. The point function
 * sums the classes into A and B, the real and imaginary parts of one complex sum, and derives the
 * speed from them.
 */
#include "analysis/size/SoundSpeed.h"

#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ViscousDrag.h"

using namespace theory;

void CalculationSoundSpeedPoint(Theory& th) {
  TheoryVariables& t = th.t;
  const MaterialVariables& v = th.v;
  PsdModel& m = th.psd;
  // Zeros matter here: Store leaves its target alone when a value does not fit, so a refused
  // result reads as 0 further on.
  float r = 0, q = 0, A = 0, B = 0, X = 0, Y = 0, M = 0;
  Store(r, double(v.dispersion_density) / v.particle_density);
  Store(q, double(v.medium_density) / v.particle_density);
  // The classes' quotients first, a lane at once (they are independent); then the sums in
  // class order, each rounded to single as before.
  constexpr int kClasses = 21, kPadded = 24;
  // Slots 21 to 23 only pad the arrays to whole lanes. Their zero inputs give den = 1 and terms of
  // 0, and the summing loop never reaches them.
  alignas(32) std::array<double, kPadded> w{}, dre{}, dim{}, termA, termB;
  alignas(32) std::array<float, kPadded> Dk;
  std::array<bool, kPadded> fits;
  for (int c = 0; c < kClasses; ++c) {
    w[size_t(c)] = m.class_volume_fraction[size_t(c + 1)];
    dre[size_t(c)] = t.class_drag_re[size_t(c + 1)];
    dim[size_t(c)] = t.class_drag_im[size_t(c + 1)];
  }
  for (int c = 0; c < kPadded; ++c) {
    const double re = 1 - double(q) * dre[size_t(c)];
    const double den = re * re + double(q) * q * dim[size_t(c)] * dim[size_t(c)];
    fits[size_t(c)] = FitsSingle(den);
    // The 0 only fills the slot, as the sums skip a class that does not fit. A den of exactly 0
    // does fit, but its terms are then not finite and Store refuses them.
    Dk[size_t(c)] = fits[size_t(c)] ? float(den) : 0;
    termA[size_t(c)] = re * w[size_t(c)] / Dk[size_t(c)];
    termB[size_t(c)] = double(q) * w[size_t(c)] * dim[size_t(c)] / Dk[size_t(c)];
  }
  for (m.class_index = 1; m.class_index <= kClasses; ++m.class_index) {
    const size_t c = size_t(m.class_index - 1);
    // A quotient that has no single leaves both sums as they were.
    if (!fits[c]) continue;
    Store(A, A + termA[c]);
    Store(B, B + termB[c]);
  }
  const double Qr = (double(r) - 2) * A + 1, Qi = (double(r) - 2) * B;
  const double Q2 = Qr * Qr + Qi * Qi;
  Store(X, ((double(r) - 1) * (r - 1) * Qr / Q2 - 1) / ((double(r) - 2) * r));
  // The factor r - 2 of Qi has cancelled against the divisor's, which is why B stands here alone.
  Store(Y, -((double(r) - 1) * (r - 1) * B / Q2) / r);
  Store(M, std::sqrt(double(X) * X + double(Y) * Y));
  const int i = t.freq_index;
  if (i < 0 || i > 21) return;
  // This divides by the real part of the square root of X + iY, which is sqrt((X + M) / 2). With X
  // = 1 and Y = 0, M is 1 and the result is the mixture's speed over 100.
  Store(t.theory_sound_speed[size_t(i)], (v.mixture_sound_speed / 100.0) * std::sqrt(2.0) / std::sqrt(double(X) + M));
}

void CalculationSoundSpeed(Theory& th, int count) {
  TheoryVariables& t = th.t;
  for (t.freq_index = 1; t.freq_index <= count; ++t.freq_index) {
    // Skipping instead of leaving the loop keeps the final index at count + 1: a count of 25 ends
    // at 26.
    if (t.freq_index > 21) continue;
    FillClassDrag(th, th.frequency[size_t(t.freq_index)], 21);
    CalculationSoundSpeedPoint(th);
  }
}
