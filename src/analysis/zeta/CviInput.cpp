/*
 * Puts the frequency range in order, then spreads the frequencies evenly in logarithm between its
 * ends.
 */
#include "analysis/zeta/CviInput.h"

#include <cmath>

#include "platform/NumberForms.h"

void CheckCviRange(ZetaVariables& z) {
  if (!(z.cvi_k17_x100 > 0)) return;
  // 0.1 as a single, as the fields are compared.
  const float tenth = 0.1f;
  // Low is settled first, since high is then tested against the corrected value: 50 and 10 become
  // 2 and 10, while 5 and 200 become 5 and 5.001.
  if (z.cvi_frequency_low > 100 || z.cvi_frequency_low < tenth)
    z.cvi_frequency_low = 2;
  else if (z.cvi_frequency_low >= z.cvi_frequency_high)
    z.cvi_frequency_low = 2;
  if (z.cvi_frequency_high > 100 || z.cvi_frequency_high < tenth)
    z.cvi_frequency_high = float(double(z.cvi_frequency_low) + 0.001);
  else if (z.cvi_frequency_low >= z.cvi_frequency_high)
    z.cvi_frequency_high = float(double(z.cvi_frequency_low) + 0.001);
  if (z.cvi_frequency_count > 100 || z.cvi_frequency_count < 1) z.cvi_frequency_count = 10;
}

void CalculationCviFrequencies(ZetaVariables& z, int16_t& freq_index) {
  const double lo = std::log(double(z.cvi_frequency_low)), hi = std::log(double(z.cvi_frequency_high));
  // From 1 to 100 with count 3 this gives 1, 10, 100. A count of 1 makes the step non-finite, and
  // the entry keeps its value.
  const double step = (hi - lo) / (double(z.cvi_frequency_count) - 1);
  for (freq_index = 1; freq_index <= z.cvi_frequency_count; ++freq_index) {
    if (freq_index > 21) continue;
    const double f = std::exp(lo + step * (freq_index - 1));
    if (!std::isfinite(f)) continue;
    z.cvi_frequency_list[size_t(freq_index)] = float(rt::Val(rt::Format(f, "##0.0")));
  }
}
