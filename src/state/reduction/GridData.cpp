/*
 * Defines the raw-point matrix; after a reset, element access raises until the next redim.
 */
#include "state/reduction/GridData.h"

Array2D<GridPoint> SensorLevel;

void ResetGridDataState() { SensorLevel.erase(); }
