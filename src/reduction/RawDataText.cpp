/*
 * Turns a grid of measured points into one line of comma-terminated numbers and reads such a line
 * back into a fresh grid. Writing is deferred: the reduction step checks the bounds of SensorLevel
 * and captures a copy, and the text is built from that copy later. Reading splits the text at its
 * commas, validates the two counts, then fills the points in the order they were written. A failed
 * check returns a refusal message in the result instead of raising an error.
 */
#include "reduction/RawDataText.h"

#include <QStringView>
#include <cmath>
#include <vector>

#include "core/ErrorReport.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace {

// Shared by the size estimate, the expected item count and the parser's stride, so it must equal
// the number of items AppendPoint writes.
constexpr int kItemsPerPoint = 6;

// The parser identifies a field only by its position, so this order must match its field numbers 0
// to 5. The formats round, so a phase of 123.6 reads back as 124.
void AppendPoint(QString& text, const GridPoint& p) {
  text += rt::Format(p.magnitude, QStringLiteral("0.0"));
  text += u',';
  text += rt::Format(p.phase, QStringLiteral("0"));
  text += u',';
  text += rt::Format(p.SN, QStringLiteral("0.##"));
  text += u',';
  text += rt::Format(p.CGDelayOptimum, QStringLiteral("0.##"));
  text += u',';
  text += QString::number(p.status);
  text += u',';
  text += QString::number(p.flags);
  text += u',';
}

QString Refused(const QString& why) { return "The stored raw data cannot be reduced: " + why; }

QString Plural(int n, const char* one, const char* many) {
  return QString::number(n) + " " + QString::fromUtf8(n == 1 ? one : many);
}

// Each complete token of the text: the characters before each comma.
std::vector<QStringView> Tokens(const QString& text) {
  // The views point into the caller's text, which must outlive them. "18,21,5" gives only "18" and
  // "21", because the 5 has no closing comma.
  std::vector<QStringView> out;
  const QStringView all(text);
  qsizetype start = 0;
  for (qsizetype i = 0; i < all.size(); ++i) {
    if (all[i] != u',') continue;
    out.push_back(all.mid(start, i - start));
    start = i + 1;
  }
  return out;
}

// The value of item `k` (from 1), or the refusal that names it.
bool Number(const std::vector<QStringView>& tokens, int k, double& value, QString& refusal) {
  // No bounds check is made here, so callers must keep k between 1 and the number of tokens.
  const QString token = tokens[size_t(k - 1)].toString();
  try {
    value = rt::CDblText(token);
    return true;
  } catch (const rt::RuntimeError&) {
    refusal = Refused(QStringLiteral("item %1 (\"%2\") is not a number.").arg(k).arg(token));
    return false;
  }
}

void OutOfRange(const std::vector<QStringView>& tokens, int k, QString& refusal) {
  refusal = Refused(QStringLiteral("item %1 (\"%2\") is too large for its field.")
                        .arg(k)
                        .arg(tokens[size_t(k - 1)].toString()));
}

// A count (item 1 or 2) as the whole number the field takes.
bool Count(const std::vector<QStringView>& tokens, int k, int& count, QString& refusal) {
  double v = 0;
  if (!Number(tokens, k, v, refusal)) return false;
  // The limit keeps the rounded value within 16 bits. Written as a negated comparison, it also
  // refuses NaN.
  if (!(std::fabs(v) < 32767.5)) {
    OutOfRange(tokens, k, refusal);
    return false;
  }
  count = rt::CInt(v);
  return true;
}

}  // namespace

QString RawDataTextOf(const Array2D<GridPoint>& level, int fnum, int gnum) {
  QString text;
  // Reserves 48 characters a point to limit reallocation; negative counts are clamped so that the
  // size stays positive.
  text.reserve(16 + kItemsPerPoint * 8 * std::max(0, fnum) * std::max(0, gnum + 1));
  text += rt::Format(level.ubound(1), QStringLiteral("00"));
  text += u',';
  text += rt::Format(level.ubound(2), QStringLiteral("00"));
  text += u',';
  for (int g = 0; g <= gnum; ++g)
    for (int f = 1; f <= fnum; ++f) AppendPoint(text, level(f, g));
  return text;
}

