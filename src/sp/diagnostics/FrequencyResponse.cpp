/*
 * Turns a chosen range into the frequency and Lo1 lists of a sweep, and the sweep's readings into
 * rows and three reports. A range number picks an entry of one constant table, whose limits and
 * scale go to FillSpacedArray. On the way back FrequencyResponseRow fixes the texts of a reading
 * once, and the table, the summary and the file lines all work from those texts, so a digit
 * dropped in the row is missing in each report. No call leaves state behind for the next.
 */
#include "sp/diagnostics/FrequencyResponse.h"

#include <algorithm>

#include "core/NumericHelpers.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace {

constexpr int16_t kLinear = 0, kLog = 1;
// The position is the item number less 1, and each label opens with the number the user has to
// type. Moving an entry without renumbering its label would make the prompt offer one range and
// the answer choose another.
const FrequencyRange kRanges[kFrequencyRanges] = {
    {"1   3-100 MHz, 18 log", 18, 3, 100, kLog},
    {"2  1-100 MHz, 21 log", 21, 1, 100, kLog},
    {"3   1-100 MHz, 21 lin", 21, 1, 100, kLinear},
    // The label's "+.2" never reached the list: it is item 2's.
    {"4   1-100 MHz, 21 lin +.2 ", 21, 1, 100, kLog},
    {"5   1 - 10 MHz, 100 log", 100, 1, 10, kLog},
    {"6   20-40 MHz, 21 Lin", 21, 20, 40, kLinear},
    {"7   1-100 MHz, 100 log", 100, 1, 100, kLog},
    {"8   1-10 MHz, 18 log", 18, 1, 10, kLog},
    {"9   2.92-3.08 MHz, 17 lin", 17, 2.92f, 3.08f, kLinear},
    {"10   2.84-3.16 MHz, 33 lin", 33, 2.84f, 3.16f, kLinear},
    {"11   2.76-3.24 MHz, 49 lin", 49, 2.76f, 3.24f, kLinear},
    {"12   2.5-3.5 MHz, 101 lin", 101, 2.5f, 3.5f, kLinear},
};

constexpr double kEfficiencyOffset = 8.6;

}  // namespace

const FrequencyRange& FrequencyRangeItem(int item) {
  // Items count from 1, so 0 and 13 raise the subscript error before the table is read.
  if (item < 1 || item > kFrequencyRanges) rt::Raise(rt::ErrSubscript);
  return kRanges[item - 1];
}

QString FrequencyRangePrompt() {
  QStringList labels;
  for (const FrequencyRange& r : kRanges) labels << QString::fromLatin1(r.label);
  return labels.join(u'\n');
}

std::optional<int> FrequencyRangeChoice(const QString& answer) {
  // The answer is compared as text and not parsed, so "01", " 3" and "3.0" choose nothing.
  for (int item = 1; item <= kFrequencyRanges; ++item)
    if (answer == QString::number(item)) return item;
  return std::nullopt;
}

rt::Array<float> FrequencyList(int item) {
  const FrequencyRange& r = FrequencyRangeItem(item);
  // The bounds 1 to count are fixed before the fill; Lo1Entries takes its loop limits from the
  // array and follows them.
  rt::Array<float> list(1, r.count);
  FillSpacedArray(r.lowMhz, r.highMhz, 1, r.scale, list);
  return list;
}

QStringList Lo1Entries(const rt::Array<float>& frequencies) {
  QStringList entries;
  // The sum is formed in single precision and widened only for the formatting: 2.92 becomes
  // "142.92". FrequencyOfLo1 takes the 140 off again when the row is built.
  for (int i = frequencies.lbound(); i <= frequencies.ubound(); ++i)
    entries << rt::Format(double(frequencies(i) + 140.0f), "##0.00");
  return entries;
}

