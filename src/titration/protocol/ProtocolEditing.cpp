/*
 * Works out from the texts of the editor's boxes what the editor is to show or store, and keeps no
 * state between calls. One group makes the set-point entries, picks the first and last of them and
 * walks the path between; the OnLeave functions give back a corrected text with a message where a
 * limit was crossed; CheckReagents adds up a code that ReagentCaption and ReagentResultStops then
 * read. The OnLeave functions read numbers with Val, so a text that is no number counts as 0
 * instead of raising an error, while WholeOfText does raise.
 */
#include "titration/protocol/ProtocolEditing.h"

#include "core/NumericHelpers.h"
#include "platform/Array.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace titration {

namespace {

bool IsPH(int typeIndex) { return typeIndex == kPHStat || typeIndex == kPHRamp; }

QString Fixed(double value, const char* pattern) { return rt::Format(value, pattern); }

}  // namespace

int16_t WholeOfText(const QString& text) {
  if (!rt::IsNumeric(text))
    rt::Raise(rt::ErrTypeMismatch, QStringLiteral("\"%1\" is not a number").arg(text));
  // "2.5" becomes 2 and "3.5" becomes 4; a value too wide for 16 bits raises Overflow.
  return rt::CInt(rt::CDblText(text));
}

// The step comes from pointsValue but the length of the list from n, so the last entry reaches
// maxValue only when the two agree. From "4" to 8 with 5 points the step is 1 and the list is "4",
// "5.000", "6.000", "7.000", "8.000". pointsValue must not be 1, since the step divides by
// pointsValue - 1.
QStringList RampEntries(const QString& minText, double maxValue, double pointsValue, int n) {
  QStringList entries{minText};
  const double low = rt::Val(minText);
  const float step = rt::CSng((maxValue - low) / (pointsValue - 1));
  double running = low;
  for (int k = 2; k <= n; ++k) {
    running += step;
    entries << Fixed(running, "#0.000");
  }
  return entries;
}

QStringList SpacedEntries(float lo, float hi, int n, int scale) {
  QStringList entries;
  // Leaves before the array is sized, so a count of 0 or less gives an empty list.
  if (n < 1) return entries;
  rt::Array<float> values;
  values.redim(1, n);
  FillSpacedArray(lo, hi, 1, int16_t(scale), values);
  for (int i = 1; i <= n; ++i) entries << Fixed(values(i), "#0.000");
  return entries;
}

// A logarithmic scale cannot start at 0, so a minimum of 0 becomes "0.001" for ml and "1" for
// time. No value means the minimum can stay as it is.
std::optional<QString> LogGuardedMin(int typeIndex, const QString& scaleText, double minValue) {
  if (scaleText != QLatin1String("Log")) return std::nullopt;
  if (typeIndex == kMl && minValue < 0.001) return QStringLiteral("0.001");
  if (typeIndex == kTime && minValue < 1) return QStringLiteral("1");
  return std::nullopt;
}

int InitialEntry(bool increasing, int points) { return increasing ? 0 : points - 1; }

// Each further sweep ends at the opposite end. With 5 points, one increasing sweep ends at entry 4
// and two end at entry 0; two decreasing sweeps end at entry 4.
int FinalEntry(bool increasing, int sweeps, int points) {
  const bool odd = sweeps % 2 != 0;
  return increasing == odd ? points - 1 : 0;
}

// Entries count from 0. With 3 points, 2 sweeps, increasing from 0 to a final entry of 0, the path
// is 0, 1, 2, 1, 0: an end is visited once per turn. With a final entry of 1 it is 0, 1, 2, 1.
std::vector<int> WalkPath(int initial, int final, int points, int sweeps, bool increasing) {
  std::vector<int> path;
  int i = initial, s = sweeps, d = increasing ? 1 : -1;
  do {
    // The ends are tested before the final entry, so a path that finishes at an end stops because
    // its last turn uses up the last sweep.
    if (i >= points - 1) {
      if (d == 1) d = -1, --s;
    } else if (i <= 0) {
      if (d == -1) d = 1, --s;
    } else if (i == final && s == 1) {
      s = 0;
    }
    // The entry is stored after the tests, so the one that brings s to 0 still belongs to the
    // path.
    path.push_back(i);
    i += d;
  } while (s > 0);
  return path;
}

