#include "analysis/size/SoundSpeed.h"

#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ViscousDrag.h"

using namespace theory;

void CalculationSoundSpeedPoint(Theory& th) {
  TheoryVariables& t = th.t;
  const MaterialVariables& v = th.v;
  PsdModel& m = th.psd;
  float r = 0, q = 0, A = 0, B = 0, X = 0, Y = 0, M = 0;
  Store(r, double(v.dispersion_density) / v.particle_density);
  Store(q, double(v.medium_density) / v.particle_density);
  for (m.class_index = 1; m.class_index <= 21; ++m.class_index) {
    const size_t k = size_t(m.class_index);
    const double w = m.class_volume_fraction[k];
    const double re = 1 - double(q) * t.class_drag_re[k];
    float Dk = 0;
    if (!Store(Dk, re * re + double(q) * q * t.class_drag_im[k] * t.class_drag_im[k])) continue;
    Store(A, A + re * w / Dk);
    Store(B, B + double(q) * w * t.class_drag_im[k] / Dk);
  }
  const double Qr = (double(r) - 2) * A + 1, Qi = (double(r) - 2) * B;
  const double Q2 = Qr * Qr + Qi * Qi;
  Store(X, ((double(r) - 1) * (r - 1) * Qr / Q2 - 1) / ((double(r) - 2) * r));
  Store(Y, -((double(r) - 1) * (r - 1) * B / Q2) / r);
  Store(M, std::sqrt(double(X) * X + double(Y) * Y));
  const int i = t.freq_index;
  if (i < 0 || i > 21) return;
  Store(t.theory_sound_speed[size_t(i)], (v.mixture_sound_speed / 100.0) * std::sqrt(2.0) / std::sqrt(double(X) + M));
}

void CalculationSoundSpeed(Theory& th, int count) {
  TheoryVariables& t = th.t;
  for (t.freq_index = 1; t.freq_index <= count; ++t.freq_index) {
    if (t.freq_index > 21) continue;
    FillClassDrag(th, th.frequency[size_t(t.freq_index)], 21);
    CalculationSoundSpeedPoint(th);
  }
}
