#pragma once
// The five built-in set-up modes and the values each writes into a grid.
#include <QString>

#include "state/protocol/GridRecord.h"

namespace setupmode {
constexpr int MorePrecise = 0;
constexpr int Normal = 1;
constexpr int Fast = 2;
constexpr int Faster = 3;
constexpr int Fastest = 4;
constexpr int FirstUser = 5;  // U1: .. U6: are modes 5..10
constexpr int LastUser = 10;
constexpr int Count = 11;
}  // namespace setupmode

// Writes the preset of built-in mode 0..4 into the grid by its property. The preset code
// goes into ParamStatus (clearing NotDefined and Modified); a property other than 1..4
// gets only that code, and mode 0 writes nothing to such a grid. fn, gn and param are
// never written; IC(1) and IC(6) are read at the call.
void ApplyBuiltInPreset(GridRecord& grid, int mode);

// "More precise", "Normal", ... for the options of modes 0..4.
QString BuiltInModeCaption(int mode);
