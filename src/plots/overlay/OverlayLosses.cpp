// The cell model's drag and the thermal, intrinsic and scattering losses of the overlay,
// through the engine's functions.
#include <cstring>

#include "analysis/size/Intrinsic.h"
#include "analysis/size/Scattering.h"
#include "analysis/size/ShellCoefficient.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/ViscousDrag.h"
#include "plots/overlay/OverlayChecks.h"
#include "plots/overlay/OverlayTheory.h"

namespace plots {

using namespace checked;

namespace {

// The overlay's table of the normalised scattering function, entry i at ka = i / 10 up to
// 5, then at ka = i - 45.
// clang-format off
constexpr float kScatTable[kTheoryEntries + 1] = {
    0,
    0.002675f, 0.01992f, 0.054929f, 0.138468f, 0.252275f, 0.388832f, 0.540621f, 0.700124f, 0.859823f, 1.0094f,
    1.121083f, 1.19726f, 1.24f, 1.26265f, 1.268f, 1.2584f, 1.247f, 1.2398f, 1.237227f, 1.22599f,
    1.21f, 1.20849f, 1.19f, 1.18023f, 1.162875f, 1.14495f, 1.1294982f, 1.1131872f, 1.0971278f, 1.08132f,
    1.0657638f, 1.0504591f, 1.0354062f, 1.0206048f, 1.006055f, 0.9917568f, 0.9777102f, 0.9639152f, 0.9503718f, 0.93708f,
    0.9240398f, 0.9112512f, 0.8987142f, 0.8864288f, 0.874395f, 0.8626128f, 0.8510822f, 0.8398032f, 0.8287758f, 0.818f,
    0.725f, 0.6542857f, 0.6f, 0.5555556f, 0.52f, 0.48636365f, 0.45833334f, 0.43307692f,  // ka 6 to 13
    0.4107143f, 0.39133334f, 0.371875f, 0.35470587f, 0.33888888f, 0.32368422f, 0.31f};   // ka 14 to 20
// clang-format on

Theory EngineTheory(OverlayState& s) { return Theory{s.v, s.psd, s.t, s.freq_list, {}}; }

// The box of `procedure` for an error number the engine found, as the step runner shows it.
bool Report(PlotProcedure& proc, int code) {
  proc.step([code] { rt::Raise(code); });
  // The raise makes the step fail every time, so the answer is whether the procedure may go on
  // after the box, not whether an error occurred.
  return !proc.ended();
}

}  // namespace

// Copies the overlay's inputs and current state into the engine's structures. These are snapshots:
// after a change to vol_fraction, class_vfr, shell_factor or freq_index it must run again, which
// is why the wrappers below call it just before the engine.
void MapToEngine(Overlay& o) {
  const OverlayInputs& p = o.p;
  OverlayState& s = o.s;
  MaterialVariables& v = s.v;
  v.sample_temperature = p.sample_temp;
  v.medium_sound_speed = p.c_m;
  v.particle_sound_speed = p.c_p;
  v.medium_density = p.rho_m;
  v.particle_density = p.rho_p;
  v.particle1_density = p.rho_main;
  v.extra_density = p.rho_extra;
  v.medium_thermal_conductivity = p.tc_m;
  v.particle_thermal_conductivity = p.tc_p;
  v.medium_heat_capacity = p.cp_m;
  v.particle_heat_capacity = p.cp_p;
  v.medium_thermal_expansion = p.te_m;
  v.particle_thermal_expansion = p.te_p;
  v.medium_kinematic_viscosity = p.nu_m;
  v.medium_intrinsic_a0 = p.att_a0_m;
  v.medium_intrinsic_a1 = p.att_a1_m;
  // The inputs hold only a0 and a1 for each phase, so the higher coefficients are cleared.
  v.medium_intrinsic_a2 = v.medium_intrinsic_a3 = 0;
  v.particle_intrinsic_a0 = p.att_a0_p;
  v.particle_intrinsic_a1 = p.att_a1_p;
  v.particle_intrinsic_a2 = v.particle_intrinsic_a3 = 0;
  // The overlay has no input for these three, so they are the same for every curve.
  v.scatter_coefficient = 1;
  v.fractal_dimension = 3;
  v.mixture_kind = 0;
  v.volume_fraction = p.vol_fraction;
  v.dispersion_density = p.rho_s;
  v.mixture_sound_speed = p.c_s;

  PsdModel& m = s.psd;
  m.class_count = kTheoryPoints;
  for (size_t k = 1; k <= kTheoryPoints; ++k) {
    m.class_diameter[k] = s.psd_size[k];
    m.class_volume_fraction[k] = s.class_vfr[k];
  }
  // The names cross over here: the input called shell_coefficient is the engine's exponent, while
  // the engine's shell_coefficient is the factor found by cell_width. Swapping them would still
  // compile.
  s.t.shell_exponent = p.shell_coefficient;
  s.t.shell_coefficient = s.shell_factor;
  s.t.freq_index = s.freq_index;
}

// Finds the shell factor shared by all classes from their sizes and volumes. It needs class_vfr
// filled for the current vol_fraction, and runs once before the frequency loop since no frequency
// enters it. On failure the earlier factor stays.
void cell_width(Overlay& o) {
  PlotProcedure proc(o.abort, "cell_width", "Graph Error");
  MapToEngine(o);
  bool failed = false;
  const float c = ShellCoefficient(o.s.psd, o.p.shell_coefficient, o.p.vol_fraction, o.s.shell_factor, &failed);
  if (failed) {
    // All classes empty is the division by a zero sum.
    double sum = 0;
    // The engine reports only that it failed, so the sum is taken again here to choose the error
    // number.
    for (size_t k = 1; k <= kTheoryPoints; ++k) sum += o.s.class_vfr[k];
    Report(proc, sum == 0 ? rt::ErrDivisionByZero : rt::ErrOverflow);
    return;
  }
  o.s.shell_factor = c;
}

// Sets the three layer ratios for the class and frequency named by the shared indexes, ready for
// drag_Happel.
void cell_parameters(Overlay& o) {
  PlotProcedure proc(o.abort, "cell_parameters", "Graph Error");
  OverlayState& s = o.s;
  const size_t k = size_t(s.class_index), j = size_t(s.freq_index);
  // A finished loop leaves its index one past the end, so both are checked before they are used as
  // subscripts.
  if (k < 1 || k > kTheoryPoints || j < 1 || j > kTheoryPoints) {
    Report(proc, rt::ErrSubscript);
    return;
  }
  double w = 0;
  // The root of pi * f / nu_m, without a unit conversion: 10 MHz and 0.01 give 56.05. If it fails,
  // the earlier layer ratios are kept.
  if (!proc.step([&] { w = Sqrt(Div(double(s.freq_list[j]) * 3.14159, o.p.nu_m)); })) return;
  LayerParameters(s.psd_size[k], s.shell_factor, o.p.shell_coefficient, w, s.t);
  s.layer_particle = s.t.particle_layer_ratio;
  s.layer_cell = s.t.shell_layer_ratio;
  s.layer_gap = s.t.shell_layer_gap;
}

// Works on whatever layer_particle and layer_cell hold, so the caller must set both first. The two
// drag parts are stored together or not at all.
void drag_Happel(Overlay& o) {
  PlotProcedure proc(o.abort, "drag_Happel", "Analysis Error");
  OverlayState& s = o.s;
  double re = 0, im = 0;
  // The range is tested before narrowing, because a double beyond the range of a float has no
  // defined conversion.
  if (!ViscousDrag(s.layer_particle, s.layer_cell, re, im) || !theory::FitsSingle(re) || !theory::FitsSingle(im)) {
    Report(proc, s.layer_particle == 0 || s.layer_cell == 0 ? rt::ErrDivisionByZero : rt::ErrOverflow);
    return;
  }
  s.drag_re = float(re);
  s.drag_im = float(im);
}

// Returns 0 after a reported failure, which looks like an ordinary value, so the caller has to
// check the abort flag before using it. The radius r is in micrometres and f in MHz.
double ValueReH(Overlay& o, float r, float f) {
  PlotProcedure proc(o.abort, "ValueReH", "Analysis Error");
  const OverlayInputs& p = o.p;
  // The engine takes a conductivity not above 0 as no term; here it is the division it is.
  for (const float kappa : {p.tc_p, p.tc_m}) {
    if (!(kappa > 0)) {
      Report(proc, kappa == 0 ? rt::ErrDivisionByZero : rt::ErrInvalidCall);
      return 0;
    }
  }
  // The negated comparisons also catch NaN, which a plain test for below zero would let through.
  if (!(double(f) * p.rho_p * p.cp_p >= 0) || !(double(f) * p.rho_m * p.cp_m >= 0)) {
    Report(proc, rt::ErrInvalidCall);
    return 0;
  }
  // Only the six thermal fields are refreshed, so the call does not depend on MapToEngine having
  // run.
  MaterialVariables& v = o.s.v;
  v.particle_density = p.rho_p;
  v.particle_heat_capacity = p.cp_p;
  v.particle_thermal_conductivity = p.tc_p;
  v.medium_density = p.rho_m;
  v.medium_heat_capacity = p.cp_m;
  v.medium_thermal_conductivity = p.tc_m;
  return DepthFunctionPhase1(v, r, f);
}

// Leaves the thermal loss of the current frequency in att_thermal, in the reduced unit, for
// att_spe_polydisperse to add.
void attenuation_thermo(Overlay& o) {
  PlotProcedure proc(o.abort, "attenuation_thermo", "Analysis Error");
  OverlayState& s = o.s;
  const size_t j = size_t(s.freq_index);
  if (j < 1 || j > kTheoryPoints) {
    Report(proc, rt::ErrSubscript);
    return;
  }
  MapToEngine(o);
  Theory th = EngineTheory(s);
  const bool stored = AttenuationViscoThermal(th);
  s.att_thermal[j] = s.t.thermal_attenuation[j];
  s.class_index = s.psd.class_index;
  // A zero fraction or frequency is reported as a division by zero, any other failure as an
  // overflow.
  if (!stored) Report(proc, o.p.vol_fraction == 0 || s.freq_list[j] == 0 ? rt::ErrDivisionByZero : rt::ErrOverflow);
}

void attenuation_intrinsic(Overlay& o) {
  PlotProcedure proc(o.abort, "attenuation_intrinsic", "Analysis Error");
  OverlayState& s = o.s;
  const OverlayInputs& p = o.p;
  const size_t j = size_t(s.freq_index);
  if (j < 1 || j > kTheoryPoints) {
    Report(proc, rt::ErrSubscript);
    return;
  }
  MapToEngine(o);
  const float f = s.freq_list[j];
  // A reference into the array, so the engine writes the loss straight into its slot.
  float& out = s.att_intrinsic[j];
  // When the runner lets the procedure go on after the box, the code below continues with what the
  // slot holds.
  if (!IntrinsicAttenuation(s.v, f, out) &&
      !Report(proc, p.vol_fraction == 0 ? rt::ErrDivisionByZero : rt::ErrOverflow))
    return;
  // The medium's share of the volume the concentration factor adds.
  const double F = p.conc_factor;
  if (F > 1)
    proc.step([&] {
      out = Sng(out + Div((F - 1) * p.c_m * double(p.vol_fraction) * (double(p.att_a1_m) * f + p.att_a0_m),
                          2 * 3.14159 * 1e6 * p.vol_fraction / F));
    });
}

// Entries count from 1; slot 0 of the state's table is not written.
void scat_function(Overlay& o) { std::memcpy(&o.s.scat_table[1], &kScatTable[1], kTheoryEntries * sizeof(float)); }

// The index must match the layout of kScatTable: ka 2.5 belongs to entry 25, and ka 7 to entry 52,
// which is 7 + 45.
int ScatTableIndex(float ka) { return ScatteringIndex(ka); }

void attenuation_sca_new(Overlay& o) {
  PlotProcedure proc(o.abort, "attenuation_sca_new", "Prediction Error");
  OverlayState& s = o.s;
  const size_t j = size_t(s.freq_index);
  if (j < 1 || j > kTheoryPoints) {
    Report(proc, rt::ErrSubscript);
    return;
  }
  MapToEngine(o);
  Theory th = EngineTheory(s);
  // Lets the engine show a box for a failure in the middle of its work; the returned flag says
  // whether the procedure may go on. It refers to proc, so it must not outlive this call.
  const ScatteringFailure failed = [&proc](int code) { return Report(proc, code); };
  AttenuationScattering(th, kScatTable, failed);
  // The engine receives kScatTable directly, and the state's table is then refreshed from the
  // engine's copy.
  s.scat_table = s.t.scattering_table;
  s.att_scattering[j] = s.t.scattering_attenuation[j];
  s.class_index = s.psd.class_index;
}

}  // namespace plots
