#pragma once
// The reduction of each measurement type, run by the frame after the sensor loss and
// before its closing steps.
#include "reduction/CalculateArrays.h"
#include "reduction/RawDataText.h"

// Attenuation grids: prelude, three passes, next-run mask, corrections, on-line spectrum.
// A branch that returns early sets r.endedEarly.
void ReduceAttenuation(ReductionRun& r);
void ReduceConductivity(ReductionRun& r);
void ReduceCvi(ReductionRun& r);
void ReduceImpedance(ReductionRun& r);
