// The theory's procedures on the run's variables, with the window's options read once per
// call; the size module computes them.
#include "analysis/engine/AnalysisEngine.h"
#include "analysis/size/Intrinsic.h"
#include "analysis/size/Monodisperse.h"
#include "analysis/size/Polydisperse.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/Scattering.h"
#include "analysis/size/SoundSpeed.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/ViscousDrag.h"

namespace analysis {

TheoryOptions AnalysisEngine::theory_options() {
  TheoryOptions o;
  // Either of the first two virial boxes is enough. If the read fails, the option keeps its
  // default.
  EngineStep([&] { o.addHooke = p_.ticked("chkVirial", 0) || p_.ticked("chkVirial", 1); });
  EngineStep([&] { o.messages = p_.ticked("mnuMessages"); });
  return o;
}

// The Theory works on the run's own variables, so results written through it remain in s_ after
// the local object is gone. The options are a snapshot: a box ticked later counts from the next
// call.
Theory AnalysisEngine::theory() { return Theory{s_, s_.psd, s_, s_.frequency, theory_options()}; }

void AnalysisEngine::calculation_intrinsic_attenuation() {
  Theory th = theory();
  CalculationIntrinsicAttenuation(th);
}

void AnalysisEngine::calculation_layer_parameters() {
  const int f = s_.freq_index, c = s_.psd.class_index;
  // Indices outside 0 to 21 for the frequency or 0 to 1000 for the class end the call with the
  // layer values unchanged. A negative index would otherwise become a huge one in the size_t
  // casts.
  if (f < 0 || f > 21 || c < 0 || c > 1000) return;
  LayerParameters(s_.psd.class_diameter[size_t(c)], s_.shell_coefficient, s_.shell_exponent,
                  LayerScale(s_.frequency[size_t(f)], s_.medium_kinematic_viscosity), s_);
}

// Uses the layer ratios as they stand in the state, so calculation_layer_parameters has to run
// first for the current frequency and class.
void AnalysisEngine::calculation_viscous_drag() {
  ViscousDrag(s_.particle_layer_ratio, s_.shell_layer_ratio, s_.drag_re, s_.drag_im);
}

void AnalysisEngine::attenuation_visco_thermal() {
  Theory th = theory();
  AttenuationViscoThermal(th);
}

double AnalysisEngine::depth_function_phase1(float radius, float frequency) {
  return DepthFunctionPhase1(s_, radius, frequency);
}

double AnalysisEngine::depth_function_phase2(float radius, float frequency) {
  return DepthFunctionPhase2(s_, radius, frequency);
}

void AnalysisEngine::scat_function() { ScatFunction(s_.scattering_table); }

void AnalysisEngine::attenuation_scattering() {
  Theory th = theory();
  AttenuationScattering(th);
}

void AnalysisEngine::attenuation_polydisperse() {
  Theory th = theory();
  AttenuationPolydisperse(th);
}

void AnalysisEngine::attenuation_monodisperse() {
  Theory th = theory();
  AttenuationMonodisperse(th);
}

// Covers the spectrum up to freq_count, while calculation_sound_speed_point handles the single
// frequency at freq_index.
void AnalysisEngine::calculation_sound_speed() {
  Theory th = theory();
  CalculationSoundSpeed(th, s_.freq_count);
}

void AnalysisEngine::calculation_sound_speed_point() {
  Theory th = theory();
  CalculationSoundSpeedPoint(th);
}

}  // namespace analysis
