#pragma once
// The model attenuation refitted over the accepted frequencies, and the colloid loss,
// residuals and attenuation error of every accepted frequency after a pass.
#include "reduction/CalculateArrays.h"

// After the regression of frequency f: a polynomial in log10 of the frequency over every
// frequency accepted so far (its degree from their span of decades) into `a`, and the
// model curves re-evaluated from it.
void UpdateModelAttenuation(ReductionRun& r, int f);
// After the last frequency of a pass: colloid loss and residual of every point of every
// accepted frequency, its average absolute residual and its attenuation error (-1 when
// rejected or without a good point).
void ComputeColloidLoss(ReductionRun& r);
