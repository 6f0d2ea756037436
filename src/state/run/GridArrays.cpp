/*
 * Holds the current grid's frequency and gap lists; reset erases both.
 */
#include "state/run/GridArrays.h"

rt::Array<float> Freq;
rt::Array<float> Gap;

void ResetGridArraysState() {
  Freq.erase();
  Gap.erase();
}
