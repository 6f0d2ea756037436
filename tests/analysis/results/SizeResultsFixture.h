#pragma once
// Hand-made size states and a fixed theory in the engine's place.
#include <QFile>
#include <cmath>

#include "analysis/engine/AnalysisHost.h"
#include "analysis/results/SizeRoutines.h"
#include "support/Fixture.h"

namespace results_test {

// The natural 21-class grid of a log-normal: median ÷ 10^(3 dev) .. median × 10^(3 dev).
inline void NaturalGrid(PsdModel& g, float median, float dev) {
  g.class_count = 21;
  g.psd_bounded = 0;
  g.trial_median = median;
  g.trial_st_dev = dev;
  for (int c = 1; c <= 21; ++c) {
    const double L = std::log10(median) + dev * (-3.0 + 0.3 * (c - 1));
    g.class_log_diameter[size_t(c)] = float(L);
    g.class_diameter[size_t(c)] = float(std::pow(10.0, L));
    const double z = (L - std::log10(median)) / dev;
    g.class_psd[size_t(c)] = float(std::exp(-0.5 * z * z) / (dev * std::sqrt(2 * 3.14159265358979)));
  }
}

// Classes of diameter 1..21 micron whose cumulative rises by `rise` a class from `first`.
inline void LinearTable(std::array<float, 122>& d, std::array<float, 122>& cum, float first, float rise) {
  for (int c = 1; c <= 21; ++c) {
    d[size_t(c)] = float(c);
    cum[size_t(c)] = first + rise * float(c - 1);
  }
}

// Each fit leaves its own theory and parts (reduced unit) and error; the sound speed rises
// by 10 m/s a point from `speed0`; the bimodal grid is laid as the fixture sets it.
class FixedTheory : public analysis::SizeRoutines {
 public:
  explicit FixedTheory(analysis::AnalysisState& s) : s_(s) {}
  std::array<float, 22> uni{}, bi{}, mono{};
  float uniError = 0.05f, biError = 0.08f;
  float speed0 = 1500, speedStep = 10;
  std::function<void(PsdModel&)> bimodalGrid;
  QStringList calls;

  void calculation_monodisperse() override {
    calls << "mono";
    s_.mono_size = 0.5f;
    s_.theory_attenuation = mono;
    parts(0.5f);
  }
  void calculation_psd_lognormal() override {
    calls << "lognormal";
    NaturalGrid(s_.psd, s_.psd.trial_median, s_.psd.trial_st_dev);
  }
  void calculation_psd_bimodal() override {
    calls << "bimodal";
    if (bimodalGrid) bimodalGrid(s_.psd);
  }
  void fit_error_lognormal() override {
    calls << "fit_lognormal";
    calculation_psd_lognormal();
    s_.theory_attenuation = uni;
    parts(1);
    s_.fit_error = uniError;
  }
  void fit_error_bimodal() override {
    calls << "fit_bimodal";
    calculation_psd_bimodal();
    s_.theory_attenuation = bi;
    parts(3);
    s_.fit_error = biError;
  }
  void calculation_sound_speed() override {
    calls << "sound_speed";
    for (int i = 1; i <= s_.freq_count; ++i) s_.theory_sound_speed[size_t(i)] = speed0 + speedStep * float(i);
  }

 private:
  // intrinsic 0.01 k i, viscous 0.1 k i, thermal 0.02 k i, scatter 0.001 k i.
  void parts(float k) {
    for (int i = 1; i <= 21; ++i) {
      s_.intrinsic_attenuation[size_t(i)] = 0.01f * k * float(i);
      s_.viscous_attenuation[size_t(i)] = 0.1f * k * float(i);
      s_.thermal_attenuation[size_t(i)] = 0.02f * k * float(i);
      s_.scattering_attenuation[size_t(i)] = 0.001f * k * float(i);
    }
  }
  analysis::AnalysisState& s_;
};

inline QString ReadText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
  return QString::fromUtf8(f.readAll());
}

}  // namespace results_test
