/*
 * Splits and joins the protocol text, lays out the order in which a ramp visits its set points,
 * and decides whether a protocol can be run. TemperatureProtocolProblem reads the text through
 * TemperatureProtocolFields and returns the first refusal it meets, worded by the small helpers
 * above it. TemperatureSchedule and RampPointTexts work from numbers already converted by the
 * caller. Nothing is kept between calls.
 */
#include "devices/temperature/TemperatureProtocol.h"

#include <cmath>

#include "platform/NumberForms.h"

QStringList TemperatureProtocolFields(const QString& text) {
  QStringList fields(kTemperatureProtocolFields + 1);
  int field = 1;
  for (QChar c : text) {
    if (c == QLatin1Char(',')) {
      // The eleventh comma closes the last field; stopping there keeps the index inside the list
      // and drops whatever follows.
      if (++field > kTemperatureProtocolFields) break;
      continue;
    }
    fields[field] += c;
  }
  return fields;
}

QString JoinTemperatureProtocol(const QStringList& fields) {
  QString text;
  // value() reads an empty text past the end of the list, so a short list still gives eleven
  // commas.
  for (int f = 1; f <= kTemperatureProtocolFields; ++f) text += fields.value(f) + QLatin1Char(',');
  return text;
}

// Walks the list with d as the index, e as the step of +1 or -1 and c as the sweeps left. With n =
// 3, d = 0, direction 1, c = 2 and f = 1 it visits 0, 1, 2, turns there with one sweep left, and
// stops at 1 on the way back: 0, 1, 2, 1.
std::vector<int> TemperatureSchedule(int n, int d, int direction, int c, int f) {
  std::vector<int> visits;
  if (n <= 0) return visits;
  int e = direction >= 0 ? 1 : -1;
  if (n == 1) return {0};
  // Each sweep crosses the list once, so this bounds any walk that terminates.
  const size_t limit = size_t(std::max(c, 1) + 2) * size_t(n) * 2 + 4;
  // The count is tested after the visit, so the point that ends the last sweep is still in the
  // result.
  do {
    if (d >= n - 1) {
      if (e == 1) {
        --c;
        e = -1;
      }
    } else if (d > 0) {
      // Only a final point strictly inside the list ends the walk here; one at an end is reached
      // by the sweep count.
      if (d == f && c == 1) c = 0;
    } else if (e == -1) {
      --c;
      e = 1;
    }
    // A start outside the list is recorded as the nearest end while d steps back into range.
    visits.push_back(std::clamp(d, 0, n - 1));
    d += e;
  } while (c > 0 && visits.size() < limit);
  return visits;
}

// From 20 to 30 in 5 points the step is 2.5, giving the minimum as typed and then 22.500, 25.000,
// 27.500 and 30.000. One point gives the minimum text alone.
QStringList RampPointTexts(const QString& minText, double min, double max, double points) {
  QStringList texts{minText};
  const int n = int(rt::RoundHalfEven(points));
  const float step = float((max - min) / (points - 1));
  double sum = min;
  for (int k = 2; k <= n; ++k) {
    sum += step;
    texts << rt::Format(sum, "#0.000");
  }
  return texts;
}

namespace {

// The editor's caption of each field; the set temperature of a Fixed or Continuous protocol
// stands in its minimum box.
QString FieldCaption(int field, bool oneTemperature) {
  switch (field) {
    case tempfield::Type: return QStringLiteral("\"Type\"");
    case tempfield::Min: return oneTemperature ? QStringLiteral("\"Temp, C\"") : QStringLiteral("\"Min\"");
    case tempfield::Max: return QStringLiteral("\"Max\"");
    case tempfield::Points: return QStringLiteral("\"Points\"");
    case tempfield::Sweeps: return QStringLiteral("\"Sweeps\"");
    case tempfield::Scale: return QStringLiteral("\"Scale\"");
    case tempfield::IniDir: return QStringLiteral("\"Ini Dir\"");
    case tempfield::IniPoint: return QStringLiteral("\"Ini point\"");
    case tempfield::FinPoint: return QStringLiteral("\"Fin point\"");
    case tempfield::Tolerance: return QStringLiteral("\"Tolerance\"");
    case tempfield::Drift: return QStringLiteral("\"Drift\"");
    default: return QString();
  }
}

const QString kCorrect =
    QStringLiteral("\n\nCorrect the temperature protocol in its editor; nothing was started or heated.");

// What a field reads, as a message can show it: no control character, and not too long.
QString Shown(const QString& text) {
  // Longer texts are cut to 40 characters and end in three dots.
  constexpr int kLongest = 40;
  QString shown;
  for (QChar ch : text.left(kLongest)) shown += ch.isPrint() ? ch : QChar(u'?');
  return text.size() > kLongest ? shown + QStringLiteral("...") : shown;
}

// A blank text passes and Number reads it as 0; the fields that must be filled are tested for
// blanks separately.
bool IsNumber(const QString& text) { return text.trimmed().isEmpty() || rt::IsNumeric(text); }
double Number(const QString& text) { return text.trimmed().isEmpty() ? 0 : rt::CDblText(text); }
// A count or a point as the controller converts it.
int Whole(const QString& text) { return int(rt::RoundHalfEven(Number(text))); }

}  // namespace

