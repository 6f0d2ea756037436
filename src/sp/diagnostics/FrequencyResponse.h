#pragma once
// "Frequency Response": the twelve ranges of the input box, the frequency and Lo1 lists of
// a range, one row of the sweep table from a reading, and the table, the summary and the
// lines of "TestData.csv".
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/Array.h"
#include "platform/SeqFile.h"
#include "sp/diagnostics/PanelReading.h"

inline constexpr int kFrequencyRanges = 12;

struct FrequencyRange {
  const char* label;
  int count;
  float lowMhz, highMhz;
  int16_t scale;  // FillSpacedArray's: 0 linear, 1 logarithmic
};
const FrequencyRange& FrequencyRangeItem(int item);  // 1..12

// The input box: its prompt (the twelve labels joined by line feeds) and title.
QString FrequencyRangePrompt();
inline const QString kFrequencyRangeTitle = QStringLiteral("Select frequency range");
// The item an answer chooses: exactly "1" to "12", nothing else.
std::optional<int> FrequencyRangeChoice(const QString& answer);
// The frequencies of an item, ascending, indexed 1..N. Item 4 takes item 2's list.
rt::Array<float> FrequencyList(int item);
// The Lo1 entries, frequency + 140 in single precision, "##0.00".
QStringList Lo1Entries(const rt::Array<float>& frequencies);

// One row of the sweep table: the texts as they stand, the level as a transducer efficiency
// when asked, the frequency a number.
struct FrequencyRow {
  int64_t seconds = 0;
  QString level, magnitude, phase, snr, agc, attErr;
  double freqMhz = 0;
  QString cgDelay, attNo, phaseNoise;
};
FrequencyRow FrequencyResponseRow(const PanelReading& reading, bool transducerEfficiency);

// The message box's table: header and a line per row.
QString FrequencyResponseTable(const std::vector<FrequencyRow>& rows);
// The summary box: the largest phase noise and the level variation 100 (Mmax - Mmin) / Mmax
// over the sweep's magnitudes, empty when Mmax is 0.
QString FrequencyResponseSummary(const std::vector<FrequencyRow>& rows);
// "TestData.csv": the header and a line per row, in the write form.
std::vector<std::vector<rt::Item>> TestDataLines(const std::vector<FrequencyRow>& rows);
