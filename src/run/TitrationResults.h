#pragma once
// What the real-time analysis hands on after each repetition, as plain functions of the
// values read back from the analysis: the analysis items of the titration data row, the
// row's line in "TitData.csv", the result message for the process computer, the titration
// window's list line and the graph's x value.
#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

#include "core/AnalysisResults.h"
#include "platform/Array.h"

namespace run {

// Items 5, 6, 11..15 of the row; item 7 is never written, so it stays empty.
void FillAnalysisItems(rt::Array<QString>& row, const AnalysisResults& r);
// Items 1..33, each a quoted text followed by a comma (no line end).
QString TitDataLine(const rt::Array<QString>& row);
inline constexpr int kTitDataItems = 33;

// What the result message reports besides the analysis results.
struct ResultMessageInputs {
  QDateTime now;
  double temp = 0;  // the repetition's averaged temperature
  double pH = 0;
  bool cviMeasured = false;
  bool conductivityMeasured = false;
  bool attenuationMeasured = false;
  bool weightFractionFromZeta = false;  // user option "calculate weight fraction from zeta"
  AnalysisResults results;
};
inline constexpr int kResultMessageFields = 35;
// The 35 fields joined by ", "; an empty field is an empty text between two separators.
QString ResultMessage(const ResultMessageInputs& in);

// pH "#0.000", zeta "#0.00", cond "#0.00000" and the reagent volume's text, right-aligned in
// fields of 7, 7, 9 and 7 characters; a longer text keeps its leftmost characters.
QString LstDataLine(float pH, float zeta, float cond, const QString& reagentVolume);
// `text` right-aligned in `width` characters, or its leftmost `width` characters.
QString RightAligned(const QString& text, int width);

// The graph's x value for a titration mode (compared without regard to case): "none" and
// "pH Stat" minutes since the start, "pH ramp" the pH, "time" the point number, "ml", "meq"
// and any other mode the reagent volume.
struct XPosInputs {
  double minutes = 0;
  double pH = 0;
  double reagentVolume = 0;
  double pointNumber = 0;
};
double XPosData(const QString& titrationMode, const XPosInputs& in);

// The on-line chart keeps fewer than this many sets: a chart that holds as many or more
// drops its first set and keeps the others in order.
inline constexpr int kOnlineChartSets = 300;
template <class Set>
bool RollOver(std::vector<Set>& sets) {
  if (int(sets.size()) < kOnlineChartSets) return false;
  sets.erase(sets.begin());
  return true;
}

}  // namespace run
