#pragma once
// The electroacoustic experiment's frequency range as the zeta analysis takes it, and the
// log-spaced list of its frequencies.
#include "analysis/zeta/ZetaVariables.h"

// The range checks of the two-phase layout: a low frequency outside 0.1..100 MHz or not
// below the high one becomes 2, a bad high one the low one plus 0.001, a count outside 1..100
// becomes 10. The one-phase layout takes the record's values as they stand.
void CheckCviRange(ZetaVariables& z);

// calculation_cvi_frequencies: cvi_frequency_list(1..count), each rounded to one decimal;
// at most 21 are kept. Leaves freq_index at count + 1.
void CalculationCviFrequencies(ZetaVariables& z, int16_t& freq_index);
