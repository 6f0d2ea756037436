/*
 * Carries a material between the texts of a form's boxes and an array of single-precision slots,
 * and judges the values on the way. The table in NumberSlots drives both directions: create_array
 * reads each listed box into its slot and write_array prints it back. Two slots share one box, so
 * the material type decides which of them is meant. verify_array then applies the range checks
 * that belong to the array's own type, some of them across temperature. StrictNumber stands apart
 * and reads a text as a number or refuses it.
 */
#include "database/materials/MaterialArray.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "database/materials/MaterialLaws.h"
#include "platform/NumberForms.h"

namespace materials {

// The box names are the keys of BoxTexts, so they must match the form's exactly. kFractal and
// kPorosity both name "txtFractalNumber"; any loop over this table has to skip at least one of
// them by type.
const std::vector<SlotBox>& NumberSlots() {
  static const std::vector<SlotBox> table = {
      {kFreezing, "lblFreezingTr", "Freezing Tr"},
      {kBoiling, "lblBoilingTr", "Boiling  Tr"},
      {kDensity, "txtDensity", "Density  Co"},
      {kDensityC1, "txtV1(0)", "Density  C1"},
      {kDensityC2, "txtV2(0)", "Density  C2"},
      {kFractal, "txtFractalNumber", "Anion Z"},
      {kScattering, "txtScatteringCoefficient", "Cation Z"},
      {kPorosity, "txtFractalNumber", "Anion Z"},
      {kViscosity, "txtViscosity", "Viscosity  Co"},
      {kViscosity + 1, "txtV1(1)", "Viscosity  C1"},
      {kViscosity + 2, "txtV2(1)", "Viscosity  C2"},
      {kHeatCapacity, "txtHeatCapacity", "Heat Capacity  Co"},
      {kHeatCapacity + 1, "txtV1(3)", "Heat Capacity  C1"},
      {kHeatCapacity + 2, "txtV2(3)", "Heat Capacity  C2"},
      {kHeatConductance, "txtHeatConductance", "Thermal Conductivity  Co"},
      {kHeatConductance + 1, "txtV1(4)", "Thermal Conductivity  C1"},
      {kHeatConductance + 2, "txtV2(4)", "Thermal Conductivity  C2"},
      {kThermalExpansion, "txtThermalExpansion", "ThermoExpansion  Co"},
      {kThermalExpansion + 1, "txtV1(5)", "ThermoExpansion  C1"},
      {kThermalExpansion + 2, "txtV2(5)", "ThermoExpansion  C2"},
      {kDielPer, "txtDielectricPermittivity", "Diel_Per  Co"},
      {kDielPer + 1, "txtV1(2)", "Diel_Per  C1"},
      {kDielPer + 2, "txtV2(2)", "Diel_Per  C2"},
      {kSoundSpeed, "txtSoundSpeed", "S_Speed  Co"},
      {kSoundSpeed + 1, "txtV1(6)", "S_Speed  C1"},
      {kSoundSpeed + 2, "txtV2(6)", "S_Speed  C2"},
      {kA0, "txtIntrinsicAttenuation(0)", "Attenuation  Ao"},
      {kA1, "txtIntrinsicAttenuation(1)", "Attenuation  A1"},
      {kA2, "txtIntrinsicAttenuation(2)", "Attenuation  A2"},
      {kA3, "txtIntrinsicAttenuation(3)", "Attenuation  A3"},
      {kAttC0, "txtAttC0", "Attenuation  Co"},
      {kAttC1, "txtV1(7)", "Attenuation  C1"},
      {kAttC2, "txtV2(7)", "Attenuation  C2"},
  };
  return table;
}

namespace {

// NaN compares false with 0 and so becomes the positive largest single, which lies above every
// upper limit in Checks.
float LeadingSingle(const QString& text) {
  const double v = rt::Val(text);
  // A number too large for single cannot be held; it reads as the largest single of its sign
  // so that every range check refuses it.
  if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
    return v < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
  return float(v);
}

// The range is tested after rounding and before the cast, since converting a double outside
// int16_t is undefined. 40000 gives no type instead of a wrapped one.
std::optional<int16_t> TypeOf(const QString& text) {
  const double r = rt::RoundHalfEven(rt::Val(text));
  if (!std::isfinite(r) || r < -32768 || r > 32767) return std::nullopt;
  return int16_t(r);
}

// One range rule, applied when the material's type is in the list; both limits are allowed values.
// With overTemperature set, the slot must be the first of three neighbours: the constant, C1 and
// C2.
struct Check {
  std::vector<int> types;
  int slot;
  float low, high;
  bool overTemperature;
  const char* message;
};

// The order of the rows is the order of the messages. A type 5 material meets eight of them, a
// type 1 material only the first. The limits are singles like the stored values: 0.01 held as a
// single is slightly below the double 0.01, so a double limit would refuse a porosity of exactly
// 1%.
const std::vector<Check>& Checks() {
  static const std::vector<Check> checks = {
      {{1}, kFractal, 1, 3, false,
       "fractal number must be 3 for traditional PSD model, or in the range from 1 to 3 for fractal model"},
      {{7}, kPorosity, 0.01f, 0.99f, false, "porosity must be in the range from 1% to 99%"},
      {{2}, kScattering, 1, 100, false,
       "scattering coefficient must be 1 for Raeleigh_Morse theory, or 2 for automatic large particles seacrch, or "
       "no more than 100"},
      {{4, 5}, kViscosity, 0.3f, 1000, true, "microviscosity must in the range from 0.3 to 1000 cP"},
      {{4, 5}, kDielPer, 2, 10000, true, "dielectric_permittivity must in the range from 2 to 10000"},
      {{3, 5, 6}, kHeatCapacity, 0.1f, 5, true, "heat capacity must in the range from 0.1 to 5"},
      {{3, 5, 6}, kHeatConductance, 0.1f, 10, true, "heat_conductance must in the range from 0.1 to 10"},
      {{3, 5, 6}, kThermalExpansion, 1, 20, true, "thermal_expansion must in the range from 1 to 20"},
      {{4, 5, 6}, kSoundSpeed, 1000, 6000, false, "sound_speed must in the range from 1000 to 6000"},
      {{4, 5, 6}, kSoundSpeed, 1000, 6000, true,
       "something wrong with T correction, sound_speed must in the range from 1000 to 6000 for the full T range "
       "from 10 to 50 C"},
      {{4, 5, 6}, kAttC0, 0, 50, false, "att C0 must in the range from 0 to 50"},
  };
  return checks;
}

// A missing value fails, and so does NaN, because both comparisons are then false.
bool Within(std::optional<float> v, float low, float high) { return v && *v >= low && *v <= high; }

}  // namespace

void create_array(MaterialArray& a, const BoxTexts& boxes, int shownType) {
  a.type = TypeOf(boxes.value("txtMaterialTypeIndex"));
  a.name = boxes.value("txtNewMaterialName");
  for (const SlotBox& s : NumberSlots()) {
    // The shown type, not the type just read from the boxes, says what the shared box holds. A
    // skipped slot keeps the value it had before the call.
    if (s.slot == kFractal && shownType != 1) continue;
    if (s.slot == kPorosity && shownType != 7) continue;
    a.value[size_t(s.slot)] = LeadingSingle(boxes.value(QString::fromLatin1(s.box)));
  }
  a.comment = boxes.value("txtComment");
}

// Collects a message for every failed check instead of stopping at the first. An array without a
// type is looked up as -1, which no row lists, so no range is checked for it.
Verdict verify_array(MaterialArray& a, int shownType, const QString& a1Text) {
  Verdict v;
  const int type = a.type ? *a.type : -1;
  for (const Check& c : Checks()) {
    if (std::find(c.types.begin(), c.types.end(), type) == c.types.end()) continue;
    const float* x = &a.value[size_t(c.slot)];
    bool ok;
    if (!c.overTemperature) {
      ok = Within(x[0], c.low, c.high);
    } else {
      // The law's three values; the sound speed's row checks 10 and 50 °C alone, since the
      // row before it checks 25 °C.
      const bool soundSpeed = c.slot == kSoundSpeed;
      // A sound speed of 900 at 25 °C is reported by the row before; this row adds its own message
      // only when the value at 10 or 50 °C is out of range or missing.
      ok = (soundSpeed || Within(x[0], c.low, c.high)) &&
           Within(QuadraticAbout25(x[0], x[1], x[2], 10), c.low, c.high) &&
           Within(QuadraticAbout25(x[0], x[1], x[2], 50), c.low, c.high);
    }
    if (!ok) {
      v.messages << QString::fromUtf8(c.message);
      v.checkFailed = true;
    }
  }
  // This changes the caller's array, whether or not a check failed. The comparison is on the text,
  // so "0" is replaced by 1 while "0.0" is not.
  if (shownType == 7 && a1Text == QLatin1String("0")) a.value[kA1] = 1;
  return v;
}

// Only a flag of exactly 1 counts as set; -1 or 2 is treated like 0. The case of both flags must
// come first, or one of the single cases would take it.
QString OriginFor(int acousticFlag, int electroacousticFlag) {
  const bool a = acousticFlag == 1, e = electroacousticFlag == 1;
  if (a && e) return "Q0";
  if (e) return "R00";
  if (a) return "S0";
  return "unknown";
}

QString PrintForm(float v) { return rt::StrSng(v); }

// The name goes out under "txtMaterialName", while create_array reads it from
// "txtNewMaterialName", so the result cannot be fed straight back without moving it. A missing
// type is written as 0.
BoxTexts write_array(const MaterialArray& a, int acousticFlag, int electroacousticFlag) {
  BoxTexts out;
  out["txtMaterialName"] = a.name;
  out["txtMaterialTypeIndex"] = rt::StrInt(a.type ? *a.type : 0);
  out["txtComment"] = a.comment;
  out["lblInstrumentType"] = OriginFor(acousticFlag, electroacousticFlag);
  for (const SlotBox& s : NumberSlots()) {
    // Here the array's own type chooses. Without the two skips the porosity row, later in the
    // table, would overwrite the fractal number in their shared box. For other types, or none, the
    // box is left out of the result.
    if (s.slot == kFractal && a.type != 1) continue;
    if (s.slot == kPorosity && a.type != 7) continue;
    out[QString::fromLatin1(s.box)] = PrintForm(a.value[size_t(s.slot)]);
  }
  return out;
}

// A blank text is accepted as empty with value 0, which the second field tells apart from a real
// 0. The pattern must match the whole text, so "12abc", "." and "nan" are refused.
StoredNumber StrictNumber(const QString& text) {
  static const QRegularExpression number(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?\s*$)");
  if (text.trimmed().isEmpty()) return {true, true, 0};
  if (!number.match(text).hasMatch()) return {false, false, 0};
  bool ok = false;
  QString t = text.trimmed();
  t.replace('d', 'e').replace('D', 'e');
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return {false, false, 0};
  return {true, false, v};
}

}  // namespace materials