// The bounds belong to the finer step: 100 points are labelled every 5, 101 points every 10.
int PathLabelInterval(int points) {
  if (points > 500) return 50;
  if (points > 200) return 20;
  if (points > 100) return 10;
  if (points > 50) return 5;
  if (points > 20) return 2;
  return 1;
}

// The pH limits here are wider than those of MaxOnLeave: a minimum of "0.7" passes now and is
// raised to "1." when the maximum is checked. Types other than pH and ml give no value, so their
// text is left alone.
std::optional<LimitedText> MinOnLeave(int typeIndex, const QString& minText) {
  const double v = rt::Val(minText);
  if (IsPH(typeIndex)) {
    if (v < 0.5) return LimitedText{"1.0", "Sorry, I can not set pH below 0.5"};
    if (v > 13.5) return LimitedText{"13.5", "Sorry, I can not set pH above 13.5"};
    return LimitedText{Fixed(v, "#0.0"), {}};
  }
  if (typeIndex == kMl) {
    if (v < 0) return LimitedText{"0.00", " Sorry, I can not dispense a negative volume!"};
    if (v > 30) return LimitedText{"30.0", " Sorry, I can not dispense more thant 30 ml"};
    return LimitedText{Fixed(v, "#0.000"), {}};
  }
  return std::nullopt;
}

MaxCheck MaxOnLeave(int typeIndex, const QString& minText, const QString& maxText) {
  MaxCheck c;
  if (IsPH(typeIndex)) {
    const double lo = rt::Val(minText);
    if (lo < 1) c.min = LimitedText{"1.", "Sorry, I can not set pH below 1"};
    else if (lo > 13) c.min = LimitedText{"13.", "Sorry, I can not set pH above 13"};
    else c.min = LimitedText{Fixed(lo, "#0.0"), {}};
    const double hi = rt::Val(maxText);
    // Compares with the minimum as just corrected, not as typed: "0.7" and "0.9" give a minimum of
    // "1." and then a maximum of "1." too.
    if (rt::Val(c.min->text) > hi) c.max = LimitedText{c.min->text, "Sorry, I can not set max pH below minimum"};
    else if (hi > 13) c.max = LimitedText{"13.", "Sorry, I can not set pH above 13"};
    else c.max = LimitedText{Fixed(hi, "#0.0"), {}};
  } else if (typeIndex == kMl) {
    const double hi = rt::Val(maxText);
    // The pair after the else is one statement, so askOverflow is set only when the maximum is not
    // below the minimum; exactly 30 does not ask.
    if (rt::Val(minText) > hi) c.max = LimitedText{minText, " Sorry, I can not set max value less than min!"};
    else c.max = LimitedText{Fixed(hi, "#0.000"), {}}, c.askOverflow = hi > 30;
  }
  return c;
}

std::optional<LimitedText> PointsOnLeave(const QString& typeText, const QString& pointsText) {
  if (typeText != QLatin1String("pH ramp")) return std::nullopt;
  const double v = rt::Val(pointsText);
  if (v < 2) return LimitedText{"2", "Sorry! It seems unreasonable to accept less than two points for ramp"};
  if (v > 25) return LimitedText{"25", "Sorry! It seems unreasonable to accept more than 25 points for ramp"};
  // The value is not rounded, so 3.5 points stay 3.5.
  return LimitedText{rt::CStr(v), {}};
}

LimitedText SweepsOnLeave(const QString& sweepsText) {
  const double v = rt::Val(sweepsText);
  if (v < 1) return {"1", "Sorry! It seems unreasonable to accept less than one sweep for ramp."};
  if (v > 25) return {"25", "Sorry! I can not accept more than 25 sweeps."};
  return {rt::CStr(v), {}};
}

