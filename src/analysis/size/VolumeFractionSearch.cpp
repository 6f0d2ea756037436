/*
 * Fits the volume fraction phi by trying values and keeping the one with the lowest error, either
 * against the spectrum or against one sound speed. In the spectrum searches a new phi goes through
 * VolumeFractionUpdate before the error is evaluated, because density, modulus, speed and the
 * reduced spectrum all depend on it. Those searches work directly on the shared th.v, so
 * SampleDispersion records the sample's values first and puts them back last. The sound speed
 * search works on local values and changes only phi and the fit error.
 */
#include "analysis/size/VolumeFractionSearch.h"

#include <cmath>

#include "analysis/materials/Mixture.h"
#include "analysis/size/RunAbort.h"

namespace {

const std::vector<ResultBox> kCombinedBoxes = {{"txtLogSize"}, {"txtLogDev"}, {"lblLogErr"}, {"txtVFRsearch"}};

void ShowCombined(const SearchHooks& io, float m, float s, float b, float phi) {
  io.Show({"txtVFRsearch"}, phi, "0.000");
  io.Show({"txtLogSize"}, m, "0.0000");
  io.Show({"txtLogDev"}, s, "0.000");
  io.Show({"lblLogErr"}, 100 * double(b), "0.0");
}

// The dispersion as the sample gave it, put back exactly after a search moved phi.
struct SampleDispersion {
  // phi comes from saved_volume_fraction, not from the current volume_fraction, so that field must
  // hold the sample's phi before this is constructed.
  float phi, density, modulus, speed;
  explicit SampleDispersion(const MaterialVariables& v)
      : phi(v.saved_volume_fraction), density(v.dispersion_density), modulus(v.mixture_bulk_modulus),
        speed(v.mixture_sound_speed) {}
  void restore(MaterialVariables& v, const std::function<void()>& readSpectrum) const {
    v.volume_fraction = phi;
    // The update brings the spectrum back to the sample's phi but also recomputes the three
    // properties, so the recorded ones are written after it; the other order would lose them.
    VolumeFractionUpdate(v, readSpectrum);
    v.dispersion_density = density;
    v.mixture_bulk_modulus = modulus;
    v.mixture_sound_speed = speed;
  }
};

}  // namespace

void VolumeFractionUpdate(MaterialVariables& v, const std::function<void()>& readSpectrum) {
  const double phi = v.volume_fraction;
  EngineStep([&] { v.dispersion_density = materials::DispersionDensity(phi, v.particle_density, v.medium_density); });
  EngineStep([&] {
    v.mixture_bulk_modulus = materials::BulkModulus(phi, v.particle_sound_speed, v.particle_density,
                                                    v.medium_sound_speed, v.medium_density);
  });
  // Runs last because it reads the modulus and density just stored. Each has its own step, so if
  // one fails the others still run, with the earlier value in its place.
  EngineStep([&] { v.mixture_sound_speed = materials::WoodSoundSpeed(v.mixture_bulk_modulus, v.dispersion_density); });
  if (readSpectrum) readSpectrum();
}

