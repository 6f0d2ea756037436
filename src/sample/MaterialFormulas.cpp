/*
 * Turns a material's database row and the temperature text into one number, its density or its
 * sound speed. A loader fills the shared PropertyFormula with the law's code, the temperature and
 * the coefficients; formula() then picks the law, which leaves its result in Value. Both
 * properties use the same fields, so a caller must run loader and formula() as a pair and take
 * Value before loading the next property.
 */
#include "sample/MaterialFormulas.h"

#include <cmath>

#include "core/ErrorReport.h"
#include "core/WaterDensity.h"
#include "platform/NumberForms.h"
#include "sample/SampleNumbers.h"
#include "sample/SampleState.h"

namespace sample {

namespace {

const QString kWindow = QStringLiteral("frmExpProt");

void step(const char* procedure, const std::function<void()>& f) { Step(kWindow, QString::fromUtf8(procedure), f); }

int16_t FieldInt(const QVariant& v) { return rt::CInt(FieldDbl(v)); }

// The loader both properties share; `nullTests` keeps a Null code and reference
// temperature instead of failing on them.
void Load(const db::RecordSet& rs, const QString& temperatureText, const char* procedure, const QString& property,
          const QString& codeField, bool nullTests) {
  PropertyFormulaType& f = PropertyFormula;
  step(procedure, [&] {
    const QVariant code = rs.field(codeField);
    if (!nullTests || !code.isNull()) f.Code = FieldInt(code);
  });
  step(procedure, [&] { f.T = StrictTemperature(temperatureText); });
  step(procedure, [&] {
    // The column names contain two spaces, as in "Density  Co"; the suffixes must keep them.
    const QVariant tr = rs.field(property + "  Tr");
    if (!nullTests || !tr.isNull()) f.Tr = FieldSng(tr);
  });
  step(procedure, [&] { f.Co = FieldSng(rs.field(property + "  Co")); });
  step(procedure, [&] { f.C1 = FieldSng(rs.field(property + "  C1")); });
  step(procedure, [&] { f.C2 = FieldSng(rs.field(property + "  C2")); });
  step(procedure, [&] { f.C3 = FieldSng(rs.field(property + "  C3")); });
}

}  // namespace

float StrictTemperature(const QString& text) { return Sng(rt::CDblText(text)); }

void density_definition(const db::RecordSet& rs, const QString& temperatureText) {
  Load(rs, temperatureText, "density_definition", "Density", "Density Formula", true);
}

void sound_definition(const db::RecordSet& rs, const QString& temperatureText) {
  gSubtask = rs.field("Name").toString();
  Load(rs, temperatureText, "sound_definition", "S_Speed", "S_Speed Formula", false);
}

void formula() {
  step("frmExpProt.formula", [] {
    switch (PropertyFormula.Code) {
      case 0:
      case 1: taylor(); break;
      case 2: wat_den(); break;
      case 3: wat_vis(); break;
      default: break;  // no law: Value keeps the previous result
    }
  });
}

void taylor() {
  PropertyFormulaType& f = PropertyFormula;
  // Overwrites the reference temperature just loaded, because TaylorAbout25 expands about 25
  // whatever the row says.
  step("taylor", [&] { f.Tr = 25; });
  step("taylor", [&] { f.Value = TaylorAbout25(f.T, f.Co, f.C1, f.C2, f.C3); });
}

void wat_den() {
  step(".wat_den", [] { PropertyFormula.Value = WaterDensity(PropertyFormula.T); });
}

void wat_vis() {
  step(".wat_vis", [] { PropertyFormula.Value = WaterViscosity(PropertyFormula.T); });
}

// The coefficients act as the value and its first three derivatives at 25, hence the divisors 2
// and 6: at t = 35, x is 10 and the sum is co + 10 c1 + 50 c2 + 166.67 c3.
float TaylorAbout25(float t, float co, float c1, float c2, float c3) {
  const double x = double(t) - 25.0;
  return Sng(double(co) + double(c1) * x + (double(c2) / 2) * x * x + (double(c3) / 6) * x * x * x);
}

float WaterDensity(float t) { return WaterDensityChecked(t, Div, Sng); }

float WaterViscosity(float t) {
  const double T = t;
  if (T > 0 && T < 20) {
    const double d = T - 20;
    return Sng(std::pow(10.0, Div(1301, 998.333 + 8.1855 * d + 0.00585 * d * d) - 1.30233));
  }
  // Takes 20 and above, and also 0 and below. At 20 the exponent is 0, so the result is 1.002.
  return Sng(1.002 * std::pow(10.0, Div(1.3272 * (20 - T) - 0.001053 * (T - 20) * (T - 20), T + 105)));
}

}  // namespace sample
