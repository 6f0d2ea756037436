#pragma once
// The theoretical attenuation spectra drawn beside a record's measured one: single size,
// lognormal and bimodal, from the record's stored fit, its phases and its temperature.
//
// One theory: the size analysis's engine (analysis/size) computes it, and the overlay
// calls the engine wherever the two agree. What differs is passed as a parameter or is the
// overlay's own step:
//
// | overlay                          | engine                                   | own step or parameter                      |
// |----------------------------------|------------------------------------------|--------------------------------------------|
// | cell_width                       | ShellCoefficient                         | D is the record's shell (the engine's      |
// |                                  |                                          | shell_exponent), shell_factor the engine's |
// |                                  |                                          | shell_coefficient; no root is reported     |
// | cell_parameters, drag_Happel,    | LayerParameters, ViscousDrag,            | failures reported ("Analysis Error",       |
// | class loop                       | FillClassDragWithin                      | "Sub drag_Happel"); nu_m <= 0 reported by  |
// |                                  |                                          | cell_parameters                            |
// | ValueReH, attenuation_thermo     | DepthFunctionPhase1,                     | failures reported                          |
// |                                  | AttenuationViscoThermal                  |                                            |
// | attenuation_intrinsic            | IntrinsicAttenuation, A2 = A3 = 0        | the concentration term; phi = 0 reported   |
// | attenuation_sca_new,             | AttenuationScattering (table and box     | the overlay's 65 constants (entries 1-4    |
// | scat_function                    | as arguments), ScatFunction              | differ, 3 and 4 are read); scatter         |
// |                                  |                                          | coefficient 1; its box; its Abort          |
// | viscous part of the models       | WavenumberSquare, ViscousTerm,           | no Hooke term; for one size no five-       |
// |                                  | MixtureWavenumber                        | decimal rounding and sums in single        |
// | att_spe_monodisperse             | the above, DepthFunction,                | its long-wave scattering (no 8.868,        |
// |                                  | ThermalPrefactor                         | contrast or table); no aggregates          |
// | calculation_psd_att              | R6, the bounded density                  | own grid: direct log steps, class 1        |
// |                                  |                                          | rounded, limits for both types, one        |
// |                                  |                                          | bimodal grid, mixture limits; widening cap |
// |                                  |                                          | kMaxWideningSteps, reported as error 6     |
// | drivers                          | -                                        | frequencies "##0.0", units, class          |
// |                                  |                                          | fractions (class 1 half), conc_factor      |
// |                                  |                                          | scaling and restoring, one-size cell       |
// |                                  |                                          | a / phi^(1/3)                              |
//
// The analysis's own material step (its conductivity preset, its quadratic laws about
// 25 C, its intrinsic temperature factor) is not part of this: the overlay's parameters
// read the Materials rows as stored, and the shared functions take what they are given.
// Where the two differ only in where a single is stored (the drag's last four statements,
// the thermal prefactor), the engine's statements serve.
//
// The overlay keeps its own names in its state and maps them onto the engine's
// MaterialVariables, PsdModel and TheoryVariables once per curve. The loss arrays hold the
// reduced unit, alpha (dB/cm/MHz) times c_m / (2 3.14159e6 phi), until a model converts.
#include <array>
#include <cstdint>

#include "analysis/materials/MaterialVariables.h"
#include "analysis/size/PsdModel.h"
#include "analysis/size/TheoryVariables.h"
#include "plots/PlotErrors.h"

