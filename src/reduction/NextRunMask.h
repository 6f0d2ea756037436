#pragma once
// The point masks of the next run of a grid: 2 for a good point, 1 for a failed point
// with a good neighbour (diagonals count), 0 for a failed point with none. Only points
// whose mask reaches the grid's run level are measured again.
#include "state/reduction/GridData.h"

// Writes the mask into flags bits 0-3 of every point (1..fnum, 1..gnum); the reference row
// and flags bits 4-15 stay.
void ComputeNextRunMask(Array2D<GridPoint>& colloidLoss, int fnum, int gnum);
