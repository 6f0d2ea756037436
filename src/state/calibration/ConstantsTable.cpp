/*
 * Supplies the name, limits and default of each instrument constant, indexed as in IC. Single
 * constants come from a literal list, while the per-frequency families and the attenuator steps
 * are generated by loops that fill the index ranges the list leaves open. Build joins both into
 * one vector, ConstantsTable creates it on first use and hands out the same one afterwards, and
 * DefaultConstants copies its defaults into a new array. List and loops together must cover each
 * index from 0 to 180 once.
 */
#include "state/calibration/ConstantsTable.h"

namespace {

// Each row carries its own index, so the list can skip the ranges of the families and its order
// has no effect on the result.
struct Row {
  int k;
  const char* name;
  float minimum = kICOpenMinimum;
  float maximum = kICOpenMaximum;
  // A default may sit exactly on a limit: IC(38) has 0.0001588 as both maximum and default, and
  // IC(166) has 24000 as both minimum and default. A range check must count the limits themselves
  // as allowed, or it would refuse these defaults.
  float defaultValue = 0;
};

// The single constants. Rows with a name only are hidden: they carry no limits and no
// default, so they keep the open range and 0. Names are exact, double blanks included; the
// "?" of IC(18) is the unit as the name has always shown it.
const Row kRows[] = {
    {0, " Number of constants"},
    {1, "Acoustic sensor  Gap Stop, m", 0.00015f, 0.0008f, 0.0003f},
    {2, "ElectroAcoustic  Phase 2, deg", 0, 360, 0},
    {3, "SP Offset Sin, V", -0.003f, 0.003f, 0},
    {4, "SP Offset Cos, V", -0.003f, 0.003f, 0},
    {5, "ElectroAcoustic  Buffer rod Loss, db/cm/MHz^2", 0, 2, 0.5f},
    {6, "ElectroAcoustic  Gap", 0, 0.01f, 0},
    {7, "Acoustic sensor  Residual limit", 0.05f, 100, 3},
    {8, "Sample Volume, ml", 30, 1000, 100},
    {9, "Acoustic sensor  Recalibration freq.", 1, 30000, 1000},
    {10, "Conductivity probe, Aqueous, Phase offset, deg", -360, 360, 0},
    {11, "SP rf delay c0, s", -3E-6f, 3E-6f, 0},
    {12, "SP video delay, s", -1.5E-6f, 1.5E-6f, 0},
    {13, "Acoustic sensor  Receive delay, s", 1.8E-6f, 2.6E-6f, 2.2E-6f},
    {14, "Acoustic sensor  Transmit delay, s", 1.8E-6f, 2.6E-6f, 2.2E-6f},
    {15, "ElectroAcoustic  Transmit delay, s", 0, 5E-6f, 2.2E-6f},
    {16, "ElectroAcoustic  Buffer rod Delay, s", 0, 2.5E-5f, 4.6E-6f},
    {17, "ElectroAcoustic  Buffer rod Length, m", 0, 0.02f, 0.01f},
    {18, "ElectroAcoustic  Buffer rod Impedance, ?", 5E-6f, 6E-6f, 5.625E-6f},
    {19, "SP rf gain, dB", 85, 130, 105},
    {20, "ElectroAcoustic  Buffer rod loss, db", 0, 3, 0},
    {21, "ElectroAcoustic  Buffer rod loss, db/cm/Mhz", 0, 0.03f, 0},
    {22, "ElectroAcoustic  Buffer rod loss, db/cm/MHz^2", 0, 0.003f, 0},
    {23, "SP Quad Gain balance", 0.85f, 1.15f, 1},
    {24, "SP Quad Phase balance, deg", -10, 10, 0},
    {25, "Acoustic sensor  ZeroGap delay - SingleGap, s", 1E-5f, 1.5E-5f, 1.2E-5f},
    {26, "Acoustic sensor  ZeroGap delay - FixedGap, s", 1E-5f, 1.5E-5f, 1.2E-5f},
    {27, "Acoustic sensor  Fixed Gap, m", 0.001f, 0.02f, 0.005f},
    {28, "Conductivity probe, Aqueous, Extra", -1E38f, 1E38f, 0},
    {29, "Acoustic sensor  Gap Compliance, m", 0, 0.0005f, 0.00025f},
    {30, "Conductivity probe, Aqueous, Response", 1, 3E6f, 100000},
    {31, "SP rf delay c1, s", -3E-6f, 3E-6f, 0},
    {32, " SP rf delay c2, s"},
    {33, " SP rf delay c3, s"},
    {34, "Conductivity probe, Aqueous, Linearity", -15, 15, 0.5f},
    {35, " Buret 1 Position"},
    {36, " Buret 2 Position"},
    {37, "Acoustic sensor  Diffraction Loss, db", 0, 10, 2},
    {38, "Acoustic sensor  Gapscale", 0.0001271f, 0.0001588f, 0.0001588f},
    {39, "Conductivity meter, Rivevodovid, FullScale", 2E-9f, 2E-6f, 2E-6f},
    {40, "Conductivity meter, Rivevodovid, Response", 0, 1E38f, 2E-6f},
    {41, "Temperature probe Response", 0.7f, 1.3f, 1},
    {42, "Temperature probe Offset, C", -10, 10, 0},
    {43, "pH probe Response", 0.8f, 1.2f, 1},
    {44, "pH probe Offset", -1, 1, 0},
    {45, "pH probe Second deriv", -0.5f, 0.5f, 0},
    {46, "pH probe Third deriv", -0.5f, 0.5f, 0},
    {47, "ElectroAcoustic  Phase 1, deg", 0, 360, 0},
    {48, "ElectroAcoustic  Response", 1E6f, 1E12f, 1E10f},
    {49, "Acoustic sensor  Diffraction Exponent", 1, 3, 2},
    {50, "Conductivity probe, Aqueous, extra dielectric", -100, 500, 0},
    // 51..68: diffraction family, 69..71 its hidden tail (below).
    // 72..92, 93..113: electroacoustic response and phase families (below).
    {114, "Impedance probe Buffer impedance, x10^-6", 1.5f, 2.5f, 2.48f},
    {115, "Impedance probe Buffer loss, db", 0, 1, 0},
    {116, "Impedance probe Buffer loss, db/MHz", 0, 0.3f, 0},
    {117, "Impedance probe Buffer loss, db/MHz^2", 0, 0.03f, 0},
    {118, "Impedance probe Response", 0.01f, 100, 1},
    {119, "Impedance probe Phase", 0, 360, 0},
    {120, "Impedance probe Buffer length, m", 0.01f, 0.02f, 0.015f},
    {121, "Impedance probe Transmit delay, s", 1.8E-6f, 2.6E-6f, 2.2E-6f},
    {122, "Impedance probe Buffer rod delay, s", 0, 1E-5f, 3E-6f},
    // 123..143: piezo loss family; 144..151: digital attenuator steps (below).
    {152, "Interface  Digital Attenuator", 2, 21, 10},
    {153, "Electroacoustic  offset sine", -1, 1, 0},
    {154, "Electroacoustic  offset cosine", -1, 1, 0},
    {155, " SP Maximum AGC level"},
    {156, "Electroacoustic  Phase reflection, deg", 0, 360, 0},
    {157, "Electroacoustic  Phase temp coef, deg/C", 0, 20, 6},
    {158, "Electroacoustic calibration temp, C", 10, 70, 25},
    {159, "SP cable delays, s", 0, 1E-5f, 0},
    {160, "      "},
    {161, "Wfr calibration, zp reference, mV", -100, 100, -38},
    {162, "Wfr calibration, median size reference, microns", 0.01f, 100, 0.03f},
    {163, "Wfr calibration, standard deviation refererence", 0.05f, 0.7f, 0.3f},
    {164, "Wfr calibration, conductivity reference, S/m", 0, 1, 0},
    {165, "Pyncnometer volume, ml", 5, 300, 25},
    {166, "Burette, number of steps to empty full syringe", 24000, 48000, 24000},
    {167, " Analysis Strategy"},
    {168, "Conductivity probe, Nonaq, Stray cap., pF", 0, 100, 3},
    {169, "Conductivity probe, Nonaq, Cell constant, 1/m", 0.1f, 10, 3},
    {170, "Conductivity probe, Nonaq, Log Amp scale, mV/d", -0.39f, 0.39f, 0.375f},
    {171, "Conductivity probe, Nonaq, LogAmp offset, A", 5E-7f, 1.5E-6f, 1E-6f},
    {172, "Conductivity probe, Nonaq, Cond Std, S/m", 1E-9f, 0.0001f, 5.54E-5f},
    {173, "Electroacoustic  Background sine", -1, 1, 0},
    {174, "Electroacoustic  Background cosine", -1, 1, 0},
    {175, "Conductivity probe, Nonaq, Leakage, Sieman", 0, 1E-8f, 0},
    {176, "Porous material, Supernate conductivity, S/m", 0.001f, 10, 1},
    {177, "Porous material, Porosity constant for monolith", -100, 100, 0},
    {178, "Porous material, Porosity of voids in sediment", 25, 45, 39},
    {179, "Porous material, T(C) supernate", 0, 50, 20},
    {180, "     "},
};

// The diffraction bound of f1..f18: 1 down to 0.1 in tenths, then 0.1.
const float kDiffractionBound[18] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f,
                                     0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};