namespace plots {

inline constexpr int kTheoryPoints = 21;  // frequencies of a spectrum, and size classes
inline constexpr int kTheoryEntries = 65;  // scat_table

// The record's model parameters and the curve's distribution, as plain values. Units:
// MHz, micrometres (diameters), degrees C, g/cm3, cm/s, cm2/s, fractions.
struct OverlayInputs {
  // The record's.
  float f_min = 0, f_max = 0;
  float size_lo = 0.0001f, size_hi = 1000;
  float mix_size_lo = 0.0001f / 1.01f, mix_size_hi = 1010;
  float sample_temp = 0;
  float rho_p = 0, c_p = 0;
  float wt_total = 0;
  float conc_factor = 1;
  float tc_p = 0, tc_m = 0, cp_p = 0, cp_m = 0, te_p = 0, te_m = 0;
  float att_a0_p = 0, att_a1_p = 0, att_a0_m = 0, att_a1_m = 0;
  float rho_m = 0, nu_m = 0, c_m = 0;
  float vol_fraction = 0;
  float rho_s = 0, c_s = 0;
  int16_t mixture_flag = 0;
  float rho_main = 0, rho_extra = 0;
  float mode2_share = 0;  // content of mode 2; with an extra phase, that phase's share

  // The curve's, set by the writer.
  int16_t plot_type = 0;  // 1: attenuation
  float mono_size = 0;
  float size_median = 0, size_width = 0;
  float mode1_size = 0, mode2_size = 0, mode1_width = 0, mode2_width = 0;
  float shell_coefficient = 0;  // the exponent D of the cell's shell
  int16_t psd_type = 0;         // 1 lognormal, 2 bimodal
};

// The theory's own variables; arrays indexed 1..21.
struct OverlayState {
  std::array<float, 22> freq_list{};
  std::array<float, 22> units_factor{};
  // The frequencies evaluated, 1..freq_count: 21, or the measured ones when the record has
  // no analysed range.
  int16_t freq_count = kTheoryPoints;

  // Size classes.
  float grid_min = 0, grid_max = 0;
  double log_step = 0;
  std::array<float, 22> psd_size{};
  std::array<double, 22> psd_log_size{}, psd_density{}, psd_mode1{}, psd_mode2{};
  float size_jacobian = 0;

  std::array<float, 22> class_vfr{}, class_vfr1{}, class_vfr2{};
  std::array<float, 22> class_drag_re{}, class_drag_im{};
  float mono_drag_re = 0, mono_drag_im = 0;
  float layer_particle = 0, layer_cell = 0, layer_gap = 0;
  float shell_factor = 0;
  float drag_re = 0, drag_im = 0;
  int16_t freq_index = 0, class_index = 0;

  std::array<float, 22> att_intrinsic{}, att_thermal{}, att_scattering{};
  std::array<float, 101> scat_table{};
  std::array<float, 22> theory_att{};

  // The engine's view of the curve.
  MaterialVariables v;
  PsdModel psd;
  TheoryVariables t;
};

// One theory's window: its parameters, its variables and the plot's abort.
struct Overlay {
  OverlayInputs& p;
  OverlayState& s;
  PlotAbort& abort;
};

// Drivers.
void calculation_frequencies(Overlay& o);
// `option`: the chosen "Units" button, 0..3; any other leaves the factors as they were.
void calculation_units(Overlay& o, int option);
void calculation_vfr(Overlay& o);
void calculation_att_spe(Overlay& o);
void calculation_att_spe_mono(Overlay& o);

// Size classes of the stored distribution.
void calculation_psd_att(Overlay& o);

// Viscous losses in the cell model.
void cell_width(Overlay& o);
void cell_parameters(Overlay& o);
void drag_Happel(Overlay& o);

// Thermal, intrinsic and scattering losses at freq_index.
double ValueReH(Overlay& o, float r, float f);
void attenuation_thermo(Overlay& o);
void attenuation_intrinsic(Overlay& o);
void attenuation_sca_new(Overlay& o);
void scat_function(Overlay& o);

// The models: theory_att(freq_index).
void att_spe_polydisperse(Overlay& o);
void att_spe_monodisperse(Overlay& o);
void att_spe_mixture(Overlay& o);

// The scattering table's entry for 0.3 <= ka < 19.
int ScatTableIndex(float ka);

// The engine's view of the overlay's parameters and classes, for the curve being computed.
void MapToEngine(Overlay& o);

}  // namespace plots
