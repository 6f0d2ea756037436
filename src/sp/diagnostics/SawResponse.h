#pragma once
// "Saw Filter Response": the 21 collections over the Lo2 list turned into the report with
// the rejection on both sides of the pass band and the ripple within it.
#include <QString>
#include <vector>

#include "sp/diagnostics/PanelReading.h"

inline constexpr int kSawSteps = 21;
// The Lo2 entry the test ends on (140.0).
inline constexpr int kSawHomeEntry = 10;

struct SawReport {
  QString text;
  float rejectionLowDb = 0;
  float rejectionHighDb = 0;
  float rippleDb = 0;
};

// `rows` holds steps 1..21 in order.
SawReport SawFilterReport(const std::vector<PanelReading>& rows);
