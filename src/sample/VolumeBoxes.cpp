// The totals and the volume-basis content boxes.
#include "platform/Prompts.h"
#include "sample/ContentBoxes.h"
#include "sample/ContentSteps.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleState.h"

namespace sample {

using namespace content;

namespace {

using Field = float SampleContentType::*;

const char* const kPycnometerMessage =
    "If you want to calculate density of particles using pyncnometer principle you must specify weight fraction "
    "first, then fill boxes with total volume and weight. If you want to calculate weight fraction for a given "
    "particles density leave weight fraction box empty. In order to return to the original value of the particles "
    "density select particles material again.";

// Builds the name the steps report under: Total_Volume_GotFocus becomes .Total_Volume_GotFocus.
QString procedureOf(const char* handler) { return QLatin1Char('.') + QString::fromUtf8(handler); }

// The shared work on entering a box. With guard set, clean() is called only when the box already
// holds a number above zero, so entering an empty or zero box does not call it.
void enter(MainCtl box, const char* handler, bool red, bool guard) {
  const QString p = procedureOf(handler);
  if (red) step(p, [&] { SetRedText(box); });
  if (guard && test(p, [&] { return Number(box) > 0; })) clean();
}

// Reads each box into its field of the shared SampleContent, in the order given.
void readAll(const QString& p, std::initializer_list<std::pair<MainCtl, Field>> boxes) {
  for (const auto& [box, field] : boxes) read(p, box, SampleContent.*field);
}

// Given all three, the totals derive the particle density; the message follows whatever
// pyncnometer made of the sample.
bool pycnometerCase(const QString& p) {
  // Works on the fields as they stand, so the caller must have read the boxes first. True tells
  // the caller to stop, because the two totals and the weight percent have already been used for
  // the density.
  const SampleContentType& s = SampleContent;
  if (!(s.Total_Weight > 0 && s.Total_Volume > 0 && s.Weight_P_2 > 0)) return false;
  pyncnometer();
  step(p, [] { prompts::MsgBox(kPycnometerMessage, prompts::OKOnly); });
  return true;
}

// A volume in ml becomes its weight, and the weight box's leave handler goes on from there.
void leaveVolume(const char* handler, MainCtl volumeBox, MainCtl densityLabel, MainCtl weightBox,
                 Field volume, Field density, void (*weightLeave)()) {
  const QString p = procedureOf(handler);
  SampleContentType& s = SampleContent;
  // Volume and density are both read afresh before the product is written: 50 ml at 1.2 g/cm3
  // gives 60 g. The weight box's handler is called whatever the volume was.
  read(p, volumeBox, s.*volume);
  read(p, densityLabel, s.*density);
  write(p, weightBox, [&] { return double(s.*volume) * (s.*density); });
  weightLeave();
}

// One row of a three-phase check table: when the condition field is given, the writes
// and then the conversion.
struct Check {
  // A pointer to the field, not its value, so the test sees what the record holds when the row's
  // turn comes.
  Field condition;
  std::function<void(const QString&)> writes;
  void (*convert)();
};

// The rows are not alternatives: every row whose field is positive at its turn runs. A row can
// store a field that a later row tests, as FormulaA's row in Volume_P_2_LostFocus stores
// Weight_P_2 just before the row that asks for it, so the order of a table matters.
void runChecks(const QString& p, const std::vector<Check>& checks) {
  for (const Check& c : checks) {
    // Written as a negated comparison so that NaN skips the row as well.
    if (!(SampleContent.*c.condition > 0)) continue;
    c.writes(p);
    c.convert();
  }
}

SampleContentType& S() { return SampleContent; }

// Formulas A to I of the three-phase checks, on the fields as they stand.
double FormulaA() {
  const SampleContentType& s = S();
  const double f2 = s.Volume_P_2, w3 = s.Weight_P_3, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
  const double d2 = f2 * r2 + (100 - f2) * rm;
  return Div(100 * f2 * r2, d2 + Div((r3 - rm) * w3 * d2, 100 * r3 - w3 * r3 + w3 * rm));
}
// Volume percent of phase 3 from phase 2's volume and weight percents: 2100 / 105 = 20. Div raises
// when phase 3 and the medium have the same density.
double FormulaB() {
  const SampleContentType& s = S();
  const double f2 = s.Volume_P_2, w2 = s.Weight_P_2, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
  return Div(100 * f2 * r2 - f2 * w2 * r2 - 100 * w2 * rm + f2 * w2 * rm, (r3 - rm) * w2);
}
// Volume percent of phase 3 from phase 2's volume and the medium's weight percent: 3750 / 187.5 =
// 20.
double FormulaC() {
  const SampleContentType& s = S();
  const double f2 = s.Volume_P_2, wm = s.Weight_P_M, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
  return Div((100 - wm) * (100 - f2) * rm - f2 * wm * r2, 100 * rm + wm * r3 - wm * rm);
}
// FormulaB with phases 2 and 3 exchanged, giving phase 2's volume percent: 1350 / 45 = 30. It
// raises when phase 2 is as dense as the medium.
double FormulaD() {
  const SampleContentType& s = S();
  const double f3 = s.Volume_P_3, w3 = s.Weight_P_3, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
  return Div(100 * f3 * r3 - f3 * w3 * r3 - 100 * w3 * rm + f3 * w3 * rm, (r2 - rm) * w3);
}
// FormulaA with the phases exchanged, giving phase 3's weight percent: d3 = 170, the correction is
// 30, and 100 * 90 / 200 = 45.
double FormulaE() {
  const SampleContentType& s = S();
  const double f3 = s.Volume_P_3, w2 = s.Weight_P_2, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
  const double d3 = f3 * r3 + (100 - f3) * rm;
  return Div(100 * f3 * r3, d3 + Div((r2 - rm) * w2 * d3, 100 * r2 - w2 * r2 + w2 * rm));
}
// FormulaC with the phases exchanged, giving phase 2's volume percent: 3750 / 125 = 30.
double FormulaF() {
  const SampleContentType& s = S();
  const double f3 = s.Volume_P_3, wm = s.Weight_P_M, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
  return Div((100 - wm) * (100 - f3) * rm - f3 * wm * r3, 100 * rm + wm * r2 - wm * rm);
}
// Volume percent of phase 3 from the medium's volume and phase 3's weight percent: 6750 / 337.5 =
// 20.
double FormulaG() {
  const SampleContentType& s = S();
  const double fm = s.Volume_P_M, w3 = s.Weight_P_3, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
  return Div(100 * w3 * r2 + fm * w3 * (rm - r2), 100 * r3 - (r3 - r2) * w3);
}
// FormulaG with the phases exchanged, giving phase 2's volume percent: 8250 / 275 = 30.
double FormulaH() {
  const SampleContentType& s = S();
  const double fm = s.Volume_P_M, w2 = s.Weight_P_2, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
  return Div(100 * w2 * r3 + fm * w2 * (rm - r3), 100 * r2 - (r2 - r3) * w2);
}
// Volume percent of phase 3 from the medium's volume and weight percents: 1250 / 62.5 = 20. Equal
// densities of phases 2 and 3 make Div raise, since the medium's share then cannot tell them
// apart.
double FormulaI() {
  const SampleContentType& s = S();
  const double fm = s.Volume_P_M, wm = s.Weight_P_M, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
  return Div(fm * rm * (100 - wm) - wm * r2 * (100 - fm), (r3 - r2) * wm);
}

// box <- 100 - a - b, on the fields as they stand.
std::function<void(const QString&)> Rest(MainCtl box, Field a, Field b) {
  // The fields are read when the write runs, not when the table is built, so values stored by
  // earlier rows count.
  return [box, a, b](const QString& p) { write(p, box, [&] { return 100.0 - S().*a - S().*b; }); };
}
// field => formula into box, then other <- 100 - a - b.
std::function<void(const QString&)> Derive(MainCtl box, Field field, double (*formula)(), MainCtl other,
                                           Field a, Field b) {
  return [=](const QString& p) {
    // The derived field is stored first because the remainder uses it: FormulaD stores 30 for
    // phase 2, and with 20 for phase 3 the medium's box gets 50.
    storeThenWrite(p, box, S().*field, formula);
    write(p, other, [&] { return 100.0 - S().*a - S().*b; });
  };
}

// These name fields of the record; the locals with the same short names inside the formulas are
// numbers.
constexpr Field wm = &SampleContentType::Weight_P_M, w2 = &SampleContentType::Weight_P_2,
                w3 = &SampleContentType::Weight_P_3;
constexpr Field fm = &SampleContentType::Volume_P_M, f2 = &SampleContentType::Volume_P_2,
                f3 = &SampleContentType::Volume_P_3;

bool threePhase(const QString& p) { return !test(p, [] { return IsHidden(MainCtl::Weight_P_3); }); }

}  // namespace

// Both totals pass guard as false, so entering a total that already holds a number does not call
// clean().
void Total_Volume_GotFocus() { enter(MainCtl::Total_Volume, "Total_Volume_GotFocus", true, false); }
void Total_Weight_GotFocus() { enter(MainCtl::Total_Weight, "Total_Weight_GotFocus", true, false); }
void VOLUME_M_M_GotFocus() { enter(MainCtl::VOLUME_M_M, "VOLUME_M_M_GotFocus", true, true); }
void VOLUME_M_2_GotFocus() { enter(MainCtl::VOLUME_M_2, "VOLUME_M_2_GotFocus", true, true); }
void VOLUME_M_3_GotFocus() { enter(MainCtl::VOLUME_M_3, "VOLUME_M_3_GotFocus", false, true); }
void Volume_P_M_GotFocus() { enter(MainCtl::Volume_P_M, "Volume_P_M_GotFocus", true, true); }
void Volume_P_2_GotFocus() { enter(MainCtl::Volume_P_2, "Volume_P_2_GotFocus", true, true); }
void Volume_P_3_GotFocus() { enter(MainCtl::Volume_P_3, "Volume_P_3_GotFocus", true, true); }

// Leaving the total volume fills in the weights from the first known quantity, tried in this
// order: the medium's weight, the total weight, the medium's weight percent, phase 2's weight.
// Only two phases enter the formulas, and the pycnometer case goes before them all.
void Total_Volume_LostFocus() {
  const QString p = procedureOf("Total_Volume_LostFocus");
  SampleContentType& s = S();
  using T = SampleContentType;
  readAll(p, {{MainCtl::WEIGHT_G_M, &T::WEIGHT_G_M},
              {MainCtl::WEIGHT_G_2, &T::WEIGHT_G_2},
              {MainCtl::Weight_P_M, &T::Weight_P_M},
              {MainCtl::Weight_P_2, &T::Weight_P_2},
              {MainCtl::Volume_P_M, &T::Volume_P_M},
              {MainCtl::Volume_P_2, &T::Volume_P_2},
              {MainCtl::Density_M, &T::Density_M},
              {MainCtl::Density_2, &T::Density_2},
              {MainCtl::Total_Weight, &T::Total_Weight},
              {MainCtl::Total_Volume, &T::Total_Volume}});
  if (!(s.Total_Volume > 0)) return;
  if (pycnometerCase(p)) return;
  // The formulas use the values just read; calculation reads the boxes itself.
  const double Wm = s.WEIGHT_G_M, W2 = s.WEIGHT_G_2, Wt = s.Total_Weight, Vt = s.Total_Volume;
  const double rm = s.Density_M, r2 = s.Density_2, fmv = s.Volume_P_M, f2v = s.Volume_P_2;
  if (Wm > 0) {
    // Phase 2 takes the volume the medium leaves. With 80 g of medium at density 1, 100 ml in all
    // and phase 2 at density 2, 20 ml remain, which gives 40 g and a total of 120 g.
    write(p, MainCtl::WEIGHT_G_2, [&] { return r2 * (Vt - Div(Wm, rm)); });
    write(p, MainCtl::Total_Weight, [&] { return Wm + (Vt - Div(Wm, rm)) * r2; });
  } else if (Wt > 0) {
    // Solves the weight and volume sums together: 120 g in 100 ml at densities 1 and 2 gives 2 *
    // (100 - 120) / (1 - 2) = 40 g of phase 2 and 80 g of medium. Equal densities leave no
    // solution, and Div raises.
    write(p, MainCtl::WEIGHT_G_2, [&] { return Div(r2 * rm * (Vt - Div(Wt, rm)), rm - r2); });
    write(p, MainCtl::WEIGHT_G_M, [&] { return Wt - Div(r2 * rm * (Vt - Div(Wt, rm)), rm - r2); });
  } else if (s.Weight_P_M > 0) {
    // Grams follow from volume percents here: 80 % of 100 ml at density 1 is 80 g.
    write(p, MainCtl::WEIGHT_G_M, [&] { return rm * fmv * Vt / 100; });
    write(p, MainCtl::WEIGHT_G_2, [&] { return r2 * f2v * Vt / 100; });
    write(p, MainCtl::Total_Weight, [&] { return (rm * fmv + r2 * f2v) * Vt / 100; });
  } else if (W2 > 0) {
    write(p, MainCtl::WEIGHT_G_M, [&] { return (Vt - Div(W2, r2)) * rm; });
    write(p, MainCtl::Total_Weight, [&] { return W2 + (Vt - Div(W2, r2)) * rm; });
  } else {
    // With no second quantity known, nothing is written and calculation() is not called.
    return;
  }
  calculation();
}

// Works like Total_Volume_LostFocus but in another order: either phase's weight comes first, as a
// subtraction then suffices, next the weight percents, and the total volume last.
void Total_Weight_LostFocus() {
  const QString p = procedureOf("Total_Weight_LostFocus");
  SampleContentType& s = S();
  using T = SampleContentType;
  readAll(p, {{MainCtl::WEIGHT_G_M, &T::WEIGHT_G_M},
              {MainCtl::WEIGHT_G_2, &T::WEIGHT_G_2},
              {MainCtl::Weight_P_M, &T::Weight_P_M},
              {MainCtl::Weight_P_2, &T::Weight_P_2},
              {MainCtl::Density_M, &T::Density_M},
              {MainCtl::Density_2, &T::Density_2},
              {MainCtl::Total_Weight, &T::Total_Weight},
              {MainCtl::Total_Volume, &T::Total_Volume}});
  if (!(s.Total_Weight > 0)) return;
  if (pycnometerCase(p)) return;
  const double Wm = s.WEIGHT_G_M, W2 = s.WEIGHT_G_2, Wt = s.Total_Weight, Vt = s.Total_Volume;
  const double wmv = s.Weight_P_M, w2v = s.Weight_P_2, rm = s.Density_M, r2 = s.Density_2;
  if (Wm > 0) {
    write(p, MainCtl::WEIGHT_G_2, [&] { return Wt - Wm; });
  } else if (W2 > 0) {
    write(p, MainCtl::WEIGHT_G_M, [&] { return Wt - W2; });
  } else if (wmv > 0) {
    write(p, MainCtl::WEIGHT_G_M, [&] { return wmv * Wt / 100; });
    write(p, MainCtl::WEIGHT_G_2, [&] { return w2v * Wt / 100; });
  } else if (Vt > 0) {
    // The same pair of equations as for the total volume, with the same need for unequal
    // densities.
    write(p, MainCtl::WEIGHT_G_2, [&] { return Div(r2 * rm * (Vt - Div(Wt, rm)), rm - r2); });
    write(p, MainCtl::WEIGHT_G_M, [&] { return Wt - Div(r2 * rm * (Vt - Div(Wt, rm)), rm - r2); });
  } else {
    return;
  }
  calculation();
}

void VOLUME_M_M_LostFocus() {
  leaveVolume("VOLUME_M_M_LostFocus", MainCtl::VOLUME_M_M, MainCtl::Density_M, MainCtl::WEIGHT_G_M, &SampleContentType::VOLUME_M_M,
              &SampleContentType::Density_M, &WEIGHT_G_M_LostFocus);
}

void VOLUME_M_2_LostFocus() {
  leaveVolume("VOLUME_M_2_LostFocus", MainCtl::VOLUME_M_2, MainCtl::Density_2, MainCtl::WEIGHT_G_2, &SampleContentType::VOLUME_M_2,
              &SampleContentType::Density_2, &WEIGHT_G_2_LostFocus);
}

void Volume_P_2_LostFocus() {
  const QString p = procedureOf("Volume_P_2_LostFocus");
  // Parameters() runs before the first look at the record; the test and the checks below work on
  // what it leaves there.
  Parameters();
  if (!(S().Volume_P_2 > 0)) return;
  if (!threePhase(p)) {
    write(p, MainCtl::Volume_P_M, [] { return 100.0 - S().Volume_P_2; });
    vol_wei();
    wei_vol_p();
    return;
  }
  // Rows with a known volume percent need only a remainder, while the weight rows need a formula.
  // FormulaA yields a weight, so its row converts with wei_vol_p3; the rows that yield volumes use
  // vol_wei_p3.
  runChecks(p, {{f3, Rest(MainCtl::Volume_P_M, f2, f3), &vol_wei_p3},
                {fm, Rest(MainCtl::Volume_P_3, fm, f2), &vol_wei_p3},
                {w3, Derive(MainCtl::Weight_P_2, w2, &FormulaA, MainCtl::Weight_P_M, w2, w3), &wei_vol_p3},
                {w2, Derive(MainCtl::Volume_P_3, f3, &FormulaB, MainCtl::Volume_P_M, f2, f3), &vol_wei_p3},
                {wm, Derive(MainCtl::Volume_P_3, f3, &FormulaC, MainCtl::Volume_P_M, f3, f2), &vol_wei_p3}});
}

void Volume_P_3_LostFocus() {
  const QString p = procedureOf("Volume_P_3_LostFocus");
  Parameters();
  // A two-phase sample ends here, since phase 3 has no share in it.
  if (!(S().Volume_P_3 > 0 && threePhase(p))) return;
  // FormulaE is the one that yields a weight here, so only its row converts from weights to
  // volumes.
  runChecks(p, {{f2, Rest(MainCtl::Volume_P_M, f2, f3), &vol_wei_p3},
                {fm, Rest(MainCtl::Volume_P_2, fm, f3), &vol_wei_p3},
                {w3, Derive(MainCtl::Volume_P_2, f2, &FormulaD, MainCtl::Volume_P_M, f2, f3), &vol_wei_p3},
                {w2, Derive(MainCtl::Weight_P_3, w3, &FormulaE, MainCtl::Weight_P_M, w2, w3), &wei_vol_p3},
                {wm, Derive(MainCtl::Volume_P_2, f2, &FormulaF, MainCtl::Volume_P_M, f3, f2), &vol_wei_p3}});
}

void Volume_P_M_LostFocus() {
  const QString p = procedureOf("Volume_P_M_LostFocus");
  Parameters();
  if (!(S().Volume_P_M > 0)) return;
  if (!threePhase(p)) {
    // In a two-phase sample the rest is phase 2: 70 % medium leaves 30.
    write(p, MainCtl::Volume_P_2, [] { return 100.0 - S().Volume_P_M; });
    vol_wei();
    wei_vol_p();
    return;
  }
  // Every row here completes the volume percents, so all five convert with vol_wei_p3.
  runChecks(p, {{f3, Rest(MainCtl::Volume_P_2, fm, f3), &vol_wei_p3},
                {f2, Rest(MainCtl::Volume_P_3, fm, f2), &vol_wei_p3},
                {w3, Derive(MainCtl::Volume_P_3, f3, &FormulaG, MainCtl::Volume_P_2, fm, f3), &vol_wei_p3},
                {w2, Derive(MainCtl::Volume_P_2, f2, &FormulaH, MainCtl::Volume_P_3, f2, fm), &vol_wei_p3},
                {wm, Derive(MainCtl::Volume_P_3, f3, &FormulaI, MainCtl::Volume_P_2, f3, fm), &vol_wei_p3}});
}

}  // namespace sample
