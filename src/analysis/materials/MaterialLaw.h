#pragma once
// Properties of a material at the sample temperature, from the temperature coefficients of
// its row of "Materials": P(T) = Co + C1 (T - 25) + C2 (T - 25)^2. Failures raise, so that
// the caller's step fails and its target keeps its value.
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace materials {

bool IsNull(const QVariant& v);

// A field of a material row, by name without regard to case; raises "Item not found in this
// collection" for a field the row lacks.
QVariant Field(const QSqlRecord& row, const QString& name);
// The field as a number, `whenNull` for Null; a text that is not a number raises.
double Number(const QSqlRecord& row, const QString& name, double whenNull);

struct Coefficients {
  float co = 0, c1 = 0, c2 = 0, c3 = 0;
};
// Reads stem + "  Co", "  C1", "  C2", "  C3" in this order into `c` (Null gives 0). A read
// that fails raises, and the coefficients after it keep what they held.
void ReadCoefficients(const QSqlRecord& row, const QString& stem, Coefficients& c);

// The law at `t`, in single precision; overflow raises.
float PropertyAt(const Coefficients& c, float t, float referenceTemperature = 25);

// The sample temperature from its caption, rounded to one decimal through "#0.0".
float SampleTemperature(const QString& caption);

// Ranks whose thermal conductivity counts as 330 whatever the row holds: solid rigid,
// large and porous particles.
bool FixedConductivityRank(int rank);
// Ranks whose thermal expansion is preset to 7 unless fitted before: latex, emulsion droplets.
bool PresetExpansionRank(int rank);

// Checked arithmetic: a zero divisor, a root of a negative number or a result that is no
// finite single raises, as the engine's numeric failures do.
double Divide(double a, double b);
double Root(double a);
float Single(double v);

}  // namespace materials
