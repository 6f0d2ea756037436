/*
 * Defines the reduction settings; reset redimensions them to the same bounds, 0..20.
 */
#include "state/reduction/ReductionParams.h"

rt::Array<float> DataReductionParams(0, 20);

void ResetReductionParamsState() { DataReductionParams.redim(0, 20); }
