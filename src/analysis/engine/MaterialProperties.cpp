// The phases of the record at the sample temperature, read from "Materials".
#include "analysis/engine/AnalysisEngine.h"
#include "analysis/materials/MaterialLaw.h"
#include "analysis/materials/Mixture.h"
#include "analysis/materials/ParameterTable.h"
#include "analysis/size/RunAbort.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"

namespace analysis {

using namespace materials;

namespace {

bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

QString NameOf(const QVariant& v) { return IsNull(v) ? QString() : v.toString(); }

QString Missing(const QString& role, const QString& name) {
  return name.isEmpty() ? QStringLiteral("no %1 is named").arg(role)
                        : QStringLiteral("the %1 \"%2\" is not in the materials table").arg(role, name);
}

const char* const kAttenuationFields[] = {"Attenuation  Ao", "Attenuation  A1", "Attenuation  A2", "Attenuation  A3"};

// A row whose mark cannot be read counts as standard.
int16_t StandardFlag(const QSqlRecord& r) {
  int16_t flag = 1;
  Step([&] {
    const QVariant v = Field(r, "Standard");
    flag = !IsNull(v) && v.toBool() ? 1 : 0;
  });
  return flag;
}

}  // namespace

void AnalysisEngine::calculation_data_field() {
  if (!s_.material_row) rt::Raise(3021, "No current record.");
  Coefficients c{s_.property_co, s_.property_c1, s_.property_c2, s_.property_c3};
  const auto keep = [&] {
    s_.property_co = c.co;
    s_.property_c1 = c.c1;
    s_.property_c2 = c.c2;
    s_.property_c3 = c.c3;
  };
  try {
    ReadCoefficients(*s_.material_row, s_.property_name, c);
  } catch (...) {
    keep();
    throw;
  }
  keep();
}

bool AnalysisEngine::queryMaterial(const QString& name) {
  s_.material_row = host_.material(name);
  return s_.material_row.has_value();
}

// The law of one property of the row Data2 stands on, at the sample temperature; the
// coefficients stay in the property variables for the caller to change and re-evaluate.
float AnalysisEngine::evaluate(const QString& stem) {
  s_.property_name = stem;
  Step([&] { calculation_data_field(); });
  return PropertyAt({s_.property_co, s_.property_c1, s_.property_c2, s_.property_c3}, s_.sample_temperature,
                    s_.reference_temperature);
}

bool AnalysisEngine::read_material_properties() {
  MaterialRows rows;
  if (!readMaterialRows(rows)) return false;
  startMaterialValues();
  readDispersedPhase(rows);
  readMedium(rows);
  applyPorousParticles();
  mixOnePhase(rows);
  if (s_.mixture_kind == 1) mixExtraPhase(rows);
  finishMaterialValues();
  return true;
}

// A phase without its row would be analysed with the properties of the record before.
bool AnalysisEngine::readMaterialRows(MaterialRows& rows) {
  QString& dispersedName = rows.dispersedName;
  QString& mediumName = rows.mediumName;
  QString& extraName = rows.extraName;
  bool extraNull = true;
  Step([&] { dispersedName = NameOf(host_.field("Dispersed Phase")); });
  Step([&] { mediumName = NameOf(host_.field("medium")); });
  Step([&] {
    const QVariant v = host_.field("extra dispersed phase");
    extraNull = IsNull(v);
    extraName = NameOf(v);
  });
  std::optional<QSqlRecord>&dispersed = rows.dispersed, &medium = rows.medium, &extra = rows.extra;
  if (!dispersedName.isEmpty()) Step([&] { dispersed = host_.material(dispersedName); });
  if (!mediumName.isEmpty()) Step([&] { medium = host_.material(mediumName); });
  rows.extraNamed = !extraNull && ExtraPhaseNamed(extraName);
  if (rows.extraNamed) Step([&] { extra = host_.material(extraName); });
  QStringList missing;
  if (!dispersed) missing << Missing("dispersed phase", dispersedName);
  if (!medium) missing << Missing("medium", mediumName);
  if (rows.extraNamed && !extra) missing << Missing("extra dispersed phase", extraName);
  if (missing.isEmpty()) return true;
  Step([&] {
    prompts::MsgBox("This record is not analysed: " + missing.join("; ") +
                        ". Add the material with the materials editor, or correct the sample definition.",
                    prompts::OKOnly | prompts::Exclamation);
  });
  return false;
}

void AnalysisEngine::startMaterialValues() {
  auto& s = s_;
  Step([&] {
    s.mono_fit_error = 0;
    s.lognormal_fit_error = 0;
    s.bimodal_fit_error = 0;
    s.mixture_kind = 0;
    s.shell_exponent = 1;
  });
  Step([&] { s.sample_temperature = SampleTemperature(p_.text("lblTemp")); });
  Step([&] { s.weight_fraction = Single(p_.value("lblWeightFraction")); });
  s.reference_temperature = 25;
}

void AnalysisEngine::readDispersedPhase(MaterialRows& rows) {
  auto& s = s_;
  s.material_row = rows.dispersed;
  const QSqlRecord& row = *rows.dispersed;
  Step([&] { s.MaterialRank = rt::CInt(Number(row, "Rank", 0)); });
  Step([&] { s.emulsion_flag = rows.dispersedName.left(8) == QLatin1String("emulsion") ? 1 : 0; });
  Step([&] { s.scatter_fitted_flag = rt::CInt(Number(row, "Attenuation Frequency Err", 0)); });
  Step([&] { s.thexp_fitted_flag = rt::CInt(Number(row, "thermoExpansion Err", 0)); });
  s.particle_standard = StandardFlag(row);
  Step([&] { s.particle_sound_speed = Single(double(evaluate("S_Speed")) * 100); });
  Step([&] { s.particle_density = evaluate("density"); });
  s.property_name = "Thermal Conductivity";
  Step([&] { calculation_data_field(); });
  if (FixedConductivityRank(s.MaterialRank)) s.property_co = 330;
  Step([&] {
    s.particle_thermal_conductivity =
        PropertyAt({s.property_co, s.property_c1, s.property_c2, s.property_c3}, s.sample_temperature);
  });
  Step([&] { s.particle_heat_capacity = evaluate("Heat Capacity"); });
  Step([&] { s.particle_thermal_expansion = evaluate("ThermoExpansion"); });
  Step([&] {
    if ((p_.ticked("chkThExpLog") || s.thexp_fitted_flag == 0) && PresetExpansionRank(s.MaterialRank))
      s.particle_thermal_expansion = 7;
  });
  Step([&] { p_.setText("lblThExp", rt::Format(s.particle_thermal_expansion, "0.000")); });
  Step([&] { s.particle_permittivity = evaluate("Diel_Per"); });
  float& factor = rows.attenuationFactor;
  Step([&] { factor = evaluate("Attenuation"); });
  float* particleA[] = {&s.particle_intrinsic_a0, &s.particle_intrinsic_a1, &s.particle_intrinsic_a2,
                        &s.particle_intrinsic_a3};
  for (int k = 0; k < 4; ++k) Step([&] { *particleA[k] = Single(Number(row, kAttenuationFields[k], 0) * factor); });
  Step([&] { s.scatter_coefficient = Single(Number(row, "Cation Z", 1)); });
  Step([&] { p_.setText("txtScatterAdjust", rt::CStrSng(s.scatter_coefficient)); });
  Step([&] { s.fractal_dimension = Single(Number(row, "Anion Z", 3)); });
  Step([&] { p_.setText("txtVirial", rt::CStrSng(s.fractal_dimension), 1); });
}

void AnalysisEngine::readMedium(const MaterialRows& rows) {
  auto& s = s_;
  s.material_row = rows.medium;
  const QSqlRecord& med = *rows.medium;
  s.medium_standard = StandardFlag(med);
  Step([&] { s.medium_sound_speed = Single(double(evaluate("S_Speed")) * 100); });
  Step([&] { s.medium_density = evaluate("density"); });
  Step([&] { s.medium_thermal_conductivity = evaluate("Thermal Conductivity"); });
  Step([&] { s.medium_heat_capacity = evaluate("Heat Capacity"); });
  Step([&] { s.medium_thermal_expansion = evaluate("ThermoExpansion"); });
  Step([&] { s.medium_permittivity = evaluate("Diel_Per"); });
  Step([&] { s.medium_viscosity = evaluate("viscosity"); });
  Step([&] { s.medium_viscosity = Single(double(s.medium_viscosity) * 0.01); });
  Step([&] {
    s.medium_kinematic_viscosity = s.medium_density > 0 ? Single(Divide(s.medium_viscosity, s.medium_density)) : 0;
  });
  s.porosity = 0;
}

// Porous particles: the pore liquid counts with the particles.
void AnalysisEngine::applyPorousParticles() {
  auto& s = s_;
  Step([&] {
    if (!PorousApplies(s.MaterialRank, s.fractal_dimension)) return;
    s.porosity = s.fractal_dimension;
    s.skeleton_density = s.particle_density;
    const Porous p = PorousCorrection(s.porosity, s.skeleton_density, s.medium_density, s.weight_fraction);
    s.weight_fraction = p.weight_fraction;
    s.particle_density = p.particle_density;
  });
}

// One dispersed phase in the medium; the medium's own attenuation decides whether an extra
// phase is admitted.
void AnalysisEngine::mixOnePhase(MaterialRows& rows) {
  auto& s = s_;
  Step([&] {
    if (VolumeFractionApplies(s.particle_density, s.medium_density, s.weight_fraction))
      s.volume_fraction = VolumeFraction(s.weight_fraction, s.particle_density, s.medium_density);
  });
  Step([&] { s.dispersion_density = DispersionDensity(s.volume_fraction, s.particle_density, s.medium_density); });
  Step([&] {
    if (s.volume_fraction > 0)
      s.mixture_bulk_modulus = BulkModulus(s.volume_fraction, s.particle_sound_speed, s.particle_density,
                                           s.medium_sound_speed, s.medium_density);
  });
  Step([&] {
    if (s.dispersion_density > 0) s.mixture_sound_speed = WoodSoundSpeed(s.mixture_bulk_modulus, s.dispersion_density);
  });
  float& factor = rows.attenuationFactor;
  Step([&] { factor = evaluate("Attenuation"); });
  const QSqlRecord& med = *rows.medium;
  float* mediumA[] = {&s.medium_intrinsic_a0, &s.medium_intrinsic_a1, &s.medium_intrinsic_a2, &s.medium_intrinsic_a3};
  for (int k = 0; k < 4; ++k) Step([&] { *mediumA[k] = Single(Number(med, kAttenuationFields[k], 0) * factor); });

  s.mixture_kind = rows.extraNamed ? 1 : 0;
  if (s.mixture_kind == 1 && !ExtraPhaseAdmitted(s.medium_intrinsic_a0, s.medium_intrinsic_a2, s.medium_intrinsic_a3))
    s.mixture_kind = 0;
}

void AnalysisEngine::mixExtraPhase(const MaterialRows& rows) {
  auto& s = s_;
  float wExtra = 0, w1 = 0;
  Step([&] {
    const QVariant v = host_.field("wtf extra");
    wExtra = Single((IsNull(v) ? 0.0 : rt::CDblText(v.toString())) / 100);
    if (wExtra > 0) {
      p_.setVisible("Label9", true, 2);
      p_.setVisible("lblExtraDispersedPhase", true, 1);
    }
  });
  Step([&] {
    s.lognormal_fit_error = 0;
    w1 = Single(double(s.weight_fraction) - wExtra);
  });
  s.material_row = rows.extra;
  const QSqlRecord& x = *rows.extra;
  Step([&] { s.MaterialRank = rt::CInt(Number(x, "Rank", 0)); });
  Step([&] { s.extra_sound_speed = Single(double(evaluate("S_Speed")) * 100); });
  Step([&] { s.extra_density = evaluate("density"); });
  Step([&] { s.particle1_density = s.particle_density; });
  Step([&] { s.psd.bimodal_fraction2 = ExtraShare(wExtra, s.particle1_density, w1, s.extra_density); });
  Step([&] { p_.setText("txtMode2Fr", rt::Format(s.psd.bimodal_fraction2, "0.00")); });
  s.property_name = "Thermal Conductivity";
  Step([&] { calculation_data_field(); });
  if (FixedConductivityRank(s.MaterialRank)) s.property_co = 330;
  Step([&] {
    s.extra_thermal_conductivity =
        PropertyAt({s.property_co, s.property_c1, s.property_c2, s.property_c3}, s.sample_temperature);
  });
  Step([&] { s.extra_heat_capacity = evaluate("Heat Capacity"); });
  Step([&] { s.extra_thermal_expansion = evaluate("ThermoExpansion"); });
  Step([&] { p_.setText("lblThExp", rt::Format(s.particle_thermal_expansion, "0.000")); });
  Step([&] { s.extra_scatter_coefficient = Single(Number(x, "Cation Z", 1)); });
  const double share = s.psd.bimodal_fraction2;
  Step([&] {
    const double rhoD = (1 - share) * s.particle1_density + share * s.extra_density;
    if (VolumeFractionApplies(rhoD, s.medium_density, s.weight_fraction))
      s.volume_fraction = VolumeFraction(s.weight_fraction, rhoD, s.medium_density);
  });
  Step([&] {
    s.dispersion_density =
        TwoPhaseDensity(share, s.volume_fraction, s.particle1_density, s.extra_density, s.medium_density);
  });
  Step([&] {
    s.mixture_bulk_modulus =
        TwoPhaseBulkModulus(share, s.volume_fraction, s.particle_sound_speed, s.particle1_density,
                            s.extra_sound_speed, s.extra_density, s.medium_sound_speed, s.medium_density);
    s.mixture_sound_speed = WoodSoundSpeed(s.mixture_bulk_modulus, s.dispersion_density);
  });
}

void AnalysisEngine::finishMaterialValues() {
  auto& s = s_;
  s.wood_sound_speed = s.mixture_sound_speed;
  s.saved_volume_fraction = s.volume_fraction;
  Step([&] { host_.DoEvents(); });
  Step([&] {
    p_.setVisible("chkTripleMixture", s.mixture_kind == 1);
    if (p_.ticked("chkTripleMixture") && p_.visible("chkTripleMixture")) s.mixture_kind = 2;
  });
  Step([&] {
    if (!p_.ticked("mnuMessages")) return;
    prompts::MsgBox(ParameterTableText(s), prompts::OKOnly | prompts::Information,
                    ParameterTableTitle(s.sample_temperature));
  });
}

}  // namespace analysis
