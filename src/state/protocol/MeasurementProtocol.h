#pragma once
// The measurement protocol in force. Only the setup editor's commit replaces it whole; the
// grid table, the repetition box and a few other windows write single fields of it.
#include <cstdint>

#include "state/protocol/GridRecord.h"

extern MeasurementProtocol m;

// Row k (0..4) of the grid table; any other k raises Subscript out of range (9).
inline GridRecord& GridDef(int k) { return m.GridDef(k); }

// A diagnostic value: every commit of the setup editor sets it to 33.
extern int16_t Test;

// The run mode: 5 while the experiment loop runs; 0..3 and -1 from the grid table's menu.
extern int16_t RunMode;
constexpr int16_t kRunModeExperimentLoop = 5;

// m, Test and RunMode back to their start values (all zero).
void ResetProtocolState();