void PsdLogVfr(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io,
               const std::function<void()>& readSpectrum, UnimodalResult& r) {
  MaterialVariables& v = th.v;
  float& phi = v.volume_fraction;
  float m = r.lognormal_median, s = r.lognormal_st_dev;
  const auto update = [&] { VolumeFractionUpdate(v, readSpectrum); };
  const auto evaluate = [&] {
    th.psd.trial_median = m;
    th.psd.trial_st_dev = s;
    io.Evaluating();
    return FitErrorLognormal(th, sp, fit, io.dmin_box, io.dmax_box);
  };
  const auto shell = [&] { return ShellTestPasses(th.psd, th.t.shell_coefficient, th.t.shell_exponent); };

  io.Busy(kCombinedBoxes, true);
  io.Yield();
  th.t.shell_exponent = 1;
  // Must precede the construction of `sample`, which reads this field.
  v.saved_volume_fraction = phi;
  const SampleDispersion sample(v);
  io.Widen();
  // The median's step is relative: a median of 2 micron starts with 0.01. The phi step serves both
  // the march and the descent.
  float hphi = 0.001f, hm = 0.005f * m, hs = 0.001f;
  float& b = r.lognormal_fit_error;
  // The unimodal error is dropped, so the first phi of the march, 0.002, is accepted with any
  // error below 1000.
  b = 1000;
  phi = 0.001f;
  update();

  // The march: phi up with the distribution fixed while the error falls.
  for (;;) {
    phi += hphi;
    update();
    if (phi <= 0.001f || phi > 0.6f) break;
    const float e = evaluate();
    // Written as !(e < b) so that an error that is not a number also ends the march.
    if (!shell() || !(e < b)) break;
    b = e;
    ShowCombined(io, m, s, b, phi);
    io.Yield();
  }
  // Steps back to the last accepted phi: if 0.051 raised the error, the descent starts from 0.050.
  // When the first trial fails, this gives 0.001.
  phi -= hphi;
  update();

  const PatternParam median{&m, &hm, {0.001, 1000}, LeaveRule::Stop, true, {}};
  const PatternParam deviation{&s, &hs, {0.01, 1.0, true}, LeaveRule::Undo, true, {}};
  // Only phi carries `update`, since the median and deviation do not enter the dispersion's
  // properties.
  const PatternParam fraction{&phi, &hphi, {0.001, 0.6, true}, LeaveRule::Undo, true, update};
  for (;;) {
    io.Yield();
    update();
    const StepOutcome om = PatternStep(median, b, evaluate, shell);
    if (om == StepOutcome::DescentEnds) break;
    const StepOutcome os = PatternStep(deviation, b, evaluate, shell);
    const StepOutcome of = PatternStep(fraction, b, evaluate, shell);
    ShowCombined(io, m, s, b, phi);
    // A round in which none of the three parameters improved ends the descent.
    if (om != StepOutcome::Improved && os != StepOutcome::Improved && of != StepOutcome::Improved) break;
    io.Yield();
  }
  r.lognormal_median = m;
  r.lognormal_st_dev = s;
  sample.restore(v, readSpectrum);
  // m is corrected along with the result because the trial distribution is set from it below.
  if (r.lognormal_median < 0) m = r.lognormal_median = 0.001f;
  th.psd.trial_median = m;
  th.psd.trial_st_dev = s;
  io.Busy(kCombinedBoxes, false);
  io.Yield();
}

void PsdVfr(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io,
            const std::function<void()>& readSpectrum) {
  MaterialVariables& v = th.v;
  const SampleDispersion sample(v);
  io.Widen();
  io.Busy({{"txtVFRsearch"}}, true);
  float bestE = 10000;
  th.t.shell_exponent = 1;
  for (int i = 1; i <= 600; ++i) {
    // Derived from the integer index, so rounding does not build up over the 600 steps.
    v.volume_fraction = float(i) / 1000;
    VolumeFractionUpdate(v, readSpectrum);
    io.Evaluating();
    const float e = FitErrorLognormal(th, sp, fit, io.dmin_box, io.dmax_box);
    // The strict comparison keeps the smaller phi when errors are equal.
    if (e < bestE) {
      bestE = e;
      io.Show({"txtVFRsearch"}, v.volume_fraction, "0.000");
      io.Show({"lblLogErr"}, 100 * double(bestE), "0.0");
      io.Yield();
    }
  }
  sample.restore(v, readSpectrum);
  io.Busy({{"txtVFRsearch"}}, false);
}

void PsdVfrSspeed(MaterialVariables& v, FitVariables& fit, float measuredSpeed, const SearchHooks& io) {
  io.Busy({{"txtVFRsearch"}}, true);
  float best = 10000, bestPhi = 0;
  bool failed = false;
  for (int i = 1; i <= 600 && !failed; ++i) {
    const double phi = i * 0.001;
    v.volume_fraction = float(phi);
    // A failing statement ends the search where it stands.
    failed = !EngineStep([&] {
      // Locals, so the density, modulus and speed in v stay the sample's and need no restoring.
      const float density = materials::DispersionDensity(phi, v.particle_density, v.medium_density);
      const float modulus = materials::BulkModulus(phi, v.particle_sound_speed, v.particle_density,
                                                   v.medium_sound_speed, v.medium_density);
      const float speed = materials::WoodSoundSpeed(modulus, density);
      // The factor 0.01 turns cm/s into the m/s of the measured speed: 150000 becomes 1500.
      fit.fit_error = float(std::fabs(double(measuredSpeed) - 0.01 * speed));
    });
    if (failed) break;
    if (fit.fit_error < best) {
      best = fit.fit_error;
      bestPhi = v.volume_fraction;
      io.Show({"txtVFRsearch"}, bestPhi, "0.00");
      io.Show({"lblLogErr"}, best, "0.000");
    }
  }
  // After a failure phi stays at the trial value that failed; otherwise it becomes the best one.
  if (!failed) {
    v.volume_fraction = bestPhi;
    io.Show({"txtVFRsearch"}, bestPhi, "0.00");
  }
  io.Busy({{"txtVFRsearch"}}, false);
}