FrequencyRow FrequencyResponseRow(const PanelReading& r, bool transducerEfficiency) {
  FrequencyRow row;
  row.seconds = r.seconds;
  const double level = rt::Val(r.level);
  // As an efficiency, a level of -10 gives 8.6 + 5 = 13.6, shown as "13.6000". The column keeps
  // the name Level in the reports either way.
  row.level = rt::Format(transducerEfficiency ? kEfficiencyOffset - level / 2 : level, "####.0000");
  row.magnitude = rt::Format(rt::Val(r.magnitude), "00.000");
  // The two trailing blanks stay in the row's text. The table drops them by reading the number
  // again, while TestDataLines passes the text on with them.
  row.phase = rt::Format(rt::Val(r.phase), "000.0  ");
  row.snr = rt::Format(rt::Val(r.snr), "#00.0");
  row.agc = r.agc;
  row.attErr = r.attErr;
  row.freqMhz = FrequencyOfLo1(r.lo1);
  row.cgDelay = r.cgDelay;
  row.attNo = r.attNo;
  row.phaseNoise = r.phaseNoise;
  return row;
}

QString FrequencyResponseTable(const std::vector<FrequencyRow>& rows) {
  QString text = QStringLiteral("Freq\tLevel\tMagn\tPhase\tS/N\tAGC\tAttErr\tPNoise\n");
  for (const FrequencyRow& r : rows) {
    // The fields must stand in the order of the header above. Their numbers come from the row's
    // rounded texts: a magnitude of 1.23456 is "01.235" in the row and so "1.23500" here, the last
    // zeros being padding.
    const QStringList fields = {rt::Format(r.freqMhz, "#00.0"),          rt::Format(rt::Val(r.level), "###.000"),
                                rt::Format(rt::Val(r.magnitude), "#.00000#"), rt::Format(rt::Val(r.phase), "000.00"),
                                rt::Format(rt::Val(r.snr), "#00.0"),     rt::Format(rt::Val(r.agc), "##0.000"),
                                rt::Format(rt::Val(r.attErr), "##0.000"), rt::Format(rt::Val(r.phaseNoise), "##0.0")};
    text += fields.join(u'\t') + u'\n';
  }
  return text;
}

QString FrequencyResponseSummary(const std::vector<FrequencyRow>& rows) {
  // The running largest phase noise keeps the text of the row that set it.
  QString largestNoise;
  // Only a larger number replaces the kept text, so among equal rows the first one stays.
  for (const FrequencyRow& r : rows)
    if (rt::Val(r.phaseNoise) > rt::Val(largestNoise)) largestNoise = r.phaseNoise;
  QString levelVariation;
  // Without rows there is no first magnitude to start from, and the variation stays an empty text.
  // Otherwise magnitudes of 1.000 and 0.900 give 100 * 0.1 / 1.000, shown as "10.0".
  if (!rows.empty()) {
    double mMax = rt::Val(rows.front().magnitude), mMin = mMax;
    for (const FrequencyRow& r : rows) {
      mMax = std::max(mMax, rt::Val(r.magnitude));
      mMin = std::min(mMin, rt::Val(r.magnitude));
    }
    if (mMax != 0) levelVariation = rt::Format(100.0 * (mMax - mMin) / mMax, "##.0");
  }
  return QStringLiteral("\nPhaseNoise, %\t") + rt::Format(rt::Val(largestNoise), "##.0") +
         QStringLiteral("\nLevel Var, %\t") + levelVariation + QStringLiteral("\n\n\n\n");
}

std::vector<std::vector<rt::Item>> TestDataLines(const std::vector<FrequencyRow>& rows) {
  std::vector<std::vector<rt::Item>> lines;
  lines.push_back({"Time", "Freq", "Level", "Magn", "Phase", "s/n", "AGC", "AttError", "CGdelay", "AttNo",
                   "PhaseNoise"});
  // The values follow the order of the eleven names above. Time and frequency go in as numbers,
  // the other nine as the row's texts.
  for (const FrequencyRow& r : rows)
    lines.push_back({rt::Item(double(r.seconds)), rt::Item(r.freqMhz), r.level, r.magnitude, r.phase, r.snr, r.agc,
                     r.attErr, r.cgDelay, r.attNo, r.phaseNoise});
  return lines;
}
