// The totals and the volume-basis content boxes.
#include "platform/Prompts.h"
#include "sample/ContentBoxes.h"
#include "sample/ContentChecks.h"
#include "sample/ContentFormulas.h"
#include "sample/ContentSteps.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleState.h"

namespace sample {

using namespace content;

namespace {

const char* const kPycnometerMessage =
    "If you want to calculate density of particles using pyncnometer principle you must specify weight fraction "
    "first, then fill boxes with total volume and weight. If you want to calculate weight fraction for a given "
    "particles density leave weight fraction box empty. In order to return to the original value of the particles "
    "density select particles material again.";

// Puts the leading dot in front of the handler name, so "Volume_P_M_GotFocus" is passed on as
// ".Volume_P_M_GotFocus".
QString procedureOf(const char* handler) { return QLatin1Char('.') + QString::fromUtf8(handler); }

// red and guard are independent: the two totals are coloured but can be edited without clean(),
// while VOLUME_M_3 is guarded but not coloured.
void enter(MainCtl box, const char* handler, bool red, bool guard) {
  const QString p = procedureOf(handler);
  if (red) step(p, [&] { SetRedText(box); });
  // A value above zero leads to clean() only if DerivedFromTyped(box) is false. With guard off,
  // the box is not even read.
  if (guard && test(p, [&] { return Number(box) > 0 && !DerivedFromTyped(box); })) clean();
}

void readAll(const QString& p, std::initializer_list<std::pair<MainCtl, Field>> boxes) {
  // Boxes are read in the order of the list, each into the field paired with it, so a wrong
  // pairing in a caller's list would silently fill the wrong field.
  for (const auto& [box, field] : boxes) read(p, box, SampleContent.*field);
}

// Given all three, the totals derive the particle density; the message follows whatever
// pyncnometer made of the sample.
bool pycnometerCase(const QString& p) {
  const SampleContentType& s = SampleContent;
  // All three amounts must be above zero. The fields are tested, not the boxes, so callers have to
  // run readAll first.
  if (!(s.Total_Weight > 0 && s.Total_Volume > 0 && s.Weight_P_2 > 0)) return false;
  pyncnometer();
  step(p, [] { prompts::MsgBox(kPycnometerMessage, prompts::OKOnly); });
  // True tells the caller that the entry has been dealt with, and it then leaves without deriving
  // anything from the totals.
  return true;
}

// A volume in ml becomes its weight, and the weight box's leave handler goes on from there.
void leaveVolume(const char* handler, const formulas::Phase& phase, MainCtl densityLabel, void (*weightLeave)()) {
  const QString p = procedureOf(handler);
  SampleContentType& s = SampleContent;
  // Volume and density are both refreshed before the weight is worked out, because WeightOf takes
  // them from the sample and not from the boxes.
  read(p, phase.volumeBox, s.*phase.volume);
  read(p, densityLabel, s.*phase.density);
  write(p, phase.weightBox, [&] { return formulas::WeightOf(s, phase); });
  // The weight box must be filled before this call, since the weight handler starts by reading it
  // again. That handler also writes the volume box anew from the weight, and it returns early if
  // the weight is not above zero.
  weightLeave();
}

bool threePhase(const QString& p) { return !test(p, [] { return IsHidden(MainCtl::Weight_P_3); }); }

}  // namespace

void Total_Volume_GotFocus() { enter(MainCtl::Total_Volume, "Total_Volume_GotFocus", true, false); }
void Total_Weight_GotFocus() { enter(MainCtl::Total_Weight, "Total_Weight_GotFocus", true, false); }
void VOLUME_M_M_GotFocus() { enter(MainCtl::VOLUME_M_M, "VOLUME_M_M_GotFocus", true, true); }
void VOLUME_M_2_GotFocus() { enter(MainCtl::VOLUME_M_2, "VOLUME_M_2_GotFocus", true, true); }
void VOLUME_M_3_GotFocus() { enter(MainCtl::VOLUME_M_3, "VOLUME_M_3_GotFocus", false, true); }
void Volume_P_M_GotFocus() { enter(MainCtl::Volume_P_M, "Volume_P_M_GotFocus", true, true); }
void Volume_P_2_GotFocus() { enter(MainCtl::Volume_P_2, "Volume_P_2_GotFocus", true, true); }
void Volume_P_3_GotFocus() { enter(MainCtl::Volume_P_3, "Volume_P_3_GotFocus", true, true); }

void Total_Volume_LostFocus() {
  const QString p = procedureOf("Total_Volume_LostFocus");
  SampleContentType& s = S();
  using T = SampleContentType;
  // Volume percentages are read here too, which Total_Weight_LostFocus does not do. Any further
  // field that the formulas should take into account has to be added to this list, or they would
  // work with a stale value.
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
  // A total that is not above zero ends the handler after the fields are refreshed, with no box
  // written.
  if (!(s.Total_Volume > 0)) return;
  // This check has to come before the derivation: with weight, volume and Weight_P_2 all given,
  // the sample goes to pyncnometer() and the typed totals are not used to derive other amounts.
  if (pycnometerCase(p)) return;
  // The formulas use the values just read; calculation reads the boxes itself.
  if (writeDerived(p, formulas::FromTotalVolume(s))) calculation();
}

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
  // writeDerived reports whether there was something to write; without a result, calculation() is
  // skipped and the remaining boxes stay as they are.
  if (writeDerived(p, formulas::FromTotalWeight(s))) calculation();
}

