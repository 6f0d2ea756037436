#pragma once
// The reduction of one grid: from the raw matrix SensorLevel to the grid window's derived
// matrices and the per-frequency results in their reference rows. The frame runs the
// steps every measurement type shares and hands the type's own work to its branch.
#include <QString>
#include <cstdint>
#include <functional>

#include "reduction/AttenuationLosses.h"
#include "reduction/GridWindowArrays.h"
#include "reduction/ReductionHost.h"

// The fields of a grid definition the reduction and the simulation read; the grid window
// copies them from ThisGrid (or the protocol's first grid) as it calls in.
struct ReductionGrid {
  int32_t param = 0;  // 1 attenuation, 2 conductivity, 3 CVI, 4 impedance
  float flo = 0;      // MHz
  float fhi = 0;
  int16_t fnum = 0;
  int16_t fscale = 0;
  int16_t fdir = 0;
  float glo = 0;  // mm
  float ghi = 0;
  int16_t gnum = 0;
  int16_t gscale = 0;
  int16_t gdir = 0;
  // The frequency index the grid loop reached (after a simulation it may lie outside 1..fnum),
  // 0 normal / 1 single-gap / 2 fixed-gap mode, and the fewest good gaps a frequency needs.
  int16_t fn = 0;
  int16_t GapMode = 0;
  int16_t MinGaps = 0;
};

// One reduction in progress: what the frame and its branches share.
struct ReductionRun {
  const ReductionGrid& grid;
  GridWindowArrays& w;
  ReductionHost& host;
  int16_t PassNo = 0;
  // Set by a branch that ends the whole reduction at once: no closing steps follow.
  bool endedEarly = false;
  // What the attenuation prelude leaves for the passes and the closing steps.
  AttenuationLosses losses{};

  // One statement of the reduction: a failure is reported with "CalculateArrays" and the
  // step in progress (gSubtask), and the next statement runs. False when it failed.
  bool step(const std::function<void()>& statement) const;
};

// The name the reduction's error reports carry.
inline const QString kGridWindowName = QStringLiteral("frmGrid");

// Reduces the grid held in SensorLevel, Freq and Gap. Never throws: every failing
// statement is reported and the reduction goes on.
void CalculateArrays(const ReductionGrid& grid, GridWindowArrays& w, ReductionHost& host);

// The View-menu items whose Enabled state follows the measurement type, in table order.
extern const char* const kTypeViewItems[13];
