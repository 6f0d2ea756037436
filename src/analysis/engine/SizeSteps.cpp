// The run's measured spectrum and the distributions the size fits evaluate, read from the
// record and the window and handed to the size module's functions.
#include "analysis/engine/AnalysisEngine.h"
#include "analysis/size/MeasuredSpectrum.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/ShellCoefficient.h"
#include "analysis/size/SizeGrid.h"
#include "platform/NumberForms.h"

namespace analysis {

namespace {

bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

}  // namespace

// Gathers the spectrum's inputs from record fields, boxes and state. The point flags are read
// before anything else, and each later read has its own step, so one failure leaves only its own
// entry at the default.
SpectrumInput AnalysisEngine::experiment_spectrum_input() {
  Step([&] { host_.read_point_flags(); });
  SpectrumInput in;
  // A field that is Null, absent or no number is empty.
  const auto number = [&](const char* name) {
    std::optional<double> value;
    Step([&] {
      const QVariant f = host_.field(name);
      bool ok = false;
      const double v = f.isValid() && !f.isNull() ? f.toDouble(&ok) : 0;
      // Infinity and NaN count as empty too, so later code tests only whether a value is present.
      if (ok && std::isfinite(v)) value = v;
    });
    return value;
  };
  in.f_low = number("F_low");
  in.f_high = number("F_high");
  in.n_exp = number("N_exp");
  in.v7 = number("V7");
  Step([&] { in.fmin_box = p_.value("txtFmin"); });
  Step([&] { in.fmax_box = p_.value("txtFmax"); });
  for (int i = 0; i < kAttenuationLabels; ++i)
    Step([&] { in.attenuation[size_t(i)] = rt::CSng(p_.value("attenuation", i)); });
  in.medium_sound_speed = s_.medium_sound_speed;
  in.volume_fraction = s_.volume_fraction;
  return in;
}

// ReadExperimentSpectrum stores the spectrum in the state and returns one colour per label; colour
// 0 goes to attenuation label 0, with no shift of index.
void AnalysisEngine::read_experiment_spectrum() {
  const SpectrumInput in = experiment_spectrum_input();
  const std::vector<uint32_t> colours = ReadExperimentSpectrum(in, s_);
  for (size_t i = 0; i < colours.size(); ++i) Step([&] { p_.setForeColor("attenuation", colours[i], int(i)); });
}

// Rebuilds the distribution in s_.psd between the two limits; a box that fails to read gives a
// limit of 0.
void AnalysisEngine::calculation_psd_lognormal() {
  float dmin = 0, dmax = 0;
  Step([&] { dmin = rt::CSng(p_.value("txtDmin")); });
  Step([&] { dmax = rt::CSng(p_.value("txtDmax")); });
  PsdLognormal(s_.psd, s_.volume_fraction, dmin, dmax);
}

void AnalysisEngine::calculation_psd_bimodal() {
  // Follows the same rule as fit_error_bimodal: the second deviation is passed only for a
  // prediction with mixture_kind 1, and the two places must agree.
  std::optional<float> mode2Dev;
  Step([&] {
    if (p_.ticked("chkPrediction") && s_.mixture_kind == 1) mode2Dev = rt::CSng(p_.value("txtMode2Dev"));
  });
  PsdBimodal(s_.psd, s_.volume_fraction, mode2Dev);
}

void AnalysisEngine::calculation_psd_triple() { PsdTriple(s_.psd, s_.volume_fraction); }

void AnalysisEngine::calculation_shell_coefficient() {
  // The current coefficient is an input as well as the target, so the result can depend on the
  // value held before.
  s_.shell_coefficient = ShellCoefficient(s_.psd, s_.shell_exponent, s_.volume_fraction, s_.shell_coefficient);
}

}  // namespace analysis
