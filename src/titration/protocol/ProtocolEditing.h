#pragma once
// What the protocol editor computes from its boxes' texts: the set-point entries, the path
// the titration walks over its sweeps, the limits the path boxes are held to, the reagent
// decision and the run-time estimate. Values in, values out; the window applies them to
// its controls in its own order, since each text it sets runs that box's handlers.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace titration {

// Type positions of the editor's type list.
enum TypeIndex { kNone = 0, kPHStat = 1, kPHRamp = 2, kMl = 3, kMeq = 4, kTime = 5 };

// A box text converted as a whole ("5", " 3.0"): a text that is not a number raises Type
// mismatch; then to the nearest whole number, halves to even.
int16_t WholeOfText(const QString& text);

// "pH ramp": the minimum's text as shown, then evenly spaced values "#0.000" up to n entries.
QStringList RampEntries(const QString& minText, double maxValue, double pointsValue, int n);
// "ml" and "time": n values from lo to hi, linear (scale 0) or logarithmic (1), "#0.000".
QStringList SpacedEntries(float lo, float hi, int n, int scale);
// The logarithmic guard: the minimum a "Log" scale needs, when the minimum is below it.
std::optional<QString> LogGuardedMin(int typeIndex, const QString& scaleText, double minValue);
// Entry the initial and the final point select.
int InitialEntry(bool increasing, int points);
int FinalEntry(bool increasing, int sweeps, int points);

// The entries the path visits, in order: from the initial entry, one at a time, turning at
// either end (each turn uses up a sweep), stopping in the last sweep at an inner final entry.
std::vector<int> WalkPath(int initial, int final, int points, int sweeps, bool increasing);
// Every how many points the path chart labels its axis.
int PathLabelInterval(int points);

// A box text after its focus-leaving check, and the message the check shows ("" none).
struct LimitedText {
  QString text;
  QString message;
};
std::optional<LimitedText> MinOnLeave(int typeIndex, const QString& minText);
// The maximum's check, with the pH minimum checked again (tighter limits). For "ml" above
// 30 ml the operator is asked: askOverflow, and `overflowNo` is the text a No gives.
struct MaxCheck {
  std::optional<LimitedText> min;
  std::optional<LimitedText> max;
  bool askOverflow = false;
};
constexpr const char* kOverflowQuestion =
    " If you dispense more than 30 ml the sample container may overflow. Do you want to continue?";
constexpr const char* kOverflowNo = "30.0";
MaxCheck MaxOnLeave(int typeIndex, const QString& minText, const QString& maxText);
std::optional<LimitedText> PointsOnLeave(const QString& typeText, const QString& pointsText);
LimitedText SweepsOnLeave(const QString& sweepsText);

// The reagent check: direction against the ticked reagents' types, then each reagent looked
// up in the burettes by name (burette 2 winning a tie, a negative status never available).
struct ReagentCheckInput {
  QString typeText;
  std::array<QString, 2> reagentType, reagentName;
  std::array<bool, 2> ticked{false, false};
  double sweeps = 0;
  QString iniDir;
  std::array<QString, 2> buretteReagent;
  std::array<int, 2> buretteStatus{-1, -1};
};
struct ReagentCheckResult {
  int result = 0;
  QString conflictText;  // the "Protocol Conflict" box, when one is due
  bool burettesChecked = false;
  std::array<QString, 2> buretWith;
  std::array<int, 2> buretteOf{-1, -1};
  std::array<bool, 2> untick{false, false};
  std::array<QString, 2> frameTag;  // burette frame i's tag
};
ReagentCheckResult CheckReagents(const ReagentCheckInput& in);
// The reagent frame's caption by result, and whether OK goes on; no caption for a value
// the check never gives.
std::optional<QString> ReagentCaption(int result);
bool ReagentResultStops(int result);

// Seconds the experiment is expected to run.
struct EstimateInput {
  bool attenuation = false, conductivity = false, cvi = false, impedance = false, rta = false;
  double minEqTime = 0;
  double pointCount = 0;  // field 51
  bool timeType = false;
  double maxValue = 0;  // CmbMax, for the "time" type
};
int32_t EstimateSecondsLeft(const EstimateInput& in);

// Field 51 by type: "None" 1, "pH ramp" the chart's points, the other four the points box.
QString PointCountField(const QString& typeText, int chartPoints, const QString& pointsText);

}  // namespace titration
