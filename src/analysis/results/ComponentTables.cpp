/*
 * Recomputes the theory for the fitted distributions, copies the results into the analysis state
 * and writes them as tables. The size routines leave their results in shared fields such as
 * theory_attenuation, class_psd and cum_value, so each branch copies them out before the next
 * routine runs. Single-size particles take a branch of their own that writes no component table.
 * Unit conversion is done in place and in a fixed order, so steps cannot be swapped freely.
 */
#include "analysis/results/ComponentTables.h"

#include <cmath>
#include <memory>

#include "analysis/results/Percentiles.h"
#include "analysis/size/RunAbort.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"

namespace analysis {

namespace {

bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

float Sng(double v) {
  // Throwing before the assignment makes the surrounding Step keep the target's former value, so
  // no infinity or NaN reaches the state or the tables.
  if (!std::isfinite(v)) throw std::domain_error("no number");
  return rt::CSng(v);
}

// One file of the step: a failed open leaves every later write of it a skipped statement.
class QuietFile {
 public:
  QuietFile(const QString& name, rt::FileMode mode) {
    // When the open fails file_ stays null, and write() then throws inside its own Step.
    Step([&] { file_ = std::make_unique<rt::SeqWriter>(paths::DataFile(name), mode); });
  }
  void write(const std::vector<rt::Item>& items) {
    Step([&] {
      if (!file_) throw std::runtime_error("file not open");
      file_->write(items);
    });
  }
  void close() {
    Step([&] {
      if (file_) file_->close();
    });
    // Done outside the Step, so the writer is released even if closing it throws.
    file_.reset();
  }

