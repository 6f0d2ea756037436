/*
 * Defines the shared current point and its time stamps, indexed from 0.
 */
#include "acquisition/state/PointComputation.h"

PointComputation pc;
rt::Array<float> PointTimes(0, 6);
