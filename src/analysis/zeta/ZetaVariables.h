#pragma once
// What the electroacoustic analysis reads from the record and hands back to the run.
#include <cstdint>

struct ZetaVariables {
  float cvi_magnitude = 0;
  // The record's given zeta potential (mV), median size (micron) and standard deviation for
  // the volume fraction from the electroacoustic current, as absolute values.
  float record_v15_abs = 0;
  float record_v16_abs = 0;
  float record_v17_abs = 0;
  // 1 when the zeta search asks to be run once more.
  int16_t zeta_second_pass = 0;
  float ZetaValue = 0;
};
