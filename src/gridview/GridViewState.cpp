/*
 * Keeps the given sound speed between grids; zero is its start value.
 */
#include "gridview/GridViewState.h"

float GivenSoundSpeed = 0;

void ResetGridViewState() { GivenSoundSpeed = 0; }
