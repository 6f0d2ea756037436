// The shipped rows of "Standard Materials".
//
// Values are at 25 °C; the coefficients are those of the quadratic law around 25 °C that the
// analysis and the editor use, P(T) = Co + C1·(T − 25) + C2·(T − 25)², fitted by least
// squares to the tabulated points named in each comment (10 to 40 °C unless stated).
// Units are the table's: g/cm³, cP, relative permittivity, J/g/°C, mW/cm/°C (W/m/K × 10),
// volume expansion in 10⁻⁴ per °C, m/s, and the intrinsic attenuation α/f in dB/cm/MHz as
// a polynomial in f (MHz), so for a Newtonian liquid A1 = α/f² in dB/cm/MHz².
//
// Sources:
//   [CRC]  CRC Handbook of Chemistry and Physics (Lide, ed.): properties of water 0–100 °C,
//          density and viscosity of liquids, permittivity of liquids, speed of sound in
//          various media (its Table 1 for solids, Table 3 for water), physical constants of
//          inorganic compounds (melting and boiling points, densities), heat capacities.
//   [IAPWS] IAPWS-95 density, IAPWS 2008 viscosity and IAPWS 2011 thermal conductivity of
//          water at 0.1 MPa, as tabulated in [CRC].
//   [MM]   Malmberg & Maryott, J. Res. NBS 56, 1 (1956): ε(t) = 87.740 − 0.40008 t +
//          9.398e-4 t² − 1.410e-6 t³ for water.
//   [DGM]  Del Grosso & Mader, JASA 52, 1442 (1972): speed of sound in pure water.
//   [KL]   Kaye & Laby, Tables of Physical and Chemical Constants: velocity of sound in
//          liquids with its temperature coefficient; absorption of sound in water
//          (Pinkerton 1949), α/f² = 36.1, 29.6, 25.3, 19.1, 14.6 × 10⁻¹⁵ s²/m at 10, 15, 20,
//          30, 40 °C.
//   [KELL] Kell, J. Chem. Eng. Data 20, 97 (1975): the density law of water that the
//          "Density Formula" code 2 evaluates.
// Where no handbook value was at hand the comment says "typical" or "estimate": such values
// are conservative middles of the usual range, and the row's change flag for that property
// stays 0 so the program treats it as not yet known.
#include "db/StandardDatabase.h"

#include <QVariant>
#include <cmath>

#include "db/Database.h"

