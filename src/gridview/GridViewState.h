#pragma once
// What the grid raw-data display keeps between grids.

// The sample's given sound speed, m/s.
extern float GivenSoundSpeed;

void ResetGridViewState();
