/*
 * Holds the single shared point record and its time stamps, and resets both together.
 */
#include "state/acquisition/PointComputation.h"

PointComputation pc;
rt::Array<float> PointTimes(0, 6);

void ResetPointComputationState() {
  // A fresh object brings back each field's initial value from the struct, so a new field needs
  // only its initializer there.
  pc = PointComputation{};
  PointTimes.redim(0, 6);
}
