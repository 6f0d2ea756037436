/*
 * Hands the library's reset on to ResetSampleState, which does it.
 */
#include "sample/SampleOwners.h"

#include "sample/SampleState.h"

void ResetSampleOwners() {
  ResetSampleState();
}
