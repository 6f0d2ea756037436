/*
 * Works out a titration's set points, window layout, walk order, simulated pH and dose-curve
 * slopes in plain functions that keep nothing between calls. SetPointTexts reports no bad count
 * itself, so SetPointListProblem has to pass first. The caller carries the running state:
 * NextWalkPosition takes a position and returns the next one, and SimulatedPH takes the pH it
 * returned last. TitrationSlope reads the dose history, and its result is what TitrationListLine
 * prints beside the same point.
 */
#include "titration/controller/TitrationSteps.h"

#include <cmath>

#include "core/NumericHelpers.h"
#include "platform/Array.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace titration {

namespace {

// A single-precision value as it is shown: its 7 significant digits, so a computed 10000.001
// is the 10000 the operator asked for.
double AsShown(float v) { return QString::number(double(v), 'g', 7).toDouble(); }

}  // namespace

std::optional<QString> SetPointListProblem(const TitrationProtocolState& s, TitrationType type,
                                           const ProtocolFields& f) {
  if (type == TitrationType::None) return std::nullopt;
  if (s.NumSetPoints < 1 || s.NumSetPoints > kMaxSetPoints)
    return QStringLiteral(
               "The titration protocol asks for %1 set points (field 4); a titration works through 1 to %2 "
               "set points.\n\nCorrect the titration protocol and click Run again.")
        .arg(s.NumSetPoints)
        .arg(kMaxSetPoints);
  // The count is already within 1 to kMaxSetPoints here. A user schedule has a tighter limit: 22
  // points pass the check above and fail this one, because fields 30 to 50 hold 21.
  if (UserSchedule(f) && s.NumSetPoints > kUserSetPointFields)
    return QStringLiteral(
               "The titration protocol's own schedule (field 29) asks for %1 set points (field 4), but it holds "
               "at most %2 (fields 30 to 50).\n\nCorrect the titration protocol and click Run again.")
        .arg(s.NumSetPoints)
        .arg(kUserSetPointFields);
  return std::nullopt;
}

QStringList SetPointTexts(const TitrationProtocolState& s, TitrationType type, const ProtocolFields& f) {
  QStringList out;
  const int n = s.NumSetPoints;
  if (UserSchedule(f)) {
    // Point 1 is field 30 and point 21 is field 50. The second bound ends the read there even for
    // an unchecked count, since field 51 is no longer a set point.
    for (int i = 1; i <= n && i <= kUserSetPointFields; ++i) out << rt::Format(rt::Val(f(29 + i)), "#0.0000");
    return out;
  }
  if (n < 1) return out;
  rt::Array<float> points;
  RedimSpacedArray(double(s.MinSetPoint), double(s.MaxSetPoint), int(n), s.PointScale, points);
  const bool four = type == TitrationType::PHStat || type == TitrationType::Ml;
  // Cutting to 7 digits before formatting drops the float's noise: 10000.001 prints as 10000.000,
  // where the raw value would keep the 1.
  for (int i = 1; i <= n; ++i) out << rt::Format(AsShown(points(i)), four ? "#0.0000" : "#0.000");
  return out;
}

int16_t ReagentBuretteOf(bool used, const QString& name, const std::function<QString(int burette)>& reagentIn) {
  // Returns before any burette is asked, so the blank name of an unused reagent cannot match a
  // blank box.
  if (!used) return -2;
  int16_t found = -1;
  for (int j = 0; j < 2; ++j)
    if (reagentIn(j) == name) found = int16_t(j);
  return found;
}

QString MissingReagentsMessage(const QStringList& missing) {
  QString text = QStringLiteral("n\tReagent(n)\tb\tReagent(b)\tReagent n buret\n");
  for (const QString& name : missing) text += name + QStringLiteral(" was not found in any buret!\n\n");
  text += QStringLiteral(
      "\nClick Cancel and either:\n\n1) Modify protocol to use existing reagents\n\n2) Load required reagents");
  return text;
}

std::optional<TypeLayout> LayoutFor(TitrationType type, int16_t reagentsUsed) {
  // Each brace list below gives the x title, y title, right title and redraw flag. {} leaves a
  // title alone, while "" is a set but blank title: it clears what another type wrote there, such
  // as the "Meq" of pH Stat.
  TypeLayout l;
  const auto show = [&](std::initializer_list<Pair> pairs) {
    // The enum value is the array index, so a new Pair also needs a larger kPairCount.
    for (Pair p : pairs) l.shown[size_t(p)] = true;
  };
  switch (type) {
    case TitrationType::None:
      l.zetaPH = {"ml", {}, {}, true};
      l.graph2 = {"ml", {}, {}, true};
      l.graph1 = {{}, "pH Value", {}, true};
      show({Pair::PH});
      break;
    case TitrationType::PHStat:
      l.zetaPH = {"Elapsed time, min", {}, {}, true};
      l.graph2 = {"Elapsed time, min", {}, "Meq", false};
      l.graph1 = {{}, "pH Error", {}, false};
      show({Pair::SetPoint, Pair::Meq, Pair::PH, Pair::Error, Pair::Slope, Pair::ReagentA, Pair::ReagentB});
      break;
    case TitrationType::PHRamp:
      l.zetaPH = {"pH", {}, {}, true};
      l.graph2 = {"Meq", {}, "", false};
      l.graph1 = {{}, "pH Error", {}, false};
      l.shown.fill(true);
      break;
    case TitrationType::Ml:
    case TitrationType::Meq: {
      const QString unit = TypeText(type);
      l.zetaPH = {unit, {}, {}, true};
      l.graph2 = {unit, {}, "", true};
      l.graph1 = {{}, "pH Value", {}, true};
      show({Pair::SetPoint, Pair::PH});
      if (reagentsUsed == 1 || reagentsUsed == 3) show({Pair::ReagentA});
      if (reagentsUsed == 2) show({Pair::ReagentB});
      break;
    }
    case TitrationType::Time:
      l.zetaPH = {"Measurement #", {}, {}, true};
      l.graph2 = {"Measurement #", {}, {}, true};
      l.graph1 = {{}, "pH Value", {}, true};
      show({Pair::SetPoint, Pair::PH});
      break;
    case TitrationType::Other:
      return std::nullopt;
  }
  return l;
}