// The result is a sum: 1 for a direction or sweep conflict, 2 for a ticked reagent found in no
// burette, 4 for neither acid nor base ticked. A conflict with a missing reagent gives 3.
ReagentCheckResult CheckReagents(const ReagentCheckInput& in) {
  ReagentCheckResult r;
  const QString& type = in.typeText;
  if (type == QLatin1String("pH Stat") || type == QLatin1String("pH ramp")) {
    bool acid = false, base = false;
    for (int k = 0; k < 2; ++k) {
      if (!in.ticked[size_t(k)]) continue;
      acid |= in.reagentType[size_t(k)] == QLatin1String("Acid");
      base |= in.reagentType[size_t(k)] == QLatin1String("Base");
    }
    const auto conflict = [](const QString& reagent, const QString& way) {
      return QStringLiteral("Your titration protocol specifies using only %1 reagent.\n"
                            "Therefore, you can do pH titration only by %2 pH.\n\n"
                            "In addition, with only %1 reagent available,\n"
                            "you can only make a single sweep.\n\n"
                            "You must change protocol before proceeding!")
          .arg(reagent, way);
    };
    // Acid and base together allow either direction and any number of sweeps, so this branch does
    // nothing and keeps the tests below from applying.
    if (acid && base) {
    } else if (acid && (in.sweeps > 1 || in.iniDir == QLatin1String("Incr"))) {
      r.conflictText = conflict("Acid", "decreasing"), r.result += 1;
    } else if (base && (in.sweeps > 1 || in.iniDir == QLatin1String("Decr"))) {
      r.conflictText = conflict("Base", "increasing"), r.result += 1;
    } else if (!acid && !base) {
      r.result += 4;
    }
  }
  if (type == QLatin1String("pH Stat") || type == QLatin1String("pH ramp") || type == QLatin1String("ml")) {
    r.burettesChecked = true;
    r.frameTag = {"0", "0"};
    r.buretWith = {"not found", "not found"};
    bool missing = false;
    for (size_t k = 0; k < 2; ++k) {
      // The search does not stop at a match, so a later burette overwrites an earlier one.
      for (size_t i = 0; i < 2; ++i)
        if (in.buretteReagent[i] == in.reagentName[k] && in.buretteStatus[i] >= 0) {
          r.buretteOf[k] = int(i);
          r.buretWith[k] = QStringLiteral("in buret # %1").arg(i + 1);
        }
      if (in.ticked[k] && r.buretteOf[k] < 0) missing = true;
    }
    if (missing) r.result += 2;
    // Here k is the reagent, while frameTag is indexed by burette: reagent A in burette 2 sets
    // frameTag[1]. A reagent not found is unticked even if it was not ticked, but only a ticked
    // one counts as missing.
    for (size_t k = 0; k < 2; ++k) {
      if (r.buretteOf[k] < 0) r.untick[k] = true;
      else r.frameTag[size_t(r.buretteOf[k])] = "1";
    }
  }
  return r;
}

std::optional<QString> ReagentCaption(int result) {
  switch (result) {
    case 0: return QStringLiteral("Specified Reagents available");
    case 1:
    // 3 holds a missing reagent as well, but the conflict decides the caption.
    case 3: return QStringLiteral("Specified Reagents not suited to protocol");
    case 2: return QStringLiteral("Specified Reagent(s) not available");
    case 4: return QStringLiteral("No acid or base specified");
    default: return std::nullopt;
  }
}

bool ReagentResultStops(int result) { return result >= 1 && result <= 4; }

// Each point costs the minimum equilibrium time plus 12 s and the extras of the ticked
// measurements. With 60 s, conductivity and cvi, 10 points take (60 + 72) * 10 = 1320 s. For the
// time type a longer maximum replaces the sum.
int32_t EstimateSecondsLeft(const EstimateInput& in) {
  double perPoint = 12;
  if (in.attenuation) perPoint += 180;
  for (bool tick : {in.conductivity, in.cvi, in.impedance, in.rta})
    if (tick) perPoint += 30;
  int32_t seconds = rt::CLng((in.minEqTime + perPoint) * in.pointCount);
  if (in.timeType && in.maxValue > seconds) seconds = rt::CLng(in.maxValue);
  return seconds;
}

// The comparison is exact, unlike TypeOf, so a type in another case or with blanks around it gives
// an empty field.
QString PointCountField(const QString& typeText, int chartPoints, const QString& pointsText) {
  if (typeText == QLatin1String("None")) return QStringLiteral("1");
  if (typeText == QLatin1String("pH ramp")) return QString::number(chartPoints);
  for (const char* t : {"pH Stat", "ml", "meq", "time"})
    if (typeText == QLatin1String(t)) return pointsText;
  return {};
}

}  // namespace titration
