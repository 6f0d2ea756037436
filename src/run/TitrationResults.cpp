/*
 * Turns one repetition's analysis values into text for the data row, the process computer's
 * message and the titration list, and picks the graph's x value. The functions share no state;
 * FillAnalysisItems changes the caller's row, which TitDataLine can then write out.
 */
#include "run/TitrationResults.h"

#include <QStringList>

#include "platform/NumberForms.h"
#include "platform/SeqFile.h"

namespace run {

void FillAnalysisItems(rt::Array<QString>& row, const AnalysisResults& r) {
  row(5) = rt::Format(r.zeta, "##0.0");
  row(6) = rt::Format(r.cond, "#0.00000");
  row(11) = rt::Format(r.phase, "##0.0");
  row(12) = rt::Format(r.CVI, "########0");
  row(13) = rt::Format(r.median, "##0.000");
  row(14) = rt::Format(r.stdev, "#0.000");
  row(15) = rt::Format(r.speed, "0000.0");
}

QString TitDataLine(const rt::Array<QString>& row) {
  QString line;
  // Items count from 1, so the row must reach index 33.
  for (int i = 1; i <= kTitDataItems; ++i) line += rt::WriteLine({rt::Item(row(i))}) + ',';
  return line;
}

QString ResultMessage(const ResultMessageInputs& in) {
  const AnalysisResults& r = in.results;
  QStringList f = {"1", "2", rt::FormatDate(in.now, "General Date"), "Data", rt::CStr(in.temp), rt::CStr(in.pH)};
  // An unmeasured value becomes an empty text rather than being left out, so later fields keep
  // their positions. With CVI measured but weightFractionFromZeta off, field 9 is empty and
  // conductivity is still field 10.
  auto when = [](bool measured, double value, const char* pattern) {
    return measured ? rt::Format(value, pattern) : QString();
  };
  f << when(in.cviMeasured, r.zeta, "##0.0") << when(in.cviMeasured, r.phase, "##0.0")
    << when(in.cviMeasured && in.weightFractionFromZeta, r.weightFraction, "#0.000")
    << when(in.conductivityMeasured, r.cond, "#0.00000");
  const bool a = in.attenuationMeasured;
  for (float decade : r.cumDecades) f << when(a, decade, "#0.0000");
  f << when(a, r.mean, "#0.00000") << when(a, r.weightFraction, "#0.000");
  for (float attenuation : r.attenuation) f << when(a, attenuation, "#0.000");
  return f.join(", ");
}

QString RightAligned(const QString& text, int width) {
  // At width 7, "12.50" gains two leading spaces, while "123456.78" is cut to "123456.".
  return text.size() >= width ? text.left(width) : text.rightJustified(width);
}

QString LstDataLine(float pH, float zeta, float cond, const QString& reagentVolume) {
  return RightAligned(rt::Format(pH, "#0.000"), 7) + RightAligned(rt::Format(zeta, "#0.00"), 7) +
         RightAligned(rt::Format(cond, "#0.00000"), 9) + RightAligned(reagentVolume, 7);
}

double XPosData(const QString& titrationMode, const XPosInputs& in) {
  // Surrounding spaces and case are dropped first, so " pH Stat " matches "ph stat".
  const QString mode = titrationMode.trimmed().toLower();
  if (mode == "none" || mode == "ph stat") return in.minutes;
  if (mode == "ph ramp") return in.pH;
  if (mode == "time") return in.pointNumber;
  return in.reagentVolume;
}

}  // namespace run