WalkPosition NextWalkPosition(const WalkPosition& at, int hi, int lo, int numSweeps) {
  WalkPosition next = at;
  // Points count from 1 and the ends from 0, hence the offsets. With hi 4, lo 0 and 3 sweeps,
  // point 5 going up in sweep 1 becomes point 4, "Decr", sweep 2; point 1 going down then becomes
  // point 2, "Incr", sweep 3. The turn made in the last sweep sets sweep to numSweeps + 1, after
  // which no end turns the walk.
  if (at.sweep <= numSweeps) {
    if (at.point > hi && at.direction == QLatin1String("Incr")) {
      next.direction = QStringLiteral("Decr");
      next.sweep = at.sweep + 1;
    } else if (at.point <= lo + 1 && at.direction == QLatin1String("Decr")) {
      next.direction = QStringLiteral("Incr");
      next.sweep = at.sweep + 1;
    }
  }
  // Uses the new direction, so a turn and its first move are one step and the end point is not
  // repeated.
  next.point = next.direction == QLatin1String("Decr") ? at.point - 1 : at.point + 1;
  return next;
}

std::optional<QString> NextPointStatusText(const QString& mode, const QString& setPoint, int32_t elapsedSeconds) {
  switch (TypeOf(mode)) {
    case TitrationType::None: return QStringLiteral("none");
    case TitrationType::PHStat: return QStringLiteral(" Maintaining pH stat");
    case TitrationType::PHRamp: return QStringLiteral(" Titrating to next pH");
    case TitrationType::Ml: return QStringLiteral(" Adding reagent in ml titration");
    case TitrationType::Time: {
      // A set point of 120 with 100 seconds elapsed announces a wait of 20; with 117 elapsed only
      // 3 remain, and the bar is left alone.
      const double w = rt::RoundHalfEven(rt::Val(setPoint) - double(elapsedSeconds));
      if (w < 4) return std::nullopt;
      return QStringLiteral(" Waiting ") + SecondsToText(rt::CLng(w)) +
             QStringLiteral(" before doing next measurement?");
    }
    default: return std::nullopt;
  }
}

float SimulatedPH(float meq, float previousPH) {
  // Both log branches give 7 at this threshold, so the curve has no jump, and the logarithm never
  // sees zero. A meq of 1 aims at pH 10 and -1 at pH 4; from a previous pH of 7 the results are
  // 8.5 and 5.5.
  constexpr float kNeutral = 0.001f;
  float x = 7;
  if (meq > kNeutral)
    x = float(std::log(double(meq)) / std::log(10.0)) + 10;
  else if (meq < -kNeutral)
    x = 4 - float(std::log(double(-meq)) / std::log(10.0));
  return float(0.5f * previousPH + 0.5f * x);
}

float PhErrorRange(const QString& entry0, const QString& entry1) {
  return std::fabs(float(rt::Val(entry1)) - float(rt::Val(entry0)));
}

float TitrationSlope(const std::vector<DoseRecord>& history, int i, int count) {
  const auto record = [&](int k) -> const DoseRecord& {
    if (k < 0 || k >= int(history.size()))
      rt::Raise(rt::ErrSubscript, QStringLiteral("The titration has no dose record %1").arg(k));
    return history[size_t(k)];
  };
  // Point i is record i - 1, so i and i - 2 are its two neighbours. With 5 points, point 1 uses
  // records 1 and 0, point 3 uses 3 and 1, and point 5 uses 4 and 3. A single point still asks for
  // record 1, which raises if the history ends at record 0.
  int a = i, b = i - 2;
  if (i == 1)
    a = 1, b = 0;
  else if (i == count)
    a = i - 1, b = i - 2;
  const DoseRecord& ra = record(a);
  const DoseRecord& rb = record(b);
  const float dPH = ra.pH - rb.pH;
  if (dPH == 0) return 0;
  return (ra.meq - rb.meq) / dPH;
}

std::optional<QString> TitrationListHeader(TitrationType type) {
  if (type == TitrationType::PHRamp) return QStringLiteral("  pt#     pH      Meq   Slope Time");
  if (type == TitrationType::Ml) return QStringLiteral("  pt#     pH       ml   Slope Time");
  return std::nullopt;
}

QString TitrationListLine(int i, const DoseRecord& r, float slope) {
  // The widths are minimums: a longer number is not cut but pushes the rest of the line to the
  // right.
  return rt::Format(i, "000").rightJustified(5) + rt::Format(double(r.pH), "##0.00").rightJustified(7) +
         rt::Format(double(r.meq), "#0.000").rightJustified(7) +
         rt::Format(std::fabs(double(slope)), "##0.00").rightJustified(9) +
         rt::Format(double(r.seconds), "##0").rightJustified(5);
}

}  // namespace titration
