#pragma once
// The computation of the pH probe calibration: the buffer list and the buffers' pH against
// temperature, and the fit of the probe's four constants to the measured buffers. Values in,
// values out; the window reads its grid around them.
#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

namespace phcal {

// The 15 entries of the buffer list, index 0..14; the last, "Other", has no table.
const QStringList& BufferEntries();

// A buffer's tabulated temperatures (C) and pH values; nullptr for an entry that is none of
// the 14 table keys (exact, case-sensitive).
struct BufferTable {
  std::vector<double> temperatureC;
  std::vector<double> pH;
};
const BufferTable* FindBufferTable(const QString& entry);

// The buffer's pH at a temperature: the least-squares polynomial of degree 5 through its
// table, evaluated in double and extrapolated beyond the table; 0 for an entry without one.
float BufferpH(const QString& entry, float temperatureC);

// One point of the grid as its texts stand: the buffer's pH (column 3) and the measured pH
// (column 4). A row is complete when both are non-empty.
struct PhRow {
  QString bufferpH;
  QString measuredpH;
};

// The new constants and their labels from the complete rows, in order. `degree` is the
// fitted degree d (min(3, n - 1)); -1 without points.
struct PhCalibration {
  int points = 0;
  int degree = -1;
  // NewpHConstants: response, offset, 2nd derivative, 3rd derivative.
  float response = 1, offset = 0, second = 0, third = 0;
  QString responseText = "*", offsetText = "*", secondText = "*", thirdText = "*";
  // The error chart: at each buffer pH, measured less buffer pH.
  std::vector<QPointF> errors;
};
PhCalibration ComputeCalibration(const std::vector<PhRow>& rows);

}  // namespace phcal
