/*
 * Lays out the properties held in MaterialVariables as tab-separated text, with a matching title.
 * The rows are first built as strings, each property with its own number pattern, then joined in a
 * single loop, so the row order in the array is the order in the text.
 */
#include "analysis/materials/ParameterTable.h"

#include <QStringList>

#include "platform/NumberForms.h"

namespace materials {

namespace {

QString Cell(double value, const char* pattern) { return rt::Format(value, QString::fromLatin1(pattern)); }

}  // namespace

QString ParameterTableText(const MaterialVariables& v) {
  const QString blank = QStringLiteral(" ");
  struct Row {
    QString label, med, p1, p2;
  };
  // The first row holds the column headings and the last three are empty, which keeps the count at
  // 17. Permittivity and intrinsic attenuation have no extra-phase field, so their last cell is a
  // single space.
  const Row rows[17] = {
      {"Parameter", "Med", "P1", "P2"},
      {"Density, g/cc", Cell(v.medium_density, "0.000"), Cell(v.particle_density, "0.000"),
       Cell(v.extra_density, "0.000")},
      {"Viscosity, P", Cell(v.medium_viscosity, "0.0000"), blank, blank},
      {"Thermal conductivity", Cell(v.medium_thermal_conductivity, "0.0"), Cell(v.particle_thermal_conductivity, "0.0"),
       Cell(v.extra_thermal_conductivity, "0.0")},
      {"Heat capacity", Cell(v.medium_heat_capacity, "0.00"), Cell(v.particle_heat_capacity, "0.00"),
       Cell(v.extra_heat_capacity, "0.00")},
      {"Thermal expansion", Cell(v.medium_thermal_expansion, "0.0"), Cell(v.particle_thermal_expansion, "0.0"),
       Cell(v.extra_thermal_expansion, "0.0")},
      {"Dielectric constant", Cell(v.medium_permittivity, "##0.0"), Cell(v.particle_permittivity, "##0.0"), blank},
      {"Sound speed, cm/s", Cell(v.medium_sound_speed, "###000"), Cell(v.particle_sound_speed, "###000"),
       Cell(v.extra_sound_speed, "###000")},
      {"Scatter coefficient", blank, rt::CStrSng(v.scatter_coefficient), blank},
      {"Intrinsic (t) @100 MHz", {}, {}, blank},
      {"Intrinsic (f) offset", Cell(v.medium_intrinsic_a0, "0.00000"), Cell(v.particle_intrinsic_a0, "0.00000"), blank},
      {"Intrinsic (f) linear", Cell(v.medium_intrinsic_a1, "0.00000"), Cell(v.particle_intrinsic_a1, "0.00000"), blank},
      {"Intrinsic (f) quadratic", Cell(v.medium_intrinsic_a2, "0.00000"), Cell(v.particle_intrinsic_a2, "0.00000"),
       blank},
      {"Intrinsic (f) cubic", Cell(v.medium_intrinsic_a3, "0.00000"), Cell(v.particle_intrinsic_a3, "0.00000"), blank},
      {}, {}, {},
  };
  QString text;
  for (const Row& r : rows) {
    // Labels are padded to 28 characters and never cut: "Parameter" gets 19 spaces. An empty label
    // stays empty, so an empty row comes out as four tabs and the line end.
    const QString label = r.label.isEmpty() ? QString() : r.label.leftJustified(28, ' ');
    text += label + '\t' + r.med + '\t' + r.p1 + '\t' + r.p2 + '\t' + QStringLiteral("\r\n");
  }
  return text;
}

// The temperature is written without a pattern, unlike the table's cells, so any rounding must be
// done before the call.
QString ParameterTableTitle(float sampleTemperature) {
  return QStringLiteral("Calculated parameters at ") + rt::CStrSng(sampleTemperature) + QStringLiteral(" C");
}

}  // namespace materials