 private:
  std::unique_ptr<rt::SeqWriter> file_;
};

// The captions must match the order of the seven cells in ComponentRows.
const std::vector<rt::Item> kComponentHeader = {"Frequency", "Intrinsic", "Viscous", "Thermal",
                                                "Scatter",   "Theory",    "Experiment"};

// Expects the four parts already converted by ConvertParts, but theory and experiment still in the
// reduced unit, since it multiplies those two by F itself. It must therefore run before the final
// conversion of the spectra, or they would be scaled twice.
void ComponentRows(QuietFile& file, const AnalysisState& s, const std::array<float, 22>& theory, double F) {
  const int n = std::min<int>(s.freq_count, 21);
  for (int i = 1; i <= n; ++i) {
    const size_t k = size_t(i);
    const auto fmt = [](double v) { return rt::Item(rt::Format(v, "0.0000")); };
    file.write({s.frequency[k], fmt(s.intrinsic_attenuation[k]), fmt(s.viscous_attenuation[k]),
                fmt(s.thermal_attenuation[k]), fmt(s.scattering_attenuation[k]), fmt(F * theory[k]),
                fmt(F * s.exp_attenuation[k])});
  }
}

// Multiplies in place, so it may run only once for each freshly computed set of parts. Each part
// has its own Step, so one that fails does not hold back the others.
void ConvertParts(AnalysisState& s, int i, double F) {
  const size_t k = size_t(i);
  for (auto* part : {&s.intrinsic_attenuation, &s.viscous_attenuation, &s.thermal_attenuation,
                     &s.scattering_attenuation})
    Step([&] { (*part)[k] = Sng(double((*part)[k]) * F); });
}

}  // namespace

float PhaseSpeed(const AnalysisState& s, int k, double c_m) {
  // Written as a negation so that NaN is caught as well as zero and negative speeds.
  if (!(c_m > 0)) return 0;
  // The first point has no point before it: the slope of points 1 and 2 stands for it.
  const int a = k >= 2 ? k - 1 : 1, b = k >= 2 ? k : 2;
  const double df = double(s.frequency[size_t(b)]) - s.frequency[size_t(a)];
  if (df == 0) throw std::domain_error("division by zero");
  const double slope = (double(s.theory_sound_speed[size_t(b)]) - s.theory_sound_speed[size_t(a)]) / df;
  // The result is the larger root of c*c - c_m*c + c_m*slope*f = 0. With c_m = 1500 and slope*f =
  // 71.25, q is 1 - 285/1500 = 0.81, its root 0.9, and the speed 1500 * 0.5 * 1.9 = 1425. A flat
  // theory gives q = 1 and returns c_m itself.
  const double q = 1 - 4 * slope * s.frequency[size_t(k)] / c_m;
  return q > 0 ? Sng(c_m * 0.5 * (1 + std::sqrt(q))) : 0.0f;
}

void write_components_files(AnalysisState& s, SizeRoutines& routines, const ComponentInputs& in) {
  PsdModel& g = s.psd;
  // Stays 0 when the record gives no usable point. The loops start at 1, so then no point matches
  // and the sound speeds keep their values.
  int K = 0;
  Step([&] {
    if (!in.v7.isValid() || in.v7.isNull()) throw std::domain_error("invalid use of Null");
    bool ok = false;
    // Blank text leaves ok false and is refused just like text that is not a number.
    const double v = in.v7.toString().trimmed().isEmpty() ? 0 : in.v7.toDouble(&ok);
    if (!ok) throw std::domain_error("type mismatch");
    K = rt::CInt(v);
  });
  double F = 0;
  Step([&] {
    const double f = 2 * 3.14159 * 1e6 * double(s.volume_fraction) / s.medium_sound_speed;
    if (!std::isfinite(f)) throw std::domain_error("division by zero");
    // F is set only from a finite result and otherwise stays 0. For a volume fraction of 0.1 and a
    // speed of 1500 it is about 418.88.
    F = f;
  });
  // Counts are read afresh at each test, because the routines share this state. Arrays are used
  // from element 1, with element 0 left aside.
  const auto points = [&] { return std::min<int>(s.freq_count, 21); };
  const auto classes = [&] { return std::min<int>(g.class_count, 121); };
  // Acts at the time-of-flight point only. The corrected measured speed is taken from the unimodal
  // theory alone: the bimodal loop passes false and leaves it as it was.
  const auto speedAtK = [&](int i, float& target, bool phase) {
    if (i != K) return;
    Step([&] { target = s.theory_sound_speed[size_t(i)]; });
    if (phase)
      Step([&] { s.sspeed_measured_corrected = PhaseSpeed(s, K, rt::Val(in.measured_sound_speed)); });
  };

  if (s.fractal_particles == 1) {
    Step([&] { routines.calculation_monodisperse(); });
    // A narrow lognormal around the single size, with deviation 0.02, stands for the monodisperse
    // case. It also makes trial_st_dev positive, which later gives spsd.csv its full rows.
    s.lognormal_median = g.trial_median = s.mono_size;
    g.trial_st_dev = s.lognormal_st_dev = 0.02f;
    Step([&] { routines.calculation_psd_lognormal(); });
    // The monodisperse distribution's own cumulative, not the one the last percentiles left;
    // its percentile set stays cleared, since no unimodal step ran.
    const auto kept = s.percentile;
    const float keptMean = s.mean_log;
    Step([&] { percentiles_lognormal(s); });
    s.percentile = kept;
    s.mean_log = keptMean;
    for (int c = 1; c <= classes(); ++c) {
      const size_t k = size_t(c);
      s.dlog[k] = g.class_diameter[k];
      s.psdlog[k] = g.class_psd[k];
      s.cumlog[k] = s.cum_value[k];
    }
    for (int i = 1; i <= points(); ++i) s.theory_unimodal[size_t(i)] = s.theory_attenuation[size_t(i)];
  } else {
    const bool unimodal = g.trial_st_dev > 0 && s.mixture_kind == 0;
    if (unimodal) {
      // The trial fields may still hold the last values tried by a search, so the best ones are
      // put back before the theory is computed.
      g.trial_median = s.lognormal_median;
      g.trial_st_dev = s.lognormal_st_dev;
      s.shell_exponent = 1.0f;
      if (!in.triple_mixture)
        Step([&] { routines.fit_error_lognormal(); });
      else
        Step([&] { routines.fit_error_bimodal(); });
      Step([&] { routines.calculation_sound_speed(); });
      Step([&] { percentiles_lognormal(s); });
      // Saved before fit_error_lognormal runs a second time; with triple_mixture the error is thus
      // the one left by the steps that began with fit_error_bimodal.
      s.lognormal_fit_error = s.fit_error;
      Step([&] { routines.fit_error_lognormal(); });
      for (int i = 1; i <= points(); ++i) {
        // Copied now because the bimodal branch reuses theory_attenuation.
        s.theory_unimodal[size_t(i)] = s.theory_attenuation[size_t(i)];
        ConvertParts(s, i, F);
        speedAtK(i, s.sound_speed_log, true);
      }
      for (int c = 1; c <= classes(); ++c) {
        const size_t k = size_t(c);
        s.dlog[k] = g.class_diameter[k];
        s.psdlog[k] = g.class_psd[k];
        s.cumlog[k] = s.cum_value[k];
      }
    } else {
      s.lognormal_fit_error = 0;
    }

    {
      // Output mode starts the table anew. The block ends this writer before the same file is
      // opened again to append the bimodal part.
      QuietFile file("AttComponents.csv", rt::FileMode::Output);
      file.write({});
      file.write({"Psd", "Error", " "});
      file.write({"Unimodal"});
      file.write({});
      if (g.trial_st_dev > 0 && s.mixture_kind == 0) {
        file.write(kComponentHeader);
        ComponentRows(file, s, s.theory_unimodal, F);
      } else {
        file.write({" Unimodal PSD not applicable for mixed system"});
      }
      file.close();
    }

    if (g.bimodal_dev > 0 || s.mixture_kind == 1) {
      Step([&] { routines.fit_error_bimodal(); });
      s.bimodal_fit_error = s.fit_error;
      Step([&] { percentiles_bimodal(s, routines); });
      Step([&] { routines.calculation_sound_speed(); });
      for (int i = 1; i <= points(); ++i) {
        s.theory_bimodal[size_t(i)] = s.theory_attenuation[size_t(i)];
        speedAtK(i, s.sound_speed_bi, false);
        ConvertParts(s, i, F);
      }
      for (size_t r = 1; r <= 21; ++r) {
        s.dbi[r] = g.class_diameter[r];
        s.psdbi[r] = g.class_psd[r];
        s.cumbi[r] = s.cum_value[r];
        // Turns a class's volume fraction into a share per unit of log size: a fraction of 0.02
        // with a volume fraction of 0.1 and a step of 0.05 gives 0.02 / 0.005 = 4. If the divisor
        // is 0, Sng throws and the old value stays.
        const double per = double(s.volume_fraction) * g.bimodal_log_step;
        Step([&] { s.psd1[r] = Sng(g.mode1_class_fraction[r] / per); });
        Step([&] { s.psd2[r] = Sng(g.mode2_class_fraction[r] / per); });
      }
    } else {
      s.bimodal_fit_error = 0;
    }

    QuietFile file("AttComponents.csv", rt::FileMode::Append);
    file.write({});
    file.write({"Psd", "Error", " "});
    file.write({"Bimodal", "0.0"});
    file.write({});
    file.write(kComponentHeader);
    ComponentRows(file, s, s.theory_bimodal, F);
    file.close();
  }

  for (int i = 1; i <= points(); ++i)
    for (auto* spectrum : {&s.exp_attenuation, &s.theory_unimodal, &s.theory_bimodal})
      Step([&] {
        // The same factor as F, but worked out for each value, so a failure leaves that value as
        // it is instead of making it 0. The change is in place: exp_attenuation must be in the
        // reduced unit again before another call.
        const size_t k = size_t(i);
        (*spectrum)[k] = Sng(2 * 3.14159 * 1e6 * double(s.volume_fraction) * ((*spectrum)[k] / double(s.medium_sound_speed)));
      });

  {
    QuietFile file("spsd.csv", rt::FileMode::Output);
    file.write({"d-log", "psd-log", "cum-log", "d-bi", "psd-bi", "cum-bi", "psd-1", "psd-2"});
    for (size_t r = 1; r <= 21; ++r) {
      // Blank cells stand in for the unimodal columns when only the mixture was computed, which
      // keeps the bimodal columns under their captions.
      if (g.trial_st_dev > 0)
        file.write({s.dlog[r], s.psdlog[r], s.cumlog[r], s.dbi[r], s.psdbi[r], s.cumbi[r], s.psd1[r], s.psd2[r]});
      else if (s.mixture_kind == 1)
        file.write({" ", " ", " ", s.dbi[r], s.psdbi[r], s.cumbi[r], s.psd1[r], s.psd2[r]});
      else
        file.write({" ", " ", " ", " ", " ", " "});
    }
    file.close();
  }
  {
    // Written after the conversion above, so the measured and the two theory spectra go out in the
    // converted unit.
    QuietFile file("satt.csv", rt::FileMode::Output);
    file.write({"ft(i)", "At(i)", "atlog(i)", "atbi(i)", "intrinsic"});
    for (int i = 1; i <= points(); ++i) {
      const size_t k = size_t(i);
      file.write({s.frequency[k], s.exp_attenuation[k], s.theory_unimodal[k], s.theory_bimodal[k],
                  s.intrinsic_attenuation[k]});
    }
    file.close();
  }
}

}  // namespace analysis
