#pragma once
// The protocol the program starts with, and the reduction settings a grid gives.
#include "state/protocol/MeasurementProtocol.h"

// The start-up defaults: no active grid, one repetition, results to the database, and the
// two default rows (an attenuation grid and a CVI grid at the electroacoustic gap).
void SetDefaultProtocol();

// DataReductionParams(1..3) from the three reduction settings, and (4) up to (last, at most 14)
// from the grid's limits in their order: SNMin, SignalMin, SensorLossMax, ColloidLossMax, the
// three error limits, MinGaps, MaxPolyDegree, CCMin, BimodalThreshold.
void SetReductionParams(const GridRecord& grid, float p1, float p2, float p3, int last = 14);