// The frequency number in two character places: " 1" .. " 9", "10" .. "21".
QString Two(int n) { return QString::number(n).rightJustified(2, u' '); }

// Nothing here detects a gap or a clash. An index that no row or loop sets keeps an empty name,
// and one set twice silently keeps the later entry, so moving a family means checking its
// neighbours.
std::vector<ConstantDef> Build() {
  // The constant's index serves directly as the position in this vector, which holds only while
  // kICLower is 0. Positions are not range-checked, so kICUpper must be at least 180, the last row
  // of the list.
  std::vector<ConstantDef> t(size_t(kICUpper - kICLower + 1));
  auto set = [&](int k, const QString& name, float lo, float hi, float def) {
    t[size_t(k)] = ConstantDef{name, lo, hi, def};
  };
  // Rows without limits arrive here with the open range and 0 already filled in by Row, so they
  // need no separate case.
  for (const Row& r : kRows) set(r.k, QString::fromLatin1(r.name), r.minimum, r.maximum, r.defaultValue);
  // Frequency n goes to index 50 + n, so f1 is at 51 and f18 at 68. The limits lie evenly around
  // 0: f3 takes the third bound, 0.8, and may run from -0.8 to 0.8. The loop must not pass 18, the
  // number of bounds in the array.
  for (int n = 1; n <= 18; ++n) {
    const float bound = kDiffractionBound[n - 1];
    set(50 + n, "Acoustic sensor Diffraction f" + Two(n), -bound, bound, 0);
  }
  // The last three frequencies, at 69 to 71, are hidden. Like the hidden rows of the list, their
  // names begin with a blank and they have the open range and a default of 0.
  for (int n = 19; n <= 21; ++n)
    set(50 + n, " Acoustic sensor Diffraction f" + Two(n), kICOpenMinimum, kICOpenMaximum, 0);
  // Three families of 21 lie in separate blocks: response at 72 to 92, phase at 93 to 113, piezo
  // loss at 123 to 143. There is no room to spare, as a 22nd response would land on 93, the first
  // phase. The response defaults to 1, since 0 would fall below its minimum of 0.01.
  for (int n = 1; n <= 21; ++n) {
    set(71 + n, "ElectroAcoustic response f" + Two(n), 0.01f, 100, 1);
    set(92 + n, "ElectroAcoustic phase f" + Two(n), 0, 360, 0);
    set(122 + n, "Acoustic sensor PiezoLoss f" + Two(n), 0, 150, 0);
  }
  // Named after their relays K1..K8, so the number is not padded. Odd steps are the small
  // pads, even steps the large ones.
  for (int j = 1; j <= 8; ++j) {
    const QString name = "SP Digital Attenuator K" + QString::number(j);
    // K1 goes to index 144 with 7 to 11 and a default of 8, K2 to 145 with 15 to 21 and a default
    // of 16. K8 ends the family at 151, directly before the list resumes at 152.
    if (j % 2) set(143 + j, name, 7, 11, 8);
    else set(143 + j, name, 15, 21, 16);
  }
  return t;
}

}  // namespace

// The local static is built on the first call, and the language guarantees that this happens once
// even if threads arrive together. The reference stays valid until the program's static objects
// are destroyed, so callers may keep it.
const std::vector<ConstantDef>& ConstantsTable() {
  static const std::vector<ConstantDef> table = Build();
  return table;
}

// Each call returns a new array, so a caller can change its values without touching the table.
rt::Array<float> DefaultConstants() {
  rt::Array<float> values(kICLower, kICUpper);
  const auto& table = ConstantsTable();
  // Both ends are included, which gives the array the same indexes as the table: values(19)
  // becomes 105, and a hidden row such as 32 gives 0.
  for (int k = kICLower; k <= kICUpper; ++k) values(k) = table[size_t(k)].defaultValue;
  return values;
}
