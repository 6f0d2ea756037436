#pragma once
// The standard database "ZQ_Std.mdb": made by the program from the schema and the shipped
// material rows in the source, never shipped as a binary.
#include <QString>
#include <limits>
#include <vector>

namespace db {
class Connection;
}

namespace dbseed {

inline constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

// A property at 25 °C and its law P(T) = co + c1·(T − 25) + c2·(T − 25)²; kNull in co
// leaves the three fields Null (not a property of that material).
struct Law {
  double co = kNull;
  double c1 = 0;
  double c2 = 0;
};

// One shipped row of "Standard Materials". C3 and the reference temperatures take the
// table's defaults (0 and 25 °C); the conductivity fields stay Null (no reader uses them).
struct MaterialSeed {
  const char* name;
  const char* subName;
  int rank;
  double freezingC;
  double boilingC;
  Law density;               // g/cm³
  Law viscosity;             // cP
  Law dielPer;               // relative
  Law heatCapacity;          // J/g/°C
  Law thermalConductivity;   // mW/cm/°C (W/m/K × 10)
  Law thermoExpansion;       // volume expansion, 10⁻⁴ per °C
  Law soundSpeed;            // m/s
  Law attenuation;           // temperature factor of the intrinsic attenuation
  int densityFormula = 1;    // 2: the built-in density of water
  double a0 = 0, a1 = 0, a2 = 0, a3 = 0;  // intrinsic attenuation, dB/cm/MHz vs MHz
  double cationZ = 1;        // scattering coefficient
  double anionZ = 3;         // fractal number, or porosity of a porous particle
  double thermoExpansionErr = 0;  // 1: expansion given, not taken from a prototype
  double attenuationErr = 0;      // 1: intrinsic attenuation known
};

const std::vector<MaterialSeed>& StandardMaterials();
// The date the shipped rows carry in "RevDate".
QString StandardRevisionDate();

// Inserts every shipped row into `table` ("Standard Materials" of the standard database).
void InsertStandardMaterials(db::Connection& c, const QString& table);

// Builds the standard database at `path` beside it first, checks it and only then puts it
// in place, so a failed build never leaves a partial file under the name. Raises
// rt::RuntimeError on failure.
void CreateStandardDatabase(const QString& path);

}  // namespace dbseed