void WriteRawAttenData(ReductionRun& r) {
  r.step([] { gSubtask = QStringLiteral("Attenuation"); });
  // Checked whole before it is kept: a grid larger than SensorLevel leaves the last text.
  // The text itself is built from a copy of the points when the record or a window reads it.
  r.step([&] {
    const int fnum = r.grid.fnum, gnum = r.grid.gnum;
    (void)SensorLevel.ubound(1);
    // The first and last points bound the whole rectangle, so reading these two proves that every
    // point the deferred text needs exists.
    if (fnum >= 1 && gnum >= 0) {
      (void)SensorLevel(1, 0);
      (void)SensorLevel(fnum, gnum);
    }
    r.w.rawAttenData.defer([level = SensorLevel, fnum, gnum] { return RawDataTextOf(level, fnum, gnum); });
  });
}

ParsedRawData ParseRawDataText(const QString& text, int heldFrequencies, int heldGaps) {
  ParsedRawData out;
  if (text.trimmed().isEmpty()) {
    out.refusal = QStringLiteral("The selected record holds no raw data.");
    return out;
  }
  const std::vector<QStringView> tokens = Tokens(text);
  const int items = int(tokens.size());
  if (items < 2) {
    out.refusal = Refused(QStringLiteral("it does not give its frequency and gap counts."));
    return out;
  }
  int fnum = 0, gnum = 0;
  if (!Count(tokens, 1, fnum, out.refusal) || !Count(tokens, 2, gnum, out.refusal)) return out;
  // The counts are limited before they size the array and the item total below.
  if (fnum < 1 || fnum > kRawDataMaxFrequencies) {
    out.refusal = Refused(QStringLiteral("it claims %1 frequencies; a grid has 1 to %2.")
                              .arg(fnum)
                              .arg(kRawDataMaxFrequencies));
    return out;
  }
  if (gnum < 1 || gnum > kRawDataMaxGaps) {
    out.refusal =
        Refused(QStringLiteral("it claims %1 gaps; a grid has 1 to %2.").arg(gnum).arg(kRawDataMaxGaps));
    return out;
  }
  if (fnum != heldFrequencies || gnum != heldGaps) {
    out.refusal = Refused("it holds " + Plural(fnum, "frequency", "frequencies") + " and " +
                          Plural(gnum, "gap", "gaps") + ", the grid window's lists hold " +
                          Plural(heldFrequencies, "frequency", "frequencies") + " and " +
                          Plural(heldGaps, "gap", "gaps") + ". Set up the grid it was measured with first.");
    return out;
  }

  // Gap 0 is the reference channel, hence gnum + 1. Counts of 18 and 21 give 2 + 6 x 18 x 22 =
  // 2378 items.
  const int expected = 2 + kItemsPerPoint * fnum * (gnum + 1);
  const int present = std::min(items, expected);
  // Every item is read into a scratch copy first; the caller's arrays are not touched.
  Array2D<GridPoint> level(0, fnum, 0, gnum);
  int f = 1, g = 0;
  for (int k = 3; k <= present; ++k) {
    double v = 0;
    if (!Number(tokens, k, v, out.refusal)) return out;
    GridPoint& p = level(f, g);
    // Items 3 to 8 are fields 0 to 5 of the first point, and item 9 starts the next one.
    const int field = (k - 3) % kItemsPerPoint;
    if (field <= 3) {
      // This is the largest finite float; checking first keeps the narrowing below within range.
      if (!(std::fabs(v) <= 3.4028234663852886e38)) {
        OutOfRange(tokens, k, out.refusal);
        return out;
      }
      const float s = float(v);
      if (field == 0) p.magnitude = s;
      if (field == 1) p.phase = s;
      if (field == 2) p.SN = s;
      if (field == 3) p.CGDelayOptimum = s;
    } else {
      if (!(v > -32768.5 && v < 32767.5)) {
        OutOfRange(tokens, k, out.refusal);
        return out;
      }
      const int16_t whole = rt::CInt(v);
      if (field == 4) p.status = whole;
      // Flags close a point, so only here does the position advance. With 18 frequencies, item 110
      // ends gap 0 and item 111 belongs to frequency 1 of gap 1.
      if (field == 5) {
        p.flags = whole;
        if (f == fnum) {
          ++g;
          f = 1;
        } else {
          ++f;
        }
      }
    }
  }
  // Reached only when every item present was accepted, so a refused result keeps zero counts.
  out.fnum = fnum;
  out.gnum = gnum;
  out.level = std::move(level);
  out.expectedItems = expected;
  // Zero when the text holds surplus items, since present is capped at expected.
  out.missingItems = expected - present;
  return out;
}

QString MissingItemsStatus(const ParsedRawData& parsed) {
  if (parsed.missingItems <= 0) return {};
  return QStringLiteral("Stored raw data reduced: %1 of its %2 items were missing and read as 0")
      .arg(parsed.missingItems)
      .arg(parsed.expectedItems);
}