namespace dbseed {

namespace {

std::vector<MaterialSeed> Make() {
  std::vector<MaterialSeed> rows;

  // Water. Density [IAPWS] 10–40 °C (code 2 evaluates [KELL]); viscosity [IAPWS] 10–40 °C,
  // Co the tabulated 0.8900 cP; permittivity [MM]; Cp [CRC] 10–40 °C; conductivity [IAPWS];
  // expansion [CRC] 0.88, 2.07, 2.57, 3.03, 3.85 e-4 at 10, 20, 25, 30, 40 °C; sound speed
  // [DGM]; intrinsic attenuation [KL]: α/f² = 21.6e-15 s²/m at 25 °C, the temperature factor
  // fitted to the same points relative to 25 °C.
  rows.push_back({.name = "water",
                  .subName = "handbook values at 25 C",
                  .rank = 4,
                  .freezingC = 0,
                  .boilingC = 100,
                  .density = {0.997048, -2.5114e-4, -4.881e-6},
                  .viscosity = {0.8900, -0.02164, 3.984e-4},
                  .dielPer = {78.303, -0.35602, 8.341e-4},
                  .heatCapacity = {4.1795, -4.42e-4, 2.6e-5},
                  .thermalConductivity = {6.0660, 0.016623, -1.3325e-4},
                  .thermoExpansion = {2.572, 0.0987, -9.19e-4},
                  .soundSpeed = {1496.70, 2.7163, -0.03834},
                  .attenuation = {1.0, -0.03216, 7.466e-4},
                  .densityFormula = 2,
                  .a1 = 0.001878,
                  .thermoExpansionErr = 1,
                  .attenuationErr = 1});

  // Ethanol. Density [CRC] 0.78934, 0.78506, 0.78075 at 20, 25, 30 °C; viscosity [CRC]
  // 1.773, 1.074, 0.694 cP at 0, 25, 50 °C; permittivity 24.3 at 25 °C with −0.14 per °C
  // ([CRC], quadratic term not tabulated); Cp [CRC] 112.3 J/mol/K, its slope an estimate;
  // conductivity 0.167 W/m/K [CRC], slope typical of alcohols; expansion from the density
  // points (slope estimate); sound speed 1144 m/s [CRC] with −3.6 m/s/°C [KL]. Intrinsic
  // attenuation: typical α/f² of 48e-15 s²/m, not from a table, so its flag stays 0.
  rows.push_back({.name = "Ethanol",
                  .subName = "handbook values at 25 C",
                  .rank = 4,
                  .freezingC = -114.1,
                  .boilingC = 78.3,
                  .density = {0.78506, -8.59e-4, 0},
                  .viscosity = {1.074, -0.02158, 2.552e-4},
                  .dielPer = {24.3, -0.14, 0},
                  .heatCapacity = {2.438, 0.0087, 0},
                  .thermalConductivity = {1.67, -0.0023, 0},
                  .thermoExpansion = {10.94, 0.02, 0},
                  .soundSpeed = {1144, -3.6, 0},
                  .attenuation = {1.0, 0, 0},
                  .a1 = 0.00417,
                  .thermoExpansionErr = 1});

  // Toluene. Density [CRC] 0.8669, 0.8623, 0.8577 at 20, 25, 30 °C; viscosity [CRC] 0.773,
  // 0.560, 0.424 cP at 0, 25, 50 °C; permittivity 2.379 with −0.00243 per °C [CRC]; Cp
  // [CRC] 157.3 J/mol/K, slope estimate; conductivity 0.131 W/m/K [CRC], slope typical of
  // aromatics; expansion from the density points; sound speed 1306 m/s [CRC] with −4.2
  // m/s/°C (typical of aromatics [KL]). Intrinsic attenuation: typical α/f² of 85e-15
  // s²/m, not from a table (flag 0).
  rows.push_back({.name = "Toluene",
                  .subName = "handbook values at 25 C",
                  .rank = 5,
                  .freezingC = -95.0,
                  .boilingC = 110.6,
                  .density = {0.8623, -9.2e-4, 0},
                  .viscosity = {0.560, -0.00698, 6.16e-5},
                  .dielPer = {2.379, -0.00243, 0},
                  .heatCapacity = {1.707, 0.0032, 0},
                  .thermalConductivity = {1.31, -0.0027, 0},
                  .thermoExpansion = {10.67, 0, 0},
                  .soundSpeed = {1306, -4.2, 0},
                  .attenuation = {1.0, 0, 0},
                  .a1 = 0.00738,
                  .thermoExpansionErr = 1});

  // n-Hexadecane, the usual oil of model emulsions (liquid above 18 °C). Density 0.7700
  // [CRC], slope from 0.7733 at 20 °C; viscosity 3.03 cP at 25 °C [CRC], slope and
  // curvature estimated to meet about 1.87 cP at 50 °C; permittivity 2.05 [CRC], slope
  // typical of alkanes; Cp [CRC] 501.6 J/mol/K, slope estimate; conductivity 0.140 W/m/K
  // (typical of long alkanes); expansion from the density slope; sound speed 1338 m/s
  // with −3.6 m/s/°C (typical of alkanes [KL]). Intrinsic attenuation: typical α/f² of
  // 60e-15 s²/m, not from a table (flag 0).
  rows.push_back({.name = "Hexadecane",
                  .subName = "handbook values at 25 C",
                  .rank = 6,
                  .freezingC = 18.2,
                  .boilingC = 286.9,
                  .density = {0.7700, -6.6e-4, 0},
                  .viscosity = {3.03, -0.058, 4.6e-4},
                  .dielPer = {2.05, -0.0016, 0},
                  .heatCapacity = {2.215, 0.0035, 0},
                  .thermalConductivity = {1.40, -0.0025, 0},
                  .thermoExpansion = {8.57, 0, 0},
                  .soundSpeed = {1338, -3.6, 0},
                  .attenuation = {1.0, 0, 0},
                  .a1 = 0.00521,
                  .thermoExpansionErr = 1});

  // Rigid particles: no viscosity (Null); the analysis takes its own heat conductivity for
  // them. Temperature coefficients of solids are below what the laws resolve and are 0.
  //
  // Silica, amorphous (colloidal silica, fused silica [CRC]): density 2.20, permittivity
  // 3.8, Cp 0.740 J/g/K, conductivity 1.38 W/m/K, volume expansion 3 × 0.55e-6 /K,
  // longitudinal sound speed 5968 m/s ([CRC] Table 1); softening taken at the melting point
  // of cristobalite 1713 °C, boiling 2230 °C [CRC].
  rows.push_back({.name = "Silica",
                  .subName = "amorphous, handbook values",
                  .rank = 1,
                  .freezingC = 1713,
                  .boilingC = 2230,
                  .density = {2.20, 0, 0},
                  .viscosity = {},
                  .dielPer = {3.8, 0, 0},
                  .heatCapacity = {0.740, 0, 0},
                  .thermalConductivity = {13.8, 0, 0},
                  .thermoExpansion = {0.0165, 0, 0},
                  .soundSpeed = {5968, 0, 0},
                  .attenuation = {1.0, 0, 0},
                  .thermoExpansionErr = 1});

  // Alumina, alpha (corundum) [CRC]: density 3.97, Cp 79.0 J/mol/K (0.775 J/g/K), volume
  // expansion 3 × 8.1e-6 /K, melting 2072 °C, boiling 2977 °C; permittivity 9.8 (the
  // polycrystalline average of sapphire's 9.3 and 11.5), conductivity 35 W/m/K and
  // longitudinal sound speed 10500 m/s are typical values of dense alumina ceramics.
  rows.push_back({.name = "Alumina",
                  .subName = "alpha, handbook values",
                  .rank = 1,
                  .freezingC = 2072,
                  .boilingC = 2977,
                  .density = {3.97, 0, 0},
                  .viscosity = {},
                  .dielPer = {9.8, 0, 0},
                  .heatCapacity = {0.775, 0, 0},
                  .thermalConductivity = {350, 0, 0},
                  .thermoExpansion = {0.243, 0, 0},
                  .soundSpeed = {10500, 0, 0},
                  .attenuation = {1.0, 0, 0},
                  .thermoExpansionErr = 1});

  // Rutile, TiO2 [CRC]: density 4.25, Cp 55.0 J/mol/K (0.689 J/g/K), melting 1843 °C,
  // boiling 2972 °C; permittivity 114, the average (2·86 + 170)/3 of its two axes;
  // volume expansion 3 × 7.8e-6 /K and conductivity 8.4 W/m/K are averages over the axes
  // (typical); the longitudinal sound speed 9200 m/s is an estimate from its bulk and
  // shear moduli (about 211 and 112 GPa).
  rows.push_back({.name = "Rutile",
                  .subName = "TiO2, handbook values",
                  .rank = 1,
                  .freezingC = 1843,
                  .boilingC = 2972,
                  .density = {4.25, 0, 0},
                  .viscosity = {},
                  .dielPer = {114, 0, 0},
                  .heatCapacity = {0.689, 0, 0},
                  .thermalConductivity = {84, 0, 0},
                  .thermoExpansion = {0.234, 0, 0},
                  .soundSpeed = {9200, 0, 0},
                  .attenuation = {1.0, 0, 0},
                  .thermoExpansionErr = 1});

  // Zirconia, ZrO2 [CRC]: density 5.68 (monoclinic), Cp 56.2 J/mol/K (0.456 J/g/K),
  // melting 2715 °C, boiling 4300 °C; permittivity 22, conductivity 2.0 W/m/K and volume
  // expansion 3 × 7e-6 /K are typical values; the longitudinal sound speed 7000 m/s is an
  // estimate from a Young's modulus of 200 GPa and a Poisson ratio of 0.31.
  rows.push_back({.name = "Zirconia",
                  .subName = "ZrO2, handbook values",
                  .rank = 1,
                  .freezingC = 2715,
                  .boilingC = 4300,
                  .density = {5.68, 0, 0},
                  .viscosity = {},
                  .dielPer = {22, 0, 0},
                  .heatCapacity = {0.456, 0, 0},
                  .thermalConductivity = {20, 0, 0},
                  .thermoExpansion = {0.21, 0, 0},
                  .soundSpeed = {7000, 0, 0},
                  .attenuation = {1.0, 0, 0},
                  .thermoExpansionErr = 1});

  // Polystyrene latex [CRC]: density 1.05, permittivity 2.55, longitudinal sound speed
  // 2350 m/s ([CRC] Table 1); Cp 1.22 J/g/K, conductivity 0.14 W/m/K and volume expansion
  // 3 × 7e-5 /K are typical values of the polymer, the Cp slope an estimate. "Freezing Tr"
  // is the glass transition (100 °C); the polymer decomposes before it boils, so 400 °C only
  // keeps it out of the gas list.
  rows.push_back({.name = "Polystyrene",
                  .subName = "latex, handbook values",
                  .rank = 3,
                  .freezingC = 100,
                  .boilingC = 400,
                  .density = {1.05, 0, 0},
                  .viscosity = {},
                  .dielPer = {2.55, 0, 0},
                  .heatCapacity = {1.22, 0.0045, 0},
                  .thermalConductivity = {1.4, 0, 0},
                  .thermoExpansion = {2.1, 0, 0},
                  .soundSpeed = {2350, 0, 0},
                  .attenuation = {1.0, 0, 0},
                  .thermoExpansionErr = 1});

  // Prototypes, one per material type: the templates the editor copies for a new material.
  // Their values are typical middles of the type (not a real material) and every change
  // flag is 0, so a copy counts as not yet measured.
  rows.push_back({.name = "~solid rigid particle",
                  .subName = "template for new materials of this type",
                  .rank = 1,
                  .freezingC = 1500,
                  .boilingC = 2500,
                  .density = {2.5, 0, 0},
                  .viscosity = {},
                  .dielPer = {5, 0, 0},
                  .heatCapacity = {0.8, 0, 0},
                  .thermalConductivity = {10, 0, 0},
                  .thermoExpansion = {0.2, 0, 0},
                  .soundSpeed = {5000, 0, 0},
                  .attenuation = {1.0, 0, 0}});
  rows.push_back({.name = "~large particles",
                  .subName = "template for new materials of this type",
                  .rank = 2,
                  .freezingC = 1500,
                  .boilingC = 2500,
                  .density = {2.65, 0, 0},
                  .viscosity = {},
                  .dielPer = {4.5, 0, 0},
                  .heatCapacity = {0.74, 0, 0},
                  .thermalConductivity = {10, 0, 0},
                  .thermoExpansion = {0.2, 0, 0},
                  .soundSpeed = {5000, 0, 0},
                  .attenuation = {1.0, 0, 0}});
  rows.push_back({.name = "~soft particles (latex)",
                  .subName = "template for new materials of this type",
                  .rank = 3,
                  .freezingC = 80,
                  .boilingC = 400,
                  .density = {1.05, 0, 0},
                  .viscosity = {},
                  .dielPer = {2.5, 0, 0},
                  .heatCapacity = {1.2, 0, 0},
                  .thermalConductivity = {1.4, 0, 0},
                  .thermoExpansion = {2.1, 0, 0},
                  .soundSpeed = {2350, 0, 0},
                  .attenuation = {1.0, 0, 0}});
  rows.push_back({.name = "~aqueous medium",
                  .subName = "template for new materials of this type",
                  .rank = 4,
                  .freezingC = 0,
                  .boilingC = 100,
                  .density = {0.997, -2.5e-4, 0},
                  .viscosity = {0.89, -0.0216, 4e-4},
                  .dielPer = {78.3, -0.356, 0},
                  .heatCapacity = {4.18, 0, 0},
                  .thermalConductivity = {6.07, 0.0166, 0},
                  .thermoExpansion = {2.57, 0.0987, 0},
                  .soundSpeed = {1497, 2.72, -0.038},
                  .attenuation = {1.0, -0.032, 0},
                  .a1 = 0.0019});
  rows.push_back({.name = "~emulsion medium (oil)",
                  .subName = "template for new materials of this type",
                  .rank = 5,
                  .freezingC = -20,
                  .boilingC = 250,
                  .density = {0.80, -6.8e-4, 0},
                  .viscosity = {2.0, -0.04, 6e-4},
                  .dielPer = {2.1, -0.0015, 0},
                  .heatCapacity = {2.0, 0.003, 0},
                  .thermalConductivity = {1.3, -0.003, 0},
                  .thermoExpansion = {9.0, 0, 0},
                  .soundSpeed = {1350, -3.6, 0},
                  .attenuation = {1.0, 0, 0},
                  .a1 = 0.005});
  rows.push_back({.name = "~emulsion droplet (oil)",
                  .subName = "template for new materials of this type",
                  .rank = 6,
                  .freezingC = -20,
                  .boilingC = 250,
                  .density = {0.80, -6.8e-4, 0},
                  .viscosity = {2.0, -0.04, 6e-4},
                  .dielPer = {2.1, -0.0015, 0},
                  .heatCapacity = {2.0, 0.003, 0},
                  .thermalConductivity = {1.3, -0.003, 0},
                  .thermoExpansion = {9.0, 0, 0},
                  .soundSpeed = {1350, -3.6, 0},
                  .attenuation = {1.0, 0, 0},
                  .a1 = 0.005});
  // Porous particle: "Anion Z" is the porosity, A0..A2 the pore law SEI = A0 + A1·d + A2·d².
  rows.push_back({.name = "~porous particle",
                  .subName = "template for new materials of this type",
                  .rank = 7,
                  .freezingC = 1500,
                  .boilingC = 2500,
                  .density = {2.2, 0, 0},
                  .viscosity = {},
                  .dielPer = {3.8, 0, 0},
                  .heatCapacity = {0.74, 0, 0},
                  .thermalConductivity = {10, 0, 0},
                  .thermoExpansion = {0.2, 0, 0},
                  .soundSpeed = {5000, 0, 0},
                  .attenuation = {1.0, 0, 0},
                  .a1 = 1,
                  .anionZ = 0.5});
  return rows;
}

QVariant Num(double v) { return std::isnan(v) ? QVariant(QMetaType::fromType<double>()) : QVariant(v); }

void AddLaw(QStringList& fields, QVariantList& values, const QString& property, const Law& law) {
  const bool none = std::isnan(law.co);
  fields << property + "  Co" << property + "  C1" << property + "  C2";
  values << Num(law.co) << (none ? Num(kNull) : QVariant(law.c1)) << (none ? Num(kNull) : QVariant(law.c2));
}

}  // namespace

const std::vector<MaterialSeed>& StandardMaterials() {
  static const std::vector<MaterialSeed> rows = Make();
  return rows;
}

QString StandardRevisionDate() { return "2026-12-15 00:00:00"; }

void InsertStandardMaterials(db::Connection& c, const QString& table) {
  for (const MaterialSeed& m : StandardMaterials()) {
    QStringList f;
    QVariantList v;
    f << "Name" << "Sub Name" << "Rank" << "Standard" << "RevDate" << "Freezing Tr" << "Boiling  Tr";
    v << QString::fromUtf8(m.name) << QString::fromUtf8(m.subName) << m.rank << 1 << StandardRevisionDate()
      << m.freezingC << m.boilingC;
    AddLaw(f, v, "Density", m.density);
    AddLaw(f, v, "Viscosity", m.viscosity);
    AddLaw(f, v, "Diel_Per", m.dielPer);
    AddLaw(f, v, "Heat Capacity", m.heatCapacity);
    AddLaw(f, v, "Thermal Conductivity", m.thermalConductivity);
    AddLaw(f, v, "ThermoExpansion", m.thermoExpansion);
    AddLaw(f, v, "S_Speed", m.soundSpeed);
    AddLaw(f, v, "Attenuation", m.attenuation);
    f << "Density Formula" << "Attenuation  Ao" << "Attenuation  A1" << "Attenuation  A2" << "Attenuation  A3"
      << "Cation Z" << "Anion Z" << "ThermoExpansion Err" << "Attenuation Err" << "Attenuation Frequency Err";
    v << m.densityFormula << m.a0 << m.a1 << m.a2 << m.a3 << m.cationZ << m.anionZ << m.thermoExpansionErr
      << m.attenuationErr << 0;
    db::InsertRow(c, table, f, v);
  }
}

}  // namespace dbseed
