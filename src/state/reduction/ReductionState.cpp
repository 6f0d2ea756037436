/*
 * Holds the results and settings that outlast a reduction. Reset leaves the simulation settings at
 * zero, so the defaults must be set after it, not before.
 */
#include "state/reduction/ReductionState.h"

rt::Array<float> OnlineAttenuation;
rt::Array<float> OnlineAttenCoef(0, 3);
float TOFSoundSpeed = 0;
float TOFSoundSpeedError = 0;
int16_t UseMeasuredModel = 0;
int16_t NextMaskValid = 0;
rt::Array<float> SimulationParams(1, 10);

void SetDefaultSimulationParams() {
  // The list counts from 0, so its first entry, 1500, goes to SimulationParams(1).
  const float defaults[] = {1500, 0, 0.3f, 1, 1, 0.3f, 1, 3, 3, 0};
  for (int i = 1; i <= 10; ++i) SimulationParams(i) = defaults[i - 1];
}

void ResetReductionState() {
  OnlineAttenuation.erase();
  OnlineAttenCoef.redim(0, 3);
  TOFSoundSpeed = 0;
  TOFSoundSpeedError = 0;
  UseMeasuredModel = 0;
  NextMaskValid = 0;
  SimulationParams.redim(1, 10);
}
