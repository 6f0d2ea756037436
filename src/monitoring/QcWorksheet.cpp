/*
 * Checks the worksheet's weighings and densities, works out how the solids split between two
 * phases, and words the messages the operator sees. MakeReport goes from divisor checks to the
 * weight fraction, then the density range, then the split, and returns at the first refusal, so
 * the Report holds only the texts reached by then. The two message builders stand apart from it
 * and return an empty text when there is nothing to report.
 */
#include "monitoring/QcWorksheet.h"

#include <QStringList>

#include "platform/NumberForms.h"

namespace qc {
namespace {

QString Text(double value) { return rt::Format(value, "0.0000"); }

// The density of a suspension holding the weight fraction w of one phase of density rho alone.
float OnePhaseDensity(float w, float rho, float media) {
  // The volumes of liquid and solid add up, so w = 0.1, rho = 2 and media = 1 give 2 / (0.9 * 2 +
  // 0.1) = 1.0526. With w = 0 the result is the density of the medium.
  return float(double(media) * rho / ((1.0 - w) * rho + double(w) * media));
}

}  // namespace

Report MakeReport(const WorksheetValues& in) {
  Report r;
  // Each divisor names the step where the operator enters it.
  if (in.weightWeight == 0) {
    r.messages.push_back(QStringLiteral("Enter the weight of the wet sample in step 5"));
    return r;
  }
  if (in.weightInitialSlurry == 0) {
    r.messages.push_back(QStringLiteral("Enter the weight of the initial slurry in step 2"));
    return r;
  }
  if (in.volumeWeight == 0) {
    r.messages.push_back(QStringLiteral("Enter the volume of the diluted sample in step 4"));
    return r;
  }
  WorkingValues& v = r.working;
  v.WeightFraction = float(in.weightSolid / in.weightWeight);
  // Exactly 0 and exactly 1 pass. Zero is met again below, where it would be a divisor.
  if (v.WeightFraction > 1 || v.WeightFraction < 0) {
    r.messages.push_back(QStringLiteral(
        "Weght fraction of solid must be less than 1 and more than zero. Check values of the drying procedure"));
    return r;
  }
  r.weightFraction = Text(v.WeightFraction);
  // Undoes the dilution: 10 g of water added to 10 g of slurry doubles a measured 0.2 to "0.4000".
  r.weightFractionInitial = Text((in.weightDilute / in.weightInitialSlurry + 1) * double(v.WeightFraction));
  v.Density1 = float(in.density1);
  v.Density2 = float(in.density2);
  v.SampleTemperature = float(in.temperature);
  v.DensityMedia = WaterDensity(v.SampleTemperature);
  r.densityMedia = Text(v.DensityMedia);
  v.DensitySystem = float(in.weightVolume / in.volumeWeight);

  const float w = v.WeightFraction, rm = v.DensityMedia, rs = v.DensitySystem;
  const float d1 = OnePhaseDensity(w, v.Density1, rm);
  const float d2 = OnePhaseDensity(w, v.Density2, rm);
  const QString outside = QStringLiteral(
      "Density of the system must be between densities of the phases. Measurement of the given volume is not correct");
  // A system density of 0 (nothing weighed) is no suspension, whatever the window says.
  if (v.Density1 > v.Density2) {
    // The test is a negated acceptance, so a NaN bound (w and a density both 0 give 0/0) is
    // refused too. The weight fraction and medium density texts are already set and stay in the
    // report.
    if (!(rs > 0 && d2 <= rs && rs <= d1)) {
      r.messages.push_back(outside);
      r.messages.push_back(Text(d1));
      r.messages.push_back(Text(rs));
      return r;
    }
  } else if (!(rs > 0 && d1 <= rs && rs <= d2)) {
    r.messages.push_back(outside);
    return r;
  }

  // Equal densities would make the divisor r2 - r1 zero below. The report still completes, without
  // wfr1 and wfr2.
  if (v.Density1 == v.Density2) {
    r.messages.push_back(QStringLiteral("Cannot resolve phases"));
    r.largeToSmall = QStringLiteral("0");
  } else {
    const double r1 = v.Density1, r2 = v.Density2;
    // Solves the mass and volume balances, so both shares add up to w. With r1 = 2, r2 = 4, rm =
    // 1, w = 0.2 and rs = 1.142857, each share is 0.1 and largeToSmall is "0.5000".
    v.Wfr1 = float((w * double(rs) * r1 * (r2 - rm) + (double(rm) - rs) * r2 * r1) / (double(rm) * rs * (r2 - r1)));
    v.Wfr2 = float((w * double(rs) * r2 * (r1 - rm) + (double(rm) - rs) * r2 * r1) / (double(rm) * rs * (r1 - r2)));
    r.wfr1 = Text(v.Wfr1);
    r.wfr2 = Text(v.Wfr2);
    // No solids, no share of them.
    r.largeToSmall = w == 0 ? QString() : Text(double(v.Wfr2) / w);
  }
  r.completed = true;
  r.release = in.runAnalysis;
  return r;
}

QString MeasurementStartProblem(const QString& sampleId, bool measurementChosen) {
  QStringList missing;
  if (sampleId.trimmed().isEmpty()) missing << QStringLiteral("- the Sample ID in step 1;");
  if (!measurementChosen)
    missing << QStringLiteral(
        "- a measurement (Attenuation, CVI, Conductivity or Acoustic Impedance) ticked in the main window's "
        "Experiment design;");
  if (missing.isEmpty()) return {};
  QString last = missing.takeLast();
  // Each item ends in a semicolon; the last one trades it for a full stop.
  last.chop(1);
  missing << last + '.';
  return QStringLiteral("The measurement was not started. It needs:\n") + missing.join('\n');
}

QString NotNumbersMessage(const std::vector<NumberBox>& boxes) {
  QStringList named;
  for (const NumberBox& b : boxes)
    if (!b.text.trimmed().isEmpty() && !rt::IsNumeric(b.text)) named << b.words + ": \"" + b.text + "\"";
  if (named.isEmpty()) return {};
  return QStringLiteral("Not a number, so nothing was calculated from it:\n") + named.join('\n') +
         QStringLiteral("\nEnter a number, with \".\" as the decimal point.");
}

}  // namespace qc
