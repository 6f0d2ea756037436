#pragma once
// The raw grid matrix as one line of comma-terminated numbers, stored with a measurement
// record and read back to reduce the grid again: the frequency and gap counts ("18,21,"),
// then six items a point (magnitude "0.0", phase whole, S/N and delay "0.##", status,
// flags), gaps outer from the reference channel, frequencies inner.
#include <QString>

#include "reduction/CalculateArrays.h"
#include "state/reduction/GridData.h"

// Limits of a grid the text may describe.
constexpr int kRawDataMaxFrequencies = 21;
constexpr int kRawDataMaxGaps = 200;

// The text of `level` for frequencies 1..fnum and gaps 0..gnum; the counts are the upper
// bounds of `level`. Raises Subscript out of range when `level` is smaller than the grid.
QString RawDataTextOf(const Array2D<GridPoint>& level, int fnum, int gnum);

// The first step of an attenuation reduction: the raw data of SensorLevel, after the
// frame's status update, into the window's rawAttenData.
void WriteRawAttenData(ReductionRun& r);

// A stored text read back, checked whole before anything is changed.
struct ParsedRawData {
  QString refusal;  // the operator's message when the text cannot be reduced; empty when it can
  int fnum = 0;
  int gnum = 0;
  // Frequency 0..fnum by gap 0..gnum; row 0 and points the text lacks are zero.
  Array2D<GridPoint> level;
  int expectedItems = 0;  // 2 + 6 x fnum x (gnum + 1)
  int missingItems = 0;   // items the counts announce that the text does not hold
  bool ok() const { return refusal.isEmpty(); }
};

// Reads a stored text against the frequency and gap counts the grid window holds (the
// upper bounds of its Freq and Gap lists). Refused: an empty text, a count outside 1..21
// frequencies or 1..200 gaps, counts other than the held ones, an item that is not a
// number or does not fit its field. Items beyond the counts and text after the last
// comma are ignored.
ParsedRawData ParseRawDataText(const QString& text, int heldFrequencies, int heldGaps);

// The status line after a stored text with missing items was reduced; empty when none
// was missing.
QString MissingItemsStatus(const ParsedRawData& parsed);