// The checks run from the layout through the type and the conversions to the ranges, and the first
// failure is returned. The order matters: Number and Whole may be used freely in the range checks
// only because every number field has been found convertible before them.
std::optional<QString> TemperatureProtocolProblem(const QString& text) {
  int commas = 0;
  for (QChar ch : text) {
    // Extra commas at the end are accepted; any other character after the eleventh comma is
    // refused here, because TemperatureProtocolFields would drop it silently.
    if (ch == QLatin1Char(',')) ++commas;
    else if (commas >= kTemperatureProtocolFields)
      return QStringLiteral("This temperature protocol cannot be used: it holds text after its %1th field; a "
                            "protocol takes at most %1 fields, each followed by \",\".")
                 .arg(kTemperatureProtocolFields) +
             kCorrect;
  }
  const QStringList f = TemperatureProtocolFields(text);
  const QString type = f[tempfield::Type];
  const bool none = type == QLatin1String("None");
  const bool one = type == QLatin1String("Fixed") || type == QLatin1String("Continuous");
  const bool ramp = type == QLatin1String("Ramp");
  const auto refusal = [&](int field, const QString& takes) {
    return QStringLiteral("This temperature protocol cannot be used: field %1, %2, reads \"%3\"; it takes %4.")
               .arg(field)
               .arg(FieldCaption(field, one), Shown(f[field]), takes) +
           kCorrect;
  };
  if (!none && !one && !ramp) return refusal(tempfield::Type, QStringLiteral("None, Fixed, Ramp or Continuous"));

  // Every number the controller converts must convert, whatever the type.
  using namespace tempfield;
  // IsNumber comes first so that Number does not meet a text it cannot convert. The bound lies
  // just under the largest single-precision value.
  for (int field : {Min, Max, Tolerance, Drift})
    if (!IsNumber(f[field]) || std::fabs(Number(f[field])) > 3.4e38)
      return refusal(field, QStringLiteral("a number"));
  // 32767 is the largest value the controller's 16-bit conversion can hold.
  for (int field : {Points, Sweeps, IniPoint, FinPoint})
    if (!IsNumber(f[field]) || std::fabs(Number(f[field])) > 32767)
      return refusal(field, QStringLiteral("a whole number up to 32767"));
  // A "None" protocol is done once its numbers convert; its ranges are not looked at.
  if (none) return std::nullopt;

  const QString degrees =
      QStringLiteral("a temperature from %1 to %2 deg C").arg(templimit::LowestC).arg(templimit::HighestC);
  const auto inLimits = [](double c) { return c >= templimit::LowestC && c <= templimit::HighestC; };
  if (f[Min].trimmed().isEmpty() || !inLimits(Number(f[Min]))) return refusal(Min, degrees);
  int points = 1;
  if (one) {
    // One set point: the controller's list would run to the maximum with more.
    if (Whole(f[Points]) != 1) return refusal(Points, QStringLiteral("1, the one set temperature"));
  } else {
    if (f[Max].trimmed().isEmpty() || !inLimits(Number(f[Max]))) return refusal(Max, degrees);
    if (Number(f[Max]) < Number(f[Min]))
      return refusal(Max, QStringLiteral("a temperature from field %1, %2 (%3), to %4 deg C")
                              .arg(Min)
                              .arg(FieldCaption(Min, false), Shown(f[Min]))
                              .arg(templimit::HighestC));
    // Halves round to the even number, so "2.5" counts as 2 points and "3.5" as 4.
    points = Whole(f[Points]);
    if (points < templimit::FewestPoints || points > templimit::MostPoints)
      return refusal(Points, QStringLiteral("a whole number from %1 to %2")
                                 .arg(templimit::FewestPoints)
                                 .arg(templimit::MostPoints));
    const int sweeps = Whole(f[Sweeps]);
    if (sweeps < templimit::FewestSweeps || sweeps > templimit::MostSweeps)
      return refusal(Sweeps, QStringLiteral("a whole number from %1 to %2")
                                 .arg(templimit::FewestSweeps)
                                 .arg(templimit::MostSweeps));
    if (!f[Scale].isEmpty() && f[Scale] != QLatin1String("Lin") && f[Scale] != QLatin1String("Log"))
      return refusal(Scale, QStringLiteral("Lin or Log"));
    if (f[IniDir] != QLatin1String("Incr") && f[IniDir] != QLatin1String("Decr"))
      return refusal(IniDir, QStringLiteral("Incr or Decr"));
  }
  // For Fixed and Continuous points is still 1, so the initial point must be 1.
  const QString range = QStringLiteral("a point from 1 to %1").arg(points);
  const int initial = Whole(f[IniPoint]);
  if (f[IniPoint].trimmed().isEmpty() || initial < 1 || initial > points) return refusal(IniPoint, range);
  // Only a ramp needs a final point; the other types may leave the field blank.
  if (ramp) {
    const int final = Whole(f[FinPoint]);
    if (f[FinPoint].trimmed().isEmpty() || final < 1 || final > points) return refusal(FinPoint, range);
  }
  // A blank tolerance or drift reads 0 and is accepted.
  for (int field : {Tolerance, Drift})
    if (Number(f[field]) < 0) return refusal(field, QStringLiteral("a number of 0 or more"));
  return std::nullopt;
}
