// The weight-basis content boxes: the weights in g, the weight percentages and the total
// dispersed weight percentage.
#include "platform/Prompts.h"
#include "sample/ContentBoxes.h"
#include "sample/ContentSteps.h"
#include "sample/DispersionChecks.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleState.h"

namespace sample {

using namespace content;

namespace {

// Returns a reference, so assignments made through it by these handlers change the shared
// SampleContent itself and stay visible to the conversions they call.
SampleContentType& S() { return SampleContent; }

// Red while the box is edited; a box that already holds a value asks before it is erased.
void enter(MainCtl box, const char* procedure, bool red) {
  const QString p = QString::fromUtf8(procedure);
  if (red) step(p, [&] { SetRedText(box); });
  // The box is tested before anything is typed, so only a value left over from earlier, greater
  // than zero, leads to clean(). An entry of 0 passes without it.
  if (test(p, [&] { return Number(box) > 0; })) clean();
}

// The number up to the first "%", in the pattern "#0.0##".
void normalise(MainCtl box) {
  QString text = Text(box);
  const qsizetype percent = text.indexOf(QLatin1Char('%'));
  // Overwriting the sign with a character that cannot belong to a number makes the parse end
  // there: "12.5%" becomes "12.5$" and is written back as "12.5". The pattern keeps at least one
  // decimal and at most three.
  if (percent >= 0) text[percent] = QLatin1Char('$');
  SetText(box, rt::Format(rt::Val(text), "#0.0##"));
}

// The visibility of the Weight_P_3 box is what decides between two and three components, so
// handlers ask this again on each call instead of keeping a flag.
bool threePhase(const QString& p) { return !test(p, [] { return IsHidden(MainCtl::Weight_P_3); }); }

// One phase's side of the mirrored weight handlers.
struct Side {
  // The two boxes and four member pointers of one Side must belong to the same component.
  // leaveWeight combines them without any check, so a mixed entry would write one component's
  // result into the other's box.
  MainCtl weightBox;
  MainCtl volumeBox;
  float SampleContentType::*weight;
  float SampleContentType::*volume;
  float SampleContentType::*density;
  float SampleContentType::*percentage;
};
// kMedium and kPhase are handed to leaveWeight in swapped order by the two weight handlers, which
// is how one body serves both directions.
const Side kMedium{MainCtl::WEIGHT_G_M, MainCtl::VOLUME_M_M, &SampleContentType::WEIGHT_G_M, &SampleContentType::VOLUME_M_M,
                   &SampleContentType::Density_M, &SampleContentType::Weight_P_M};
const Side kPhase{MainCtl::WEIGHT_G_2, MainCtl::VOLUME_M_2, &SampleContentType::WEIGHT_G_2, &SampleContentType::VOLUME_M_2,
                  &SampleContentType::Density_2, &SampleContentType::Weight_P_2};

// Leaving a weight in g: its volume, then the other weight and the total from the first
// amount that is given.
void leaveWeight(const Side& own, const Side& other, const char* procedure) {
  const QString p = QString::fromUtf8(procedure);
  SampleContentType& s = S();
  read(p, MainCtl::WEIGHT_G_M, s.WEIGHT_G_M);
  read(p, MainCtl::WEIGHT_G_2, s.WEIGHT_G_2);
  read(p, MainCtl::WEIGHT_G_3, s.WEIGHT_G_3);
  read(p, MainCtl::Weight_P_M, s.Weight_P_M);
  read(p, MainCtl::Weight_P_2, s.Weight_P_2);
  read(p, MainCtl::Density_M, s.Density_M);
  read(p, MainCtl::Density_2, s.Density_2);
  read(p, MainCtl::Total_Weight, s.Total_Weight);
  read(p, MainCtl::Total_Volume, s.Total_Volume);
  // A weight that is not above zero stops here. The fields have been refreshed from the boxes by
  // then, but no box has been written.
  if (!(s.*own.weight > 0)) return;
  write(p, own.volumeBox, [&] { return Div(s.*own.weight, s.*own.density); });
  // The volume is read back from the box just written, because the Total_Volume branch below
  // subtracts this field and must not use the volume of an earlier entry.
  read(p, own.volumeBox, s.*own.volume);
  // These copies widen the float fields to double, so the arithmetic below runs in double, and
  // they fix the inputs before the first write of a branch.
  const double ownWeight = s.*own.weight, otherWeight = s.*other.weight;
  const double ownPercentage = s.*own.percentage, otherPercentage = s.*other.percentage;
  const double ownVolume = s.*own.volume, otherDensity = s.*other.density;
  const double wt = s.Total_Weight, vt = s.Total_Volume;
  // The order sets the priority: the other weight wins over the total weight, then the percentage,
  // then the total volume. With both weights given, a total that was typed earlier is replaced by
  // their sum.
  if (otherWeight > 0) {
    write(p, MainCtl::Total_Weight, [&] { return double(s.WEIGHT_G_M) + s.WEIGHT_G_2; });
  } else if (wt > 0) {
    write(p, other.weightBox, [&] { return wt - ownWeight; });
  } else if (ownPercentage > 0) {
    // Weights stand in the same ratio as their percentages. For 5 g at 20 %, with the other at 80
    // %, this gives 80 * 5 / 20 = 20 g, and the total below becomes 100 * 5 / 20 = 25 g.
    write(p, other.weightBox, [&] { return Div(otherPercentage * ownWeight, ownPercentage); });
    write(p, MainCtl::Total_Weight, [&] { return Div(100 * ownWeight, ownPercentage); });
  } else if (vt > 0) {
    // The volume left over belongs to the other component. With a total of 10 ml, an own volume of
    // 2 ml and an other density of 1.5, the other weight is 8 * 1.5 = 12 g.
    write(p, other.weightBox, [&] { return (vt - ownVolume) * otherDensity; });
    write(p, MainCtl::Total_Weight, [&] { return (vt - ownVolume) * otherDensity + ownWeight; });
  } else {
    // With a single weight and nothing to relate it to, only the volume box has been filled, and
    // calculation() is left out.
    return;
  }
  calculation();
}

// The sum that vol_wei_p3 has just written.
void writeFractionTotalFromBoxes(const QString& p) {
  write(p, MainCtl::txtWeightFractionTotal, [] { return Number(MainCtl::Weight_P_2) + Number(MainCtl::Weight_P_3); });
}

}  // namespace

void WEIGHT_G_M_GotFocus() { enter(MainCtl::WEIGHT_G_M, ".WEIGHT_G_M_GotFocus", true); }
void WEIGHT_G_2_GotFocus() { enter(MainCtl::WEIGHT_G_2, ".WEIGHT_G_2_GotFocus", true); }
void WEIGHT_G_3_GotFocus() { enter(MainCtl::WEIGHT_G_3, ".WEIGHT_G_3_GotFocus", false); }
void Weight_P_M_GotFocus() { enter(MainCtl::Weight_P_M, ".Weight_P_M_GotFocus", true); }
void Weight_P_2_GotFocus() { enter(MainCtl::Weight_P_2, ".Weight_P_2_GotFocus", true); }
void Weight_P_3_GotFocus() { enter(MainCtl::Weight_P_3, ".Weight_P_3_GotFocus", true); }
void txtWeightFractionTotal_GotFocus() { enter(MainCtl::txtWeightFractionTotal, ".txtWeightFractionTotal_GotFocus", true); }

void Weight_P_2_Validate(bool& cancel) {
  (void)cancel;
  Validate_WFR_BOX();
}

void Weight_P_3_Validate(bool& cancel) {
  (void)cancel;
  normalise(MainCtl::Weight_P_3);
}

void WEIGHT_G_M_LostFocus() { leaveWeight(kMedium, kPhase, ".Weight_G_M_LostFocusload"); }
void WEIGHT_G_2_LostFocus() { leaveWeight(kPhase, kMedium, ".Weight_G_2_LostFocus"); }

void Weight_P_M_LostFocus() {
  const QString p = QStringLiteral(".Weight_P_M_LostFocus");
  SampleContentType& s = S();
  // The handler reads no box itself. It relies on the fields as they stand after Parameters(), so
  // this call has to come before the first test.
  Parameters();
  const bool three = threePhase(p);
  if (s.Weight_P_M > 0 && !three) {
    // Two components share 100 %, so a medium of 80 leaves 20 for Weight_P_2. The conversions
    // follow because they need the completed pair.
    write(p, MainCtl::Weight_P_2, [&] { return 100.0 - s.Weight_P_M; });
    wei_vol();
    wei_vol_p();
    return;
  }
  if (!(s.Weight_P_M > 0 && three)) return;
  // Each block tests the fields as the last conversion left them, so several run in turn.
  if (s.Weight_P_3 > 0) {
    write(p, MainCtl::Weight_P_2, [&] { return 100.0 - s.Weight_P_M - s.Weight_P_3; });
    wei_vol_p3();
  }
  if (s.Weight_P_2 > 0) {
    write(p, MainCtl::Weight_P_3, [&] { return 100.0 - s.Weight_P_M - s.Weight_P_2; });
    wei_vol_p3();
  }
  if (s.Volume_P_2 > 0) {
    // The value goes into the field first, since both box writes below take it from there. It
    // solves the definition of the medium's weight percentage for the third volume, with the
    // medium's volume replaced by 100 - f2 - f3.
    store(p, s.Volume_P_3, [&] {
      const double wm = s.Weight_P_M, f2 = s.Volume_P_2, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
      // Example: wm 30, f2 20 and densities 1, 2 and 5 give (70 * 80 * 1 - 20 * 30 * 2) / (100 +
      // 150 - 30) = 4400 / 220 = 20, which leaves 60 for the medium.
      return Div((100 - wm) * (100 - f2) * rm - f2 * wm * r2, 100 * rm + wm * r3 - wm * rm);
    });
    write(p, MainCtl::Volume_P_3, [&] { return s.Volume_P_3; });
    write(p, MainCtl::Volume_P_M, [&] { return 100.0 - s.Volume_P_3 - s.Volume_P_2; });
    vol_wei_p3();
  }
  if (s.Volume_P_3 > 0) {
    store(p, s.Volume_P_2, [&] {
      const double wm = s.Weight_P_M, f3 = s.Volume_P_3, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
      // The same equation with the two dispersed components exchanged. The sample above gives
      // (5600 - 3000) / 130 = 20.
      return Div((100 - wm) * (100 - f3) * rm - f3 * wm * r3, 100 * rm + wm * r2 - wm * rm);
    });
    write(p, MainCtl::Volume_P_2, [&] { return s.Volume_P_2; });
    write(p, MainCtl::Volume_P_M, [&] { return 100.0 - s.Volume_P_3 - s.Volume_P_2; });
    vol_wei_p3();
  }
  if (s.Volume_P_M > 0) {
    store(p, s.Volume_P_3, [&] {
      const double wm = s.Weight_P_M, fm = s.Volume_P_M, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
      // Here the medium is known on both bases, and only the density difference r3 - r2 separates
      // the other two. With equal densities the divisor is zero. For fm 60 the sample gives (4200
      // - 2400) / 90 = 20.
      return Div(fm * rm * (100 - wm) - wm * r2 * (100 - fm), wm * (r3 - r2));
    });
    write(p, MainCtl::Volume_P_3, [&] { return s.Volume_P_3; });
    write(p, MainCtl::Volume_P_2, [&] { return 100.0 - s.Volume_P_3 - s.Volume_P_M; });
    vol_wei_p3();
  }
}

// Leaving Weight_P_2 does no work of its own; Weight_P_2_Validate is the handler of this box that
// acts, through Validate_WFR_BOX.
void Weight_P_2_LostFocus() {}

void Weight_P_3_LostFocus() {
  const QString p = QStringLiteral(".Weight_P_3_LostFocus");
  SampleContentType& s = S();
  Parameters();
  if (!(s.Weight_P_3 > 0 && threePhase(p))) return;
  // Unlike the blocks in Weight_P_M_LostFocus, these branches exclude each other, so the first
  // given partner decides and weight percentages take precedence over volume percentages.
  if (s.Weight_P_2 > 0) {
    write(p, MainCtl::Weight_P_M, [&] { return 100.0 - s.Weight_P_2 - s.Weight_P_3; });
    write(p, MainCtl::txtWeightFractionTotal, [&] { return double(s.Weight_P_2) + s.Weight_P_3; });
    wei_vol_p3();
  } else if (s.Weight_P_M > 0) {
    write(p, MainCtl::Weight_P_2, [&] { return 100.0 - s.Weight_P_M - s.Weight_P_3; });
    write(p, MainCtl::txtWeightFractionTotal, [&] { return 100.0 - s.Weight_P_M; });
    wei_vol_p3();
  } else if (s.Volume_P_2 > 0) {
    store(p, s.Weight_P_2, [&] {
      const double f2 = s.Volume_P_2, w3 = s.Weight_P_3, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
      // b is the mass per 100 volume parts if the third component were replaced by medium. The
      // divisor below raises it to the real mass. With f2 20, w3 50 and densities 1, 2 and 5, b is
      // 120, the correction is 80, and the result is 4000 / 200 = 20.
      const double b = f2 * r2 + (100 - f2) * rm;
      return Div(100 * f2 * r2, b + Div(w3 * (r3 - rm) * b, 100 * r3 - w3 * r3 + w3 * rm));
    });
    write(p, MainCtl::Weight_P_2, [&] { return s.Weight_P_2; });
    write(p, MainCtl::Weight_P_M, [&] { return 100.0 - s.Weight_P_2 - s.Weight_P_3; });
    write(p, MainCtl::txtWeightFractionTotal, [&] { return double(s.Weight_P_2) + s.Weight_P_3; });
    wei_vol_p3();
  } else if (s.Volume_P_3 > 0) {
    store(p, s.Volume_P_2, [&] {
      const double f3 = s.Volume_P_3, w3 = s.Weight_P_3, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
      // The divisor contains r2 - rm, so it vanishes when the second component is as dense as the
      // medium. With f3 20, w3 50 and densities 1, 2 and 5 the result is 1000 / 50 = 20.
      return Div(100 * f3 * r3 - f3 * w3 * r3 - 100 * w3 * rm + f3 * w3 * rm, w3 * (r2 - rm));
    });
    write(p, MainCtl::Volume_P_2, [&] { return s.Volume_P_2; });
    write(p, MainCtl::Volume_P_M, [&] { return 100.0 - s.Volume_P_2 - s.Volume_P_3; });
    vol_wei_p3();
    // This must stay behind vol_wei_p3, because this branch has only worked out volumes and the
    // weight boxes it adds up are filled by that conversion.
    writeFractionTotalFromBoxes(p);
  } else if (s.Volume_P_M > 0) {
    store(p, s.Volume_P_3, [&] {
      const double fm = s.Volume_P_M, w3 = s.Weight_P_3, rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
      // For fm 60, w3 50 and densities 1, 2 and 5 this is (10000 - 3000) / (500 - 150) = 20.
      return Div(100 * w3 * r2 + fm * w3 * (rm - r2), 100 * r3 - w3 * (r3 - r2));
    });
    write(p, MainCtl::Volume_P_3, [&] { return s.Volume_P_3; });
    write(p, MainCtl::Volume_P_2, [&] { return 100.0 - s.Volume_P_3 - s.Volume_P_M; });
    vol_wei_p3();
    writeFractionTotalFromBoxes(p);
  }
}

void txtWeightFractionTotal_LostFocus() {
  const QString p = QStringLiteral("txtWeightFractionTotal_LostFocus");
  SampleContentType& s = S();
  Parameters();
  // The box is read afresh at each use, so the value is not fixed at the start of the handler.
  auto wd = [] { return Number(MainCtl::txtWeightFractionTotal); };
  if (!test(p, [&] { return wd() > 0; })) return;
  const float wm = s.Weight_P_M, w2 = s.Weight_P_2, w3 = s.Weight_P_3;
  // A total alone cannot be split between the two dispersed components, so their volume
  // percentages are blanked instead of showing a split that no longer follows from any entry.
  if (w3 == 0 && w2 == 0 && wm == 0) {
    step(p, [] { SetText(MainCtl::Volume_P_2, QString()); });
    step(p, [] { SetText(MainCtl::Volume_P_3, QString()); });
  } else if (w3 > 0 && w2 == 0 && wm == 0) {
    // One known part fixes the other: a total of 70 with a Weight_P_3 of 50 leaves 20.
    write(p, MainCtl::Weight_P_2, [&] { return wd() - s.Weight_P_3; });
    wei_vol_p3();
  } else if (w2 > 0 && w3 == 0 && wm == 0) {
    write(p, MainCtl::Weight_P_3, [&] { return wd() - s.Weight_P_2; });
    wei_vol_p3();
  }
  // This runs after every branch, and also when none matched, for example with both parts already
  // given. A total of 70 sets the medium to 30, in the field first and from there in the box.
  store(p, s.Weight_P_M, [&] { return 100 - wd(); });
  write(p, MainCtl::Weight_P_M, [&] { return s.Weight_P_M; });
}

}  // namespace sample
