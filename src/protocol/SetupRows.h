#pragma once
// The 34 value rows of the setup editor: row i shows field i of a grid, from flo to
// BimodalThreshold, with its label, the values it offers, its tool tip and the limits an
// entry is held to.
#include <QString>
#include <QStringList>

#include "state/protocol/GridRecord.h"

constexpr int kSetupRowCount = 34;

namespace setuprow {
constexpr int flo = 0, fhi = 1, fnum = 2, glo = 5, ghi = 6, gnum = 7, ParamStatus = 10, GapMode = 16,
              GapMask = 19, FreqMask = 20, AuxInfo = 21, MinGaps = 31;
}  // namespace setuprow

enum class RowType { F32, I16, I32 };

struct SetupRow {
  QString label;
  QString toolTip;
  QStringList offered;  // row 5 is filled from the gap stop when the editor loads
  double lowest;        // inclusive limits of an entry
  double highest;
  RowType type;
};

// Row 0..33; any other index raises Subscript out of range (9).
const SetupRow& SetupRowAt(int row);

// The field of a row as a number, and the text the row shows for it: the blank-signed
// form, at most 7 significant digits for a float field.
double RowValue(const GridRecord& grid, int row);
QString RowText(const GridRecord& grid, int row);

// Stores a row's text into its field: the leading number of the text, to single precision
// or to the nearest whole number (halves to even). fn, gn and param have no row.
void StoreRowText(GridRecord& grid, int row, const QString& text);

// The limit an entry crosses, or none.
struct LimitCheck {
  bool crossed = false;
  double limit = 0;     // the limit the row is set back to
  QString message;      // "must be => than 1" or "must be =< than 100"
};
LimitCheck CheckRowLimits(int row, const QString& text);

// Whether a grid of this property shows the row; false in `known` for a property the
// editor has no view of (the rows then stay as they were).
bool RowShownFor(int32_t param, int row, bool* known = nullptr);
