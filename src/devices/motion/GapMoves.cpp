/*
 * Turns gap, stirrer and valve requests into command texts and counts, without touching the board
 * or a window. PlanGapMove finds the target, refuses it if it lies outside the travel, then adds
 * the home, stop reference and move parts that the axis state calls for. It works on a copy of the
 * state, so the caller decides when the new one takes effect.
 */
#include "devices/motion/GapMoves.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/NumberForms.h"

namespace {

QString N(int64_t value) { return QString::number(value); }

// The range is tested before the cast, because converting an out-of-range double to an integer is
// undefined in C++.
std::optional<int32_t> WholeCount(double value) {
  if (!std::isfinite(value) || value < double(std::numeric_limits<int32_t>::min()) ||
      value > double(std::numeric_limits<int32_t>::max()))
    return std::nullopt;
  return int32_t(value);
}

}  // namespace

double ZeroOffsetMm(float ic1, float ic29) { return (double(ic1) - double(ic29)) * 1000.0; }

std::optional<int32_t> GapCount(double gapMm, double zMm, float scale) {
  // A NaN scale gets past this test but ends as no count in WholeCount.
  if (!(scale != 0)) return std::nullopt;
  // With z = 0 and scale 0.0001588, a gap of 1 mm is 6297.2 counts and gives 6297.
  return WholeCount(std::floor((gapMm - zMm) / double(scale) + 0.5));
}

float GapOfCount(double zMm, float scale, double count) { return float(zMm + double(scale) * count); }

QString HomePart(int32_t v, int32_t n) { return "AX VL" + N(v) + " MR" + N(n) + " GO LP" + N(n) + "  "; }

// Only the leg towards -50000 runs at the slow velocity. PlanGapMove counts from 0 after this
// part, in step with its LP0.
QString StopReferencePart(int32_t v, int32_t s) {
  return "AX VL" + N(v) + " MA10000 GO VL" + N(s) + " MA-50000 GO LP0  ";
}

// Goes past the target to o and comes back to t, so an opening move also ends in the closing
// direction and the backlash is taken up.
QString OpeningMovePart(int32_t v, int32_t a, int32_t o, int32_t t) {
  return "AX PA VL" + N(v) + " AC" + N(a) + " MA" + N(o) + " GO MA" + N(t) + " GO ;";
}

QString ClosingMovePart(int32_t v, int32_t a, int32_t t) {
  return "AX PA VL" + N(v) + " AC" + N(a) + " MA" + N(t) + " GO;";
}

