#include "analysis/size/Polydisperse.h"

#include <algorithm>

#include "analysis/size/Intrinsic.h"
#include "analysis/size/OrderedTrials.h"
#include "analysis/size/Scattering.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/TheoryNumbers.h"
#include "platform/Prompts.h"

using namespace theory;

void theory::ShowFailure(const char* procedure) {
  if (RunningAhead()) throw NeedsTurn{};
  prompts::MsgBox(QString::fromLatin1(procedure), prompts::OKOnly);
}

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

double ViscousTerm(double X, double Y, double cm, double phi, double cs) {
  const double M = std::sqrt(X * X + Y * Y);
  if (!(M - X > 0)) return 0;
  return (cm * kNeperDb) / (phi * cs * std::sqrt(2.0)) * std::sqrt(M - X);
}

void SpectrumTermsAhead(const Theory& th, int count, SpectrumTerms& terms) {
  terms.count = std::clamp(count, 0, 21);
  ScatteringSpectrum(th, terms.count, terms.scattering, terms.scatteringGiven);
  ThermalSpectrum(th, terms.count, terms.thermal, terms.thermalStored);
  terms.thermalGiven = true;
}

namespace {

void Polydisperse(Theory& th, const SpectrumTerms* terms) {
  const int i = th.t.freq_index;
  if (i < 0 || i > 21) return;
  TheoryVariables& t = th.t;
  const MaterialVariables& v = th.v;
  PsdModel& m = th.psd;
  const auto fail = [&] {
    if (th.options.messages) ShowFailure("attenuation_polydisperse");
  };
  float b = 0, d = 0;
  if (!Store(b, double(v.dispersion_density) / v.particle_density)) fail();
  if (!Store(d, double(v.medium_density) / v.particle_density)) fail();

  const int n = m.class_count;
  if (n > 21) fail();
  const int classes = std::min(n, 21);
  if (th.options.addHooke)
    for (m.class_index = 1; m.class_index <= classes; ++m.class_index)
      t.class_drag_re[size_t(m.class_index)] += t.hooke_coefficient;

  double S1 = 0, S2 = 0;
  for (m.class_index = 1; m.class_index <= classes; ++m.class_index) {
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

  double X = 0, Y = 0;
  if (!WavenumberSquare(b, S1, S2, X, Y)) fail();
  float& out = t.theory_attenuation[size_t(i)];
  if (!Store(out, ViscousTerm(X, Y, v.medium_sound_speed, v.volume_fraction, v.mixture_sound_speed))) fail();
  t.viscous_attenuation[size_t(i)] = out;

  CalculationIntrinsicAttenuation(th);
  if (!Store(out, double(out) + t.intrinsic_attenuation[size_t(i)])) fail();
  const bool given = terms && i >= 1 && i <= terms->count;
  if (given && terms->scatteringGiven[size_t(i)])
    TakeScattering(th, terms->scattering[size_t(i)]);
  else
    AttenuationScattering(th);
  if (!Store(out, double(out) + t.scattering_attenuation[size_t(i)])) fail();
  if (given && terms->thermalGiven)
    TakeThermal(th, terms->thermal[size_t(i)], terms->thermalStored[size_t(i)]);
  else
    AttenuationViscoThermal(th);
  if (!Store(out, double(out) + t.thermal_attenuation[size_t(i)])) fail();
}

}  // namespace

void AttenuationPolydisperse(Theory& th) { Polydisperse(th, nullptr); }
void AttenuationPolydisperse(Theory& th, const SpectrumTerms& terms) { Polydisperse(th, &terms); }
