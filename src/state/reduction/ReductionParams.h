#pragma once
// The settings of the raw-data reduction, (0) to (20). (1)..(14) come from the first grid at
// a commit of the setup editor and from the grid being measured during a run; a reduction
// started outside a run uses what was left there.
#include "platform/Array.h"

extern rt::Array<float> DataReductionParams;

void ResetReductionParamsState();
