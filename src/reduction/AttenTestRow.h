#pragma once
// The attenuation diagnostics file "AttenTest.csv" in the program folder: a header line
// each time its Test-menu item is switched on, one row of raw and reduced values per
// attenuation reduction while it stays on. Always appended to.
#include <QDateTime>
#include <QString>

#include "reduction/CalculateArrays.h"

inline const QString kAttenTestFileName = QStringLiteral("AttenTest.csv");

// The 23 column names joined by commas (the last one has no data under it).
QString AttenTestHeader();

// The row of 22 fields for the reduction just made, at `now`. `started` is the run's start
// time text; without a date in it "Elapsed" is empty. Gaps the grid lacks give empty fields.
QString AttenTestRow(ReductionRun& r, const QDateTime& now, const QString& started, const QString& temperature);

// Appends the row, while mnuTWriteAttenFile is checked.
void WriteAttenTestRow(ReductionRun& r);

// The switch-on of the Test-menu item: three empty lines and the header, appended.
void AppendAttenTestHeader();
