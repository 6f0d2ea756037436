// The weight-basis content boxes: the weights in g, the weight percentages and the total
// dispersed weight percentage.
#include "platform/Prompts.h"
#include "sample/ContentBoxes.h"
#include "sample/ContentChecks.h"
#include "sample/ContentFormulas.h"
#include "sample/ContentSteps.h"
#include "sample/DispersionChecks.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleState.h"

namespace sample {

using namespace content;

namespace {

// Red while the box is edited; a box that already holds a value asks before it is erased.
void enter(MainCtl box, const char* procedure, bool red) {
  const QString p = QString::fromUtf8(procedure);
  if (red) step(p, [&] { SetRedText(box); });
  // The red colour is set before this test and does not depend on it. A box whose value counts as
  // derived from typed entries can be edited without clean().
  if (test(p, [&] { return Number(box) > 0 && !DerivedFromTyped(box); })) clean();
}

// The number up to the first "%", in the pattern "#0.0##".
void normalise(MainCtl box) {
  QString text = Text(box);
  const qsizetype percent = text.indexOf(QLatin1Char('%'));
  // Text without a percent sign is passed on unchanged, so a plain "7" simply comes back as "7.0".
  if (percent >= 0) text[percent] = QLatin1Char('$');
  SetText(box, rt::Format(rt::Val(text), "#0.0##"));
}

bool threePhase(const QString& p) { return !test(p, [] { return IsHidden(MainCtl::Weight_P_3); }); }

// Leaving a weight in g: its volume, then the other weight and the total from the first
// amount that is given.
void leaveWeight(const formulas::Phase& own, const formulas::Phase& other, const char* procedure) {
  const QString p = QString::fromUtf8(procedure);
  SampleContentType& s = S();
  // Every amount is refreshed from its box, not just the one being left, because FromPhaseWeight
  // is given the whole sample and would otherwise work from old fields.
  read(p, MainCtl::WEIGHT_G_M, s.WEIGHT_G_M);
  read(p, MainCtl::WEIGHT_G_2, s.WEIGHT_G_2);
  read(p, MainCtl::WEIGHT_G_3, s.WEIGHT_G_3);
  read(p, MainCtl::Weight_P_M, s.Weight_P_M);
  read(p, MainCtl::Weight_P_2, s.Weight_P_2);
  read(p, MainCtl::Density_M, s.Density_M);
  read(p, MainCtl::Density_2, s.Density_2);
  read(p, MainCtl::Total_Weight, s.Total_Weight);
  read(p, MainCtl::Total_Volume, s.Total_Volume);
  // Nothing is derived from a weight that is zero or below, so an emptied amount does not
  // overwrite the other boxes.
  if (!(s.*own.weight > 0)) return;
  write(p, own.volumeBox, [&] { return formulas::VolumeOf(s, own); });
  // The field has to follow the box before FromPhaseWeight runs, since that call gets its volume
  // through s and not as an argument.
  read(p, own.volumeBox, s.*own.volume);
  // calculation() comes last and only if some amount was derived and written.
  if (writeDerived(p, formulas::FromPhaseWeight(s, own, other))) calculation();
}

// The sum that vol_wei_p3 has just written.
void writeFractionTotalFromBoxes(const QString& p) {
  // Adds the boxes, not the fields, so it is right only after a conversion has filled them.
  // Weight_P_3_LostFocus therefore places it behind vol_wei_p3 in its rows.
  write(p, MainCtl::txtWeightFractionTotal, [] { return Number(MainCtl::Weight_P_2) + Number(MainCtl::Weight_P_3); });
}

// The dispersed total from the two fields as the row left them.
void writeFractionTotal(const QString& p) {
  // Adds the fields, so it can run before the conversion. Widening the first term makes the sum a
  // double.
  write(p, MainCtl::txtWeightFractionTotal, [] { return double(S().Weight_P_2) + S().Weight_P_3; });
}

std::function<void(const QString&)> Then(std::function<void(const QString&)> first,
                                         std::function<void(const QString&)> second) {
  // Both actions are moved into the returned function, which owns them, so a row may keep it after
  // the arguments are gone. They run strictly in order with the same procedure name; the second
  // may rely on what the first has set.
  return [first = std::move(first), second = std::move(second)](const QString& p) {
    first(p);
    second(p);
  };
}

}  // namespace

void WEIGHT_G_M_GotFocus() { enter(MainCtl::WEIGHT_G_M, ".WEIGHT_G_M_GotFocus", true); }
void WEIGHT_G_2_GotFocus() { enter(MainCtl::WEIGHT_G_2, ".WEIGHT_G_2_GotFocus", true); }
void WEIGHT_G_3_GotFocus() { enter(MainCtl::WEIGHT_G_3, ".WEIGHT_G_3_GotFocus", false); }
void Weight_P_M_GotFocus() { enter(MainCtl::Weight_P_M, ".Weight_P_M_GotFocus", true); }
void Weight_P_2_GotFocus() { enter(MainCtl::Weight_P_2, ".Weight_P_2_GotFocus", true); }
void Weight_P_3_GotFocus() { enter(MainCtl::Weight_P_3, ".Weight_P_3_GotFocus", true); }
void txtWeightFractionTotal_GotFocus() {
  enter(MainCtl::txtWeightFractionTotal, ".txtWeightFractionTotal_GotFocus", true);
}

void Weight_P_2_Validate(bool& cancel) {
  (void)cancel;
  Validate_WFR_BOX();
}

void Weight_P_3_Validate(bool& cancel) {
  (void)cancel;
  normalise(MainCtl::Weight_P_3);
}

void WEIGHT_G_M_LostFocus() {
  // The first argument is the phase whose weight was just left, the second the one to be derived.
  // Swapping them would test and convert the wrong weight.
  leaveWeight(formulas::kMediumPhase, formulas::kDispersedPhase, ".Weight_G_M_LostFocusload");
}
void WEIGHT_G_2_LostFocus() { leaveWeight(formulas::kDispersedPhase, formulas::kMediumPhase, ".Weight_G_2_LostFocus"); }

void Weight_P_M_LostFocus() {
  const QString p = QStringLiteral(".Weight_P_M_LostFocus");
  SampleContentType& s = S();
  Parameters();
  const bool three = threePhase(p);
  if (s.Weight_P_M > 0 && !three) {
    // With two components, 85 for the medium leaves 15 for Weight_P_2. The box is filled before
    // the conversions, and the return skips the rows meant for three components.
    write(p, MainCtl::Weight_P_2, [&] { return formulas::Remainder(s.Weight_P_M); });
    wei_vol();
    wei_vol_p();
    return;
  }
  if (!(s.Weight_P_M > 0 && three)) return;
  // Each row tests the fields as the last conversion left them, so several run in turn.
  runChecks(p, {{w3, Rest(MainCtl::Weight_P_2, wm, w3), &wei_vol_p3},
                {w2, Rest(MainCtl::Weight_P_3, wm, w2), &wei_vol_p3},
                {f2, Solve(MainCtl::Volume_P_3, f3, &formulas::Volume3FromVolume2WeightM, MainCtl::Volume_P_M, f3, f2),
                 &vol_wei_p3},
                {f3, Solve(MainCtl::Volume_P_2, f2, &formulas::Volume2FromVolume3WeightM, MainCtl::Volume_P_M, f3, f2),
                 &vol_wei_p3},
                {fm, Solve(MainCtl::Volume_P_3, f3, &formulas::Volume3FromVolumeMWeightM, MainCtl::Volume_P_2, f3, fm),
                 &vol_wei_p3}});
}

void Weight_P_2_LostFocus() {}

void Weight_P_3_LostFocus() {
  const QString p = QStringLiteral(".Weight_P_3_LostFocus");
  SampleContentType& s = S();
  Parameters();
  if (!(s.Weight_P_3 > 0 && threePhase(p))) return;
  // Only the first row whose field is given runs.
  const auto totalOfMedium = [](const QString& q) {
    // Takes the total from the medium, which is given in this row, so 30 yields 70 without needing
    // the newly derived Weight_P_2.
    write(q, MainCtl::txtWeightFractionTotal, [] { return formulas::Remainder(S().Weight_P_M); });
  };
  // The closing true selects the single-row behaviour, which makes the row order a priority:
  // weights first, then volumes. Rows that complete the weights write the total ahead of the
  // conversion through Then; the last two solve for volumes, so their total waits in the fourth
  // place until vol_wei_p3 is done.
  runChecks(p,
            {{w2, Then(Rest(MainCtl::Weight_P_M, w2, w3), writeFractionTotal), &wei_vol_p3},
             {wm, Then(Rest(MainCtl::Weight_P_2, wm, w3), totalOfMedium), &wei_vol_p3},
             {f2,
              Then(Solve(MainCtl::Weight_P_2, w2, &formulas::Weight2FromVolume2Weight3, MainCtl::Weight_P_M, w2, w3),
                   writeFractionTotal),
              &wei_vol_p3},
             {f3, Solve(MainCtl::Volume_P_2, f2, &formulas::Volume2FromVolume3Weight3, MainCtl::Volume_P_M, f2, f3),
              &vol_wei_p3, writeFractionTotalFromBoxes},
             {fm, Solve(MainCtl::Volume_P_3, f3, &formulas::Volume3FromVolumeMWeight3, MainCtl::Volume_P_2, f3, fm),
              &vol_wei_p3, writeFractionTotalFromBoxes}},
            true);
}

void txtWeightFractionTotal_LostFocus() {
  const QString p = QStringLiteral("txtWeightFractionTotal_LostFocus");
  SampleContentType& s = S();
  Parameters();
  auto wd = [] { return Number(MainCtl::txtWeightFractionTotal); };
  // A total that is not above zero leaves all percentages untouched, including the medium.
  if (!test(p, [&] { return wd() > 0; })) return;
  const float wm = s.Weight_P_M, w2 = s.Weight_P_2, w3 = s.Weight_P_3;
  // The three conditions cover no known percentage or exactly one known dispersed part. Any other
  // combination skips the split and goes straight to the medium below.
  if (w3 == 0 && w2 == 0 && wm == 0) {
    step(p, [] { SetText(MainCtl::Volume_P_2, QString()); });
    step(p, [] { SetText(MainCtl::Volume_P_3, QString()); });
  } else if (w3 > 0 && w2 == 0 && wm == 0) {
    // Subtracting the known part gives the missing one: 40 in total with 25 for Weight_P_3 leaves
    // 15.
    write(p, MainCtl::Weight_P_2, [&] { return wd() - s.Weight_P_3; });
    wei_vol_p3();
  } else if (w2 > 0 && w3 == 0 && wm == 0) {
    write(p, MainCtl::Weight_P_3, [&] { return wd() - s.Weight_P_2; });
    wei_vol_p3();
  }
  // The medium is reset from the total whichever branch ran, so a total of 40 gives 60. The box is
  // then written from the field, which keeps the two in step.
  store(p, s.Weight_P_M, [&] { return formulas::Remainder(wd()); });
  write(p, MainCtl::Weight_P_M, [&] { return s.Weight_P_M; });
}

}  // namespace sample
