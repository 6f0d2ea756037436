#pragma once
// The frequencies and gaps of the grid being measured, sized by whoever sets up a grid.
#include "platform/Array.h"

// MHz, indices 1..fnum.
extern rt::Array<float> Freq;
// mm, indices 0..gnum; Gap(0) is the reference channel.
extern rt::Array<float> Gap;

void ResetGridArraysState();
