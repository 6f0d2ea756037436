#pragma once
// A record's model parameters: the record's limits and composition, the material constants
// of its phases and the laws of the medium at the sample temperature, for the size curves
// and the theory beside the measured spectrum. Each record starts from its own Null state,
// so nothing of the record plotted before carries over into it; a record whose inputs are
// Null or whose steps failed says so in `theory_computable`, and the theory is then left out
// while the measured columns and the size curves are written as usual.
#include <cstdint>
#include <optional>

#include "plots/PlotErrors.h"

namespace db {
class Connection;
}

namespace plots {

struct RunPlotState;

// Units: MHz, micrometres, degrees C, g/cm3, cm/s, cm2/s, fractions; all single precision
// but the flags.
struct ModelParameters {
  // The analysed frequency range; none where the record holds it Null (the theory then
  // takes the measured frequencies).
  std::optional<float> f_min, f_max;
  float size_lo = 0, size_hi = 0;
  float mix_size_lo = 0, mix_size_hi = 0;
  float sample_temp = 0;
  float rho_p = 0, c_p = 0;
  float wt_total = 0;
  float conc_factor = 0;
  float wt_extra = 0;
  // The phases' constants as the table stores them.
  float tc_p = 0, cp_p = 0, te_p = 0, att_a0_p = 0, att_a1_p = 0;
  float tc_m = 0, cp_m = 0, te_m = 0, att_a0_m = 0, att_a1_m = 0;
  // Derived.
  float rho_m = 0, nu_m = 0, c_m = 0;
  float vol_fraction = 0, rho_s = 0, c_s = 0;
  int16_t mixture_flag = 0;
  float wt_main = 0, rho_main = 0, rho_extra = 0;
  // For a mixture: the extra phase's share of the particle volume.
  float mode2_share = 0;
  // The coefficient set of the law being evaluated (the code held as a single).
  float law_tr = 0, law_code = 0, law_co = 0, law_c1 = 0, law_c2 = 0, law_c3 = 0;
  float law_value = 0;
  // False after a Null Temp, Density, Part_S_Speed or Weight_Fraction, a material missing
  // from Materials, a law code the property has none for, or any failed step.
  bool theory_computable = true;
};

// The three laws read from a material row; only the viscosity knows code 3 (water).
enum class LawProperty { Density, Viscosity, SoundSpeed };

// The law about Tr at `t`: code 0 is Co, 1 the Taylor series with C2/2 and C3/6, 2 the
// density of water, 3 (viscosity only) the viscosity of water in cP; codes compare exactly.
// None for a code the property has no law for. Faults (a single overflowing) raise.
std::optional<float> LawValue(LawProperty property, float code, float t, float tr, float co, float c1, float c2,
                              float c3);

// Evaluates the coefficient set into law_value at sample_temp, through the runner "formula"
// under "Graph Error"; an unknown code leaves law_value and makes the theory not computable.
void formula(ModelParameters& m, LawProperty property, PlotAbort& abort);

// The parameters of DataTitle's current record, its materials looked up by name in
// DataMaterials, each store a step of the runner "calculation_parameters" under "Graph
// Error" (3021 shows "This eperiment record is not complete"). The look-ups run on
// `materials` when the caller holds the database open for a run of records, else on one
// connection of the call's own.
ModelParameters calculation_parameters(RunPlotState& s, db::Connection* materials = nullptr);

}  // namespace plots