// The C locale keeps the decimal point whatever the system's regional settings; the finite test
// turns away texts such as "inf".
std::optional<double> GapText(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

GapPlan PlanGapMove(int mode, float target, const QString& desiredText, const GapAxisSettings& g,
                    const GapAxisState& state, float ic1, float ic29) {
  GapPlan plan;
  const double z = ZeroOffsetMm(ic1, ic29);

  // The target first: a request that cannot be carried out must not touch the states.
  if (mode == GapRequestMode::Stop) {
    // The stop target is IC(1) alone, without IC(29), so its count is IC(29) in mm divided by the
    // scale, not 0.
    target = float(double(ic1) * 1000.0);
  } else if (mode >= GapRequestMode::Closed && mode <= GapRequestMode::Home) {
    target = g.GapPreset[size_t(mode - 1)];
  } else if (mode >= GapRequestMode::Number && mode <= GapRequestMode::Scroll) {
    const std::optional<double> typed = GapText(desiredText);
    if (!typed) {
      plan.refused = true;
      plan.message = (desiredText.trimmed().isEmpty() ? QStringLiteral("No gap was given.")
                                                      : "The gap \"" + desiredText.trimmed() + "\" is not a number.") +
                     " Enter the gap in millimetres, for example 5.25. The gap was not moved.";
      return plan;
    }
    target = float(*typed);
  }
  plan.target = target;
  const std::optional<int32_t> homeCount = GapCount(g.HomeTravel, z, g.GapScale);
  const std::optional<int32_t> t = GapCount(target, z, g.GapScale);
  // A home count of 0 or less, or none, refuses every request, since no valid range is left.
  if (!homeCount || *homeCount <= 0 || !t || *t < 0 || *t > *homeCount) {
    plan.refused = true;
    plan.message = "A gap of " + rt::Format(target, "0.000") + " mm is outside the travel of the gap motor (" +
                   rt::Format(z, "0.000") + " to " + rt::Format(g.HomeTravel, "0.000") +
                   " mm). The gap was not moved.";
    return plan;
  }

  GapAxisState s = state;
  QString cmd;
  // State 1, sent but not completed, also homes again; only -1 skips it. Homing clears the stop
  // state, so the next request other than Home adds the stop reference.
  if (s.GapHomeState != -1 || mode == GapRequestMode::Home) {
    s.GapStopState = 0;
    cmd += HomePart(g.GapVelocity, *homeCount);
    s.GapHomeState = 1;
    s.GapCountNow = *homeCount;
    plan.homePart = true;
  }
  if (mode == GapRequestMode::Stop || (mode != GapRequestMode::Home && s.GapStopState != -1)) {
    cmd += StopReferencePart(g.GapVelocity, g.GapSlowVelocity);
    s.GapStopState = 1;
    s.GapCountNow = 0;
    plan.stopPart = true;
  }
  plan.countBefore = s.GapCountNow;
  plan.targetCount = *t;
  if (*t == s.GapCountNow) {
    plan.alreadyThere = true;
  } else if (*t > s.GapCountNow) {
    // With z = 0, target 1.5 mm and backlash 0.5 mm, the move runs to count 12594 and returns to
    // 9446.
    const double overshoot = rt::RoundHalfEven((double(target) - z + double(g.GapBacklash)) / double(g.GapScale));
    const std::optional<int32_t> o = WholeCount(overshoot);
    // An overshoot that does not fit 32 bits falls back to the target itself.
    cmd += OpeningMovePart(g.GapVelocity, g.GapAcceleration, o.value_or(*t), *t);
  } else {
    cmd += ClosingMovePart(g.GapVelocity, g.GapAcceleration, *t);
  }
  s.GapCountNow = *t;
  plan.commandBeforeEnd = cmd;
  plan.command = cmd + kGapCommandEnd;
  plan.after = s;
  return plan;
}

GapSpeeds SpeedMenuVelocities(float factor, int32_t baseVelocity) {
  const double f = double(factor);
  // The slow velocity starts from a fixed 25000, not from baseVelocity. Factor 0.5 with base 25000
  // gives 12500 and 2500.
  return {int32_t(rt::RoundHalfEven(f * baseVelocity)), int32_t(rt::Int(f * 25000.0 / 5.0))};
}

QString StirCommand(const QString& mode, float speed) {
  // Going through text takes the float's short decimal form, so 0.1f counts as 0.1 and gives
  // -1000.
  const double v = rt::Val(rt::StrSng(speed));
  const int32_t j = rt::CLng(-10000.0 * v);
  if (mode == QLatin1String("On")) return "PA AY AC12000 JG" + N(j) + ";";
  if (mode == QLatin1String("Off")) return QStringLiteral("PA AY AC30000 ST;");
  return {};
}

ValvePlan PlanValveMove(int16_t degrees, int16_t homeState, int32_t countNow, float scale, int32_t velocity) {
  ValvePlan p;
  if (homeState != -1) {
    countNow = 0;
    p.command = kValveHomePart;
    p.homePart = true;
  }
  p.countBefore = countNow;
  // At scale 0.025, 180 degrees is count 7200.
  p.count = int32_t(rt::Int(double(degrees) / double(scale) + 0.5));
  // After a home part the move is always added, even to count 0.
  if (p.count == countNow && homeState == -1) {
    p.alreadyThere = true;
  } else {
    p.command += "AY PA VL" + N(velocity) + " AC5000 MA" + N(p.count) + " GO;";
  }
  return p;
}