void VOLUME_M_M_LostFocus() {
  // The medium's density comes from its own control, and the work continues in
  // WEIGHT_G_M_LostFocus, so a change to that handler also changes what leaving this volume box
  // does.
  leaveVolume("VOLUME_M_M_LostFocus", formulas::kMediumPhase, MainCtl::Density_M, &WEIGHT_G_M_LostFocus);
}

void VOLUME_M_2_LostFocus() {
  leaveVolume("VOLUME_M_2_LostFocus", formulas::kDispersedPhase, MainCtl::Density_2, &WEIGHT_G_2_LostFocus);
}

void Volume_P_2_LostFocus() {
  const QString p = procedureOf("Volume_P_2_LostFocus");
  Parameters();
  // Reached only after Parameters(), so the test sees the field as that call left it.
  if (!(S().Volume_P_2 > 0)) return;
  if (!threePhase(p)) {
    // With two components the medium takes the rest of 100 %, so 25 leaves 75. vol_wei and
    // wei_vol_p follow in this order, and the return keeps the three-component rows from running.
    write(p, MainCtl::Volume_P_M, [] { return formulas::Remainder(S().Volume_P_2); });
    vol_wei();
    wei_vol_p();
    return;
  }
  // Each row holds a condition field, the step that completes a set of percentages and the
  // conversion to the other basis. The conversion must match the set: the row using
  // Weight2FromVolume2Weight3 completes the weights and needs wei_vol_p3, while the others
  // complete the volumes and need vol_wei_p3.
  runChecks(p, {{f3, Rest(MainCtl::Volume_P_M, f2, f3), &vol_wei_p3},
                {fm, Rest(MainCtl::Volume_P_3, fm, f2), &vol_wei_p3},
                {w3, Derive(MainCtl::Weight_P_2, w2, &formulas::Weight2FromVolume2Weight3, MainCtl::Weight_P_M, w2, w3),
                 &wei_vol_p3},
                {w2, Derive(MainCtl::Volume_P_3, f3, &formulas::Volume3FromVolume2Weight2, MainCtl::Volume_P_M, f2, f3),
                 &vol_wei_p3},
                {wm, Derive(MainCtl::Volume_P_3, f3, &formulas::Volume3FromVolume2WeightM, MainCtl::Volume_P_M, f3, f2),
                 &vol_wei_p3}});
}

void Volume_P_3_LostFocus() {
  const QString p = procedureOf("Volume_P_3_LostFocus");
  Parameters();
  // There is no two-component path here, unlike in the other two volume percentage handlers. The
  // box state is looked up only when the volume is above zero.
  if (!(S().Volume_P_3 > 0 && threePhase(p))) return;
  // Only the row with Weight3FromVolume3Weight2 ends in a full set of weight percentages, so it
  // alone goes through wei_vol_p3.
  runChecks(p, {{f2, Rest(MainCtl::Volume_P_M, f2, f3), &vol_wei_p3},
                {fm, Rest(MainCtl::Volume_P_2, fm, f3), &vol_wei_p3},
                {w3, Derive(MainCtl::Volume_P_2, f2, &formulas::Volume2FromVolume3Weight3, MainCtl::Volume_P_M, f2, f3),
                 &vol_wei_p3},
                {w2, Derive(MainCtl::Weight_P_3, w3, &formulas::Weight3FromVolume3Weight2, MainCtl::Weight_P_M, w2, w3),
                 &wei_vol_p3},
                {wm, Derive(MainCtl::Volume_P_2, f2, &formulas::Volume2FromVolume3WeightM, MainCtl::Volume_P_M, f3, f2),
                 &vol_wei_p3}});
}

void Volume_P_M_LostFocus() {
  const QString p = procedureOf("Volume_P_M_LostFocus");
  Parameters();
  if (!(S().Volume_P_M > 0)) return;
  if (!threePhase(p)) {
    // The mirror of the two-component path in Volume_P_2_LostFocus: a medium of 90 leaves 10 for
    // Volume_P_2, and the same two conversions follow.
    write(p, MainCtl::Volume_P_2, [] { return formulas::Remainder(S().Volume_P_M); });
    vol_wei();
    wei_vol_p();
    return;
  }
  // Every row here ends with all three volume percentages known, so vol_wei_p3 is the conversion
  // throughout. A row that solved for a weight percentage instead would need wei_vol_p3.
  runChecks(p, {{f3, Rest(MainCtl::Volume_P_2, fm, f3), &vol_wei_p3},
                {f2, Rest(MainCtl::Volume_P_3, fm, f2), &vol_wei_p3},
                {w3, Derive(MainCtl::Volume_P_3, f3, &formulas::Volume3FromVolumeMWeight3, MainCtl::Volume_P_2, fm, f3),
                 &vol_wei_p3},
                {w2, Derive(MainCtl::Volume_P_2, f2, &formulas::Volume2FromVolumeMWeight2, MainCtl::Volume_P_3, f2, fm),
                 &vol_wei_p3},
                {wm, Derive(MainCtl::Volume_P_3, f3, &formulas::Volume3FromVolumeMWeightM, MainCtl::Volume_P_2, f3, fm),
                 &vol_wei_p3}});
}

}  // namespace sample
