/*
 * Computes the absorption in the bulk of both phases as one value per frequency index. Each
 * phase's law is evaluated at the frequency, weighted and summed, then scaled by two roots that
 * depend on the mixture but not on the frequency. Both the roots and the finished term are
 * remembered under the inputs they were computed from, so repeated evaluations with the same
 * materials can reuse them.
 */
#include "analysis/size/Intrinsic.h"

#include "analysis/size/TheoryNumbers.h"

using namespace theory;

double IntrinsicLaw(double a0, double a1, double a2, double a3, double f) {
  if (a3 == 0) return a0 + a1 * f + a2 * f * f;
  double L = 0;
  // At f = 100, L is 2 and the law gives a0 + 2 a1 + 4 a2 + 8 a3; at f = 0 it gives a0 alone.
  if (f > 0) L = std::log(f) / std::log(10.0);
  return a0 + a1 * L + a2 * L * L + a3 * L * L * L;
}

namespace {

// The statements of the intrinsic term; false when one failed, `out` then holding part of
// what it held before.
bool Intrinsic(const MaterialVariables& v, float f, float& out) {
  const double phi = v.volume_fraction, rp = v.particle_density, rm = v.medium_density;
  const double cp = v.particle_sound_speed, cm = v.medium_sound_speed;
  struct Roots {
    double K, G;
  };
  // The key must hold every variable the two roots read; one left out would let a stale root be
  // reused.
  const std::array<float, 5> in = {v.volume_fraction, v.particle_density, v.medium_density, v.particle_sound_speed,
                                   v.medium_sound_speed};
  const auto [K, G] = Remembered(in, [&] {
    Roots r{0, 0};
    const double kk = phi * rm * cm * cm / (rp * cp * cp) + (1 - phi);
    // A negative or NaN radicand leaves the root at 0, and dividing by K further down then gives
    // no finite value.
    if (kk >= 0) Store(r.K, std::sqrt(kk));
    const double gg = (rp / rm - 1) * phi + 1;
    if (gg >= 0) Store(r.G, std::sqrt(gg));
    return r;
  });

  const double Pm = IntrinsicLaw(v.medium_intrinsic_a0, v.medium_intrinsic_a1, v.medium_intrinsic_a2,
                                 v.medium_intrinsic_a3, f);
  bool stored = Store(out, Pm * (1 - phi));
  const double Pp = IntrinsicLaw(v.particle_intrinsic_a0, v.particle_intrinsic_a1, v.particle_intrinsic_a2,
                                 v.particle_intrinsic_a3, f);
  // Each step reads back the single-precision value stored before it, so merging the steps would
  // change the rounding. The &= does not short-circuit: later steps still run after a failed one.
  stored &= Store(out, out + Pp * phi * (cm * rm) / (cp * rp));
  stored &= Store(out, out * G / K);
  stored &= Store(out, cm * out / (1e6 * 2 * kPi * phi));
  return stored;
}

}  // namespace

bool IntrinsicAttenuation(const MaterialVariables& v, float f, float& out) { return Intrinsic(v, f, out); }

void CalculationIntrinsicAttenuation(Theory& th) {
  const int i = th.t.freq_index;
  if (i < 0 || i > 21) return;
  const MaterialVariables& v = th.v;
  const float f = th.frequency[size_t(i)];
  float& out = th.t.intrinsic_attenuation[size_t(i)];
  // The term depends on the frequency and the phases only; a term whose statements all
  // stored does not depend on what `out` held either.
  struct Term {
    float value = 0;
    bool stored = false;
  };
  // These are all the values Intrinsic reads, frequency included; a new input to the term must be
  // added here too.
  const std::array<float, 14> in = {f,
                                    v.volume_fraction,
                                    v.particle_density,
                                    v.medium_density,
                                    v.particle_sound_speed,
                                    v.medium_sound_speed,
                                    v.medium_intrinsic_a0,
                                    v.medium_intrinsic_a1,
                                    v.medium_intrinsic_a2,
                                    v.medium_intrinsic_a3,
                                    v.particle_intrinsic_a0,
                                    v.particle_intrinsic_a1,
                                    v.particle_intrinsic_a2,
                                    v.particle_intrinsic_a3};
  const Term term = RememberedAt<22>(i, in, [&] {
    Term t;
    t.stored = Intrinsic(v, f, t.value);
    return t;
  });
  // The remembered attempt started from 0, not from what `out` held. If a statement failed, the
  // result depends on that start, so the term is run again on `out` itself.
  if (term.stored)
    out = term.value;
  else
    Intrinsic(v, f, out);
}
