#pragma once
// The engine's routines the result steps call, so that a test can put a fixed theory in
// their place. The window answers them with its engine.
namespace analysis {

class SizeRoutines {
 public:
  virtual ~SizeRoutines() = default;
  virtual void calculation_monodisperse() = 0;
  virtual void calculation_psd_lognormal() = 0;
  virtual void calculation_psd_bimodal() = 0;
  // Each leaves class_count 21, the theory and its four parts in the state and fit_error.
  virtual void fit_error_lognormal() = 0;
  virtual void fit_error_bimodal() = 0;
  virtual void calculation_sound_speed() = 0;
};

}  // namespace analysis
