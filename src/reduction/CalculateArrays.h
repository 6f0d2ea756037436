#pragma once
// The reduction of one grid: from the raw matrix SensorLevel to the grid window's derived
// matrices and the per-frequency results in their reference rows. The frame runs the
// steps every measurement type shares and hands the type's own work to its branch.
#include <QString>
#include <cstdint>
#include <functional>

#include "state/protocol/GridRecord.h"
#include "reduction/AttenuationLosses.h"
#include "reduction/GridWindowArrays.h"
#include "reduction/ReductionHost.h"

// One reduction in progress: what the frame and its branches share.
struct ReductionRun {
  const GridRecord& grid;
  GridWindowArrays& w;
  ReductionHost& host;
  int16_t PassNo = 0;
  // Set by a branch that ends the whole reduction at once: no closing steps follow.
  bool endedEarly = false;
  // What the attenuation prelude leaves for the passes and the closing steps.
  AttenuationLosses losses{};

  // One statement of the reduction: a failure is reported with "CalculateArrays" and the
  // step in progress (gSubtask), and the next statement runs. False when it failed.
  // A template, so that a statement with its captures is never copied into a
  // std::function: the reduction runs several a point.
  template <class F>
  bool step(F&& statement) const {
    try {
      statement();
      return true;
    } catch (...) {
      reportFailure();
      return false;
    }
  }

 private:
  // The failure being handled, reported as a failed step reports it.
  void reportFailure() const;
};

// The name the reduction's error reports carry.
inline const QString kGridWindowName = QStringLiteral("frmGrid");

// Reduces the grid held in SensorLevel, Freq and Gap. Never throws: every failing
// statement is reported and the reduction goes on.
void CalculateArrays(const GridRecord& grid, GridWindowArrays& w, ReductionHost& host);

// The View-menu items whose Enabled state follows the measurement type, in table order.
extern const char* const kTypeViewItems[13];

// The grid window's parameter caption (lblParam) of a measurement type; empty for a type
// without one.
QString MeasurementTypeCaption(int32_t param);
