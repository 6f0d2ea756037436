// The dispersed phase's weight percentage and the dispersion's density.
#include "sample/DispersionChecks.h"

#include <QAction>
#include <cmath>

#include "platform/Prompts.h"
#include "sample/ContentSteps.h"
#include "sample/MediumOffer.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleState.h"

namespace sample {

using namespace content;

namespace {

// The text's number, read up to its first "%", in the percentage boxes' own pattern.
QString NormalisedPercentage(QString text) {
  const qsizetype percent = text.indexOf(QLatin1Char('%'));
  if (percent >= 0) text[percent] = QLatin1Char('$');
  return rt::Format(rt::Val(text), "#0.0##");
}

void message(const QString& procedure, const char* text) {
  step(procedure, [&] { prompts::MsgBox(QString::fromUtf8(text), prompts::OKOnly); });
}

// The amounts derived from a typed percentage pass through two-decimal boxes, so the
// percentages read back from them can land beside the typed one (10 as 9.99, its medium
// 87.5 as 87.51). The typed value and its medium stand when the difference is no more than
// that rounding allows; the run takes its weight fraction from the medium.
void KeepTypedWeightPercentage(const QString& procedure, const QString& typedText, double typed) {
  SampleContentType& s = SampleContent;
  const double back = s.Weight_P_2, medium = 100.0 - typed, backMedium = s.Weight_P_M;
  if (typedText.isEmpty() || !(back > 0)) return;
  const bool mediumOff = std::abs(backMedium - medium) > 1e-4 * medium;
  if (back == typed && !mediumOff) return;
  double relative = 0;
  for (double x : {s.Volume_P_M, s.Volume_P_2, s.WEIGHT_G_M, s.WEIGHT_G_2, s.Total_Weight})
    if (x > 0) relative += 0.005 / x;
  if (std::abs(back - typed) > typed * relative + 0.005) return;
  if (std::abs(backMedium - medium) > medium * relative + 0.005) return;
  if (back != typed) step(procedure, [&] { SetText(MainCtl::Weight_P_2, typedText); });
  write(procedure, MainCtl::Weight_P_M, [&] { return 100.0 - typed; });
  read(procedure, MainCtl::Weight_P_2, s.Weight_P_2);
  read(procedure, MainCtl::Weight_P_M, s.Weight_P_M);
}

}  // namespace

void Validate_WFR_BOX() {
  const QString p = QStringLiteral(".Weight_P_2_Validate");
  SampleContentType& s = SampleContent;
  step(p, [] { SetText(MainCtl::Weight_P_2, NormalisedPercentage(Text(MainCtl::Weight_P_2))); });
  Parameters();
  // The cases test the values as they were read; the formulas read the fields as they
  // stand when they run.
  const float wm = s.Weight_P_M, w2 = s.Weight_P_2, w3 = s.Weight_P_3;
  const float fm = s.Volume_P_M, f2 = s.Volume_P_2, f3 = s.Volume_P_3;
  if (w2 > 0) {
    if (test(p, [] { return IsHidden(MainCtl::Weight_P_3); })) {
      QString typedText;
      step(p, [&] { typedText = Text(MainCtl::Weight_P_2); });
      write(p, MainCtl::Weight_P_M, [&] { return 100.0 - s.Weight_P_2; });
      wei_vol();
      wei_vol_p();
      KeepTypedWeightPercentage(p, typedText, w2);
      write(p, MainCtl::txtWeightFractionTotal, [&] { return s.Weight_P_2; });
    } else {
      if (w3 > 0) {
        write(p, MainCtl::Weight_P_M, [&] { return 100.0 - s.Weight_P_2 - s.Weight_P_3; });
        wei_vol_p3();
      } else if (wm > 0) {
        write(p, MainCtl::Weight_P_3, [&] { return 100.0 - s.Weight_P_M - s.Weight_P_2; });
        wei_vol_p3();
      } else if (f2 > 0) {
        store(p, s.Volume_P_3, [&] {
          const double f2 = s.Volume_P_2, w2 = s.Weight_P_2, r2 = s.Density_2, rm = s.Density_M, r3 = s.Density_3;
          return Div(100 * f2 * r2 - f2 * w2 * r2 - 100 * w2 * rm + f2 * w2 * rm, (r3 - rm) * w2);
        });
        write(p, MainCtl::Volume_P_3, [&] { return s.Volume_P_3; });
        write(p, MainCtl::Volume_P_M, [&] { return 100.0 - s.Volume_P_2 - s.Volume_P_3; });
        vol_wei_p3();
      } else if (f3 > 0) {
        store(p, s.Weight_P_3, [&] {
          const double f3 = s.Volume_P_3, w2 = s.Weight_P_2, r2 = s.Density_2, rm = s.Density_M, r3 = s.Density_3;
          const double d3 = f3 * r3 + (100 - f3) * rm;
          return Div(100 * f3 * r3, d3 + Div((r2 - rm) * w2 * d3, 100 * r2 - w2 * r2 + w2 * rm));
        });
        write(p, MainCtl::Weight_P_3, [&] { return s.Weight_P_3; });
        write(p, MainCtl::Weight_P_M, [&] { return 100.0 - s.Weight_P_2 - s.Weight_P_3; });
        wei_vol_p3();
      } else if (fm > 0) {
        store(p, s.Volume_P_2, [&] {
          const double fm = s.Volume_P_M, w2 = s.Weight_P_2, r2 = s.Density_2, rm = s.Density_M, r3 = s.Density_3;
          return Div(100 * w2 * r3 + fm * w2 * (rm - r3), 100 * r2 - (r2 - r3) * w2);
        });
        write(p, MainCtl::Volume_P_2, [&] { return s.Volume_P_2; });
        write(p, MainCtl::Volume_P_3, [&] { return 100.0 - s.Volume_P_2 - s.Volume_P_M; });
        vol_wei_p3();
      }
      write(p, MainCtl::txtWeightFractionTotal, [&] { return double(s.Weight_P_2) + s.Weight_P_3; });
    }
  }
  if (!test(p, [] { return MediumQuestionDue(); })) return;
  OfferMediumMeasurement(".Weight_P_2_Validate");
}

void txtDensityDispersion_Validate(bool& cancel) {
  (void)cancel;  // a typed density never keeps the focus
  const QString p = QStringLiteral(".Validate");
  SampleContentType& s = SampleContent;
  bool singlePhaseOnly = false;
  step(p, [&] { singlePhaseOnly = MenuItem(MainMenu::mnuVExtraDispersedPhase)->isChecked(); });
  if (singlePhaseOnly) {
    message(p, "density of the dispersion can be input parameter only for single dispersed phase system");
    step(p, [] { SetText(MainCtl::txtDensityDispersion, QString()); });
    step(p, [] { SetText(MainCtl::Weight_P_2, QString()); });
    // The emptied box would only raise a second, misleading range message.
    return;
  }
  bool frameEnabled = true;
  step(p, [&] { frameEnabled = IsEnabled(MainCtl::fraSampleComposition); });
  if (!frameEnabled) return;
  // The focus is still in the box while its Validate runs; asking to keep it there changes
  // nothing, so the request is left out.
  float rho = 0;
  read(p, MainCtl::txtDensityDispersion, rho);
  read(p, MainCtl::Density_M, s.Density_M);
  read(p, MainCtl::Density_2, s.Density_2);
  read(p, MainCtl::Weight_P_2, s.Weight_P_2);
  auto outside = [](float v) { return v < 0.3f || v > 20.0f; };
  if (outside(rho)) return message(p, "density of dispersion must be in between 0.3 to 20 g/cm.cu");
  if (outside(s.Density_2)) {
    message(p, "density of dispersed phase must be in between 0.3 to 20 g/cm.cu");
    step(p, [&] { SetText(MainCtl::Density_2, rt::StrSng(s.MaterialDensity_2)); });
    return;
  }
  if (outside(s.Density_M)) return message(p, "density of dispersion medium must be in in between 0.3 to 20 g/cm.cu");

  const double rm = s.Density_M, r2 = s.Density_2, w2 = s.Weight_P_2;
  bool particleDensity = false;
  step(p, [&] {
    particleDensity = w2 > 0.1 && w2 < 90 && IsHidden(MainCtl::Weight_P_3) && !MenuItem(MainMenu::mnuTContent)->isChecked();
  });
  if (particleDensity) {
    float r2Derived = 0;
    step(p, [&] { r2Derived = Sng(Div(rho * rm * (w2 / 100), rm - rho * (1 - w2 / 100))); });
    if (r2Derived < 0.5f) return message(p, "there is a conflict between introduced values of densities and weight fraction");
    step(p, [&] { SetText(MainCtl::Density_2, rt::Format(r2Derived, "###.##")); });
    message(p, "You can save calculated density of particles using Define Material form");
    return;
  }
  store(p, s.Weight_P_2, [&] { return Div(100 * r2 * (1 - Div(rm, rho)), r2 - rm); });
  if (s.Weight_P_2 > 0.1 && s.Weight_P_2 < 90) {
    step(p, [&] { SetText(MainCtl::Weight_P_2, rt::Format(s.Weight_P_2, "###.##")); });
    step(p, [] { SetWindowTextColour(MainCtl::Weight_P_2); });
    step(p, [] { SetRedText(MainCtl::txtDensityDispersion); });
    Validate_WFR_BOX();
  } else {
    message(p, "weight fraction of dispersed phase must be >0.1% and < 90%");
    step(p, [] { SetText(MainCtl::txtDensityDispersion, QString()); });
    step(p, [] { SetText(MainCtl::Weight_P_2, QString()); });
  }
}

}  // namespace sample
