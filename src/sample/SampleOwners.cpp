#include "sample/SampleOwners.h"

#include "sample/NeighbourFrames.h"
#include "sample/SampleState.h"

void ResetSampleOwners() {
  ResetSampleState();
  sample::ResetNeighbourFramesState();
}
