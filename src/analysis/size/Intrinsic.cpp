#include "analysis/size/Intrinsic.h"

#include "analysis/size/TheoryNumbers.h"

using namespace theory;

double IntrinsicLaw(double a0, double a1, double a2, double a3, double f) {
  if (a3 == 0) return a0 + a1 * f + a2 * f * f;
  double L = 0;
  if (f > 0) L = std::log(f) / std::log(10.0);
  return a0 + a1 * L + a2 * L * L + a3 * L * L * L;
}

void IntrinsicAttenuation(const MaterialVariables& v, float f, float& out) {
  const double phi = v.volume_fraction, rp = v.particle_density, rm = v.medium_density;
  const double cp = v.particle_sound_speed, cm = v.medium_sound_speed;
  struct Roots {
    double K, G;
  };
  const std::array<float, 5> in = {v.volume_fraction, v.particle_density, v.medium_density, v.particle_sound_speed,
                                   v.medium_sound_speed};
  const auto [K, G] = Remembered(in, [&] {
    Roots r{0, 0};
    const double kk = phi * rm * cm * cm / (rp * cp * cp) + (1 - phi);
    if (kk >= 0) Store(r.K, std::sqrt(kk));
    const double gg = (rp / rm - 1) * phi + 1;
    if (gg >= 0) Store(r.G, std::sqrt(gg));
    return r;
  });

  const double Pm = IntrinsicLaw(v.medium_intrinsic_a0, v.medium_intrinsic_a1, v.medium_intrinsic_a2,
                                 v.medium_intrinsic_a3, f);
  Store(out, Pm * (1 - phi));
  const double Pp = IntrinsicLaw(v.particle_intrinsic_a0, v.particle_intrinsic_a1, v.particle_intrinsic_a2,
                                 v.particle_intrinsic_a3, f);
  Store(out, out + Pp * phi * (cm * rm) / (cp * rp));
  Store(out, out * G / K);
  Store(out, cm * out / (1e6 * 2 * kPi * phi));
}

void CalculationIntrinsicAttenuation(Theory& th) {
  const int i = th.t.freq_index;
  if (i < 0 || i > 21) return;
  IntrinsicAttenuation(th.v, th.frequency[size_t(i)], th.t.intrinsic_attenuation[size_t(i)]);
}
