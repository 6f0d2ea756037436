/*
 * Converts the sample's composition between grams, millilitres, weight percent and volume percent,
 * and derives the mixture's density and sound speed from it. The boxes are the working store: a
 * procedure reads them into the shared SampleContent, has the formulas evaluated on those fields
 * and writes the results back to boxes, so a later stage must read again what an earlier one
 * wrote. Work is cut into steps that report their own failure and let the next one run, which is
 * why locals start with a usable default. calculate_content checks the composition and ends in
 * wood_speed, which relies on the fields read before it.
 */
#include <QLineEdit>
// The content calculator and the mixture's density and sound speed.
#include <QComboBox>
#include <QPushButton>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "sample/BoxInput.h"
#include "sample/ContentFormulas.h"
#include "sample/ContentSteps.h"
#include "sample/SampleControls.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleNumbers.h"
#include "sample/SampleState.h"

namespace sample {

namespace {

const char* const kPositive = "All intensive parameters must be positive";
const char* const kTitle = "Sample definition";
constexpr MainCtl kCalculate = MainCtl::cmdCalculateSampleContent;

using content::read;
using content::step;
using content::write;

void readDensities(const QString& procedure) {
  SampleContentType& s = SampleContent;
  read(procedure, MainCtl::Density_M, s.Density_M);
  read(procedure, MainCtl::Density_2, s.Density_2);
  read(procedure, MainCtl::Density_3, s.Density_3);
}

// The boxes the content procedures empty, in their order; the clean-up also empties the
// dispersed system's total.
constexpr MainCtl kContentBoxes[] = {MainCtl::WEIGHT_G_M, MainCtl::Weight_P_M, MainCtl::WEIGHT_G_2,
                                     MainCtl::Weight_P_2, MainCtl::Weight_P_3, MainCtl::Total_Weight,
                                     MainCtl::VOLUME_M_M, MainCtl::Volume_P_M, MainCtl::VOLUME_M_2,
                                     MainCtl::Volume_P_2, MainCtl::Volume_P_3, MainCtl::Total_Volume};

// Empties boxes only and assigns nothing in SampleContent, so the fields need a new read before
// they match. WEIGHT_G_3 and VOLUME_M_3 are not in the list and keep their text. Each box is its
// own step, so one that fails does not stop the others from being emptied.
void emptyContent(const QString& procedure, bool withFractionTotal) {
  for (MainCtl box : kContentBoxes) step(procedure, [&] { SetText(box, QString()); });
  step(procedure, [&] { SetText(MainCtl::txtDensityDispersion, QString()); });
  if (withFractionTotal) step(procedure, [&] { SetText(MainCtl::txtWeightFractionTotal, QString()); });
  for (MainCtl box : kContentBoxes) step(procedure, [&] { SetWindowTextColour(box); });
  if (withFractionTotal) step(procedure, [&] { SetWindowTextColour(MainCtl::txtWeightFractionTotal); });
  // The dispersed phase's density goes back to the material's value, which drops a density that
  // pyncnometer wrote into the box.
  step(procedure, [&] { SetText(MainCtl::Density_2, rt::StrSng(SampleContent.MaterialDensity_2)); });
}

// The match is exact, leading space included: " none" means no phase, while "none" without the
// space counts as a phase name.
bool noPhase(const QString& text) { return text.isEmpty() || text == QLatin1String(" none"); }

}  // namespace

// Copies the boxes into SampleContent without deriving anything. Formulas see only the fields, so
// this has to run after the last change to a box and before a formula is evaluated.
void Parameters() {
  SampleContentType& s = SampleContent;
  const QString p = "Parameters";
  read(p, MainCtl::WEIGHT_G_M, s.WEIGHT_G_M);
  read(p, MainCtl::WEIGHT_G_2, s.WEIGHT_G_2);
  read(p, MainCtl::WEIGHT_G_3, s.WEIGHT_G_3);
  read(p, MainCtl::Weight_P_M, s.Weight_P_M);
  read(p, MainCtl::Weight_P_2, s.Weight_P_2);
  read(p, MainCtl::Weight_P_3, s.Weight_P_3);
  read(p, MainCtl::VOLUME_M_M, s.VOLUME_M_M);
  read(p, MainCtl::VOLUME_M_2, s.VOLUME_M_2);
  read(p, MainCtl::VOLUME_M_3, s.VOLUME_M_3);
  read(p, MainCtl::Volume_P_M, s.Volume_P_M);
  read(p, MainCtl::Volume_P_2, s.Volume_P_2);
  read(p, MainCtl::Volume_P_3, s.Volume_P_3);
  readDensities(p);
  read(p, MainCtl::Total_Weight, s.Total_Weight);
  read(p, MainCtl::Total_Volume, s.Total_Volume);
}

// Derives percentages and volumes from the two weights in grams. The total weight is an input here
// and is not summed from the weights, so whoever calls this must have filled its box first. With
// 90 g of medium and 10 g of dispersed phase in 100 g, at densities 1 and 2, the boxes get 90 and
// 10 %wt, 90 and 5 ml, 95 ml in total, and 94.74 and 5.26 %vl.
void calculation() {
  SampleContentType& s = SampleContent;
  const QString p = "frmExpProt.calculation";
  gSubtask.clear();
  read(p, MainCtl::WEIGHT_G_M, s.WEIGHT_G_M);
  read(p, MainCtl::WEIGHT_G_2, s.WEIGHT_G_2);
  read(p, MainCtl::Total_Weight, s.Total_Weight);
  readDensities(p);
  content::writeDerived(p, formulas::FromWeightsInGrams());
  // The derived values are read back from their boxes, so that the sign test below and later users
  // of the fields work on what the boxes show.
  read(p, MainCtl::Weight_P_M, s.Weight_P_M);
  read(p, MainCtl::Weight_P_2, s.Weight_P_2);
  read(p, MainCtl::Weight_P_3, s.Weight_P_3);
  read(p, MainCtl::VOLUME_M_M, s.VOLUME_M_M);
  read(p, MainCtl::VOLUME_M_2, s.VOLUME_M_2);
  read(p, MainCtl::VOLUME_M_3, s.VOLUME_M_3);
  read(p, MainCtl::Volume_P_M, s.Volume_P_M);
  read(p, MainCtl::Volume_P_2, s.Volume_P_2);
  read(p, MainCtl::Volume_P_3, s.Volume_P_3);
  read(p, MainCtl::Total_Weight, s.Total_Weight);
  read(p, MainCtl::Total_Volume, s.Total_Volume);
  bool negative = false;
  step(p, [&] {
    for (float v : {s.WEIGHT_G_M, s.WEIGHT_G_2, s.Total_Weight, s.Weight_P_M, s.Weight_P_2, s.VOLUME_M_M,
                    s.VOLUME_M_2, s.Total_Volume, s.Volume_P_M, s.Volume_P_2})
      negative = negative || v < 0;
  });
  // One negative value discards the whole composition, since the other values were derived
  // together with it. Zero passes.
  if (negative) {
    step(p, [] { prompts::MsgBox(kPositive, prompts::OKOnly); });
    step(p, [] { cut(); });
  }
}

// Two-phase conversion from volume to weight percent. At densities 1 and 2, 90 and 10 %vl become
// 81.82 and 18.18 %wt.
void vol_wei() {
  SampleContentType& s = SampleContent;
  const QString p = "vol_wei";
  read(p, MainCtl::Volume_P_M, s.Volume_P_M);
  read(p, MainCtl::Volume_P_2, s.Volume_P_2);
  read(p, MainCtl::Volume_P_3, s.Volume_P_3);
  readDensities(p);
  content::writeDerived(p, {{MainCtl::Weight_P_M, &formulas::WeightPercentMFromVolumes},
             {MainCtl::Weight_P_2, &formulas::WeightPercent2FromVolumes}});
}

void vol_wei_p3() {
  const QString p = "vol_wei_p3";
  Parameters();
  content::writeDerived(p, {{MainCtl::Weight_P_2, &formulas::WeightPercent2FromVolumesP3},
             {MainCtl::Weight_P_3, &formulas::WeightPercent3FromVolumesP3}});
  // The medium takes the rest of the two boxes just written, not of the fields, so the three
  // displayed percentages add up to 100 even where the written numbers were rounded.
  write(p, MainCtl::Weight_P_M, [] { return 100 - Number(MainCtl::Weight_P_2) - Number(MainCtl::Weight_P_3); });
}

void wei_vol() {
  SampleContentType& s = SampleContent;
  const QString p = "wei_vol";
  read(p, MainCtl::Weight_P_M, s.Weight_P_M);
  read(p, MainCtl::Weight_P_2, s.Weight_P_2);
  read(p, MainCtl::Weight_P_3, s.Weight_P_3);
  readDensities(p);
  content::writeDerived(p, {{MainCtl::Volume_P_M, &formulas::VolumePercentMFromWeights},
             {MainCtl::Volume_P_2, &formulas::VolumePercent2FromWeights}});
}

void wei_vol_p3() {
  const QString p = "wei_vol_p3";
  Parameters();
  content::writeDerived(p, {{MainCtl::Volume_P_2, &formulas::VolumePercent2FromWeightsP3},
             {MainCtl::Volume_P_3, &formulas::VolumePercent3FromWeightsP3}});
  write(p, MainCtl::Volume_P_M, [] { return 100 - Number(MainCtl::Volume_P_2) - Number(MainCtl::Volume_P_3); });
}

// Turns percentages plus one known amount into weights in grams. WeightsFromPercentages picks its
// formulas from the fields, so Parameters must come first; calculation reads the weight boxes
// again, so it must come after the write, and it runs only when writeDerived returns true.
void wei_vol_p() {
  SampleContentType& s = SampleContent;
  const QString p = "wei_vol_p";
  Parameters();
  if (content::writeDerived(p, formulas::WeightsFromPercentages(s))) calculation();
}

void pyncnometer() {
  SampleContentType& s = SampleContent;
  const QString p = "pyncnometer";
  read(p, MainCtl::Total_Weight, s.Total_Weight);
  read(p, MainCtl::Total_Volume, s.Total_Volume);
  read(p, MainCtl::Density_M, s.Density_M);
  read(p, MainCtl::Density_2, s.Density_2);
  double x = 0;
  step(p, [&] { x = Number(MainCtl::Weight_P_2); });
  bool twoPhase = true;
  step(p, [&] { twoPhase = IsHidden(MainCtl::Weight_P_3); });
  const double wt = s.Total_Weight, vt = s.Total_Volume, rm = s.Density_M, r2 = s.Density_2;
  // The current dispersed density takes part only in this test; the formula does not use it. A
  // weight percentage that could not be read stays 0 and so ends in the message, as does a total
  // that is zero.
  if (wt > 0 && vt > 0 && x > 0 && rm != r2 && twoPhase) {
    const auto density = [&] { return formulas::PycnometerDensity(s, x); };
    write(p, MainCtl::Density_2, density, "###.##");
    step(p, [] { clk::DoEvents(); });
  } else {
    step(p, [] { prompts::MsgBox("Pyncnometer works only for two-phase system", prompts::OKOnly); });
  }
}

void cut() { emptyContent("frmExpProt.cut", false); }

// Tells whether the box's value can be put down to another box: it is not the operator's own text,
// and at least one other box of the content list still holds what was typed into it. Text typed
// into WEIGHT_G_3, VOLUME_M_3 or the dispersed system's total does not count, as those are not in
// the list.
bool DerivedFromTyped(MainCtl box) {
  if (TypedByOperator(Ctl<QLineEdit>(box))) return false;
  for (MainCtl other : kContentBoxes)
    if (other != box && TypedByOperator(Ctl<QLineEdit>(other))) return true;
  return false;
}

void clean() {
  const QString p = ".clean";
  gSubtask.clear();
  // Starting from Cancel means that a message which fails to show erases nothing.
  int answer = prompts::Cancel;
  step(p, [&] {
    answer = prompts::MsgBox(
        "Sample will be over-defined if you make changes. Click OK to erase present values. Click Cancel to keep "
        "values",
        prompts::OKCancel, kTitle);
  });
  if (answer != prompts::OK) return;
  // The value the operator has just typed is the sample's new definition, not one to erase;
  // the box being entered is erased like the rest, for the value about to be typed there.
  QLineEdit* kept = LastTypedBox();
  if (kept && kept->hasFocus()) kept = nullptr;
  // The text has to be copied before emptyContent clears the box. Putting the same text back also
  // keeps the box recognised by TypedByOperator, which compares the text with the one recorded
  // when it was typed.
  const QString keptText = kept ? kept->text() : QString();
  emptyContent(p, true);
  if (kept) step(p, [&] { kept->setText(keptText); });
}

// The button's tag carries the outcome: it is "1" from the start and falls to "0" when the sample
// is under-defined or has a negative percentage. Both failures also empty the content boxes, and
// wood_speed runs in every case.
void calculate_content() {
  SampleContentType& s = SampleContent;
  const QString p = "frmExpProt.calculate_content";
  gSubtask.clear();
  Parameters();
  step(p, [] { SetTag(kCalculate, "1"); });
  // A test that cannot be evaluated counts as passed: no check, or the three-phase one.
  bool check = false;
  // A sample without a dispersed phase, or in porous mode, skips both checks, so its percentages
  // may all be zero.
  step(p, [&] { check = !(noPhase(Text(MainCtl::phase_2)) || gSampleMode == SampleMode::Porous); });
  if (check) {
    bool threePhase = true;
    step(p, [&] { threePhase = !IsHidden(MainCtl::Weight_P_3); });
    // With three phases only the medium's weight percentage has to be non-zero; with two, both
    // phases need a weight and a volume percentage.
    const bool underDefined = threePhase ? s.Weight_P_M == 0
                                         : (s.Weight_P_M == 0 || s.Weight_P_2 == 0 || s.Volume_P_M == 0 ||
                                            s.Volume_P_2 == 0);
    if (underDefined) {
      step(p, [] {
        prompts::MsgBox("Your sample is under-defined. Define content of sample on weight or volume basis",
                        prompts::OKOnly | prompts::Information, kTitle);
      });
      step(p, [] { SetTag(kCalculate, "0"); });
      step(p, [] { cut(); });
    }
    bool negative = false;
    for (float v : {s.Weight_P_M, s.Weight_P_2, s.Weight_P_3, s.Volume_P_M, s.Volume_P_2, s.Volume_P_3})
      negative = negative || v < 0;
    if (negative) {
      step(p, [] { prompts::MsgBox(kPositive, prompts::OKOnly | prompts::Critical, kTitle); });
      step(p, [] { cut(); });
      step(p, [] { SetTag(kCalculate, "0"); });
    }
  }
  step(p, [] { wood_speed(); });
}

void cmdCalculateSampleContent_Click() { calculate_content(); }

// Computes the mixture by Wood's equation. Only the three sound speeds are read here; volume
// percentages and densities come from SampleContent as it stands, so Parameters must have run
// before. A result that is not computed stays 0 and is shown as "0.0".
void wood_speed() {
  const SampleContentType& s = SampleContent;
  const QString p = ".wood_speed";
  gSubtask.clear();
  float cm = 0, c2 = 0, c3 = 0;
  read(p, MainCtl::Sound_M, cm);
  read(p, MainCtl::Sound_2, c2);
  read(p, MainCtl::Sound_3, c3);
  float rho = 0, k = 0, c = 0;
  const double f2 = s.Volume_P_2 / 100.0, f3 = s.Volume_P_3 / 100.0;
  const double rm = s.Density_M, r2 = s.Density_2, r3 = s.Density_3;
  bool writeDensity = true;
  // With no sound speed for the dispersed phase the medium stands for the whole sample: its speed
  // and density are shown unchanged. Only an exact zero does this; a negative speed falls into the
  // next branch, which leaves the density box alone and gives speed 0.
  if (cm > 0 && c2 == 0) {
    c = cm;
    step(p, [&] { SetText(MainCtl::txtDensityDispersion, rt::Format(s.Density_M, "##0.000")); });
    writeDensity = false;
  } else if (!(cm > 0) || !(c2 > 0)) {
    writeDensity = false;
  } else {
    bool twoPhases = true;
    step(p, [&] { twoPhases = noPhase(Text(MainCtl::phase_3)); });
    const double m2 = double(cm) * cm, s2 = double(c2) * c2, s3 = double(c3) * c3;
    if (twoPhases) {
      // Density is the volume-weighted mean, and k is the inverse of the volume-weighted sum of 1
      // / (speed squared * density). With 10 %vl at density 2 and 3000 m/s in a medium of density
      // 1 and 1500 m/s, rho is 1.1, k about 2465753 and c about 1497.2 m/s. The density unit
      // cancels in k / rho, so c keeps the unit of the entered speeds.
      step(p, [&] { rho = Sng(f2 * r2 + (1 - f2) * rm); });
      step(p, [&] { k = Sng(Div(1, Div(f2, s2 * r2) + Div(1 - f2, m2 * rm))); });
      step(p, [&] { c = Sng(Sqr(Div(k, rho))); });
    } else if (c3 > 0) {
      step(p, [&] { rho = Sng(f2 * r2 + f3 * r3 + (1 - f2 - f3) * rm); });
      step(p, [&] { k = Sng(Div(1, Div(f2, s2 * r2) + Div(f3, s3 * r3) + Div(1 - f2 - f3, m2 * rm))); });
      step(p, [&] { c = Sng(Sqr(Div(k, rho))); });
    }
  }
  if (writeDensity) step(p, [&] { SetText(MainCtl::txtDensityDispersion, rt::Format(rho, "##0.000")); });
  step(p, [&] { SetText(MainCtl::lblWoodSpeed, rt::Format(c, "0.0")); });
  // The given sound speed takes the computed text each time, so a value typed there before is
  // replaced.
  step(p, [] { SetText(MainCtl::txtGivenSoundSpeed, Text(MainCtl::lblWoodSpeed)); });
}

}  // namespace sample
