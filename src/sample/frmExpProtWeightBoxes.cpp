// The weight-basis content boxes: the weights in g, the weight percentages and the total
// dispersed weight percentage.
#include "platform/Prompts.h"
#include "sample/ContentBoxes.h"
#include "sample/ContentFormulas.h"
#include "sample/ContentSteps.h"
#include "sample/DispersionChecks.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleState.h"

namespace sample {

using namespace content;

namespace {

SampleContentType& S() { return SampleContent; }

// Red while the box is edited; a box that already holds a value asks before it is erased.
void enter(MainCtl box, const char* procedure, bool red) {
  const QString p = QString::fromUtf8(procedure);
  if (red) step(p, [&] { SetRedText(box); });
  if (test(p, [&] { return Number(box) > 0 && !DerivedFromTyped(box); })) clean();
}

// The number up to the first "%", in the pattern "#0.0##".
void normalise(MainCtl box) {
  QString text = Text(box);
  const qsizetype percent = text.indexOf(QLatin1Char('%'));
  if (percent >= 0) text[percent] = QLatin1Char('$');
  SetText(box, rt::Format(rt::Val(text), "#0.0##"));
}

bool threePhase(const QString& p) { return !test(p, [] { return IsHidden(MainCtl::Weight_P_3); }); }

// Leaving a weight in g: its volume, then the other weight and the total from the first
// amount that is given.
void leaveWeight(const formulas::Phase& own, const formulas::Phase& other, const char* procedure) {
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
  if (!(s.*own.weight > 0)) return;
  write(p, own.volumeBox, [&] { return formulas::VolumeOf(s, own); });
  read(p, own.volumeBox, s.*own.volume);
  if (writeDerived(p, formulas::FromPhaseWeight(s, own, other))) calculation();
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
  leaveWeight(formulas::kMediumPhase, formulas::kDispersedPhase, ".Weight_G_M_LostFocusload");
}
void WEIGHT_G_2_LostFocus() { leaveWeight(formulas::kDispersedPhase, formulas::kMediumPhase, ".Weight_G_2_LostFocus"); }

void Weight_P_M_LostFocus() {
  const QString p = QStringLiteral(".Weight_P_M_LostFocus");
  SampleContentType& s = S();
  Parameters();
  const bool three = threePhase(p);
  if (s.Weight_P_M > 0 && !three) {
    write(p, MainCtl::Weight_P_2, [&] { return formulas::Remainder(s.Weight_P_M); });
    wei_vol();
    wei_vol_p();
    return;
  }
  if (!(s.Weight_P_M > 0 && three)) return;
  // Each block tests the fields as the last conversion left them, so several run in turn.
  if (s.Weight_P_3 > 0) {
    write(p, MainCtl::Weight_P_2, [&] { return formulas::Remainder(s.Weight_P_M, s.Weight_P_3); });
    wei_vol_p3();
  }
  if (s.Weight_P_2 > 0) {
    write(p, MainCtl::Weight_P_3, [&] { return formulas::Remainder(s.Weight_P_M, s.Weight_P_2); });
    wei_vol_p3();
  }
  if (s.Volume_P_2 > 0) {
    store(p, s.Volume_P_3, [&] { return formulas::Volume3FromVolume2WeightM(s); });
    write(p, MainCtl::Volume_P_3, [&] { return s.Volume_P_3; });
    write(p, MainCtl::Volume_P_M, [&] { return formulas::Remainder(s.Volume_P_3, s.Volume_P_2); });
    vol_wei_p3();
  }
  if (s.Volume_P_3 > 0) {
    store(p, s.Volume_P_2, [&] { return formulas::Volume2FromVolume3WeightM(s); });
    write(p, MainCtl::Volume_P_2, [&] { return s.Volume_P_2; });
    write(p, MainCtl::Volume_P_M, [&] { return formulas::Remainder(s.Volume_P_3, s.Volume_P_2); });
    vol_wei_p3();
  }
  if (s.Volume_P_M > 0) {
    store(p, s.Volume_P_3, [&] { return formulas::Volume3FromVolumeMWeightM(s); });
    write(p, MainCtl::Volume_P_3, [&] { return s.Volume_P_3; });
    write(p, MainCtl::Volume_P_2, [&] { return formulas::Remainder(s.Volume_P_3, s.Volume_P_M); });
    vol_wei_p3();
  }
}

void Weight_P_2_LostFocus() {}

void Weight_P_3_LostFocus() {
  const QString p = QStringLiteral(".Weight_P_3_LostFocus");
  SampleContentType& s = S();
  Parameters();
  if (!(s.Weight_P_3 > 0 && threePhase(p))) return;
  if (s.Weight_P_2 > 0) {
    write(p, MainCtl::Weight_P_M, [&] { return formulas::Remainder(s.Weight_P_2, s.Weight_P_3); });
    write(p, MainCtl::txtWeightFractionTotal, [&] { return double(s.Weight_P_2) + s.Weight_P_3; });
    wei_vol_p3();
  } else if (s.Weight_P_M > 0) {
    write(p, MainCtl::Weight_P_2, [&] { return formulas::Remainder(s.Weight_P_M, s.Weight_P_3); });
    write(p, MainCtl::txtWeightFractionTotal, [&] { return formulas::Remainder(s.Weight_P_M); });
    wei_vol_p3();
  } else if (s.Volume_P_2 > 0) {
    store(p, s.Weight_P_2, [&] { return formulas::Weight2FromVolume2Weight3(s); });
    write(p, MainCtl::Weight_P_2, [&] { return s.Weight_P_2; });
    write(p, MainCtl::Weight_P_M, [&] { return formulas::Remainder(s.Weight_P_2, s.Weight_P_3); });
    write(p, MainCtl::txtWeightFractionTotal, [&] { return double(s.Weight_P_2) + s.Weight_P_3; });
    wei_vol_p3();
  } else if (s.Volume_P_3 > 0) {
    store(p, s.Volume_P_2, [&] { return formulas::Volume2FromVolume3Weight3(s); });
    write(p, MainCtl::Volume_P_2, [&] { return s.Volume_P_2; });
    write(p, MainCtl::Volume_P_M, [&] { return formulas::Remainder(s.Volume_P_2, s.Volume_P_3); });
    vol_wei_p3();
    writeFractionTotalFromBoxes(p);
  } else if (s.Volume_P_M > 0) {
    store(p, s.Volume_P_3, [&] { return formulas::Volume3FromVolumeMWeight3(s); });
    write(p, MainCtl::Volume_P_3, [&] { return s.Volume_P_3; });
    write(p, MainCtl::Volume_P_2, [&] { return formulas::Remainder(s.Volume_P_3, s.Volume_P_M); });
    vol_wei_p3();
    writeFractionTotalFromBoxes(p);
  }
}

void txtWeightFractionTotal_LostFocus() {
  const QString p = QStringLiteral("txtWeightFractionTotal_LostFocus");
  SampleContentType& s = S();
  Parameters();
  auto wd = [] { return Number(MainCtl::txtWeightFractionTotal); };
  if (!test(p, [&] { return wd() > 0; })) return;
  const float wm = s.Weight_P_M, w2 = s.Weight_P_2, w3 = s.Weight_P_3;
  if (w3 == 0 && w2 == 0 && wm == 0) {
    step(p, [] { SetText(MainCtl::Volume_P_2, QString()); });
    step(p, [] { SetText(MainCtl::Volume_P_3, QString()); });
  } else if (w3 > 0 && w2 == 0 && wm == 0) {
    write(p, MainCtl::Weight_P_2, [&] { return wd() - s.Weight_P_3; });
    wei_vol_p3();
  } else if (w2 > 0 && w3 == 0 && wm == 0) {
    write(p, MainCtl::Weight_P_3, [&] { return wd() - s.Weight_P_2; });
    wei_vol_p3();
  }
  store(p, s.Weight_P_M, [&] { return formulas::Remainder(wd()); });
  write(p, MainCtl::Weight_P_M, [&] { return s.Weight_P_M; });
}

}  // namespace sample
