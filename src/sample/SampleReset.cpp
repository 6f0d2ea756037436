/*
 * Passes the fresh-start reset straight through to ResetSampleState.
 */
#include "sample/SampleReset.h"

#include "sample/SampleState.h"

void ResetSampleOwners() {
  ResetSampleState();
}
