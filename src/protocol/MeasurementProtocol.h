#pragma once
// The measurement protocol in force. Only the setup editor's commit replaces it whole; the
// grid table, the repetition box and a few other windows write single fields of it.
#include <cstdint>

#include "protocol/GridRecord.h"

extern MeasurementProtocol m;

// Row k (0..4) of the grid table; any other k raises Subscript out of range (9).
inline GridRecord& GridDef(int k) { return m.GridDef(k); }

// The start-up defaults: no active grid, one repetition, results to the database, and the
// two default rows (an attenuation grid and a CVI grid at the electroacoustic gap).
void SetDefaultProtocol();

// DataReductionParams(1..3) from the three reduction settings, and (4) up to (last, at most 14)
// from the grid's limits in their order: SNMin, SignalMin, SensorLossMax, ColloidLossMax, the
// three error limits, MinGaps, MaxPolyDegree, CCMin, BimodalThreshold.
void SetReductionParams(const GridRecord& grid, float p1, float p2, float p3, int last = 14);

// A diagnostic value: every commit of the setup editor sets it to 33.
extern int16_t Test;

// The run mode: 5 while the experiment loop runs; 0..3 and -1 from the grid table's menu.
extern int16_t RunMode;
constexpr int16_t kRunModeExperimentLoop = 5;

// m, Test and RunMode back to their start values (all zero).
void ResetProtocolState();
