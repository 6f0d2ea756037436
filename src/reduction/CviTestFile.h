#pragma once
// The electroacoustic test file "cviTest.csv" in the program folder: a preamble written
// when its Test-menu switch is turned on, then one row of 27 items per CVI reduction while
// the switch stays on. Appended to, never rewritten.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "reduction/CalculateArrays.h"
#include "reduction/CviCorrections.h"

inline const QString kCviTestFileName = QStringLiteral("cviTest.csv");
// The electronics description the preamble copies, in the data folder.
inline const QString kElectronicsConfigFileName = QStringLiteral("Electronics Unit Configuration.txt");

// The 27 column names, in order.
QStringList CviTestColumns();
// The header line: the column names joined by "," (no blanks, no trailing comma).
QString CviTestHeader();

// What the row takes from outside the reduction, as the windows show it.
struct CviTestRowInputs {
  QDateTime now;
  QString experimentStarted;  // the main window's start date and time text
  QString temperature;        // the main window's temperature box, copied as text
  QString attenuator;         // the signal processor's attenuator number, copied as text
  CviLastFrequency last;
  float videoDelay = 0;  // IC(12), s
};
// The 27 items, of the first frequency except ECAP and DPR (the last frequency's). A value
// at a gap the grid does not have, and an Elapsed without a start time, are empty.
QStringList CviTestRow(const CviTestRowInputs& in, const GridWindowArrays& w);

// The row of this reduction appended as one line (gSubtask the file's name).
void AppendCviTestRow(ReductionRun& r, const CviLastFrequency& last);

// Three empty lines, every line of the electronics description (none when it is missing),
// one empty line and the header line, appended. Raises when the test file cannot be written.
void WriteCviTestPreamble();
