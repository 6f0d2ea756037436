/*
 * Splits a protocol text into its fields and tests them until the first one that fails, which
 * comes back as a message built by Refusal; no value means that nothing failed. The tests go from
 * the general to the particular: text past the end, the type, number forms, ranges, and last what
 * depends on the type. A None protocol leaves after the number forms, a time protocol before the
 * initial point, the limits and the reagents. Later conversions to int rely on range tests made
 * earlier, so the order matters.
 */
#include "titration/protocol/ProtocolCheck.h"

#include <cmath>

#include "platform/NumberForms.h"
#include "titration/protocol/TitrationProtocol.h"

namespace titration {

namespace {

// The editor's caption of each field the check names.
QString FieldName(int field) {
  switch (field) {
    case 1: return QStringLiteral("the titration type");
    case 2: return QStringLiteral("the low end of the set points");
    case 3: return QStringLiteral("the high end of the set points");
    case 4: return QStringLiteral("the number of set points");
    case 5: return QStringLiteral("the number of sweeps");
    case 8: return QStringLiteral("the initial point");
    case 9: return QStringLiteral("the final point");
    case 10: return QStringLiteral("\"Tolerance\"");
    case 11: return QStringLiteral("\"Drift,  pH/s\"");
    case 14: return QStringLiteral("\"Min Meq\"");
    case 15: return QStringLiteral("\"Max Meq\"");
    case 18: return QStringLiteral("\"Max Reag. vol, ml\"");
    case 21: return QStringLiteral("\"pH/s/s\"");
    case 22: return QStringLiteral("\"Min  Eq, s\"");
    case 23: return QStringLiteral("\"Max Eq, s\"");
    case 24: return QStringLiteral("\"Speed factor\"");
    case 25: return QStringLiteral("the reagents used");
    case 26: return QStringLiteral("the name of reagent A");
    case 27: return QStringLiteral("the name of reagent B");
    case 29: return QStringLiteral("the user defined schedule");
    case 52: return QStringLiteral("\"Max add rate, ul/s\"");
    // Field 30 is "user set point 1" and field 50 is "user set point 21"; a field without a
    // caption gives an empty text.
    default: return field > 29 && field < 51 ? QStringLiteral("user set point %1").arg(field - 29) : QString();
  }
}

QString Refusal(int field, const QString& text, const QString& takes) {
  // The three texts go in with one arg call, which fills their markers in a single pass, so a "%4"
  // typed into the field is shown as typed.
  return QStringLiteral("This titration protocol cannot be used: field %1, %2, reads \"%3\"; it takes %4.\n\n"
                        "Correct the titration protocol in its editor; nothing was started or dosed.")
      .arg(field)
      .arg(FieldName(field), text, takes);
}

// A blank counts as a number and Number reads it as 0, in step with StrictNumber, which the
// controller's fields go through.
bool IsNumber(const QString& text) { return text.trimmed().isEmpty() || rt::IsNumeric(text); }
double Number(const QString& text) { return text.trimmed().isEmpty() ? 0 : rt::CDblText(text); }

}  // namespace

std::optional<QString> ProtocolProblem(const QString& protocol, const ReagentOfBurette& reagentIn) {
  const ProtocolFields f = SplitProtocol(protocol);
  if (f.charsPastEnd > 0)
    return QStringLiteral(
        "This titration protocol cannot be used: it holds text after its 52nd field; a protocol takes exactly 52 "
        "fields, each followed by \",\".\n\nCorrect the titration protocol in its editor; nothing was started or "
        "dosed.");
  const TitrationType type = TypeOf(f(1));
  if (type == TitrationType::Other || type == TitrationType::Meq)
    return Refusal(1, f(1), QStringLiteral("one of None, pH Stat, pH ramp, ml or time"));

  // Every number the controller converts must convert, whatever the type.
  for (int field : {2, 3, 10, 11, 14, 15, 18, 21})
    if (!IsNumber(f(field)) || std::fabs(Number(f(field))) > 3.4e38)
      return Refusal(field, f(field), QStringLiteral("a number"));
  // These fields end up in 16-bit integers, so the limit keeps IntegerField from raising Overflow,
  // as 3.4e38 does above for the Single fields.
  for (int field : {4, 5, 22, 23, 24, 25})
    if (!IsNumber(f(field)) || std::fabs(Number(f(field))) > 32767)
      return Refusal(field, f(field), QStringLiteral("a whole number up to 32767"));
  if (type == TitrationType::None) return std::nullopt;

  // Rounds as IntegerField does: "2.5" is 2 points, and "0.5" is 0 and refused. The 32767 limit
  // above keeps the cast in range.
  const int points = int(rt::RoundHalfEven(Number(f(4))));
  if (points < 1 || points > kMaxSetPoints)
    return Refusal(4, f(4), QStringLiteral("a whole number from 1 to %1").arg(kMaxSetPoints));
  if (UserSchedule(f)) {
    // Point i stands in field 29 + i, so a 22nd point would read field 51, which is not part of
    // the schedule.
    if (points > kUserSetPointFields)
      return Refusal(4, f(4),
                     QStringLiteral("at most %1 points with a user defined schedule").arg(kUserSetPointFields));
    // Only the points in use are tested, and a blank is refused here although IsNumber accepts
    // one.
    for (int i = 1; i <= points; ++i)
      if (f(29 + i).trimmed().isEmpty() || !rt::IsNumeric(f(29 + i)))
        return Refusal(29 + i, f(29 + i), QStringLiteral("a number"));
  }
  // Field 52 is in neither list above, so this is also the first test of its number form.
  for (int field : {5, 10, 11, 21, 22, 23, 52})
    if (!IsNumber(f(field)) || Number(f(field)) < 0)
      return Refusal(field, f(field), QStringLiteral("a number of 0 or more"));
  if (type == TitrationType::Time) return std::nullopt;

  const QString range = QStringLiteral("a point from 1 to %1").arg(points);
  // Reads the text as LeadingWholeField does: "3.9" is point 3, and a text that starts with no
  // number gives 0 and is refused.
  const int initial = int(rt::Fix(rt::Val(f(8))));
  if (initial < 1 || initial > points) return Refusal(8, f(8), range);
  if (type == TitrationType::PHRamp) {
    const int final = int(rt::Fix(rt::Val(f(9))));
    if (final < 1 || final > points) return Refusal(9, f(9), range);
  }
  const bool ml = type == TitrationType::Ml;
  // Equal limits pass; a blank maximum counts as 0, so a minimum of 1 is then refused.
  if (!ml && Number(f(14)) > Number(f(15)))
    return Refusal(14, f(14), QStringLiteral("a number no larger than field 15, \"Max Meq\" (%1)").arg(f(15)));
  if (Number(f(18)) <= 0) return Refusal(18, f(18), QStringLiteral("a volume above 0 ml"));
  const int used = int(rt::RoundHalfEven(Number(f(25))));
  if (ml ? used != 1 && used != 2 : used < 1 || used > 3)
    return Refusal(25, f(25),
                   ml ? QStringLiteral("1 (reagent A) or 2 (reagent B): an ml titration adds one reagent")
                      : QStringLiteral("1 (reagent A), 2 (reagent B) or 3 (both)"));
  // The value works as two bits: 1 picks reagent A in field 26, 2 picks B in field 27, and 3 picks
  // both.
  for (int r = 0; r < 2; ++r) {
    if (!(used & (r + 1))) continue;
    const int field = 26 + r;
    const QString name = f(field);
    if (name.trimmed().isEmpty()) return Refusal(field, name, QStringLiteral("the name of a reagent in a burette"));
    if (!ml) {
      // A name without a unit gives no value and one with a unit but no leading number gives 0;
      // both are refused.
      const auto conc = ReagentConcentration(name);
      if (!conc || *conc <= 0)
        return Refusal(field, name, QStringLiteral("a name that starts with its concentration, as \"0.1 N HCl\""));
    }
    // Names must match exactly, case and blanks included. An empty reagentIn is tested first
    // because calling it would throw.
    if (reagentIn && reagentIn(0) != name && reagentIn(1) != name)
      return Refusal(field, name,
                     QStringLiteral("a reagent that a burette holds (burette 1: \"%1\", burette 2: \"%2\")")
                         .arg(reagentIn(0), reagentIn(1)));
  }
  return std::nullopt;
}

}  // namespace titration
