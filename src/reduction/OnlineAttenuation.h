#pragma once
// The smoothed attenuation spectrum: a polynomial of degree up to 3 in log10 of the
// frequency through the accepted frequencies from 30 to 100 MHz; and the check of the gap
// positions by the residuals of the good points below 30 MHz.
#include "reduction/CalculateArrays.h"

// OnlineAttenCoef (kept when no frequency lies in the band) and OnlineAttenuation.
void FitOnlineAttenuation(ReductionRun& r);

// The average absolute residual below 30 MHz, shown in lblAbsResid; above IC(7) the gap
// motor forgets its position.
void CheckGapResiduals(ReductionRun& r);
